// The level builder's frames over a 120 s run of a skater at 12 units a second (laying pieces 35
// ahead on three tracks, recycling them 28 behind) beside a floor, in a script world the data
// writer's class registration sets up: a hand loop in plain C++ that builds the same level from the
// same layout with the same kind of piece objects, and, as a floor, the same number of hand-outs and
// recycles a frame replayed from a recorded run through a pool indexed by name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/ScriptAPI/RandomBindings.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "Scripts/Game/Rink/RowEnvelope.h"
#include "Scripts/Game/Services/SocialManager.h"

// Named, not anonymous: the benchmarks of this folder are compiled together.
namespace BuilderBench
{
    constexpr int kFrames = 3600;
    constexpr float kStep = 0.4f;

    template<class T>
    T* ScriptOf(Object* native)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
    }

    template<class T>
    T* AddScript(GameObject& host)
    {
        return ScriptOf<T>(AddComponent(host, TarmicBehaviour::kClassID, T::Class(), nullptr));
    }

    OrvixEngine::GameObject* MakePiece(const std::string& name, int32_t bucket, float length)
    {
        GameObject* native = CreateGameObject(name.c_str(), "Transform", nullptr);
        Game::LevelPiece* piece = AddScript<Game::LevelPiece>(*native);
        piece->bucketIndex = bucket;
        piece->pieceLength = length;
        return ScriptOf<OrvixEngine::GameObject>(native);
    }

    Tarmic::Array<OrvixEngine::GameObject*>* Set(const std::vector<OrvixEngine::GameObject*>& pieces)
    {
        Tarmic::Array<OrvixEngine::GameObject*>* set = Tarmic::Array<OrvixEngine::GameObject*>::New(static_cast<uint32_t>(pieces.size()));
        for (size_t i = 0; i < pieces.size(); ++i)
            set->Data()[i] = pieces[i];
        return set;
    }

    // Two copies of a piece in each of buckets 0 to 30 and one side piece a set, a skater and the
    // builder on a two-row layout; what one run laid and recycled a frame, for the peer.
    struct BuilderWorld
    {
        Game::PieceFactory* factory = nullptr;
        Game::LevelBuilder* builder = nullptr;
        Game::PlayerController* player = nullptr;
        OrvixEngine::Transform* skater = nullptr;
        std::vector<OrvixEngine::GameObject*> prefabs;
        std::vector<int> laid, recycled;
        // The saved play count the builder reads every frame, in a store of the benchmark's own:
        // without one each read logs that no store is installed.
        MemoryPlayerPrefsStore store;

        BuilderWorld()
        {
            StartGameBenchWorld();
            GameObject* host = CreateGameObject("Factory", "Transform", nullptr);
            factory = AddScript<Game::PieceFactory>(*host);
            for (int32_t bucket = 0; bucket <= 30; ++bucket)
                for (int copy = 0; copy < 2; ++copy)
                    prefabs.push_back(MakePiece("m" + std::to_string(bucket) + "-" + std::to_string(copy), bucket, 4.0f));
            factory->SetMainSet(Set(prefabs));
            factory->setB = Set({ MakePiece("sideB", 0, 6.0f) });
            factory->setC = Set({ MakePiece("sideC", 0, 8.0f) });
            if (factory->pool == nullptr)
                factory->pool = Game::GameObjectList::New();
            Game::PieceFactory::s_Instance = factory;
            builder = Game::LevelBuilder::Instance();
            builder->LoadLayoutText(Tarmic::StringNewUTF8(R"({"firstTimeBonus": 0, "levelValues": [0], "threatSpacing": 40, "spare": 0, "bonusMin": 0,
                "bonusMax": 0, "rows": [{"count": 200, "envelope": {"peak": 20}}, {"count": 200, "envelope": {"peak": 24, "base": 3}}]})"));
            GameObject* character = CreateGameObject("Skater", "Transform", nullptr);
            player = AddScript<Game::PlayerController>(*character);
            player->SetEnabled(false);
            skater = ScriptOf<OrvixEngine::Transform>(character->GetTransformPtr());
            builder->player = player;
            builder->root = ScriptOf<OrvixEngine::Transform>(CreateGameObject("Rink", "Transform", nullptr)->GetTransformPtr());
        }

        // The store again (the binary's other benchmarks install stores of their own and may run
        // between two repetitions).
        void InstallStore()
        {
            ::PlayerPrefs::SetStore(&store);
        }

        // Back to the start with every piece of the last run in the pool.
        void Restart()
        {
            InstallStore();
            Game::PieceList* pieces = builder->Pieces();
            for (int32_t i = 0; pieces != nullptr && i < pieces->get_Count(); ++i)
                factory->Recycle(pieces->get_Item(i)->gameObject());
            builder->Setup();
        }

        void Frame(int frame)
        {
            const float x = kStep * static_cast<float>(frame);
            skater->SetPosition(OrvixEngine::Vector3::Make(x, 0.0f, 0.0f));
            player->distanceIndex = static_cast<int32_t>(x / player->forwardStep);
            builder->Update();
        }

        std::set<TarmicObject*> OnTrack()
        {
            std::set<TarmicObject*> now;
            Game::PieceList* pieces = builder->Pieces();
            for (int32_t i = 0; i < pieces->get_Count(); ++i)
                now.insert(pieces->get_Item(i));
            return now;
        }

        // One run, counting the pieces laid and recycled each frame.
        void Record()
        {
            Restart();
            laid.assign(kFrames, 0);
            recycled.assign(kFrames, 0);
            std::set<TarmicObject*> before = OnTrack();
            for (int frame = 0; frame < kFrames; ++frame)
            {
                Frame(frame + 1);
                const std::set<TarmicObject*> after = OnTrack();
                for (TarmicObject* piece : after)
                    laid[frame] += before.count(piece) == 0 ? 1 : 0;
                for (TarmicObject* piece : before)
                    recycled[frame] += after.count(piece) == 0 ? 1 : 0;
                before = after;
            }
        }
    };

    BuilderWorld& GetBuilderWorld()
    {
        static BuilderWorld* s_World = [] {
            BuilderWorld* world = new BuilderWorld();
            world->Record();
            return world;
        }();
        return *s_World;
    }

    // The same level built by a hand loop in plain C++ on the engine's objects, with no script
    // layer: the layout's rows, the factory's buckets and the friends' scores are copied once into
    // plain arrays, and each piece is a native copy of the same prefab (a transform and the level
    // piece behaviour), so switching it on and off costs what the builder's does. Every frame makes
    // the builder's decisions in its order: the row reached, the main track's difficulty from the
    // row's envelope, three seeded draws of a bucket and a piece against the hand-out history, the
    // side tracks' seeded draws, the friend markers and friends passed, the threat's due distance,
    // and the recycle of whatever lies behind by its world position. As the factory must, it keeps
    // one pool searched in order for the first piece of the prefab's name and the hand-out history
    // by name, but it compares the native names in place where a script reads each name as a new
    // string. Left out: the first run's special piece (the builder looks it up in the resources,
    // which hold none here) and the liveness tests of the script objects.
    struct HandBuilder
    {
        struct Row
        {
            int32_t start = 0, end = 0;
            float peak = 0.0f, baseValue = 0.0f, margin = 0.0f, attackEnd = 0.0f, decayEnd = 0.0f, sustainEnd = 0.0f, sustainLevel = 0.0f;
            float Evaluate(float t) const
            {
                const float h = margin / 2.0f;
                const float w = 1.0f - margin;
                const float a1 = h + w * attackEnd;
                const float a2 = h + w * decayEnd;
                const float a3 = h + w * sustainEnd;
                if (t < h || t > 1.0f - h)
                    return baseValue;
                if (t <= a1)
                    return baseValue + peak * (t - h) / (w * attackEnd);
                if (t <= a2)
                    return baseValue + peak * (1.0f - (1.0f - sustainLevel) * (t - a1) / (w * (decayEnd - attackEnd)));
                if (t <= a3)
                    return baseValue + peak * sustainLevel;
                return baseValue + peak * sustainLevel * (1.0f - (t - a3) / (w * (1.0f - sustainEnd)));
            }
        };
        struct Prefab
        {
            ::GameObject* object = nullptr;
            float length = 0.0f;
            int32_t reuseGap = 0;
        };
        struct Piece
        {
            ::GameObject* object = nullptr;
            ::Transform* transform = nullptr;
            Game::LevelPiece* behaviour = nullptr;
            size_t prefab = 0;
        };

        static constexpr int32_t kBucketCount = 100;
        std::vector<Row> rows;
        std::vector<Prefab> prefabs;
        std::vector<std::vector<size_t>> buckets;
        std::vector<size_t> setB, setC;
        std::vector<int32_t> friendScores;
        std::vector<Piece> pool;
        std::unordered_map<std::string, int32_t> history;
        std::vector<Piece> track;
        ::Transform* root = nullptr;
        ::Transform* holder = nullptr;
        BuilderWorld* world = nullptr;
        ::Transform* skater = nullptr;
        float forwardStep = 1.0f;
        size_t row = 0;
        float mainHead = 0.0f, trackBHead = 0.0f, trackCHead = 0.0f;
        int32_t counter = 0, nextMarker = 0, nextFriend = 0, nextThreatAt = 0, threatSpacing = 0;
        int64_t handOuts = 0;

        static ::GameObject* NativeOf(OrvixEngine::GameObject* object) { return static_cast<::GameObject*>(object->GetCachedPtr()); }

        explicit HandBuilder(BuilderWorld& builderWorld)
            : world(&builderWorld)
        {
            Game::LevelBuilder& builder = *world->builder;
            for (int32_t i = 0; i < builder.rows->get_Count(); ++i)
            {
                auto* entry = static_cast<System::Collections::Hashtable*>(builder.rows->get_Item(i));
                auto* envelope = static_cast<Game::RowEnvelope*>(entry->get_Item(Tarmic::StringNewUTF8("envelope")));
                double start = 0.0, end = 0.0;
                BoxedNumberOf(entry->get_Item(Tarmic::StringNewUTF8("start")), start);
                BoxedNumberOf(entry->get_Item(Tarmic::StringNewUTF8("end")), end);
                rows.push_back(Row{ int32_t(start), int32_t(end), envelope->peak, envelope->baseValue, envelope->margin, envelope->attackEnd,
                    envelope->decayEnd, envelope->sustainEnd, envelope->sustainLevel });
            }
            threatSpacing = builder.threatSpacing;
            auto indexOf = [this](OrvixEngine::GameObject* object) {
                for (size_t i = 0; i < prefabs.size(); ++i)
                    if (prefabs[i].object == NativeOf(object))
                        return i;
                Game::LevelPiece* piece = object->GetComponent<Game::LevelPiece>();
                prefabs.push_back(Prefab{ NativeOf(object), piece->pieceLength, piece->reuseGap });
                return prefabs.size() - 1;
            };
            Game::PieceFactory& factory = *world->factory;
            for (int32_t k = 0; k < kBucketCount; ++k)
            {
                Game::GameObjectList* list = factory.buckets->Data()[k];
                buckets.emplace_back();
                for (int32_t i = 0; i < list->get_Count(); ++i)
                    buckets.back().push_back(indexOf(list->get_Item(i)));
            }
            for (uint32_t i = 0; i < factory.setB->Length(); ++i)
                setB.push_back(indexOf(factory.setB->Data()[i]));
            for (uint32_t i = 0; i < factory.setC->Length(); ++i)
                setC.push_back(indexOf(factory.setC->Data()[i]));
            for (int32_t i = 0; builder.friends != nullptr && i < builder.friends->get_Count(); ++i)
            {
                double score = 0.0;
                auto* entry = static_cast<System::Collections::Hashtable*>(builder.friends->get_Item(i));
                BoxedNumberOf(entry->get_Item(Tarmic::StringNewUTF8(Game::SocialManager::kScoreKey)), score);
                friendScores.push_back(int32_t(std::nearbyint(score)));
            }
            root = static_cast<::Transform*>(CreateGameObject("HandRink", "Transform", nullptr)->GetTransformPtr());
            holder = static_cast<::Transform*>(CreateGameObject("HandFactory", "Transform", nullptr)->GetTransformPtr());
            skater = static_cast<::Transform*>(world->skater->GetCachedPtr());
            forwardStep = world->player->forwardStep;
        }

        void Restart()
        {
            world->InstallStore();
            for (Piece& piece : track)
                Recycle(piece);
            track.clear();
            history.clear();
            mainHead = trackBHead = trackCHead = -28.0f;
            nextMarker = nextFriend = 0;
            nextThreatAt = threatSpacing;
            row = 0;
            handOuts = 0;
        }

        void Seed()
        {
            ++counter;
            const int64_t seconds = (System::DateTime::get_Now().get_Ticks() - System::DateTime::UnixEpochTicks) / System::DateTime::TicksPerSecond;
            RandomBindings::SetSeed(static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(seconds)));
        }

        size_t Draw(int32_t difficulty, int32_t spread, int32_t distance)
        {
            int32_t centre = difficulty;
            for (int tries = 3; tries >= 1; --tries)
            {
                Seed();
                const int32_t k = spread > 0 ? RandomBindings::RandomRangeInt(-spread, spread) : 0;
                const int32_t index = std::min(std::max(centre + k, 0), kBucketCount - 1);
                Seed();
                const std::vector<size_t>& list = buckets[size_t(index)];
                const size_t candidate = list[size_t(RandomBindings::RandomRangeInt(0, int32_t(list.size())))];
                const auto held = history.find(prefabs[candidate].object->GetName());
                if (held == history.end() || held->second < distance)
                    return candidate;
                centre = index;
            }
            return buckets[0][0];
        }

        Piece HandOut(size_t prefab, int32_t distance)
        {
            ++handOuts;
            const char* name = prefabs[prefab].object->GetName();
            history[name] = distance + prefabs[prefab].reuseGap;
            for (size_t i = 0; i < pool.size(); ++i)
            {
                if (std::strcmp(pool[i].object->GetName(), name) != 0)
                    continue;
                Piece piece = pool[i];
                pool.erase(pool.begin() + ptrdiff_t(i));
                piece.object->SetActive(true);
                piece.behaviour->OnReuse();
                return piece;
            }
            ::GameObject* made = static_cast<::GameObject*>(CloneObject(prefabs[prefab].object));
            if (std::strcmp(made->GetName(), name) != 0)
                made->SetName(name);
            Piece piece{ made, static_cast<::Transform*>(made->GetTransformPtr()), nullptr, prefab };
            piece.behaviour = ScriptOf<OrvixEngine::GameObject>(made)->GetComponent<Game::LevelPiece>();
            piece.behaviour->OnCreate();
            return piece;
        }

        void Lay(const Piece& piece, float& head)
        {
            track.push_back(piece);
            const float length = prefabs[piece.prefab].length;
            piece.transform->SetParent(root, ::kWorldPositionStays);
            piece.transform->SetLocalPosition(Vector3f(head + 0.5f * length, 0.0f, 0.0f));
            head += length;
        }

        void Recycle(const Piece& piece)
        {
            piece.object->SetActive(false);
            piece.transform->SetParent(holder, ::kWorldPositionStays);
            pool.push_back(piece);
        }

        size_t DrawFrom(const std::vector<size_t>& set)
        {
            Seed();
            return set[size_t(RandomBindings::RandomRangeInt(0, int32_t(set.size())))];
        }

        void Frame(int frame)
        {
            const float x = kStep * static_cast<float>(frame);
            skater->SetPosition(Vector3f(x, 0.0f, 0.0f));
            const int32_t distance = static_cast<int32_t>(x / forwardStep);
            if (distance > rows[row].end)
                row = std::min(row + 1, rows.size() - 1);

            const float skaterX = skater->GetPosition().x;
            const float ahead = skaterX + 35.0f;
            // Read as the builder reads it; the first run's piece it would choose is left out.
            benchmark::DoNotOptimize(::PlayerPrefs::GetInt(GameTexts::kPlayCountKey, 0) == 0);
            while (mainHead < ahead)
            {
                const Row& current = rows[row];
                const float t = static_cast<float>(distance - current.start) / static_cast<float>(current.end - current.start);
                int32_t difficulty = static_cast<int32_t>(current.Evaluate(t));
                int32_t spread = 5;
                if (mainHead < 5.0f)
                    difficulty = spread = 0;
                Lay(HandOut(Draw(difficulty, spread, distance), distance), mainHead);
            }
            while (trackCHead < ahead && !setC.empty())
                Lay(HandOut(DrawFrom(setC), 0), trackCHead);
            while (trackBHead < ahead && !setB.empty())
                Lay(HandOut(DrawFrom(setB), 0), trackBHead);
            // The builder reads the skater's position again here, and once more for the recycle.
            const float reached = skater->GetPosition().x / forwardStep;
            // No marker is made here, as the factory has no marker prefab.
            while (nextMarker < int32_t(friendScores.size()) && static_cast<float>(friendScores[size_t(nextMarker)]) - reached <= 35.0f)
                ++nextMarker;
            while (nextFriend < int32_t(friendScores.size()) && distance > friendScores[size_t(nextFriend)])
                ++nextFriend;
            // The threat is due, but there is no threat prefab to make it from, as for the builder.
            benchmark::DoNotOptimize(nextThreatAt <= distance);

            const float behind = skater->GetPosition().x - 28.0f;
            for (size_t i = 0; i < track.size();)
            {
                const Piece& piece = track[i];
                if (piece.transform->GetPosition().x + 0.5f * prefabs[piece.prefab].length >= behind)
                {
                    ++i;
                    continue;
                }
                Recycle(piece);
                track.erase(track.begin() + ptrdiff_t(i));
            }
        }
    };

    void BuilderRun(benchmark::State& state)
    {
        BuilderWorld& world = GetBuilderWorld();
        for (auto _ : state)
        {
            state.PauseTiming();
            world.Restart();
            state.ResumeTiming();
            for (int frame = 1; frame <= kFrames; ++frame)
                world.Frame(frame);
        }
        if (world.builder->mainHead < kStep * kFrames + 35.0f)
            state.SkipWithError("the builder fell behind the skater");
    }

    void HandLoop(benchmark::State& state)
    {
        BuilderWorld& world = GetBuilderWorld();
        static HandBuilder* s_Hand = new HandBuilder(world);
        HandBuilder& hand = *s_Hand;
        const int laid = std::accumulate(world.laid.begin(), world.laid.end(), 0);
        for (auto _ : state)
        {
            state.PauseTiming();
            hand.Restart();
            state.ResumeTiming();
            for (int frame = 1; frame <= kFrames; ++frame)
                hand.Frame(frame);
        }
        if (hand.mainHead < kStep * kFrames + 35.0f)
            state.SkipWithError("the hand loop fell behind the skater");
        // The pieces on the track at the start were laid in the builder's set-up frame, before its
        // recording began.
        else if (hand.handOuts < laid)
            state.SkipWithError("the hand loop laid fewer pieces than the builder");
        state.counters["pieces"] = static_cast<double>(hand.handOuts);
    }

    // A floor, not a like-for-like builder: the hand-outs and recycles a frame that the recorded run
    // made, pieces by name, placed at the head and switched on, switched off and put back behind. It
    // reads no layout and decides nothing (no row's envelope evaluated, no difficulty or piece chosen,
    // no side tracks or threats laid, no distance to the skater tested), so the builder's ratio to it
    // is an upper bound of its overhead.
    void NameIndexedPool(benchmark::State& state)
    {
        BuilderWorld& world = GetBuilderWorld();
        std::unordered_map<std::string, std::vector<OrvixEngine::GameObject*>> pool;
        std::vector<std::string> names;
        for (OrvixEngine::GameObject* prefab : world.prefabs)
        {
            names.push_back(Tarmic::StringToUTF8(prefab->GetName()));
            pool[names.back()].push_back(prefab);
        }
        std::vector<std::pair<std::string, OrvixEngine::GameObject*>> track;
        if (std::accumulate(world.laid.begin(), world.laid.end(), 0) == 0 || std::accumulate(world.recycled.begin(), world.recycled.end(), 0) == 0)
            state.SkipWithError("the recorded run laid or recycled nothing");
        for (auto _ : state)
        {
            float head = 0.0f;
            size_t next = 0;
            for (int frame = 0; frame < kFrames; ++frame)
            {
                for (int i = 0; i < world.recycled[frame] && !track.empty(); ++i)
                {
                    track.front().second->SetActive(false);
                    pool[track.front().first].push_back(track.front().second);
                    track.erase(track.begin());
                }
                for (int i = 0; i < world.laid[frame]; ++i)
                {
                    const std::string& name = names[next++ % names.size()];
                    std::vector<OrvixEngine::GameObject*>& waiting = pool[name];
                    if (waiting.empty())
                        continue;
                    OrvixEngine::GameObject* piece = waiting.back();
                    waiting.pop_back();
                    piece->GetTransform()->SetPosition(OrvixEngine::Vector3::Make(head += 4.0f, 0.0f, 0.0f));
                    piece->SetActive(true);
                    track.emplace_back(name, piece);
                }
            }
            for (auto& [name, piece] : track)
                pool[name].push_back(piece);
            track.clear();
        }
    }
}

using BuilderBench::BuilderRun;
using BuilderBench::HandLoop;
using BuilderBench::NameIndexedPool;
BENCHMARK(BuilderRun)->Name("BM_BuilderRun/LevelBuilder120s")->Unit(benchmark::kMillisecond);
BENCHMARK(HandLoop)->Name("BM_BuilderRun/HandLoop120s")->Unit(benchmark::kMillisecond);
BENCHMARK(NameIndexedPool)->Name("BM_BuilderRun/NameIndexedPool120s")->Unit(benchmark::kMillisecond);

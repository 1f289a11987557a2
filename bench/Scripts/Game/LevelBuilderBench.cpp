// The level builder's frames over a 120 s run of a skater at 12 units a second (laying pieces 35
// ahead on three tracks, recycling them 28 behind) beside a floor: the same number of hand-outs and
// recycles a frame, replayed from a recorded run through a pool indexed by name, in a script world
// the data writer's class registration sets up.
#include <benchmark/benchmark.h>

#include <numeric>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"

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

        // Back to the start with every piece of the last run in the pool.
        void Restart()
        {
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
using BuilderBench::NameIndexedPool;
BENCHMARK(BuilderRun)->Name("BM_BuilderRun/LevelBuilder120s")->Unit(benchmark::kMillisecond);
BENCHMARK(NameIndexedPool)->Name("BM_BuilderRun/NameIndexedPool120s")->Unit(benchmark::kMillisecond);

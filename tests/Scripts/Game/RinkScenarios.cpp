// The rink's piece factory and prefab placer in the headless player: buckets filled from their
// neighbours, draws around a difficulty, the history that holds a piece back, the pool, the
// repeatable seeding under an injected clock, and the pieces that cannot be sorted.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace RinkChecks
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        constexpr double kFrame = 1.0 / 30.0;

        // A fixed clock: 1 June 2026, 12:00 UTC, no local offset.
        int64_t FixedTicks() { return System::DateTime::UnixEpochTicks + 1780315200LL * System::DateTime::TicksPerSecond; }
        int64_t NoOffset(int64_t) { return 0; }
        const Tarmic::DateTimeClock kFixedClock{ &FixedTicks, &NoOffset };

        ScriptObject* NewObject(const char* name)
        {
            ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            return object;
        }

        // A prefab stand-in: a piece of the bucket and gap, far below the rink.
        ScriptObject* MakePiece(const std::string& name, int32_t bucket, int32_t gap = 0)
        {
            ScriptObject* object = NewObject(name.c_str());
            object->GetTransform()->SetPosition(Vector3{ 0.0f, -100.0f, 0.0f });
            Game::LevelPiece* piece = object->AddComponent<Game::LevelPiece>();
            piece->bucketIndex = bucket;
            piece->reuseGap = gap;
            return object;
        }

        Tarmic::Array<ScriptObject*>* Set(const std::vector<ScriptObject*>& pieces)
        {
            Tarmic::Array<ScriptObject*>* set = Tarmic::Array<ScriptObject*>::New(static_cast<uint32_t>(pieces.size()));
            for (size_t i = 0; i < pieces.size(); ++i)
                set->Data()[i] = pieces[i];
            return set;
        }

        Game::PieceFactory* MakeFactory(Player& player)
        {
            Game::PieceFactory* factory = NewObject("Factory")->AddComponent<Game::PieceFactory>();
            player.Frame(kFrame);
            return factory;
        }

        std::string NameOf(ScriptObject* object) { return object != nullptr ? Tarmic::StringToUTF8(object->GetName()) : "<none>"; }
        int32_t BucketOf(ScriptObject* piece) { return piece != nullptr ? piece->GetComponent<Game::LevelPiece>()->bucketIndex : -1; }

        void BucketsScenario(Player& player)
        {
            // Pieces in the listed buckets; every bucket k refers to the list of owner[k].
            struct Case
            {
                std::vector<int32_t> filled;
                std::vector<std::pair<int32_t, int32_t>> ranges; // (last bucket, owner), ascending
            };
            const Case cases[] = {
                { { 0, 4, 5 }, { { 1, 0 }, { 4, 4 }, { 99, 5 } } },
                { { 10 }, { { 99, 10 } } },
                { { 3, 8 }, { { 4, 3 }, { 99, 8 } } },
                { { 0, 99 }, { { 48, 0 }, { 99, 99 } } },
            };
            for (const Case& c : cases)
            {
                Game::PieceFactory* factory = MakeFactory(player);
                std::vector<ScriptObject*> pieces;
                for (int32_t bucket : c.filled)
                    pieces.push_back(MakePiece("piece" + std::to_string(bucket), bucket));
                factory->SetMainSet(Set(pieces));
                Game::GameObjectList** lists = factory->Buckets()->Data();
                bool shared = true;
                std::string seen;
                int32_t k = 0;
                for (const auto& [last, owner] : c.ranges)
                    for (; k <= last; ++k)
                    {
                        const bool right = lists[k] == lists[owner] && lists[k]->get_Count() == 1 && BucketOf(lists[k]->get_Item(0)) == owner;
                        shared = shared && right;
                        if (!right)
                            seen += " " + std::to_string(k) + "->" + std::to_string(BucketOf(lists[k]->get_Count() > 0 ? lists[k]->get_Item(0) : nullptr));
                    }
                Check(shared, "buckets " + std::to_string(c.filled.front()) + "..: every bucket refers to its neighbour's list" + seen);
            }
        }

        void DrawsScenario(Player& player)
        {
            Game::PieceFactory* factory = MakeFactory(player);
            std::vector<ScriptObject*> pieces;
            for (int32_t bucket = 0; bucket < 100; ++bucket)
                pieces.push_back(MakePiece("b" + std::to_string(bucket), bucket));
            factory->SetMainSet(Set(pieces));
            // Spread 5 around 50 reaches 45 to 54; around 97, k = 4 and beyond clamps to 99.
            struct Case
            {
                int32_t difficulty, spread, lowest, highest;
            };
            int32_t distance = 0;
            for (const Case c : { Case{ 50, 5, 45, 54 }, Case{ 97, 5, 92, 99 }, Case{ 30, 0, 30, 30 } })
            {
                std::set<int32_t> buckets;
                for (int draw = 0; draw < 300; ++draw)
                {
                    ScriptObject* piece = factory->Spawn(c.difficulty, c.spread, ++distance, nullptr);
                    buckets.insert(BucketOf(piece));
                    factory->Recycle(piece);
                }
                Check(!buckets.empty() && *buckets.begin() == c.lowest && *buckets.rbegin() == c.highest,
                    "draws around " + std::to_string(c.difficulty) + " spread " + std::to_string(c.spread) + " span " + std::to_string(*buckets.begin()) + " to " +
                        std::to_string(*buckets.rbegin()));
            }
            // The pool: a recycled instance comes back before a new one is made, by its name.
            const int32_t pooled = factory->PoolCount();
            ScriptObject* first = factory->Spawn(30, 0, ++distance, nullptr);
            Check(factory->PoolCount() == pooled - 1 && first->GetActiveSelf() && NameOf(first) == "b30", "a pooled b30 is handed out again: " + NameOf(first));
            ScriptObject* second = factory->Spawn(30, 0, ++distance, nullptr);
            Check(second != first && NameOf(second) == "b30" && factory->PoolCount() == pooled - 1, "with none waiting a new one is made, named as its prefab");
            factory->Recycle(second);
            Check(!second->GetActiveSelf() && OrvixEngine::Object::CompareBaseObjects(second->GetTransform()->GetParent(), factory->transform()) &&
                    factory->PoolCount() == pooled,
                "a recycled piece waits inactive under the factory");
            Check(factory->Spawn(30, 0, ++distance, nullptr) == second, "and is the one handed out next");
        }

        void HistoryScenario(Player& player)
        {
            Game::PieceFactory* factory = MakeFactory(player);
            // Buckets 0 and 1 hold "first", 2 to 99 "gap20".
            ScriptObject* first = MakePiece("first", 0, 1000);
            ScriptObject* held = MakePiece("gap20", 5, 20);
            factory->SetMainSet(Set({ first, held }));
            struct Case
            {
                int32_t distance;
                const char* expected;
            };
            std::string seen;
            bool right = true;
            // Handed out at 100, gap20 is held back to 120: refused up to 120 (then the three
            // refusals end on bucket 0's first piece, itself held back after its first hand-out)
            // and accepted at 121.
            for (const Case c : { Case{ 100, "gap20" }, Case{ 110, "first" }, Case{ 120, "first" }, Case{ 121, "gap20" } })
            {
                ScriptObject* piece = factory->Spawn(50, 0, c.distance, nullptr);
                right = right && NameOf(piece) == c.expected;
                seen += " " + std::to_string(c.distance) + ":" + NameOf(piece);
                factory->Recycle(piece);
            }
            Check(right, "the history holds a piece back for its gap:" + seen);
            // A prefab given by the caller is recorded too (at distance 0).
            factory->ResetHistory();
            factory->Recycle(factory->Spawn(0, 0, 0, held));
            Check(NameOf(factory->Spawn(50, 0, 15, nullptr)) == "first", "a given prefab is held back as well");
        }

        void SeedingScenario(Player& player)
        {
            Tarmic::SetDateTimeClock(&kFixedClock);
            std::vector<std::string> runs[2];
            for (std::vector<std::string>& run : runs)
            {
                Game::PieceFactory* factory = MakeFactory(player);
                std::vector<ScriptObject*> pieces;
                for (int32_t i = 0; i < 12; ++i)
                    pieces.push_back(MakePiece("s" + std::to_string(i), 20 + (i % 4), 0));
                factory->SetMainSet(Set(pieces));
                for (int32_t draw = 0; draw < 20; ++draw)
                {
                    ScriptObject* piece = factory->Spawn(21, 2, draw + 1, nullptr);
                    run.push_back(NameOf(piece));
                    factory->Recycle(piece);
                }
            }
            Tarmic::SetDateTimeClock(nullptr);
            Check(runs[0] == runs[1], "under one clock two fresh factories draw the same pieces");
            Check(std::set<std::string>(runs[0].begin(), runs[0].end()).size() > 3, "and the draws still vary from one to the next");
        }

        void RefusedPiecesScenario(Player& player)
        {
            LogCapture log;
            Game::PieceFactory* factory = MakeFactory(player);
            ScriptObject* bare = NewObject("bare");
            ScriptObject* outside = MakePiece("outside", 120);
            factory->SetMainSet(Set({ bare, outside }));
            Check(log.Count("\"bare\" carries no level piece") == 1 && log.Count("\"outside\" names bucket 120") == 1, "unsortable pieces are left out, each named");
            Check(factory->Spawn(3, 2, 1, nullptr) == nullptr && factory->Spawn(3, 2, 2, nullptr) == nullptr && log.Count("no main piece to draw") == 1,
                "with no main piece a draw answers null, with one error");
            ScriptObject* given = factory->Spawn(0, 0, 0, outside);
            Check(given != nullptr && NameOf(given) == "outside", "a given prefab is still handed out");
            Check(factory->DrawSetB() == nullptr && factory->SpawnSetC() == nullptr, "empty side sets draw nothing");
            // The placer puts a copy at exactly the world position, under itself.
            ScriptObject* host = NewObject("Placer");
            host->GetTransform()->SetPosition(Vector3{ 10.0f, 0.0f, 0.0f });
            Game::PrefabPlacer* placer = host->AddComponent<Game::PrefabPlacer>();
            player.Frame(kFrame);
            Check(Game::PrefabPlacer::Instance() == placer && placer->RandomPrefab() == nullptr && log.Count("no prefab to draw") == 1,
                "the placer is the instance; with no prefab it draws none");
            placer->Place(outside, Vector3{ 3.0f, 4.0f, 5.0f });
            ScriptObject* placed = host->GetTransform()->GetChildCount() == 1 ? static_cast<ScriptObject*>(host->GetTransform()->GetChild(0)->gameObject()) : nullptr;
            const Vector3 at = placed != nullptr ? placed->GetTransform()->GetPosition() : Vector3{ 0.0f, 0.0f, 0.0f };
            Check(placed != nullptr && at.x == 3.0f && at.y == 4.0f && at.z == 5.0f, "a placed copy stands at its world position under the placer");
        }

        void FactoryScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-rink-factory");
            Player player;
            StartOrEnd(player);
            BucketsScenario(player);
            DrawsScenario(player);
            HistoryScenario(player);
            SeedingScenario(player);
            RefusedPiecesScenario(player);
            EndChild();
        }

        class RinkScenarios : public testing::Test
        {
        protected:
            void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
        };

        TEST_F(RinkScenarios, TheFactorySortsDrawsHoldsBackAndPoolsPieces)
        {
            EXPECT_EXIT(FactoryScenario(), testing::ExitedWithCode(0), "");
        }
    }
}

// The rink's piece factory and prefab placer in the headless player: buckets filled from their
// neighbours, draws around a difficulty, the history that holds a piece back, the pool, the
// repeatable seeding under an injected clock, and the pieces that cannot be sorted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/LogCapture.h"
#include "Scripts/Game/Data/GameLayers.h"

namespace GamePlayer
{
    namespace RinkChecks
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // The step the scenarios pass to Player::Frame: 30 frames make a second, so the 3600
        // frames of RunScenario make 120 s.
        constexpr double kFrame = 1.0 / 30.0;

        // A fixed clock: 1 June 2026, 12:00 UTC, no local offset.
        int64_t FixedTicks() { return System::DateTime::UnixEpochTicks + 1780315200LL * System::DateTime::TicksPerSecond; }
        // Ignores its argument and answers zero for whatever time it is given, so local time
        // equals UTC under the fixed clock, whatever the zone of the machine.
        int64_t NoOffset(int64_t) { return 0; }
        // Handed to SetDateTimeClock by address, so it lives at namespace scope and outlasts the
        // scenarios that install it. FixedTicks answers the same instant at each call: under this
        // clock time stands still, however many frames run.
        const Tarmic::DateTimeClock kFixedClock{ &FixedTicks, &NoOffset };

        // Allocation and construction are two steps here: ObjectNew only makes an instance of the
        // class, and ConstructNamed then turns it into a named game object. Nothing may use the
        // object between the two.
        ScriptObject* NewObject(const char* name)
        {
            ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            return object;
        }

        // A prefab stand-in: a piece of the bucket and gap, far below the rink.
        ScriptObject* MakePiece(const std::string& name, int32_t bucket, int32_t gap = 0)
        {
            // The name is more than a label: the pool hands a piece back by its prefab's name, so
            // two prefabs that must be told apart need different names.
            ScriptObject* object = NewObject(name.c_str());
            object->GetTransform()->SetPosition(Vector3{ 0.0f, -100.0f, 0.0f });
            Game::LevelPiece* piece = object->AddComponent<Game::LevelPiece>();
            // Not checked here: a bucket outside 0 to 99 is stored as given, which
            // RefusedPiecesScenario relies on with its 120.
            piece->bucketIndex = bucket;
            // The distance for which the factory holds the piece back after handing it out. The
            // default of 0 leaves a piece free for the very next distance.
            piece->reuseGap = gap;
            return object;
        }

        // Copies the pointers into a script array of exactly that length, in the same order. An
        // empty vector gives an array of length 0, not null.
        Tarmic::Array<ScriptObject*>* Set(const std::vector<ScriptObject*>& pieces)
        {
            Tarmic::Array<ScriptObject*>* set = Tarmic::Array<ScriptObject*>::New(static_cast<uint32_t>(pieces.size()));
            for (size_t i = 0; i < pieces.size(); ++i)
                set->Data()[i] = pieces[i];
            return set;
        }

        // Adds the component to a new object and runs one frame before handing it back, so callers
        // get a factory the player has already stepped once. Each call makes a separate factory
        // with its own pool and history; it holds no pieces until SetMainSet.
        Game::PieceFactory* MakeFactory(Player& player)
        {
            Game::PieceFactory* factory = NewObject("Factory")->AddComponent<Game::PieceFactory>();
            player.Frame(kFrame);
            return factory;
        }

        std::string NameOf(ScriptObject* object) { return object != nullptr ? Tarmic::StringToUTF8(object->GetName()) : "<none>"; }
        // A null piece gives -1, which matches no bucket from 0 to 99. The object must carry a
        // LevelPiece, as the component is read without a check.
        int32_t BucketOf(ScriptObject* piece) { return piece != nullptr ? piece->GetComponent<Game::LevelPiece>()->bucketIndex : -1; }

        // Makes a fresh factory for each case, fills the listed buckets with one piece each and
        // walks all 100 bucket lists, comparing each with the list of the bucket that should own
        // it.
        void BucketsScenario(Player& player)
        {
            // Pieces in the listed buckets; every bucket k refers to the list of owner[k].
            struct Case
            {
                // The buckets that get a piece of their own; each must appear as an owner in the
                // ranges.
                std::vector<int32_t> filled;
                std::vector<std::pair<int32_t, int32_t>> ranges; // (last bucket, owner), ascending
            };
            // Between two filled buckets a and b the lower one keeps the empties below (a + b) /
            // 2, rounded down, and the upper one takes the rest. For 3 and 8 that is 5: bucket 4
            // goes to 3, bucket 5 to 8. For 0 and 99 it is 49, so 48 is the last bucket of 0.
            // Buckets before the first or after the last filled one go to that one.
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
                // Fetched after SetMainSet, which does the sorting. The loop below reads entries 0
                // to 99 through this pointer.
                Game::GameObjectList** lists = factory->Buckets()->Data();
                bool shared = true;
                std::string seen;
                // Declared outside the range loop, so each range goes on where the one before it
                // stopped. As the last range ends at 99, no bucket is skipped or looked at twice.
                int32_t k = 0;
                for (const auto& [last, owner] : c.ranges)
                    for (; k <= last; ++k)
                    {
                        // Comparing the list pointers proves that the list is shared and not an
                        // equal copy. The count is tested before the first item is read, so an
                        // empty list fails the check without an index out of range.
                        const bool right = lists[k] == lists[owner] && lists[k]->get_Count() == 1 && BucketOf(lists[k]->get_Item(0)) == owner;
                        shared = shared && right;
                        if (!right)
                            seen += " " + std::to_string(k) + "->" + std::to_string(BucketOf(lists[k]->get_Count() > 0 ? lists[k]->get_Item(0) : nullptr));
                    }
                Check(shared, "buckets " + std::to_string(c.filled.front()) + "..: every bucket refers to its neighbour's list" + seen);
            }
        }

        // Puts one piece in each of the 100 buckets, so the bucket of a drawn piece tells which
        // bucket the factory chose. The second half then follows a single prefab, b30, through the
        // pool.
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
                // The ends expected are difficulty - spread and difficulty + spread - 1, held
                // within 0 to 99: 50 with spread 5 gives 45 and 54. The upper end leaves out
                // difficulty + spread itself, and a spread of 0 draws the difficulty's own bucket.
                int32_t difficulty, spread, lowest, highest;
            };
            // Goes up with each draw and is shared by all cases, so no two draws of this factory
            // happen at the same distance.
            int32_t distance = 0;
            for (const Case c : { Case{ 50, 5, 45, 54 }, Case{ 97, 5, 92, 99 }, Case{ 30, 0, 30, 30 } })
            {
                std::set<int32_t> buckets;
                // The check below wants both ends of the span to turn up. If ten buckets are drawn
                // evenly, 300 draws miss a given one with a chance of 0.9 to the power of 300, far
                // below one in a billion.
                for (int draw = 0; draw < 300; ++draw)
                {
                    ScriptObject* piece = factory->Spawn(c.difficulty, c.spread, ++distance, nullptr);
                    // The bucket is read while the piece is still out. Recycling it before the
                    // next draw means that no prefab needs a second instance, so at most one copy
                    // of each ends up in the pool.
                    buckets.insert(BucketOf(piece));
                    factory->Recycle(piece);
                }
                Check(!buckets.empty() && *buckets.begin() == c.lowest && *buckets.rbegin() == c.highest,
                    "draws around " + std::to_string(c.difficulty) + " spread " + std::to_string(c.spread) + " span " + std::to_string(*buckets.begin()) + " to " +
                        std::to_string(*buckets.rbegin()));
            }
            // The pool: a recycled instance comes back before a new one is made, by its name.
            const int32_t pooled = factory->PoolCount();
            // The last case above drew bucket 30 alone and recycled each time, so exactly one b30
            // is waiting now.
            ScriptObject* first = factory->Spawn(30, 0, ++distance, nullptr);
            Check(factory->PoolCount() == pooled - 1 && first->GetActiveSelf() && NameOf(first) == "b30", "a pooled b30 is handed out again: " + NameOf(first));
            // The only b30 made so far is still out, so this one has to be new. The pool count
            // stays at pooled - 1, as nothing was taken from it.
            ScriptObject* second = factory->Spawn(30, 0, ++distance, nullptr);
            Check(second != first && NameOf(second) == "b30" && factory->PoolCount() == pooled - 1, "with none waiting a new one is made, named as its prefab");
            // Only the second piece goes back while the first stays out, which brings the count
            // from pooled - 1 to pooled again.
            factory->Recycle(second);
            Check(!second->GetActiveSelf() && OrvixEngine::Object::CompareBaseObjects(second->GetTransform()->GetParent(), factory->transform()) &&
                    factory->PoolCount() == pooled,
                "a recycled piece waits inactive under the factory");
            // Comparing the instance and not just the name shows that the waiting piece was
            // reused: a newly made copy would be called b30 too.
            Check(factory->Spawn(30, 0, ++distance, nullptr) == second, "and is the one handed out next");
        }

        // The pool is searched in order for the first piece of the prefab's name, whatever else
        // waits before it: pieces of three names recycled in turn come back by name in the order
        // they were recycled, a piece taken from the middle leaves the rest findable by name, and a
        // pool list put in place from outside is searched by its own pieces' names.
        void PoolOrderScenario(Player& player)
        {
            // Spawns with a given prefab throughout, so difficulty and spread do not choose the
            // piece: green and blue come out although both arguments are 0.
            Game::PieceFactory* factory = MakeFactory(player);
            ScriptObject* prefabs[3] = { MakePiece("red", 0), MakePiece("green", 1), MakePiece("blue", 2) };
            factory->SetMainSet(Set({ prefabs[0], prefabs[1], prefabs[2] }));
            int32_t distance = 0;
            std::vector<ScriptObject*> made[3];
            // All six are made before any is recycled. With the pool empty each spawn has to make
            // a new instance, two for each name.
            for (int round = 0; round < 2; ++round)
                for (int k = 0; k < 3; ++k)
                    made[k].push_back(factory->Spawn(0, 0, ++distance, prefabs[k]));
            for (int round = 0; round < 2; ++round)
                for (int k = 0; k < 3; ++k)
                    factory->Recycle(made[k][static_cast<size_t>(round)]);
            // Waiting: red0 green0 blue0 red1 green1 blue1. Green from the middle, then the others.
            const int order[6] = { 1, 1, 2, 0, 0, 2 };
            // How many pieces of each name have come back so far. It is also the index in made[k]
            // of the piece expected next, since the pieces of a name were recycled in the order
            // they were made.
            int taken[3] = { 0, 0, 0 };
            std::string wrong;
            for (int k : order)
            {
                // Traced through the pool: both greens go first, leaving red0 blue0 red1 blue1;
                // then blue0 from the middle, red0 and red1 from the front, and blue1 last. Any
                // position kept for a name has to stay right as the pieces before it leave.
                ScriptObject* back = factory->Spawn(0, 0, ++distance, prefabs[k]);
                if (back != made[k][static_cast<size_t>(taken[k]++)] || !back->GetActiveSelf())
                    wrong += " " + NameOf(back);
            }
            Check(wrong.empty() && factory->PoolCount() == 0, "pooled pieces come back by name, first recycled first:" + wrong);

            // Holds blue0 and then red1, in the opposite order to the requests below, so taking
            // simply the first piece of the list would hand out blue for red.
            Game::GameObjectList* outside = Game::GameObjectList::New();
            outside->Add(made[2][0]);
            outside->Add(made[0][1]);
            for (ScriptObject* piece : { made[2][0], made[0][1] })
                piece->SetActive(false);
            // Replaces the whole list without a call to Recycle. Whatever the factory has noted
            // about its former list no longer applies, and the pieces were switched off by hand
            // above, as recycling leaves them.
            factory->pool = outside;
            ScriptObject* red = factory->Spawn(0, 0, ++distance, prefabs[0]);
            ScriptObject* blue = factory->Spawn(0, 0, ++distance, prefabs[2]);
            Check(red == made[0][1] && blue == made[2][0] && factory->PoolCount() == 0, "a pool list set from outside is searched by its pieces' names");
        }

        // Checks the reuse gap through the distance passed to Spawn. The draws use difficulty 50
        // with spread 0, whose bucket refers to the list of gap20, so a different name coming back
        // means that gap20 was refused.
        void HistoryScenario(Player& player)
        {
            Game::PieceFactory* factory = MakeFactory(player);
            // Buckets 0 and 1 hold "first", 2 to 99 "gap20".
            ScriptObject* first = MakePiece("first", 0, 1000);
            // Bucket 5 with 0 as its lower neighbour: (0 + 5) / 2 rounds down to 2, so buckets 2
            // to 4 refer to this list, and so do those above 5.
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
                // The cases depend on each other and on their rising order: the hold set at 100
                // decides the results at 110, 120 and 121. Each piece is recycled at once, so it
                // is the history that refuses gap20, not a missing copy.
                ScriptObject* piece = factory->Spawn(50, 0, c.distance, nullptr);
                right = right && NameOf(piece) == c.expected;
                seen += " " + std::to_string(c.distance) + ":" + NameOf(piece);
                factory->Recycle(piece);
            }
            Check(right, "the history holds a piece back for its gap:" + seen);
            // A prefab given by the caller is recorded too (at distance 0).
            factory->ResetHistory();
            // With the history cleared, only this hand-out at distance 0 can hold gap20 back, up
            // to 20, and 15 lies within that. Without the clearing, the hold from the draw at 121
            // would last to 141 and refuse the draw by itself, so the check would prove nothing
            // about given prefabs.
            factory->Recycle(factory->Spawn(0, 0, 0, held));
            Check(NameOf(factory->Spawn(50, 0, 15, nullptr)) == "first", "a given prefab is held back as well");
        }

        void SeedingScenario(Player& player)
        {
            // Installed before either factory is made, so that both take their seed from the same
            // instant.
            Tarmic::SetDateTimeClock(&kFixedClock);
            std::vector<std::string> runs[2];
            for (std::vector<std::string>& run : runs)
            {
                // A new factory for each run starts with an empty pool and history; going on with
                // the first one would continue its draws instead of repeating them.
                Game::PieceFactory* factory = MakeFactory(player);
                std::vector<ScriptObject*> pieces;
                // Three pieces in each of the buckets 20 to 23. Drawing around 21 with spread 2
                // reaches 19 to 22, and 19 refers to the list of 20, so nine of the twelve names
                // can come up; s3, s7 and s11 in bucket 23 cannot.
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
            // Takes the fixed clock out again before the next scenario, which shares this process.
            Tarmic::SetDateTimeClock(nullptr);
            Check(runs[0] == runs[1], "under one clock two fresh factories draw the same pieces");
            // Guards against a factory that seeds anew from the stopped clock at each draw: its
            // two runs would be equal as well, but with hardly any variety in them.
            Check(std::set<std::string>(runs[0].begin(), runs[0].end()).size() > 3, "and the draws still vary from one to the next");
        }

        void RefusedPiecesScenario(Player& player)
        {
            // Made before the factory, so it also catches the messages SetMainSet logs while
            // sorting.
            LogCapture log;
            Game::PieceFactory* factory = MakeFactory(player);
            // Has no LevelPiece, so there is no bucket to read. The other piece has one, but its
            // bucket 120 lies past the last, 99. Both ways of being unsortable are covered, and
            // the main set ends up empty.
            ScriptObject* bare = NewObject("bare");
            ScriptObject* outside = MakePiece("outside", 120);
            factory->SetMainSet(Set({ bare, outside }));
            Check(log.Count("\"bare\" carries no level piece") == 1 && log.Count("\"outside\" names bucket 120") == 1, "unsortable pieces are left out, each named");
            // The operands run from left to right, so both draws have happened by the time the log
            // is counted. One message after two draws shows that the error is not repeated.
            Check(factory->Spawn(3, 2, 1, nullptr) == nullptr && factory->Spawn(3, 2, 2, nullptr) == nullptr && log.Count("no main piece to draw") == 1,
                "with no main piece a draw answers null, with one error");
            // A given prefab does not go through the buckets, so being left out of them does not
            // matter here.
            ScriptObject* given = factory->Spawn(0, 0, 0, outside);
            Check(given != nullptr && NameOf(given) == "outside", "a given prefab is still handed out");
            // Neither setB nor setC was given to this factory, so both calls have nothing to
            // choose from and answer null.
            Check(factory->DrawSetB() == nullptr && factory->SpawnSetC() == nullptr, "empty side sets draw nothing");
            // The placer puts a copy at exactly the world position, under itself.
            ScriptObject* host = NewObject("Placer");
            // The host stands away from the origin on purpose of the check: a copy placed at local
            // (3, 4, 5) would end up at x = 13 in the world, not at 3.
            host->GetTransform()->SetPosition(Vector3{ 10.0f, 0.0f, 0.0f });
            Game::PrefabPlacer* placer = host->AddComponent<Game::PrefabPlacer>();
            player.Frame(kFrame);
            Check(Game::PrefabPlacer::Instance() == placer && placer->RandomPrefab() == nullptr && log.Count("no prefab to draw") == 1,
                "the placer is the instance; with no prefab it draws none");
            placer->Place(outside, Vector3{ 3.0f, 4.0f, 5.0f });
            // The child is fetched only if there is exactly one, so a missing copy gives null and
            // a second one fails the check too.
            ScriptObject* placed = host->GetTransform()->GetChildCount() == 1 ? static_cast<ScriptObject*>(host->GetTransform()->GetChild(0)->gameObject()) : nullptr;
            const Vector3 at = placed != nullptr ? placed->GetTransform()->GetPosition() : Vector3{ 0.0f, 0.0f, 0.0f };
            // Exact comparison holds, because going from world to local and back, 3 - 10 + 10,
            // uses small whole numbers that a float stores without rounding.
            Check(placed != nullptr && at.x == 3.0f && at.y == 4.0f && at.z == 5.0f, "a placed copy stands at its world position under the placer");
        }

        // ---- the level builder ----

        struct LayoutCase
        {
            // The layout text as passed to LoadLayoutText.
            const char* json;
            // The part of the message that must appear exactly once, naming what is wrong with the
            // text.
            const char* problem;
        };

        // Loads a good layout and reads it back, then feeds broken ones to the same builder. It
        // leaves the builder on the built-in layout with an empty list of level values, so
        // RunScenario loads a layout of its own.
        void LayoutScenario(Player& player)
        {
            LogCapture log;
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            player.Frame(kFrame);
            Check(Game::LevelBuilder::Instance() == builder && NameOf(static_cast<ScriptObject*>(builder->gameObject())) == "LevelBuilder",
                "one builder on its named object");
            const char* const good = R"({"firstTimeBonus": 7, "levelValues": [3, 5, 9], "threatSpacing": 30, "spare": 4, "bonusMin": 1, "bonusMax": 2,
                "rows": [{"count": 100, "envelope": {"peak": 10}}, {"count": 50, "envelope": {"peak": 20, "base": 5, "margin": 0.25, "sustainLevel": 0.5}}]})";
            builder->LoadLayoutText(Tarmic::StringNewUTF8(good));
            System::Collections::ArrayList* rows = builder->Rows();
            // Rows are script hashtables, and the cast is not checked. A key the row lacks gives
            // null, as Hashtable answers for unknown keys.
            auto member = [](TarmicObject* row, const char* key) {
                return static_cast<System::Collections::Hashtable*>(row)->get_Item(Tarmic::StringNewUTF8(key));
            };
            // Unboxes the value as a 32-bit integer, so it may only be used for members present
            // and stored as such, like "start" and "end".
            auto number = [&member](TarmicObject* row, const char* key) { return *static_cast<const int32_t*>(Tarmic::ObjectUnbox(member(row, key))); };
            // Stays null unless there are exactly two rows, so a wrong row count fails the check
            // below instead of reading past the list.
            Game::RowEnvelope* second = rows->get_Count() == 2 ? static_cast<Game::RowEnvelope*>(member(rows->get_Item(1), "envelope")) : nullptr;
            // The ends are running totals of the counts: 100 gives 0 to 100, and the 50 of the
            // next row goes on from there to 150. The log must be empty as well, so a good layout
            // may not cause even a warning.
            Check(log.Messages().empty() && rows->get_Count() == 2 && number(rows->get_Item(0), "start") == 0 && number(rows->get_Item(0), "end") == 100 &&
                    number(rows->get_Item(1), "start") == 100 && number(rows->get_Item(1), "end") == 150,
                "a good layout's rows follow one another");
            // The first four values come from the JSON. attackEnd is not in it and keeps its
            // default of 0.25, and length is not an envelope member of the text at all but the
            // row's count of 50.
            Check(second != nullptr && second->peak == 20.0f && second->baseValue == 5.0f && second->margin == 0.25f && second->sustainLevel == 0.5f &&
                    second->attackEnd == 0.25f && second->length == 50.0f,
                "a row's envelope takes the members it has and keeps the other defaults");
            Check(builder->GetSpare() == 4 && builder->GetFirstTimeBonus() == 7 && builder->GetBonusMin() == 1 && builder->GetBonusMax() == 2, "the layout's values");
            // The level value for the saved setting, clamped at both ends.
            std::string values;
            // The setting is an index into 3, 5, 9: -1 is held to the first entry and 5 to the
            // last, which gives 3 3 9 9.
            for (int32_t setting : { -1, 0, 2, 5 })
            {
                Game::SaveData::Instance()->SetLevelSetting(setting);
                values += " " + std::to_string(builder->GetLevelValue());
            }
            Check(values == " 3 3 9 9", "level values by setting:" + values);

            // Each text breaks in one place, so exactly one message can be expected. The last
            // forms differ in kind: [1, 2, 3] is valid JSON but not an object, while the text cut
            // off after "rows" is not JSON at all.
            const LayoutCase bad[] = {
                { R"({"firstTimeBonus": 0, "levelValues": [0], "threatSpacing": 30, "spare": 0, "bonusMin": 0, "bonusMax": 0, "rows": []})", "\"rows\" is not a list of rows" },
                { R"({"firstTimeBonus": 0, "levelValues": [0], "threatSpacing": 30, "spare": 0, "bonusMin": 0, "bonusMax": 0, "rows": [{"count": 0, "envelope": {"peak": 1}}]})",
                    "row 0: \"count\" is not a count of 1 or more" },
                { R"({"firstTimeBonus": 0, "levelValues": [0], "threatSpacing": 30, "spare": 0, "bonusMin": 0, "bonusMax": 0, "rows": [{"count": 5, "envelope": {}}]})",
                    "row 0: the envelope's \"peak\" is not a whole number" },
                { R"({"levelValues": [0], "threatSpacing": 30, "spare": 0, "bonusMin": 0, "bonusMax": 0, "rows": [{"count": 5, "envelope": {"peak": 1}}]})",
                    "\"firstTimeBonus\" is not a whole number" },
                { R"([1, 2, 3])", "the layout is not a JSON object" },
                { R"({"rows": [)", "the layout is not valid JSON" },
                { R"({"firstTimeBonus": 0, "levelValues": ["x"], "threatSpacing": 30, "spare": 0, "bonusMin": 0, "bonusMax": 0, "rows": [{"count": 5, "envelope": {"peak": 1}}]})",
                    "level value 0 is not a whole number" },
                { R"({"firstTimeBonus": 0, "levelValues": [0], "threatSpacing": 30, "spare": 0, "bonusMin": 0, "bonusMax": 0, "rows": [{"count": 5, "envelope": {"peak": 1, "margin": "wide"}}]})",
                    "row 0: the envelope's \"margin\" is not a number" },
            };
            for (const LayoutCase& c : bad)
            {
                // A capture for each case, so messages of the cases before it do not count towards
                // the single one expected.
                LogCapture one;
                builder->LoadLayoutText(Tarmic::StringNewUTF8(c.json));
                const bool named = one.Messages().size() == 1 && one.Count(c.problem) == 1 && one.Count("the built-in layout is used") == 1;
                // The built-in layout is recognised by its one row ending at 1000. The first bad
                // text follows the good layout, whose two rows must be gone.
                Check(named && builder->Rows()->get_Count() == 1 && number(builder->Rows()->get_Item(0), "end") == 1000,
                    std::string("a bad layout falls back on the built-in one, naming ") + c.problem + (one.Messages().empty() ? "" : ": " + one.Messages()[0]));
            }
            // With no level values the level value is 0, with a warning.
            builder->levelValues = Game::IntList::New();
            LogCapture warned;
            // An empty list has no first or last entry to hold the setting to, so the builder has
            // to answer before it looks one up.
            Check(builder->GetLevelValue() == 0 && warned.Count("no level values") == 1, "no level values: 0 with a warning");
        }

        // The rink's pieces as a level's prefabs: main pieces of length 4 in buckets 0 to 30 (copies
        // of each, with the reuse gap), one side piece each for sets B and C and the friend marker.
        void StockFactory(Game::PieceFactory* factory, int32_t copies, int32_t gap)
        {
            // Ends up with 31 times copies pieces: 62 for the run without gaps, 248 for the one
            // with them. Buckets above 30 refer to the list of 30.
            std::vector<ScriptObject*> main;
            for (int32_t bucket = 0; bucket <= 30; ++bucket)
                for (int32_t copy = 0; copy < copies; ++copy)
                {
                    // Bucket and copy number make each name unique, for example m7-1, so that
                    // copies in one bucket are pooled as separate prefabs.
                    ScriptObject* piece = MakePiece("m" + std::to_string(bucket) + "-" + std::to_string(copy), bucket, gap);
                    // RunScenario tells main pieces from the others by this length alone, so the
                    // side pieces' lengths, 6 and 8, must stay different from it.
                    piece->GetComponent<Game::LevelPiece>()->pieceLength = 4.0f;
                    main.push_back(piece);
                }
            factory->SetMainSet(Set(main));
            ScriptObject* side[2] = { MakePiece("sideB", 0), MakePiece("sideC", 0) };
            side[0]->GetComponent<Game::LevelPiece>()->pieceLength = 6.0f;
            side[1]->GetComponent<Game::LevelPiece>()->pieceLength = 8.0f;
            factory->setB = Set({ side[0] });
            factory->setC = Set({ side[1] });
            ScriptObject* marker = NewObject("FriendMarker");
            marker->GetTransform()->SetPosition(Vector3{ 0.0f, -100.0f, 0.0f });
            // The label is also how RunScenario finds the marker among the pieces on the track.
            marker->AddComponent<Game::DistanceLabel>();
            factory->marker = marker;
        }

        ScriptObject* MakeThreat()
        {
            // Built on the native side, because the threat needs a collider from the start. The
            // component names are a variable argument list, which the null pointer ends.
            GameObject* native = CreateGameObject("Threat", "Transform", "BoxCollider", nullptr);
            native->SetLayer(Game::GameLayers::kContactTargets);
            static_cast<::Transform*>(native->GetTransformPtr())->SetPosition(Vector3f(0.0f, -200.0f, 0.0f));
            // Fetches the script object that belongs to the native one, so both refer to the same
            // threat. The cast goes through TarmicObject, the common base.
            ScriptObject* threat = static_cast<ScriptObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
            threat->AddComponent<Game::ContactTarget>();
            return threat;
        }

        // Held in a function's static because the event's handler captures nothing and needs a
        // place it can reach. It outlives a run, so RunScenario clears it at the start.
        std::vector<std::string>& Announced()
        {
            static std::vector<std::string> s_Announced;
            return s_Announced;
        }

        // The picture path each announcement passes.
        std::vector<std::string>& AnnouncedPictures()
        {
            // Filled by the same handler as Announced, one entry for each announcement, so equal
            // indices belong to the same friend.
            static std::vector<std::string> s_Pictures;
            return s_Pictures;
        }

        // 120 s of a skater at a steady 12 units a second over the builder. Without reuse gaps every
        // main piece is its first draw, within the spread of the difficulty; with gaps longer than a
        // piece stays on the track (and enough pieces that three refusals are rare), the pool stops
        // growing once it is warm. The injected clock makes the draws repeatable.
        void RunScenario(Player& player, bool gaps)
        {
            // Installed before MakeFactory, as the factory's draws depend on the clock.
            Tarmic::SetDateTimeClock(&kFixedClock);
            Announced().clear();
            AnnouncedPictures().clear();
            // A count of 1 makes this a later play; 0 would stand for the first.
            Game::SaveData::Instance()->SetPlayCount(1);
            Game::SaveData::Instance()->SetLevelSetting(0);
            // The six built-in opponents, as the social manager holds them once it has set up.
            Game::SocialManager::Instance()->InitEntries();
            Game::PieceFactory* factory = MakeFactory(player);
            // A step of distance is 2 units here (1440 units give an index of 720), so a gap of 40
            // is 80 units. A piece stays from a little over 35 ahead to 28 behind, which is less,
            // so it is off the track again before its gap is over.
            StockFactory(factory, gaps ? 8 : 2, gaps ? 40 : 0);
            // The builder takes its pieces from the instance, so the stocked factory is put in its
            // place, on the second run also replacing the first run's.
            Game::PieceFactory::s_Instance = factory;
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            // The two rows end at 200 and 400. The base of 3 in the second one is what the
            // difficulty comes down to past the end.
            builder->LoadLayoutText(Tarmic::StringNewUTF8(R"({"firstTimeBonus": 0, "levelValues": [0], "threatSpacing": 40, "spare": 0, "bonusMin": 0,
                "bonusMax": 0, "rows": [{"count": 200, "envelope": {"peak": 20}}, {"count": 200, "envelope": {"peak": 24, "base": 3}}]})"));
            // Must be added before Setup, which already announces the first friend. A null picture
            // is recorded as "(none)", which keeps the two lists equally long.
            builder->add_NextFriend(Game::NextFriendEvent::FromLambda([](TarmicString* name, int32_t score, TarmicString* picture, OrvixEngine::Texture*) {
                Announced().push_back(Tarmic::StringToUTF8(name) + " " + std::to_string(score));
                AnnouncedPictures().push_back(picture != nullptr ? Tarmic::StringToUTF8(picture) : std::string("(none)"));
            }));
            builder->Setup();
            builder->threatPrefab = MakeThreat();
            ScriptObject* skater = NewObject("Skater");
            Game::PlayerController* controller = skater->AddComponent<Game::PlayerController>();
            // Off, so that the skater goes exactly where the loop below puts it; the loop also
            // writes distanceIndex itself.
            controller->SetEnabled(false);
            ScriptObject* rink = NewObject("Rink");
            // No frame runs between Setup and here, so the first frame of the loop finds both the
            // player and the root in place.
            builder->player = controller;
            builder->root = rink->GetTransform();
            // A copy taken before the first frame: it holds what Setup alone announced.
            const std::vector<std::string> first = Announced();

            // 120 s at 30 frames a second and 12 units a second.
            bool ahead = true, cleared = true, inSpread = true, threatsFree = true;
            int32_t madeBesidePool = 0, halfway = 0, threatCount = 0, markerFrame = -1;
            // All pieces seen on the track so far, by identity. A piece not in here yet was newly
            // made, while one coming back from the pool is already known.
            std::set<TarmicObject*> made;
            // The names in the pool as the frame before left them.
            std::set<std::string> waiting;
            float markerX = 0.0f;
            std::set<TarmicObject*> onTrack;
            std::string notes;
            for (int32_t frame = 1; frame <= 3600; ++frame)
            {
                // Computed from the frame number instead of added up, so rounding errors do not
                // pile up. A frame covers 12 / 30 = 0.4 units, and the last one reaches 1440.
                const float x = 0.4f * static_cast<float>(frame);
                skater->GetTransform()->SetPosition(Vector3{ x, 0.0f, 0.0f });
                // Rounded to the nearest step, so a position a hair below a whole step does not
                // count as the one before.
                controller->distanceIndex = static_cast<int32_t>(std::nearbyint(x / controller->forwardStep));
                player.Frame(kFrame);
                ahead = ahead && builder->mainHead >= x + 35.0f && builder->trackBHead >= x + 35.0f && builder->trackCHead >= x + 35.0f;
                Game::PieceList* pieces = builder->Pieces();
                std::set<TarmicObject*> now;
                for (int32_t i = 0; i < pieces->get_Count(); ++i)
                    now.insert(pieces->get_Item(i));
                for (int32_t i = 0; i < pieces->get_Count(); ++i)
                {
                    Game::LevelPiece* piece = pieces->get_Item(i);
                    // A piece's position is its middle, so half its length leads to its forward
                    // end.
                    const float end = piece->transform()->GetPosition().x + 0.5f * piece->pieceLength;
                    cleared = cleared && end >= x - 28.0f;
                    // A main piece laid this frame (new, or back from the pool).
                    if (piece->pieceLength != 4.0f || onTrack.count(piece) != 0)
                        continue;
                    // A new main piece: within the spread of the difficulty, or bucket 0 near the start.
                    const int32_t d = builder->Difficulty();
                    const int32_t b = piece->bucketIndex;
                    // The draw reaches d - 5 to d + 4. The second condition covers difficulties
                    // for which even d - 5 lies above 30: at 40 the draw takes 35 to 44, all of
                    // which refer to the list of 30. The last one exempts the pieces laid within 7
                    // units of the start.
                    const bool near = (b >= std::max(0, d - 5) && b <= std::min(30, d + 4)) || (d + 4 > 30 && b == 30) ||
                        piece->transform()->GetLocalPosition().x < 5.0f + 2.0f;
                    inSpread = inSpread && near;
                    // Stops adding once the text passes 200 characters, so a run with many misses
                    // still gives a readable message.
                    if (!near && notes.size() < 200)
                        notes += " bucket " + std::to_string(b) + " at difficulty " + std::to_string(d);
                }
                for (int32_t i = 0; i < pieces->get_Count(); ++i)
                    if (markerFrame < 0 && pieces->get_Item(i)->GetComponent<Game::DistanceLabel>() != nullptr &&
                        pieces->get_Item(i)->transform()->GetLocalPosition().x == 400.0f)
                    {
                        // The loop's first condition asks for a negative markerFrame, so only the
                        // first sighting is recorded.
                        markerFrame = frame;
                        markerX = x;
                    }
                // Updated after the main pieces were looked at. Doing it earlier would make each
                // piece look already known, and the spread would not be tested at all.
                onTrack = now;
                Game::ThreatList* threats = builder->Threats();
                threatCount = std::max(threatCount, threats->get_Count());
                for (int32_t i = 0; i < threats->get_Count(); ++i)
                {
                    const float z = threats->get_Item(i)->GetTransform()->GetPosition().z;
                    // Lanes -3 to 2 at a width of 2 give z from -6 to 4 in steps of 2. For
                    // negative multiples fmod gives -0, which still compares equal to 0.
                    threatsFree = threatsFree && z >= -6.0f && z <= 4.0f && std::fmod(z, 2.0f) == 0.0f;
                }
                // Every piece made is one whose prefab had no copy waiting in the pool.
                for (int32_t i = 0; i < pieces->get_Count(); ++i)
                    if (made.insert(pieces->get_Item(i)).second && frame > 1 &&
                        waiting.count(NameOf(static_cast<ScriptObject*>(pieces->get_Item(i)->gameObject()))) != 0)
                    {
                        // The comparison is with the pool before this frame, so a copy recycled
                        // during the frame itself does not count. The insert comes first in the
                        // condition, so the pieces of frame 1 are recorded too, though not judged.
                        ++madeBesidePool;
                        notes += " " + NameOf(static_cast<ScriptObject*>(pieces->get_Item(i)->gameObject()));
                    }
                // Rebuilt after the check above, ready for the next frame to compare with.
                waiting.clear();
                for (int32_t i = 0; i < factory->PoolCount(); ++i)
                    waiting.insert(NameOf(factory->pool->get_Item(i)));
                if (frame == 1800)
                    halfway = factory->PoolCount() + pieces->get_Count();
            }
            // Taken out before the checks, so the early return of the run with gaps leaves no
            // fixed clock behind either.
            Tarmic::SetDateTimeClock(nullptr);
            const std::string run = gaps ? " (with reuse gaps)" : " (without reuse gaps)";
            Check(ahead, "every head stays 35 ahead of the skater" + run);
            Check(cleared, "nothing stays on a track more than 28 behind" + run);
            if (gaps)
            {
                // Pieces waiting plus pieces on the track, counted as at frame 1800, one minute
                // in. With 100 then, fewer than 125 may exist now.
                const int32_t instances = factory->PoolCount() + builder->Pieces()->get_Count();
                Check(madeBesidePool == 0, "no piece is made while a copy of it waits in the pool:" + notes);
                Check(instances < halfway + halfway / 4, "the pool barely grows in the second minute: " + std::to_string(halfway) + " then " + std::to_string(instances));
                // The run with gaps ends here. The checks below on spread, threats and friends
                // belong to the other run, since a held-back piece may be replaced by one from
                // outside the spread.
                builder->player = nullptr;
                return;
            }
            Check(inSpread, "main pieces follow the difficulty within the spread:" + notes);
            // The count is needed as well, because threatsFree stays true if no threat ever
            // appears.
            Check(threatCount >= 1 && threatsFree, "threats stand in lanes -3 to 2, lane width apart");
            // Past the last row (ends at 400, the skater reaches 720) the difficulty is its base.
            Check(builder->Difficulty() == 3, "past the last row the difficulty is its base: " + std::to_string(builder->Difficulty()));
            // The shown friends (50, 100, 200, 300, 400, 500): the marker of 200 stands at 400, placed
            // once x reaches 330.
            Check(markerFrame > 0 && markerX >= 330.0f && markerX < 330.5f, "the friend at 200 appears at 400 when x reaches 330: " + std::to_string(markerX));
            std::string said;
            for (const std::string& line : Announced())
                said += "|" + line;
            // The run ends short of the last friend: the ones up to 400 are passed, each announcing the
            // next.
            const std::vector<std::string> scores = { " 50", " 100", " 200", " 300", " 400", " 500" };
            // Setup alone must have announced one friend, and the total must match the scores, so
            // none is repeated or left out. If either fails, the loop below does not start and
            // reads no missing entry.
            bool inOrder = first.size() == 1 && Announced().size() == scores.size();
            // Compares the end of each line. The leading space in the expected text matters:
            // without it "50" would also match a score of 150.
            for (size_t i = 0; inOrder && i < scores.size(); ++i)
                inOrder = Announced()[i].size() >= scores[i].size() && Announced()[i].compare(Announced()[i].size() - scores[i].size(), scores[i].size(), scores[i]) == 0;
            Check(inOrder, "each friend passed announces the next:" + said);
            // The built-in opponents' portraits: the announcement passes the picture's path.
            const std::vector<std::string> pictures = { "Portraits/Driver", "Portraits/Mascot", "Portraits/Referee", "Portraits/Goalie", "Portraits/Captain",
                "Portraits/Coach" };
            std::string shown;
            for (const std::string& picture : AnnouncedPictures())
                shown += "|" + picture;
            // The size is tested first, because std::equal reads as many entries from the second
            // list as the first one has.
            Check(AnnouncedPictures().size() >= pictures.size() && std::equal(pictures.begin(), pictures.end(), AnnouncedPictures().begin()),
                "each announcement passes its friend's portrait path:" + shown);
            // A piece whose forward end lies exactly 28 behind the skater stays a frame longer.
            const float x = skater->GetTransform()->GetPosition().x;
            ScriptObject* edge = MakePiece("edge", 0);
            Game::LevelPiece* edgePiece = edge->GetComponent<Game::LevelPiece>();
            edgePiece->pieceLength = 4.0f;
            // With a length of 4 the middle at x - 30 puts the forward end at x - 28: for x = 1440
            // the piece stands at 1410 and ends at 1412.
            edge->GetTransform()->SetPosition(Vector3{ x - 28.0f - 2.0f, 0.0f, 0.0f });
            // Put straight into the builder's list, so the builder clears it like a piece it laid
            // itself.
            builder->Pieces()->Add(edgePiece);
            player.Frame(kFrame);
            const bool stayed = builder->Pieces()->Contains(edgePiece);
            // The frame before left the skater in place, where exactly 28 is not yet too far. A
            // quarter unit more makes it 28.25, and a float holds that step exactly.
            skater->GetTransform()->SetPosition(Vector3{ x + 0.25f, 0.0f, 0.0f });
            player.Frame(kFrame);
            Check(stayed && !builder->Pieces()->Contains(edgePiece) && !edge->GetActiveSelf(), "a piece ending exactly 28 behind goes a frame later");
            // A new run starts over from the first friend.
            builder->Setup();
            // One more announcement than before, equal to the very first: Setup goes back to the
            // start of the friends instead of going on after the last one passed.
            Check(Announced().size() == scores.size() + 1 && Announced().back() == Announced()[0], "a new run announces the first friend again");
        }

        void BuilderScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-rink-builder");
            Player player;
            StartOrEnd(player);
            LayoutScenario(player);
            // The run that checks the announcements goes first: at this point the shared builder
            // has no handler from another run that would record each of them again.
            RunScenario(player, false);
            RunScenario(player, true);
            // Ends the child process here. EXPECT_EXIT counts a statement that returns as failed,
            // so the scenario must not run off its end.
            EndChild();
        }

        void FactoryScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-rink-factory");
            Player player;
            StartOrEnd(player);
            // The scenarios share one player and one process but each makes its own factory, so
            // pools, buckets and histories do not carry over.
            BucketsScenario(player);
            DrawsScenario(player);
            PoolOrderScenario(player);
            HistoryScenario(player);
            SeedingScenario(player);
            RefusedPiecesScenario(player);
            EndChild();
        }

        using RinkScenarios = ScenarioTest;

        TEST_F(RinkScenarios, TheBuilderReadsItsLayoutAndLaysTheRinkAheadOfTheSkater)
        {
            // The scenario runs in a process of its own, so the builder, saved settings and clock
            // it changes do not reach other tests. An exit code of 0 is the pass.
            EXPECT_EXIT(BuilderScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(RinkScenarios, TheFactorySortsDrawsHoldsBackAndPoolsPieces)
        {
            EXPECT_EXIT(FactoryScenario(), testing::ExitedWithCode(0), "");
        }
    }
}

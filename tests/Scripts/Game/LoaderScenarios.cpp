// The scene loaders and the level spawner in the headless player on the game's bundle: the one-time
// start-up in the first wake-up and again after its reset, the current loader, and the rows laid
// out below the ice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Services/Interstitial/InterstitialTesting.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayPeers.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/RowEnvelope.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/SkaterFixture.h"

namespace GamePlayer
{
    namespace
    {
        // Step for the two frames this scenario runs: one after the current loader is destroyed,
        // one after the spawner is added. The wake-up checks need no frame.
        constexpr double kLoaderFrame = 1.0 / 30.0;

        // Counts the log entries that begin with "cache ": rfind limited to position 0 is a prefix
        // test, so the word further along in an entry does not count. The result is a running
        // total since the log was last reset, which is why the scenario expects 2, then 3, then 5.
        int CacheCalls()
        {
            int count = 0;
            for (const std::string& call : InterstitialKit::Testing::GetCallLog())
                count += call.rfind("cache ", 0) == 0 ? 1 : 0;
            return count;
        }

        // Asks the shared builder afresh on each call, so the number follows whichever layout was
        // loaded last.
        int RowCount() { return Game::LevelBuilder::Instance()->Rows()->get_Count(); }

        // Runs as one chain in the child process: each step relies on the static start-up flag,
        // the current loader, the call log and the layout that the step before it left. Reordering
        // or dropping a step changes the totals expected later.
        void StartupScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-loaders", true);
            Player player;
            StartOrEnd(player);
            // The cache totals below count from here, so this has to come before the first loader
            // wakes.
            InterstitialKit::Testing::Reset();
            Check(!Game::SceneLoader::IsInitialised(), "no start-up before the first loader wakes");

            // Adding the component wakes the loader at once; the checks that follow run without a
            // frame in between.
            Game::SceneLoader* first = NewObject("Loader", nullptr)->AddComponent<Game::SceneLoader>();
            // Kept as the reference for the reload and the spawner. It must be above 1, or the
            // bundled layout could not be told from the one-row layout put in later.
            const int layoutRows = RowCount();
            Check(Game::SceneLoader::IsInitialised() && Game::SceneLoader::GetInstance() == first && layoutRows > 1,
                "the first wake-up is current and loaded the layout's " + std::to_string(layoutRows) + " rows");
            Check(CacheCalls() == 2, "the start-up's wake-up caches twice: " + std::to_string(CacheCalls()));
            Check(Game::SceneLoader::Get<Game::GameController>() == nullptr, "a plain loader is no game controller");

            // A later wake-up caches once and leaves the layout as it is: here the built-in one-row
            // layout that an unreadable text puts in its place.
            Game::LevelBuilder::Instance()->LoadLayoutText(Tarmic::StringNewUTF8("{}"));
            const int replaced = RowCount();
            Check(replaced == 1, "the built-in layout has one row");
            Game::SceneLoader* second = NewObject("Loader2", nullptr)->AddComponent<Game::SceneLoader>();
            // Three is the start-up's two plus one for this wake-up. The row count still being 1
            // shows that nothing was loaded, since a load would have brought back the layoutRows
            // rows.
            Check(Game::SceneLoader::GetInstance() == second && CacheCalls() == 3 && RowCount() == replaced,
                "a later wake-up is current, caches once and loads nothing: " + std::to_string(CacheCalls()));

            // After the reset the next wake-up repeats the whole start-up.
            Game::SceneLoader::ResetStartup();
            Check(!Game::SceneLoader::IsInitialised(), "the reset clears the flag");
            NewObject("Loader3", nullptr)->AddComponent<Game::SceneLoader>();
            // Five is the three so far plus two for the repeated start-up, and the rows go from 1
            // back to layoutRows.
            Check(Game::SceneLoader::IsInitialised() && CacheCalls() == 5 && RowCount() == layoutRows,
                "the reset start-up caches twice and loads the layout again: " + std::to_string(RowCount()));

            // A loader destroyed with its scene is no longer current.
            OrvixEngine::Object::Destroy(Game::SceneLoader::GetInstance()->gameObject());
            // The loader destroyed is the third one, the last to wake. The first two still exist,
            // so the null expected after this frame also shows that being current does not pass
            // back to an earlier loader.
            player.Frame(kLoaderFrame);
            Check(Game::SceneLoader::GetInstance() == nullptr, "no current loader after it was destroyed");

            // The spawner: one row object per layout row, 100 below the ice at the row's start, with the
            // row's envelope.
            OrvixEngine::GameObject* spawnerObject = NewObject("Spawner", nullptr);
            // The spawner works from the rows that the third loader's start-up loaded; its
            // children are read only after the next frame has run.
            spawnerObject->AddComponent<Game::LevelSpawner>();
            player.Frame(kLoaderFrame);
            OrvixEngine::Transform* spawner = spawnerObject->GetTransform();
            System::Collections::ArrayList* rows = Game::LevelBuilder::Instance()->Rows();
            Check(spawner->GetChildCount() == layoutRows && rows->get_Count() == layoutRows,
                "one row object per row: " + std::to_string(spawner->GetChildCount()));
            // Bounded by both counts, so a mismatch between children and rows cannot index past
            // the shorter list. Child i is compared with row i, which makes the order of the
            // children part of the check.
            for (int32_t i = 0; i < spawner->GetChildCount() && i < rows->get_Count(); ++i)
            {
                System::Collections::Hashtable* entry = OrvixEngine::CastTo<System::Collections::Hashtable>(rows->get_Item(i));
                double start = 0.0;
                BoxedNumberOf(entry->get_Item(Tarmic::StringNewUTF8(GameTexts::kRowStartKey)), start);
                Game::RowEnvelope* envelope =
                    OrvixEngine::CastTo<Game::RowEnvelope>(entry->get_Item(Tarmic::StringNewUTF8(GameTexts::kRowEnvelopeKey)));
                OrvixEngine::Transform* row = spawner->GetChild(i);
                const OrvixEngine::Vector3 at = row->GetPosition();
                Game::RowLayout* layout = row->GetComponent<Game::RowLayout>();
                // The start is a double but a position holds floats, so it is narrowed first; a
                // value such as 0.1 would otherwise never compare equal. The null test on the
                // layout stands before its fields are read, and && stops there if the component is
                // absent.
                Check(at.x == static_cast<float>(start) && at.y == -100.0f && at.z == 0.0f && layout != nullptr && layout->peak == envelope->Get_peak() &&
                        layout->length == envelope->Get_length() && layout->sustainLevel == envelope->Get_sustainLevel() &&
                        layout->attackEnd == envelope->Get_attackEnd(),
                    "row " + std::to_string(i) + " at its start, 100 below, with its envelope");
            }
            EndChild();
        }

        using LoaderScenarios = ScenarioTest;

        TEST_F(LoaderScenarios, TheStartupRunsOnceUntilItsResetAndTheSpawnerLaysOutTheRows)
        {
            // The scenario runs in a child process, so the engine and the statics it changes never
            // reach the other tests; it passes only if the child exits with code 0.
            EXPECT_EXIT(StartupScenario(), testing::ExitedWithCode(0), "");
        }
    }
}

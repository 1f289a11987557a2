// The loading screen, the tuning panel, the distance label and the instance holder in the headless
// player on the virtual clock: the pop-in and the level load two seconds after the show began, a
// second loading screen that repeats only the per-call start-up, a tuning step that rewrites every
// label, the label's two meshes, and a held instance that lives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/Services/Interstitial/InterstitialTesting.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Text/TextMesh.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Menus/InstanceHolder.h"
#include "Scripts/Game/Menus/LoadingScreen.h"
#include "Scripts/Game/Menus/TuningPanel.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/Menus/MenuTestParts.h"
#include "tests/Scripts/Game/SkaterFixture.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace SmallScreenChecks
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // All frames here advance the clock by this fixed step, so it is also the finest
        // resolution at which a moment can be measured, and the timing checks allow one frame of
        // error.
        constexpr double kFrame = 1.0 / 60.0;
        // The load is recognised by this text in the log, so it must keep the same level name that
        // MakeLoadingScreen sets.
        constexpr const char* kMissingLevel = "Scene 'NoSuchLevel'";

        // A null string reads as empty, so a label that was never written fails a comparison
        // instead of crashing the child.
        std::string Text(TarmicString* text) { return text != nullptr ? Tarmic::StringToUTF8(text) : std::string(); }

        // Searching backwards from position 0 can match only at the start, so this counts the
        // entries that begin with "cache ". The count runs on from the last Reset(), which is why
        // the checks compare totals.
        int CacheCalls()
        {
            int count = 0;
            for (const std::string& call : InterstitialKit::Testing::GetCallLog())
                count += call.rfind("cache ", 0) == 0 ? 1 : 0;
            return count;
        }

        // Returns the screen on an inactive host. The caller activates it, and that moment is the
        // wake-up under test.
        Game::LoadingScreen* MakeLoadingScreen(const char* name)
        {
            ScriptObject* host = NewObject(name, nullptr);
            // The host is switched off before the component is added, so that the wake-up finds
            // the level name and both parts already set.
            host->SetActive(false);
            Game::LoadingScreen* screen = host->AddComponent<Game::LoadingScreen>();
            screen->levelName = Tarmic::StringNewUTF8("NoSuchLevel");
            screen->firstPart = NewObject("Title", host);
            screen->secondPart = NewObject("Spinner", host);
            return screen;
        }

        // Only x is read, so a part that grew unevenly on the other axes would not be noticed.
        float ScaleOf(ScriptObject* part) { return part->GetTransform()->GetLocalScale().x; }

        void LoadingCases(Player& player)
        {
            // Both resets come before the first screen: one empties the call log so that counting
            // starts at zero, the other makes this wake-up run the whole start-up again.
            InterstitialKit::Testing::Reset();
            Game::SceneLoader::ResetStartup();
            Game::LoadingScreen* screen = MakeLoadingScreen("Loading");
            LogCapture log;
            screen->gameObject()->SetActive(true);
            // This is checked before any frame runs, so the start-up has to happen within the
            // activation itself. Its total of two cache calls is the base for the second screen,
            // which may add just one.
            Check(Game::SceneLoader::GetInstance() == screen && Game::SceneLoader::IsInitialised() && CacheCalls() == 2,
                "the wake-up is the scene loader's with the whole start-up: " + std::to_string(CacheCalls()) + " cache calls");
            Check(ScaleOf(screen->firstPart) == 0.0f && ScaleOf(screen->secondPart) == 0.0f, "both parts start at nothing");

            // The show's start is read after one frame, and the times below are measured from that
            // reading.
            player.Frame(kFrame);
            const float shown = OrvixEngine::Time::get_time();
            // -1 means not seen yet. A moment that never comes keeps it and fails its check: for
            // the pop-in, -1 is 1.5 away from 0.5.
            double quarter = -1.0, popped = -1.0, loaded = -1.0;
            // 180 frames are 3 seconds, enough to see a load due at 2 and still end if it never
            // comes.
            for (int frame = 0; frame < 180 && loaded < 0.0; ++frame)
            {
                player.Frame(kFrame);
                const double since = OrvixEngine::Time::get_time() - shown;
                if (quarter < 0.0 && since >= 0.25)
                    quarter = ScaleOf(screen->firstPart);
                // Both scales must be exactly 1, so the pop-in has to finish on its final value
                // and not just near it.
                if (popped < 0.0 && ScaleOf(screen->firstPart) == 1.0f && ScaleOf(screen->secondPart) == 1.0f)
                    popped = since;
                if (log.Count(kMissingLevel) > 0)
                    loaded = since;
            }
            Check(quarter > 0.0 && quarter < 1.0, "a quarter second in the parts are growing: " + std::to_string(quarter));
            Check(std::fabs(popped - 0.5) <= kFrame + 1e-4, "both parts are whole after half a second: " + std::to_string(popped));
            // The loop stops in the frame where the message first appears, so a count of 1 means
            // that frame asked for the level once.
            Check(std::fabs(loaded - 2.0) <= kFrame + 1e-4 && log.Count(kMissingLevel) == 1,
                "the level load begins 2 s after the show began: " + std::to_string(loaded));

            // Back in the start-up scene: only the per-call part runs; the layout stays as it is.
            Game::LevelBuilder::Instance()->LoadLayoutText(Tarmic::StringNewUTF8("{}"));
            // The count is taken after the "{}" layout is loaded, so a start-up that loaded a
            // layout of its own could show as a different number of rows.
            const int32_t rows = Game::LevelBuilder::Instance()->Rows()->get_Count();
            // The first screen is destroyed and a frame is run before the second is made, so the
            // two do not compete to be the current loader.
            OrvixEngine::Object::Destroy(screen->gameObject());
            player.Frame(kFrame);
            Game::LoadingScreen* second = MakeLoadingScreen("LoadingAgain");
            second->gameObject()->SetActive(true);
            Check(Game::SceneLoader::GetInstance() == second && CacheCalls() == 3 && Game::LevelBuilder::Instance()->Rows()->get_Count() == rows,
                "a second loading screen is current, caches once and loads no layout: " + std::to_string(CacheCalls()));
            Check(ScaleOf(second->firstPart) == 0.0f, "and pops its own parts in from nothing");
            OrvixEngine::Object::Destroy(second->gameObject());
            player.Frame(kFrame);
        }

        OrvixEngine::UI::Text* Label(const char* name, ScriptObject* parent) { return AddGraphic<OrvixEngine::UI::Text>(NewObject(name, parent)); }

        // Joins the four labels with single spaces, so one comparison covers the values, their two
        // decimals and their order.
        std::string Labels(Game::TuningPanel* panel)
        {
            return Text(panel->valueText1->get_text()) + " " + Text(panel->valueText2->get_text()) + " " + Text(panel->valueText3->get_text()) + " " +
                Text(panel->valueText4->get_text());
        }

        // Overwrites four of the skater's fields and does not restore them, so a case that needs
        // the skater's own values must not follow this one.
        void TuningCases(Player& player, Game::PlayerController* skater)
        {
            ScriptObject* host = NewObject("Tuning", nullptr);
            host->SetActive(false);
            Game::TuningPanel* panel = host->AddComponent<Game::TuningPanel>();
            panel->target = skater;
            panel->valueText1 = Label("Value1", host);
            panel->valueText2 = Label("Value2", host);
            panel->valueText3 = Label("Value3", host);
            panel->valueText4 = Label("Value4", host);
            // Four different values, set before activation, make a label bound to the wrong field
            // visible at the start.
            skater->maxSpeed = 10.0f;
            skater->boost = 3.0f;
            skater->drag = 0.5f;
            skater->brakeDecel = 4.0f;
            host->SetActive(true);
            player.Frame(kFrame);
            Check(Labels(panel) == "10.00 3.00 0.50 4.00", "the start shows the four values in field order: " + Labels(panel));

            // A value changed behind the panel's back shows at the next step of any value.
            skater->maxSpeed = 11.0f;
            panel->AdjustValue2(-0.5f);
            Check(skater->boost == 2.5f && Labels(panel) == "11.00 2.50 0.50 4.00", "a step of -0.5 on value 2 rewrites every label: " + Labels(panel));
            // Pairs each adjusting method with the address of the field it should change, so a
            // method wired to another field fails at its own row.
            struct Step
            {
                void (Game::TuningPanel::*adjust)(float);
                float step;
                float* value;
                float expected;
            };
            // The steps build on the values left above: 11 + 1 = 12, 0.5 + 0.25 = 0.75 and 4 - 1.5
            // = 2.5. All are exact in binary, which is what lets the loop compare floats with ==.
            const Step steps[] = {
                { &Game::TuningPanel::AdjustValue1, 1.0f, &skater->maxSpeed, 12.0f },
                { &Game::TuningPanel::AdjustValue3, 0.25f, &skater->drag, 0.75f },
                { &Game::TuningPanel::AdjustValue4, -1.5f, &skater->brakeDecel, 2.5f },
            };
            for (const Step& step : steps)
            {
                (panel->*step.adjust)(step.step);
                Check(*step.value == step.expected, "a button's step lands on its own value: " + std::to_string(*step.value));
            }
            Check(Labels(panel) == "12.00 2.50 0.75 2.50", "and the labels follow: " + Labels(panel));
            OrvixEngine::Object::Destroy(host);
        }

        // Reads the text from the engine's mesh behind the script object, so it proves that the
        // text got there. The casts are unchecked: the component must be alive and really hold a
        // TextMesh.
        std::string MeshText(OrvixEngine::TextMesh* mesh)
        {
            return static_cast<TextRenderingPrivate::TextMesh*>(static_cast<Object*>(mesh->m_CachedPtr))->GetText();
        }

        void LabelAndHolderCases(Player& player)
        {
            ScriptObject* marker = NewObject("Marker", nullptr);
            Game::DistanceLabel* label = marker->AddComponent<Game::DistanceLabel>();
            label->labelText = NewObject("Label", marker)->AddComponent<OrvixEngine::TextMesh>();
            label->shadowText = NewObject("Shadow", marker)->AddComponent<OrvixEngine::TextMesh>();
            label->SetLabel(Tarmic::StringNewUTF8("Coach"), 500);
            Check(MeshText(label->labelText) == "Coach\n500" && MeshText(label->shadowText) == "Coach\n500",
                "both meshes show the caption, the separator and the number: " + MeshText(label->labelText));
            // The separator is written even without a caption, so the text begins with a line
            // break, and a negative number keeps its sign.
            label->SetLabel(nullptr, -3);
            Check(MeshText(label->shadowText) == "\n-3", "no caption leaves the number");

            // Nothing in this scenario has set an instance yet, so this first request has to
            // produce one by itself.
            Game::InstanceHolder* held = Game::InstanceHolder::GetInstance();
            // OpImplicit asks whether the object is alive, which a pointer that is not null does
            // not prove.
            Check(OrvixEngine::Object::OpImplicit(held) && held->gameObject() != nullptr && held->gameObject()->GetActiveInHierarchy(),
                "the held instance is a live component on an object of its own");
            Check(Game::InstanceHolder::GetInstance() == held, "asked again it is the same");
            // The frame after Destroy lets the removal take effect before the holder is asked
            // again.
            OrvixEngine::Object::Destroy(held->gameObject());
            player.Frame(kFrame);
            Game::InstanceHolder* next = Game::InstanceHolder::GetInstance();
            Check(next != held && OrvixEngine::Object::OpImplicit(next), "a destroyed one is replaced by a new live one");
            // The replacement is still alive here, so SetInstance has to win over a valid instance
            // and not only fill an empty place.
            Game::InstanceHolder* set = NewObject("Holder", nullptr)->AddComponent<Game::InstanceHolder>();
            Game::InstanceHolder::SetInstance(set);
            Check(Game::InstanceHolder::GetInstance() == set, "a set instance is the one answered");
        }

        // Runs in the child process of EXPECT_EXIT, which fails if the function simply returns, so
        // EndChild() must stay last. The loading cases go first because they reset the start-up;
        // the skater is made after their screens are gone.
        void SmallScreenScenario()
        {
            s_Scenario = Scenario::Menus;
            StartChild("orvix-small-screens", true);
            Player player;
            StartOrEnd(player);
            LoadingCases(player);
            Skater skater = MakeSkater(player);
            TuningCases(player, skater.player);
            LabelAndHolderCases(player);
            EndChild();
        }

        using SmallScreenScenarios = ScenarioTest;

        // The child process keeps the loader, the holder and the other shared instances this
        // scenario changes away from the other tests.
        TEST_F(SmallScreenScenarios, TheLoadingScreenLoadsTwoSecondsInTheTuningStepsRewriteTheLabelsAndTheHolderLives)
        {
            EXPECT_EXIT(SmallScreenScenario(), testing::ExitedWithCode(0), "");
        }
    }
}

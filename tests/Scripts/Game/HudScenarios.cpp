// The in-play touch control in the headless player at 30 frames a second: the two controls' hubs
// raised as the scene's pointer bindings raise them, the steps, evades and brakes they turn into on
// a real skater, the hints' hand-overs, the fade of the control graphics, the panels' slides, the
// banner and the tutorial's points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/ForceTouchTracker.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/SkaterFixture.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // Frame counts in these scenarios stand for times at this rate: 15 frames are 0.5 s, 30
        // are 1 s. Changing it shifts every wait below and the third-update timing of the steps in
        // seconds.
        constexpr double kFrame = 1.0 / 30.0;

        bool Near(float a, float b, float tolerance = 1e-3f) { return std::fabs(a - b) <= tolerance; }

        void Frames(Player& player, int count)
        {
            for (int i = 0; i < count; ++i)
                player.Frame(kFrame);
        }

        // A graphic's object: a rect and a canvas renderer.
        ScriptObject* UIObject(const char* name)
        {
            ::GameObject* object = CreateGameObject(name, "RectTransform", "CanvasRenderer", nullptr);
            // The native object is made first, then its script-side object is fetched, because the
            // script components are added through that one.
            return static_cast<ScriptObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(object)));
        }

        // The pieces a scenario drives and reads, as plain pointers it does not own. Presses go in
        // through the hubs and not through ControlHud, so its subscriptions to them are exercised
        // too.
        struct Hud
        {
            Skater skater;
            Game::ControlHud* hud = nullptr;
            Game::GameEventHub* left = nullptr;
            Game::GameEventHub* right = nullptr;
            Game::HintPanel* leftHint = nullptr;
            Game::HintPanel* rightHint = nullptr;
            ScriptObject* leftPanel = nullptr;
            ScriptObject* rightPanel = nullptr;
            // Same objects and order as ControlHud's fadeGraphics: 0 is the left sprite, 1 the
            // right.
            OrvixEngine::UI::Image* fade[2] = {};

            Game::PlayerController* Player() const { return skater.player; }
            void PressLeft() { left->RaisePressed(); }
            void PressRight() { right->RaisePressed(); }
            void ReleaseLeft() { left->RaiseReleased(); }
            void ReleaseRight() { right->RaiseReleased(); }
            float Alpha(int i) const { return fade[i]->get_color().a; }
            // Reads the hint's own active flag, so the state of its parents plays no part.
            bool LeftHintShown() const { return leftHint->gameObject()->GetActiveSelf(); }
            bool RightHintShown() const { return rightHint->gameObject()->GetActiveSelf(); }
        };

        // A hint panel with the pointer it bobs.
        Game::HintPanel* NewHint(const char* name, ScriptObject* canvas)
        {
            ScriptObject* host = NewObject(name, canvas);
            Game::HintPanel* hint = host->AddComponent<Game::HintPanel>();
            hint->pointer = NewObject("Pointer", host)->GetTransform();
            return hint;
        }

        // The HUD as the play scene holds it, after the frame that runs its start. A played-before
        // store (play count 1) makes it no first play.
        Hud MakeHud(Player& player, bool firstPlay)
        {
            // Set before the HUD exists, because its start decides from the play count whether the
            // hints show and the controls may fade.
            Game::SaveData::Instance()->SetPlayCount(firstPlay ? 0 : 1);
            Hud hud;
            hud.skater = MakeSkater(player);
            // No drag: every drop of the speed is a brake.
            hud.Player()->drag = 0.0f;
            // With the drag at zero this is what lowers the speed, so a drop between two frames
            // can be read as a brake.
            hud.Player()->brakeDecel = 0.3f;
            ScriptObject* canvas = NewObject("Hud", nullptr);
            hud.leftPanel = NewObject("LeftPanel", canvas);
            hud.rightPanel = NewObject("RightPanel", canvas);
            hud.left = hud.leftPanel->AddComponent<Game::GameEventHub>();
            hud.right = hud.rightPanel->AddComponent<Game::GameEventHub>();
            hud.leftHint = NewHint("LeftHint", canvas);
            hud.rightHint = NewHint("RightHint", canvas);
            hud.fade[0] = UIObject("LeftSprite")->AddComponent<OrvixEngine::UI::Image>();
            hud.fade[1] = UIObject("RightSprite")->AddComponent<OrvixEngine::UI::Image>();
            // Added after the hubs and hints it refers to. Its fields are filled in before the
            // next frame, which is when its start runs and needs them.
            hud.hud = canvas->AddComponent<Game::ControlHud>();
            hud.hud->player = hud.Player();
            hud.hud->leftPanel = hud.leftPanel;
            hud.hud->rightPanel = hud.rightPanel;
            hud.hud->leftHub = hud.left;
            hud.hud->rightHub = hud.right;
            hud.hud->leftHint = hud.leftHint;
            hud.hud->rightHint = hud.rightHint;
            hud.hud->fadeGraphics = Tarmic::Array<OrvixEngine::UI::Graphic*>::New(2);
            hud.hud->fadeGraphics->Data()[0] = hud.fade[0];
            hud.hud->fadeGraphics->Data()[1] = hud.fade[1];
            // Runs the start of the components added above. Without this frame a scenario's first
            // press would reach a HUD that has not started.
            Frames(player, 1);
            return hud;
        }

        // Presses one control, waits until its step has been applied and the steering cooled down,
        // and lets go.
        void Tap(Player& player, Hud& hud, bool right)
        {
            // The step lands on the third update, so eight frames leave five to spare. The release
            // matters as much as the press: pressing a control that is still held does not count
            // as a new press.
            right ? hud.PressRight() : hud.PressLeft();
            Frames(player, 8);
            right ? hud.ReleaseRight() : hud.ReleaseLeft();
            Frames(player, 1);
        }

        // The frames of a held control (1-based) on which the skater braked.
        std::vector<int> BrakedFrames(Player& player, Game::PlayerController* skater, int frames)
        {
            std::vector<int> braked;
            for (int frame = 1; frame <= frames; ++frame)
            {
                // Each frame's speed is compared with the one just before it, not with the
                // starting speed, so a single brake is listed once and not on every later frame.
                // The small margin ignores rounding. The result is empty if the speed never
                // dropped.
                const float before = skater->GetSpeed();
                player.Frame(kFrame);
                if (skater->GetSpeed() < before - 1e-6f)
                    braked.push_back(frame);
            }
            return braked;
        }

        std::string Join(const std::vector<int>& frames)
        {
            // Gives for example "9 10 11" for a failure message, and an empty text when no frame
            // braked.
            std::string text;
            for (int frame : frames)
                text += (text.empty() ? "" : " ") + std::to_string(frame);
            return text;
        }

        // Runs the press rules in one go on one skater: single steps, the double press, the hold,
        // the hard press and the slides. The parts build on each other, since the count of presses
        // left is carried from one to the next, so inserting a press early changes the numbers
        // expected later.
        void PressesScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-hud-presses", true);
            Player player;
            StartOrEnd(player);
            LogCapture log;
            Hud hud = MakeHud(player, false);
            Game::PlayerController* skater = hud.Player();
            Check(!hud.RightHintShown() && !hud.LeftHintShown(), "no hint once the game has been played");

            // A single press steers on the third update after it, once.
            struct Step
            {
                bool right;
                // The signed change of the target's z: a right press takes 2 off, a left press
                // adds 2.
                float depthChange;
            };
            // The left step undoes the right one: from a depth of 0 the target goes to -2 and back
            // to 0, so the skater ends in the lane it began in.
            for (const Step step : { Step{ true, -2.0f }, Step{ false, 2.0f } })
            {
                const float depth = skater->GetTarget().z;
                step.right ? hud.PressRight() : hud.PressLeft();
                std::vector<float> depths;
                for (int frame = 0; frame < 8; ++frame)
                {
                    // Entry i is the target after update i + 1, so depths[2] is the third update
                    // and depths[7] shows that no second step followed.
                    player.Frame(kFrame);
                    depths.push_back(skater->GetTarget().z);
                }
                const float moved = depth + step.depthChange;
                // The first two entries are compared exactly, as an untouched target keeps its
                // very value. The moved ones went through float arithmetic and get a tolerance.
                Check(depths[0] == depth && depths[1] == depth && Near(depths[2], moved) && Near(depths[7], moved),
                    std::string(step.right ? "right" : "left") + " press steers on the third update only: " + std::to_string(depths[0]) + " " +
                        std::to_string(depths[1]) + " " + std::to_string(depths[2]) + " " + std::to_string(depths[7]));
                // Pressing the held control again is not a second press.
                step.right ? hud.PressRight() : hud.PressLeft();
                // As long a wait as for the first press, so a step wrongly queued by the repeated
                // press would have landed by now.
                Frames(player, 8);
                Check(Near(skater->GetTarget().z, moved), "a second press without a release steers nothing");
                step.right ? hud.ReleaseRight() : hud.ReleaseLeft();
                Frames(player, 1);
            }
            // The count starts at 10 and drops by one for each of the two presses. The repeated
            // presses on a held control take nothing off; had they counted, 6 would be left.
            Check(hud.hud->GetPressesLeft() == 8, "two single presses count: " + std::to_string(hud.hud->GetPressesLeft()));

            // The second control before the first step lands: no step, an evade on the next update.
            const float depth = skater->GetTarget().z;
            // One frame separates the two presses, so the second control comes down while the
            // first one's step is still waiting for its third update.
            hud.PressLeft();
            Frames(player, 1);
            hud.PressRight();
            // The hub's event alone must not start the evade; the HUD's next update does that.
            Check(!skater->IsEvading(), "no evade before the update");
            Frames(player, 1);
            Check(skater->IsEvading(), "both controls evade on the next update");
            // This makes eight frames since the left press, well past the third update, so a step
            // that had not been cancelled would show in the target's depth.
            Frames(player, 6);
            Check(Near(skater->GetTarget().z, depth), "the waiting step was cancelled: " + std::to_string(skater->GetTarget().z));
            // From 8 to 7: the left press was counted when it came down, before it was known to be
            // half of a double press, and the right one was not.
            Check(hud.hud->GetPressesLeft() == 7, "the second control of a double press is no single press");
            hud.ReleaseLeft();
            hud.ReleaseRight();
            Frames(player, 30);

            // A hold brakes on every frame once it has lasted 0.3 s; letting go starts the count again.
            for (int hold = 0; hold < 2; ++hold)
            {
                // Braking is detected as a loss of speed, so the skater needs some speed to lose
                // before each hold.
                skater->EnsureMinimumSpeed();
                skater->holdTimeToBrake = 0.3f;
                hud.PressLeft();
                float held = 0.0f;
                int first = 0;
                std::vector<int> braked;
                for (int frame = 1; frame <= 16; ++frame)
                {
                    const float before = skater->GetSpeed();
                    player.Frame(kFrame);
                    // Summed from the engine's own frame times in float, as nine thirtieths may
                    // come out just under or just over 0.3. That is why either frame 9 or frame 10
                    // is accepted as the first.
                    held += OrvixEngine::Time::get_deltaTime();
                    if (first == 0 && held >= 0.3f)
                        first = frame;
                    if (skater->GetSpeed() < before - 1e-6f)
                        braked.push_back(frame);
                }
                // Every frame from the first to the last has to brake, with no gap: a first frame
                // of 9 expects 9 to 16. If the time was never reached, first stays 0 and the range
                // check below fails.
                std::vector<int> expected;
                for (int frame = first; frame <= 16; ++frame)
                    expected.push_back(frame);
                Check(first >= 9 && first <= 10 && braked == expected, "hold " + std::to_string(hold) + " brakes from 0.3 s on: " + Join(braked));
                hud.ReleaseLeft();
                Frames(player, 10);
            }

            // Without a force-touch tracker nothing is raised; a hard press on an available tracker
            // brakes, a soft one does not.
            Check(log.Problems().empty(), "no error without a tracker: " + log.Problems());
            // Created only now, so that everything above ran without a tracker and the log check
            // before it covers that case.
            Game::ForceTouchTracker* tracker = NewObject("ForceTouch", nullptr)->AddComponent<Game::ForceTouchTracker>();
            Frames(player, 1);
            Check(Game::ForceTouchTracker::GetInstance() == tracker, "the tracker is live from its wake");
            // Its own refresh would read the headless host's touches: the test sets them.
            tracker->SetEnabled(false);
            struct Force
            {
                OrvixPlugins::ForceTouchState state;
                float force;
                bool brakes;
            };
            // The cases pin the limit from both sides, with 0.75 still too soft and 0.8 hard
            // enough. The last one shows that even full force does nothing while the state is
            // unavailable.
            const Force forces[] = { { OrvixPlugins::ForceTouchState::Available, 0.8f, true }, { OrvixPlugins::ForceTouchState::Available, 0.75f, false },
                { OrvixPlugins::ForceTouchState::Unavailable, 1.0f, false } };
            for (const Force& force : forces)
            {
                skater->EnsureMinimumSpeed();
                tracker->state = force.state;
                // Each case holds exactly one touch; a touch left from the case before could brake
                // in its place.
                tracker->touches->Clear();
                OrvixPlugins::ForceTouchData touch{};
                touch.force = force.force;
                // With a maximum of 1 the force is at once its share of the maximum.
                touch.maximumPossibleForce = 1.0f;
                tracker->touches->Add(touch);
                const std::vector<int> braked = BrakedFrames(player, skater, 3);
                // All three frames or none: a hard press brakes from the first update on, without
                // the hold's 0.3 s, and goes on for as long as the touch stays in the list.
                Check(braked.size() == (force.brakes ? 3u : 0u), "force " + std::to_string(force.force) + " braked on frames: " + Join(braked));
            }
            tracker->touches->Clear();

            // The panels slide out to either side and back.
            hud.hud->Hide(0.5f);
            // 20 frames are about 0.67 s, enough for the 0.5 s slide to finish before the
            // positions are read.
            Frames(player, 20);
            // Both positions are copied here, before Show sends the panels back.
            const Vector3 out[] = { hud.leftPanel->GetTransform()->GetLocalPosition(), hud.rightPanel->GetTransform()->GetLocalPosition() };
            hud.hud->Show(0.5f);
            Frames(player, 20);
            const Vector3 back = hud.rightPanel->GetTransform()->GetLocalPosition();
            Check(Near(out[0].x, -512.0f) && Near(out[1].x, 512.0f) && Near(back.x, 0.0f), "the panels slide to -512 and 512 and back");
            EndChild();
        }

        // Plays the same eleven presses in both modes. Only the outcome of the tenth differs: it
        // fades the graphics on a later play and leaves them opaque on the first.
        void FadeScenario(bool firstPlay)
        {
            s_Scenario = Scenario::Skater;
            StartChild(firstPlay ? "orvix-hud-first-play" : "orvix-hud-fade", true);
            Player player;
            StartOrEnd(player);
            Hud hud = MakeHud(player, firstPlay);
            // Alternates the sides, starting and ending on the right. Nine taps of nine frames
            // take 2.7 s, so a fade set off by one of the early presses would already show in the
            // alpha.
            for (int press = 0; press < 9; ++press)
                Tap(player, hud, press % 2 == 0);
            Check(hud.Alpha(0) == 1.0f && hud.Alpha(1) == 1.0f, "nine presses fade nothing");
            // The tenth fades both graphics over 2 s, except on the first play.
            hud.PressRight();
            // Read before any frame has run: the count drops in the press event itself, not in the
            // next update.
            Check(hud.hud->GetPressesLeft() == 0, "the tenth press leaves none");
            // 0.5 s into the 2 s fade. The check below asks only for an alpha strictly between 0
            // and 1, so it does not depend on the curve of the fade.
            Frames(player, 15);
            const float halfway = hud.Alpha(1);
            // 63 frames since the press, or 2.1 s, just past the end of the fade.
            Frames(player, 48);
            if (firstPlay)
                Check(hud.Alpha(0) == 1.0f && hud.Alpha(1) == 1.0f, "the first play keeps the controls");
            else
                Check(halfway > 0.0f && halfway < 1.0f && hud.Alpha(0) == 0.0f && hud.Alpha(1) == 0.0f,
                    "the controls fade over 2 s: " + std::to_string(halfway) + " then " + std::to_string(hud.Alpha(0)));
            hud.ReleaseRight();
            // The eleventh press fades nothing.
            hud.hud->SetControlsAlpha(1.0f);
            // The graphics were made opaque again so that a second fade could be seen. The tap and
            // the wait after it last 69 frames, 2.3 s, longer than a whole fade.
            Tap(player, hud, false);
            Frames(player, 60);
            // The count runs on below zero instead of stopping there, so the fade belongs to the
            // press that brings it to exactly 0 and not to those after it.
            Check(hud.hud->GetPressesLeft() == -1 && hud.Alpha(0) == 1.0f, "the eleventh press fades nothing");
            EndChild();
        }

        // Follows the hints of a first play from the first request to the last, then checks that
        // the tutorial can still bring them up once they are used up.
        void HintsScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-hud-hints", true);
            Player player;
            StartOrEnd(player);
            Hud hud = MakeHud(player, true);
            Check(hud.RightHintShown() && !hud.LeftHintShown(), "the first play asks for the right control first");
            // A press on the other side leaves the hints alone.
            Tap(player, hud, false);
            Check(hud.RightHintShown() && !hud.LeftHintShown(), "a left press while the right is asked for changes nothing");
            // Each press the hint asks for hands it over, ten times; the eleventh hides it.
            bool askRight = true;
            // askRight mirrors the side whose hint should be showing. Flip 1 taps the right
            // control and expects the left hint; after ten flips, an even number, the right is
            // asked for again.
            for (int flip = 1; flip <= 10; ++flip)
            {
                Tap(player, hud, askRight);
                askRight = !askRight;
                // Exactly one hint shows at a time. Each tap holds its control for eight frames,
                // so this also shows that a press hands over once and not on every update.
                Check(hud.RightHintShown() == askRight && hud.LeftHintShown() == !askRight, "hand-over " + std::to_string(flip));
            }
            Tap(player, hud, askRight);
            Check(!hud.RightHintShown() && !hud.LeftHintShown(), "after ten hand-overs the asked press hides the hint");
            // The other side is tried too, since either control might have been the one to bring a
            // hint back.
            Tap(player, hud, !askRight);
            Check(!hud.RightHintShown() && !hud.LeftHintShown(), "and no hint comes back");
            hud.hud->ShowHints();
            Check(hud.RightHintShown() && hud.LeftHintShown(), "the tutorial shows both");
            EndChild();
        }

        // Needs the started player but no skater or HUD: the banner, the tutorial's points and the
        // bare hub each work on objects made here.
        void BannerAndTargetsScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-hud-banner", true);
            Player player;
            StartOrEnd(player);
            ScriptObject* host = NewObject("Banner", nullptr);
            ScriptObject* panel = NewObject("BannerPanel", host);
            // Starts away from the rest height of 0, so that finding the panel at 0 afterwards
            // proves the banner's start moved it.
            panel->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 40.0f, 0.0f });
            Game::TweenSequenceProp* banner = host->AddComponent<Game::TweenSequenceProp>();
            banner->panel = panel->GetTransform();
            banner->label = UIObject("BannerText")->AddComponent<OrvixEngine::UI::Text>();
            Frames(player, 3);
            Check(Near(panel->GetTransform()->GetLocalPosition().y, 0.0f) && !banner->IsBusy(), "the start puts the panel at rest at once");

            // Four seconds: down in 0.5 s, held 3 s, back in 0.5 s; a second call meanwhile is dropped.
            banner->ShowText(Tarmic::StringNewUTF8("Go"), 4.0f);
            // 18 frames are 0.6 s, just after the 0.5 s way down has ended.
            Frames(player, 18);
            const float down = panel->GetTransform()->GetLocalPosition().y;
            // Differs from the first call in both text and time, so accepting it would show up
            // twice: in the label, and in a banner still down after 4 s.
            banner->ShowText(Tarmic::StringNewUTF8("Again"), 10.0f);
            // 102 frames since the call, 3.4 s, which is just before the way back begins at 3.5 s.
            Frames(player, 84);
            const float held = panel->GetTransform()->GetLocalPosition().y;
            Check(Near(down, -350.0f) && Near(held, -350.0f) && banner->IsBusy(), "down by 0.6 s and held at 3.4 s: " + std::to_string(down));
            Check(Tarmic::StringToUTF8(banner->label->get_text()) == "Go", "the banner shows the first call's text");
            // 123 frames in all, 4.1 s, just after the banner's four seconds are over.
            Frames(player, 21);
            Check(Near(panel->GetTransform()->GetLocalPosition().y, 0.0f) && !banner->IsBusy(), "back at rest just after 4 s");

            // The tutorial's points: none, then the enabled ones in order, at their places.
            Check(Game::TutorialTargets::GetAll()->Length() == 0, "no targets gives an empty array");
            Game::TutorialTargets* targets[3] = {};
            for (int i = 0; i < 3; ++i)
            {
                ScriptObject* point = NewObject(("Target" + std::to_string(i)).c_str(), nullptr);
                // The index serves as x, so a position read back later tells which target it came
                // from.
                point->GetTransform()->SetPosition(Vector3{ static_cast<float>(i), 1.0f, 2.0f });
                targets[i] = point->AddComponent<Game::TutorialTargets>();
            }
            // The middle one is disabled, so the result has to close the gap and still keep the
            // order: targets 0 and 2 at places 0 and 1.
            targets[1]->SetEnabled(false);
            Tarmic::Array<Game::TutorialTargets*>* all = Game::TutorialTargets::GetAll();
            Check(all->Length() == 2 && all->Data()[0] == targets[0] && all->Data()[1] == targets[2] && Near(all->Data()[1]->GetPosition().x, 2.0f),
                "the enabled targets in order, at their places");

            // A hub without subscribers raises nothing; a removed handler is not called.
            Game::GameEventHub* hub = host->AddComponent<Game::GameEventHub>();
            // With nobody subscribed each of the three events must simply return.
            hub->RaisePressed();
            hub->RaiseReleased();
            hub->RaiseTriggered();
            // Kept in a variable because the same handler object is passed to the removal below.
            Game::GameEventHandler* count = Game::GameEventHandler::FromLambda([] { Trace().push_back("pressed"); });
            hub->add_Pressed(count);
            hub->RaisePressed();
            hub->RaiseReleased();
            hub->remove_Pressed(count);
            hub->RaisePressed();
            // Three raises came after the handler was made, but only the first may reach it: the
            // release is another event, and the last press comes after the removal. The comparison
            // covers the whole trace, so nothing else in this scenario may write to it.
            Check(Trace() == std::vector<std::string>{ "pressed" }, "the hub calls its subscriber once");
            EndChild();
        }

        using HudScenarios = ScenarioTest;

        TEST_F(HudScenarios, PressesStepOnTheThirdUpdateEvadeTogetherBrakeOnAHoldOrAHardPress)
        {
            // The scenario runs in a child process, as it starts a whole player and ends the
            // process itself. Global state such as the save data and the trace therefore does not
            // leak into the next test.
            EXPECT_EXIT(PressesScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(HudScenarios, TheTenthPressFadesTheControlsOverTwoSeconds)
        {
            EXPECT_EXIT(FadeScenario(false), testing::ExitedWithCode(0), "");
        }

        TEST_F(HudScenarios, TheFirstPlayKeepsTheControlsAfterTenPresses)
        {
            // Same scenario as the test above with the first play set, so both share their timings
            // and differ in the play count alone.
            EXPECT_EXIT(FadeScenario(true), testing::ExitedWithCode(0), "");
        }

        TEST_F(HudScenarios, TheHintsHandOverTenTimesOnTheFirstPlay)
        {
            EXPECT_EXIT(HintsScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(HudScenarios, TheBannerShowsForItsTimeAndTargetsRegisterWhileEnabled)
        {
            EXPECT_EXIT(BannerAndTargetsScenario(), testing::ExitedWithCode(0), "");
        }
    }
}

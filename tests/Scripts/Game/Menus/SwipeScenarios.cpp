// The shot window in the headless player on the virtual clock: the countdown and its zoom, the
// shortening windows, the frame-to-frame swipe table, the tutorial's stop of time and the time
// scale given back when the window goes away during it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/SwipeInput.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/Menus/MenuTestParts.h"
#include "tests/Scripts/Game/Menus/ZoomProbe.h"

namespace GamePlayer
{
    // ZoomProbe is a component of the tests themselves, so its class is registered here for
    // MakeShot to add it to the window's host.
    TARMIC_REGISTER_CLASS("Game.dll", ZoomProbe)

    namespace SwipeChecks
    {
        using ScriptObject = OrvixEngine::GameObject;

        // Time moves only in these steps, so the checks around a moment leave a margin of a few
        // frames and do not ask for the exact instant.
        constexpr double kFrame = 1.0 / 60.0;
        constexpr int32_t kMouse0 = static_cast<int32_t>(OrvixEngine::KeyCode::Mouse0);
        // The swipe limits are fractions of the screen, so the pixel positions in the table hold
        // only for this size. Changing it means working them out again.
        constexpr int kWidth = 960;
        constexpr int kHeight = 640;

        // Without a parent the object stays at the root of the scene, and then Destroy has to name
        // it separately.
        ScriptObject* NewObject(const char* name, ScriptObject* parent = nullptr)
        {
            ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            if (parent != nullptr)
                object->GetTransform()->SetParent(parent->GetTransform(), false);
            return object;
        }

        void Run(Player& player, double seconds) { RunSeconds(player, seconds, kFrame); }

        std::string TextOf(OrvixEngine::UI::Text* text)
        {
            TarmicString* value = text->get_text();
            return value != nullptr ? Tarmic::StringToUTF8(value) : std::string();
        }


        // Kept on the heap, at an address that does not change: the listener holds a pointer to it
        // while the Shot around it is returned by value.
        struct Results
        {
            std::vector<bool> flags;
        };

        // A set of plain pointers to one window and its surroundings. Copies share the same
        // objects and results, so Destroy may be called for only one of them.
        struct Shot
        {
            ScriptObject* host = nullptr;
            Game::SwipeInput* window = nullptr;
            Game::GoalieController* goalie = nullptr;
            OrvixEngine::Camera* camera = nullptr;
            ZoomProbe* zoom = nullptr;
            Results* results = nullptr;

            ScriptObject* HintObject() { return static_cast<ScriptObject*>(window->hintPanel->GetGameObjectObject()); }
            // The mark the attempt's swipe chose: the open corner's when it hit, else the one the goalie was told to dive to.
            OrvixEngine::Transform* Chosen(bool hit) { return hit ? goalie->GetChosenAim() : goalie->GetDecoyAim(); }
        };

        // Builds the window with all it refers to and leaves it closed. Open() then starts an
        // attempt, and Close() followed by Open() starts the next on the same window.
        Shot MakeShot()
        {
            Shot shot;
            shot.host = NewObject("Swipe");
            // The window must not wake before its camera, texts, panel and target are set, so the
            // host stays off until Open().
            shot.host->SetActive(false);
            shot.window = shot.host->AddComponent<Game::SwipeInput>();
            shot.zoom = shot.host->AddComponent<ZoomProbe>();
            shot.camera = NewObject("ZoomCamera")->AddComponent<OrvixEngine::Camera>();
            shot.window->zoomCamera = shot.camera;
            shot.window->countdownText = NewObject("Countdown", shot.host)->AddComponent<OrvixEngine::UI::Text>();
            shot.window->hintText = NewObject("HintText", shot.host)->AddComponent<OrvixEngine::UI::Text>();
            ScriptObject* hint = NewObject("HintPanel", shot.host);
            shot.window->hintPanel = hint->AddComponent<Game::HintPanel>();
            shot.window->hintPanel->pointer = NewObject("Pointer", hint)->GetTransform();
            ScriptObject* goal = NewObject("Goal");
            shot.goalie = goal->AddComponent<Game::GoalieController>();
            shot.goalie->aimA = NewObject("AimA", goal)->GetTransform();
            shot.goalie->aimB = NewObject("AimB", goal)->GetTransform();
            shot.window->SetTarget(shot.goalie);
            shot.results = new Results();
            Results* results = shot.results;
            // The lambda captures the pointer and not the local shot, which is gone once this
            // function returns.
            shot.window->add_Shot(Game::ShotEvent::FromLambda([results](bool hit) { results->flags.push_back(hit); }));
            return shot;
        }

        // The goal and the camera are roots of their own, so destroying the host does not remove
        // them. The results go last, because the window's listener still points at them.
        void Destroy(Shot& shot)
        {
            OrvixEngine::Object::Destroy(shot.host);
            OrvixEngine::Object::Destroy(shot.goalie->gameObject());
            OrvixEngine::Object::Destroy(shot.camera->gameObject());
            delete shot.results;
        }

        // Activates the window and runs frames until its countdown is over; the countdown's labels in order.
        std::vector<std::string> Open(Player& player, Shot& shot)
        {
            std::vector<std::string> labels;
            // The reports of the last attempt are dropped before activation, so the flags hold
            // those of the current attempt only.
            shot.results->flags.clear();
            shot.host->SetActive(true);
            // 600 frames are 10 seconds, a limit that turns a countdown that never ends into a
            // failed check instead of a hang.
            for (int i = 0; i < 600 && !shot.window->IsStarted(); ++i)
            {
                player.Frame(kFrame);
                const std::string label = TextOf(shot.window->countdownText);
                // A label stays up for many frames, so it is recorded only when it differs from
                // the last one: "3", "3", "2" gives "3", "2". Empty text is skipped.
                if (!label.empty() && (labels.empty() || labels.back() != label))
                    labels.push_back(label);
            }
            Check(shot.window->IsStarted(), "the countdown ends and the attempt starts");
            return labels;
        }

        // Deactivates the host without destroying anything, so the window keeps its count of
        // attempts for the next Open().
        void Close(Shot& shot) { shot.host->SetActive(false); }

        // Frames until the attempt is reported, in seconds of the frame clock.
        double TimeToReport(Player& player, Shot& shot, double limit)
        {
            // Counts whole frames and returns 0 if a report is already there. At the limit it
            // returns as well, so the caller must check the flags to tell a late report from none.
            double elapsed = 0.0;
            while (shot.results->flags.empty() && elapsed < limit)
            {
                player.Frame(kFrame);
                elapsed += kFrame;
            }
            return elapsed;
        }

        void CountdownAndWindowScenario(Player& player)
        {
            // With the tutorial's attempts already used up, time is not stopped halfway and the
            // windows can run out.
            Game::TutorialFlags::Instance()->SetShotCount(Game::SwipeInput::kTutorialAttempts);
            Shot shot = MakeShot();
            const std::vector<std::string> labels = Open(player, shot);
            // The fourth label is only required not to be "0", so the wording of the start word
            // can change without breaking this.
            Check(labels.size() == 4 && labels[0] == "3" && labels[1] == "2" && labels[2] == "1" && labels[3] != "0",
                "the countdown shows 3, 2, 1 and then the start word; saw " + std::to_string(labels.size()) + " labels");
            // More than one step shows that the view is moved gradually and not set to 60 at once.
            Check(shot.zoom->steps > 1 && std::fabs(shot.zoom->last - 60.0f) < 1e-3f, "the zoom steps the field of view to 60: " + std::to_string(shot.zoom->last));
            // The windows shorten from the first to the third attempt and stay short.
            const double windows[] = { 0.75, 0.5, 0.25, 0.25 };
            for (size_t attempt = 0; attempt < 4; ++attempt)
            {
                // The first attempt is already running, opened above for its labels; only the
                // later ones need a new opening.
                if (attempt > 0)
                {
                    Close(shot);
                    Open(player, shot);
                }
                const double reported = TimeToReport(player, shot, 2.0);
                const std::string name = "attempt " + std::to_string(attempt + 1);
                Check(shot.results->flags.size() == 1 && !shot.results->flags[0], name + ": no swipe reports false once");
                // The margin of 2.5 frames is about 0.042 s, far less than the 0.25 s between two
                // windows, so one window cannot pass for another.
                Check(std::fabs(reported - windows[attempt]) <= 2.5 * kFrame,
                    name + ": reported after " + std::to_string(reported) + " s for a window of " + std::to_string(windows[attempt]));
                // The count goes up across closing and reopening, which is what lets the window
                // pick a shorter time for the next attempt.
                Check(shot.window->GetAttemptCount() == static_cast<int32_t>(attempt + 1), name + ": the attempt is counted");
                // Half a second more gives a second report time to arrive, as the flags are not
                // cleared until the next Open().
                Run(player, 0.5);
                Check(shot.results->flags.size() == 1, name + ": the result comes once");
            }
            Destroy(shot);
        }

        // The pointer during one frame: whether the button is held, and the position in pixels.
        struct PointerFrame
        {
            bool held;
            float x;
            float y;
        };

        // The mark a swipe should choose, aimA for Left and aimB for Right. None means the attempt
        // must stay undecided.
        enum class Side
        {
            None,
            Left,
            Right,
        };

        void SwipeTableScenario(Player& player)
        {
            Game::TutorialFlags::Instance()->SetShotCount(Game::SwipeInput::kTutorialAttempts);
            struct Case
            {
                const char* name;
                std::vector<PointerFrame> frames;
                Side side;
            };
            // 5 % of 960 x 640 is 48 pixels across or 32 up in one frame.
            std::vector<PointerFrame> slow;
            // 31 frames at 20 pixels each go from 100 to 700, far in total but below 48 in any one
            // frame. They take about 0.52 s, which fits only the 0.75 s window of a first attempt,
            // so this case must stay first in the table.
            for (int i = 0; i <= 30; ++i)
                slow.push_back({ true, 100.0f + 20.0f * static_cast<float>(i), 300.0f });
            // A step of 58 pixels is just over the 48 needed. The drop from 500 to 200 counts for
            // nothing, so only its 20 or 58 pixels across matter, while 40 upward pass the limit
            // of 32 and, with no sideways motion, choose the left. A held pointer at (0, 0) is a
            // real position and not a mark for none.
            const Case cases[] = {
                { "a slow drag across half the screen", slow, Side::None },
                { "a fast swipe to the right", { { true, 400.0f, 300.0f }, { true, 458.0f, 300.0f } }, Side::Right },
                { "a fast swipe to the left", { { true, 400.0f, 300.0f }, { true, 342.0f, 300.0f } }, Side::Left },
                { "a fast downward swipe counts its horizontal part only", { { true, 400.0f, 500.0f }, { true, 380.0f, 200.0f } }, Side::None },
                { "a fast downward swipe with enough horizontal motion", { { true, 400.0f, 500.0f }, { true, 458.0f, 200.0f } }, Side::Right },
                { "a vertical upward swipe", { { true, 400.0f, 200.0f }, { true, 400.0f, 240.0f } }, Side::Left },
                { "a touch's first frame only records", { { false, 100.0f, 300.0f }, { true, 900.0f, 300.0f }, { true, 900.0f, 300.0f } }, Side::None },
                { "a release resets the previous position",
                    { { true, 100.0f, 300.0f }, { true, 100.0f, 300.0f }, { false, 100.0f, 300.0f }, { true, 900.0f, 300.0f }, { true, 900.0f, 300.0f } }, Side::None },
                { "a pointer held at the corner is measured from", { { true, 0.0f, 0.0f }, { true, 58.0f, 0.0f } }, Side::Right },
                // The last case's pointer ended at the corner's right; the new attempt's first frame only records.
                { "a new attempt does not measure from the last one's pointer", { { true, 900.0f, 300.0f }, { true, 900.0f, 300.0f } }, Side::None },
            };
            Shot shot = MakeShot();
            InputManager& input = GetInputManager();
            for (const Case& c : cases)
            {
                // The button is released before the countdown, so the case's own frames are the
                // first in which it can be held.
                input.SetKeyState(kMouse0, false);
                Open(player, shot);
                // Position and button are set before the frame that reads them. These cases take
                // at most five frames after the first, so they end well inside even a 0.25 s
                // window, and a time-out cannot be mistaken for a swipe.
                for (const PointerFrame& frame : c.frames)
                {
                    input.SetMousePosition(Vector2f(frame.x, frame.y));
                    input.SetKeyState(kMouse0, frame.held);
                    player.Frame(kFrame);
                }
                input.SetKeyState(kMouse0, false);
                const std::string name = c.name;
                if (c.side == Side::None)
                {
                    Check(shot.results->flags.empty() && !shot.window->IsSwiped(), name + ": no swipe");
                }
                else
                {
                    // Exactly one report is required, and the guard below keeps a missing one from
                    // being read as the first element.
                    const bool decided = shot.results->flags.size() == 1;
                    Check(decided, name + ": decides the attempt once");
                    if (decided)
                    {
                        const bool hit = shot.results->flags[0];
                        // Whether the shot hit is left open, since either corner may be the open
                        // one; only the side that was swiped is checked.
                        OrvixEngine::Transform* expected = c.side == Side::Left ? shot.goalie->aimA : shot.goalie->aimB;
                        Check(shot.Chosen(hit) == expected, name + ": chooses the " + (c.side == Side::Left ? "left" : "right") + " mark");
                    }
                }
                Close(shot);
            }
            Destroy(shot);
        }

        // A swipe of 6 % of the width toward a mark, over two frames.
        void SwipeToward(Player& player, Shot& shot, OrvixEngine::Transform* mark)
        {
            InputManager& input = GetInputManager();
            // 6 % of 960 is 57.6 pixels, above the 48 needed in one frame; aimA lies to the left,
            // hence the minus sign.
            const float step = mark == shot.goalie->aimA ? -0.06f * kWidth : 0.06f * kWidth;
            input.SetMousePosition(Vector2f(480.0f, 300.0f));
            input.SetKeyState(kMouse0, true);
            // The first held frame only records the start at 480; the next one makes the move that
            // counts.
            player.Frame(kFrame);
            input.SetMousePosition(Vector2f(480.0f + step, 300.0f));
            player.Frame(kFrame);
            // The release needs a frame of its own. Without it, the next call's return to 480
            // would be measured as a swipe of 57.6 pixels in the opposite direction.
            input.SetKeyState(kMouse0, false);
            player.Frame(kFrame);
        }

        // Takes one attempt through the stop, a wrong swipe and the right one, then closes a
        // second attempt while time is stopped.
        void TutorialScenario(Player& player)
        {
            // A count of 0 makes the next attempts tutorial ones; the flags are shared, so each
            // scenario sets the count it needs.
            Game::TutorialFlags::Instance()->SetShotCount(0);
            Shot shot = MakeShot();
            Open(player, shot);
            // Half of the 0.75 s window is 0.375 s. The first check falls two frames before that
            // moment and the next one two frames after it.
            Run(player, 0.375 - 2 * kFrame);
            Check(OrvixEngine::Time::get_timeScale() == 1.0f, "time runs during the first half of the window");
            Run(player, 4 * kFrame);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f && shot.HintObject()->GetActiveSelf(), "halfway through the window time stops and the pointer shows");
            // Three seconds of frames are far longer than the window, so this shows that the
            // time-out stands still along with the time scale.
            Run(player, 3.0);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f && shot.results->flags.empty(), "time stays stopped while no swipe comes");
            // The open side is read from the goalie, because the test does not know in advance
            // which mark it will be.
            OrvixEngine::Transform* open = shot.goalie->GetChosenAim();
            OrvixEngine::Transform* closed = open == shot.goalie->aimA ? shot.goalie->aimB : shot.goalie->aimA;
            // The wrong side is tried first, while the attempt is still open; after the right
            // swipe there would be nothing left to refuse.
            SwipeToward(player, shot, closed);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f && shot.results->flags.empty() && !shot.window->IsSwiped(),
                "a swipe toward the closed side leaves time stopped and the attempt open");
            SwipeToward(player, shot, open);
            Check(OrvixEngine::Time::get_timeScale() == 1.0f, "the expected swipe sets time going");
            Check(shot.results->flags.size() == 1 && shot.results->flags[0], "the expected swipe reports true once");
            // About 0.375 s of the window was left when time stopped, so half a second takes the
            // attempt past the point where its time-out would report.
            Run(player, 0.5);
            Check(Game::TutorialFlags::Instance()->GetShotCount() == 1 && !shot.HintObject()->GetActiveSelf(),
                "the tutorial attempt is counted and its pointer put away");
            Check(shot.results->flags.size() == 1, "the time-out reports nothing after the swipe");

            // Closed during the stop, the window gives the time back.
            Close(shot);
            Open(player, shot);
            // Long enough to pass the middle of a 0.75 s window, and of a shorter one too. Once
            // stopped, time stays stopped, so arriving late does no harm.
            Run(player, 0.375 + 2 * kFrame);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f, "the second tutorial attempt stops time");
            Close(shot);
            // No frame runs between closing and this check, so the time scale has to come back in
            // the deactivation itself. It is shared by the whole game, and a 0 left behind would
            // freeze whatever runs next.
            Check(OrvixEngine::Time::get_timeScale() == 1.0f, "closing the window during the stop sets the time scale back to 1");
            Destroy(shot);
        }

        // Runs in the child process, and EndChild() must come last, since returning would fail the
        // EXPECT_EXIT.
        void SwipeScenario()
        {
            s_Scenario = Scenario::Menus;
            StartChild("orvix-swipe-window");
            Player player;
            // The size is set before the player starts and then checked, because every pixel
            // position in the table depends on it.
            player.window.SetPixelSize(kWidth, kHeight);
            StartOrEnd(player);
            Check(OrvixEngine::Screen::get_width() == kWidth && OrvixEngine::Screen::get_height() == kHeight, "the screen has the fixture's size");
            CountdownAndWindowScenario(player);
            SwipeTableScenario(player);
            TutorialScenario(player);
            EndChild();
        }

        using SwipeScenarios = ScenarioTest;

        // The time scale, pointer state and tutorial count changed here stay in the child process.
        TEST_F(SwipeScenarios, CountdownWindowsSwipesAndTutorialDecideTheShot)
        {
            EXPECT_EXIT(SwipeScenario(), testing::ExitedWithCode(0), "");
        }
    }
}

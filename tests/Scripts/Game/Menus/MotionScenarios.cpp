// The menus' small motions in the headless player: the shake's endless duration, kept origin and
// offset band; the drag turn from the pointer; the random spin's draws; the follower's factors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/DragRotator.h"
#include "Scripts/Game/Menus/FadeColour.h"
#include "Scripts/Game/Menus/PositionFollower.h"
#include "Scripts/Game/Menus/RandomRotator.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"

namespace GamePlayer
{
    namespace MotionChecks
    {
        using OrvixEngine::Quaternion;
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // Sixty of these frames make one second; the expected angles and distances below are
        // worked out from that.
        constexpr double kFrame = 1.0 / 60.0;
        constexpr int32_t kMouse0 = static_cast<int32_t>(OrvixEngine::KeyCode::Mouse0);

        // The object is allocated first and its constructor is then called by hand with the name,
        // so both steps are needed before it can be used.
        ScriptObject* NewObject(const char* name)
        {
            ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            return object;
        }

        // A component on an inactive object, so its fields are set before it starts.
        template<class T>
        T* Make(const char* name, ScriptObject*& host)
        {
            // The host is handed back through the reference because the caller needs it
            // afterwards: it sets the component's fields and the transform, then activates the
            // host.
            host = NewObject(name);
            host->SetActive(false);
            return host->AddComponent<T>();
        }

        Vector3 Local(ScriptObject* object) { return object->GetTransform()->GetLocalPosition(); }
        // A NaN on either side compares false, so a broken value fails the check instead of
        // slipping through.
        bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

        std::string Describe(Vector3 v)
        {
            char text[96];
            std::snprintf(text, sizeof(text), "(%.4f, %.4f, %.4f)", v.x, v.y, v.z);
            return text;
        }

        // The angle in degrees between two rotations.
        float AngleBetween(Quaternion a, Quaternion b)
        {
            // A quaternion and its negative are the same rotation, hence the absolute value. Two
            // rotations 90 degrees apart give a dot of about 0.7071, whose arc cosine is 45
            // degrees, doubled to 90.
            const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
            // Rounding can push the dot just above 1, where acos would give NaN, so it is capped.
            // Close to 1 the result is coarse: a dot one float step below 1 already reads as about
            // 0.04 degrees, so a limit under that asks for a dot that rounds to 1.
            return 2.0f * std::acos(std::fmin(dot, 1.0f)) * 57.2957795f;
        }

        // Runs two shakers in turn: one whose zero duration makes it endless, started by a call to
        // Shake, and one of 0.1 s that starts by itself and has to finish.
        void ShakerScenario(Player& player)
        {
            ScriptObject* host = nullptr;
            Game::Shaker* shaker = Make<Game::Shaker>("Shaker", host);
            shaker->duration = 0.0f;
            shaker->magnitude = 2.0f;
            const Vector3 origin{ 1.0f, 2.0f, 3.0f };
            // Placed before activation and before Shake, since every offset below is measured from
            // this position.
            host->GetTransform()->SetLocalPosition(origin);
            host->SetActive(true);
            player.Frame(kFrame);
            Check(shaker->duration == Game::Shaker::kEndlessDuration && !shaker->IsShaking() && Local(host) == origin,
                "a zero duration becomes 99999 s at start, and nothing shakes before Shake");
            shaker->Shake();
            // The loop only records a violation and the check follows once at the end; the message
            // then shows the last offset that fell outside.
            bool inBand = true;
            std::string outside;
            for (int frame = 0; frame < 40; ++frame)
            {
                // A second Shake in the middle of the first keeps the first origin.
                if (frame == 20)
                    shaker->Shake();
                player.Frame(kFrame);
                const Vector3 offset = Local(host) - origin;
                // Each axis is tested by itself: with a magnitude of 2, both the x and the y
                // offset must have a size from 1.6 to 2.0, on either side of zero. The 1e-4 allows
                // for the rounding of adding and subtracting the origin.
                const float limits[2] = { std::fabs(offset.x), std::fabs(offset.y) };
                for (float size : limits)
                    if (size < 0.8f * 2.0f - 1e-4f || size > 2.0f + 1e-4f)
                    {
                        inBand = false;
                        outside = Describe(offset);
                    }
                if (offset.z != 0.0f)
                {
                    inBand = false;
                    outside = Describe(offset);
                }
            }
            Check(inBand, "every offset lies between 0.8 and 1.0 times the magnitude about the first origin, never along z: " + outside);
            // The 40 frames use up only about 0.67 s of the 99999, so the bound of 99990 leaves
            // ample room.
            Check(shaker->IsShaking() && shaker->timeLeft > 99990.0f, "an endless shake is still shaking");

            // A short shake ends back on its origin.
            ScriptObject* shortHost = nullptr;
            Game::Shaker* brief = Make<Game::Shaker>("BriefShaker", shortHost);
            brief->duration = 0.1f;
            brief->shakeOnStart = true;
            shortHost->GetTransform()->SetLocalPosition(Vector3{ -4.0f, 0.5f, 0.0f });
            shortHost->SetActive(true);
            player.Frame(kFrame);
            Check(brief->IsShaking() && Local(shortHost) != Vector3{ -4.0f, 0.5f, 0.0f }, "a shake on start moves at once");
            // With the frame above this makes 11 frames, about 0.18 s, well past the duration of
            // 0.1 s.
            for (int frame = 0; frame < 10; ++frame)
                player.Frame(kFrame);
            // Compared exactly, so the origin must be put back as it was stored; undoing the last
            // offset by arithmetic could leave a rounding error.
            Check(!brief->IsShaking() && Local(shortHost) == Vector3{ -4.0f, 0.5f, 0.0f }, "a finished shake puts the object back: " + Describe(Local(shortHost)));
            OrvixEngine::Object::Destroy(host);
            OrvixEngine::Object::Destroy(shortHost);
        }

        // Drives the rotator through the input manager's pointer and left button, with one player
        // frame after each change so that the component sees it. The steps build on each other:
        // the pointer position and rotation left by one are the starting point of the next.
        void DragScenario(Player& player)
        {
            ScriptObject* host = nullptr;
            Game::DragRotator* drag = Make<Game::DragRotator>("Dragged", host);
            host->SetActive(true);
            InputManager& input = GetInputManager();
            // Read from the engine so that the drags are shares of the screen: the full width
            // gives 83.33 degrees and half of it 41.67.
            const float width = static_cast<float>(OrvixEngine::Screen::get_width());
            const Quaternion start = host->GetTransform()->GetRotation();
            // The press, with the pointer already moved: that frame only remembers where it is.
            input.SetMousePosition(Vector2f(0.0f, 10.0f));
            input.SetKeyState(kMouse0, true);
            player.Frame(kFrame);
            Check(drag->dragging && AngleBetween(start, host->GetTransform()->GetRotation()) < 1e-3f, "the frame of the press does not turn");
            // A vertical drag turns nothing.
            input.SetMousePosition(Vector2f(0.0f, 300.0f));
            player.Frame(kFrame);
            Check(AngleBetween(start, host->GetTransform()->GetRotation()) < 1e-3f, "a vertical drag does not turn");
            // Across the whole width in one frame of 1/60 s: about 83 degrees about the axis.
            input.SetMousePosition(Vector2f(width, 300.0f));
            player.Frame(kFrame);
            const Quaternion turned = host->GetTransform()->GetRotation();
            const float angle = AngleBetween(start, turned);
            const Vector3 yaw = host->GetTransform()->GetEulerAngles();
            // The yaw is checked beside the total angle because the angle alone has no sign and no
            // axis; the yaw shows that the turn is positive and about y.
            Check(Near(angle, 83.33f, 0.5f) && Near(yaw.y, 83.33f, 0.5f), "a drag across the screen in 1/60 s turns about 83 degrees about y: " + std::to_string(angle));
            // Released, later pointer moves turn nothing.
            input.SetKeyState(kMouse0, false);
            player.Frame(kFrame);
            input.SetMousePosition(Vector2f(0.0f, 300.0f));
            player.Frame(kFrame);
            Check(!drag->dragging && AngleBetween(turned, host->GetTransform()->GetRotation()) < 1e-3f, "after the release the pointer turns nothing");
            // Inverted, the same drag turns the other way.
            drag->invert = true;
            // The pointer still rests at x = 0 from the step before, so this press remembers the
            // left edge and the move below covers half the width.
            input.SetKeyState(kMouse0, true);
            player.Frame(kFrame);
            input.SetMousePosition(Vector2f(width / 2.0f, 300.0f));
            player.Frame(kFrame);
            input.SetKeyState(kMouse0, false);
            player.Frame(kFrame);
            const float back = AngleBetween(turned, host->GetTransform()->GetRotation());
            const float fromStart = AngleBetween(start, host->GetTransform()->GetRotation());
            // Both distances are needed to tell the direction: 83.33 - 41.67 leaves 41.67 from the
            // start, whereas a turn onward would also be 41.67 from the last rotation but about
            // 125 from the start.
            Check(Near(back, 41.67f, 0.5f) && Near(fromStart, 41.67f, 0.5f), "an inverted drag turns back: " + std::to_string(back));
            OrvixEngine::Object::Destroy(host);
        }

        // Checks the fixed spin first, then predicts a random one by making the same draws from
        // the same seed before the component does.
        void RandomSpinScenario(Player& player)
        {
            // Without the random start the speed and start angle are kept: 10 degrees a second.
            ScriptObject* plainHost = nullptr;
            Game::RandomRotator* plain = Make<Game::RandomRotator>("Plain", plainHost);
            plainHost->GetTransform()->SetLocalEulerAngles(Vector3{ 0.0f, 30.0f, 0.0f });
            plainHost->SetActive(true);
            for (int frame = 0; frame < 60; ++frame)
                player.Frame(kFrame);
            const float plainYaw = plainHost->GetTransform()->GetLocalEulerAngles().y;
            // Sixty frames are one second, so 30 degrees plus 10 gives 40; the tolerance covers
            // the rounding of sixty small turns.
            Check(plain->speed == 10.0f && Near(plainYaw, 40.0f, 0.05f), "without a random start the spin keeps 10 degrees a second from its angle: " + std::to_string(plainYaw));

            // With it: the angles and speed come from the engine's generator in their order.
            constexpr int32_t kSeed = 417;
            OrvixEngine::Random::set_seed(kSeed);
            const float a = static_cast<float>(OrvixEngine::Random::Range(0, 360));
            // The y angle is drawn and dropped, as the axis has no y part. The draw must stay, or
            // the later values would each come from the wrong place in the sequence.
            OrvixEngine::Random::Range(0, 360);
            const float c = static_cast<float>(OrvixEngine::Random::Range(0, 360));
            // With a speed of 20 and a variance of 0.25 the draw runs from 5 to 20.
            const float drawn = OrvixEngine::Random::Range(20.0f * 0.25f, 20.0f);
            const float sign = OrvixEngine::Random::Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
            ScriptObject* host = nullptr;
            Game::RandomRotator* spinner = Make<Game::RandomRotator>("Random", host);
            spinner->axis = Vector3{ 1.0f, 0.0f, 1.0f };
            spinner->speed = 20.0f;
            spinner->speedVariance = 0.25f;
            spinner->randomStart = true;
            // Seeded again right before activation, so the component's draws begin where the
            // prediction began. Any other draw between here and its start would shift them and
            // fail both checks.
            OrvixEngine::Random::set_seed(kSeed);
            host->SetActive(true);
            // The start, then the first frame's turn at the drawn speed.
            player.Frame(kFrame);
            const float step = drawn * sign * static_cast<float>(kFrame);
            // The step is multiplied on the right, so it turns about the object's own axes after
            // the start rotation. It is small, at most 20 / 60 or about 0.33 degrees about x and
            // z.
            const Quaternion expected = Quaternion::Euler(a, 0.0f, c) * Quaternion::Euler(step, 0.0f, step);
            Check(spinner->speed == drawn * sign, "the random speed is the fourth draw with the fifth's sign: " + std::to_string(spinner->speed));
            Check(AngleBetween(host->GetTransform()->GetLocalRotation(), expected) < 0.01f, "the start angles are the first three draws masked by the axis");
            OrvixEngine::Object::Destroy(plainHost);
            OrvixEngine::Object::Destroy(host);
        }

        // Follows a target first with factors that scale or drop axes, then with a speed too low
        // to arrive within one frame.
        void FollowScenario(Player& player)
        {
            ScriptObject* target = NewObject("Target");
            ScriptObject* look = NewObject("Look");
            target->GetTransform()->SetPosition(Vector3{ 4.0f, 5.0f, 6.0f });
            // Straight ahead of the target along z, so a follower standing on the target must face
            // (0, 0, 1).
            look->GetTransform()->SetPosition(Vector3{ 4.0f, 5.0f, 20.0f });
            ScriptObject* host = nullptr;
            Game::PositionFollower* follower = Make<Game::PositionFollower>("Follower", host);
            follower->target = target->GetTransform();
            follower->lookTarget = look->GetTransform();
            follower->followFactors = Vector3{ 0.0f, 0.5f, 0.0f };
            host->SetActive(true);
            const Vector3 forward = host->GetTransform()->GetForward();
            Check(Near(forward.z, 1.0f, 1e-4f), "at start it looks at the look target");
            // The start put it on the target; with frames longer than 0.01 s it reaches the goal.
            player.Frame(kFrame);
            const Vector3 at = host->GetTransform()->GetPosition();
            // The goal is worked out per axis from the target at (4, 5, 6): x is 4 * 0 = 0, y is 5
            // * 0.5 = 2.5, and z stays at the 6 taken over at the start.
            Check(at.x == 0.0f && Near(at.y, 2.5f, 1e-5f) && at.z == 6.0f, "a factor x of 0 pins x at 0, a z factor of 0 keeps its own z: " + Describe(at));
            // A slow follower moves part of the way.
            follower->speed = 30.0f;
            follower->followFactors = Vector3{ 1.0f, 1.0f, 1.0f };
            // x and y equal the follower's present position, so with all factors at 1 only z has a
            // way to go, from 6 to 16. The share covered is 30 / 60 = 0.5, which gives 11.
            target->GetTransform()->SetPosition(Vector3{ 0.0f, 2.5f, 16.0f });
            player.Frame(kFrame);
            const Vector3 part = host->GetTransform()->GetPosition();
            Check(Near(part.z, 6.0f + 10.0f * 0.5f, 1e-3f), "at speed 30 a frame of 1/60 s goes half the way: " + Describe(part));
            OrvixEngine::Object::Destroy(host);
            OrvixEngine::Object::Destroy(target);
            OrvixEngine::Object::Destroy(look);
        }

        // Runs all the checks in one player, one scenario after another. Each scenario destroys
        // the objects it made, and the drag ends with the button released, so the next starts
        // without them.
        void MotionScenario()
        {
            s_Scenario = Scenario::Menus;
            StartChild("orvix-menu-motions");
            Player player;
            player.window.SetPixelSize(960, 640);
            StartOrEnd(player);
            const OrvixEngine::Color fade = Game::FadeColour::Colour();
            Check(fade.r == 0.52f && fade.g == 0.78f && fade.b == 0.88f && fade.a == 1.0f, "the fade colour");
            ShakerScenario(player);
            DragScenario(player);
            RandomSpinScenario(player);
            FollowScenario(player);
            EndChild();
        }

        using MotionScenarios = ScenarioTest;

        // The statement runs in a child process and has to end that process itself with code 0; a
        // crash, another exit code or a plain return fails the test.
        TEST_F(MotionScenarios, ShakeDragSpinAndFollowMoveAsConfigured)
        {
            EXPECT_EXIT(MotionScenario(), testing::ExitedWithCode(0), "");
        }
    }
}

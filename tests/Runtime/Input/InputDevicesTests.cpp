// The platform's input devices over a real input manager and touch snapshot: the mouse made from
// touches, game controllers as joysticks, the motion sensors (with the motion thread) and their
// orientation tables, location headings, and the on-screen keyboard over the host's text input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "Platform/Host/HostGameControllers.h"
#include "Platform/Host/HostMotionManager.h"
#include "Platform/Host/HostTextInput.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Input/LocationService.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "tests/Runtime/Input/InputTestSupport.h"

namespace
{
    // One point is one pixel: a 200 x 100 engine view over a 200 x 100 screen.
    const TouchView kView = { 0.0f, 0.0f, 200.0f, 100.0f };

    class InputDevicesTest : public InputFrameTest
    {
    protected:
        void SetUp() override
        {
            savedScreen = GetScreenManagerPtr();
            SetScreenManager(&screen);
            ResetScreenState();
            SetScreenSize(200, 100);
            SetEngineTouchView(&kView);
            ResetInputOnGraphicsStart();
            SetTouchSnapshotFollowUp(&AfterTouchSnapshot);
            ResetMouseEmulation();
            GetGUIEventManager().Clear();
            ResetHostControllers();
            ResetGameControllers();
            LoadGameControllerFramework();
            input.SetSimulateMouseWithTouches(true);
        }

        void TearDown() override
        {
            KeyboardDelegate::DestroyInstance();
            SetSensorOrientationOverride(0);
            StopMotionUpdates();
            ResetHostControllers();
            ResetGameControllers();
            ResetInputState();
            SetTouchSnapshotFollowUp(nullptr);
            SetEngineTouchView(nullptr);
            GetGUIEventManager().Clear();
            ResetScreenState();
            SetScreenManager(savedScreen);
        }

        static void Finger(uintptr_t identity, int32_t phase, float x, float y, const std::vector<PlatformTouch>& others = {})
        {
            PlatformTouch touch = {};
            touch.identity = identity;
            touch.view = &kView;
            touch.phase = phase;
            touch.locationX = touch.previousLocationX = x;
            touch.locationY = touch.previousLocationY = y;
            touch.tapCount = 1;
            std::vector<PlatformTouch> all = others;
            all.push_back(touch);
            UpdateTouches(&touch, 1, all.data(), all.size());
        }

        // The frame as the platform runs it: snapshot (with the emulation and the controller poll),
        // the loop's input step; the test looks; then the frame's key events and GUI events go.
        std::vector<InputEvent> Frame()
        {
            SnapshotTouches();
            input.ProcessInput();
            std::vector<InputEvent> events;
            GUIEventManager& queue = GetGUIEventManager();
            for (int32_t i = 0; i < queue.GetEventCount(); ++i)
                events.push_back(queue.GetEvent(i));
            return events;
        }

        void EndOfFrame()
        {
            input.NewFrame();
            GetGUIEventManager().Clear();
        }

        bool KeyDown(const char* name) const { return input.GetKeyDown(InputManager::KeyNameToCode(name)); }
        bool KeyHeld(const char* name) const { return input.GetKey(InputManager::KeyNameToCode(name)); }
        bool KeyUp(const char* name) const { return input.GetKeyUp(InputManager::KeyNameToCode(name)); }

        ScreenManagerIPhone screen;
        ScreenManager* savedScreen = nullptr;
    };

    TEST_F(InputDevicesTest, OneFingerIsMouseButtonZeroWithMoveDownDragAndUpEvents)
    {
        // Down: key 323, the position jumps to the finger (y up in pixels), a move, then a down.
        Finger(1, kTouchBegan, 50, 25);
        std::vector<InputEvent> events = Frame();
        EXPECT_TRUE(input.GetKeyDown(323));
        EXPECT_FALSE(input.GetKey(324));
        EXPECT_EQ(input.GetMousePosition().x, 50.0f);
        EXPECT_EQ(input.GetMousePosition().y, 75.0f);
        EXPECT_EQ(input.GetMouseDelta().y, 75.0f);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, 2);
        EXPECT_EQ(events[1].type, 0);
        EXPECT_EQ(events[1].button, 0);
        // GUI events count y from the top, press with 1.0 and click with the tap count.
        EXPECT_EQ(events[1].mousePosition.y, 25.0f);
        EXPECT_EQ(events[1].pressure, 1.0f);
        EXPECT_EQ(events[1].clickCount, 1);
        EndOfFrame();

        // Moving: held, no new down, one drag.
        Finger(1, kTouchMoved, 60, 25);
        events = Frame();
        EXPECT_TRUE(input.GetKey(323));
        EXPECT_FALSE(input.GetKeyDown(323));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, 3);
        EXPECT_EQ(events[0].button, 0);
        EndOfFrame();

        // Lift: key up, the mouse-up, then the far one.
        Finger(1, kTouchEnded, 60, 25);
        events = Frame();
        EXPECT_TRUE(input.GetKeyUp(323));
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, 1);
        EXPECT_EQ(events[0].button, 0);
        EXPECT_EQ(events[1].type, 1);
        EXPECT_EQ(events[1].mousePosition.x, std::numeric_limits<float>::max());
        EndOfFrame();

        // Nothing left: position and delta stay, nothing is queued.
        events = Frame();
        EXPECT_TRUE(events.empty());
        EXPECT_FLOAT_EQ(input.GetMousePosition().x, 60.0f);
    }

    TEST_F(InputDevicesTest, TwoFingersAreButtonsZeroAndOneAtTheirMidpointAndTheFlagGuardsTheKeys)
    {
        PlatformTouch first = {};
        first.identity = 1;
        first.view = &kView;
        first.locationX = first.previousLocationX = 20;
        first.locationY = first.previousLocationY = 50;
        Finger(1, kTouchBegan, 20, 50);
        Finger(2, kTouchBegan, 60, 10, { first });
        std::vector<InputEvent> events = Frame();
        EXPECT_TRUE(input.GetKeyDown(323));
        EXPECT_TRUE(input.GetKeyDown(324));
        EXPECT_FALSE(input.GetKey(325));
        EXPECT_FLOAT_EQ(input.GetMousePosition().x, 40.0f);
        EXPECT_FLOAT_EQ(input.GetMousePosition().y, 70.0f);
        // A move, then a down for each of buttons 0 and 1.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[1].button, 0);
        EXPECT_EQ(events[2].button, 1);
        EndOfFrame();

        // Emulation off: fingers lifting change no key, yet events and the position still come.
        input.SetSimulateMouseWithTouches(false);
        Finger(1, kTouchEnded, 20, 50);
        events = Frame();
        EXPECT_TRUE(input.GetKey(323));
        EXPECT_FALSE(input.GetKeyUp(324));
        EXPECT_FALSE(events.empty());
    }

    TEST_F(InputDevicesTest, ControllersBecomeJoysticksWithBothKeyNames)
    {
        // A basic pad: the direction pad is axes 0 and 1, up negated.
        HostControllerConnected(10, false);
        HostControllerButtonChanged(10, kHostButtonDpadUp, true);
        Frame();
        EXPECT_EQ(input.GetJoystickAxis(1, 1), -1.0f);
        EXPECT_EQ(input.GetJoystickAxis(1, 0), 0.0f);
        EXPECT_TRUE(KeyDown("joystick 1 button 4"));
        EXPECT_TRUE(KeyDown("joystick button 4"));
        EXPECT_EQ(input.GetJoystickAxis(1, 4), 1.0f);
        // A basic pad has no triggers.
        EXPECT_FALSE(KeyHeld("joystick 1 button 10"));
        EndOfFrame();

        // An extended pad's trigger: the axis is whole numbers only, the button follows pressed.
        HostControllerConnected(11, true);
        HostControllerAxisChanged(11, kHostAxisLeftTrigger, 0.5f);
        Frame();
        EXPECT_EQ(input.GetJoystickAxis(2, 10), 0.0f);
        EXPECT_TRUE(KeyHeld("joystick 2 button 10"));
        EndOfFrame();
        HostControllerAxisChanged(11, kHostAxisLeftTrigger, 1.0f);
        Frame();
        EXPECT_EQ(input.GetJoystickAxis(2, 10), 1.0f);
        EndOfFrame();
        HostControllerAxisChanged(11, kHostAxisLeftTrigger, 0.25f);
        Frame();
        EXPECT_TRUE(KeyUp("joystick 2 button 10"));
    }

    TEST_F(InputDevicesTest, APauseShowsAsButtonZeroForOnePollAndTwoPressesCancel)
    {
        HostControllerConnected(10, true);
        HostControllerConnected(11, true);
        // The first poll installs the pause handlers.
        Frame();
        EndOfFrame();

        HostControllerButtonChanged(11, kHostButtonStart, true);
        Frame();
        EXPECT_TRUE(KeyDown("joystick 2 button 0"));
        EXPECT_TRUE(KeyDown("joystick button 0"));
        EXPECT_FALSE(KeyHeld("joystick 1 button 0"));
        EndOfFrame();
        Frame();
        EXPECT_TRUE(KeyUp("joystick 2 button 0"));
        EXPECT_TRUE(KeyUp("joystick button 0"));
        EndOfFrame();

        HostControllerButtonChanged(11, kHostButtonStart, false);
        HostControllerButtonChanged(11, kHostButtonStart, true);
        HostControllerButtonChanged(11, kHostButtonStart, false);
        HostControllerButtonChanged(11, kHostButtonStart, true);
        Frame();
        EXPECT_FALSE(KeyHeld("joystick 2 button 0"));
        EXPECT_FALSE(KeyHeld("joystick button 0"));
    }

    TEST_F(InputDevicesTest, AnIdlePadDoesNotReleaseAnotherPadsHold)
    {
        HostControllerConnected(10, true);
        HostControllerConnected(11, true);
        HostControllerButtonChanged(11, kHostButtonA, true);
        for (int frame = 0; frame < 3; ++frame)
        {
            Frame();
            EXPECT_TRUE(KeyHeld("joystick button 14")) << frame;
            EXPECT_EQ(KeyDown("joystick button 14"), frame == 0) << frame;
            EXPECT_FALSE(KeyUp("joystick button 14")) << frame;
            EXPECT_FALSE(KeyHeld("joystick 1 button 14"));
            EXPECT_TRUE(KeyHeld("joystick 2 button 14"));
            EndOfFrame();
        }
        HostControllerButtonChanged(11, kHostButtonA, false);
        Frame();
        EXPECT_TRUE(KeyUp("joystick button 14"));
    }

    TEST_F(InputDevicesTest, TheDefaultStickRowDrivesHorizontalThroughItsDeadZone)
    {
        PassStartupFrames();
        HostControllerConnected(10, true);
        const struct
        {
            float stick;
            float horizontal;
        } cases[] = { { 0.1f, 0.0f }, { 0.595f, 0.5f }, { -0.595f, -0.5f }, { 1.0f, 1.0f } };
        for (const auto& c : cases)
        {
            HostControllerAxisChanged(10, kHostAxisLeftX, c.stick);
            SnapshotTouches();
            BeginFrame(0.02);
            EXPECT_NEAR(input.GetAxis("Horizontal"), c.horizontal, 1e-5f) << c.stick;
            EndFrame();
        }
        // The window system's y is positive down; the vertical axis is the stick's negated up.
        HostControllerAxisChanged(10, kHostAxisLeftY, 1.0f);
        SnapshotTouches();
        EXPECT_EQ(input.GetJoystickAxis(1, 1), 1.0f);
    }

    TEST_F(InputDevicesTest, SensorValuesTurnToTheContentOrientation)
    {
        const struct
        {
            int32_t orientation;
            float x;
            float y;
            float heading;
        } cases[] = { { 1, 1, 0, 10 }, { 2, -1, 0, 190 }, { 3, 0, 1, 100 }, { 4, 0, -1, 280 } };
        for (const auto& c : cases)
        {
            float v[3] = { 1.0f, 0.0f, 0.5f };
            CompensateVector(v, c.orientation);
            EXPECT_EQ(v[0], c.x) << c.orientation;
            EXPECT_EQ(v[1], c.y) << c.orientation;
            EXPECT_EQ(v[2], 0.5f);
            EXPECT_FLOAT_EQ(CompensateHeading(10.0f, c.orientation), c.heading) << c.orientation;
        }
        // The identity attitude becomes the orientation's own turn.
        float attitude[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
        CompensateAttitude(attitude, 3);
        EXPECT_FLOAT_EQ(attitude[2], 0.70710677f);
        EXPECT_FLOAT_EQ(attitude[3], -0.70710677f);

        // The compass through the delegate, and the flag that turns compensation off.
        SetSensorOrientationOverride(4);
        HeadingRecord heading = { 10.0f, 20.0f, { 1.0f, 0.0f, 0.0f }, 5.0 };
        LocationDidUpdateHeading(heading);
        EXPECT_EQ(GetHeadingStatus(), kLocationStatusRunning);
        EXPECT_FLOAT_EQ(GetLastHeading().magneticHeading, 280.0f);
        EXPECT_FLOAT_EQ(GetLastHeading().trueHeading, 290.0f);
        EXPECT_EQ(GetLastHeading().raw[1], -1.0f);
        SetCompensateSensors(false);
        LocationDidUpdateHeading(heading);
        SetCompensateSensors(true);
        EXPECT_EQ(GetLastHeading().magneticHeading, 10.0f);
        LocationDidFail();
        EXPECT_EQ(GetLocationStatus(), kLocationStatusFailed);
        EXPECT_FALSE(LocationShouldDisplayHeadingCalibration());
        LocationDidUpdateLocations(nullptr, 0);
        EXPECT_EQ(GetLastLocation().latitude, 0.0f);
        ResetLocationService();
        EXPECT_EQ(GetDesiredLocationAccuracy(), 1000.0f);
        EXPECT_EQ(GetLocationDistanceFilter(), 500.0f);
    }

    TEST_F(InputDevicesTest, TheAccelerometerRunsAtOneOverTheFrequencyOnTheMotionThread)
    {
        StartMotionUpdates(0);
        EXPECT_FALSE(IsAccelerometerRunning());
        StopMotionUpdates();
        StartMotionUpdates(60);
        EXPECT_TRUE(IsAccelerometerRunning());
        EXPECT_DOUBLE_EQ(GetAccelerometerUpdateInterval(), 1.0 / 60.0);
        // Motion already started: a second start starts nothing new.
        StartMotionUpdates(1000);
        EXPECT_DOUBLE_EQ(GetAccelerometerUpdateInterval(), 1.0 / 60.0);
        StopMotionUpdates();
        EXPECT_FALSE(IsAccelerometerRunning());

        // The motion thread's samples reach the store turned: (1, 0, 0) in orientation 3 is
        // (0, 1, 0). The reading changes under the thread while it runs.
        SetSensorOrientationOverride(3);
        SetHostAccelerometerReading(1.0f, 0.0f, 0.0f);
        StartMotionUpdates(1000);
        float last[3] = {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            GetLastAcceleration(last);
            if (last[1] == 1.0f)
                break;
            std::this_thread::yield();
        }
        for (int i = 0; i < 100; ++i)
            SetHostAccelerometerReading(1.0f, 0.0f, float(i) * 0.01f);
        StopMotionUpdates();
        EXPECT_EQ(last[0], 0.0f);
        EXPECT_EQ(last[1], 1.0f);
        AccelerationEvent events[kMaxAccelerationEvents];
        EXPECT_GT(GetAccelerationEvents(events, kMaxAccelerationEvents), 0u);
        SetHostAccelerometerReading(0.0f, 0.0f, 0.0f);

        // The frame's motion poll: no gyroscope here, so zero vectors and the attitude turned.
        UpdateMotionSensors();
        EXPECT_EQ(GetAttitude()[3], 1.0f);
    }

    TEST_F(InputDevicesTest, TheKeyboardEditsOverTheHostsTextInput)
    {
        KeyboardSetParams(0, true, false, false, false, "hello", "name");
        EXPECT_TRUE(KeyboardIsActive());
        EXPECT_EQ(KeyboardGetText(), "hello");
        KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
        EXPECT_EQ(keyboard.GetInputEditor().placeholder, "name");
        EXPECT_EQ(keyboard.GetInputEditor().autocorrectionType, 0);

        // Shown: the host takes text; its keyboard (50 points of the 100) brings the strip above it.
        KeyboardShow();
        EXPECT_TRUE(IsHostTextInputActive());
        EXPECT_TRUE(keyboard.IsEditViewShown());
        EXPECT_EQ(keyboard.GetEditViewFrame().y, 2.0f);
        EXPECT_EQ(keyboard.GetEditViewFrame().height, 48.0f);
        EXPECT_EQ(keyboard.GetInputEditor().frame.width, 46.0f);
        EXPECT_EQ(keyboard.QueryArea().y, 2.0f);
        EXPECT_EQ(keyboard.QueryArea().height, 98.0f);

        KeyboardInsertText(" w\xC3\xB6");
        EXPECT_EQ(KeyboardGetText(), "hello w\xC3\xB6");
        KeyboardEditKey(kBackspaceKey);
        EXPECT_EQ(KeyboardGetText(), "hello w");
        // The newline key types a line feed and leaves the keyboard open.
        KeyboardEditKey(kNewlineKey);
        EXPECT_EQ(KeyboardGetText(), "hello w\n");
        EXPECT_TRUE(KeyboardIsActive());

        // Cancel: the text the keyboard was opened with, even after typing.
        KeyboardEditKey(kEscapeKey);
        EXPECT_TRUE(KeyboardWasCanceled());
        EXPECT_TRUE(KeyboardIsDone());
        EXPECT_FALSE(KeyboardIsActive());
        EXPECT_FALSE(IsHostTextInputActive());
        EXPECT_EQ(KeyboardGetText(), "hello");

        // Return is Done and keeps the text; a null text opens empty.
        KeyboardSetParams(9, false, false, true, true, nullptr, nullptr);
        EXPECT_EQ(keyboard.GetKeyboardType(), 0);
        EXPECT_EQ(keyboard.GetInputEditor().autocorrectionType, 1);
        EXPECT_EQ(keyboard.GetInputEditor().appearance, 1);
        EXPECT_EQ(KeyboardGetText(), "");
        KeyboardShow();
        KeyboardInsertText("ok");
        KeyboardEditKey(kReturnKey);
        EXPECT_TRUE(KeyboardIsDone());
        EXPECT_FALSE(KeyboardWasCanceled());
        EXPECT_EQ(KeyboardGetText(), "ok");
        // Typing reaches only an editor that has the keyboard.
        KeyboardInsertText("!");
        EXPECT_EQ(KeyboardGetText(), "ok");

        // In a multi-line editor return breaks the line and the keyboard stays; Escape still cancels.
        KeyboardSetParams(0, true, true, false, false, "one", "");
        KeyboardShow();
        KeyboardEditKey(kReturnKey);
        KeyboardInsertText("two");
        EXPECT_EQ(KeyboardGetText(), "one\ntwo");
        EXPECT_TRUE(KeyboardIsActive());
        EXPECT_FALSE(KeyboardIsDone());
        KeyboardEditKey(kEscapeKey);
        EXPECT_TRUE(KeyboardWasCanceled());
    }

    TEST_F(InputDevicesTest, ASecondRequestHidesTheFirstAndStartsAfresh)
    {
        KeyboardSetParams(0, true, false, false, false, "first", "");
        KeyboardShow();
        ASSERT_TRUE(IsHostTextInputActive());
        KeyboardSetParams(0, true, false, false, false, "second", "");
        EXPECT_FALSE(IsHostTextInputActive());
        EXPECT_FALSE(KeyboardDelegate::Instance().IsEditViewShown());
        EXPECT_TRUE(KeyboardIsActive());
        EXPECT_FALSE(KeyboardIsDone());
        EXPECT_FALSE(KeyboardWasCanceled());
        EXPECT_EQ(KeyboardGetText(), "second");

        // The record's entries: a created keyboard shows at the next repaint, once.
        OnScreenKeyboard* record = CreateOnScreenKeyboard("third", 3, true, false, false, false, "p");
        DestroyOnScreenKeyboard(record);
        EXPECT_TRUE(IsKeyboardShowPending());
        ProcessPendingKeyboardShow();
        EXPECT_TRUE(IsHostTextInputActive());
        EXPECT_FALSE(IsKeyboardShowPending());
        SetOnScreenKeyboardActive(false);
        EXPECT_FALSE(IsHostTextInputActive());
    }

    TEST_F(InputDevicesTest, HideInputDependsOnTheKeyboardType)
    {
        KeyboardSetInputHidden(true);
        const struct
        {
            int32_t type;
            bool hidden;
        } cases[] = { { 0, true }, { 1, true }, { 3, true }, { 4, false }, { 5, false }, { 7, true } };
        for (const auto& c : cases)
        {
            KeyboardSetParams(c.type, true, false, false, false, "", "");
            KeyboardShow();
            const KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
            EXPECT_EQ(keyboard.IsInputHidden(), c.hidden) << c.type;
            EXPECT_EQ(keyboard.IsEditViewHidden(), c.hidden) << c.type;
            EXPECT_EQ(keyboard.GetInputEditor().hidden, c.hidden) << c.type;
            EXPECT_EQ(keyboard.GetInputEditor().returnKeyType, c.hidden ? 9 : 0) << c.type;
            KeyboardHide();
        }
        KeyboardSetInputHidden(false);
    }

    TEST_F(InputDevicesTest, AFrameAtTheViewsHeightIsHiddenAndTheMultiLineEditorFollowsTheDensity)
    {
        KeyboardSetParams(0, true, true, false, false, "", "");
        KeyboardShow();
        KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
        auto post = [](float y) {
            HostNotificationCenter::Default().Post(kHostKeyboardDidChangeFrameNotification, nullptr,
                { { kHostKeyboardFrameEndKey, FormatHostRect(0.0f, y, 200.0f, 40.0f) } });
        };
        post(99.0f);
        EXPECT_EQ(keyboard.QueryArea().width, 200.0f);
        EXPECT_TRUE(keyboard.IsActive());
        // Still the first responder, so it stays active, but the area is gone.
        post(100.0f);
        EXPECT_EQ(keyboard.QueryArea().width, 0.0f);
        EXPECT_TRUE(keyboard.IsEditViewHidden());

        const struct
        {
            float dpi;
            float height;
        } cases[] = { { 326.0f, 75.0f }, { 132.0f, 100.0f } };
        for (const auto& c : cases)
        {
            SetDeviceScreenDPI(c.dpi);
            post(60.0f);
            EXPECT_EQ(keyboard.GetEditViewFrame().height, c.height) << c.dpi;
            EXPECT_EQ(keyboard.GetEditViewFrame().y, 12.0f);
        }
    }
}

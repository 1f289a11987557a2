// The real engine on the default data through the headless shell, driven by a recorded-event feed
// and by SDL events pushed on the dummy video driver: touches reach the snapshot and the script
// API, the mouse is made from them, controllers become joysticks, and the on-screen keyboard edits
// the host's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/OrvixAppController.h"
#include "Classes/OrvixViewInput.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Host/HostInputHooks.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostTextInput.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "tests/Classes/EngineSession.h"
#include "tests/Support/LogCapture.h"

#include <dlfcn.h>

namespace
{
    // What the frame's platform input step left for the player loop: the GUI events and the
    // mouse keys' transitions (the loop clears both before the frame ends).
    struct InputStep
    {
        std::vector<InputEvent> events;
        bool down[3] = {};
        bool held[3] = {};
        bool up[3] = {};
        // Every key code whose bit is set, and what the script API says of Escape.
        std::vector<int32_t> keysDown;
        std::vector<int32_t> keysHeld;
        std::vector<int32_t> keysUp;
        bool scriptEscapeDown = false;
    };
    InputStep s_Step;

    void RecordInputStep()
    {
        AfterTouchSnapshot();
        s_Step = InputStep();
        GUIEventManager& queue = GetGUIEventManager();
        for (int32_t i = 0; i < queue.GetEventCount(); ++i)
            s_Step.events.push_back(queue.GetEvent(i));
        const InputManager& input = GetInputManager();
        for (int32_t b = 0; b < 3; ++b)
        {
            s_Step.down[b] = input.GetKeyDown(323 + b);
            s_Step.held[b] = input.GetKey(323 + b);
            s_Step.up[b] = input.GetKeyUp(323 + b);
        }
        for (int32_t code = 1; code < 570; ++code)
        {
            if (code >= 323 && code < 330)
                continue;
            if (input.GetKeyDown(code))
                s_Step.keysDown.push_back(code);
            if (input.GetKey(code))
                s_Step.keysHeld.push_back(code);
            if (input.GetKeyUp(code))
                s_Step.keysUp.push_back(code);
        }
        Tarmic::CatchAtBoundary([] { s_Step.scriptEscapeDown = OrvixEngine::Input::GetKeyDown(OrvixEngine::KeyCode::Escape); });
    }

    std::vector<TouchValue> Touches()
    {
        std::vector<TouchValue> touches(GetTouchCount());
        for (uint32_t i = 0; i < touches.size(); ++i)
            GetTouchRecord(i, touches[i]);
        return touches;
    }

    // The keyboard's codes of a list (the joysticks' come after 329).
    std::vector<int32_t> KeyboardCodes(const std::vector<int32_t>& codes)
    {
        std::vector<int32_t> keyboard;
        for (int32_t code : codes)
            if (code < 323)
                keyboard.push_back(code);
        return keyboard;
    }

    bool Key(const char* name)
    {
        return GetInputManager().GetKey(InputManager::KeyNameToCode(name));
    }

    // The process's one engine (EngineSession.h); each test plays its feed from the frame the last
    // one ended on, and records the platform input step of every frame.
    class InputDevicesPlayerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            session = &GetEngineSession();
            ASSERT_TRUE(session->controller->IsStarted());
            SetTouchSnapshotFollowUp(&RecordInputStep);
        }

        void TearDown() override { SetTouchSnapshotFollowUp(&AfterTouchSnapshot); }

        // The feed's frames count from the next repaint (frame 1 is the next one).
        void Play(const std::string& text)
        {
            std::string error;
            ASSERT_TRUE(PlaySessionFeed(*session, text, error)) << error;
        }

        void Frame() { session->controller->Repaint(); }

        EngineSession* session = nullptr;
    };

    TEST_F(InputDevicesPlayerTest, FeedTouchesReachTheSnapshotAndTheScriptAPI)
    {
        LogCapture log;
        // A tap within one frame; a finger that rests.
        Play("1 finger down 1 0.25 0.5\n1 finger up 1 0.25 0.5\n1 finger down 2 0.5 0.5\n");
        Frame();
        std::vector<TouchValue> touches = Touches();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0].phase, kTouchBegan);
        EXPECT_EQ(touches[1].phase, kTouchBegan);
        EXPECT_FLOAT_EQ(touches[0].position[0], 80.0f);
        EXPECT_FLOAT_EQ(touches[0].position[1], 100.0f);
        EXPECT_EQ(touches[0].force, 1.0f);
        // The script API copies the same record.
        OrvixEngine::Touch scripted{};
        ASSERT_EQ(Tarmic::CatchAtBoundary([&] { scripted = OrvixEngine::Input::GetTouch(0); }), nullptr);
        EXPECT_EQ(scripted.get_phase(), OrvixEngine::TouchPhase::Began);
        EXPECT_FLOAT_EQ(scripted.get_position().x, 80.0f);

        Frame();
        touches = Touches();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0].phase, kTouchEnded);
        EXPECT_EQ(touches[1].phase, kTouchStationary);
        EXPECT_EQ(touches[1].positionDelta[0], 0.0f);
        EXPECT_EQ(touches[1].positionDelta[1], 0.0f);

        Frame();
        touches = Touches();
        ASSERT_EQ(touches.size(), 1u);
        EXPECT_EQ(touches[0].phase, kTouchStationary);

        // 127 more fingers fill the pool; the 129th has no slot.
        std::string many;
        for (int finger = 10; finger < 138; ++finger)
            many += "1 finger down " + std::to_string(finger) + " 0.1 0.1\n";
        many += "2 finger up 2 0.5 0.5\n";
        for (int finger = 10; finger < 138; ++finger)
            many += "2 finger up " + std::to_string(finger) + " 0.1 0.1\n";
        Play(many);
        Frame();
        EXPECT_TRUE(log.Contains("Out of free touches!"));
        EXPECT_EQ(GetTouchCount(), 128u);
        Frame();
        Frame();
        EXPECT_EQ(GetTouchCount(), 0u);
        EXPECT_EQ(GetLiveHostFingerCount(), 0u);
    }

    TEST_F(InputDevicesPlayerTest, FeedFingersAreTheMouse)
    {
        // A tap and its lift first, which leave the mouse away: wherever the session's last
        // finger left it is not where this test's first finger lands.
        Play("1 finger down 9 0.1 0.9\n2 finger up 9 0.1 0.9\n");
        Frame();
        Frame();
        Frame();
        // One finger: 323 down, a move then a down queued.
        Play("1 finger down 1 0.5 0.5\n2 finger move 1 0.75 0.5\n3 finger up 1 0.75 0.5\n"
             "5 finger down 2 0.25 0.25\n5 finger down 3 0.75 0.75\n6 finger up 2 0.25 0.25\n6 finger up 3 0.75 0.75\n");
        Frame();
        EXPECT_TRUE(s_Step.down[0]);
        ASSERT_EQ(s_Step.events.size(), 2u);
        EXPECT_EQ(s_Step.events[0].type, 2);
        EXPECT_EQ(s_Step.events[1].type, 0);
        Frame();
        EXPECT_TRUE(s_Step.held[0]);
        ASSERT_EQ(s_Step.events.size(), 1u);
        EXPECT_EQ(s_Step.events[0].type, 3);
        // Lift: the mouse-up, then the far one.
        Frame();
        EXPECT_TRUE(s_Step.up[0]);
        ASSERT_EQ(s_Step.events.size(), 2u);
        EXPECT_EQ(s_Step.events[0].type, 1);
        EXPECT_EQ(s_Step.events[1].type, 1);
        EXPECT_GT(s_Step.events[1].mousePosition.x, 1e38f);
        Frame();

        // Two fingers: 323 and 324 and their midpoint.
        Frame();
        EXPECT_TRUE(s_Step.down[0]);
        EXPECT_TRUE(s_Step.down[1]);
        EXPECT_FALSE(s_Step.held[2]);
        EXPECT_FLOAT_EQ(GetInputManager().GetMousePosition().x, 160.0f);
        EXPECT_FLOAT_EQ(GetInputManager().GetMousePosition().y, 100.0f);
        Frame();
        Frame();

        // Emulation off: no key changes.
        GetInputManager().SetSimulateMouseWithTouches(false);
        Play("1 finger down 4 0.5 0.5\n2 finger up 4 0.5 0.5\n");
        Frame();
        EXPECT_FALSE(s_Step.held[0]);
        EXPECT_FALSE(s_Step.events.empty());
        Frame();
        Frame();
        GetInputManager().SetSimulateMouseWithTouches(true);
    }

    TEST_F(InputDevicesPlayerTest, FeedControllersAreJoysticks)
    {
        Play("1 controller add 40 basic\n1 controller add 41 extended\n1 button 40 up down\n"
             "2 button 41 start down\n4 button 41 start up\n"
             "5 button 41 a down\n7 axis 41 leftx 0.595\n8 axis 41 leftx 0.1\n9 controller remove 40\n9 controller remove 41\n");
        Frame();
        const InputManager& input = GetInputManager();
        EXPECT_EQ(input.GetJoystickAxis(1, 1), -1.0f);
        EXPECT_TRUE(Key("joystick 1 button 4"));
        EXPECT_EQ(input.GetJoystickAxis(1, 4), 1.0f);
        // Pad 2's pause: down in the next poll, up in the one after.
        Frame();
        EXPECT_TRUE(Key("joystick 2 button 0"));
        EXPECT_TRUE(Key("joystick button 0"));
        Frame();
        EXPECT_FALSE(Key("joystick 2 button 0"));
        Frame();
        // Pad 1 idle, pad 2 holds A: the shared name stays held.
        Frame();
        Frame();
        EXPECT_TRUE(Key("joystick button 14"));
        EXPECT_FALSE(Key("joystick 1 button 14"));
        Frame();
        EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-5f);
        Frame();
        EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
        Frame();
    }

    TEST_F(InputDevicesPlayerTest, AScriptKeyboardEditsTheFeedsText)
    {
        OrvixEngine::TouchScreenKeyboard* keyboard = nullptr;
        ASSERT_EQ(Tarmic::CatchAtBoundary([&] {
            keyboard = OrvixEngine::TouchScreenKeyboard::Open(Tarmic::StringNewUTF8("hi"), OrvixEngine::TouchScreenKeyboardType::Default, true, false);
        }), nullptr);
        EXPECT_TRUE(keyboard->get_active());
        EXPECT_EQ(Tarmic::StringToUTF8(keyboard->get_text()), "hi");
        EXPECT_FALSE(IsHostTextInputActive());
        // Shown at the next repaint; typed text and Return arrive through the feed.
        Play("2 text  there\n3 key return\n");
        Frame();
        EXPECT_TRUE(IsHostTextInputActive());
        Frame();
        EXPECT_EQ(Tarmic::StringToUTF8(keyboard->get_text()), "hi there");
        Frame();
        EXPECT_TRUE(keyboard->get_done());
        EXPECT_FALSE(keyboard->get_wasCanceled());
        EXPECT_FALSE(IsHostTextInputActive());
        keyboard->Destroy();
        EXPECT_EQ(Tarmic::StringToUTF8(keyboard->get_text()), "");

        // A level that finishes loading hides an open keyboard (scene loading calls the player's
        // steps after a level was loaded).
        KeyboardSetParams(0, true, false, false, false, "", "");
        KeyboardShow();
        ASSERT_TRUE(IsHostTextInputActive());
        ASSERT_NE(GetSceneLoadingHooks().levelWasLoaded, nullptr);
        GetSceneLoadingHooks().levelWasLoaded();
        EXPECT_FALSE(IsHostTextInputActive());
        EXPECT_TRUE(KeyboardIsDone());
    }

    TEST_F(InputDevicesPlayerTest, SDLEventsOnTheDummyDriverTakeTheSameRoad)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDLHost sdl;
        std::string why;
        ASSERT_TRUE(sdl.Open("input", 320, 200, why)) << why;
        // The shell's hooks stay; SDL fills them like the feed does. The test polls SDL itself, as
        // the run loop's turn would, so no display-link frame runs in between.
        ASSERT_TRUE(sdl.PushFinger(HostFingerEvent::kDown, 3, 1, 0.5f, 0.25f));
        ASSERT_TRUE(sdl.PushMouseButton(true, 80, 100));
        sdl.Poll();
        EXPECT_EQ(GetLiveHostFingerCount(), 2u);
        Frame();
        std::vector<TouchValue> touches = Touches();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0].phase, kTouchBegan);
        EXPECT_FLOAT_EQ(touches[0].position[1], 150.0f);
        EXPECT_FLOAT_EQ(touches[1].position[0], 80.0f);
        EXPECT_TRUE(s_Step.down[1]);
        EXPECT_FALSE(IsMousePresent());

        ASSERT_TRUE(sdl.PushFinger(HostFingerEvent::kUp, 3, 1, 0.5f, 0.25f));
        ASSERT_TRUE(sdl.PushMouseButton(false, 80, 100));
        ASSERT_TRUE(sdl.PushControllerButton(77, 0, true));
        sdl.Poll();
        Frame();
        touches = Touches();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0].phase, kTouchEnded);
        EXPECT_EQ(touches[1].phase, kTouchEnded);
        Frame();
        EXPECT_EQ(GetTouchCount(), 0u);

        // Text reaches an open keyboard only.
        KeyboardSetParams(0, true, false, false, false, "", "");
        KeyboardShow();
        ASSERT_TRUE(sdl.PushText("abc"));
        ASSERT_TRUE(sdl.PushEditKey(kHostKeyBackspace));
        ASSERT_TRUE(sdl.PushEditKey(kHostKeyEscape));
        sdl.Poll();
        EXPECT_TRUE(KeyboardWasCanceled());
        EXPECT_EQ(KeyboardDelegate::Instance().GetInputEditor().text, "ab");
        sdl.Close();
    }
    // SDL's key events reach the key tables, the script API and the GUI's key events in the frame
    // after they were polled; a key held over a focus loss goes up in the frame after it.
    TEST_F(InputDevicesPlayerTest, SDLKeysReachTheKeyTablesTheScriptsAndTheGUIInTheirFrame)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDLHost sdl;
        std::string why;
        ASSERT_TRUE(sdl.Open("keys", 320, 200, why)) << why;
        // What earlier tests left in the queue goes first.
        Frame();
        constexpr int32_t kLeftArrow = 80 | (1 << 30);
        constexpr int32_t kHome = 74 | (1 << 30);
        ASSERT_TRUE(sdl.PushKey(27, true));
        ASSERT_TRUE(sdl.PushKey('a', true));
        ASSERT_TRUE(sdl.PushKey(kLeftArrow, true));
        ASSERT_TRUE(sdl.PushKey(kHome, true));
        ASSERT_TRUE(sdl.PushKey(kHome, false));
        sdl.Poll();
        Frame();
        EXPECT_EQ(KeyboardCodes(s_Step.keysDown), (std::vector<int32_t>{ 27, 97, 276, 278 }));
        EXPECT_EQ(KeyboardCodes(s_Step.keysHeld), (std::vector<int32_t>{ 27, 97, 276, 278 }));
        EXPECT_EQ(KeyboardCodes(s_Step.keysUp), (std::vector<int32_t>{ 278 }));
        EXPECT_TRUE(s_Step.scriptEscapeDown);
        std::vector<std::pair<int32_t, int32_t>> keyEvents;
        for (const InputEvent& event : s_Step.events)
            if (event.type == 4 || event.type == 5)
                keyEvents.emplace_back(event.type, event.keyCode);
        const std::vector<std::pair<int32_t, int32_t>> expected = { { 4, 27 }, { 4, 97 }, { 4, 276 }, { 4, 278 }, { 5, 278 } };
        EXPECT_EQ(keyEvents, expected);

        // Held, no longer new.
        Frame();
        EXPECT_TRUE(KeyboardCodes(s_Step.keysDown).empty());
        EXPECT_EQ(KeyboardCodes(s_Step.keysHeld), (std::vector<int32_t>{ 27, 97, 276 }));
        EXPECT_FALSE(s_Step.scriptEscapeDown);

        ASSERT_TRUE(sdl.PushWindowEvent(SDLHost::WindowEvent::FocusLost));
        sdl.Poll();
        Frame();
        EXPECT_EQ(KeyboardCodes(s_Step.keysUp), (std::vector<int32_t>{ 27, 97, 276 }));
        EXPECT_TRUE(KeyboardCodes(s_Step.keysHeld).empty());
        Frame();
        EXPECT_TRUE(KeyboardCodes(s_Step.keysUp).empty());

        // While the on-screen keyboard has the keys, presses edit its text and reach nothing else.
        KeyboardSetParams(0, true, false, false, false, "", "");
        KeyboardShow();
        ASSERT_TRUE(sdl.PushKey('b', true));
        ASSERT_TRUE(sdl.PushKey(8, true));
        sdl.Poll();
        Frame();
        EXPECT_TRUE(KeyboardCodes(s_Step.keysDown).empty());
        for (const InputEvent& event : s_Step.events)
            EXPECT_NE(event.type, 4);
        KeyboardHide();
        sdl.Close();
        Frame();
    }

    // Ctrl with the left button: two touches mirrored across the screen's vertical centre line,
    // beginning, moving and ending in the same frames; a second click on the same spot at once is a
    // double tap. (The spots are away from the earlier tests' taps, whose counts a quick finger
    // close by would continue.)
    TEST_F(InputDevicesPlayerTest, CtrlClickMakesTwoMirroredTouchesAndAQuickSecondClickCountsTwo)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDLHost sdl;
        std::string why;
        ASSERT_TRUE(sdl.Open("fingers", 320, 200, why)) << why;
        constexpr int32_t kLeftCtrl = 224 | (1 << 30);
        ASSERT_TRUE(sdl.PushKey(kLeftCtrl, true, 0x0040));
        ASSERT_TRUE(sdl.PushMouseButton(true, 60, 185));
        sdl.Poll();
        Frame();
        std::vector<TouchValue> touches = Touches();
        ASSERT_EQ(touches.size(), 2u);
        for (const TouchValue& touch : touches)
        {
            EXPECT_EQ(touch.phase, kTouchBegan);
            EXPECT_EQ(touch.tapCount, 1);
            EXPECT_FLOAT_EQ(touch.position[1], 15.0f);
        }
        EXPECT_FLOAT_EQ(touches[0].position[0], 60.0f);
        EXPECT_FLOAT_EQ(touches[1].position[0], 260.0f);
        EXPECT_TRUE(s_Step.down[1]) << "two touches hold the second mouse button";

        ASSERT_TRUE(sdl.PushMouseMotion(76, 185, true));
        sdl.Poll();
        Frame();
        touches = Touches();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0].phase, kTouchMoved);
        EXPECT_EQ(touches[1].phase, kTouchMoved);
        EXPECT_FLOAT_EQ(touches[0].positionDelta[0], 16.0f);
        EXPECT_FLOAT_EQ(touches[1].positionDelta[0], -16.0f);

        ASSERT_TRUE(sdl.PushMouseButton(false, 76, 185));
        ASSERT_TRUE(sdl.PushKey(kLeftCtrl, false));
        sdl.Poll();
        Frame();
        touches = Touches();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0].phase, kTouchEnded);
        EXPECT_EQ(touches[1].phase, kTouchEnded);
        Frame();
        EXPECT_EQ(GetTouchCount(), 0u);

        // Two quick clicks on one spot, then one far from it.
        ASSERT_TRUE(sdl.PushMouseButton(true, 120, 10));
        ASSERT_TRUE(sdl.PushMouseButton(false, 120, 10));
        ASSERT_TRUE(sdl.PushMouseButton(true, 122, 11));
        sdl.Poll();
        Frame();
        touches = Touches();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0].tapCount, 1);
        EXPECT_EQ(touches[1].tapCount, 2);
        ASSERT_TRUE(sdl.PushMouseButton(false, 122, 11));
        ASSERT_TRUE(sdl.PushMouseButton(true, 20, 190));
        sdl.Poll();
        Frame();
        // The first click's end, the second's, and the far one.
        touches = Touches();
        ASSERT_EQ(touches.size(), 3u);
        EXPECT_EQ(touches[2].phase, kTouchBegan);
        EXPECT_EQ(touches[2].tapCount, 1);
        ASSERT_TRUE(sdl.PushMouseButton(false, 20, 190));
        sdl.Poll();
        Frame();
        Frame();
        EXPECT_EQ(GetTouchCount(), 0u);
        sdl.Close();
    }

    // A controller SDL finds (a virtual one, hot-plugged after the window opened) becomes joystick
    // 1: its A button is "joystick 1 button 14" and its left stick axis 0.
    TEST_F(InputDevicesPlayerTest, AHotPluggedSDLControllerPressesJoystickButtonsAndAxes)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL holds a controller's events back while none of its windows has the focus, which the
        // dummy driver's window never gets.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        SDLHost sdl;
        std::string why;
        const bool opened = sdl.Open("controller", 320, 200, why);
        unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
        ASSERT_TRUE(opened) << why;
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        const auto attach = reinterpret_cast<int (*)(int, int, int, int)>(dlsym(library, "SDL_JoystickAttachVirtual"));
        const auto detach = reinterpret_cast<int (*)(int)>(dlsym(library, "SDL_JoystickDetachVirtual"));
        const auto open = reinterpret_cast<void* (*)(int)>(dlsym(library, "SDL_JoystickOpen"));
        const auto close = reinterpret_cast<void (*)(void*)>(dlsym(library, "SDL_JoystickClose"));
        const auto setButton = reinterpret_cast<int (*)(void*, int, uint8_t)>(dlsym(library, "SDL_JoystickSetVirtualButton"));
        const auto setAxis = reinterpret_cast<int (*)(void*, int, int16_t)>(dlsym(library, "SDL_JoystickSetVirtualAxis"));
        ASSERT_TRUE(attach && detach && open && close && setButton && setAxis);
        // SDL_JOYSTICK_TYPE_GAMECONTROLLER with the standard controller's 6 axes and 15 buttons.
        const int device = attach(1, 6, 15, 0);
        ASSERT_GE(device, 0);
        void* joystick = open(device);
        ASSERT_NE(joystick, nullptr);
        sdl.Poll();
        // A (button 0) down, the left stick fully right.
        ASSERT_EQ(setButton(joystick, 0, 1), 0);
        ASSERT_EQ(setAxis(joystick, 0, 32767), 0);
        sdl.Poll();
        Frame();
        const InputManager& input = GetInputManager();
        const int32_t joystick1A = InputManager::KeyNameToCode("joystick 1 button 14");
        EXPECT_TRUE(std::find(s_Step.keysDown.begin(), s_Step.keysDown.end(), joystick1A) != s_Step.keysDown.end());
        EXPECT_FLOAT_EQ(input.GetJoystickAxis(1, 0), 1.0f);
        ASSERT_EQ(setButton(joystick, 0, 0), 0);
        sdl.Poll();
        Frame();
        const int32_t anyJoystickA = InputManager::KeyNameToCode("joystick button 14");
        EXPECT_TRUE(std::find(s_Step.keysUp.begin(), s_Step.keysUp.end(), anyJoystickA) != s_Step.keysUp.end());
        close(joystick);
        detach(device);
        sdl.Poll();
        Frame();
        sdl.Close();
    }
}

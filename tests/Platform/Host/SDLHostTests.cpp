// The SDL2 backend on SDL's dummy video driver: window events pushed through SDL's queue drive the
// application controller as the platform's lifecycle would, a close ends the run with status 0, and
// finger, text and controller events reach the input hook slots. On the offscreen driver a shown
// frame goes through SDL's software framebuffer, never through a renderer SDL makes itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostInputHooks.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreenEvents.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "tests/Classes/FakeEngine.h"
#include "tests/Support/TempFolder.h"

#include <dlfcn.h>
#include <unistd.h>

namespace
{
    std::vector<std::string> s_Input;

    class SDLHostTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_SavedHooks = GetHostInputHooks();
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            std::string why;
            ASSERT_TRUE(m_SDL.Open("test", 320, 200, why)) << why;
            m_Engine = MakeFakeEngine();
            Fake().clock = &m_Clock;
            m_Settings.bundlePath = "/bundle";
            m_SDL.AttachApplication(&m_Application);
            m_Loop.AddSource(m_SDL);
            s_Input.clear();
        }
        void TearDown() override
        {
            m_Loop.RemoveSource(m_SDL);
            m_SDL.Close();
            // The hooks are the process's: the shell's, when the shared engine session runs, come back.
            GetHostInputHooks() = m_SavedHooks;
        }

        // Launch and the start, then a frame, so the controller is running.
        OrvixAppController& Start()
        {
            m_Controller = std::make_unique<OrvixAppController>(m_Settings, m_Engine, m_Application, m_Clock, m_SDL);
            const char* argv[] = { "orvix-player", "-batchmode" };
            m_Controller->Main(2, argv);
            m_Application.Launch(*m_Controller);
            m_Loop.RunOneTurn();
            return *m_Controller;
        }

        VirtualHeadlessClock m_Clock{ 1000 };
        HostRunLoop m_Loop;
        HostNotificationCenter m_Center;
        HostApplication m_Application{ m_Loop, m_Center };
        SDLHost m_SDL;
        AppControllerSettings m_Settings;
        EngineEntryPoints m_Engine;
        std::unique_ptr<OrvixAppController> m_Controller;
        HostInputHooks m_SavedHooks;
    };

    // The dummy driver saves every updated window surface as a BMP in the working folder when asked
    // to: the shown frame is read back from there.
    TEST_F(SDLHostTest, AShownFrameFillsTheWindowTopRowFirstWithoutAlpha)
    {
        // 2 x 2, bottom row first: red and green below, blue and white above; alpha 5 everywhere.
        const uint8_t frame[] = { 255, 0, 0, 5, 0, 255, 0, 5, 0, 0, 255, 5, 255, 255, 255, 5 };
        std::string why;
        EXPECT_FALSE(m_SDL.ShowPixels(nullptr, 2, 2, why));
        EXPECT_FALSE(why.empty());
        TempFolder folder;
        char previous[4096] = {};
        ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
        setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
        const bool shown = m_SDL.ShowPixels(frame, 2, 2, why);
        unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
        ASSERT_EQ(chdir(previous), 0);
        ASSERT_TRUE(shown) << why;
        const std::string names = folder.ListNames();
        ASSERT_FALSE(names.empty()) << "the driver saved no frame";
        FILE* file = std::fopen(folder.Child(names.substr(0, names.find(' '))).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::vector<uint8_t> bmp(1 << 20);
        bmp.resize(std::fread(bmp.data(), 1, bmp.size(), file));
        std::fclose(file);
        ASSERT_GT(bmp.size(), 54u);
        const auto word = [&](size_t at) { return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 3]) << 24; };
        const uint32_t offset = word(10);
        const int32_t width = int32_t(word(18));
        const int32_t height = int32_t(word(22));
        const uint32_t bytesPerPixel = (word(28) & 0xFFFF) / 8;
        ASSERT_EQ(width, 320);
        ASSERT_GE(bytesPerPixel, 3u);
        const size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
        // A BMP of positive height stores its bottom row first; pixels are blue, green, red.
        const auto pixel = [&](int x, int yFromTop) {
            const int row = height > 0 ? height - 1 - yFromTop : yFromTop;
            const uint8_t* p = &bmp[offset + size_t(row) * stride + size_t(x) * bytesPerPixel];
            return std::vector<int>{ p[2], p[1], p[0] };
        };
        const int rows = height > 0 ? height : -height;
        EXPECT_EQ(pixel(0, 0), (std::vector<int>{ 0, 0, 255 })) << "top left: the frame's top row, blue";
        EXPECT_EQ(pixel(width - 1, 0), (std::vector<int>{ 255, 255, 255 }));
        EXPECT_EQ(pixel(0, rows - 1), (std::vector<int>{ 255, 0, 0 }));
        EXPECT_EQ(pixel(width - 1, rows - 1), (std::vector<int>{ 0, 255, 0 }));
    }

    // The copy of a frame into a window that has no OpenGL ES surface of the host's: asked for the
    // window's surface, SDL would back it with a GL renderer of its own (on X11 a GLX context that
    // cannot be made current beside the host's EGL one, and the process dies at the first frame),
    // unless its framebuffer acceleration is off by then. The offscreen driver makes that renderer
    // when it is not.
    TEST(SDLHostFramebuffer, AShownFrameLeavesTheWindowWithoutARendererOfSDLs)
    {
        ScopedEnvironment driver("SDL_VIDEODRIVER", "offscreen");
        ScopedEnvironment acceleration("SDL_FRAMEBUFFER_ACCELERATION", nullptr);
        SDLHost host;
        std::string why;
        if (!host.Open("test", 64, 32, why))
            GTEST_SKIP() << "the installed SDL has no offscreen video driver: " << why;
        // The library the host opened, for what the host does not tell.
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(sdl, nullptr);
        const auto resetHint = reinterpret_cast<int (*)(const char*)>(dlsym(sdl, "SDL_ResetHint"));
        const auto windowFromID = reinterpret_cast<void* (*)(uint32_t)>(dlsym(sdl, "SDL_GetWindowFromID"));
        const auto rendererOf = reinterpret_cast<void* (*)(void*)>(dlsym(sdl, "SDL_GetRenderer"));
        ASSERT_TRUE(resetHint != nullptr && windowFromID != nullptr && rendererOf != nullptr);
        // Earlier frames of this process set the hint; the show must set it itself.
        resetHint("SDL_FRAMEBUFFER_ACCELERATION");
        void* window = windowFromID(host.WindowID());
        ASSERT_NE(window, nullptr);

        std::vector<uint8_t> frame(size_t(64) * 32 * 4, 200);
        ASSERT_TRUE(host.ShowPixels(frame.data(), 64, 32, why)) << why;
        EXPECT_EQ(rendererOf(window), nullptr) << "SDL made a renderer of its own for the window's surface";
        ASSERT_TRUE(host.ShowPixels(frame.data(), 64, 32, why)) << "a second frame goes the same way: " << why;
        EXPECT_EQ(rendererOf(window), nullptr);
        dlclose(sdl);
        host.Close();
    }

    TEST_F(SDLHostTest, WindowEventsDriveTheLifecycleAsThePlatformDoes)
    {
        OrvixAppController& controller = Start();
        ASSERT_TRUE(controller.IsStarted());
        // The dummy window's size reached the screen state when graphics came up.
        ASSERT_FALSE(Fake().surfaces.empty());
        EXPECT_EQ(Fake().surfaces[0], "320x200 3");

        struct Step
        {
            SDLHost::WindowEvent event;
            HostApplication::State state;
            std::vector<std::string> calls;
        };
        const Step steps[] = {
            // Focus lost: resign active, behaviour 0: the extra frame, then the pause.
            { SDLHost::WindowEvent::FocusLost, HostApplication::kInactive,
                { "StopPlatformSession", "Focus off", "PauseHook", "UpdatePlatformInput", "PlayerLoopOnce batch", "Pause" } },
            { SDLHost::WindowEvent::FocusGained, HostApplication::kActive, { "Unpause", "ResumeHook", "Focus on" } },
            // Minimised: resign, then background.
            { SDLHost::WindowEvent::Minimized, HostApplication::kBackground,
                { "StopPlatformSession", "Focus off", "PauseHook", "UpdatePlatformInput", "PlayerLoopOnce batch", "Pause" } },
            // Restored: foreground, then active.
            { SDLHost::WindowEvent::Restored, HostApplication::kActive, { "Unpause", "ResumeHook", "Focus on" } },
        };
        for (const Step& step : steps)
        {
            const size_t before = Fake().calls.size();
            ASSERT_TRUE(m_SDL.PushWindowEvent(step.event));
            m_SDL.Poll();
            EXPECT_EQ(m_Application.GetState(), step.state) << int(step.event);
            EXPECT_EQ(FakeCallsFrom(before), step.calls) << int(step.event);
        }

        // Close: the loop ends with the terminate event, and the run answers 0.
        ASSERT_TRUE(m_SDL.PushWindowEvent(SDLHost::WindowEvent::Close));
        const size_t before = Fake().calls.size();
        m_Application.RunUntilTerminated();
        const std::vector<std::string> calls = FakeCallsFrom(before);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "ShutdownEngine");
        EXPECT_EQ(calls.back(), "StopSensors");
        EXPECT_EQ(m_Application.GetState(), HostApplication::kTerminated);
    }

    TEST_F(SDLHostTest, AResizedWindowReachesTheScreenStateAtTheNextRepaint)
    {
        OrvixAppController& controller = Start();
        ASSERT_TRUE(m_SDL.PushWindowEvent(SDLHost::WindowEvent::Resized, 640, 960));
        m_SDL.Poll();
        controller.Repaint();
        ASSERT_FALSE(Fake().surfaces.empty());
        EXPECT_EQ(Fake().surfaces.back(), "640x960 1");
    }

    TEST_F(SDLHostTest, FingerTextAndControllerEventsReachTheHookSlots)
    {
        HostInputHooks& hooks = GetHostInputHooks();
        hooks.finger = [](const HostFingerEvent& e) {
            s_Input.push_back("finger " + std::to_string(int(e.phase)) + " " + std::to_string(e.fingerID) + " " + std::to_string(int(e.x * 100)));
        };
        hooks.text = [](const char* text) { s_Input.push_back(std::string("text ") + text); };
        hooks.controllerAxis = [](int32_t c, int32_t axis, float value) {
            s_Input.push_back("axis " + std::to_string(c) + " " + std::to_string(axis) + " " + std::to_string(int(value * 100)));
        };
        hooks.controllerButton = [](int32_t c, int32_t button, bool down) {
            s_Input.push_back("button " + std::to_string(c) + " " + std::to_string(button) + (down ? " down" : " up"));
        };
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kDown, 1, 7, 0.25f, 0.5f));
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kMoved, 1, 7, 0.5f, 0.5f));
        ASSERT_TRUE(m_SDL.PushFinger(HostFingerEvent::kUp, 1, 7, 0.75f, 0.5f));
        ASSERT_TRUE(m_SDL.PushText("h\xC3\xA9"));
        ASSERT_TRUE(m_SDL.PushControllerAxis(0, 1, -32768));
        ASSERT_TRUE(m_SDL.PushControllerButton(0, 3, true));
        ASSERT_TRUE(m_SDL.PushControllerButton(0, 3, false));
        // No key of this host makes the feed's newline key: nothing is pushed for it.
        EXPECT_FALSE(m_SDL.PushEditKey(kHostKeyNewline));
        m_SDL.Poll();
        const std::vector<std::string> expected = {
            "finger 0 7 25", "finger 1 7 50", "finger 2 7 75", "text h\xC3\xA9", "axis 0 1 -100", "button 0 3 down", "button 0 3 up",
        };
        EXPECT_EQ(s_Input, expected);

        // Empty slots drop their events.
        GetHostInputHooks() = HostInputHooks();
        s_Input.clear();
        ASSERT_TRUE(m_SDL.PushText("x"));
        m_SDL.Poll();
        EXPECT_TRUE(s_Input.empty());
    }

    // A secondary screen's window only shows: a borderless window beside the main one; display
    // events for the main display, for displays already known and for displays SDL cannot size
    // reach no screen slot.
    TEST(SDLHostDisplays, AScreensWindowShowsBesideTheMainOneAndDisplayEventsForKnownDisplaysAreDropped)
    {
        ScopedEnvironment driver("SDL_VIDEODRIVER", "offscreen");
        SDLHost main;
        std::string why;
        if (!main.Open("main", 64, 32, why))
            GTEST_SKIP() << "the installed SDL has no offscreen video driver: " << why;
        SDLHost screen;
        ASSERT_TRUE(screen.OpenOnDisplay("screen", 0, 40, 30, why)) << why;
        EXPECT_NE(screen.WindowID(), main.WindowID());
        std::vector<uint8_t> frame(size_t(40) * 30 * 4, 90);
        ASSERT_TRUE(screen.ShowPixels(frame.data(), 40, 30, why)) << why;
        HostImage shown;
        ASSERT_TRUE(screen.ReadSurface(shown));
        EXPECT_EQ(shown.width, 40);
        EXPECT_EQ(shown.rgba[0], 90);
        screen.Close();
        EXPECT_TRUE(main.IsOpen());

        static int s_Slots = 0;
        s_Slots = 0;
        GetHostScreenHooks().connect = [](float, float, float, int32_t) { ++s_Slots; };
        GetHostScreenHooks().disconnect = [](int32_t) { ++s_Slots; };
        ASSERT_TRUE(main.PushDisplayEvent(true, 0));
        ASSERT_TRUE(main.PushDisplayEvent(false, 0));
        // Past the displays SDL has: no size to give.
        ASSERT_TRUE(main.PushDisplayEvent(true, main.GetDisplayCount()));
        main.Poll();
        EXPECT_EQ(s_Slots, 0);
        GetHostScreenHooks() = HostScreenHooks();
        main.Close();
    }
}

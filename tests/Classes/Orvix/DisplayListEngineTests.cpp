// The display list reaching the real engine's scripts: the screens' handles become the scripts'
// displays, in order, and the displays-updated handler hears of each list; the Display class's calls
// the shell registers as it starts the engine, answered without a display manager.
#include <gtest/gtest.h>

#include "Classes/Orvix/DisplayManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Scripts/Engine/Camera.h"
#include "tests/Classes/EngineSession.h"

namespace
{
    int s_DisplaysUpdated = 0;

    TEST(DisplayListEngine, TheScriptsDisplaysFollowTheListAndTheHandlerHearsEachOne)
    {
        GetEngineSession();
        s_DisplaysUpdated = 0;
        OrvixEngine::Display::get_main();
        OrvixEngine::DisplaysUpdatedHandler* previous = OrvixEngine::Display::onDisplaysUpdated;
        OrvixEngine::Display::onDisplaysUpdated = OrvixEngine::DisplaysUpdatedHandler::FromLambda([] { ++s_DisplaysUpdated; });
        int screens[3];
        void* three[3] = { &screens[0], &screens[1], &screens[2] };
        UpdateDisplayListInEngine(three, 3);
        ASSERT_EQ(OrvixEngine::Display::displays->Length(), 3u);
        EXPECT_EQ((*OrvixEngine::Display::displays)[2]->nativeDisplay, &screens[2]);
        EXPECT_EQ(OrvixEngine::Display::get_main()->nativeDisplay, &screens[0]);
        EXPECT_EQ(s_DisplaysUpdated, 1);
        UpdateDisplayListInEngine(three, 2);
        EXPECT_EQ(OrvixEngine::Display::displays->Length(), 2u);
        EXPECT_EQ(s_DisplaysUpdated, 2);
        // A list that cannot be made goes nowhere.
        UpdateDisplayListInEngine(nullptr, 2);
        EXPECT_EQ(s_DisplaysUpdated, 2);
        OrvixEngine::Display::onDisplaysUpdated = previous;
        OrvixEngine::Display::StaticConstruct();
    }

    // The session has no display manager: every display is the main screen at the screen manager's
    // size, rendering into the device's back buffers, and the display requests change nothing.
    TEST(DisplayListEngine, WithoutADisplayManagerEveryDisplayAnswersAsTheMainScreen)
    {
        GetEngineSession();
        ASSERT_EQ(DisplayManager::Instance(), nullptr);
        using OrvixEngine::Display;
        Display* main = Display::get_main();
        ASSERT_NE(main, nullptr);
        const int32_t width = GetScreenManager().GetWidth();
        const int32_t height = GetScreenManager().GetHeight();
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        EXPECT_EQ(main->get_systemWidth(), width);
        EXPECT_EQ(main->get_systemHeight(), height);
        EXPECT_EQ(main->get_renderingWidth(), width);
        EXPECT_EQ(main->get_renderingHeight(), height);
        main->Activate();
        main->Activate(100, 100, 30);
        main->SetParams(1, 2, 3, 4);
        main->SetRenderingResolution(10, 10);
        EXPECT_EQ(main->get_systemWidth(), width);
        EXPECT_EQ(main->get_renderingHeight(), height);
        const OrvixEngine::Vector3 relative = Display::RelativeMouseAt(OrvixEngine::Vector3::Make(12.7f, 99.0f, 0.0f));
        EXPECT_EQ(relative.x, 0.0f);
        EXPECT_EQ(relative.y, 0.0f);
        EXPECT_EQ(relative.z, 0.0f);
        const OrvixEngine::RenderBuffer color = main->get_colorBuffer();
        EXPECT_EQ(color.m_RenderTextureInstanceID, 0);
        EXPECT_EQ(color.GetNativeRenderBufferPtr(), GetGfxDevice().GetBackBufferColorSurface());
        EXPECT_EQ(main->get_depthBuffer().GetNativeRenderBufferPtr(), GetGfxDevice().GetBackBufferDepthSurface());
    }
}

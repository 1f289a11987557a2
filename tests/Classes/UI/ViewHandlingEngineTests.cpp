// The view handling on the real engine with the default data: the game UI in place after the
// start, and a script's orientation requests carried out before the next frame.
#include <gtest/gtest.h>

#include "Classes/UI/OrvixViewController.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Host/HostViewController.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "tests/Classes/EngineSession.h"
#include "tests/Support/LogCapture.h"

namespace
{
    void RunOneFrame(EngineSession& session)
    {
        const int64_t frames = session.controller->GetFrameCount();
        for (int i = 0; i < 8 && session.controller->GetFrameCount() == frames; ++i)
            session.loop.RunOneTurn();
        EXPECT_EQ(session.controller->GetFrameCount(), frames + 1);
    }
}

TEST(ViewHandlingOnTheEngine, OrientationRequestsTurnTheInterfaceBeforeTheNextFrame)
{
    EngineSession& session = GetEngineSession();
    OrvixAppController& controller = *session.controller;
    ASSERT_TRUE(controller.IsStarted());
    EXPECT_TRUE(session.startErrors.empty());
    // The default data autorotates: the autorotating controller shows, the splash is gone.
    ASSERT_TRUE(IsAutorotating());
    EXPECT_EQ(controller.GetRootController(), controller.GetViewControllerForOrientation(0));
    EXPECT_EQ(SplashScreen::Instance(), nullptr);

    LogCapture log;
    // A script fixes portrait on the landscape window.
    GetScreenManager().RequestOrientation(1);
    const int commits = HostTransaction::CommitCount();
    RunOneFrame(session);
    EXPECT_EQ(controller.GetRootController(), controller.GetViewControllerForOrientation(1));
    EXPECT_EQ(GetHostRootViewController(), controller.GetRootController());
    EXPECT_EQ(GetHostStatusBarOrientation(), 1);
    EXPECT_EQ(HostTransaction::CommitCount(), commits + 1);
    int32_t width = 0, height = 0;
    session.window.GetPixelSize(width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 320);
    EXPECT_EQ(GetScreenState().currentWidth, 200);
    EXPECT_EQ(GetScreenState().currentHeight, 320);
    EXPECT_EQ(GetScreenState().currentOrientation, 1);

    // The same request again: nothing more.
    RunOneFrame(session);
    EXPECT_EQ(HostTransaction::CommitCount(), commits + 1);

    // Back to landscape right, then autorotation: the autorotating controller once, and the host
    // looks at the device again.
    GetScreenManager().RequestOrientation(3);
    RunOneFrame(session);
    EXPECT_EQ(GetScreenState().currentWidth, 320);
    EXPECT_EQ(GetScreenState().currentOrientation, 3);
    GetScreenManager().RequestOrientation(5);
    const int attempts = HostViewController::AttemptRotationCount();
    RunOneFrame(session);
    RunOneFrame(session);
    EXPECT_EQ(controller.GetRootController(), controller.GetViewControllerForOrientation(0));
    EXPECT_EQ(HostViewController::AttemptRotationCount(), attempts + 1);
    for (LogType type : log.Types())
        EXPECT_NE(type, kLogTypeError);
}

// The application controller's view handling against a fake engine: the root controller made at
// launch, the game UI shown at the start, fixed orientation requests carried out inside one
// transaction, and the switch to autorotation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/OrvixAppController.h"
#include "Classes/UI/OrvixViewController.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostViewController.h"
#include "Platform/Host/HostWindow.h"
#include "tests/Classes/FakeEngine.h"

namespace
{
    std::vector<std::string> s_ViewAssertions;
    void RecordViewAssertion(const char* text, const char*, int) { s_ViewAssertions.push_back(text); }

    // What the engine view heard, with the status bar and whether a transaction was open.
    std::vector<std::string> s_View;
    // Writes the new orientation first and the old one second: a turn from 1 to 3 inside a
    // transaction reads "will 3 1 in".
    void ViewWillRotate(int32_t to, int32_t from)
    {
        s_View.push_back("will " + std::to_string(to) + " " + std::to_string(from) + (HostTransaction::IsOpen() ? " in" : ""));
    }
    // Carries no transaction mark, so a "layout" entry shows only its place among the others.
    void ViewLayout() { s_View.push_back("layout"); }
    void ViewDidRotate() { s_View.push_back(std::string("did") + (HostTransaction::IsOpen() ? " in" : "")); }

    class AppControllerViewHandling : public testing::Test
    {
    protected:
        // The view kit, the view controller state and the host settings are shared by the whole
        // process. They are reset here as well as in the destructor, so a test does not depend on
        // what ran before it.
        AppControllerViewHandling()
            : m_Clock(5000)
            , m_Application(m_Loop, m_Center)
        {
            ResetHostViewKit();
            ResetOrvixViewControllerState();
            // The host settings are read once per process, from the first bundle launched: the one
            // "/bundle" would give (none), whichever launch came first.
            m_SavedSettings = GetCurrentHostSettings();
            SetCurrentHostSettings(HostSettings());
            m_Engine = MakeFakeEngine();
            // The fake engine gets the same virtual clock as the application controller, so both
            // see one time.
            Fake().clock = &m_Clock;
            m_Settings.bundlePath = "/bundle";
            m_Settings.launchOrientation = 1;
            m_Settings.rootViewWillRotate = &ViewWillRotate;
            m_Settings.rootViewLayout = &ViewLayout;
            m_Settings.rootViewDidRotate = &ViewDidRotate;
            s_ViewAssertions.clear();
            s_View.clear();
            SetHostAssertionHandler(&RecordViewAssertion);
        }
        ~AppControllerViewHandling() override
        {
            // Destroyed by hand while the shared host state still stands. Left to the member
            // destructors, the controller would go only after this body had already reset that
            // state.
            m_Controller.reset();
            SetCurrentHostSettings(m_SavedSettings);
            SetHostAssertionHandler(nullptr);
            ResetHostViewKit();
            ResetOrvixViewControllerState();
        }

        // Creates the controller, passes it the command line and launches it, but runs no turn of
        // the loop. The game starts in the first turn afterwards, so a test can look at the state
        // between launch and start. A requested orientation has to be set in the fake engine
        // before this call if the launch is to see it.
        OrvixAppController& Launch()
        {
            m_Controller = std::make_unique<OrvixAppController>(m_Settings, m_Engine, m_Application, m_Clock, m_Window);
            const char* argv[] = {"orvix-player", "-batchmode"};
            m_Controller->Main(2, argv);
            m_Application.Launch(*m_Controller);
            return *m_Controller;
        }

        // Runs the two loop turns after which the tests expect a changed orientation request to be
        // carried out and the next frame to be run.
        void Refresh()
        {
            m_Loop.RunOneTurn();
            m_Loop.RunOneTurn();
        }

        VirtualHeadlessClock m_Clock;
        HostRunLoop m_Loop;
        HostNotificationCenter m_Center;
        // Built from the loop and the notification centre, so it has to be declared after both:
        // members are initialised in the order of their declaration, whatever the constructor's
        // list says.
        HostApplication m_Application;
        FixedSizeHostWindow m_Window;
        AppControllerSettings m_Settings;
        EngineEntryPoints m_Engine;
        std::unique_ptr<OrvixAppController> m_Controller;
        // Holds the settings found at construction until the destructor puts them back, so that
        // other tests in the process are not left with the empty ones.
        HostSettings m_SavedSettings;
    };
}

TEST_F(AppControllerViewHandling, LaunchMakesTheRootControllerAndTheStartShowsIt)
{
    Fake().requestedOrientation = 1;
    OrvixAppController& controller = Launch();
    HostViewController* portrait = controller.GetViewControllerForOrientation(1);
    ASSERT_NE(portrait, nullptr);
    // The portrait controller is already the application's root here, although the window still
    // shows the splash controller. The two roots become the same only at the start.
    EXPECT_EQ(controller.GetRootController(), portrait);
    EXPECT_EQ(portrait->GetView(), controller.GetRootView());
    EXPECT_TRUE(portrait->WantsFullScreenLayout());
    EXPECT_EQ(controller.GetRootView()->GetAutoresizingMask(), 0x12u);
    EXPECT_EQ(controller.GetCurOrientation(), 1);
    // The splash holds the window, and animations wait for the game.
    ASSERT_NE(SplashScreenController::Instance(), nullptr);
    EXPECT_EQ(GetHostRootViewController(), SplashScreenController::Instance());
    EXPECT_EQ(SplashScreen::Instance()->Image(), nullptr) << "no picture in the bundle";
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr) << "no spinner without the key";
    EXPECT_FALSE(HostView::AreAnimationsEnabled());

    // One turn is enough for the start: the window passes from the splash to the portrait
    // controller, both splash objects are gone and animations are allowed again.
    m_Loop.RunOneTurn();
    ASSERT_TRUE(controller.IsStarted());
    EXPECT_EQ(GetHostRootViewController(), portrait);
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_TRUE(HostView::AreAnimationsEnabled());
    // The first frame was drawn and not presented.
    EXPECT_EQ(controller.GetFrameCount(), 1);
    EXPECT_EQ(controller.GetPresentCount(), 0);
    EXPECT_TRUE(s_ViewAssertions.empty());
}

TEST_F(AppControllerViewHandling, AFixedRequestTurnsTheInterfaceOnceInsideOneTransaction)
{
    Fake().requestedOrientation = 1;
    OrvixAppController& controller = Launch();
    m_Loop.RunOneTurn();
    ASSERT_TRUE(controller.IsStarted());

    Fake().requestedOrientation = 3;
    s_View.clear();
    // Launch and start have already added calls and perhaps commits, so both are measured from
    // here and not from zero.
    const size_t firstCall = Fake().calls.size();
    const int commits = HostTransaction::CommitCount();
    Refresh();
    HostViewController* landscapeRight = controller.GetViewControllerForOrientation(3);
    ASSERT_NE(landscapeRight, nullptr);
    EXPECT_EQ(controller.GetRootController(), landscapeRight);
    EXPECT_EQ(GetHostRootViewController(), landscapeRight);
    EXPECT_EQ(landscapeRight->GetView(), controller.GetRootView());
    // There is one root view, and it moves to the new controller. The portrait controller is kept
    // but no longer holds a view.
    EXPECT_EQ(controller.GetViewControllerForOrientation(1)->GetView(), nullptr);
    EXPECT_EQ(GetHostStatusBarOrientation(), 3);
    EXPECT_EQ(controller.GetCurOrientation(), 3);
    EXPECT_EQ(HostTransaction::CommitCount(), commits + 1);
    // The view turns (the fixed controller's appearance reports its orientation too) and is rebuilt,
    // all inside the transaction.
    EXPECT_EQ(s_View, std::vector<std::string>({"will 3 1 in", "will 3 0 in", "did in", "layout", "did in"}));
    // The device finished its work before the turn; the frame came after it.
    const std::vector<std::string> calls = FakeCallsFrom(firstCall);
    // Has to stop the test on failure, since the first and last elements are read next and an
    // empty list has neither.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "FinishRenderingForRotation");
    EXPECT_EQ(calls.back(), "PlayerLoopOnce batch");

    // The same request again changes nothing.
    s_View.clear();
    const size_t secondCall = Fake().calls.size();
    Refresh();
    EXPECT_TRUE(s_View.empty());
    EXPECT_EQ(HostTransaction::CommitCount(), commits + 1);
    // Frames go on running during the second refresh, so the list need not be empty; only the wait
    // for the device must be absent.
    for (const std::string& call : FakeCallsFrom(secondCall))
        EXPECT_NE(call, "FinishRenderingForRotation");
    EXPECT_TRUE(s_ViewAssertions.empty());
}

TEST_F(AppControllerViewHandling, SwitchingToAutorotationInstallsTheAutorotatingControllerOnce)
{
    Fake().requestedOrientation = 4;
    OrvixAppController& controller = Launch();
    m_Loop.RunOneTurn();
    ASSERT_TRUE(controller.IsStarted());
    EXPECT_EQ(controller.GetRootController(), controller.GetViewControllerForOrientation(4));

    // In this test 5 is the request for autorotation, while the controller for it is looked up
    // under 0.
    Fake().requestedOrientation = 5;
    const int attempts = HostViewController::AttemptRotationCount();
    Refresh();
    HostViewController* autorotating = controller.GetViewControllerForOrientation(0);
    ASSERT_NE(autorotating, nullptr);
    EXPECT_EQ(controller.GetRootController(), autorotating);
    EXPECT_EQ(GetHostRootViewController(), autorotating);
    // Installing the autorotating controller asks the host once to try a rotation. The second
    // refresh, with the request still at 5, must not ask again.
    EXPECT_EQ(HostViewController::AttemptRotationCount(), attempts + 1);
    Refresh();
    EXPECT_EQ(HostViewController::AttemptRotationCount(), attempts + 1);

    // Back to a fixed orientation: the kept controller returns, even for the orientation showing.
    Fake().requestedOrientation = 4;
    Refresh();
    EXPECT_EQ(controller.GetRootController(), controller.GetViewControllerForOrientation(4));
    EXPECT_TRUE(s_ViewAssertions.empty());
}

TEST_F(AppControllerViewHandling, BeforeTheStartATurnDoesNotWaitForTheDevice)
{
    Fake().requestedOrientation = 1;
    OrvixAppController& controller = Launch();
    const size_t firstCall = Fake().calls.size();
    // Called directly after the launch without a loop turn, so the game has not started. The root
    // controller changes at once, but the engine hears nothing, whereas a turn after the start
    // begins with FinishRenderingForRotation.
    controller.OrientInterface(3);
    EXPECT_EQ(controller.GetRootController(), controller.GetViewControllerForOrientation(3));
    EXPECT_TRUE(FakeCallsFrom(firstCall).empty());
}

TEST_F(AppControllerViewHandling, WithoutOrientationRequestsNoControllerIsMade)
{
    // Launches with the fake engine's requested orientation left untouched. The start still has to
    // remove the splash and allow animations, even though no controller takes the splash's place
    // and the window's root becomes null.
    OrvixAppController& controller = Launch();
    m_Loop.RunOneTurn();
    ASSERT_TRUE(controller.IsStarted());
    EXPECT_EQ(controller.GetRootController(), nullptr);
    EXPECT_EQ(GetHostRootViewController(), nullptr);
    EXPECT_TRUE(HostView::AreAnimationsEnabled());
    EXPECT_TRUE(s_ViewAssertions.empty());
}

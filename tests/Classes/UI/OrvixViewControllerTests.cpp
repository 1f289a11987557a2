// The view controllers: status-bar answers, the fixed controllers' masks and reported orientations,
// the autorotating controller's mask and its guard, and both rotation paths.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/OrvixViewController.h"
#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostObject.h"
#include "Platform/Host/HostSettings.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "tests/Classes/UI/SystemVersionScope.h"

namespace
{
    // What the application controller hears, in order.
    struct RecordingDelegate : OrvixOrientationDelegate
    {
        // All three callbacks write to this one list, so a comparison checks their order as well
        // as their arguments. "will" carries the new orientation, "did" the old one.
        std::vector<std::string> calls;
        void UpdateAppOrientation(int32_t o) override { calls.push_back("update " + std::to_string(o)); }
        void InterfaceWillChangeOrientationTo(int32_t o) override { calls.push_back("will " + std::to_string(o)); }
        void InterfaceDidChangeOrientationFrom(int32_t o) override { calls.push_back("did " + std::to_string(o)); }
    };

    // Counts layout requests instead of carrying them out, which shows whether and when a
    // controller lays its view out again.
    struct CountingView : HostView
    {
        int layouts = 0;
        void LayoutSubviews() override { ++layouts; }
    };

    std::vector<std::string> s_ViewControllerAssertions;
    void RecordViewControllerAssertion(const char* text, const char*, int)
    {
        s_ViewControllerAssertions.push_back(text);
    }

    class OrvixViewControllers : public testing::Test
    {
    protected:
        // The status bar answers and the choice of rotation path are kept for the whole process.
        // Without the reset, the first test to touch them would decide them for all later ones.
        void SetUp() override
        {
            ResetOrvixViewControllerState();
            ResetHostViewKit();
            SetOrvixOrientationDelegate(&m_Delegate);
            m_SavedSettings = GetCurrentHostSettings();
            for (const char* name : {"kOrvixViewWillAppear", "kOrvixViewDidAppear", "kOrvixViewWillDisappear", "kOrvixViewDidDisappear",
                     "kOrvixInterfaceWillChangeOrientation", "kOrvixInterfaceDidChangeOrientation"})
                HostNotificationCenter::Default().AddObserver(&m_Observer, "note:", name);
            // The notification arrives as an untyped pointer. Only its name is kept, in order of
            // arrival.
            m_Observer.Implement("note:", [this](const void* argument) { m_Notes.push_back(static_cast<const HostNotification*>(argument)->name); });
        }

        void TearDown() override
        {
            // The default notification centre outlives the fixture, and the observer's callback
            // holds a pointer to it. Left registered, a later notification would reach a destroyed
            // object.
            HostNotificationCenter::Default().RemoveObserver(&m_Observer);
            SetOrvixOrientationDelegate(nullptr);
            SetCurrentHostSettings(m_SavedSettings);
            ResetOrvixViewControllerState();
            ResetHostViewKit();
        }

        RecordingDelegate m_Delegate;
        HostObject m_Observer;
        std::vector<std::string> m_Notes;
        HostSettings m_SavedSettings;
    };
}

TEST(OrvixViewControllerSettings, StatusBarAnswersFromTheHostSettings)
{
    struct Case
    {
        const char* hidden;
        bool expectHidden;
    };
    // A null entry means the key is not set at all, which hides the bar; an empty string is a set
    // value and shows it. " +007" counts as yes: the blank, the sign and the zeros are passed over
    // and a non-zero digit follows.
    const Case hiddenCases[] = {
        {nullptr, true}, {"YES", true}, {"true", true}, {"1", true}, {" +007", true}, {"NO", false}, {"false", false}, {"0", false}, {"", false},
    };
    for (const Case& c : hiddenCases)
    {
        HostSettings settings;
        if (c.hidden != nullptr)
            settings.values["UIStatusBarHidden"] = c.hidden;
        EXPECT_EQ(StatusBarHiddenFromSettings(settings), c.expectHidden) << (c.hidden != nullptr ? c.hidden : "(absent)");
    }
    struct StyleCase
    {
        const char* style;
        int32_t expect;
    };
    // Only the two black styles give 1. The light style gives 0, the same as the default and a
    // missing key.
    const StyleCase styleCases[] = {
        {nullptr, 0},
        {"UIStatusBarStyleBlackOpaque", 1},
        {"UIStatusBarStyleBlackTranslucent", 1},
        {"UIStatusBarStyleLightContent", 0},
        {"UIStatusBarStyleDefault", 0},
    };
    for (const StyleCase& c : styleCases)
    {
        HostSettings settings;
        if (c.style != nullptr)
            settings.values["UIStatusBarStyle"] = c.style;
        EXPECT_EQ(StatusBarStyleFromSettings(settings), c.expect) << (c.style != nullptr ? c.style : "(absent)");
    }
}

TEST_F(OrvixViewControllers, StatusBarAnswersAreComputedOnceForTheProcess)
{
    HostSettings settings;
    // Both values differ from what empty settings answer, which is style 0 and a hidden bar. A
    // controller that computed its answers again after the change below would therefore be
    // noticed.
    settings.values["UIStatusBarStyle"] = "UIStatusBarStyleBlackOpaque";
    settings.values["UIStatusBarHidden"] = "NO";
    SetCurrentHostSettings(settings);
    OrvixPortraitOnlyViewController first;
    EXPECT_FALSE(first.PrefersStatusBarHidden());
    EXPECT_EQ(first.PreferredStatusBarStyle(), 1);
    // The settings change later; every controller keeps the first answers.
    SetCurrentHostSettings(HostSettings());
    // A different class from the first, which shows that the kept answers are shared by the
    // controller classes and not held for each of them.
    OrvixLandscapeLeftOnlyViewController second;
    EXPECT_FALSE(second.PrefersStatusBarHidden());
    EXPECT_EQ(second.PreferredStatusBarStyle(), 1);
    EXPECT_TRUE(second.ShouldAutorotate());
}

TEST_F(OrvixViewControllers, FixedControllersAllowOneOrientationAndReportIt)
{
    struct Case
    {
        std::unique_ptr<OrvixFixedOrientationViewController> controller;
        uint32_t mask;
        int32_t reported;
    };
    Case cases[4];
    // Each mask is 1 shifted left by the reported orientation: 1 gives 0x2, 2 gives 0x4, 3 gives
    // 0x8 and 4 gives 0x10. The landscape rows are easy to mix up, because left is 4 and right is
    // 3.
    cases[0] = {std::make_unique<OrvixPortraitOnlyViewController>(), 0x2, 1};
    cases[1] = {std::make_unique<OrvixPortraitUpsideDownOnlyViewController>(), 0x4, 2};
    cases[2] = {std::make_unique<OrvixLandscapeLeftOnlyViewController>(), 0x10, 4};
    cases[3] = {std::make_unique<OrvixLandscapeRightOnlyViewController>(), 0x8, 3};
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.reported);
        // The four controllers report to the same delegate and observer, so both lists are emptied
        // for each case.
        m_Delegate.calls.clear();
        m_Notes.clear();
        EXPECT_EQ(c.controller->SupportedInterfaceOrientations(), c.mask);
        c.controller->ViewWillAppear(false);
        c.controller->ViewDidAppear(false);
        c.controller->ViewWillDisappear(false);
        c.controller->ViewDidDisappear(false);
        // One report for the whole round of appearing and disappearing. The delegate and the
        // notifications have separate lists, so this does not tell which of the four calls made
        // it.
        EXPECT_EQ(m_Delegate.calls, std::vector<std::string>({"update " + std::to_string(c.reported)}));
        EXPECT_EQ(m_Notes, std::vector<std::string>({"kOrvixViewWillAppear", "kOrvixViewDidAppear", "kOrvixViewWillDisappear", "kOrvixViewDidDisappear"}));
    }
}

TEST_F(OrvixViewControllers, DefaultControllerAllowsTheScreenManagersOrientations)
{
    // The screen manager may already exist from elsewhere in the process. The test creates one
    // only if there is none, and releases only the one it created.
    const bool ownScreenManager = GetScreenManagerPtr() == nullptr;
    if (ownScreenManager)
        CreateScreenManager();
    const ScreenState savedState = GetScreenState();
    const int32_t savedAllowed = GetScreenManager().GetAllowedOrientations();
    // Clears the four orientation bits first, since the next call only adds to those already
    // allowed.
    GetScreenManager().SetAllowedOrientation(0xF, false);
    // Portrait (bit 0) and landscape left (bit 3).
    GetScreenManager().SetAllowedOrientation(0x9, true);

    s_ViewControllerAssertions.clear();
    SetHostAssertionHandler(&RecordViewControllerAssertion);
    OrvixDefaultViewController controller;
    GetScreenState().requestedOrientation = 5;
    // The screen manager counts its bits from 0 and the controller mask from 1, so each bit moves
    // up by one: 0x1 becomes 0x2, 0x8 becomes 0x10, and together they are 0x12.
    EXPECT_EQ(controller.SupportedInterfaceOrientations(), 0x12u);
    EXPECT_TRUE(s_ViewControllerAssertions.empty());
    // Only an autorotating game may use it.
    GetScreenState().requestedOrientation = 1;
    // Called for its assertion alone; the mask it returns does not matter here.
    controller.SupportedInterfaceOrientations();
    SetHostAssertionHandler(nullptr);
    EXPECT_EQ(s_ViewControllerAssertions, std::vector<std::string>({"OrvixDefaultViewController should be used only if orvix is set to autorotate"}));

    // Cleared again before the saved bits are added. If only portrait had been allowed before,
    // landscape left would otherwise stay on.
    GetScreenManager().SetAllowedOrientation(0xF, false);
    GetScreenManager().SetAllowedOrientation(savedAllowed, true);
    GetScreenState() = savedState;
    if (ownScreenManager)
        ReleaseScreenManager();
}

TEST_F(OrvixViewControllers, SizeTransitionTowardsASupportedOrientation)
{
    // Has to come before the first controller: the rotation path is chosen once, from the system
    // version, and 8.0 selects the size transition.
    SystemVersionScope version("8.0");
    OrvixLandscapeRightOnlyViewController controller;
    ASSERT_TRUE(OrvixViewControllerBase::UsesSizeTransition());
    CountingView view;
    controller.SetView(&view);
    controller.SetInterfaceOrientation(1);

    HostView::SetAnimationsEnabled(true);
    // The coordinator gives a turn and not a target. A turn of +90 degrees from the shown
    // orientation 1 leads to 3, the one orientation this controller supports.
    HostTransitionCoordinator coordinator(TransformForOrientation(3));
    // Only the first half of the rotation. The layout and the "did" call wait until the
    // coordinator completes.
    controller.ViewWillTransitionToSize(480, 320, &coordinator);
    EXPECT_EQ(m_Delegate.calls, std::vector<std::string>({"will 3"}));
    EXPECT_EQ(controller.BaseRotationCalls(), 1);
    EXPECT_EQ(view.layouts, 0);
    // During the turn animations follow the player setting.
    EXPECT_EQ(HostView::AreAnimationsEnabled(), GetUseOSAutorotation());

    coordinator.Complete();
    // "did" names the orientation left behind, so it is 1 although the interface now faces 3.
    EXPECT_EQ(m_Delegate.calls, std::vector<std::string>({"will 3", "did 1"}));
    EXPECT_EQ(view.layouts, 1);
    EXPECT_TRUE(HostView::AreAnimationsEnabled());
    // This path posts no orientation notifications, and the older pair is the platform's own.
    EXPECT_TRUE(m_Notes.empty());
    controller.WillRotateToInterfaceOrientation(3, 0.3);
    // Still the two earlier entries: on the size transition path the older call does not reach the
    // delegate.
    EXPECT_EQ(m_Delegate.calls.size(), 2u);
}

TEST_F(OrvixViewControllers, SizeTransitionTowardsAnUnsupportedOrientationChangesNothing)
{
    SystemVersionScope version("9.1");
    OrvixPortraitOnlyViewController controller;
    CountingView view;
    controller.SetView(&view);
    controller.SetInterfaceOrientation(1);
    // Switched off beforehand so that a completion which wrongly ran the end of the rotation would
    // show, since that end switches animations on.
    HostView::SetAnimationsEnabled(false);

    HostTransitionCoordinator coordinator(TransformForOrientation(3));
    // The turn leads from 1 to 3, which the portrait mask 0x2 does not contain. The transition
    // stops before the delegate and before the base class, and completing it later adds nothing.
    controller.ViewWillTransitionToSize(480, 320, &coordinator);
    coordinator.Complete();
    EXPECT_TRUE(m_Delegate.calls.empty());
    EXPECT_EQ(controller.BaseRotationCalls(), 0);
    EXPECT_EQ(view.layouts, 0);
    EXPECT_FALSE(HostView::AreAnimationsEnabled());

    // Without a coordinator there is no turn: the shown orientation is supported and the transition goes on.
    controller.ViewWillTransitionToSize(320, 480, nullptr);
    EXPECT_EQ(m_Delegate.calls, std::vector<std::string>({"will 1"}));
    EXPECT_EQ(controller.BaseRotationCalls(), 1);
}

TEST_F(OrvixViewControllers, BeforeSystem8RotationsRunThroughTheWillDidPair)
{
    SystemVersionScope version("7.1");
    OrvixDefaultViewController controller;
    ASSERT_FALSE(OrvixViewControllerBase::UsesSizeTransition());
    CountingView view;
    controller.SetView(&view);

    // Here the target orientation is passed directly, so no turn has to be worked out from a
    // transform.
    controller.WillRotateToInterfaceOrientation(4, 0.3);
    controller.DidRotateFromInterfaceOrientation(1);
    EXPECT_EQ(m_Delegate.calls, std::vector<std::string>({"will 4", "did 1"}));
    EXPECT_EQ(m_Notes, std::vector<std::string>({"kOrvixInterfaceWillChangeOrientation", "kOrvixInterfaceDidChangeOrientation"}));
    EXPECT_EQ(view.layouts, 1);
    // Both halves of the pair call the base class, hence 2, where a size transition counts 1.
    EXPECT_EQ(controller.BaseRotationCalls(), 2);
    EXPECT_TRUE(HostView::AreAnimationsEnabled());

    // The choice was made once: a later system version does not change the path.
    version.Set("9.1");
    // Even a controller created under the new version follows the old path.
    OrvixPortraitOnlyViewController later;
    EXPECT_FALSE(OrvixViewControllerBase::UsesSizeTransition());
}

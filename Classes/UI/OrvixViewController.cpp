// The shell's view controllers.
#include "Classes/UI/OrvixViewController.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "Classes/OrvixAppController.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostSettings.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
    // One delegate serves all the controllers; each use tests it for null, so rotations work
    // before one is set and after it is cleared.
    OrvixOrientationDelegate* s_OrientationDelegate = nullptr;

    // The status-bar answers: computed once, their initial values as the platform starts.
    bool s_StatusBarHiddenComputed = false;
    uint8_t s_StatusBarHidden = 1;
    bool s_StatusBarStyleComputed = false;
    uint8_t s_StatusBarStyle = 0;

    // The rotation path: 0 not chosen yet, 1 the will/did pair, 2 the size transition.
    int s_RotationPath = 0;

    // The pointer looks into the map's own string, so it holds only while settings is left
    // unchanged. Null means the key is absent, which the callers tell apart from an empty value.
    const char* FindSetting(const HostSettings& settings, const char* key)
    {
        auto found = settings.values.find(key);
        return found != settings.values.end() ? found->second.c_str() : nullptr;
    }
}

void SetOrvixOrientationDelegate(OrvixOrientationDelegate* orientationDelegate)
{
    s_OrientationDelegate = orientationDelegate;
}

OrvixOrientationDelegate* GetOrvixOrientationDelegate()
{
    return s_OrientationDelegate;
}

bool HostTextBoolValue(const char* text)
{
    if (text == nullptr)
        return false;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // One sign at most is passed over, then the zeros: " -012" stops at the 1 and is true, while
    // "00", "0.5" and "+-1" stop at the end, the point and the second sign and are false.
    if (*text == '+' || *text == '-')
        ++text;
    while (*text == '0')
        ++text;
    const char first = *text;
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
}

bool StatusBarHiddenFromSettings(const HostSettings& settings)
{
    const char* value = FindSetting(settings, "UIStatusBarHidden");
    return value == nullptr ? true : HostTextBoolValue(value);
}

int32_t StatusBarStyleFromSettings(const HostSettings& settings)
{
    const char* value = FindSetting(settings, "UIStatusBarStyle");
    if (value != nullptr && (std::strcmp(value, "UIStatusBarStyleBlackOpaque") == 0 || std::strcmp(value, "UIStatusBarStyleBlackTranslucent") == 0))
        return 1;
    return 0;
}

void ResetOrvixViewControllerState()
{
    s_StatusBarHiddenComputed = false;
    s_StatusBarHidden = 1;
    s_StatusBarStyleComputed = false;
    s_StatusBarStyle = 0;
    s_RotationPath = 0;
}

OrvixViewControllerBase::OrvixViewControllerBase()
{
    // The choice the platform makes by installing methods on the class, made once.
    if (s_RotationPath == 0)
        s_RotationPath = IsSystemVersionAtLeast(kSystemVersion80) ? 2 : 1;
}

bool OrvixViewControllerBase::UsesSizeTransition()
{
    // False while no controller has been made, since the path is then still 0.
    return s_RotationPath == 2;
}

bool OrvixViewControllerBase::PrefersStatusBarHidden() const
{
    if (!s_StatusBarHiddenComputed)
    {
        // Later changes to the host settings go unseen, as the answer is kept until
        // ResetOrvixViewControllerState clears the flag set below.
        s_StatusBarHidden = StatusBarHiddenFromSettings(GetCurrentHostSettings()) ? 1 : 0;
        s_StatusBarHiddenComputed = true;
    }
    return s_StatusBarHidden != 0;
}

int32_t OrvixViewControllerBase::PreferredStatusBarStyle() const
{
    if (!s_StatusBarStyleComputed)
    {
        s_StatusBarStyle = static_cast<uint8_t>(StatusBarStyleFromSettings(GetCurrentHostSettings()));
        s_StatusBarStyleComputed = true;
    }
    return s_StatusBarStyle;
}

void OrvixViewControllerBase::ViewWillAppear(bool animated)
{
    HostViewController::ViewWillAppear(animated);
    AppController_SendNotification("kOrvixViewWillAppear");
}

void OrvixViewControllerBase::ViewDidAppear(bool animated)
{
    HostViewController::ViewDidAppear(animated);
    AppController_SendNotification("kOrvixViewDidAppear");
}

void OrvixViewControllerBase::ViewWillDisappear(bool animated)
{
    HostViewController::ViewWillDisappear(animated);
    AppController_SendNotification("kOrvixViewWillDisappear");
}

void OrvixViewControllerBase::ViewDidDisappear(bool animated)
{
    HostViewController::ViewDidDisappear(animated);
    AppController_SendNotification("kOrvixViewDidDisappear");
}

void OrvixViewControllerBase::WillRotateToInterfaceOrientation(int32_t orientation, double duration)
{
    // Each of the three overrides does the engine's work on one path and hands the event to the
    // host class on the other, so a platform that sends both kinds of event does not have one
    // rotation handled twice.
    if (UsesSizeTransition())
        HostViewController::WillRotateToInterfaceOrientation(orientation, duration);
    else
        RotationWillBegin(orientation, duration);
}

void OrvixViewControllerBase::DidRotateFromInterfaceOrientation(int32_t previousOrientation)
{
    if (UsesSizeTransition())
        HostViewController::DidRotateFromInterfaceOrientation(previousOrientation);
    else
        RotationDidEnd(previousOrientation);
}

void OrvixViewControllerBase::ViewWillTransitionToSize(float width, float height, HostTransitionCoordinator* coordinator)
{
    if (UsesSizeTransition())
        SizeTransitionWillBegin(width, height, coordinator);
    else
        HostViewController::ViewWillTransitionToSize(width, height, coordinator);
}

void OrvixViewControllerBase::RotationWillBegin(int32_t orientation, double duration)
{
    // Without the system's autorotation the turn is not animated. Animations then stay off until
    // RotationDidEnd turns them on again, so the two calls have to come as a pair.
    HostView::SetAnimationsEnabled(GetUseOSAutorotation());
    if (s_OrientationDelegate != nullptr)
        s_OrientationDelegate->InterfaceWillChangeOrientationTo(orientation);
    KeyboardDelegate::StartReorientation();
    AppController_SendNotification("kOrvixInterfaceWillChangeOrientation");
    HostViewController::WillRotateToInterfaceOrientation(orientation, duration);
}

void OrvixViewControllerBase::RotationDidEnd(int32_t previousOrientation)
{
    // Layout runs first, so the delegate, the keyboard and the notification's listeners are told
    // when the view has already been laid out for the new orientation.
    if (GetView() != nullptr)
        GetView()->LayoutSubviews();
    if (s_OrientationDelegate != nullptr)
        s_OrientationDelegate->InterfaceDidChangeOrientationFrom(previousOrientation);
    KeyboardDelegate::FinishReorientation();
    HostView::SetAnimationsEnabled(true);
    AppController_SendNotification("kOrvixInterfaceDidChangeOrientation");
    HostViewController::DidRotateFromInterfaceOrientation(previousOrientation);
}

void OrvixViewControllerBase::SizeTransitionWillBegin(float width, float height, HostTransitionCoordinator* coordinator)
{
    const int32_t from = InterfaceToEngineOrientation(InterfaceOrientation());
    HostAffineTransform none;
    none.a = none.d = 0.0f;
    // The coordinator gives a transform and no orientation, so the target is worked out: from 1
    // with a turn of +90 degrees gives 3. Without a coordinator a and d are zero; with b zero as
    // well the angle is 0 and the target equals from.
    const int32_t target = OrientationAfterTransform(from, coordinator != nullptr ? coordinator->TargetTransform() : none);
    // A turn towards an orientation this controller refuses is not ours to follow.
    if ((SupportedInterfaceOrientations() & (1u << EngineToInterfaceOrientation(target))) == 0)
        return;
    // Nothing has been changed up to here, so the early return leaves animations and the keyboard
    // as they were and has nothing to undo.
    HostView::SetAnimationsEnabled(GetUseOSAutorotation());
    KeyboardDelegate::StartReorientation();
    if (s_OrientationDelegate != nullptr)
        s_OrientationDelegate->InterfaceWillChangeOrientationTo(EngineToInterfaceOrientation(target));
    // The second callback is the counterpart of the steps above. It takes from by value, because
    // the controller's own orientation may have changed by then, and holds a plain this, so the
    // controller has to outlive the transition.
    if (coordinator != nullptr)
        coordinator->AnimateAlongsideTransition([]() {}, [this, from]() { SizeTransitionCompleted(from); });
    HostViewController::ViewWillTransitionToSize(width, height, coordinator);
}

void OrvixViewControllerBase::SizeTransitionCompleted(int32_t from)
{
    if (GetView() != nullptr)
        GetView()->LayoutSubviews();
    if (s_OrientationDelegate != nullptr)
        s_OrientationDelegate->InterfaceDidChangeOrientationFrom(EngineToInterfaceOrientation(from));
    KeyboardDelegate::FinishReorientation();
    HostView::SetAnimationsEnabled(true);
}

uint32_t OrvixDefaultViewController::SupportedInterfaceOrientations() const
{
    if (!IsAutorotating())
        HOST_ASSERT_FAILED("OrvixDefaultViewController should be used only if orvix is set to autorotate");
    const ScreenManager* screen = GetScreenManagerPtr();
    const int32_t allowed = screen != nullptr ? screen->GetAllowedOrientations() : 0;
    uint32_t mask = 0;
    // The screen manager keeps orientation o in bit o - 1, the host in bit o: allowed 9 (bits 0
    // and 3) means orientations 1 and 4 and gives the mask 0x12. Without a screen manager the mask
    // is 0.
    for (int32_t o = 1; o <= 4; ++o)
    {
        if ((allowed & (1 << (o - 1))) != 0)
            mask |= 1u << o;
    }
    return mask;
}

void OrvixFixedOrientationViewController::ViewWillAppear(bool animated)
{
    // Told before the base posts its notification, so that listeners run after the application has
    // its new orientation.
    if (s_OrientationDelegate != nullptr)
        s_OrientationDelegate->UpdateAppOrientation(m_Orientation);
    OrvixViewControllerBase::ViewWillAppear(animated);
}

void RotateViewToOrientation(const HostViewController& controller, HostView* view, int32_t to)
{
    if (view == nullptr)
        return;
    const int32_t from = EngineToInterfaceOrientation(controller.InterfaceOrientation());
    const HostAffineTransform rotation = IsSystemVersionAtLeast(kSystemVersion80) ? TransformBetweenOrientations(from, to) : TransformForOrientation(to);
    // The step from the view's present transform to the new one, not the whole rotation, so a
    // second call with nothing changed gives the identity and leaves the size alone.
    const HostAffineTransform m = HostAffineTransformConcat(HostAffineTransformInvert(view->GetTransform()), rotation);
    const float w = view->GetBounds().width;
    const float h = view->GetBounds().height;
    view->SetTransform(rotation);
    HostRect bounds;
    // A quarter turn has a and d near 0 and b and c near 1 and -1, so a view of 320 by 480 becomes
    // 480 by 320; fabs drops the sign that the turn brings in.
    bounds.width = std::fabs(w * m.a + h * m.c);
    bounds.height = std::fabs(w * m.b + h * m.d);
    view->SetBounds(bounds);
}

void RequestDeviceOrientationUpdate()
{
    HostViewController::AttemptRotationToDeviceOrientation();
}

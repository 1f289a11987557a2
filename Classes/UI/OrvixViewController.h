// The view controllers the engine view is shown through: one that autorotates among the
// orientations the game allows, and four that each allow exactly one. The base answers the status
// bar from the host settings, posts a notification for each appearance change, and routes every
// interface rotation to the application controller, the on-screen keyboard and plug-ins.
#pragma once

#include <cstdint>

#include "Platform/Host/HostViewController.h"

struct HostSettings;

// The application controller's side of a rotation.
class OrvixOrientationDelegate
{
public:
    virtual ~OrvixOrientationDelegate() = default;
    virtual void UpdateAppOrientation(int32_t orientation) = 0;
    virtual void InterfaceWillChangeOrientationTo(int32_t orientation) = 0;
    virtual void InterfaceDidChangeOrientationFrom(int32_t orientation) = 0;
};

// Not owned; null: rotations reach only the keyboard and the notification centre.
void SetOrvixOrientationDelegate(OrvixOrientationDelegate* orientationDelegate);
OrvixOrientationDelegate* GetOrvixOrientationDelegate();

// The status-bar answers from the host settings: without "UIStatusBarHidden" the bar is hidden;
// style 1 (light content) only for the two black style names.
bool StatusBarHiddenFromSettings(const HostSettings& settings);
int32_t StatusBarStyleFromSettings(const HostSettings& settings);
// The platform's reading of a text as a flag: "Y", "y", "T", "t" or a digit 1-9 after blanks, a
// sign and leading zeros.
bool HostTextBoolValue(const char* text);

class OrvixViewControllerBase : public HostViewController
{
public:
    OrvixViewControllerBase();

    bool ShouldAutorotate() const override { return true; }
    // Computed from the current host settings on first use and kept for the process.
    bool PrefersStatusBarHidden() const override;
    int32_t PreferredStatusBarStyle() const override;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;

    // From system 8.0 on the size transition carries rotations; before it the will/did pair.
    void WillRotateToInterfaceOrientation(int32_t orientation, double duration) override;
    void DidRotateFromInterfaceOrientation(int32_t previousOrientation) override;
    void ViewWillTransitionToSize(float width, float height, HostTransitionCoordinator* coordinator) override;

    // Which rotation path the controllers take, chosen at the first controller made.
    static bool UsesSizeTransition();

private:
    void RotationWillBegin(int32_t orientation, double duration);
    void RotationDidEnd(int32_t previousOrientation);
    void SizeTransitionWillBegin(float width, float height, HostTransitionCoordinator* coordinator);
    void SizeTransitionCompleted(int32_t from);
};

// Autorotates among the orientations the screen manager allows; only while the game autorotates.
class OrvixDefaultViewController : public OrvixViewControllerBase
{
public:
    uint32_t SupportedInterfaceOrientations() const override;
};

// One orientation each: the mask 1 << o, and o told to the application controller before the view appears.
class OrvixFixedOrientationViewController : public OrvixViewControllerBase
{
public:
    explicit OrvixFixedOrientationViewController(int32_t orientation) : m_Orientation(orientation) {}
    uint32_t SupportedInterfaceOrientations() const override { return 1u << m_Orientation; }
    void ViewWillAppear(bool animated) override;
    int32_t FixedOrientation() const { return m_Orientation; }

private:
    int32_t m_Orientation;
};

class OrvixPortraitOnlyViewController : public OrvixFixedOrientationViewController
{
public:
    OrvixPortraitOnlyViewController() : OrvixFixedOrientationViewController(1) {}
};

class OrvixPortraitUpsideDownOnlyViewController : public OrvixFixedOrientationViewController
{
public:
    OrvixPortraitUpsideDownOnlyViewController() : OrvixFixedOrientationViewController(2) {}
};

// The platform's naming: landscape left is orientation 4, mask 0x10.
class OrvixLandscapeLeftOnlyViewController : public OrvixFixedOrientationViewController
{
public:
    OrvixLandscapeLeftOnlyViewController() : OrvixFixedOrientationViewController(4) {}
};

class OrvixLandscapeRightOnlyViewController : public OrvixFixedOrientationViewController
{
public:
    OrvixLandscapeRightOnlyViewController() : OrvixFixedOrientationViewController(3) {}
};

// The view takes the rotation from the controller's orientation to `to` (from portrait before
// system 8.0) and bounds turned to match.
void RotateViewToOrientation(const HostViewController& controller, HostView* view, int32_t to);
// The host re-checks the device orientation (the allowed orientations changed).
void RequestDeviceOrientationUpdate();

// Forget the cached status-bar answers and the rotation path (tests).
void ResetOrvixViewControllerState();

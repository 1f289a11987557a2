// The host's view-controller kit: affine transforms, a view controller with the platform's
// overridable answers and rotation callbacks, the size-transition coordinator, a transaction whose
// changes take effect together, the window's root controller, the status-bar orientation and the
// device idiom. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Host/HostView.h"

HostAffineTransform HostAffineTransformIdentity();
HostAffineTransform HostAffineTransformMakeRotation(float angle);
// t1 applied first, then t2.
HostAffineTransform HostAffineTransformConcat(const HostAffineTransform& t1, const HostAffineTransform& t2);
// A singular transform is answered unchanged, as the platform does.
HostAffineTransform HostAffineTransformInvert(const HostAffineTransform& t);
bool HostAffineTransformIsIdentity(const HostAffineTransform& t);

// Hands the size transition's completion back to whoever drives the rotation.
class HostTransitionCoordinator
{
public:
    explicit HostTransitionCoordinator(const HostAffineTransform& targetTransform) : m_TargetTransform(targetTransform) {}
    const HostAffineTransform& TargetTransform() const { return m_TargetTransform; }
    void AnimateAlongsideTransition(std::function<void()> animation, std::function<void()> completion);
    // The animations, then the completions, each once.
    void Complete();

private:
    HostAffineTransform m_TargetTransform;
    std::vector<std::function<void()>> m_Animations;
    std::vector<std::function<void()>> m_Completions;
};

class HostViewController
{
public:
    virtual ~HostViewController() = default;

    virtual bool ShouldAutorotate() const { return true; }
    // Mask bit 1 << o allows orientation o; the platform's default allows all four.
    virtual uint32_t SupportedInterfaceOrientations() const { return 0x1E; }
    virtual bool PrefersStatusBarHidden() const { return false; }
    virtual int32_t PreferredStatusBarStyle() const { return 0; }

    virtual void ViewWillAppear(bool animated);
    virtual void ViewDidAppear(bool animated);
    virtual void ViewWillDisappear(bool animated);
    virtual void ViewDidDisappear(bool animated);
    // The rotation callbacks; the base records that it was reached (the calls a subclass forwards).
    virtual void WillRotateToInterfaceOrientation(int32_t orientation, double duration);
    virtual void DidRotateFromInterfaceOrientation(int32_t previousOrientation);
    virtual void ViewWillTransitionToSize(float width, float height, HostTransitionCoordinator* coordinator);

    // The orientation the host shows the controller's interface in (the status-bar orientation by
    // default, as on the platform).
    int32_t InterfaceOrientation() const;
    void SetInterfaceOrientation(int32_t orientation) { m_InterfaceOrientation = orientation; }

    HostView* GetView() const { return m_View; }
    void SetView(HostView* view) { m_View = view; }
    void SetWantsFullScreenLayout(bool wants) { m_WantsFullScreenLayout = wants; }
    bool WantsFullScreenLayout() const { return m_WantsFullScreenLayout; }

    // How often the base's rotation callbacks were reached.
    int BaseRotationCalls() const { return m_BaseRotationCalls; }

    // The host re-checks the device orientation against the root controller.
    static void AttemptRotationToDeviceOrientation();
    static int AttemptRotationCount();

private:
    HostView* m_View = nullptr;
    int32_t m_InterfaceOrientation = 0;
    bool m_WantsFullScreenLayout = false;
    int m_BaseRotationCalls = 0;
};

// The window's root view controller (not owned; null at launch). A change tells the old controller
// its view will disappear and the new one that its view will appear, then that both happened.
void SetHostRootViewController(HostViewController* controller);
HostViewController* GetHostRootViewController();

// Changes made between the outermost Begin and its Commit take effect together at the commit;
// outside a transaction a change takes effect at once.
class HostTransaction
{
public:
    static void Begin();
    static void Commit();
    static bool IsOpen();
    static void Apply(std::function<void()> change);
    static int CommitCount();
};

// The status-bar orientation (1 portrait at launch); set inside a transaction it changes at the commit.
void SetHostStatusBarOrientation(int32_t orientation);
int32_t GetHostStatusBarOrientation();

enum HostDeviceIdiom
{
    kHostIdiomPhone = 0,
    kHostIdiomPad = 1,
};
// Phone unless the host settings' "DeviceIdiom" is "pad".
HostDeviceIdiom GetHostDeviceIdiom();

// Back to the launch state: animations on, no transaction, portrait status bar, counters zero (tests).
void ResetHostViewKit();

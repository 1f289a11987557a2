// The host's view-controller kit.
#include "Platform/Host/HostViewController.h"

#include <cmath>
#include <utility>

#include "Platform/Host/HostSettings.h"

namespace
{
    bool s_AnimationsEnabled = true;
    int s_AttemptRotationCount = 0;
    // Counts the Begin calls not yet matched by a Commit; while it is above zero, Apply queues
    // changes instead of running them.
    int s_TransactionDepth = 0;
    int s_CommitCount = 0;
    int32_t s_StatusBarOrientation = 1;
    std::vector<std::function<void()>> s_PendingChanges;
    HostViewController* s_RootViewController = nullptr;
}

HostAffineTransform HostAffineTransformIdentity()
{
    return HostAffineTransform();
}

HostAffineTransform HostAffineTransformMakeRotation(float angle)
{
    HostAffineTransform t;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    // Under x' = a*x + c*y and y' = b*x + d*y, the point (1, 0) goes to (cos, sin). The angle is
    // in radians.
    t.a = cosine;
    t.b = sine;
    t.c = -sine;
    t.d = cosine;
    return t;
}

HostAffineTransform HostAffineTransformConcat(const HostAffineTransform& t1, const HostAffineTransform& t2)
{
    // The result applies t1 first and t2 second, so the order matters: moving by 10 and then
    // scaling by 2 gives tx 20, while scaling first gives tx 10.
    HostAffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

HostAffineTransform HostAffineTransformInvert(const HostAffineTransform& t)
{
    const float det = t.a * t.d - t.b * t.c;
    // A transform that flattens the plane has no inverse and comes back unchanged, so a caller
    // cannot tell this case from the result alone.
    if (det == 0.0f)
        return t;
    HostAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // The offset is undone through the inverted matrix: for scale 2 with tx 10, det is 4 and tx
    // becomes -20 / 4 = -5, matching x = 0.5 * x' - 5.
    r.tx = (t.c * t.ty - t.d * t.tx) / det;
    r.ty = (t.b * t.tx - t.a * t.ty) / det;
    return r;
}

bool HostAffineTransformIsIdentity(const HostAffineTransform& t)
{
    // Compares exactly, without tolerance, so a rotation by a full turn does not count as identity
    // when its sine comes out slightly off zero.
    return t.a == 1.0f && t.b == 0.0f && t.c == 0.0f && t.d == 1.0f && t.tx == 0.0f && t.ty == 0.0f;
}

void HostView::SetAnimationsEnabled(bool enabled)
{
    s_AnimationsEnabled = enabled;
}

bool HostView::AreAnimationsEnabled()
{
    return s_AnimationsEnabled;
}

void HostTransitionCoordinator::AnimateAlongsideTransition(std::function<void()> animation, std::function<void()> completion)
{
    // Empty functions are dropped here because Complete calls every stored one unchecked, and
    // calling an empty std::function throws.
    if (animation)
        m_Animations.push_back(std::move(animation));
    if (completion)
        m_Completions.push_back(std::move(completion));
}

void HostTransitionCoordinator::Complete()
{
    // Both lists are emptied before anything runs. A function registered by one of the callbacks
    // therefore waits for the next Complete, and a repeated call does not run the same functions
    // twice. All animations run before the first completion.
    std::vector<std::function<void()>> animations;
    animations.swap(m_Animations);
    std::vector<std::function<void()>> completions;
    completions.swap(m_Completions);
    for (auto& animation : animations)
        animation();
    for (auto& completion : completions)
        completion();
}

void HostViewController::ViewWillAppear(bool)
{
}

void HostViewController::ViewDidAppear(bool)
{
}

void HostViewController::ViewWillDisappear(bool)
{
}

void HostViewController::ViewDidDisappear(bool)
{
}

void HostViewController::WillRotateToInterfaceOrientation(int32_t, double)
{
    // The three rotation methods share this counter; an override that does not call the base
    // method leaves it unchanged.
    ++m_BaseRotationCalls;
}

void HostViewController::DidRotateFromInterfaceOrientation(int32_t)
{
    ++m_BaseRotationCalls;
}

void HostViewController::ViewWillTransitionToSize(float, float, HostTransitionCoordinator*)
{
    ++m_BaseRotationCalls;
}

int32_t HostViewController::InterfaceOrientation() const
{
    // Zero means the controller has no orientation of its own, and the status bar's is reported
    // instead.
    return m_InterfaceOrientation != 0 ? m_InterfaceOrientation : s_StatusBarOrientation;
}

void HostViewController::AttemptRotationToDeviceOrientation()
{
    // Only counts the request; no controller is turned here.
    ++s_AttemptRotationCount;
}

int HostViewController::AttemptRotationCount()
{
    return s_AttemptRotationCount;
}

void SetHostRootViewController(HostViewController* controller)
{
    HostViewController* previous = s_RootViewController;
    if (previous == controller)
        return;
    // Both "will" calls come before the switch and both "did" calls after it, so
    // GetHostRootViewController returns the old controller during the former and the new one
    // during the latter. Either side may be null, and neither controller is deleted here.
    if (previous != nullptr)
        previous->ViewWillDisappear(false);
    if (controller != nullptr)
        controller->ViewWillAppear(false);
    s_RootViewController = controller;
    if (previous != nullptr)
        previous->ViewDidDisappear(false);
    if (controller != nullptr)
        controller->ViewDidAppear(false);
}

HostViewController* GetHostRootViewController()
{
    return s_RootViewController;
}

void HostTransaction::Begin()
{
    ++s_TransactionDepth;
}

void HostTransaction::Commit()
{
    // A Commit without a Begin is ignored, which keeps the depth from going negative.
    if (s_TransactionDepth == 0)
        return;
    // Inner commits only lower the depth. Begin, Begin, Commit, Commit runs the queued changes at
    // the last call and raises the commit count by one, even if nothing was queued.
    if (--s_TransactionDepth > 0)
        return;
    ++s_CommitCount;
    // A change applied during the commit joins the list and still runs in this commit.
    for (size_t i = 0; i < s_PendingChanges.size(); ++i)
    {
        std::function<void()> change = std::move(s_PendingChanges[i]);
        change();
    }
    s_PendingChanges.clear();
}

bool HostTransaction::IsOpen()
{
    return s_TransactionDepth > 0;
}

void HostTransaction::Apply(std::function<void()> change)
{
    if (!change)
        return;
    // Outside a transaction the change has run by the time Apply returns; inside one it waits for
    // the outermost Commit.
    if (s_TransactionDepth > 0)
        s_PendingChanges.push_back(std::move(change));
    else
        change();
}

int HostTransaction::CommitCount()
{
    return s_CommitCount;
}

void SetHostStatusBarOrientation(int32_t orientation)
{
    // Within an open transaction the getter keeps returning the old value: after Begin and a set
    // to 3 it still gives 1 if that was the value before, and 3 once the commit has run.
    HostTransaction::Apply([orientation]() { s_StatusBarOrientation = orientation; });
}

int32_t GetHostStatusBarOrientation()
{
    return s_StatusBarOrientation;
}

HostDeviceIdiom GetHostDeviceIdiom()
{
    const auto& values = GetCurrentHostSettings().values;
    auto found = values.find("DeviceIdiom");
    // Only the exact value "pad" selects the pad; a missing setting or any other text means phone.
    // The setting is looked up on each call, not cached.
    return found != values.end() && found->second == "pad" ? kHostIdiomPad : kHostIdiomPhone;
}

void ResetHostViewKit()
{
    // Restores the starting values of this file's shared state. Queued changes are discarded
    // without running, and the root controller is dropped without its disappearance calls.
    s_AnimationsEnabled = true;
    s_AttemptRotationCount = 0;
    s_TransactionDepth = 0;
    s_CommitCount = 0;
    s_StatusBarOrientation = 1;
    s_PendingChanges.clear();
    s_RootViewController = nullptr;
}

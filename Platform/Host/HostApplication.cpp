// The application's life and its notifications.
#include "Platform/Host/HostApplication.h"

#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"

// Moves one application through its states. A transition checks the current state, stores the new
// one, calls the delegate and then posts the matching notification with the application as sender.
// Launch fills the shared pointer and the delegate; RunUntilTerminated turns the loop until the
// state or the request flag ends it, then clears both. The state and the delegate are plain
// members, while the shared pointer and the request flag are atomic, so RequestTerminate leaves
// the state alone and the loop's side does the terminating.
const char* const kHostApplicationDidFinishLaunchingNotification = "HostApplicationDidFinishLaunchingNotification";
const char* const kHostApplicationDidBecomeActiveNotification = "HostApplicationDidBecomeActiveNotification";
const char* const kHostApplicationWillResignActiveNotification = "HostApplicationWillResignActiveNotification";
const char* const kHostApplicationDidEnterBackgroundNotification = "HostApplicationDidEnterBackgroundNotification";
const char* const kHostApplicationWillEnterForegroundNotification = "HostApplicationWillEnterForegroundNotification";
const char* const kHostApplicationWillTerminateNotification = "HostApplicationWillTerminateNotification";
const char* const kHostApplicationDidReceiveMemoryWarningNotification = "HostApplicationDidReceiveMemoryWarningNotification";
const char* const kHostApplicationSignificantTimeChangeNotification = "HostApplicationSignificantTimeChangeNotification";
const char* const kHostApplicationWillChangeStatusBarFrameNotification = "HostApplicationWillChangeStatusBarFrameNotification";
const char* const kHostApplicationWillChangeStatusBarOrientationNotification = "HostApplicationWillChangeStatusBarOrientationNotification";

namespace
{
    std::atomic<HostApplication*> s_Shared{ nullptr };
}

HostApplication::HostApplication(HostRunLoop& runLoop, HostNotificationCenter& center)
    : m_RunLoop(runLoop)
    , m_Center(center)
    , m_Delegate(nullptr)
    , m_State(kNotRunning)
    , m_TerminateRequested(false)
{
}

HostApplication::~HostApplication()
{
    HostApplication* self = this;
    // Clears the slot only while it still points at this object, so destroying one application
    // does not unset another that was launched later.
    s_Shared.compare_exchange_strong(self, nullptr);
}

HostApplication* HostApplication::Shared()
{
    return s_Shared.load();
}

void HostApplication::Notify(const char* name)
{
    m_Center.Post(name, this);
}

int HostApplication::Run(HostApplicationDelegate& delegate)
{
    Launch(delegate);
    RunUntilTerminated();
    return 0;
}

void HostApplication::Launch(HostApplicationDelegate& delegate)
{
    s_Shared.store(this);
    m_Delegate = &delegate;
    // Must come before BecomeActive below, which drops an activation from any state but inactive.
    m_State = kInactive;
    delegate.WillFinishLaunching();
    delegate.DidFinishLaunching();
    Notify(kHostApplicationDidFinishLaunchingNotification);
    BecomeActive();
}

void HostApplication::RunUntilTerminated()
{
    m_RunLoop.RunUntil([this]() { return m_State == kTerminated || m_TerminateRequested.load(); });
    // A request only sets the flag, so the terminate event is still owed here. After Terminate or
    // EndWithoutTerminating the state is already kTerminated and the delegate hears nothing more.
    if (m_State != kTerminated)
        Terminate();
    m_Delegate = nullptr;
    HostApplication* self = this;
    s_Shared.compare_exchange_strong(self, nullptr);
}

void HostApplication::BecomeActive()
{
    if (m_State != kInactive || m_Delegate == nullptr)
        return;
    // Stored before the callback, so a delegate that reads the state sees the new one and a nested
    // activation is dropped.
    m_State = kActive;
    m_Delegate->DidBecomeActive();
    Notify(kHostApplicationDidBecomeActiveNotification);
}

void HostApplication::ResignActive()
{
    if (m_State != kActive || m_Delegate == nullptr)
        return;
    m_State = kInactive;
    m_Delegate->WillResignActive();
    Notify(kHostApplicationWillResignActiveNotification);
}

void HostApplication::EnterBackground()
{
    // The platform resigns before it backgrounds.
    ResignActive();
    // An active application is inactive by now and goes on; one already in the background or
    // terminated stops here.
    if (m_State != kInactive || m_Delegate == nullptr)
        return;
    m_State = kBackground;
    m_Delegate->DidEnterBackground();
    Notify(kHostApplicationDidEnterBackgroundNotification);
}

void HostApplication::EnterForeground()
{
    if (m_State != kBackground || m_Delegate == nullptr)
        return;
    // Foreground leads to inactive only; becoming active takes a separate BecomeActive.
    m_State = kInactive;
    m_Delegate->WillEnterForeground();
    Notify(kHostApplicationWillEnterForegroundNotification);
}

void HostApplication::ReceiveMemoryWarning()
{
    if (m_Delegate == nullptr || m_State == kTerminated)
        return;
    m_Delegate->DidReceiveMemoryWarning();
    Notify(kHostApplicationDidReceiveMemoryWarningNotification);
}

void HostApplication::Terminate()
{
    if (m_State == kTerminated || m_State == kNotRunning || m_Delegate == nullptr)
        return;
    m_State = kTerminated;
    m_Delegate->WillTerminate();
    Notify(kHostApplicationWillTerminateNotification);
}

void HostApplication::RequestTerminate()
{
    // Set before the wake, so the woken loop finds the flag when it tests its condition.
    m_TerminateRequested.store(true);
    m_RunLoop.Wake();
}

void HostApplication::EndWithoutTerminating()
{
    m_State = kTerminated;
    m_RunLoop.Wake();
}

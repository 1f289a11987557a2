// The application: it runs the main loop for its delegate, turns the window system's lifecycle
// events into the delegate's callbacks and posts each one under its notification name. Its states
// are the platform's: inactive, active and background; an event that does not fit the state
// (a second activation, a foreground while active) is dropped.
#pragma once

#include <atomic>

class HostRunLoop;
class HostNotificationCenter;

// The names posted after the delegate has handled each event.
extern const char* const kHostApplicationDidFinishLaunchingNotification;
extern const char* const kHostApplicationDidBecomeActiveNotification;
extern const char* const kHostApplicationWillResignActiveNotification;
extern const char* const kHostApplicationDidEnterBackgroundNotification;
extern const char* const kHostApplicationWillEnterForegroundNotification;
extern const char* const kHostApplicationWillTerminateNotification;
extern const char* const kHostApplicationDidReceiveMemoryWarningNotification;
extern const char* const kHostApplicationSignificantTimeChangeNotification;
extern const char* const kHostApplicationWillChangeStatusBarFrameNotification;
extern const char* const kHostApplicationWillChangeStatusBarOrientationNotification;
// The audio output route changed (headphones in or out, a speaker chosen); no sender. A constant
// expression, so that other layers' names for it are set before any constructor runs.
inline constexpr char kHostAudioRouteChangeNotification[] = "AVAudioSessionRouteChangeNotification";

class HostApplicationDelegate
{
public:
    virtual ~HostApplicationDelegate() = default;
    virtual bool WillFinishLaunching() { return true; }
    virtual bool DidFinishLaunching() = 0;
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
};

class HostApplication
{
public:
    enum State
    {
        kNotRunning,
        kInactive,
        kActive,
        kBackground,
        kTerminated,
    };

    HostApplication(HostRunLoop& runLoop, HostNotificationCenter& center);
    ~HostApplication();

    // Launch, the first activation, then turns of the loop until a termination; answers 0. The
    // application is the shared one while it runs.
    int Run(HostApplicationDelegate& delegate);
    // Run's two halves, for hosts and tests that turn the loop themselves: launch and the first
    // activation; then turns until a termination, the terminate event, and the shared slot cleared.
    void Launch(HostApplicationDelegate& delegate);
    void RunUntilTerminated();

    // ---- events of the window system (main thread) ----
    void BecomeActive();
    void ResignActive();
    void EnterBackground();
    void EnterForeground();
    void ReceiveMemoryWarning();
    // The delegate's WillTerminate, then the loop ends.
    void Terminate();

    // The process has ended its engine without the terminate event (a quit from inside a frame
    // whose process exit was replaced): the loop ends, nothing more is called.
    void EndWithoutTerminating();

    // Any thread, and a signal-handling thread: the loop terminates at its next turn.
    void RequestTerminate();
    bool IsTerminateRequested() const { return m_TerminateRequested.load(); }

    State GetState() const { return m_State; }
    HostRunLoop& GetRunLoop() { return m_RunLoop; }
    HostNotificationCenter& GetNotificationCenter() { return m_Center; }
    HostApplicationDelegate* GetDelegate() const { return m_Delegate; }

    // The running application; null outside Run.
    static HostApplication* Shared();

private:
    void Notify(const char* name);

    HostRunLoop& m_RunLoop;
    HostNotificationCenter& m_Center;
    HostApplicationDelegate* m_Delegate;
    State m_State;
    std::atomic<bool> m_TerminateRequested;
};

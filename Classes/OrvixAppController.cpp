// The application controller's lifecycle, its frame driving and the shell's C functions. The order
// of the engine calls is the launch order of the platform entry points; the console lines are the
// ones the shell prints for each lifecycle callback.
#include "Classes/OrvixAppController.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <execinfo.h>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "Classes/HostOptions.h"
#include "Classes/LifeCycleListener.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/OrvixView.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostObject.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostViewComposition.h"
#include "Platform/Host/HostViewController.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Runtime/Core/Managers/GlobalRandom.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Platform/iOS/RemoteNotifications.h"

namespace
{
    // The controller that the free callback functions below forward to. It is null before the
    // first Main and after the last active controller ends, and the forwarding callbacks then do
    // nothing.
    OrvixAppController* s_Active = nullptr;
    // The live controllers whose Main ran, the latest last: when one ends, the one before it is in
    // charge again (a process that makes a second controller keeps its first one working).
    std::vector<OrvixAppController*> s_MainRan;

    // Background behaviours 0 and 1 pause the player when it resigns; 2 and above keep it running.
    const int32_t kLastPausingBackgroundBehavior = 1;
    // Frame intervals are counted in refreshes of this rate, so an interval of 2 means 30 frames a
    // second. The display link, the interval functions and the frame clock share it and have to
    // agree.
    const int32_t kDisplayRefreshRate = 60;
    const int32_t kDefaultFrameRate = 30;

    // The frame clock of the controller that started one (one at a time: the date's and the time
    // manager's clocks are the process's): its seconds since the controller's entry point.
    const OrvixAppController* s_FrameClockOwner = nullptr;
    // Moves by whole frame intervals in AdvanceFrameClock, not with real time, so two reads within
    // one frame give the same value.
    double s_FrameClockSeconds = 0.0;
    int64_t s_FixedDateStartTicks = 0;

    // The ignored argument is the null user pointer given at registration. StopFrameClock also
    // compares this function's address to tell whether the time manager still reads this clock.
    double ReadFrameClock(void*)
    {
        return s_FrameClockSeconds;
    }

    // Adds the frame clock's seconds to the fixed start, so the date and the engine time advance
    // together, frame by frame.
    int64_t FixedDateTicks()
    {
        return FixedClockTicks(s_FixedDateStartTicks, s_FrameClockSeconds);
    }

    // The offset is zero for every instant, so the fixed date does not shift with the machine's
    // time zone.
    int64_t FixedDateOffset(int64_t)
    {
        return 0;
    }

    const Tarmic::DateTimeClock kFixedDateClock = { &FixedDateTicks, &FixedDateOffset };

    // Orientation values: a desktop window is portrait or landscape by its shape.
    const int32_t kOrientationPortrait = 1;
    const int32_t kOrientationLandscapeRight = 3;

    // All false until ComputeSystemVersionFlags has run, so a version question asked before the
    // trampoline is answered with no.
    bool s_VersionFlags[kSystemVersionFlagCount] = {};
    // Process-wide, so the Main of a second controller does not install the terminate handler
    // again. A second std::set_terminate would return LogUncaughtException as the previous
    // handler, and the handler would then call itself.
    std::once_flag s_Trampoline;
    std::terminate_handler s_PreviousTerminate = nullptr;

    // The flush puts the line out before the engine work that follows it, so the last line printed
    // names the callback that was running if the process dies.
    void PrintLifecycle(const char* text)
    {
        std::puts(text);
        std::fflush(stdout);
    }

    // Runs as the terminate handler. The exception in flight can be inspected only by rethrowing
    // and catching it here; when terminate was called with no exception, the name stays "unknown"
    // and the reason empty.
    void LogUncaughtException()
    {
        std::string name = "unknown";
        std::string reason;
        if (std::exception_ptr current = std::current_exception())
        {
            try
            {
                std::rethrow_exception(current);
            }
            catch (const std::exception& e)
            {
                name = typeid(e).name();
                reason = e.what();
            }
            catch (...)
            {
                name = "non-standard exception";
            }
        }
        void* frames[64];
        const int count = backtrace(frames, 64);
        std::string stack;
        if (char** symbols = backtrace_symbols(frames, count))
        {
            for (int i = 0; i < count; ++i)
                stack += std::string(symbols[i]) + "\n";
            // backtrace_symbols returns one allocated block that holds both the array and its
            // strings, so the array alone is freed.
            std::free(symbols);
        }
        std::fputs(FormatUncaughtException(name.c_str(), reason.c_str(), stack.c_str()).c_str(), stderr);
        std::fflush(stderr);
        if (s_PreviousTerminate != nullptr)
            s_PreviousTerminate();
        // Reached when there was no previous handler or when it returned. A terminate handler must
        // not return to its caller.
        std::abort();
    }
}

// Null parts count as empty text. Name "E", reason "bad" and stack "f\n" give "Uncaught exception:
// E: bad", a line break, then "f" and its line break.
std::string FormatUncaughtException(const char* name, const char* reason, const char* callStack)
{
    return std::string("Uncaught exception: ") + (name != nullptr ? name : "") + ": " + (reason != nullptr ? reason : "") + "\n" +
        (callStack != nullptr ? callStack : "");
}

void ComputeSystemVersionFlags(const std::string& systemVersion)
{
    // The positions are the SystemVersionFlag values that IsSystemVersionAtLeast uses as an index,
    // so this order has to match the enumeration.
    static const char* const kVersions[kSystemVersionFlagCount] = { "7.0", "8.0", "8.1", "8.2", "9.0", "9.1" };
    // The flags are cumulative: version 8.1 sets indexes 0, 1 and 2 and clears the rest. Text that
    // is not a version clears all of them.
    for (int i = 0; i < kSystemVersionFlagCount; ++i)
        s_VersionFlags[i] = IsVersionText(systemVersion) && CompareVersions(systemVersion, kVersions[i]) >= 0;
}

// The range test comes before the array access, so a value outside the enumeration gives false
// instead of reading past the flags.
bool IsSystemVersionAtLeast(SystemVersionFlag flag)
{
    return flag >= 0 && flag < kSystemVersionFlagCount && s_VersionFlags[flag];
}

// The first call's bundle path decides for the whole process; later calls with another path change
// nothing. Capturing the path by reference is enough, because std::call_once runs the function
// before it returns.
void OrvixInitTrampoline(const std::string& bundlePath)
{
    std::call_once(s_Trampoline, [&bundlePath]() {
        s_PreviousTerminate = std::set_terminate(&LogUncaughtException);
        HostSettings settings;
        std::string errorText;
        // A failed read is reported but does not stop the launch: the settings object is still
        // published and the version flags are still computed from it.
        if (!ReadHostSettings(AppendPathName(bundlePath, "HostSettings.txt"), settings, errorText))
            std::fprintf(stderr, "HostSettings.txt is not used: %s\n", errorText.c_str());
        SetCurrentHostSettings(settings);
        ComputeSystemVersionFlags(settings.systemVersion);
        // Console lines always reach standard output here: there is no system log to forward to.
    });
}

// Brings the engine's target into 1 to 60. A target of -1 or 0 becomes 30, 45 stays 45, and 120
// becomes 60.
int32_t GetDisplayLinkTargetFrameRate(int32_t targetFrameRate)
{
    if (targetFrameRate < 1)
        return kDefaultFrameRate;
    return targetFrameRate < kDisplayRefreshRate ? targetFrameRate : kDisplayRefreshRate;
}

// The division truncates, so the real rate can be higher than the one asked for: 45 gives 60/45 =
// 1.33, hence interval 1 and 60 frames a second; 25 gives 2.4, hence 2. The rate must be at least
// 1, which GetDisplayLinkTargetFrameRate ensures for the caller here.
int32_t FrameIntervalForRate(int32_t framesPerSecond)
{
    return int32_t(double(kDisplayRefreshRate) / double(framesPerSecond));
}

// Takes the engine's raw rate, so it does its own limiting. A rate below 1 means every refresh
// here, unlike at the start, where it means 30 frames a second; 120 gives 0.5, truncated to 0 and
// raised to 1.
int32_t FrameIntervalForChange(int32_t framesPerSecond)
{
    if (framesPerSecond < 1)
        return 1;
    const int32_t interval = int32_t(double(kDisplayRefreshRate) / double(framesPerSecond));
    return interval < 1 ? 1 : interval;
}

void OrvixGfxInitedCallback()
{
    if (s_Active != nullptr)
        s_Active->CallbackGfxInited();
}

void OrvixPresentCallback()
{
    if (s_Active != nullptr)
        s_Active->CallbackPresent();
}

void OrvixBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    if (s_Active != nullptr)
        s_Active->BeforeMainDisplaySurfaceRecreate(params);
}

void OrvixAfterMainDisplaySurfaceRecreate()
{
    if (s_Active != nullptr)
        s_Active->AfterMainDisplaySurfaceRecreate();
}

void OrvixRedrawAfterSurfaceRecreate()
{
    if (s_Active != nullptr)
        s_Active->RedrawAfterSurfaceRecreate();
}

void OrvixFramerateChangeCallback(int32_t framesPerSecond)
{
    if (s_Active != nullptr)
        s_Active->CallbackFramerateChange(framesPerSecond);
}

// Registered in Main but does nothing: the shell resumes the player in DidBecomeActive.
void OrvixPlatformResumeCallback()
{
}

HostView* GetAppControllerRootView()
{
    return s_Active != nullptr ? s_Active->GetRootView() : nullptr;
}

// A null name is posted as an empty one. The sender is the active controller, which can be null.
void AppController_SendNotification(const char* name)
{
    HostNotificationCenter::Default().Post(name != nullptr ? name : "", s_Active);
}

void AppController_SendNotificationWithArg(const char* name, const HostDictionary& argument)
{
    HostNotificationCenter::Default().Post(name != nullptr ? name : "", s_Active, argument);
}

OrvixAppController* OrvixAppController::GetActive()
{
    return s_Active;
}

OrvixAppController::OrvixAppController(const AppControllerSettings& settings, const EngineEntryPoints& engine, HostApplication& application,
    HeadlessClock& clock, HostWindow& window)
    : m_Settings(settings)
    , m_Engine(engine)
    , m_Application(application)
    , m_Clock(clock)
    , m_Window(window)
    , m_DisplayLink()
    , m_RenderDelegate(nullptr)
    , m_RenderingAPI(0)
    , m_APISelected(false)
    , m_FrameCount(0)
    , m_PresentCount(0)
    , m_SurfaceWidth(0)
    , m_SurfaceHeight(0)
    , m_BatchMode(false)
    , m_Started(false)
    , m_StartScheduled(false)
    , m_DidResignActive(false)
    , m_GraphicsInited(false)
    , m_SkipPresent(false)
    , m_Terminating(false)
    , m_RootView()
    , m_RootController(nullptr)
    , m_CurOrientation(0)
{
}

// Undoes the registrations that point at this object or at things it owns, while its members still
// exist. If it was the active controller, the one whose Main ran before it takes over.
OrvixAppController::~OrvixAppController()
{
    StopFrameClock();
    // A controller that never showed the game UI takes its splash out of the window with it.
    if (!m_Started)
    {
        StopActivityIndicator();
        DismissSplashScreen();
    }
    // The controllers are owned by this object, so the host must stop using one as its root before
    // the members are destroyed.
    for (const auto& controller : m_ViewControllerForOrientation)
    {
        if (controller && GetHostRootViewController() == controller.get())
            SetHostRootViewController(nullptr);
    }
    // The run loop was given a raw pointer to the link, which dies with this object.
    if (m_DisplayLink)
        m_Application.GetRunLoop().SetDisplayLink(nullptr);
    // This object is taken out first, so that the last entry left is the controller to hand over
    // to, or none.
    s_MainRan.erase(std::remove(s_MainRan.begin(), s_MainRan.end(), this), s_MainRan.end());
    OrvixAppController* const previous = s_MainRan.empty() ? nullptr : s_MainRan.back();
    if (GetOrvixOrientationDelegate() == this)
        SetOrvixOrientationDelegate(previous);
    // A controller that ends while another one is active leaves the engine callbacks alone, since
    // they already lead to the other one through s_Active.
    if (s_Active == this)
    {
        m_Engine.setGfxInitedCallback(nullptr);
        m_Engine.setFramerateChangeCallback(nullptr);
        s_Active = previous;
        if (previous != nullptr)
        {
            // Registered again because the two calls above may have cleared the same hooks that
            // the previous controller depends on.
            previous->m_Engine.setGfxInitedCallback(&OrvixGfxInitedCallback);
            previous->m_Engine.setFramerateChangeCallback(&OrvixFramerateChangeCallback);
        }
    }
}

int OrvixAppController::Run(int argc, const char* argv[])
{
    Main(argc, argv);
    return m_Application.Run(*this);
}

// Prepares the process and the engine before the application runs. The controller becomes active
// and its callbacks are set before enginePreInit, so a callback fired from there already finds it.
void OrvixAppController::Main(int argc, const char* argv[])
{
    s_Active = this;
    // Removing before adding keeps one entry for each controller. A repeated Main moves the
    // controller to the end instead of listing it twice, which would leave no stale pointer behind
    // either way.
    s_MainRan.erase(std::remove(s_MainRan.begin(), s_MainRan.end(), this), s_MainRan.end());
    s_MainRan.push_back(this);
    OrvixInitTrampoline(m_Settings.bundlePath);
    if (m_Settings.frameClock)
        StartFrameClock();
    SetOrvixOrientationDelegate(this);
    SetDeviceOrientationUpdateFunction(&RequestDeviceOrientationUpdate);
    m_Engine.setGfxInitedCallback(&OrvixGfxInitedCallback);
    m_Engine.setFramerateChangeCallback(&OrvixFramerateChangeCallback);
    m_Engine.setPlatformResumeCallback(&OrvixPlatformResumeCallback);
    m_Engine.enginePreInit(argc, argv);
    // Asked after enginePreInit, which is the call that receives the command line.
    m_BatchMode = m_Engine.isBatchMode();
    // No script modules are linked statically: the table is empty.
    static const void* const kRegisteredModules[1] = { nullptr };
    std::fprintf(stderr, "-> registered tarmic modules %p\n", static_cast<const void*>(kRegisteredModules));
    m_Engine.clearStartupFeatureBytes();
    m_Engine.resetTouchInput();
}

// Launch sets up the engine, the rendering API and the splash, but starts no scene. That waits for
// the first DidBecomeActive, which posts StartOrvix.
bool OrvixAppController::DidFinishLaunching()
{
    PrintLifecycle("-> applicationDidFinishLaunching()");
    m_Engine.initEngineOnLaunch(m_Settings.bundlePath.c_str());
    m_Engine.connectHostInput();
    // A copy, so the settings keep their own probe. The version answers come from the flags the
    // trampoline computed in Main, which therefore has to run first.
    RenderingAPIProbe probe = m_Settings.renderingProbe;
    probe.systemVersionAtLeast70 = IsSystemVersionAtLeast(kSystemVersion70);
    probe.systemVersionAtLeast80 = IsSystemVersionAtLeast(kSystemVersion80);
    m_RenderingAPI = m_Engine.selectRenderingAPI(probe);
    m_APISelected = true;
    CreateOrvixView();
    CreateUI();
    PreStartOrvix();
    return true;
}

// Before the start this schedules StartOrvix; after it, this undoes what WillResignActive did.
void OrvixAppController::DidBecomeActive()
{
    PrintLifecycle("-> applicationDidBecomeActive()");
    // The view leaves its parent before it is destroyed, because the parent was given a plain
    // pointer to it.
    if (m_SnapshotView)
    {
        m_SnapshotView->RemoveFromSuperview();
        m_SnapshotView.reset();
    }
    if (m_Started)
    {
        // A player that kept running in the background was not paused, so it gets its focus back
        // without a resume hook.
        if (m_Engine.isPlayerPaused())
        {
            m_Engine.setPlayerPaused(false);
            m_Engine.resumeHook();
        }
        m_Engine.setPlayerFocus(true);
    }
    else if (!m_StartScheduled)
    {
        // The start runs on a later turn of the run loop, after this activation has finished.
        m_StartScheduled = true;
        m_Application.GetRunLoop().Post([this]() { StartOrvix(); });
    }
    m_DidResignActive = false;
}

// Before the start this records the resignation and nothing else, as there is no player to pause
// yet.
void OrvixAppController::WillResignActive()
{
    PrintLifecycle("-> applicationWillResignActive()");
    if (m_Started)
    {
        m_Engine.stopPlatformSession();
        m_Engine.setPlayerFocus(false);
        const int32_t behavior = m_Engine.getAppInBackgroundBehavior();
        if (behavior >= 0 && behavior <= kLastPausingBackgroundBehavior)
        {
            // One more frame so that scripts see the pause request before the player stops.
            m_Engine.requestPauseHook();
            // Has to come before the player is paused, since Repaint returns without a frame for a
            // paused player. m_DidResignActive is also still false here, so CallbackPresent lets
            // this frame through and the snapshot can show it.
            Repaint();
            m_Engine.setPlayerPaused(true);
            CreateSnapshotView();
        }
    }
    // Set after the last frame. From here on CallbackPresent drops frames and the display link's
    // ticks do not repaint.
    m_DidResignActive = true;
}

void OrvixAppController::DidEnterBackground()
{
    PrintLifecycle("-> applicationDidEnterBackground()");
}

void OrvixAppController::WillEnterForeground()
{
    PrintLifecycle("-> applicationWillEnterForeground()");
    if (m_Started)
        RecreateGLESSurfaceIfNeeded();
}

void OrvixAppController::DidReceiveMemoryWarning()
{
    PrintLifecycle("WARNING -> applicationDidReceiveMemoryWarning()");
}

void OrvixAppController::WillTerminate()
{
    // Set before the engine goes down, so a reader of the flag sees the termination before the
    // shutdown begins.
    m_Terminating.store(true);
    PrintLifecycle("-> applicationWillTerminate()");
    m_Engine.shutdownEngine();
    m_Engine.stopSensors();
    m_Engine.disconnectHostInput();
}

void OrvixAppController::DidReceiveLocalNotification(const HostDictionary& notification)
{
    AppController_SendNotificationWithArg(kOrvixDidReceiveLocalNotification, notification);
}

// Delivers the message twice: converted to a platform value for the remote notification module,
// then in its original form to the notification listeners.
void OrvixAppController::DidReceiveRemoteNotification(const HostDictionary& userInfo)
{
    // The host's payloads are flat: every entry a string.
    PlatformValue payload = PlatformValue::Dictionary({});
    for (const auto& entry : userInfo)
        payload.entries.push_back({ PlatformValue::String(entry.first), PlatformValue::String(entry.second) });
    OnRemoteNotificationReceived(payload);
    AppController_SendNotificationWithArg(kOrvixDidReceiveRemoteNotification, userInfo);
}

void OrvixAppController::DidRegisterForRemoteNotifications(const std::string& deviceToken)
{
    OnRegisteredForRemoteNotifications(deviceToken);
    AppController_SendNotificationWithArg(kOrvixDidRegisterForRemoteNotificationsWithDeviceToken, HostDictionary{ { "deviceToken", deviceToken } });
}

void OrvixAppController::DidFailToRegisterForRemoteNotifications(const std::string& error)
{
    OnFailedToRegisterForRemoteNotifications(error.c_str());
    AppController_SendNotificationWithArg(kOrvixDidFailToRegisterForRemoteNotificationsWithError, HostDictionary{ { "error", error } });
}

// A null part is left out of the dictionary, so listeners can tell a missing part from an empty
// one. The result is true whether or not a listener handled the URL.
bool OrvixAppController::OpenURL(const char* url, const char* sourceApplication, const char* annotation)
{
    HostDictionary arguments;
    if (url != nullptr)
        arguments["url"] = url;
    if (sourceApplication != nullptr)
        arguments["sourceApplication"] = sourceApplication;
    if (annotation != nullptr)
        arguments["annotation"] = annotation;
    AppController_SendNotificationWithArg(kOrvixOnOpenURL, arguments);
    return true;
}

// Runs once, from the run loop. ShowGameUI sets m_Started and draws the first frame; the display
// link is made after that, so no tick can arrive during the first scene's load.
void OrvixAppController::StartOrvix()
{
    if (m_Started)
    {
        HOST_ASSERT_FAILED("[OrvixAppController startOrvix:] called after Orvix has been initialized");
        return;
    }
    m_Engine.startRendering();
    // The scripts see every screen before the first scene wakes.
    if (DisplayManager* displays = DisplayManager::Instance())
        displays->UpdateDisplayListInEngine();
    m_Engine.startMotionUpdates();
    m_Engine.startFirstScene();
    ShowGameUI();
    // The first frame was the last one asked for, and its process exit was replaced.
    if (m_Application.GetState() == HostApplication::kTerminated)
        return;
    CreateDisplayLink();
    m_Engine.setPlayerFocus(true);
}

void OrvixAppController::CreateDisplayLink()
{
    const int32_t interval = FrameIntervalForRate(GetDisplayLinkTargetFrameRate(m_Engine.getTargetFrameRate()));
    if (interval < 1)
        HOST_ASSERT_FAILED("animationFrameInterval >= 1");
    // The controller owns the link and the run loop borrows it; the destructor detaches it. The
    // callback captures this object, so the link must not outlive it.
    m_DisplayLink = std::make_unique<HostDisplayLink>(m_Clock, [this]() { RepaintDisplayLink(); }, kDisplayRefreshRate);
    m_DisplayLink->SetFrameInterval(interval);
    m_Application.GetRunLoop().SetDisplayLink(m_DisplayLink.get());
}

// Before the engine starts, so the time manager reads the clock from its first reset, as the
// random draws start from the date.
void OrvixAppController::StartFrameClock()
{
    // The last controller to start a clock takes it over. The earlier owner's AdvanceFrameClock
    // and StopFrameClock then return at once and leave the new clock alone.
    s_FrameClockOwner = this;
    s_FrameClockSeconds = 0.0;
    TimeManager::SetStartupRealClock(&ReadFrameClock, nullptr);
    if (!m_Settings.fixedDate)
        return;
    s_FixedDateStartTicks = m_Settings.fixedDateStartTicks;
    Tarmic::SetDateTimeClock(&kFixedDateClock);
    // As they would start from the system clock's seconds at that midnight.
    FixGlobalRandomSeed(FixedClockSeedSeconds(s_FixedDateStartTicks));
}

// Adds the time one drawn frame stands for: at interval 2, 2/60 or about 0.033 seconds. The first
// frame is drawn before the display link exists and counts as one refresh, 1/60.
void OrvixAppController::AdvanceFrameClock()
{
    if (s_FrameClockOwner != this)
        return;
    const int32_t interval = m_DisplayLink ? m_DisplayLink->GetFrameInterval() : 1;
    s_FrameClockSeconds += double(interval) / double(kDisplayRefreshRate);
}

void OrvixAppController::StopFrameClock()
{
    if (s_FrameClockOwner != this)
        return;
    s_FrameClockOwner = nullptr;
    TimeManager::SetStartupRealClock(nullptr, nullptr);
    // The time manager's clock is taken away only if it is still this one, so a clock set by other
    // code in the meantime stays in place.
    if (TimeManager* time = GetTimeManagerPtr(); time != nullptr && time->GetRealClock() == &ReadFrameClock)
        time->SetRealClock(nullptr, nullptr);
    if (m_Settings.fixedDate)
        Tarmic::SetDateTimeClock(nullptr);
}

// A tick does not draw by itself; it posts the frame to the run loop. The link stays paused until
// that frame is done, so a slow frame does not pile up further ones.
void OrvixAppController::RepaintDisplayLink()
{
    m_DisplayLink->SetPaused(true);
    m_Application.GetRunLoop().Post([this]() {
        // A tick that draws nothing still plays the recorded events: the activation or resume the
        // feed holds for a later frame must reach the player that waits for it.
        if (m_DidResignActive || m_Engine.isPlayerPaused())
            PlayEventFeedFrame();
        // Tested again rather than remembered, because an event the feed has just played may have
        // activated the application; the frame is then drawn in this same tick.
        if (!m_DidResignActive)
            Repaint();
        // The posted function runs later than the tick, so the link is checked again before it is
        // used.
        if (m_DisplayLink)
            m_DisplayLink->SetPaused(false);
    });
}

// Orientation, surface size and keyboard are handled before the pause test, so they keep following
// the device while the player is paused. The frame itself is drawn in OrvixRepaint.
void OrvixAppController::Repaint()
{
    FrameTraceMark("Repaint");
    CheckOrientationRequest();
    RecreateGLESSurfaceIfNeeded();
    m_Engine.processPendingKeyboardShow();
    if (m_Engine.isPlayerPaused())
        return;
    OrvixRepaint();
}

// Counts the feed's own frames. Paused ticks come here too, so this number can run ahead of
// m_FrameCount, and recorded events are matched against this one.
void OrvixAppController::PlayEventFeedFrame()
{
    ++m_FeedFrame;
    if (m_Settings.eventFeed != nullptr)
        m_Settings.eventFeed->PlayFrame(m_FeedFrame, uint32_t(m_Clock.Now() / 1000000u), &m_Application);
}

// One engine frame: input, clock, then the player loop. It does not test for a pause; its callers
// do.
void OrvixAppController::OrvixRepaint()
{
    PlayEventFeedFrame();
    m_Engine.updatePlatformInput();
    ++m_FrameCount;
    // The count has already been raised, so a limit of 3 makes the third pass the last. A limit of
    // 0 or less means no limit. The quit is requested before playerLoopOnce so that this same pass
    // carries it out.
    const bool lastFrame = m_Settings.frameLimit > 0 && m_FrameCount == m_Settings.frameLimit;
    if (lastFrame)
        m_Engine.requestQuit();
    // The capture is requested once: for the last frame when there is a limit, otherwise for the
    // first frame drawn.
    if (!m_ScreenCaptureRequested && !m_Settings.screenCapturePath.empty() && (lastFrame || m_Settings.frameLimit <= 0) &&
        m_Engine.requestScreenCapture != nullptr)
    {
        m_ScreenCaptureRequested = true;
        m_Engine.requestScreenCapture(m_Settings.screenCapturePath.c_str());
    }
    // Advanced before the player loop, so the frame about to run reads its own time and the first
    // frame does not read zero.
    AdvanceFrameClock();
    if (m_Settings.beforeFrame != nullptr && m_GraphicsInited)
        m_Settings.beforeFrame();
    m_Engine.playerLoopOnce(m_BatchMode);
    if (m_Settings.afterFrame != nullptr && m_GraphicsInited && !lastFrame)
        m_Settings.afterFrame();
    // The quitting pass came back: the engine is shut down and the process exit was replaced
    // (tests); there is nothing left to run or terminate.
    if (lastFrame)
        m_Application.EndWithoutTerminating();
}

void OrvixAppController::CallbackGfxInited()
{
    // The window's size is taken first, so that the surface the display makes now has it and no
    // rebuild follows.
    RecreateGLESSurfaceIfNeeded();
    m_GraphicsInited = true;
    if (m_Settings.graphicsInited != nullptr)
        m_Settings.graphicsInited();
    // Called before the null test, so a delegate attached by this call still gets the message.
    ShouldAttachRenderDelegate();
    if (m_RenderDelegate != nullptr)
        m_RenderDelegate->Perform("mainDisplayInited:", nullptr);
}

// Decides what happens to a finished frame. Frames drawn while resigned are dropped, and those
// drawn under m_SkipPresent can be captured but are not counted, so m_PresentCount above zero
// means that a frame was really handed to the displays.
void OrvixAppController::CallbackPresent()
{
    FrameTraceMark("callbackPresent:");
    if (m_DidResignActive)
        return;
    if (m_SkipPresent)
    {
        if (m_Settings.captureUnpresentedFrame != nullptr)
            m_Settings.captureUnpresentedFrame();
        return;
    }
    ++m_PresentCount;
    if (m_Settings.presentDisplays != nullptr)
        m_Settings.presentDisplays();
}

// A change that comes before the display link exists needs no storing, because CreateDisplayLink
// asks the engine for its target rate.
void OrvixAppController::CallbackFramerateChange(int32_t framesPerSecond)
{
    if (m_DisplayLink)
        m_DisplayLink->SetFrameInterval(FrameIntervalForChange(framesPerSecond));
}

int OrvixAppController::GetRenderingAPI() const
{
    // API 0 is a real answer on a host without a context, so the selection itself is tracked.
    if (!m_APISelected)
        HOST_ASSERT_FAILED("[OrvixAppController renderingAPI] called before [OrvixAppController selectRenderingApi]");
    return m_RenderingAPI;
}

bool OrvixAppController::IsPaused() const
{
    return m_Engine.isPlayerPaused();
}

void OrvixAppController::SetPaused(bool paused)
{
    m_Engine.setPlayerPaused(paused);
}

void OrvixAppController::CreateOrvixView()
{
}

// Builds the view controllers, if orientations are requested, and puts the splash with its spinner
// into the window. The root view is not added to the window until ShowGameUI.
void OrvixAppController::CreateUI()
{
    if (m_Settings.launchOrientation != 0)
        SetHostStatusBarOrientation(m_Settings.launchOrientation);
    // An engine without orientation requests (none in its settings) leaves the shell without
    // controllers: nothing is turned.
    if (IsAutorotatingRequest() || RequestedOrientation() != 0)
    {
        m_RootController = CreateRootViewController();
        WillStartWithViewController(m_RootController);
        if (!m_RootView)
            HOST_ASSERT_FAILED("_rootView  should be inited at this point");
        if (m_RootController == nullptr)
            HOST_ASSERT_FAILED("_rootController should be inited at this point");
    }
    // Stays off through the launch; ShowGameUI turns it on after the first frame.
    HostView::SetAnimationsEnabled(false);

    SplashScreenInfo screen;
    screen.idiom = GetHostDeviceIdiom();
    screen.width = m_Settings.screenWidthPoints;
    screen.height = m_Settings.screenHeightPoints;
    screen.scale = m_Settings.screenScale;
    screen.systemAtLeast70 = IsSystemVersionAtLeast(kSystemVersion70);
    screen.systemAtLeast80 = IsSystemVersionAtLeast(kSystemVersion80);
    screen.launchStoryboardName = GetCurrentHostSettings().launchStoryboardName;
    PresentSplashScreen(screen, m_Settings.bundlePath);
    StartActivityIndicator(SplashScreen::Instance(), ActivityIndicatorStyleFromSettings(GetCurrentHostSettings()), m_Settings.screenScale);
    // Shown at once: the first level's load holds the main thread until the game UI shows.
    RedrawWindow();
}

void OrvixAppController::PreStartOrvix()
{
}

void OrvixAppController::ShouldAttachRenderDelegate()
{
}

namespace
{
    // The window's picture at the window's pixel size (the screen's without a window).
    HostComposition WindowComposition(HostWindow& window, const AppControllerSettings& settings)
    {
        HostComposition composition;
        window.GetPixelSize(composition.width, composition.height);
        const float scale = settings.screenScale > 0.0f ? settings.screenScale : 1.0f;
        if (composition.width <= 0 || composition.height <= 0)
        {
            composition.width = int32_t(settings.screenWidthPoints * scale);
            composition.height = int32_t(settings.screenHeightPoints * scale);
        }
        // Taken from the real width rather than the configured scale, so that points cover the
        // window exactly: 750 pixels over 375 points give 2.0. Without a width in points the
        // configured scale is used.
        composition.scale = settings.screenWidthPoints > 0.0f ? float(composition.width) / settings.screenWidthPoints : scale;
        return composition;
    }
}

// Freezes the last presented frame, with the root view's content over it, into a view that covers
// the window while the player is paused. It returns false, leaving the window as it was, when no
// frame can be read.
bool OrvixAppController::CreateSnapshotView()
{
    // Without graphics there is no picture to take.
    if (m_BatchMode || m_Settings.readPresentedFrame == nullptr)
        return false;
    HostImage frame;
    if (!m_Settings.readPresentedFrame(frame))
        return false;
    HostComposition composition = WindowComposition(m_Window, m_Settings);
    // Points at a local image, which lives long enough because ComposeHostViews finishes before
    // this function returns.
    composition.engineFrame = &frame;
    std::vector<HostView*> root;
    if (m_RootView)
        root.push_back(m_RootView.get());
    HostImage picture;
    ComposeHostViews(root, composition, picture);
    m_SnapshotView = std::make_unique<HostView>();
    // Pixels back to points: 750 pixels at scale 2 give a width of 375. The size is read before
    // the picture is moved into the view below.
    m_SnapshotView->frame.width = float(picture.width) / composition.scale;
    m_SnapshotView->frame.height = float(picture.height) / composition.scale;
    m_SnapshotView->SetContent(std::move(picture), kHostContentScaleToFill);
    // With the root view in the window, the snapshot becomes its child and lies over the game;
    // otherwise it goes into the window directly.
    if (m_RootView && m_RootView->IsInKeyWindow())
        m_RootView->AddSubview(m_SnapshotView.get());
    else
        m_SnapshotView->AddToKeyWindow();
    RedrawWindow();
    return true;
}

// Composes the window's views over the latest engine frame. No frame is read before one has been
// presented, and a failed read leaves the views without a frame beneath them.
void OrvixAppController::ComposeWindowPicture(HostImage& out)
{
    HostComposition composition = WindowComposition(m_Window, m_Settings);
    HostImage frame;
    // While the snapshot shows, the paused engine's surface is not read.
    if (!m_SnapshotView && m_PresentCount > 0 && m_Settings.readPresentedFrame != nullptr && m_Settings.readPresentedFrame(frame))
        composition.engineFrame = &frame;
    ComposeKeyWindow(composition, out);
}

void OrvixAppController::RedrawWindow()
{
    if (!KeyWindowHasContent() && m_PresentCount == 0)
        return;
    if (ActivityIndicator* spinner = ActivityIndicator::Instance())
    {
        // The spinner turns one step for each redraw after the first, so the first picture shows
        // it in its starting position.
        if (spinner->GetSuperview() != nullptr && m_WindowRedraws > 0)
            spinner->Turn();
    }
    ++m_WindowRedraws;
    HostImage picture;
    ComposeWindowPicture(picture);
    std::string why;
    // Showing is tried again on every redraw, but a failure is printed once, so a window that
    // cannot show pictures does not fill the console.
    if (!m_Window.ShowPicture(picture, why) && !m_WindowPictureFailed)
    {
        m_WindowPictureFailed = true;
        std::fprintf(stderr, "orvix-player: the window cannot show its picture: %s\n", why.c_str());
    }
}

// The entry point is optional: an engine without it counts as not autorotating, just as
// RequestedOrientation gives 0 without its own.
bool OrvixAppController::IsAutorotatingRequest() const
{
    return m_Engine.isAutorotating != nullptr && m_Engine.isAutorotating();
}

int32_t OrvixAppController::RequestedOrientation() const
{
    return m_Engine.getRequestedOrientation != nullptr ? m_Engine.getRequestedOrientation() : 0;
}

// Runs on each Repaint, so the unchanged case has to be cheap: a fixed request returns early in
// OrientInterface, and autorotation does nothing once the controller in slot 0 is the root.
void OrvixAppController::CheckOrientationRequest()
{
    // Without a root controller (no requests at launch) there is nothing to turn.
    if (m_RootController == nullptr)
        return;
    if (!IsAutorotatingRequest())
    {
        OrientOrvix(RequestedOrientation());
        return;
    }
    if (m_RootController != m_ViewControllerForOrientation[0].get())
    {
        TransitionToViewController(CreateRootViewController());
        HostViewController::AttemptRotationToDeviceOrientation();
    }
}

void OrvixAppController::OrientOrvix(int32_t orientation)
{
    OrientInterface(EngineToInterfaceOrientation(orientation));
}

void OrvixAppController::OrientInterface(int32_t orientation)
{
    // No request yet: the shell keeps what shows.
    if (orientation == 0)
        return;
    // An unchanged orientation still goes through while the autorotating controller is the root.
    // Going from autorotation to a lock on the orientation already showing must put the fixed
    // controller in place.
    if (m_CurOrientation == orientation && m_RootController != m_ViewControllerForOrientation[0].get())
        return;
    if (m_Started && m_Engine.finishRenderingForRotation != nullptr)
        m_Engine.finishRenderingForRotation();
    KeyboardDelegate::StartReorientation();
    HostTransaction::Begin();
    // Saved before the next call overwrites m_CurOrientation with the new value.
    const int32_t from = m_CurOrientation;
    InterfaceWillChangeOrientationTo(orientation);
    TransitionToViewController(CreateRootViewControllerForOrientation(orientation));
    InterfaceDidChangeOrientationFrom(from);
    SetHostStatusBarOrientation(orientation);
    HostTransaction::Commit();
    KeyboardDelegate::FinishReorientation();
}

std::unique_ptr<OrvixViewControllerBase> OrvixAppController::CreateOrvixViewControllerForOrientation(int32_t orientation)
{
    switch (orientation)
    {
        case 1:
            return std::make_unique<OrvixPortraitOnlyViewController>();
        case 2:
            return std::make_unique<OrvixPortraitUpsideDownOnlyViewController>();
        case 3:
            return std::make_unique<OrvixLandscapeRightOnlyViewController>();
        case 4:
            return std::make_unique<OrvixLandscapeLeftOnlyViewController>();
        default:
            HOST_ASSERT_FAILED("bad UIInterfaceOrientation provided");
            return nullptr;
    }
}

// The orientation is also the slot: 1 to 4 hold the fixed controllers and 0 the autorotating one.
// Each is made on first use and then kept, so turning back returns the same object. The array owns
// it; the caller gets a borrowed pointer.
HostViewController* OrvixAppController::CreateRootViewControllerForOrientation(int32_t orientation)
{
    if (orientation < 1 || orientation > 4)
    {
        HOST_ASSERT_FAILED("Bad UIInterfaceOrientation provided");
        return nullptr;
    }
    if (!m_ViewControllerForOrientation[orientation])
        m_ViewControllerForOrientation[orientation] = CreateOrvixViewControllerForOrientation(orientation);
    return m_ViewControllerForOrientation[orientation].get();
}

HostViewController* OrvixAppController::CreateRootViewController()
{
    HostViewController* controller = nullptr;
    if (!IsAutorotatingRequest())
        controller = CreateRootViewControllerForOrientation(EngineToInterfaceOrientation(RequestedOrientation()));
    else
    {
        if (!m_ViewControllerForOrientation[0])
            m_ViewControllerForOrientation[0] = std::make_unique<OrvixDefaultViewController>();
        controller = m_ViewControllerForOrientation[0].get();
    }
    // Zero means that no orientation has been taken yet. The first controller supplies it, and
    // later ones leave it to OrientInterface.
    if (m_CurOrientation == 0 && controller != nullptr)
        UpdateAppOrientation(controller->InterfaceOrientation());
    return controller;
}

namespace
{
    // The engine view as the root view of every controller: its layout reaches the shell's view.
    class ShellRootView : public HostView
    {
    public:
        explicit ShellRootView(void (*layout)()) : m_Layout(layout) {}
        // The settings' layout function runs before the listeners, so that they follow a view that
        // has already been laid out.
        void LayoutSubviews() override
        {
            if (m_Layout != nullptr)
                m_Layout();
            // Subviews that follow the engine view's layout (a copy: a listener may change the list).
            const std::vector<HostView*> subviews = GetSubviews();
            for (HostView* subview : subviews)
            {
                if (auto* listener = dynamic_cast<OrvixViewLayoutListener*>(subview))
                    listener->OnOrvixUpdateViewLayout();
            }
        }

    private:
        void (*m_Layout)();
    };
}

void OrvixAppController::WillStartWithViewController(HostViewController* controller)
{
    // One root view serves all controllers and is made once; transitions hand it from one
    // controller to the next.
    if (!m_RootView)
        m_RootView = std::make_unique<ShellRootView>(m_Settings.rootViewLayout);
    m_RootView->SetAutoresizingMask(kHostViewFlexibleWidthAndHeight);
    if (controller == nullptr)
        return;
    controller->SetView(m_RootView.get());
    controller->SetWantsFullScreenLayout(true);
}

// The old controller lets go of the view before the new one takes it, so two controllers do not
// hold it at once. It also works when both are the same controller.
void OrvixAppController::WillTransitionToViewController(HostViewController* to, HostViewController* from)
{
    if (from != nullptr)
        from->SetView(nullptr);
    if (to != nullptr)
        to->SetView(m_RootView.get());
}

void OrvixAppController::TransitionToViewController(HostViewController* controller)
{
    // Needs the old m_RootController as its source, so it comes before the assignment. The layout
    // comes last, when the new controller is already in place.
    WillTransitionToViewController(controller, m_RootController);
    m_RootController = controller;
    SetHostRootViewController(controller);
    if (m_RootView)
        m_RootView->LayoutSubviews();
}

HostViewController* OrvixAppController::GetViewControllerForOrientation(int32_t index) const
{
    return index >= 0 && index <= 4 ? m_ViewControllerForOrientation[index].get() : nullptr;
}

// Sets the first orientation, reported to the root view hooks as a rotation from 0, with no
// transaction and no change of controller.
void OrvixAppController::UpdateAppOrientation(int32_t orientation)
{
    m_CurOrientation = orientation;
    if (m_Settings.rootViewWillRotate != nullptr)
        m_Settings.rootViewWillRotate(orientation, 0);
    if (m_Settings.rootViewDidRotate != nullptr)
        m_Settings.rootViewDidRotate();
}

void OrvixAppController::InterfaceWillChangeOrientationTo(int32_t orientation)
{
    const int32_t from = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_Settings.rootViewWillRotate != nullptr)
        m_Settings.rootViewWillRotate(orientation, from);
}

void OrvixAppController::InterfaceDidChangeOrientationFrom(int32_t)
{
    if (m_Settings.rootViewDidRotate != nullptr)
        m_Settings.rootViewDidRotate();
}

void OrvixAppController::RecreateGLESSurfaceIfNeeded()
{
    int32_t width = 0;
    int32_t height = 0;
    m_Window.GetPixelSize(width, height);
    // Called on every pass once graphics are up, even for an unchanged size; the hook gets the
    // size and decides for itself. The engine's screen update further down runs only when the size
    // differs from the last one seen.
    if (m_Settings.recreateSurfaceIfNeeded != nullptr && m_GraphicsInited)
        m_Settings.recreateSurfaceIfNeeded(width, height);
    // A host without a window has no drawable to report.
    if (width <= 0 || height <= 0 || (width == m_SurfaceWidth && height == m_SurfaceHeight))
        return;
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    // The shape says portrait or landscape; the interface's own orientation says which one.
    const bool landscape = width > height;
    const bool curLandscape = m_CurOrientation == 3 || m_CurOrientation == 4;
    // For 1136 by 640 an interface at 4 fits and is passed on as 4, while one at 1 does not fit
    // and becomes 3. A square window fits any orientation from 1 to 4; without one it is reported
    // as portrait.
    const bool curFits = m_CurOrientation >= 1 && m_CurOrientation <= 4 && (width == height || curLandscape == landscape);
    m_Engine.updateScreenFromSurface(width, height, curFits ? m_CurOrientation : (landscape ? kOrientationLandscapeRight : kOrientationPortrait));
}

void OrvixAppController::BeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    if (m_RenderDelegate != nullptr)
        m_RenderDelegate->Perform("onBeforeMainDisplaySurfaceRecreate:", params);
}

void OrvixAppController::AfterMainDisplaySurfaceRecreate()
{
    if (m_RenderDelegate != nullptr)
        m_RenderDelegate->Perform("onAfterMainDisplaySurfaceRecreate", nullptr);
}

// Draws one frame to fill a rebuilt surface without presenting it. It returns when that frame
// would reach the frame limit, because the last frame quits the engine: with a limit of 10, a
// count of 8 still draws and 9 does not.
void OrvixAppController::RedrawAfterSurfaceRecreate()
{
    if (!m_Started || IsPaused() || (m_Settings.frameLimit > 0 && m_FrameCount + 1 >= m_Settings.frameLimit))
        return;
    // Saved and put back rather than cleared, because the caller may already be skipping, as
    // ShowGameUI does around its first frame.
    const bool skipping = m_SkipPresent;
    m_SkipPresent = true;
    // Calls OrvixRepaint and not Repaint, which would enter the surface check again from within a
    // rebuild.
    OrvixRepaint();
    m_SkipPresent = skipping;
}

// Replaces the splash with the game's view and draws the first frame. Without a root controller
// the view steps are left out, but the frame is still drawn.
void OrvixAppController::ShowGameUI()
{
    StopActivityIndicator();
    DismissSplashScreen();
    if (m_RootController != nullptr)
    {
        SetHostRootViewController(m_RootController);
        if (m_RootView)
        {
            // The root view fills the window, on top of its views.
            m_RootView->frame.width = m_Settings.screenWidthPoints;
            m_RootView->frame.height = m_Settings.screenHeightPoints;
            m_RootView->AddToKeyWindow();
            m_RootView->LayoutSubviews();
        }
    }
    m_Started = true;
    // The first frame goes through the whole player loop but is not presented; CallbackPresent
    // offers it for capture instead.
    m_SkipPresent = true;
    Repaint();
    m_SkipPresent = false;
    HostView::SetAnimationsEnabled(true);
}

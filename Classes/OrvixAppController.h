// The application controller: the delegate of the host's application. It turns the lifecycle into
// engine calls (start-up at launch, a once-only start of rendering and the first level at the first
// activation, pause and focus on resign and activation, shut-down on termination), drives frames
// from a display link on the main run loop, and re-posts notification and open-URL events for
// native plug-ins. Every run, windowed or -batchmode, goes through it; the engine does not know
// which host backend is underneath.
#pragma once

#include "Classes/Orvix/DisplaySurface.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Classes/EngineEntryPoints.h"
#include "Classes/UI/OrvixViewController.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostDisplayLink.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Runtime/Player/Startup/EngineStartup.h"

struct HostImage;
class HeadlessClock;
class HostEventFeedPlayer;
class HostObject;
class HostWindow;

struct AppControllerSettings
{
    // The folder that holds Data/.
    std::string bundlePath;
    // After this many frames the controller sets the quit flag before the frame's pass; 0 runs until
    // terminated.
    int64_t frameLimit = 0;
    // Where the host's screen capture goes (-screenshot): requested before the last frame the limit
    // allows, or before the first frame without a limit; the next presented frame is captured.
    // Empty: none.
    std::string screenCapturePath;
    // What the rendering-API choice may create; the system-version flags are filled by the
    // controller. A host without a context to offer leaves the creators null: API 0.
    RenderingAPIProbe renderingProbe;
    // A recorded-event feed the host plays before each repaint's input step (frame N before the Nth
    // repaint), in place of a window system's events; not owned. Null: none.
    HostEventFeedPlayer* eventFeed = nullptr;
    // Frames of a fixed length: before each frame a clock moves on by the display link's frame
    // interval (one refresh before the link exists), and the engine's time manager reads its real
    // time from that clock from its making on, so game time, the real time since start-up and the
    // unscaled time are the same in every run, whenever the process started.
    bool frameClock = false;
    // With the frame clock, the script layer's date starts at this UTC midnight (in ticks) and
    // moves on with it, and the engine's random draws are seeded from that date: the host
    // settings' fixed clock of a recorded session.
    bool fixedDate = false;
    int64_t fixedDateStartTicks = 0;
    // Run around each frame's player-loop pass (the Metal display's frame start and its commit).
    void (*beforeFrame)() = nullptr;
    void (*afterFrame)() = nullptr;
    // Once the graphics device is up (the display's surfaces are made then), and in every repaint
    // after it with the window's pixel size (0 x 0 without a window): the main display's surface is
    // rebuilt when its parameters changed. Null: nothing.
    void (*graphicsInited)() = nullptr;
    void (*recreateSurfaceIfNeeded)(int32_t width, int32_t height) = nullptr;
    // The engine's present reaching the application: every display is presented here (not while
    // resigned, nor for the first frame under skip-present). Null: nothing.
    void (*presentDisplays)() = nullptr;
    // The first frame under skip-present, when a screen capture waits for it: the capture is taken
    // from the drawn frame without presenting it. Null: nothing.
    void (*captureUnpresentedFrame)() = nullptr;
    // The main display's last presented frame, rows top first, for the window's picture and the
    // snapshot; false without one. Null: no frame can be read (no snapshot either).
    bool (*readPresentedFrame)(HostImage& out) = nullptr;
    // The orientation the screen's shape shows at launch (the status bar starts in it); 0 keeps the
    // host's portrait.
    int32_t launchOrientation = 0;
    // The main screen in points and its scale, for the launch picture's choice (0 x 0: unknown).
    float screenWidthPoints = 0.0f;
    float screenHeightPoints = 0.0f;
    float screenScale = 1.0f;
    // The engine view's side of a turn of the interface: the content orientation follows (from 0:
    // it is `to`) and the root view takes the shape of `to` (headless the virtual screen turns,
    // with a window the window does); its layout after a controller change; the rebuild the turn
    // brought. Null: nothing.
    void (*rootViewWillRotate)(int32_t to, int32_t from) = nullptr;
    void (*rootViewLayout)() = nullptr;
    void (*rootViewDidRotate)() = nullptr;
};

class OrvixAppController : public HostApplicationDelegate, public OrvixOrientationDelegate
{
public:
    // Nothing is owned; all must outlive the controller.
    OrvixAppController(const AppControllerSettings& settings, const EngineEntryPoints& engine, HostApplication& application,
        HeadlessClock& clock, HostWindow& window);
    ~OrvixAppController() override;
    OrvixAppController(const OrvixAppController&) = delete;
    OrvixAppController& operator=(const OrvixAppController&) = delete;

    // The entry point's steps, then the application's run with this controller as its delegate;
    // answers the exit status.
    int Run(int argc, const char* argv[]);
    // The entry point before the application runs: the one-time shell initialisation, the engine's
    // main-thread set-up and command line, the start-up flags and the touch state.
    void Main(int argc, const char* argv[]);

    // ---- application delegate ----
    bool DidFinishLaunching() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    // Every orientation (30).
    int32_t SupportedInterfaceOrientations() const { return 30; }

    // Re-posted for plug-ins under the engine's names, the payload as user information.
    void DidReceiveLocalNotification(const HostDictionary& notification);
    void DidReceiveRemoteNotification(const HostDictionary& userInfo);
    void DidRegisterForRemoteNotifications(const std::string& deviceToken);
    void DidFailToRegisterForRemoteNotifications(const std::string& error);
    // Posts "kOrvixOnOpenURL" with the arguments that are given (null ones are left out); true.
    bool OpenURL(const char* url, const char* sourceApplication, const char* annotation);

    // Graphics, first scene, game UI, display link and focus, once; a second call is refused with an
    // assertion.
    void StartOrvix();

    // ---- frame driving ----
    void CreateDisplayLink();
    void StartFrameClock();
    void AdvanceFrameClock();
    void StopFrameClock();
    // The display link's tick: the link pauses and the frame runs on the next turn of the run loop.
    void RepaintDisplayLink();
    // Orientation, surface and keyboard requests, then the engine frame unless the player is paused.
    void Repaint();
    void OrvixRepaint();
    // The event feed's next frame, when there is a feed.
    void PlayEventFeedFrame();
    void CallbackGfxInited();
    // Nothing is presented while resigned or while the first frame is drawn under skip-present.
    void CallbackPresent();
    void CallbackFramerateChange(int32_t framesPerSecond);
    // The selected API; an assertion before the selection.
    int GetRenderingAPI() const;
    bool IsPaused() const;
    void SetPaused(bool paused);

    // ---- views and the game UI ----
    // The root controller for the requested orientation, the splash and the spinner (only with the
    // settings key); animations stay off until the game UI shows.
    void CreateOrvixView();
    void CreateUI();
    void PreStartOrvix();
    void ShouldAttachRenderDelegate();
    // Whether a snapshot laid over the game while inactive was made: a view showing the root view's
    // picture over the last presented frame, added to the root view (to the window without one).
    // None in batch mode or without a frame to read.
    bool CreateSnapshotView();
    HostView* GetSnapshotView() const { return m_SnapshotView.get(); }
    // The window's picture: the engine's last presented frame under the window's views (while a
    // snapshot shows, the snapshot alone: the paused engine's surface is not read).
    void ComposeWindowPicture(HostImage& out);
    // The picture shown in the window (the splash's spinner turns a step first). Nothing is drawn
    // while no view has content and no frame was presented.
    void RedrawWindow();
    // A fixed request turns the interface to it; autorotation puts the autorotating controller in
    // place once and lets the host look at the device again.
    void CheckOrientationRequest();
    void OrientOrvix(int32_t orientation);
    // The controller of the orientation takes the root inside one transaction, with the status bar.
    void OrientInterface(int32_t orientation);

    // ---- the root view controller ----
    std::unique_ptr<OrvixViewControllerBase> CreateOrvixViewControllerForOrientation(int32_t orientation);
    // Entry o of the kept controllers, made on first use.
    HostViewController* CreateRootViewControllerForOrientation(int32_t orientation);
    HostViewController* CreateRootViewController();
    void WillStartWithViewController(HostViewController* controller);
    void WillTransitionToViewController(HostViewController* to, HostViewController* from);
    void TransitionToViewController(HostViewController* controller);
    HostViewController* GetRootController() const { return m_RootController; }
    HostView* GetRootView() const { return m_RootView.get(); }
    // Index 0 the autorotating controller, 1..4 the fixed ones; null until made.
    HostViewController* GetViewControllerForOrientation(int32_t index) const;
    int32_t GetCurOrientation() const { return m_CurOrientation; }

    // ---- rotation bookkeeping (the view controllers call these) ----
    void UpdateAppOrientation(int32_t orientation) override;
    void InterfaceWillChangeOrientationTo(int32_t orientation) override;
    void InterfaceDidChangeOrientationFrom(int32_t orientation) override;
    // A changed window size reaches the screen state.
    void RecreateGLESSurfaceIfNeeded();
    // Spinner and splash go, the root controller takes the window, the started flag is set and the
    // first frame is drawn under skip-present; then animations are on.
    void ShowGameUI();
    // Around a rebuild of the main display's surface: the render delegate's two calls (the first may
    // change the parameters), and, once started and unless paused, one frame drawn into the new
    // surface without being presented (not when it would be the run's last frame).
    void BeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params);
    void AfterMainDisplaySurfaceRecreate();
    void RedrawAfterSurfaceRecreate();

    // ---- state ----
    bool IsStarted() const { return m_Started; }
    bool IsStartScheduled() const { return m_StartScheduled; }
    bool DidResignActive() const { return m_DidResignActive; }
    bool IsGraphicsInited() const { return m_GraphicsInited; }
    bool IsSkippingPresent() const { return m_SkipPresent; }
    int64_t GetFrameCount() const { return m_FrameCount; }
    // The event feed's frames played so far (GetFrameCount plus the ticks that drew nothing).
    int64_t GetFeedFrameCount() const { return m_FeedFrame; }
    int64_t GetPresentCount() const { return m_PresentCount; }
    // Null before the start.
    const HostDisplayLink* GetDisplayLink() const { return m_DisplayLink.get(); }
    HostApplication& GetApplication() { return m_Application; }
    // Set from the start of WillTerminate on; any thread.
    bool IsTerminating() const { return m_Terminating.load(); }
    // Any thread: the application terminates at its next turn.
    void RequestTerminate() { m_Application.RequestTerminate(); }

    // The render delegate the plug-in side may install (not owned; null for none).
    void SetRenderDelegate(HostObject* renderDelegate) { m_RenderDelegate = renderDelegate; }
    HostObject* GetRenderDelegate() const { return m_RenderDelegate; }

    // The controller whose Main ran last (the engine's callbacks are plain functions); null when none.
    static OrvixAppController* GetActive();

private:
    bool IsAutorotatingRequest() const;
    int32_t RequestedOrientation() const;

    AppControllerSettings m_Settings;
    EngineEntryPoints m_Engine;
    HostApplication& m_Application;
    HeadlessClock& m_Clock;
    HostWindow& m_Window;
    std::unique_ptr<HostDisplayLink> m_DisplayLink;
    HostObject* m_RenderDelegate;
    int m_RenderingAPI;
    bool m_APISelected;
    int64_t m_FrameCount;
    // The event feed's frames: one per frame drawn, and one per display-link tick that draws none
    // (paused or resigned), because the recorded events stand in for the window system's, which
    // go on while the player waits.
    int64_t m_FeedFrame = 0;
    bool m_ScreenCaptureRequested = false;
    int64_t m_PresentCount;
    int32_t m_SurfaceWidth;
    int32_t m_SurfaceHeight;
    bool m_BatchMode;
    bool m_Started;
    bool m_StartScheduled;
    bool m_DidResignActive;
    bool m_GraphicsInited;
    bool m_SkipPresent;
    std::atomic<bool> m_Terminating;
    std::unique_ptr<HostView> m_RootView;
    std::unique_ptr<HostView> m_SnapshotView;
    int64_t m_WindowRedraws = 0;
    bool m_WindowPictureFailed = false;
    HostViewController* m_RootController;
    std::unique_ptr<OrvixViewControllerBase> m_ViewControllerForOrientation[5];
    int32_t m_CurOrientation;
};

// ---- the shell's C functions ----

// The engine's graphics-up notice, present and frame-rate change, to the active controller.
void OrvixGfxInitedCallback();
void OrvixPresentCallback();
// The active controller's surface-rebuild calls (nothing without one).
void OrvixBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params);
void OrvixAfterMainDisplaySurfaceRecreate();
void OrvixRedrawAfterSurfaceRecreate();
void OrvixFramerateChangeCallback(int32_t framesPerSecond);
// The platform's resume, which the player's resume calls: the host has nothing to restore then,
// because the activation that resumes the player has already restarted its display link.
void OrvixPlatformResumeCallback();
// 30 when the target frame rate is below 1, else the target capped at 60.
int32_t GetDisplayLinkTargetFrameRate(int32_t targetFrameRate);
// The display link's interval for a rate at creation: the whole part of 60 / rate.
int32_t FrameIntervalForRate(int32_t framesPerSecond);
// The interval after a change: the whole part of 60 / fps, but 1 when fps or the quotient is below 1.
int32_t FrameIntervalForChange(int32_t framesPerSecond);

// The active controller's root view (null without a controller or before the view exists).
HostView* GetAppControllerRootView();
// Posts the name on the default centre; the object is the active controller (with the argument).
void AppController_SendNotification(const char* name);
void AppController_SendNotificationWithArg(const char* name, const HostDictionary& argument);

// The shell's one-time initialisation: the terminate handler that logs an uncaught exception, and
// the system-version flags from the host's settings (read from the bundle). A second call does nothing.
void OrvixInitTrampoline(const std::string& bundlePath);
// "7.0", "8.0", "8.1", "8.2", "9.0", "9.1": true when the host's system version is not before it.
enum SystemVersionFlag
{
    kSystemVersion70,
    kSystemVersion80,
    kSystemVersion81,
    kSystemVersion82,
    kSystemVersion90,
    kSystemVersion91,
    kSystemVersionFlagCount,
};
bool IsSystemVersionAtLeast(SystemVersionFlag flag);
// Computes the flags from a version text (the trampoline uses the host settings' system version).
void ComputeSystemVersionFlags(const std::string& systemVersion);
// The text the terminate handler prints for an exception: "Uncaught exception: <name>: <reason>\n<stack>".
std::string FormatUncaughtException(const char* name, const char* reason, const char* callStack);

// The player program: host options, the host backend (an SDL window where there is a display,
// else headless), signals, then the application controller.
#include "Classes/PlayerProgram.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Classes/DeviceInformation.h"
#include "Classes/HeadlessDisplay.h"
#include "Classes/HeadlessMetalDisplay.h"
#include "Classes/HeadlessRendering.h"
#include "Classes/HostOptions.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/PendingOperation.h"
#include "Classes/OrvixAppController.h"
#include "Classes/TerminationWatch.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Host/EGL/HostEGL.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostDisplayLink.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostURLOpener.h"
#include "Platform/Host/HostViewComposition.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "Platform/KitLoader/KitLibrary.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/Input/PlatformEntries.h"
#include "Runtime/LegacyNetwork/NetworkSettings.h"
#include "Runtime/Network/WWWConnection.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/Settings/HardwareStatsReport.h"
#include "Runtime/Player/Settings/HardwareStatsStep.h"

namespace
{
    // The software Metal layer's drawable size: the virtual screen's pixels.
    int32_t s_MetalWidth = 640;
    int32_t s_MetalHeight = 360;

    // The window that turns with the interface; null when headless.
    SDLHost* s_TurningWindow = nullptr;
    // The window the engine draws on, and its handles; null when headless.
    SDLHost* s_Window = nullptr;
    SDLHost::NativeWindow s_NativeWindow;
    // The window's EGL surface, the main display's drawable; null when none could be made.
    void* s_WindowSurface = nullptr;
    int32_t s_WindowSurfaceWidth = 0;
    int32_t s_WindowSurfaceHeight = 0;
    int32_t s_SwapInterval = -1;

    // How many display-link refreshes a frame lasts (1 before the link exists).
    int32_t DisplayLinkFrameInterval()
    {
        const HostDisplayLink* link = GetMainRunLoop().GetDisplayLink();
        return link != nullptr ? link->GetFrameInterval() : 1;
    }

    // The main display's present on the window: the frame is on the window surface, which shows it
    // at the swap, each swap waiting for as many refreshes as the display link's frame interval.
    void SwapWindowSurface(void*)
    {
        if (s_Window == nullptr || s_WindowSurface == nullptr)
            return;
        int32_t width = 0, height = 0;
        s_Window->GetPixelSize(width, height);
        if (width != s_WindowSurfaceWidth || height != s_WindowSurfaceHeight)
        {
            HostEGL::ResizeWindowSurface(s_WindowSurface, width, height);
            s_WindowSurfaceWidth = width;
            s_WindowSurfaceHeight = height;
        }
        const int32_t interval = DisplayLinkFrameInterval();
        if (interval != s_SwapInterval && HostEGL::SetSwapInterval(interval))
            s_SwapInterval = interval;
        HostEGL::SwapBuffers(s_WindowSurface);
    }

    // Once the engine's contexts exist (on the window's display when it could be had): the window's
    // EGL surface becomes the main display's drawable. Without one the frames go the long way: into
    // the layer's pbuffer, read back and copied into the window.
    void GraphicsInitedInWindow()
    {
        if (s_Window != nullptr && s_WindowSurface == nullptr && HostEGL::GetDisplayWindowSystem() != HostEGL::kWindowSystemNone)
        {
            s_Window->GetPixelSize(s_WindowSurfaceWidth, s_WindowSurfaceHeight);
            s_WindowSurface =
                HostEGL::CreateWindowSurface(s_NativeWindow.window, s_WindowSurfaceWidth, s_WindowSurfaceHeight, HostEGL::kColorRGBA8888);
        }
        if (s_WindowSurface != nullptr)
            AttachHeadlessWindowDrawable(s_WindowSurface, &SwapWindowSurface, nullptr);
        else if (s_Window != nullptr)
            std::fprintf(stderr, "orvix-player: the window has no OpenGL ES surface; each frame is copied into it\n");
        HeadlessDisplayGraphicsInited();
    }

    // The main display's last presented frame, turned top first.
    bool ReadPresentedFrame(HostImage& out)
    {
        int width = 0, height = 0;
        ReadHeadlessDisplayPixels(width, height, nullptr, 0);
        if (width <= 0 || height <= 0)
            return false;
        static std::vector<unsigned char> s_Rows;
        s_Rows.resize(size_t(width) * size_t(height) * 4u);
        if (!ReadHeadlessDisplayPixels(width, height, s_Rows.data(), s_Rows.size()))
            return false;
        out.width = width;
        out.height = height;
        out.rgba.resize(s_Rows.size());
        const size_t rowBytes = size_t(width) * 4u;
        for (int row = 0; row < height; ++row)
            std::memcpy(&out.rgba[size_t(row) * rowBytes], &s_Rows[size_t(height - 1 - row) * rowBytes], rowBytes);
        return true;
    }

    // The window's picture is composed and shown through its surface when the window has no EGL
    // surface of its own, or while a view with content (the splash, the snapshot) lies over the
    // frame; otherwise the window surface's swap shows the frame.
    void RedrawWindowIfComposed()
    {
        OrvixAppController* controller = OrvixAppController::GetActive();
        if (controller != nullptr && s_Window != nullptr && (s_WindowSurface == nullptr || KeyWindowHasContent()))
            controller->RedrawWindow();
    }

    // A window without an EGL surface: the engine draws into the layer's pbuffer and each presented
    // frame is read back and shown in the window with the views over it.
    void PresentAndShowInWindow()
    {
        PresentHeadlessRenderingFrame();
        RedrawWindowIfComposed();
    }

    // A secondary screen's frames in a borderless window of its own on that display.
    void* OpenScreenWindow(int32_t systemDisplay, int32_t width, int32_t height)
    {
        std::unique_ptr<SDLHost> window = std::make_unique<SDLHost>();
        std::string why;
        if (!window->OpenOnDisplay("Orvix", systemDisplay, width, height, why))
        {
            std::fprintf(stderr, "orvix-player: no window on display %d: %s\n", int(systemDisplay), why.c_str());
            return nullptr;
        }
        return window.release();
    }

    void ShowScreenFrame(void* window, const unsigned char* rgba, int width, int height)
    {
        std::string why;
        static_cast<SDLHost*>(window)->ShowPixels(rgba, width, height, why);
    }

    void CloseScreenWindow(void* window)
    {
        delete static_cast<SDLHost*>(window);
    }

    // The first frame is drawn but not presented; a capture asked of it is taken all the same.
    void CaptureUnpresentedFrame()
    {
        if (DisplayManager* manager = DisplayManager::Instance())
            manager->CaptureUnpresentedFrame();
    }

    void (*s_RendererBeforeFrame)() = nullptr;

    void BeforeFrame()
    {
        if (s_RendererBeforeFrame != nullptr)
            s_RendererBeforeFrame();
    }

    void RootViewWillRotate(int32_t to, int32_t from)
    {
        HeadlessDisplayWillRotate(to, from);
        // The window's aspect is the device orientation: a turn to the other shape resizes it.
        if (s_TurningWindow != nullptr)
            TurnWindowToOrientation(*s_TurningWindow, to);
    }

    // The shell's programming errors reach the engine's log like its own assertions.
    void AssertThroughEngineLog(const char* text, const char*, int)
    {
        AssertString(text);
    }

    // A kit whose library cannot be opened says so in the player's log.
    void LogKitLibraryError(const char* message)
    {
        ErrorString(message);
    }

    // The service is the game's to name, in the host settings: without it nothing is sent.
    void SendConfiguredHardwareStats(const PlayerSettings& playerSettings, const BuildSettings* buildSettings)
    {
        const HostSettings& host = GetCurrentHostSettings();
        HardwareStatsConfiguration configuration;
        const auto origin = host.values.find("HardwareStatsOrigin");
        const auto salt = host.values.find("HardwareStatsSalt");
        if (origin != host.values.end())
            configuration.origin = origin->second;
        if (salt != host.values.end())
            configuration.salt = salt->second;
        SetHardwareStatsConfiguration(configuration);
        SendHardwareStats(playerSettings, buildSettings);
    }

    // The public services of the legacy networking are the game's to name: no built-in host.
    void HandOverNetworkServiceHosts()
    {
        const HostSettings& host = GetCurrentHostSettings();
        NetworkServiceHosts hosts;
        if (const auto masterServer = host.values.find("MasterServerHost"); masterServer != host.values.end())
            hosts.masterServer = masterServer->second;
        if (const auto proxy = host.values.find("ProxyHost"); proxy != host.values.end())
            hosts.proxy = proxy->second;
        SetNetworkServiceHosts(hosts);
        std::vector<std::string> errors;
        SetNetworkLimits(ReadNetworkLimits(host.values, errors));
        for (const std::string& error : errors)
            ErrorString(error);
    }

    void InstallShellFunctions()
    {
        HandOverNetworkServiceHosts();
        SetHostAssertionHandler(&AssertThroughEngineLog);
        SetKitLibraryLog(&LogKitLibraryError);
        SetCompletePendingOperationHook(&CompletePendingOperationHook);
        InstallWWWConnection();
        SetHardwareStatsSender(&SendConfiguredHardwareStats);
        PlatformDevice::AnswerFromSystem();
    }

    // The software Metal layer shows nothing, so the host offers Metal only when asked to.
    void* CreateMetalDeviceForHost(void*)
    {
        return CreateHeadlessMetal(uint32_t(s_MetalWidth), uint32_t(s_MetalHeight));
    }

    // The virtual screen of a host without a window: "VirtualScreenWidth", "VirtualScreenHeight" (points)
    // and "VirtualScreenScale" in the host settings, each a positive number; 640 x 360 at scale 1
    // where one is missing or unfit.
    float HostSettingNumber(const HostSettings& host, const char* key, float fallback)
    {
        const auto found = host.values.find(key);
        if (found == host.values.end())
            return fallback;
        char* end = nullptr;
        const float value = std::strtof(found->second.c_str(), &end);
        return end != found->second.c_str() && *end == '\0' && value > 0.0f && value <= 16384.0f ? value : fallback;
    }

    void RecreateMainDisplaySurface(int32_t width, int32_t height)
    {
        RecreateHeadlessSurfaceIfNeeded(width, height);
    }
}

int RunPlayerProgram(int argc, char** argv, const char* defaultBundleFolder, const EngineEntryPoints& engine, HeadlessClock* givenClock)
{
    const char** arguments = const_cast<const char**>(argv);
    // The engine stores the arguments again at its pre-initialisation; reading them here first lets
    // the host answer --help and refuse a bad option before anything starts.
    ParseCommandLine(argc, arguments);
    const std::string defaultBundlePath = ChooseDefaultBundlePath(GetExecutableFolder(), defaultBundleFolder);
    HostOptions options;
    std::string errorText;
    if (!ReadHostOptions(defaultBundlePath, options, errorText))
    {
        std::fprintf(stderr, "orvix-player: %s\nRun orvix-player --help for the options.\n", errorText.c_str());
        return 2;
    }
    if (options.showHelp)
    {
        std::fputs(GetHostUsage(defaultBundlePath).c_str(), stdout);
        return 0;
    }
    // The whole feed is read before anything starts: a run that drops a bad line would play other
    // input than the one recorded.
    std::vector<HostFeedEvent> feedEvents;
    if (!options.eventFeedPath.empty() && !LoadHostEventFeed(options.eventFeedPath, feedEvents, errorText))
    {
        std::fprintf(stderr, "orvix-player: the event feed cannot be played: %s\n", errorText.c_str());
        return 2;
    }
    HostEventFeedPlayer feed(std::move(feedEvents));

    HostRunLoop& runLoop = GetMainRunLoop();
    HostApplication application(runLoop, HostNotificationCenter::Default());
    RealHeadlessClock realClock;
    HeadlessClock& clock = givenClock != nullptr ? *givenClock : realClock;
    FixedSizeHostWindow noWindow;
    SDLHost sdl;
    HostWindow* window = &noWindow;
    // The virtual screen; a window opens at its pixel size, so both show the same picture. The launch
    // reads the file again and reports what is wrong in it.
    HostSettings host;
    std::string unusedError;
    ReadHostSettings(AppendPathName(options.bundlePath, "HostSettings.txt"), host, unusedError);
    HeadlessDisplayOptions display;
    display.widthPoints = HostSettingNumber(host, "VirtualScreenWidth", display.widthPoints);
    display.heightPoints = HostSettingNumber(host, "VirtualScreenHeight", display.heightPoints);
    display.scale = HostSettingNumber(host, "VirtualScreenScale", display.scale);
    if (!options.headless)
    {
        std::string why = "neither DISPLAY, WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set";
        const int32_t windowWidth = int32_t(display.widthPoints * display.scale);
        const int32_t windowHeight = int32_t(display.heightPoints * display.scale);
        if (SDLHost::IsDisplayAvailable() && sdl.Open("Orvix", windowWidth, windowHeight, why))
        {
            window = &sdl;
            sdl.AttachApplication(&application);
            sdl.SetRedrawCallback(&RedrawWindowIfComposed);
            runLoop.AddSource(sdl);
            SetHostURLOpener(&SDLHost::OpenURL);
        }
        else
        {
            std::printf("No display to open a window on (%s); running headless.\n", why.c_str());
        }
    }
    InstallShellFunctions();

    AppControllerSettings settings;
    settings.bundlePath = options.bundlePath;
    settings.frameLimit = options.frameLimit;
    settings.screenCapturePath = options.screenshotPath;
    if (!options.eventFeedPath.empty())
        settings.eventFeed = &feed;
    settings.captureUnpresentedFrame = &CaptureUnpresentedFrame;
    settings.renderingProbe.hostRenderer = options.renderer;
    // Outside batch mode the engine renders with OpenGL ES into the main display's surface, presented
    // on the window's EGL surface or, headless, into an EGL pbuffer of the screen size; or, when
    // asked, it records its draws on the software Metal layer.
    const bool batchMode = HasCommandLineArgument("batchmode");
    const bool metal = options.renderer == kGfxRendererMetal;
    const bool gles = !batchMode && !metal;
    if (metal)
    {
        s_MetalWidth = std::max(1, int32_t(display.widthPoints * display.scale));
        s_MetalHeight = std::max(1, int32_t(display.heightPoints * display.scale));
        settings.renderingProbe.createMetalDevice = &CreateMetalDeviceForHost;
        SetMetalDeviceFactory(&CreateGfxDeviceMetalFactory);
        s_RendererBeforeFrame = &StartHeadlessMetalFrame;
        settings.afterFrame = &EndHeadlessMetalFrame;
    }
    else if (gles)
    {
        int32_t width = 0, height = 0;
        window->GetPixelSize(width, height);
        if (width > 0 && height > 0)
        {
            // The window's pixels are the screen's points.
            display.widthPoints = float(width);
            display.heightPoints = float(height);
            display.scale = 1.0f;
            // The window is on the first display; every other one is a screen of its own.
            for (int32_t index = 1; index < sdl.GetDisplayCount(); ++index)
            {
                HostScreen screen;
                screen.systemDisplay = index;
                if (sdl.GetDisplaySize(index, screen.widthPoints, screen.heightPoints, screen.scale))
                    display.otherScreens.push_back(screen);
            }
        }
        // The engine's contexts are to be made on the window's display, so that the window can take
        // an EGL surface of theirs.
        if (window == &sdl && sdl.GetNativeWindow(s_NativeWindow))
            HostEGL::UseWindowSystem(s_NativeWindow.system == SDLHost::NativeWindow::kX11 ? HostEGL::kWindowSystemX11 : HostEGL::kWindowSystemWayland,
                s_NativeWindow.display);
        s_Window = window == &sdl ? &sdl : nullptr;
        display.beforeRecreate = &OrvixBeforeMainDisplaySurfaceRecreate;
        display.afterRecreate = &OrvixAfterMainDisplaySurfaceRecreate;
        display.redrawUnpresented = &OrvixRedrawAfterSurfaceRecreate;
        if (s_Window != nullptr)
        {
            display.openScreenWindow = &OpenScreenWindow;
            display.showScreenFrame = &ShowScreenFrame;
            display.closeScreenWindow = &CloseScreenWindow;
        }
        InstallHeadlessDisplay(display);
        settings.launchOrientation = display.widthPoints > display.heightPoints ? 3 : 1;
        settings.screenWidthPoints = display.widthPoints;
        settings.screenHeightPoints = display.heightPoints;
        settings.screenScale = display.scale;
        settings.rootViewWillRotate = &RootViewWillRotate;
        settings.rootViewLayout = &HeadlessDisplayLayout;
        settings.rootViewDidRotate = &HeadlessDisplayDidRotate;
        s_TurningWindow = window == &sdl ? &sdl : nullptr;
        settings.graphicsInited = s_Window != nullptr ? &GraphicsInitedInWindow : &HeadlessDisplayGraphicsInited;
        settings.recreateSurfaceIfNeeded = &RecreateMainDisplaySurface;
        HeadlessRenderingOptions rendering;
        rendering.allowedAPIs = GLESAPIsForRenderer(options.renderer);
        rendering.width = int(display.widthPoints * display.scale);
        rendering.height = int(display.heightPoints * display.scale);
        rendering.devicePresent = &OrvixPresentCallback;
        settings.presentDisplays = &PresentAndShowInWindow;
        settings.readPresentedFrame = &ReadPresentedFrame;
        InstallHeadlessRendering(rendering);
        settings.renderingProbe.createGLESContext = &CreateHeadlessRenderingContext;
    }
    // A run that captures a given frame (-frames with -screenshot) plays game time at one display-link
    // interval per frame, so the captured frame does not depend on how long the machine took for
    // each: a window's frame and a headless one of the same data and frame are the same picture. So
    // does a run whose host settings fix the clock's start, whose date moves on with those frames,
    // in UTC everywhere: a recorded session plays the same in every run.
    std::string clockError;
    settings.fixedDate = ReadClockStartDate(host.values, settings.fixedDateStartTicks, clockError);
    if (!clockError.empty())
        std::fprintf(stderr, "orvix-player: HostSettings.txt: %s; the system clock is used\n", clockError.c_str());
    settings.frameClock = settings.fixedDate || (options.frameLimit > 0 && !options.screenshotPath.empty());
    if (s_RendererBeforeFrame != nullptr)
        settings.beforeFrame = &BeforeFrame;
    OrvixAppController controller(settings, engine, application, clock, *window);

    // A broken pipe must not end the player. An interrupt or a termination request shuts it down
    // like the platform's terminate event when the loop takes it in time, else ends it at once:
    // a load that runs for minutes must not keep a stopped player alive. Started before the
    // engine so that none of its threads takes the signals.
    std::signal(SIGPIPE, SIG_IGN);
    if (!TerminationWatch::Start(controller))
        std::fputs("orvix-player: could not start the termination watch; SIGINT and SIGTERM end the player at once.\n", stderr);

    int status = controller.Run(argc, arguments);
    TerminationWatch::Stop();
    SetMetalDeviceFactory(nullptr);
    // A run that ends through termination (a closed window) waits here for the capture's store.
    if (engine.finishScreenCaptures != nullptr && !engine.finishScreenCaptures() && status == 0)
        status = 1;
    // The window surface goes before the display, and both before the window closes.
    AttachHeadlessWindowDrawable(nullptr, nullptr, nullptr);
    HostEGL::DestroySurface(s_WindowSurface);
    if (gles)
        ShutdownHeadlessRendering();
    s_TurningWindow = nullptr;
    s_Window = nullptr;
    s_WindowSurface = nullptr;
    s_NativeWindow = SDLHost::NativeWindow();
    s_SwapInterval = -1;
    s_RendererBeforeFrame = nullptr;
    runLoop.RemoveSource(sdl);
    SetHostURLOpener(nullptr);
    sdl.Close();
    return status;
}

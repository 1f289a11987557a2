// The player program: host options, the host backend (an SDL window where there is a display,
// else headless), signals, then the application controller.
#include "Classes/PlayerProgram.h"

#include <csignal>
#include <cstdio>
#include <string>

#include "Classes/DeviceInformation.h"
#include "Classes/HeadlessRendering.h"
#include "Classes/HostOptions.h"
#include "Classes/Orvix/PendingOperation.h"
#include "Classes/OrvixAppController.h"
#include "Classes/TerminationWatch.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLOpener.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/iOS/PlatformEntries.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/Player/CommandLine/CommandLine.h"

namespace
{
    const int32_t kWindowWidth = 1024;
    const int32_t kWindowHeight = 768;

    // The shell's programming errors reach the engine's log like its own assertions.
    void AssertThroughEngineLog(const char* text, const char*, int)
    {
        AssertString(text);
    }

    void InstallShellFunctions()
    {
        SetHostAssertionHandler(&AssertThroughEngineLog);
        SetCompletePendingOperationHook(&CompletePendingOperationHook);
        DeviceInformationFunctions device;
        device.processorCount = &GetProcessorCount;
        device.deviceModel = &GetDeviceModel;
        device.systemName = &GetSystemName;
        device.systemVersion = &GetSystemVersion;
        device.deviceUniqueIdentifier = &GetDeviceUniqueIdentifier;
        device.documentsDirectory = &GetDocumentsDirectory;
        SetDeviceInformationFunctions(device);
    }
}

int RunPlayerProgram(int argc, char** argv, const char* defaultBundleFolder, const EngineEntryPoints& engine)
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

    HostRunLoop& runLoop = GetMainRunLoop();
    HostApplication application(runLoop, HostNotificationCenter::Default());
    RealHeadlessClock clock;
    FixedSizeHostWindow noWindow;
    SDLHost sdl;
    HostWindow* window = &noWindow;
    if (!options.headless)
    {
        std::string why = "neither DISPLAY, WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set";
        if (SDLHost::IsDisplayAvailable() && sdl.Open("Orvix", kWindowWidth, kWindowHeight, why))
        {
            window = &sdl;
            sdl.AttachApplication(&application);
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
    // Outside batch mode the engine renders with OpenGL ES into an EGL pbuffer of the screen size.
    const bool batchMode = HasCommandLineArgument("batchmode");
    if (!batchMode)
    {
        int32_t width = 0, height = 0;
        window->GetPixelSize(width, height);
        HeadlessRenderingOptions rendering;
        rendering.allowedAPIs = options.renderingAPIs;
        rendering.width = width > 0 ? width : kWindowWidth;
        rendering.height = height > 0 ? height : kWindowHeight;
        rendering.screenshotPath = options.screenshotPath;
        InstallHeadlessRendering(rendering);
        settings.renderingProbe.createGLESContext = &CreateHeadlessRenderingContext;
    }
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
    if (!batchMode)
    {
        if (!WriteLastPresentedFrame() && status == 0)
            status = 1;
        ShutdownHeadlessRendering();
    }
    runLoop.RemoveSource(sdl);
    SetHostURLOpener(nullptr);
    sdl.Close();
    return status;
}

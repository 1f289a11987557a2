// orvix-player: the headless player program. Reads the host's options, then hands the process to
// the headless shell; see --help.
#include <csignal>
#include <cstdio>
#include <string>

#include "Classes/HeadlessShell.h"
#include "Classes/HostOptions.h"
#include "Runtime/Player/CommandLine/CommandLine.h"

namespace
{
    HeadlessShell* s_Shell = nullptr;

    void OnTerminateSignal(int)
    {
        if (s_Shell != nullptr)
            s_Shell->RequestTerminate();
    }
}

int main(int argc, char** argv)
{
    const char** arguments = const_cast<const char**>(argv);
    // The engine stores the arguments again at its pre-initialisation; reading them here first lets
    // the host answer --help and refuse a bad option before anything starts.
    ParseCommandLine(argc, arguments);
    const std::string defaultBundlePath = ChooseDefaultBundlePath(GetExecutableFolder(), ORVIX_DEFAULT_BUNDLE_PATH);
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

    HeadlessShellSettings settings;
    settings.bundlePath = options.bundlePath;
    settings.frameLimit = options.frameLimit;
    HeadlessShell shell(settings, GetEngineEntryPoints());

    // A broken pipe must not end the player; an interrupt or a termination request shuts it down
    // like the platform's terminate event.
    std::signal(SIGPIPE, SIG_IGN);
    s_Shell = &shell;
    struct sigaction action = {};
    action.sa_handler = &OnTerminateSignal;
    // The engine's own reads and waits carry on; only the display link's sleep ends early.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    const int status = shell.Run(argc, arguments);
    s_Shell = nullptr;
    return status;
}

// The player program: host options, signals, then the shell.
#include "Classes/PlayerProgram.h"

#include <csignal>
#include <cstdio>
#include <string>

#include "Classes/HeadlessShell.h"
#include "Classes/HostOptions.h"
#include "Classes/TerminationWatch.h"
#include "Runtime/Player/CommandLine/CommandLine.h"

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

    HeadlessShellSettings settings;
    settings.bundlePath = options.bundlePath;
    settings.frameLimit = options.frameLimit;
    HeadlessShell shell(settings, engine);

    // A broken pipe must not end the player. An interrupt or a termination request shuts it down
    // like the platform's terminate event when the loop takes it in time, else ends it at once:
    // a load that runs for minutes must not keep a stopped player alive. Started before the
    // engine so that none of its threads takes the signals.
    std::signal(SIGPIPE, SIG_IGN);
    if (!TerminationWatch::Start(shell))
        std::fputs("orvix-player: could not start the termination watch; SIGINT and SIGTERM end the player at once.\n", stderr);

    const int status = shell.Run(argc, arguments);
    TerminationWatch::Stop();
    return status;
}

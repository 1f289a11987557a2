// Fuzz target: arbitrary bytes as a command line (NUL separates the arguments; the first is the
// program path) through ParseCommandLine, the option queries and the host options.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/HostOptions.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Turns the input into an argument vector, hands it to ParseCommandLine and runs the option
    // queries, ReadHostOptions and GetHostUsage on the result. Only one result is checked, that a
    // refusal by ReadHostOptions carries an error text; the other calls just have to survive. The
    // parsed arguments outlive the call that stored them, so each run ends by replacing them with
    // an empty command line before its strings are destroyed.
    void WriteHostOptionsSeeds(FuzzSeedWriter& writer)
    {
        const std::pair<const char*, std::vector<std::string>> lines[] = {
            { "player", { "orvix-player", "-bundlePath", "/games/hockey", "-frames", "600", "-batchmode" } },
            { "help", { "orvix-player", "--help" } },
            { "engine-keys", { "p", "-AUTOMATED", "-runUnitTests", "-stackTraceLogType", "Full", "-logFile", "-" } },
            { "bad-frames", { "p", "-frames", "-12x", "-bundlePath" } },
        };
        for (const auto& line : lines)
        {
            std::string bytes;
            // Every argument gets a NUL, the last one too, so a seed splits into one more, empty
            // argument: the two of "help" come back as three.
            for (const std::string& argument : line.second)
                bytes += argument + '\0';
            writer.Add(line.first, bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    SilenceConsole();
    WriteFuzzSeedsIfAsked(argc, argv, WriteHostOptionsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Starting with one element means an empty input still yields a program path, an empty one.
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    // The pointers are taken only after the split is finished, because a growing arguments vector
    // moves its strings and would leave earlier pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    ParseCommandLine(static_cast<int>(argv.size()), argv.data());

    IsBatchMode();
    IsInteractiveSession();
    IsRunningUnitTests();
    // The empty name and the lone dash are edge cases for the lookup; the others are names the
    // seeds use.
    const char* const names[] = { "bundlePath", "frames", "", "-", "batchmode" };
    for (const char* name : names)
    {
        HasCommandLineArgument(name);
        GetCommandLineValues(name);
        GetFirstCommandLineValue(name);
    }
    // A name from the input itself, so every argument is looked up as an option.
    if (arguments.size() > 1)
    {
        const std::string& last = arguments.back();
        HasCommandLineArgument(last.c_str());
        GetCommandLineValues(last.c_str());
    }

    HostOptions options;
    std::string error;
    // On failure the error must say why; on success its content is not checked.
    if (!ReadHostOptions("/default/bundle", options, error) && error.empty())
        std::abort();
    GetHostUsage(options.bundlePath);

    // The stored vector points at this input's strings.
    ParseCommandLine(0, nullptr);
    return 0;
}

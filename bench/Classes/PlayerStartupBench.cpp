// Start-up to the first frame through the application controller: the player spawned on the default
// data for one batch-mode frame on the headless host, the same on an SDL window (SDL's dummy video
// driver), and spawning /bin/true, the cost of a process that does nothing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/Support/BuildPaths.h"

extern char** environ;

namespace
{
    // Runs the program with its output sent to /dev/null; the exit status, or -1.
    int SpawnAndWait(char* const argv[], char* const* environment)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environment);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    enum class Program
    {
        OrvixPlayerHeadless,
        OrvixPlayerSDLWindow,
        BinTrue,
    };

    void BM_StartupToFirstFrame(benchmark::State& state, Program program)
    {
        std::string player = BuildPaths::kPlayerPath;
        char batch[] = "-batchmode";
        char frames[] = "-frames";
        char one[] = "1";
        char headless[] = "-headless";
        char binTrue[] = "/bin/true";
        char* const headlessArgv[] = { player.data(), batch, frames, one, headless, nullptr };
        char* const windowArgv[] = { player.data(), batch, frames, one, nullptr };
        char* const trueArgv[] = { binTrue, nullptr };
        char* const* argv = program == Program::OrvixPlayerHeadless ? headlessArgv : (program == Program::OrvixPlayerSDLWindow ? windowArgv : trueArgv);
        // The window run names SDL's dummy driver, so it needs no display.
        std::vector<std::string> texts;
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            if (std::strncmp(*variable, "SDL_VIDEODRIVER=", 16) != 0)
                texts.emplace_back(*variable);
        }
        if (program == Program::OrvixPlayerSDLWindow)
            texts.emplace_back("SDL_VIDEODRIVER=dummy");
        std::vector<char*> environment;
        for (std::string& text : texts)
            environment.push_back(text.data());
        environment.push_back(nullptr);
        for (auto _ : state)
        {
            if (SpawnAndWait(argv, environment.data()) != 0)
            {
                state.SkipWithError("the program did not exit with status 0");
                return;
            }
        }
    }
}

BENCHMARK_CAPTURE(BM_StartupToFirstFrame, OrvixPlayerHeadless, Program::OrvixPlayerHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, OrvixPlayerSDLWindow, Program::OrvixPlayerSDLWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, BinTrue, Program::BinTrue)->Unit(benchmark::kMillisecond);

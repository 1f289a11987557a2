// Start-up to the first frame through the application controller, in wall time: the player spawned
// on the default data for one batch-mode frame on the headless host, for one frame drawn with OpenGL
// ES into the headless surface, for one batch-mode frame on an SDL window (SDL's dummy video
// driver), and spawning /bin/true, the cost of a process that does nothing. The child's own
// processor time is the counter child_cpu_ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/Support/BuildPaths.h"

extern char** environ;

namespace
{
    // Runs the program with its output sent to /dev/null; the exit status, or -1. The child's user
    // and system time is added to cpuSeconds.
    int SpawnAndWait(char* const argv[], char* const* environment, double& cpuSeconds)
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
        rusage usage {};
        if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status))
            return -1;
        cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        return WEXITSTATUS(status);
    }

    enum class Program
    {
        OrvixPlayerHeadless,
        OrvixPlayerHeadlessGLES,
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
        char* const glesArgv[] = { player.data(), frames, one, headless, nullptr };
        char* const windowArgv[] = { player.data(), batch, frames, one, nullptr };
        char* const trueArgv[] = { binTrue, nullptr };
        char* const* argv = trueArgv;
        switch (program)
        {
            case Program::OrvixPlayerHeadless: argv = headlessArgv; break;
            case Program::OrvixPlayerHeadlessGLES: argv = glesArgv; break;
            case Program::OrvixPlayerSDLWindow: argv = windowArgv; break;
            case Program::BinTrue: break;
        }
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
        double childSeconds = 0.0;
        for (auto _ : state)
        {
            if (SpawnAndWait(argv, environment.data(), childSeconds) != 0)
            {
                state.SkipWithError("the program did not exit with status 0");
                return;
            }
        }
        state.counters["child_cpu_ms"] = benchmark::Counter(childSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    }
}

// The time that counts is the child's, so the clock is the wall's, not this process's processor time.
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, OrvixPlayerHeadless, Program::OrvixPlayerHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, OrvixPlayerHeadlessGLES, Program::OrvixPlayerHeadlessGLES)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, OrvixPlayerSDLWindow, Program::OrvixPlayerSDLWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, BinTrue, Program::BinTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

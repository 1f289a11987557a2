// Start-up to the first frame: the player spawned on the default data for one batch-mode frame,
// beside spawning /bin/true, the cost of a process that does nothing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    // Runs the program with its output sent to /dev/null; the exit status, or -1.
    int SpawnAndWait(char* const argv[])
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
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
        OrvixPlayer,
        BinTrue,
    };

    void BM_StartupToFirstFrame(benchmark::State& state, Program program)
    {
        char player[] = ORVIX_PLAYER_PATH;
        char batch[] = "-batchmode";
        char frames[] = "-frames";
        char one[] = "1";
        char binTrue[] = "/bin/true";
        char* const playerArgv[] = { player, batch, frames, one, nullptr };
        char* const trueArgv[] = { binTrue, nullptr };
        char* const* argv = program == Program::OrvixPlayer ? playerArgv : trueArgv;
        for (auto _ : state)
        {
            if (SpawnAndWait(argv) != 0)
            {
                state.SkipWithError("the program did not exit with status 0");
                return;
            }
        }
    }
}

BENCHMARK_CAPTURE(BM_StartupToFirstFrame, OrvixPlayer, Program::OrvixPlayer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, BinTrue, Program::BinTrue)->Unit(benchmark::kMillisecond);

// Spawning the player with both output streams on pipes, read together so neither can fill up.
#include "tests/Classes/PlayerProcess.h"

#include "Runtime/Files/FileSystem.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/ChildProcess.h"
#include "tools/DataWriter/ToolClassRegistration.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with its two output streams on pipes, gathers both until they close, then reaps
// the process and reports its exit status or signal. The player variant is a thin call into the
// general one. A separate parser picks the engine's logged messages out of such collected text,
// and a last helper prepares the engine's file system and classes in a child process before
// running a caller's function there.
extern char** environ;

PlayerProcessResult RunPlayer(const std::vector<std::string>& arguments, const char* terminateAfter)
{
    // The zero means no kill deadline, so a player that ignores SIGTERM is waited for without
    // limit.
    return RunProgram(BuildPaths::kPlayerPath, arguments, terminateAfter, 0);
}

PlayerProcessResult RunProgram(const char* program, const std::vector<std::string>& arguments, const char* terminateAfter, int killAfterSeconds)
{
    typedef std::chrono::steady_clock Clock;
    PlayerProcessResult result;
    std::vector<std::string> texts;
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // Pointers are taken only once texts is complete: a later push_back could move the strings and
    // leave argv dangling.
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0)
        return result;
    if (pipe(errPipe) != 0)
    {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path. It returns the error number
    // itself, which is why strerror gets spawned and not errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the reads below would never see end of file and the
    // loop would not finish.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0)
    {
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = std::string("could not start ") + argv[0] + ": " + std::strerror(spawned);
        return result;
    }

    pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    std::string* sinks[2] = { &result.out, &result.err };
    int open = 2;
    bool terminated = false;
    Clock::time_point terminatedAt;
    while (open > 0)
    {
        int timeout = -1;
        // The deadline counts only from a SIGTERM sent here; without one, poll waits indefinitely.
        // After SIGKILL the timeout is endless again, as the closing pipes end the loop.
        if (terminated && killAfterSeconds > 0 && !result.killed)
        {
            const Clock::time_point deadline = terminatedAt + std::chrono::seconds(killAfterSeconds);
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
            {
                kill(pid, SIGKILL);
                result.killed = true;
            }
            else
            {
                // The cast rounds down, so one is added: with 1.4 ms left the timeout is 2 ms, and
                // poll wakes past the deadline instead of spinning on zero.
                timeout = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
            }
        }
        const int ready = poll(fds, 2, timeout);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0)
            continue;
        for (int i = 0; i < 2; ++i)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof(buffer));
            if (got > 0)
            {
                sinks[i]->append(buffer, static_cast<size_t>(got));
                // The search covers all output so far, not just this buffer, so a text split
                // across two reads is still found.
                if (i == 0 && terminateAfter != nullptr && !terminated && result.out.find(terminateAfter) != std::string::npos)
                {
                    kill(pid, SIGTERM);
                    terminated = true;
                    terminatedAt = Clock::now();
                }
            }
            else if (got == 0 || errno != EINTR)
            {
                close(fds[i].fd);
                // poll skips negative descriptors and zeroes their revents, so the other stream
                // can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Taken after waitpid, so the time includes the process's exit, not just the closing of its
    // output.
    if (terminated)
        result.secondsAfterTerminate = std::chrono::duration<double>(Clock::now() - terminatedAt).count();
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::vector<std::string> FindLoggedMessages(const std::string& output)
{
    // A one-line message ends in " (Filename: f Line: n)"; one with several lines puts that suffix
    // on a line of its own, after the text, and a blank line after it.
    std::vector<std::string> messages;
    std::vector<std::string> pending;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line))
    {
        // A starting worker thread prints its own line whenever it starts, so it may land just before
        // a message's first line; it is never part of one.
        if (line.rfind("  Thread -> id: ", 0) == 0)
            continue;
        const bool suffix = line.find("(Filename: ") != std::string::npos || line.find("(Error: ") != std::string::npos;
        if (!suffix)
        {
            // An empty line drops the gathered text, but a line holding one space is kept as part
            // of a message.
            if (line.empty())
                pending.clear();
            else
                pending.push_back(line);
            continue;
        }
        std::string message;
        // Only a suffix at the start of its line claims the pending lines. For "A", " ",
        // "(Filename: b.cpp Line: 7)" the message is all three joined by newlines; with text
        // before the suffix, pending lines are plain console output and are discarded.
        if (line[0] == '(')
        {
            for (const std::string& text : pending)
                message += text + "\n";
        }
        messages.push_back(message + line);
        pending.clear();
    }
    return messages;
}

bool RunToolInChildProcess(const std::function<bool()>& body)
{
    return RunInChildProcess([&body] {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        return body();
    });
}

// Forked children for tests and the checks they report through their exit status.
#include "tests/Support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/Support/TempFolder.h"

// The body works on a copy of the parent's memory, so what it changes there is lost when the child
// ends; only the exit status comes back.
bool RunInChildProcess(const std::function<bool()>& body)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        const bool succeeded = body();
        // _exit doesn't flush stdio, so the body's buffered output would be lost without these
        // calls.
        fflush(stdout);
        fflush(stderr);
        // Leaves without running the exit handlers and static destructors that the child inherited
        // from the parent.
        _exit(succeeded ? 0 : 1);
    }
    int status = 0;
    // The order matters: status is filled only when waitpid succeeds, and it holds an exit code
    // only when the child wasn't ended by a signal.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace
{
    // Holds the full name, suite.test, of the one test a child was started for.
    const char* const kFreshProcessTestVariable = "ORVIX_FRESH_PROCESS_TEST";
}

bool RunCurrentTestInFreshProcess(bool& skipped)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return false;
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    const char* chosen = getenv(kFreshProcessTestVariable);
    // The names are compared, so a value naming another test doesn't pass for this one.
    if (chosen != nullptr && name == chosen)
        return false;

    // Everything the child needs is made before the fork: between fork and exec a child of a
    // process with threads may only make async-signal-safe calls (no allocation, no setenv).
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        // A share of a sharded run would filter the one test out, and the parent's report file is
        // the parent's; the child runs its test once, in order.
        const std::string variable = *entry;
        const std::string key = variable.substr(0, variable.find('='));
        if (key != "GTEST_TOTAL_SHARDS" && key != "GTEST_SHARD_INDEX" && key != "GTEST_OUTPUT" && key != kFreshProcessTestVariable)
            environment.push_back(variable);
    }
    environment.push_back(std::string(kFreshProcessTestVariable) + "=" + name);
    // These pointers lead into the strings of environment, which must not change from here until
    // execve.
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + name;
    std::string repeat = "--gtest_repeat=1";
    std::string shuffle = "--gtest_shuffle=0";
    // Without this a test with a DISABLED_ name would be filtered out of its own child.
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* arguments[] = { self.data(), filter.data(), repeat.data(), shuffle.data(), disabled.data(), nullptr };

    int output[2];
    if (pipe(output) != 0)
    {
        ADD_FAILURE() << "no pipe for the fresh process of " << name;
        return true;
    }
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
    {
        close(output[0]);
        close(output[1]);
        ADD_FAILURE() << "no fresh process for " << name;
        return true;
    }
    if (child == 0)
    {
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        execve(self.c_str(), arguments, envp.data());
        // Reached only when execve fails; the parent then sees a nonzero status.
        _exit(127);
    }
    // While the parent holds a write end open, read never reports the end of the output and the
    // loop below would hang.
    close(output[1]);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // The pipe is drained before waitpid: a child that filled it would block in its write while
    // the parent waited for it to exit.
    while ((got = read(output[0], buffer, sizeof(buffer))) != 0)
    {
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(output[0]);
    int status = 0;
    const bool exited = waitpid(child, &status, 0) == child && WIFEXITED(status);
    // The child's report, so its failures read where the test's would.
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
    EXPECT_TRUE(exited && WEXITSTATUS(status) == 0) << name << " failed in a fresh process of its own";
    if (text.find("[  SKIPPED ] 1 test,") != std::string::npos)
    {
        skipped = true;
        return true;
    }
    // A zero status isn't enough, since a filter that matches no test also exits with 0.
    EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << name << " did not run in its fresh process";
    return true;
}

void ChildChecks::Expect(bool condition, const std::string& text)
{
    if (!condition)
        m_Failed += "  " + text + "\n";
}

// The folder goes first, so it is removed after failed checks too. Inside RunInChildProcess this
// exit takes the place of the body's result: 0 still counts as true and 3 as false.
void ChildChecks::Finish(const std::string& folderToRemove)
{
    RemoveFolderTree(folderToRemove);
    if (!m_Failed.empty())
        fprintf(stderr, "Failed checks:\n%s", m_Failed.c_str());
    fflush(stderr);
    fflush(stdout);
    _exit(m_Failed.empty() ? 0 : 3);
}

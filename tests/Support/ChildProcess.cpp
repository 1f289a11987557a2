// Forked children for tests and the checks they report through their exit status.
#include "tests/Support/ChildProcess.h"

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/Support/TempFolder.h"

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
        fflush(stdout);
        fflush(stderr);
        _exit(succeeded ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ChildChecks::Expect(bool condition, const std::string& text)
{
    if (!condition)
        m_Failed += "  " + text + "\n";
}

void ChildChecks::Finish(const std::string& folderToRemove)
{
    RemoveFolderTree(folderToRemove);
    if (!m_Failed.empty())
        fprintf(stderr, "Failed checks:\n%s", m_Failed.c_str());
    fflush(stderr);
    fflush(stdout);
    _exit(m_Failed.empty() ? 0 : 3);
}

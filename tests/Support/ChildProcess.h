// Test helpers for work that must run in a process of its own: the engine's classes are
// registered once per process, so data writers and whole-engine scenarios run in a child.
#pragma once

#include <functional>
#include <string>

// Runs body in a forked child and answers whether it returned true there (the child exits 0 or 1;
// a crash or a failed fork answers false). Output buffered before the fork is flushed first, so
// the child does not print it again.
bool RunInChildProcess(const std::function<bool()>& body);

// Checks made in a child process, which cannot report to the test framework of its parent:
// Finish removes the child's folder, prints the failed checks and exits 0, or 3 when any failed.
class ChildChecks
{
public:
    void Expect(bool condition, const std::string& text);
    bool Passed() const { return m_Failed.empty(); }
    [[noreturn]] void Finish(const std::string& folderToRemove);

private:
    std::string m_Failed;
};

// For a test of what a process does once (a first ID handed out, a warning given once, blocks made
// before main): unless this process was started for the running test alone, runs the binary again
// with only that test, reports the child's failure as this test's, and answers true (the caller
// returns). In that child it answers false and the test's body runs. Repeated and shuffled runs,
// and runs of the whole binary, so still check the first time. A test the child skipped (this
// build cannot run it) sets skipped, and the caller skips too.
bool RunCurrentTestInFreshProcess(bool& skipped);

#define ORVIX_TEST_IN_FRESH_PROCESS()                                   \
    do                                                                  \
    {                                                                   \
        bool skippedInChild = false;                                    \
        if (RunCurrentTestInFreshProcess(skippedInChild))               \
        {                                                               \
            if (skippedInChild)                                         \
                GTEST_SKIP() << "skipped in its fresh process";         \
            return;                                                     \
        }                                                               \
    } while (0)

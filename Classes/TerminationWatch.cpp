// A thread that takes the termination signals with sigwait, so that what it does after a signal is
// ordinary code: it can wait for the shell and decide, instead of a handler that may only set a flag.
#include "Classes/TerminationWatch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

#include "Classes/OrvixAppController.h"

namespace
{
    std::mutex s_ShellLock;
    OrvixAppController* s_Shell = nullptr;
    uint32_t s_GraceMilliseconds = TerminationWatch::kDefaultGraceMilliseconds;

    void MakeSignalSet(sigset_t& set)
    {
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
    }

    [[noreturn]] void ExitNow(int signalNumber, const char* when)
    {
        // write(2), not stdio: the stuck thread may hold the stream's lock.
        char text[200];
        const int length = std::snprintf(text, sizeof(text), "orvix-player: signal %d %s; exiting at once, without a clean shut-down.\n", signalNumber, when);
        if (length > 0)
        {
            const ssize_t written = write(STDERR_FILENO, text, static_cast<size_t>(length) < sizeof(text) ? static_cast<size_t>(length) : sizeof(text) - 1);
            (void)written;
        }
        _exit(128 + signalNumber);
    }

    // True when the shell took the request within the grace period, or had already finished (a quick
    // shut-down can end before the first look); a second signal meanwhile ends the process at once.
    bool WaitForShutdownToBegin(const sigset_t& set)
    {
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += s_GraceMilliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(s_GraceMilliseconds % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        for (;;)
        {
            {
                std::lock_guard<std::mutex> lock(s_ShellLock);
                if (s_Shell == nullptr || s_Shell->IsTerminating())
                    return true;
            }
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec))
                return false;
            // Look again every 10 ms; a second signal meanwhile is not waited out.
            const timespec step = { 0, 10 * 1000000L };
            const int again = sigtimedwait(&set, nullptr, &step);
            if (again > 0)
                ExitNow(again, "came again during the wait for the shut-down");
        }
    }

    void* WatchSignals(void*)
    {
        sigset_t set;
        MakeSignalSet(set);
        bool shutdownBegun = false;
        for (;;)
        {
            int signalNumber = 0;
            if (sigwait(&set, &signalNumber) != 0)
                continue;
            if (shutdownBegun)
                ExitNow(signalNumber, "came again during the shut-down");
            {
                std::lock_guard<std::mutex> lock(s_ShellLock);
                if (s_Shell == nullptr)
                    ExitNow(signalNumber, "came after the shell had finished");
                s_Shell->RequestTerminate();
            }
            if (!WaitForShutdownToBegin(set))
                ExitNow(signalNumber, "was not taken within the grace period (start-up or a frame still loading)");
            shutdownBegun = true;
        }
        return nullptr;
    }
}

void TerminationWatch::BlockSignals()
{
    sigset_t set;
    MakeSignalSet(set);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool TerminationWatch::Start(OrvixAppController& shell, uint32_t graceMilliseconds)
{
    sigset_t set;
    MakeSignalSet(set);
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(s_ShellLock);
        s_Shell = &shell;
        s_GraceMilliseconds = graceMilliseconds;
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &WatchSignals, nullptr) != 0)
    {
        Stop();
        // Nothing would take a blocked signal: the default action comes back.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return false;
    }
    pthread_detach(thread);
    return true;
}

void TerminationWatch::Stop()
{
    std::lock_guard<std::mutex> lock(s_ShellLock);
    s_Shell = nullptr;
}

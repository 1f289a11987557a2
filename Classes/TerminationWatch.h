// The player's answer to SIGINT and SIGTERM: the shell is asked to terminate as the platform's
// terminate event would, and a shell that has not begun its shut-down within a grace period (a
// start-up still reading its data, a frame stuck in a load) is not waited for: the process exits
// at once with 128 plus the signal's number.
#pragma once

#include <cstdint>

class OrvixAppController;

namespace TerminationWatch
{
    constexpr uint32_t kDefaultGraceMilliseconds = 750;

    // Blocks SIGINT and SIGTERM in the calling thread, so one that comes before Start waits for the
    // watch instead of ending the process by its default action. First thing in main.
    void BlockSignals();
    // Blocks SIGINT and SIGTERM in the calling thread, and so in every thread started after it, and
    // starts the thread that waits for them. Call before the engine starts a thread. False, with
    // the signals unblocked again, when the thread cannot be started.
    bool Start(OrvixAppController& shell, uint32_t graceMilliseconds = kDefaultGraceMilliseconds);
    // The shell is about to go away: a signal from now on ends the process at once.
    void Stop();
}

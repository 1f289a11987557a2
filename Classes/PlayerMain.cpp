// orvix-player: the headless player program on the engine; see --help.
#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"
#include "Classes/TerminationWatch.h"

namespace
{
    void BlockTerminationSignalsFirst(int, char**, char**)
    {
        TerminationWatch::BlockSignals();
    }

    // Before the static constructors, not only before main: the engine's registrations take tens of
    // milliseconds, and a termination signal meanwhile must wait for the watch to take it rather
    // than end the process by its default action.
    __attribute__((section(".preinit_array"), used)) void (*const s_BlockTerminationSignalsFirst)(int, char**, char**) = &BlockTerminationSignalsFirst;
}

int main(int argc, char** argv)
{
    return RunPlayerProgram(argc, argv, ORVIX_DEFAULT_BUNDLE_PATH, GetEngineEntryPoints());
}

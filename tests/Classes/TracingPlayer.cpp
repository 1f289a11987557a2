// The player program on the real engine with the frame-trace recorder installed: every mark on a
// frame's road is printed as "frame-trace <step>" on standard output, in the order it is reached.
#include <cstdio>

#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    void PrintStep(const char* step)
    {
        std::printf("frame-trace %s\n", step);
    }
}

int main(int argc, char** argv)
{
    SetFrameTraceRecorder(&PrintStep);
    return RunPlayerProgram(argc, argv, BuildPaths::kDefaultBundlePath, GetEngineEntryPoints());
}

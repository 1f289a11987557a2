// The player program on the real engine with one entry point that never comes back, as a load that
// takes minutes would: "--stall-at=launch" after the engine's launch (mainData read), "--stall-at=frame"
// inside the third frame. The option is taken off before the player reads the rest.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    EngineEntryPoints s_Engine;
    int s_Passes = 0;

    [[noreturn]] void Stall(const char* where)
    {
        std::printf("stalling in %s\n", where);
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

int main(int argc, char** argv)
{
    s_Engine = GetEngineEntryPoints();
    EngineEntryPoints engine = s_Engine;
    std::vector<char*> arguments(argv, argv + argc);
    if (argc > 1 && std::strcmp(argv[1], "--stall-at=launch") == 0)
    {
        engine.initEngineOnLaunch = [](const char* bundlePath) {
            s_Engine.initEngineOnLaunch(bundlePath);
            Stall("launch");
        };
        arguments.erase(arguments.begin() + 1);
    }
    else if (argc > 1 && std::strcmp(argv[1], "--stall-at=frame") == 0)
    {
        engine.playerLoopOnce = [](bool batchMode) {
            if (++s_Passes == 3)
                Stall("frame");
            s_Engine.playerLoopOnce(batchMode);
        };
        arguments.erase(arguments.begin() + 1);
    }
    arguments.push_back(nullptr);
    return RunPlayerProgram(static_cast<int>(arguments.size()) - 1, arguments.data(), BuildPaths::kDefaultBundlePath, engine);
}

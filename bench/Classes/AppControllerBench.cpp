// A frame through the application controller: its repaint with an empty player loop (the shell's
// own cost per frame) beside one pass of the real engine's PlayerLoopOnce alone on the default data
// in batch mode.
#include <benchmark/benchmark.h>

#include "Classes/EngineEntryPoints.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    // The real engine's table with an empty loop pass: every other entry is the engine's.
    EngineEntryPoints EmptyLoopEngine()
    {
        EngineEntryPoints engine = GetEngineEntryPoints();
        engine.playerLoopOnce = [](bool) { benchmark::ClobberMemory(); };
        return engine;
    }

    // One engine life per process, started through the controller on the default data.
    struct RunningPlayer
    {
        RunningPlayer()
            : application(loop, center)
        {
            settings.bundlePath = BuildPaths::kDefaultBundlePath;
            controller = new OrvixAppController(settings, GetEngineEntryPoints(), application, clock, window);
            const char* argv[] = { "orvix-bench", "-batchmode" };
            controller->Main(2, argv);
            application.Launch(*controller);
            loop.RunOneTurn();
        }

        VirtualHeadlessClock clock;
        HostRunLoop loop;
        HostNotificationCenter center;
        HostApplication application;
        FixedSizeHostWindow window;
        AppControllerSettings settings;
        // Left running to the end of the process: the engine is shut down only once.
        OrvixAppController* controller = nullptr;
    };

    RunningPlayer& Player()
    {
        static RunningPlayer* s_Player = new RunningPlayer();
        return *s_Player;
    }

    void BM_Frame_AppControllerRepaintEmptyLoop(benchmark::State& state)
    {
        RunningPlayer& player = Player();
        OrvixAppController controller(player.settings, EmptyLoopEngine(), player.application, player.clock, player.window);
        for (auto _ : state)
            controller.Repaint();
    }

    void BM_Frame_PlayerLoopOnceAlone(benchmark::State& state)
    {
        Player();
        for (auto _ : state)
            PlayerLoopOnce(true);
    }
}

BENCHMARK(BM_Frame_AppControllerRepaintEmptyLoop);
BENCHMARK(BM_Frame_PlayerLoopOnceAlone);

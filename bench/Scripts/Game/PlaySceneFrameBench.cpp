// A frame of the game's play scene in the batch-mode player on the game's data folder (the
// controller, the skater with its control HUD, the HUD canvas, the cameras' followers), beside the
// same frame with every one of the game's behaviours disabled: the game's own cost per frame.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/Application.h"
#include "tests/Classes/BatchModePlayer.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/Game/GameResources.h"

namespace
{
    constexpr double kFrame = 1.0 / 30.0;

    // The game's data folder, written in a child process (the writer's class registration would
    // stand in the way of the engine's own); empty when it cannot be.
    std::string WriteBundle()
    {
        char folder[] = "/tmp/orvix-play-scene-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return "";
        const pid_t child = fork();
        if (child == 0)
        {
            CreateFileSystem();
            RegisterEngineClassesForTools();
            _exit(WriteGameDataFolder(AppendPathName(folder, "Data")) ? 0 : 1);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? folder : "";
    }

    // The player on the play scene, started once for the process.
    BatchModePlayer* PlayScene()
    {
        static BatchModePlayer* s_Player = [] {
            const std::string bundle = WriteBundle();
            BatchModePlayer* player = new BatchModePlayer();
            if (bundle.empty() || !player->Start(bundle))
                return static_cast<BatchModePlayer*>(nullptr);
            for (int i = 0; i < 100 && OrvixEngine::Application::get_loadedLevel() != 1; ++i)
                player->Frame(kFrame);
            std::system(("rm -rf '" + bundle + "'").c_str());
            return OrvixEngine::Application::get_loadedLevel() == 1 ? player : nullptr;
        }();
        return s_Player;
    }

    void Frames(benchmark::State& state, BatchModePlayer& player)
    {
        for (auto _ : state)
            player.Frame(kFrame);
    }

    void BM_PlaySceneFrame(benchmark::State& state)
    {
        BatchModePlayer* player = PlayScene();
        if (player == nullptr)
        {
            state.SkipWithError("the play scene did not load");
            return;
        }
        Frames(state, *player);
    }
    BENCHMARK(BM_PlaySceneFrame);

    // The peer, registered after the frame above: the same scene with the game's behaviours off.
    void BM_PlaySceneFrameWithoutGameBehaviours(benchmark::State& state)
    {
        BatchModePlayer* player = PlayScene();
        if (player == nullptr)
        {
            state.SkipWithError("the play scene did not load");
            return;
        }
        std::vector<Object*> behaviours;
        Object::FindObjectsOfType(TarmicBehaviour::kClassID, behaviours, false);
        for (Object* behaviour : behaviours)
            static_cast<TarmicBehaviour*>(behaviour)->SetEnabled(false);
        Frames(state, *player);
    }
    BENCHMARK(BM_PlaySceneFrameWithoutGameBehaviours);
}

// A frame of the game's play scene during a run in the batch-mode player on the game's data folder
// (the controller, the skater skating on with its control HUD, the rink laid ahead and cleared
// behind, the HUD canvas, the cameras' followers), beside the same frame with every one of the
// game's behaviours disabled: the game's own cost per frame. Beside the main thread's time each
// reports the processor time of the whole process per frame ("process_us"), the job workers' share
// of it ("workers_share"), the part of that share the workers spent not running jobs
// ("workers_idle_share": looking for work, going to sleep and waking up), and of that the polling
// for work ("workers_poll_share"), and the workers' wake-ups per frame ("worker_wakeups") with those
// that found nothing to run ("idle_worker_wakeups") and the idle poller's naps between its looks
// ("worker_naps"): these counts move far less with the load of the host than the shares do.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/SwipeInput.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "bench/Scripts/Game/GameDataBundle.h"
#include "tests/Classes/BatchModePlayer.h"
#include "tests/Support/WorkerThreads.h"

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
        return WriteGameDataBundle(folder) ? folder : "";
    }

    std::string s_Bundle;

    // The player on the play scene with a run under way, started once for the process: a later
    // play (no tutorial stops time), its preferences in the bundle's folder, not the user's.
    BatchModePlayer* PlayScene()
    {
        static BatchModePlayer* s_Player = [] {
            s_Bundle = WriteBundle();
            BatchModePlayer* player = new BatchModePlayer();
            if (s_Bundle.empty() || setenv("XDG_CONFIG_HOME", AppendPathName(s_Bundle, "config").c_str(), 1) != 0 || !player->Start(s_Bundle))
                return static_cast<BatchModePlayer*>(nullptr);
            std::atexit([] { std::system(("rm -rf '" + s_Bundle + "'").c_str()); });
            Game::SaveData::Instance()->SetPlayCount(1);
            Game::TutorialFlags* flags = Game::TutorialFlags::Instance();
            flags->SetShotCount(Game::SwipeInput::kTutorialAttempts);
            flags->SetHintShown(1);
            flags->SetDuelFlag(1);
            for (int i = 0; i < 100 && OrvixEngine::Application::get_loadedLevel() != 1; ++i)
                player->Frame(kFrame);
            Game::GameController* controller = Game::SceneLoader::Get<Game::GameController>();
            if (OrvixEngine::Application::get_loadedLevel() != 1 || controller == nullptr)
                return static_cast<BatchModePlayer*>(nullptr);
            controller->BeginRun();
            // A shield for the whole measurement: obstacles and enemies do not end the run.
            controller->player->StartReward(1.0e6f);
            return player;
        }();
        return s_Player;
    }

    int64_t ProcessNanoseconds()
    {
        timespec now;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    // The time the job workers have run, in nanoseconds: the kernel's count for each thread of that
    // name (the first field of its schedstat).
    int64_t WorkerNanoseconds()
    {
        int64_t total = 0;
        ForEachWorkerThreadFolder([&total](const std::string& folder) {
            if (FILE* stat = fopen((folder + "/schedstat").c_str(), "r"))
            {
                long long ran = 0;
                if (fscanf(stat, "%lld", &ran) == 1)
                    total += ran;
                fclose(stat);
            }
        });
        return total;
    }

    void Frames(benchmark::State& state, BatchModePlayer& player)
    {
        Game::GameController* controller = Game::SceneLoader::Get<Game::GameController>();
        JobScheduler* scheduler = JobSchedulerExists() ? &GetJobScheduler() : nullptr;
        if (scheduler != nullptr)
            scheduler->SetRecordingJobTime(true);
        const uint64_t jobsStart = scheduler != nullptr ? scheduler->GetWorkerJobNanoseconds() : 0;
        const uint64_t pollsStart = scheduler != nullptr ? scheduler->GetWorkerPollNanoseconds() : 0;
        const uint64_t wakeUpsStart = scheduler != nullptr ? scheduler->GetWorkerWakeUps() : 0;
        const uint64_t idleWakeUpsStart = scheduler != nullptr ? scheduler->GetWorkerIdleWakeUps() : 0;
        const uint64_t napsStart = scheduler != nullptr ? scheduler->GetWorkerNaps() : 0;
        const int64_t processStart = ProcessNanoseconds();
        const int64_t workersStart = WorkerNanoseconds();
        for (auto _ : state)
        {
            // The skater keeps skating, as the run's forward steps would have it.
            if (controller != nullptr && controller->GetEnabled() && !controller->player->IsHalted())
                controller->player->speed = controller->player->maxSpeed;
            player.Frame(kFrame);
        }
        const double process = double(ProcessNanoseconds() - processStart);
        const double workers = double(WorkerNanoseconds() - workersStart);
        const double jobs = scheduler != nullptr ? double(scheduler->GetWorkerJobNanoseconds() - jobsStart) : 0.0;
        const double polls = scheduler != nullptr ? double(scheduler->GetWorkerPollNanoseconds() - pollsStart) : 0.0;
        const double wakeUps = scheduler != nullptr ? double(scheduler->GetWorkerWakeUps() - wakeUpsStart) : 0.0;
        const double idleWakeUps = scheduler != nullptr ? double(scheduler->GetWorkerIdleWakeUps() - idleWakeUpsStart) : 0.0;
        const double naps = scheduler != nullptr ? double(scheduler->GetWorkerNaps() - napsStart) : 0.0;
        if (scheduler != nullptr)
            scheduler->SetRecordingJobTime(false);
        // Job time is counted on the monotonic clock and the workers' time by the kernel, so a worker
        // preempted inside a job can make the first the larger: the idle part is then taken as none.
        const double idle = workers > jobs ? workers - jobs : 0.0;
        state.counters["process_us"] = benchmark::Counter(process * 1e-3, benchmark::Counter::kAvgIterations);
        state.counters["workers_share"] = process > 0.0 ? workers / process : 0.0;
        state.counters["workers_idle_share"] = process > 0.0 ? idle / process : 0.0;
        state.counters["workers_poll_share"] = process > 0.0 ? polls / process : 0.0;
        state.counters["worker_wakeups"] = benchmark::Counter(wakeUps, benchmark::Counter::kAvgIterations);
        state.counters["idle_worker_wakeups"] = benchmark::Counter(idleWakeUps, benchmark::Counter::kAvgIterations);
        state.counters["worker_naps"] = benchmark::Counter(naps, benchmark::Counter::kAvgIterations);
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

    // The peer: the same scene with the game's behaviours off for its repetition.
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
        // Kept by instance ID: the run goes on without the game's behaviours (pieces recycled, the
        // rink cleared behind), so some of them are destroyed by the time they are given back.
        std::vector<int32_t> disabled;
        for (Object* object : behaviours)
        {
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(object);
            if (!behaviour->GetEnabled())
                continue;
            behaviour->SetEnabled(false);
            disabled.push_back(behaviour->GetInstanceID());
        }
        Frames(state, *player);
        // Shuffled repetitions run the game's frame after this one: it gets its behaviours back.
        for (int32_t instanceID : disabled)
        {
            Object* object = Object::IDToPointer(instanceID);
            if (object != nullptr && object->IsDerivedFromClassID(TarmicBehaviour::kClassID))
                static_cast<TarmicBehaviour*>(object)->SetEnabled(true);
        }
    }
    BENCHMARK(BM_PlaySceneFrameWithoutGameBehaviours);
}

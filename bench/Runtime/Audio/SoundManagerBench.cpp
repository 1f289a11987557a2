// The sound manager's per-frame update over 1000 loaded instances and 100 channels beside a walk of
// a std::vector of the same number of records doing the same per-entry checks.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"

namespace
{
    // The first 100 of the 1000 instances also get a channel, so the vector walk uses the sum,
    // 1100 entries, to match the number of things the manager holds.
    constexpr int kInstances = 1000;
    constexpr int kSoundChannels = 100;

    void BM_SoundManagerUpdate_Orvix(benchmark::State& state)
    {
        // Set before the manager is constructed and put back to 0 as the last step, so the setting
        // does not carry over into benchmarks that run later in the process.
        SetAudioSteppedOutputRate(1000);
        AudioManager manager(kMemBaseObject);
        SetManagerInContext(kAudioManagerSlot, &manager);
        manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        SoundManager* sounds = GetSoundManager();
        std::vector<float> samples(256, 0.25f);
        std::vector<SoundHandle> handles(kInstances);
        std::vector<SoundChannel> channels;
        for (int i = 0; i < kInstances && sounds != nullptr; ++i)
        {
            AudioKit::CREATESOUNDEXINFO info{};
            // The length is in bytes: 256 samples of 4 bytes give 1024. Raw data has no header, so
            // channel count, rate and format have to be supplied here as well.
            info.length = static_cast<unsigned int>(samples.size() * sizeof(float));
            info.numchannels = 1;
            info.defaultfrequency = 48000;
            info.format = AudioKit::SOUND_FORMAT_PCMFLOAT;
            sounds->createSound(reinterpret_cast<const char*>(samples.data()), AudioKit::MODE_OPENMEMORY | AudioKit::MODE_OPENRAW | AudioKit::MODE_LOOP_NORMAL, &info, handles[i], 0, 0);
            if (i < kSoundChannels)
                channels.push_back(handles[i].CreateChannel(true));
        }
        for (auto _ : state)
            sounds->Update();
        state.counters["instances"] = static_cast<double>(sounds != nullptr ? sounds->m_LoadedSounds.Count() : 0);
        // Channels go first, then the handles they were created from, and both before the manager
        // is cleaned up. Without these calls the vectors would empty only at scope exit, after
        // CleanupBeforeDestroy had run.
        channels.clear();
        handles.clear();
        manager.CleanupBeforeDestroy();
        SetManagerInContext(kAudioManagerSlot, nullptr);
        SetAudioSteppedOutputRate(0);
    }

    struct PlainEntry
    {
        int loadState = 3;
        bool pending = false;
        bool pcmPending = false;
    };

    void BM_SoundManagerUpdate_VectorWalk(benchmark::State& state)
    {
        std::vector<PlainEntry> entries(kInstances + kSoundChannels);
        for (auto _ : state)
        {
            int touched = 0;
            // Entries keep their default values, so all three tests run for each one and touched
            // stays 0. The walk measures the idle case.
            for (PlainEntry& entry : entries)
                if (entry.pcmPending || entry.pending || entry.loadState != 3)
                    ++touched;
            benchmark::DoNotOptimize(touched);
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK(BM_SoundManagerUpdate_Orvix);
BENCHMARK(BM_SoundManagerUpdate_VectorWalk);

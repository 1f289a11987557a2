// The duck compressor over one stereo block beside a plain gain loop over the same block, and a
// mixer update with 64 groups and 200 parameters in a smooth transition beside a loop doing the same
// interpolations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Mixer/AudioMixer.h"
#include "Runtime/Audio/Mixer/AudioMixerEffects.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Managers/ManagerContext.h"

namespace
{
    constexpr uint32_t kFrames = 1024;
    constexpr int32_t kChannels = 2;
    constexpr uint32_t kGroups = 64;
    constexpr uint32_t kParameters = 200;

    // One sine runs through the interleaved samples, so each right sample is one step of 0.01
    // radians ahead of its left neighbour. The peak is 0.3.
    std::vector<float> Tone()
    {
        std::vector<float> tone(kFrames * kChannels);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
        return tone;
    }

    void BM_DuckVolumeBlock_Orvix(benchmark::State& state)
    {
        AudioEffectState effect;
        // Zeroing comes first, since it would wipe the sample rate and the sidechain pointer set
        // afterwards.
        std::memset(&effect, 0, sizeof(effect));
        effect.visible.fields.sampleRate = 48000;
        DuckVolumeCreate(&effect);
        std::vector<float> sidechain(kFrames * kChannels, 0.4f);
        // The effect state only borrows this buffer, so the vector has to outlive the processing
        // loop.
        effect.visible.fields.sideChainBuffer = sidechain.data();
        std::vector<float> in = Tone();
        std::vector<float> out(in.size());
        for (auto _ : state)
        {
            // The same effect state is carried from block to block, so the compressor continues
            // where the last block left it.
            DuckVolumeProcess(&effect, in.data(), out.data(), kFrames, kChannels, kChannels);
            benchmark::DoNotOptimize(out.data());
        }
        DuckVolumeRelease(&effect);
    }
    BENCHMARK(BM_DuckVolumeBlock_Orvix);

    void BM_DuckVolumeBlock_GainLoop(benchmark::State& state)
    {
        std::vector<float> in = Tone();
        std::vector<float> out(in.size());
        float gain = 0.5f;
        for (auto _ : state)
        {
            for (size_t i = 0; i < in.size(); ++i)
                out[i] = in[i] * gain;
            benchmark::DoNotOptimize(out.data());
            // Handing over the gain as well as the output discourages the compiler from treating
            // 0.5 as a known constant.
            benchmark::DoNotOptimize(gain);
        }
    }
    BENCHMARK(BM_DuckVolumeBlock_GainLoop);

    // 64 groups under the master, each with its fader, volume and pitch; 72 more parameters nobody
    // reads; two snapshots apart in every value.
    class BenchMixer final : public AudioMixer
    {
    public:
        // Fills each container completely before handing its data() pointer to a snapshot or to
        // m_Constant. Growing one of them afterwards could move its storage and leave the constant
        // pointing at freed memory.
        BenchMixer()
        {
            for (uint32_t g = 0; g < kGroups; ++g)
            {
                m_Names += "Group" + std::to_string(g);
                // The names lie back to back in one string, each closed by its own zero byte,
                // since the constant takes a single pointer for all of them.
                m_Names.push_back('\0');
                // Group 0 gets -1 and the other 63 get 0, the index of group 0. Volumes use
                // parameters 0 to 63 and pitches 64 to 127, so group 5 reads 5 and 69.
                m_Groups.push_back({ g == 0 ? -1 : 0, static_cast<int32_t>(g), static_cast<int32_t>(kGroups + g), 0, 0, 0, 0 });
                AudioMixerGroupGUID guid{};
                // The first byte runs from 1 to 64, which keeps every GUID distinct and none all
                // zero. One byte is enough only while kGroups stays at 255 or less.
                guid.bytes[0] = static_cast<uint8_t>(g + 1);
                m_GUIDs.push_back(guid);
            }
            m_Effects.resize(kGroups);
            for (uint32_t g = 0; g < kGroups; ++g)
                m_Effects[g] = AudioMixerEffectConstant{ kAudioMixerEffectEmbeddedFader, static_cast<int32_t>(g), -1, -1, -1, 0, 0, {} };
            for (uint32_t p = 0; p < kParameters; ++p)
            {
                // Parameters 64 to 127 are the pitches and move from 1.0 to 1.5; the others move
                // from -20 to 0.
                m_From.push_back(p >= kGroups && p < 2 * kGroups ? 1.0f : -20.0f);
                m_To.push_back(p >= kGroups && p < 2 * kGroups ? 1.5f : 0.0f);
            }
            m_Snapshots.resize(2);
            m_Snapshots[0].values.Set(m_From.data());
            m_Snapshots[1].values.Set(m_To.data());
            for (AudioMixerSnapshotConstant& snapshot : m_Snapshots)
                snapshot.transitionType = kAudioMixerTransitionSmooth;
            m_Constant.groupCount = kGroups;
            m_Constant.groupNames.Set(m_Names.data());
            m_Constant.groups.Set(m_Groups.data());
            m_Constant.groupGUIDs.Set(m_GUIDs.data());
            m_Constant.effectCount = kGroups;
            m_Constant.effects.Set(m_Effects.data());
            m_Constant.snapshotCount = 2;
            m_Constant.snapshots.Set(m_Snapshots.data());
            m_Constant.parameterCount = kParameters;
        }
        // Cleanup is called here, and not left to the base class, because the vectors behind
        // m_Constant still exist at this point. They are gone by the time the base destructor
        // runs.
        ~BenchMixer() override { Cleanup(); }
        const char* GetName() const override { return "BenchMixer"; }
        // Hands out a member, so the pointer is valid only as long as the mixer.
        const AudioMixerConstant* LoadConstant() override { return &m_Constant; }

        std::vector<float> m_From;
        std::vector<float> m_To;

    private:
        std::string m_Names;
        std::vector<AudioMixerGroupConstant> m_Groups;
        std::vector<AudioMixerGroupGUID> m_GUIDs;
        std::vector<AudioMixerEffectConstant> m_Effects;
        std::vector<AudioMixerSnapshotConstant> m_Snapshots;
        AudioMixerConstant m_Constant{};
    };

    void BM_MixerUpdateInTransition_Orvix(benchmark::State& state)
    {
        SetAudioSteppedOutputRate(1000);
        AudioManager manager(kMemBaseObject);
        SetManagerInContext(kAudioManagerSlot, &manager);
        manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        {
            // The inner scope destroys the mixer before the manager is cleaned up and taken out of
            // its slot.
            BenchMixer mixer;
            mixer.EnsureRuntime();
            AudioMixerRuntime& runtime = *mixer.GetRuntime();
            // Ten-second transitions back and forth: every update moves every parameter.
            int32_t target = 1;
            runtime.StartTransition(*mixer.GetConstant(), target, 10.0f);
            for (auto _ : state)
            {
                mixer.Update(0.02f);
                // At 0.02 seconds per update a ten-second transition lasts about 500 updates.
                // Starting the opposite one at the end keeps the loop from measuring a mixer that
                // has settled.
                if (runtime.transitionProgress >= 1.0f)
                {
                    target = 1 - target;
                    runtime.StartTransition(*mixer.GetConstant(), target, 10.0f);
                }
            }
            benchmark::DoNotOptimize(runtime.currentValues[0]);
        }
        manager.CleanupBeforeDestroy();
        SetManagerInContext(kAudioManagerSlot, nullptr);
        SetAudioSteppedOutputRate(0);
    }
    BENCHMARK(BM_MixerUpdateInTransition_Orvix);

    void BM_MixerUpdateInTransition_InterpolationLoop(benchmark::State& state)
    {
        std::vector<float> from(kParameters, -20.0f);
        std::vector<float> to(kParameters, 0.0f);
        std::vector<float> current(kParameters);
        float t = 0.0f;
        for (auto _ : state)
        {
            // The same step as the mixer's, 0.02 / 10 = 0.002 per pass, capped so that the last
            // interpolation lands on the end value.
            t = std::min(1.0f, t + 0.02f / 10.0f);
            for (uint32_t p = 0; p < kParameters; ++p)
                current[p] = AudioMixerInterpolate(kAudioMixerTransitionSmooth, from[p], to[p], t);
            if (t >= 1.0f)
            {
                // Swapping the vectors exchanges their storage without copying the 200 values, so
                // turning round adds almost nothing to the timing.
                from.swap(to);
                t = 0.0f;
            }
            benchmark::DoNotOptimize(current.data());
        }
    }
    BENCHMARK(BM_MixerUpdateInTransition_InterpolationLoop);
}

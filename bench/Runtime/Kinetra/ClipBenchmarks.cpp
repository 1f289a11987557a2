// EvaluateClip over 10, 100 and 1,000 streamed or dense curves at rising times beside a plain loop
// that evaluates the same AnimationCurves at the same times; a backward seek of the streamed key
// cache beside a forward step.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

namespace
{
    // Builds animation clips from generated sine curves and times how fast they can be sampled.
    // MakeCurves produces the source curves, CompiledClip turns them into a clip with its working
    // memory and output, and NextTime moves the sample time along in a loop over the clip. The
    // same description feeds the plain curve loop, so both sides evaluate the same keys at the
    // same times. Two further benchmarks run a streamed clip of 100 curves through different
    // sequences of times.
    const float kLength = 3.0f;
    const float kStep = 1.0f / 60.0f;

    // count curves of 31 keys over three seconds, each a different wave.
    kinetra::builder::ClipDescription MakeCurves(int count, kinetra::builder::ClipCurveKind kind)
    {
        kinetra::builder::ClipDescription description;
        description.sampleRate = 30.0f;
        for (int c = 0; c < count; ++c)
        {
            kinetra::builder::ClipCurveDescription curve;
            std::vector<Keyframe> keys;
            // The bound is inclusive, so keys lie 0.1 s apart from t = 0 to t = 3.0, the last one
            // exactly at the clip's end.
            for (int k = 0; k <= 30; ++k)
            {
                const float t = kLength * static_cast<float>(k) / 30.0f;
                // The frequency grows by one percent per curve: curve 0 is sin(t), curve 50 is
                // sin(1.5t).
                Keyframe key(t, std::sin(t * (1.0f + 0.01f * static_cast<float>(c))));
                // The slopes depend on t alone, so all curves share them and differ only in their
                // key values.
                key.inSlope = key.outSlope = std::cos(t);
                keys.push_back(key);
            }
            curve.curve.Assign(keys.data(), keys.data() + keys.size());
            curve.kind = kind;
            description.curves.push_back(curve);
        }
        return description;
    }

    struct CompiledClip
    {
        // Owns the memory behind clip, memory and output, which are never freed one by one; the
        // three pointers are good only while this object lives.
        kinetra::memory::ChainedAllocator allocator{1 << 16};
        kinetra::builder::ClipDescription description;
        const kinetra::Clip* clip = nullptr;
        kinetra::ClipMemory* memory = nullptr;
        kinetra::ClipOutput* output = nullptr;

        // The description is filled before the body runs, since the build reads it. The clip must
        // then exist before its memory and output, because both are created from it.
        CompiledClip(int count, kinetra::builder::ClipCurveKind kind) : description(MakeCurves(count, kind))
        {
            const kinetra::builder::BuiltClip built = kinetra::builder::BuildClipMuscleConstant(description, allocator);
            clip = built.constant->m_Clip.Get();
            memory = kinetra::CreateClipMemory(*clip, kinetra::GetClipCurveCount(*clip), allocator);
            output = kinetra::CreateClipOutput(*clip, allocator);
        }
    };

    // Keeps the time in [0, kLength) by carrying the overshoot into the next pass: 2.99 steps to
    // about 3.007 and comes back as about 0.007. One pass takes about 180 steps.
    float NextTime(float time)
    {
        time += kStep;
        return time < kLength ? time : time - kLength;
    }

    void EvaluateClipAtRisingTimes(benchmark::State& state, kinetra::builder::ClipCurveKind kind)
    {
        CompiledClip compiled(static_cast<int>(state.range(0)), kind);
        float time = 0.0f;
        for (auto _ : state)
        {
            kinetra::EvaluateClip(*compiled.clip, kinetra::ClipInput{time}, *compiled.memory, *compiled.output);
            benchmark::DoNotOptimize(compiled.output->m_Values[0]);
            time = NextTime(time);
        }
        // One item is one curve at one time, so the rates for 10, 100 and 1,000 curves can be
        // compared directly.
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    void BM_EvaluateClip_Streamed(benchmark::State& state) { EvaluateClipAtRisingTimes(state, kinetra::builder::kClipCurveStreamed); }
    void BM_EvaluateClip_Dense(benchmark::State& state) { EvaluateClipAtRisingTimes(state, kinetra::builder::kClipCurveDense); }

    // The peer: each source curve's own Evaluate with its segment cache, at the same times.
    void BM_AnimationCurveLoop(benchmark::State& state)
    {
        // The kind has no effect here, as the loop reads only each description's source curve.
        kinetra::builder::ClipDescription description = MakeCurves(static_cast<int>(state.range(0)), kinetra::builder::kClipCurveStreamed);
        std::vector<float> values(description.curves.size());
        float time = 0.0f;
        for (auto _ : state)
        {
            for (size_t c = 0; c < description.curves.size(); ++c)
                values[c] = description.curves[c].curve.Evaluate(time);
            // Exposing the buffer's address keeps the compiler from dropping the evaluations whose
            // results nobody reads.
            benchmark::DoNotOptimize(values.data());
            time = NextTime(time);
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    // Every sample earlier than the last, so each one replays the stream from its start.
    void BM_StreamedSeek_Backward(benchmark::State& state)
    {
        CompiledClip compiled(100, kinetra::builder::kClipCurveStreamed);
        float times[2] = {2.9f, 0.1f};
        int which = 0;
        for (auto _ : state)
        {
            kinetra::EvaluateClip(*compiled.clip, kinetra::ClipInput{times[which]}, *compiled.memory, *compiled.output);
            benchmark::DoNotOptimize(compiled.output->m_Values[0]);
            times[which] = times[which] == 2.9f ? 2.8f : 2.9f;
            which ^= 1;
        }
    }

    // Samples move on by a sixtieth of a second and wrap at three seconds, so about one step in
    // 180 still goes back to near zero.
    void BM_StreamedSeek_Forward(benchmark::State& state)
    {
        CompiledClip compiled(100, kinetra::builder::kClipCurveStreamed);
        float time = 0.0f;
        for (auto _ : state)
        {
            kinetra::EvaluateClip(*compiled.clip, kinetra::ClipInput{time}, *compiled.memory, *compiled.output);
            benchmark::DoNotOptimize(compiled.output->m_Values[0]);
            time = NextTime(time);
        }
    }
}

// Each Arg is the curve count that the benchmark reads as state.range(0).
BENCHMARK(BM_EvaluateClip_Streamed)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_EvaluateClip_Dense)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_AnimationCurveLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_StreamedSeek_Backward);
BENCHMARK(BM_StreamedSeek_Forward);

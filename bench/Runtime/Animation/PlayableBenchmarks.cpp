// A mixer of two clip playables (100 float curves each) beside EvaluateClip of both clips and a
// plain blending loop; a two-layer layer mixer beside BlendValueArrayLayer called directly on the
// same arrays.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayBlend.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

namespace
{
    constexpr uint32_t kCurves = 100;
    const float kStep = 1.0f / 60.0f;

    AnimationClip* MakeClip(float phase, std::vector<int32_t>& curves)
    {
        kinetra::builder::ClipDescription description;
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            std::vector<Keyframe> keys;
            for (int k = 0; k <= 30; ++k)
            {
                const float t = static_cast<float>(k) / 30.0f;
                Keyframe key(t, std::sin(phase + t * (1.0f + 0.01f * static_cast<float>(c))));
                key.inSlope = key.outSlope = std::cos(t);
                keys.push_back(key);
            }
            kinetra::builder::ClipCurveDescription curve;
            curve.curve.Assign(keys.data(), keys.data() + keys.size());
            description.curves.push_back(curve);
        }
        // Built outside the object registry: only the clip's constant and allocator are used.
        AnimationClip* clip = new AnimationClip(kMemAnimation);
        const kinetra::builder::BuiltClip built = kinetra::builder::BuildClipMuscleConstant(description, clip->GetBlobAllocator());
        clip->SetMuscleClip(built.constant, built.byteSize);
        curves.resize(kCurves);
        for (uint32_t c = 0; c < kCurves; ++c)
            curves[c] = static_cast<int32_t>(built.curveNumbers[c]);
        return clip;
    }

    struct MixerFixture
    {
        kinetra::memory::KinetraAllocator allocator{ kMemAnimation };
        kinetra::ValueArrayConstant* constant = nullptr;
        kinetra::ValueArray* defaults = nullptr;
        AnimationEvaluationConstant evaluation;
        AnimationClip* clips[2] = {};
        std::vector<int32_t> curves[2];
        AnimationClipBinding entries[2];
        AnimationPlayableBindings bindings;
        AnimationClipPlayable* playables[2] = {};
        AnimationMixerPlayable* mixer = nullptr;
        AnimationEvaluationOutput* output = nullptr;
        AnimationEvaluationInput input;

        MixerFixture()
        {
            constant = kinetra::CreateValueArrayConstant(kinetra::kValueTypeFloat, kCurves, allocator);
            defaults = kinetra::CreateValueArray(*constant, allocator);
            evaluation.m_ValueConstant = constant;
            evaluation.m_DefaultValues = defaults;
            for (int i = 0; i < 2; ++i)
            {
                clips[i] = MakeClip(static_cast<float>(i), curves[i]);
                entries[i].m_Clip = clips[i];
                entries[i].m_Values.m_FloatCurves = curves[i].data();
            }
            bindings.m_Constant = &evaluation;
            bindings.m_Clips = entries;
            bindings.m_ClipCount = 2;
            mixer = AnimationPlayable::Create<AnimationMixerPlayable>(allocator);
            for (int i = 0; i < 2; ++i)
            {
                playables[i] = AnimationPlayable::Create<AnimationClipPlayable>(allocator);
                playables[i]->SetClip(clips[i]);
                ConnectAnimationPlayables(playables[i], mixer, 0, -1);
            }
            mixer->SetInputWeight(0, 0.4f);
            mixer->SetInputWeight(1, 0.6f);
            AllocateMemoryRecursive(mixer, &bindings);
            output = kinetra::CreateEvaluationOutput(*constant, false, false, true, allocator);
        }

        ~MixerFixture()
        {
            kinetra::DestroyEvaluationOutput(output, allocator);
            ReleaseRecursive(mixer);
            mixer->DestroyGraph(allocator);
            kinetra::DestroyValueArray(defaults, allocator);
            kinetra::DestroyValueArrayConstant(constant, allocator);
            for (AnimationClip* clip : clips)
                delete clip;
        }
    };

    float NextTime(float time)
    {
        time += kStep;
        return time < 1.0f ? time : time - 1.0f;
    }

    void BM_TwoClipMixer_Playables(benchmark::State& state)
    {
        MixerFixture f;
        float time = 0.0f;
        for (auto _ : state)
        {
            f.playables[0]->SetTime(time);
            f.playables[1]->SetTime(time);
            f.mixer->Evaluate(f.evaluation, f.input, *f.output);
            benchmark::DoNotOptimize(f.output->m_Values->m_FloatValues[0]);
            time = NextTime(time);
        }
        state.SetItemsProcessed(state.iterations() * 2 * kCurves);
    }

    void BM_TwoClipMixer_EvaluateClipAndLoop(benchmark::State& state)
    {
        MixerFixture f;
        kinetra::ClipMemory* memories[2];
        kinetra::ClipOutput* outputs[2];
        for (int i = 0; i < 2; ++i)
        {
            const kinetra::Clip& clip = *f.clips[i]->GetMuscleClip()->m_Clip;
            memories[i] = kinetra::CreateClipMemory(clip, kinetra::GetClipCurveCount(clip), f.allocator);
            outputs[i] = kinetra::CreateClipOutput(clip, f.allocator);
        }
        std::vector<float> blended(kCurves);
        float time = 0.0f;
        for (auto _ : state)
        {
            for (int i = 0; i < 2; ++i)
                kinetra::EvaluateClip(*f.clips[i]->GetMuscleClip()->m_Clip, kinetra::ClipInput{ time }, *memories[i], *outputs[i]);
            for (uint32_t c = 0; c < kCurves; ++c)
                blended[c] = 0.4f * outputs[0]->m_Values[f.curves[0][c]] + 0.6f * outputs[1]->m_Values[f.curves[1][c]];
            benchmark::DoNotOptimize(blended[0]);
            time = NextTime(time);
        }
        for (int i = 0; i < 2; ++i)
        {
            kinetra::DestroyClipMemory(memories[i], f.allocator);
            kinetra::DestroyClipOutput(outputs[i], f.allocator);
        }
        state.SetItemsProcessed(state.iterations() * 2 * kCurves);
    }

    // An input whose layer output already holds its values: the layer mixer's own cost remains.
    class Still : public AnimationPlayable
    {
    public:
        void Evaluate(const AnimationEvaluationConstant&, const AnimationEvaluationInput&, AnimationEvaluationOutput&) override {}
    };

    struct LayerFixture
    {
        kinetra::memory::KinetraAllocator allocator{ kMemAnimation };
        kinetra::ValueArrayConstant* constant = nullptr;
        kinetra::ValueArray* defaults = nullptr;
        AnimationEvaluationConstant evaluation;
        AnimationPlayableBindings bindings;
        AnimationLayerMixerPlayable* layers = nullptr;
        AnimationEvaluationOutput* output = nullptr;
        AnimationEvaluationInput input;

        LayerFixture()
        {
            constant = kinetra::CreateValueArrayConstant(kinetra::kValueTypeFloat, kCurves, allocator);
            defaults = kinetra::CreateValueArray(*constant, allocator);
            evaluation.m_ValueConstant = constant;
            evaluation.m_DefaultValues = defaults;
            bindings.m_Constant = &evaluation;
            layers = AnimationPlayable::Create<AnimationLayerMixerPlayable>(allocator);
            for (int i = 0; i < 2; ++i)
                ConnectAnimationPlayables(AnimationPlayable::Create<Still>(allocator), layers, 0, -1);
            layers->SetInputWeight(1, 0.5f);
            AllocateMemoryRecursive(layers, &bindings);
            for (int i = 0; i < 2; ++i)
            {
                AnimationEvaluationOutput& layer = const_cast<AnimationEvaluationOutput&>(*layers->GetLayerOutput(i));
                for (uint32_t c = 0; c < kCurves; ++c)
                    layer.m_Values->m_FloatValues[c] = std::sin(static_cast<float>(c + 100 * i));
                kinetra::SetValueArrayMask(*layer.m_ValueMask, 1);
            }
            output = kinetra::CreateEvaluationOutput(*constant, false, false, true, allocator);
        }

        ~LayerFixture()
        {
            kinetra::DestroyEvaluationOutput(output, allocator);
            ReleaseRecursive(layers);
            layers->DestroyGraph(allocator);
            kinetra::DestroyValueArray(defaults, allocator);
            kinetra::DestroyValueArrayConstant(constant, allocator);
        }
    };

    void BM_TwoLayerMixer_Playable(benchmark::State& state)
    {
        LayerFixture f;
        for (auto _ : state)
        {
            f.layers->Evaluate(f.evaluation, f.input, *f.output);
            benchmark::DoNotOptimize(f.output->m_Values->m_FloatValues[0]);
        }
        state.SetItemsProcessed(state.iterations() * 2 * kCurves);
    }

    void BM_TwoLayerMixer_BlendValueArrayLayer(benchmark::State& state)
    {
        LayerFixture f;
        const AnimationEvaluationOutput& a = *f.layers->GetLayerOutput(0);
        const AnimationEvaluationOutput& b = *f.layers->GetLayerOutput(1);
        for (auto _ : state)
        {
            kinetra::SetValueArrayMask(*f.output->m_ValueMask, 1);
            kinetra::BlendValueArrayLayer(*f.defaults, *a.m_Values, *a.m_ValueMask, 1.0f, kinetra::kValueArrayBlendOverride, *f.output->m_Values, *f.output->m_ValueMask);
            kinetra::BlendValueArrayLayer(*f.defaults, *b.m_Values, *b.m_ValueMask, 0.5f, kinetra::kValueArrayBlendOverride, *f.output->m_Values, *f.output->m_ValueMask);
            benchmark::DoNotOptimize(f.output->m_Values->m_FloatValues[0]);
        }
        state.SetItemsProcessed(state.iterations() * 2 * kCurves);
    }
}

BENCHMARK(BM_TwoClipMixer_Playables);
BENCHMARK(BM_TwoClipMixer_EvaluateClipAndLoop);
BENCHMARK(BM_TwoLayerMixer_Playable);
BENCHMARK(BM_TwoLayerMixer_BlendValueArrayLayer);

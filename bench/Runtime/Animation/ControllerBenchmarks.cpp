// EvaluateController of 100 controller playables on the player-shaped controller (its speed swept
// so transitions start and end) beside EvaluateClip of the clip each instance's state plays; SetBool
// by ID through the playable beside std::unordered_map<uint32_t, bool>.
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "tools/KinetraBuilder/ClipBuilder.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

namespace
{
    constexpr int kInstances = 100;
    constexpr uint32_t kCurves = 30;
    const float kStep = 1.0f / 60.0f;

    struct Owner final : kinetra::IStateMachineOwner
    {
        bool IsStillValid() const override { return true; }
    };

    struct ControllerFixture
    {
        // Built outside the object registry: only the constant is played, without set bindings.
        AnimatorController controller{ kMemAnimation };
        Owner owner;
        std::vector<std::unique_ptr<AnimatorControllerPlayable>> playables;

        explicit ControllerFixture(int count)
        {
            uint32_t size = 0;
            kinetra::ControllerConstant* constant = kinetra::builder::BuildControllerConstant(kinetra::builder::MakePlayerControllerDescription(), controller.GetBlobAllocator(), &size);
            controller.SetControllerConstant(constant, size);
            for (int i = 0; i < count; ++i)
            {
                playables.emplace_back(new AnimatorControllerPlayable());
                playables.back()->SetController(&controller);
                playables.back()->CreateStateMachineBehaviours(&owner);
            }
        }
    };

    void BM_EvaluateController_100Instances(benchmark::State& state)
    {
        ControllerFixture f(kInstances);
        const uint32_t speed = kinetra::builder::HashName("Speed");
        int frame = 0;
        for (auto _ : state)
        {
            // Each instance's speed crosses the run threshold at its own frame.
            for (int i = 0; i < kInstances; ++i)
            {
                f.playables[i]->SetFloat(speed, ((frame + i) % 90) < 45 ? 0.6f : 0.0f);
                f.playables[i]->EvaluateController(kStep);
            }
            ++frame;
        }
        state.SetItemsProcessed(state.iterations() * kInstances);
    }

    void BM_EvaluateController_EvaluateClipOfTheStates(benchmark::State& state)
    {
        kinetra::memory::ChainedAllocator allocator(64 * 1024);
        kinetra::builder::ClipDescription description;
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            std::vector<Keyframe> keys;
            for (int k = 0; k <= 30; ++k)
            {
                const float t = static_cast<float>(k) / 30.0f;
                Keyframe key(t, std::sin(t * (1.0f + 0.01f * static_cast<float>(c))));
                key.inSlope = key.outSlope = std::cos(t);
                keys.push_back(key);
            }
            kinetra::builder::ClipCurveDescription curve;
            curve.curve.Assign(keys.data(), keys.data() + keys.size());
            description.curves.push_back(curve);
        }
        const kinetra::builder::BuiltClip built = kinetra::builder::BuildClipMuscleConstant(description, allocator);
        const kinetra::Clip& clip = *built.constant->m_Clip;
        std::vector<kinetra::ClipMemory*> memories;
        std::vector<kinetra::ClipOutput*> outputs;
        for (int i = 0; i < kInstances; ++i)
        {
            memories.push_back(kinetra::CreateClipMemory(clip, kinetra::GetClipCurveCount(clip), allocator));
            outputs.push_back(kinetra::CreateClipOutput(clip, allocator));
        }
        float time = 0.0f;
        for (auto _ : state)
        {
            for (int i = 0; i < kInstances; ++i)
                kinetra::EvaluateClip(clip, kinetra::ClipInput{ time }, *memories[i], *outputs[i]);
            benchmark::DoNotOptimize(outputs[0]);
            time += kStep;
            if (time >= 1.0f)
                time -= 1.0f;
        }
        state.SetItemsProcessed(state.iterations() * kInstances);
    }

    void BM_SetBool_Playable(benchmark::State& state)
    {
        ControllerFixture f(1);
        const uint32_t ids[2] = { kinetra::builder::HashName("Grounded"), kinetra::builder::HashName("Wave") };
        bool value = false;
        for (auto _ : state)
        {
            value = !value;
            benchmark::DoNotOptimize(f.playables[0]->SetBool(ids[value ? 1 : 0], value));
        }
    }

    void BM_SetBool_UnorderedMap(benchmark::State& state)
    {
        std::unordered_map<uint32_t, bool> values;
        for (const char* name : { "Speed", "Direction", "Grounded", "Jump", "Hit", "Character", "Wave" })
            values[kinetra::builder::HashName(name)] = false;
        const uint32_t ids[2] = { kinetra::builder::HashName("Grounded"), kinetra::builder::HashName("Wave") };
        bool value = false;
        for (auto _ : state)
        {
            value = !value;
            auto found = values.find(ids[value ? 1 : 0]);
            if (found != values.end())
                found->second = value;
            benchmark::DoNotOptimize(found);
        }
    }
}

BENCHMARK(BM_EvaluateController_100Instances)->Name("BM_EvaluateController/100Instances");
BENCHMARK(BM_EvaluateController_EvaluateClipOfTheStates)->Name("BM_EvaluateController/EvaluateClipOfTheStates");
BENCHMARK(BM_SetBool_Playable)->Name("BM_SetBool/Playable");
BENCHMARK(BM_SetBool_UnorderedMap)->Name("BM_SetBool/UnorderedMap");

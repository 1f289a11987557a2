// The animator's frame for 100 generic 30-bone characters (one layer, a transition running)
// beside sampling the same clips with EvaluateClip and writing the same transforms in a plain loop,
// both in wall time (the animators run on the job workers, so the main thread's processor time
// leaves most of their work out);
// Rebind with the skeleton root search on a 100-transform hierarchy beside a plain walk collecting
// it; SetBool by name (hashing it each time, as scripts do) beside by ID.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"

namespace
{
    const float kBenchFrame = 1.0f / 60.0f;

    void EnsureAnimatorBenchSetUp()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterAnimationClipClass(registry);
        RegisterAvatarClass(registry);
        RegisterAnimatorControllerClasses(registry);
        RegisterDirectorPlayerClass(registry);
        RegisterAnimatorClass(registry);
        registry.BuildClassTables();
        InitializeMessageHandlers();
        GetManagerContext().Initialize();
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
        GenericAnimationBindingCache::Initialize(nullptr);
        CreateJobScheduler();
    }

    struct Crowd
    {
        explicit Crowd(int count)
        {
            EnsureAnimatorBenchSetUp();
            characters.resize(static_cast<size_t>(count));
            for (AnimatedCharacter& character : characters)
            {
                MakeAnimatedCharacter(AnimatedCharacterSettings(), character);
                // A long transition, so every frame blends two states.
                character.animator->SetBool(Animator::StringToHash("skating", 7), true);
                records.push_back(PhaseRecord{ character.animator->GetPlayerData(), character.animator, 0, character.animator->GetControllerPlayable(), 0 });
            }
        }
        ~Crowd()
        {
            for (AnimatedCharacter& character : characters)
                DestroyAnimatedCharacter(character);
        }
        std::vector<AnimatedCharacter> characters;
        PhaseRecordArray records;
    };

    void BM_UpdateAnimators_Orvix(benchmark::State& state)
    {
        Crowd crowd(100);
        for (auto _ : state)
        {
            for (PhaseRecord& record : crowd.records)
            {
                FrameData& frame = record.playerData->m_FrameData;
                frame.m_LastTime = frame.m_Time;
                // Back and forth inside the transition, so it keeps running.
                frame.m_Time += frame.m_Time > 0.2 ? -0.2 : kBenchFrame;
            }
            Animator::UpdateAnimators(crowd.records, true, true, true);
        }
        state.SetItemsProcessed(state.iterations() * 100);
    }
    BENCHMARK(BM_UpdateAnimators_Orvix)->Unit(benchmark::kMicrosecond)->UseRealTime();

    // The peer: both clips of every character sampled at two times with EvaluateClip, blended, and
    // written to the bones' local positions by hand.
    void BM_UpdateAnimators_EvaluateClipAndPlainWrites(benchmark::State& state)
    {
        Crowd crowd(100);
        kinetra::memory::KinetraAllocator allocator(kMemAnimation);
        struct Sampler
        {
            const kinetra::Clip* clip;
            kinetra::ClipMemory* memory;
            kinetra::ClipOutput* output;
        };
        std::vector<Sampler> samplers;
        for (AnimationClip* clip : crowd.characters[0].clips)
        {
            const kinetra::Clip* curves = clip->GetMuscleClip()->m_Clip.Get();
            samplers.push_back({ curves, kinetra::CreateClipMemory(*curves, kinetra::GetClipCurveCount(*curves), allocator), kinetra::CreateClipOutput(*curves, allocator) });
        }
        float time = 0.0f;
        for (auto _ : state)
        {
            time = time > 0.9f ? 0.0f : time + kBenchFrame;
            for (AnimatedCharacter& character : crowd.characters)
            {
                for (size_t s = 0; s < samplers.size(); ++s)
                {
                    kinetra::ClipInput input;
                    input.m_Time = time;
                    kinetra::EvaluateClip(*samplers[s].clip, input, *samplers[s].memory, *samplers[s].output);
                }
                const float* a = samplers[0].output->m_Values;
                const float* b = samplers[1].output->m_Values;
                for (size_t bone = 1; bone < character.bones.size(); ++bone)
                {
                    const size_t c = (bone - 1) * 3;
                    const Vector3f p(0.5f * (a[c] + b[c]), 0.5f * (a[c + 1] + b[c + 1]), 0.5f * (a[c + 2] + b[c + 2]));
                    static_cast<Transform*>(character.bones[bone]->GetTransformPtr())->SetLocalPosition(p);
                }
            }
        }
        for (Sampler& sampler : samplers)
        {
            kinetra::DestroyClipOutput(sampler.output, allocator);
            kinetra::DestroyClipMemory(sampler.memory, allocator);
        }
        state.SetItemsProcessed(state.iterations() * 100);
    }
    BENCHMARK(BM_UpdateAnimators_EvaluateClipAndPlainWrites)->Unit(benchmark::kMicrosecond)->UseRealTime();

    AnimatedCharacterSettings HundredBones()
    {
        AnimatedCharacterSettings settings;
        settings.boneCount = 100;
        return settings;
    }

    void BM_Rebind_Orvix(benchmark::State& state)
    {
        EnsureAnimatorBenchSetUp();
        AnimatedCharacter character;
        MakeAnimatedCharacter(HundredBones(), character);
        for (auto _ : state)
            character.animator->Rebind();
        DestroyAnimatedCharacter(character);
    }
    BENCHMARK(BM_Rebind_Orvix)->Unit(benchmark::kMicrosecond);

    void BM_Rebind_FindSkeletonRootOnly(benchmark::State& state)
    {
        EnsureAnimatorBenchSetUp();
        AnimatedCharacter character;
        MakeAnimatedCharacter(HundredBones(), character);
        const kinetra::AvatarConstant& avatar = *character.avatar->GetAvatarConstant();
        Transform& root = *static_cast<Transform*>(character.root->GetTransformPtr());
        for (auto _ : state)
            benchmark::DoNotOptimize(FindSkeletonRoot(*avatar.m_AvatarSkeleton, avatar.m_SkeletonNameIDArray.begin(), root, true));
        DestroyAnimatedCharacter(character);
    }
    BENCHMARK(BM_Rebind_FindSkeletonRootOnly)->Unit(benchmark::kMicrosecond);

    // The peer: a plain recursive walk collecting the same 100 transforms.
    void BM_Rebind_PlainWalk(benchmark::State& state)
    {
        EnsureAnimatorBenchSetUp();
        AnimatedCharacter character;
        MakeAnimatedCharacter(HundredBones(), character);
        Transform& root = *static_cast<Transform*>(character.root->GetTransformPtr());
        std::vector<Transform*> collected;
        for (auto _ : state)
        {
            collected.clear();
            CollectTransformSubtree(root, collected);
            benchmark::DoNotOptimize(collected.data());
        }
        DestroyAnimatedCharacter(character);
    }
    BENCHMARK(BM_Rebind_PlainWalk)->Unit(benchmark::kMicrosecond);

    void BM_SetBool_ByName(benchmark::State& state)
    {
        EnsureAnimatorBenchSetUp();
        AnimatedCharacter character;
        MakeAnimatedCharacter(AnimatedCharacterSettings(), character);
        const std::string name = "skating";
        bool value = false;
        for (auto _ : state)
        {
            value = !value;
            benchmark::DoNotOptimize(character.animator->SetBool(Animator::StringToHash(name.data(), name.size()), value));
        }
        DestroyAnimatedCharacter(character);
    }
    BENCHMARK(BM_SetBool_ByName);

    void BM_SetBool_ByID(benchmark::State& state)
    {
        EnsureAnimatorBenchSetUp();
        AnimatedCharacter character;
        MakeAnimatedCharacter(AnimatedCharacterSettings(), character);
        const uint32_t id = Animator::StringToHash("skating", 7);
        bool value = false;
        for (auto _ : state)
        {
            value = !value;
            benchmark::DoNotOptimize(character.animator->SetBool(id, value));
        }
        DestroyAnimatedCharacter(character);
    }
    BENCHMARK(BM_SetBool_ByID);
}

// The concrete animation playables: a clip, a mixer of its inputs by weight, a layer mixer with
// masks and override or additive layers, and a pose that replays what it captured. Each allocates
// what it evaluates with in AllocateMemory; evaluation itself allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationClipBindings.h"
#include "Runtime/Animation/AnimationPlayable.h"

namespace kinetra
{
    struct ClipMemory;
    struct ClipMuscleConstant;
    struct ClipOutput;
    struct StateMachineMemory;
    struct ValueArray;
    struct ValueArrayWeight;
}

class AnimationClipPlayable : public AnimationPlayable
{
public:
    struct Memory
    {
        virtual ~Memory() = default;
        const kinetra::ClipMuscleConstant* m_MuscleClip = nullptr;
        const AnimationClipBinding* m_Binding = nullptr;
        kinetra::ClipMemory* m_ClipMemory = nullptr;
    };

    enum : uint32_t
    {
        // The state machine's message kinds: 1 the state was entered, 2 left, 4 updated.
        kMessageEntered = 1u << 0,
        kMessageExited = 1u << 1,
        kMessageNone = 128,
    };

    AnimationClipPlayable();
    ~AnimationClipPlayable() override;

    // Advances the time by the playable speed over the frame, once per frame ID, while playing.
    void PrepareFrame(const FrameData& data) override;
    void SetTime(double seconds) override;
    double GetTime() const override;
    void ReleaseScriptHandle() override;
    int32_t AllocateMemory(const AnimationPlayableBindings* bindings) override;
    void DeallocateMemory() override;
    void CollectAnimationClips(std::vector<AnimationClip*>& clips) override;
    const void* GetAnimationAsset() const override;
    void SetMessageKinds(uint32_t kinds) override;
    void CollectAnimationEvents(float weight, std::vector<AnimationEventRecord>& events) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;

    void SetClip(AnimationClip* clip) { m_Clip = clip; }
    AnimationClip* GetClip() const { return m_Clip; }

    Memory m_Memory;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    // The state's speed times the leaf's duration ratio.
    float m_StateSpeed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_WriteDefaultValues = true;
    uint32_t m_MessageKinds = kMessageNone;
    const kinetra::StateMachineMemory* m_StateMachineMemory = nullptr;
    AnimationStateInformation m_StateInformation;
    float m_PlayableSpeed = 1.0f;
    int32_t m_LastFrameID = 0;

private:
    void FreeMemory();
    // Normalised time t of the clip as a time between its start and stop.
    float ClipTimeOfNormalised(float t) const;

    AnimationClip* m_Clip = nullptr;
    kinetra::ClipOutput* m_ClipOutput = nullptr;
    kinetra::ClipIntegerTable m_Integers;
    // The reference of additive evaluation: the clip's values at its start.
    kinetra::ValueArray* m_Reference = nullptr;
    // The curve of the clip's gravity weight, -1 without one.
    int32_t m_GravityCurve = -1;
};

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationMixerPlayable() override;
    void ReleaseScriptHandle() override;
    int32_t AllocateMemory(const AnimationPlayableBindings* bindings) override;
    void DeallocateMemory() override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;

private:
    void FreeMemory();

    kinetra::ValueArrayWeight* m_Weights = nullptr;
    AnimationEvaluationOutput* m_Scratch = nullptr;
};

// One layer: whether its root motion counts, whether it is additive, and its masks (null: all).
struct AnimationLayerRecord
{
    bool m_RootMotion = false;
    bool m_Additive = false;
    const kinetra::ValueArrayMask* m_ValueMask = nullptr;
    const kinetra::HumanPoseMask* m_HumanPoseMask = nullptr;
};
// Two flag bytes and two pointers: 12 bytes with 32-bit pointers.
static_assert(sizeof(AnimationLayerRecord) == 2 * sizeof(void*) + alignof(void*), "layer record layout");

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationLayerMixerPlayable() override;
    // Grows the layer records to the input count.
    bool SetInputConnection(Playable* source, int32_t index) override;
    void ReleaseScriptHandle() override;
    int32_t AllocateMemory(const AnimationPlayableBindings* bindings) override;
    void DeallocateMemory() override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;

    // Null past the inputs.
    AnimationLayerRecord* GetLayer(int32_t index);
    const AnimationEvaluationOutput* GetLayerOutput(int32_t index) const;

    bool m_KeepLayerOutputs = true;

private:
    void FreeMemory();
    AnimationEvaluationInput LayerInput(const AnimationEvaluationInput& input, int32_t layer) const;

    std::vector<AnimationEvaluationOutput*> m_LayerOutputs;
    std::vector<AnimationLayerRecord> m_Layers;
    AnimationEvaluationOutput* m_Scratch = nullptr;
};

class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;
    void ReleaseScriptHandle() override;
    int32_t AllocateMemory(const AnimationPlayableBindings* bindings) override;
    void DeallocateMemory() override;
    // With the capture flag set, the given output (the layer's last) is stored, then the flag clears.
    void PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;

    bool m_Capture = false;

private:
    void FreeMemory();

    AnimationEvaluationOutput* m_Stored = nullptr;
};

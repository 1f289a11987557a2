// One state machine's run for one frame on the playable graph: conditions, transitions and
// selectors, the normalized times of the current and next state, the cross-fade weights, and the
// state playables that follow the states in and out.
#pragma once

#include <cstdint>

class AnimationPlayable;
struct AnimationClipBinding;

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct BlendTreeClipTable;
    struct ConditionConstant;
    struct ControllerLayerRequest;
    struct StateConstant;
    struct StateMachineConstant;
    struct StateMachineMemory;
    struct StateMachineMessageSender;
    struct StateMachineOutput;
    struct StateMachineWorkspace;
    struct TransitionConstant;
    struct ValueArray;
    struct ValueArrayConstant;

    struct StateMachineInput
    {
        float m_DeltaTime = 0.0f;
        const void* m_ExtraInput = nullptr;
        // The clip table of the controller's set bindings, indexed by a leaf's clip ID.
        const AnimationClipBinding* m_Clips = nullptr;
        uint32_t m_ClipCount = 0;
        // The same clips' muscle constants, for the blend trees' durations.
        const BlendTreeClipTable* m_MuscleClips = nullptr;
        float m_ControllerSpeed = 1.0f;
        ValueArray* m_Values = nullptr;
        const float* m_MotionSetWeights = nullptr;
        ControllerLayerRequest* m_LayerRequest = nullptr;
        uint32_t m_FirstEval = 0;
        const StateMachineMessageSender* m_Sender = nullptr;
        int32_t m_LayerIndex = 0;
        memory::Allocator* m_Allocator = nullptr;
    };

    struct TransitionResult
    {
        bool m_Taken = false;
        // How far the normalized time passed the exit time.
        float m_ExitOffset = 0.0f;
    };

    // The words of a layer request by meaning.
    struct LayerRequestView
    {
        uint32_t m_StateID;
        float m_NormalizedTime;
        float m_TransitionDuration;
        float m_TransitionTime;
        float m_TimeOffset;
        bool m_FixedDuration;
    };
    LayerRequestView ReadLayerRequest(const ControllerLayerRequest& request);
    void WriteLayerRequest(ControllerLayerRequest& request, const LayerRequestView& view);

    // Message kinds kept per state and per clip playable.
    enum StateMessageKinds : uint32_t
    {
        kStateMessagesEntered = 25,
        kStateMessagesExited = 26,
        kStateMessagesUpdated = 28,
        kStateMessagesNone = 128,
    };

    bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& constant, const ValueArray& values);
    TransitionResult EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant& constant, float previousTime, float currentTime, const ValueArray& values);
    // The state a destination reference leads to through entry and exit selectors; 0 for none, for
    // a bad selector index, for a cycle of selectors (logged), and when the owner went away.
    uint32_t ResolveDestinationState(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory, StateMachineWorkspace& workspace, uint32_t destination);
    // True when the evaluation was aborted because the owner went away during a message.
    bool EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);
    // The inputs with a non-zero weight. (The run counts a frozen pose in port 0 as one itself.)
    uint32_t CountWeightedStateInputs(const AnimationPlayable* statePlayable);
}

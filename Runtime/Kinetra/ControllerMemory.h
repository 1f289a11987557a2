// The per-animator records that change from frame to frame: the controller memory (state machine
// memories, layer weights, the parameter and value store), the avatar memory, and the controller
// input and workspace created and destroyed with every controller memory.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"
#include "Runtime/Kinetra/Math/Xform.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct ControllerConstant;
    struct StateMachineConstant;
    struct StateMachineOutput;
    struct StateMachineWorkspace;
    struct ValueArray;

    struct StateMachineMemory
    {
        // Counted by the state machine constant's m_MotionSetCount.
        BlobArray<float> m_MotionSetAutoWeightArray;
        uint32_t m_CurrentStateIndex = 0;
        uint32_t m_NextStateIndex = 0;
        uint32_t m_ExitStateIndex = 0;
        int32_t m_TransitionIndex = -1;
        int32_t m_TransitionSourceStateIndex = -1;
        int32_t m_TransitionType = 1;
        float m_CurrentStatePreviousTime = 0.0f;
        float m_NextStatePreviousTime = 0.0f;
        float m_CurrentStateDuration = 0.0f;
        float m_NextStateDuration = 0.0f;
        float m_ExitStateDuration = 0.0f;
        float m_CurrentStateSpeedModifier = 0.0f;
        float m_NextStateSpeedModifier = 0.0f;
        float m_ExitStateSpeedModifier = 0.0f;
        float m_TransitionStartTime = 0.0f;
        float m_TransitionTime = 0.0f;
        float m_TransitionDuration = 0.0f;
        float m_TransitionOffset = 0.0f;
        bool m_InInterruptedTransition = false;
        bool m_InTransition = false;
        bool m_InDynamicTransition = false;
        bool m_ActiveGotoState = false;
        bool m_FixedTransition = false;
    };

    struct ControllerMemory
    {
        // One per state machine, in the order of the constant's m_StateMachineArray.
        BlobArray<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
        BlobArray<float> m_LayerWeights;
        OffsetPtr<ValueArray> m_Values;
        // Zero when created; handed to every state machine evaluation.
        uint32_t m_FirstEval = 0;
        // Set only on a copy made for playing a recorded frame back.
        bool m_InPlayback = false;
    };

    struct alignas(16) AvatarMemory
    {
        xform m_AvatarX;
        xform m_LeftFootX;
        xform m_RightFootX;
        float4 m_Pivot;
        float m_PivotWeight = 0.5f;
        bool m_FirstEval = true;
        bool m_SkeletonPoseOutputReady = false;
    };

    // One layer's request from a script; the state machine evaluation gives the words their meaning.
    struct ControllerLayerRequest
    {
        uint32_t m_Words[6] = {};
    };
    static_assert(sizeof(ControllerLayerRequest) == 24, "a layer request is 24 bytes");

    struct ControllerInput
    {
        float m_Speed = 1.0f;
        uint32_t m_Words[2] = {};
        // One per layer; null without layers.
        ControllerLayerRequest* m_LayerRequests = nullptr;
    };

    struct ControllerWorkspace
    {
        // One of each per state machine.
        StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
        StateMachineOutput** m_StateMachineOutput = nullptr;
        // One per bool or trigger value; null when there is none. Every flagged slot of the bool
        // values is reset once all state machines have run.
        bool* m_TriggerResetFlags = nullptr;
        uint32_t m_StateMachineCount = 0;
        // As many as the largest motion set count of the state machines; null for 0.
        float* m_MotionSetWeights = nullptr;
        bool m_CombinedOutputFlag = false;
        // The positions of the controller's parameters by ID, for lookups by name.
        ValueIndexTable m_ParameterIndex;
    };

    // Every creator answers null when the allocator refuses, after returning what it had taken;
    // every destroyer ignores null.
    ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
    void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
    StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
    void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
    AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator);
    void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
    ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
    void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
    // The record, a workspace and an output per state machine, the motion set weights and the reset
    // flags.
    ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
    void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
}

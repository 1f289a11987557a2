// The per-instance records of one state machine besides its memory (the workspace with the blend
// tree scratch of every motion set, the output) and the lookups its evaluation makes on the constant.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/ControllerConstant.h"

class Object;

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct BlendTreeInput;
    struct BlendTreeOutput;
    struct BlendTreeWorkspace;
    struct StateMachineMemory;

    // One entry of each per motion set; the arrays are null with no motion sets.
    struct BlendTreeRecords
    {
        BlendTreeInput** m_Inputs = nullptr;
        BlendTreeOutput** m_Outputs = nullptr;
        BlendTreeWorkspace** m_Workspaces = nullptr;
        uint32_t m_MotionSetCount = 0;
    };

    struct StateMachineWorkspace
    {
        BlendTreeRecords* m_BlendTreeRecords = nullptr;
        // Both set by the controller evaluation before each evaluation of the state machine.
        const ValueArrayConstant* m_ValueConstant = nullptr;
        bool* const* m_TriggerResetFlags = nullptr;
    };

    struct StateMachineOutput
    {
        bool m_IKOnFeet = false;
        // Pending message kinds of the current and of the next state.
        uint32_t m_CurrentStateMessages = 128;
        uint32_t m_NextStateMessages = 128;
        // The state machine's motion-set mixers; the controller evaluation sets it every time.
        void* m_MotionSetMixers = nullptr;
        bool m_Interrupted = false;
    };

    // Whoever owns a running state machine evaluation; its first operation says whether it is still
    // there to receive the evaluation's results.
    class IStateMachineOwner
    {
    public:
        virtual bool IsStillValid() const = 0;
        // The engine object that receives behaviour messages as their animator; null for none.
        virtual Object* GetOwnerObject() const { return nullptr; }

    protected:
        ~IStateMachineOwner() = default;
    };

    // The message sender record a controller hands to each of its state machine evaluations.
    struct StateMachineMessageSender
    {
        const IStateMachineOwner* m_Owner = nullptr;
        void* m_Controller = nullptr;
        void* m_Interface = nullptr;
    };

    // Every creator answers null when the allocator refuses, after returning what it had taken;
    // every destroyer ignores null.
    BlendTreeRecords* CreateBlendTreeRecords(uint32_t motionSetCount, uint32_t nodeCount, uint32_t leafCapacity, memory::Allocator& allocator);
    void DestroyBlendTreeRecords(BlendTreeRecords* records, memory::Allocator& allocator);
    // The largest node count among the blend trees of every state and motion set (0 when none).
    uint32_t GetLargestBlendTreeNodeCount(const StateMachineConstant& constant);
    StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCapacity, memory::Allocator& allocator);
    void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
    StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator);
    void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

    // The first state whose full path, path or name ID (tested in that order) is the identifier;
    // -1 (all bits set) when none.
    uint32_t FindStateIndex(const StateMachineConstant& constant, uint32_t identifier);
    // The transition being run, or null; an index outside its array also gives null.
    const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory);
    // Null when the state has no blend tree for the motion set (or the index is out of range).
    const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
    // kind 0: any-state transitions, 1: the current state's, 2: the destination state's. -1: they may
    // not interrupt; 1: tried first; 2: tried second (always after the any-state ones, which give 0).
    int32_t GetInterruptionOrder(int32_t interruptionSource, int32_t kind);
    // Flags the reset of every trigger the first count conditions test for being set.
    void MarkConsumedTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count, const ValueArrayConstant& values, StateMachineWorkspace& workspace);
    // True when the sender is set and its owner is gone (or reports itself no longer valid).
    bool IsEvaluationAborted(const StateMachineMessageSender* sender);
}

// Creating the state machine workspaces and outputs, and the lookups of state machine evaluation.
#include "Runtime/Kinetra/StateMachine.h"

#include <new>

#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Memory/Allocator.h"

namespace kinetra
{
    namespace
    {
        // Builds and frees the scratch records that a state machine evaluation runs on, and
        // answers its questions about the constant data. A workspace is sized by the largest blend
        // tree found over the states and motion sets, then gets one input, output and workspace
        // per motion set at that size, so one set of records serves whichever state is running. A
        // failed creation cleans up through the ordinary destroy function. The lookups check
        // stored indices against their arrays and answer null or a none value instead of reading
        // outside. Marking triggers is the one lookup that writes, into flags reached through the
        // workspace.
        constexpr uint32_t kNone = 0xFFFFFFFFu;

        // Null has to pass here because the record arrays are null with no motion sets, and some
        // may be null after a failed creation.
        void Free(void* pointer, memory::Allocator& allocator)
        {
            if (pointer != nullptr)
                allocator.Deallocate(pointer);
        }
    }

    BlendTreeRecords* CreateBlendTreeRecords(uint32_t motionSetCount, uint32_t nodeCount, uint32_t leafCapacity, memory::Allocator& allocator)
    {
        BlendTreeRecords* records = memory::Construct<BlendTreeRecords>(allocator);
        // Two outcomes share this return: null when the records could not be allocated, and valid
        // records with null arrays when there are no motion sets. Callers can therefore treat null
        // as failure alone.
        if (records == nullptr || motionSetCount == 0)
            return records;
        records->m_Inputs = memory::ConstructArray<BlendTreeInput*>(allocator, motionSetCount);
        records->m_Outputs = memory::ConstructArray<BlendTreeOutput*>(allocator, motionSetCount);
        records->m_Workspaces = memory::ConstructArray<BlendTreeWorkspace*>(allocator, motionSetCount);
        bool ok = records->m_Inputs != nullptr && records->m_Outputs != nullptr && records->m_Workspaces != nullptr;
        // The count is set only once all three arrays exist, because the destroy function indexes
        // them up to that count. If an array is refused, the count is still 0 and just the arrays
        // and the record are freed.
        if (ok)
            records->m_MotionSetCount = motionSetCount;
        // The first failure ends the loop, but the cleanup visits every motion set. With 3 sets
        // and a failure at set 0, sets 1 and 2 are destroyed too, which relies on new array
        // entries starting as null and on the destroyers accepting null.
        for (uint32_t i = 0; ok && i < motionSetCount; ++i)
        {
            records->m_Inputs[i] = CreateBlendTreeInput(allocator);
            records->m_Outputs[i] = CreateBlendTreeOutput(leafCapacity, allocator);
            records->m_Workspaces[i] = CreateBlendTreeWorkspace(nodeCount, allocator);
            ok = records->m_Inputs[i] != nullptr && records->m_Outputs[i] != nullptr && records->m_Workspaces[i] != nullptr;
        }
        if (!ok)
        {
            DestroyBlendTreeRecords(records, allocator);
            return nullptr;
        }
        return records;
    }

    void DestroyBlendTreeRecords(BlendTreeRecords* records, memory::Allocator& allocator)
    {
        if (records == nullptr)
            return;
        // The entries go first, since their pointers live in the arrays freed next; the record
        // that holds the arrays goes last.
        for (uint32_t i = 0; i < records->m_MotionSetCount; ++i)
        {
            DestroyBlendTreeInput(records->m_Inputs[i], allocator);
            DestroyBlendTreeOutput(records->m_Outputs[i], allocator);
            DestroyBlendTreeWorkspace(records->m_Workspaces[i], allocator);
        }
        Free(records->m_Inputs, allocator);
        Free(records->m_Outputs, allocator);
        Free(records->m_Workspaces, allocator);
        allocator.Deallocate(records);
    }

    uint32_t GetLargestBlendTreeNodeCount(const StateMachineConstant& constant)
    {
        uint32_t largest = 0;
        for (const OffsetPtr<StateConstant>& entry : constant.m_StateConstantArray)
        {
            const StateConstant* state = entry.Get();
            if (state == nullptr)
                continue;
            // Trees are reached through the motion sets as in evaluation, so a tree that no motion
            // set refers to does not enlarge the workspace.
            for (uint32_t set = 0; set < constant.m_MotionSetCount; ++set)
            {
                const BlendTreeConstant* tree = GetStateBlendTree(*state, set);
                if (tree != nullptr && tree->m_NodeArray.size() > largest)
                    largest = tree->m_NodeArray.size();
            }
        }
        return largest;
    }

    StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCapacity, memory::Allocator& allocator)
    {
        StateMachineWorkspace* workspace = memory::Construct<StateMachineWorkspace>(allocator);
        if (workspace == nullptr)
            return nullptr;
        // Only the blend tree records are filled here. The value constant and the trigger flags
        // stay null until they are set for an evaluation.
        workspace->m_BlendTreeRecords = CreateBlendTreeRecords(constant.m_MotionSetCount, GetLargestBlendTreeNodeCount(constant), leafCapacity, allocator);
        if (workspace->m_BlendTreeRecords == nullptr)
        {
            allocator.Deallocate(workspace);
            return nullptr;
        }
        return workspace;
    }

    void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
    {
        if (workspace == nullptr)
            return;
        DestroyBlendTreeRecords(workspace->m_BlendTreeRecords, allocator);
        allocator.Deallocate(workspace);
    }

    StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator)
    {
        return memory::Construct<StateMachineOutput>(allocator);
    }

    void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
    {
        Free(output, allocator);
    }

    uint32_t FindStateIndex(const StateMachineConstant& constant, uint32_t identifier)
    {
        for (uint32_t i = 0; i < constant.m_StateConstantArray.size(); ++i)
        {
            const StateConstant* state = constant.m_StateConstantArray[i].Get();
            // The three IDs are tested within one state before the next state is looked at, so
            // position beats the kind of match. If state 0 matches by name and state 2 by full
            // path, the answer is 0.
            if (state != nullptr && (state->m_FullPathID == identifier || state->m_PathID == identifier || state->m_NameID == identifier))
                return i;
        }
        return kNone;
    }

    const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
    {
        if (memory.m_TransitionIndex < 0)
            return nullptr;
        const uint32_t index = static_cast<uint32_t>(memory.m_TransitionIndex);
        const BlobArray<OffsetPtr<TransitionConstant>>* transitions = &constant.m_AnyStateTransitionConstantArray;
        // A source of -1 means the index counts in the any-state list; other values select the
        // list of that source state. The same index therefore names different transitions
        // depending on the source.
        if (memory.m_TransitionSourceStateIndex != -1)
        {
            // A negative source other than -1 turns into a huge unsigned number, -2 into
            // 4294967294, and fails the size test below.
            const uint32_t source = static_cast<uint32_t>(memory.m_TransitionSourceStateIndex);
            if (source >= constant.m_StateConstantArray.size() || constant.m_StateConstantArray[source].IsNull())
                return nullptr;
            transitions = &constant.m_StateConstantArray[source]->m_TransitionConstantArray;
        }
        return index < transitions->size() ? (*transitions)[index].Get() : nullptr;
    }

    // The lookup has two steps, from motion set to tree index and from there to the tree, so
    // several motion sets can share one tree. A negative index stands for no tree.
    const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet)
    {
        if (motionSet >= state.m_BlendTreeConstantIndexArray.size())
            return nullptr;
        const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
        if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeConstantArray.size())
            return nullptr;
        return state.m_BlendTreeConstantArray[static_cast<uint32_t>(index)].Get();
    }

    int32_t GetInterruptionOrder(int32_t interruptionSource, int32_t kind)
    {
        // Any-state transitions are answered before the interruption source is looked at, so no
        // setting can turn them off.
        if (kind == 0)
            return 0;
        switch (interruptionSource)
        {
            case kInterruptionSource:
                return kind == 1 ? 1 : -1;
            case kInterruptionDestination:
                return kind == 2 ? 1 : -1;
            case kInterruptionSourceThenDestination:
                return kind == 1 ? 1 : (kind == 2 ? 2 : -1);
            case kInterruptionDestinationThenSource:
                // The destination's transitions (kind 2) get 1 and are tried before the current
                // state's (kind 1), which get 2.
                return kind == 1 ? 2 : (kind == 2 ? 1 : -1);
            default:
                return -1;
        }
    }

    // Flags are only ever set here, never cleared, so marks from several transitions add up in the
    // same array until its owner clears them.
    void MarkConsumedTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count, const ValueArrayConstant& values, StateMachineWorkspace& workspace)
    {
        // The workspace holds a pointer to the flag array's pointer, so a replaced array is picked
        // up at the next call; either level may be null.
        if (conditions == nullptr || workspace.m_TriggerResetFlags == nullptr || *workspace.m_TriggerResetFlags == nullptr)
            return;
        bool* flags = *workspace.m_TriggerResetFlags;
        for (uint32_t i = 0; i < count; ++i)
        {
            const ConditionConstant* condition = conditions[i].Get();
            if (condition == nullptr || condition->m_ConditionMode != kConditionTrue)
                continue;
            const int32_t index = FindValueIndex(&values, condition->m_EventID);
            if (index < 0)
                continue;
            const ValueConstant& value = values.m_ValueArray[static_cast<uint32_t>(index)];
            // A plain bool tested for true also gets this far, but keeps its value because only
            // triggers are consumed. The flag is addressed by the value's own m_Index, not by its
            // position in m_ValueArray.
            if (value.m_Type == kValueTypeTrigger)
                flags[value.m_Index] = true;
        }
    }

    bool IsEvaluationAborted(const StateMachineMessageSender* sender)
    {
        if (sender == nullptr)
            return false;
        // A sender without an owner counts as aborted, while no sender at all lets the evaluation
        // run on.
        return sender->m_Owner == nullptr || !sender->m_Owner->IsStillValid();
    }
}

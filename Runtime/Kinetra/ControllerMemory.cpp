// Creating and destroying the per-animator memories, inputs and workspaces.
#include "Runtime/Kinetra/ControllerMemory.h"

#include <cstring>
#include <new>

#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Kinetra/ValueArrays.h"

namespace kinetra
{
    namespace
    {
        // Overwrites the array without freeing what it held, so it must be given one that owns
        // nothing. The count is set only after the allocation succeeded: a refusal leaves an empty
        // array that loops and FreeArray can handle. A count of 0 succeeds with a null pointer and
        // no allocation.
        template<class T>
        bool NewArray(BlobArray<T>& array, uint32_t count, memory::Allocator& allocator)
        {
            array.m_Count = 0;
            array.m_Data.Reset();
            if (count == 0)
                return true;
            T* elements = memory::ConstructArray<T>(allocator, count);
            if (elements == nullptr)
                return false;
            array.m_Data.Set(elements);
            array.m_Count = count;
            return true;
        }

        // Releases the element block only. Whatever the elements point to has to be destroyed
        // first, while the array can still be walked. Clearing pointer and count afterwards makes
        // a second call harmless.
        template<class T>
        void FreeArray(BlobArray<T>& array, memory::Allocator& allocator)
        {
            if (!array.m_Data.IsNull())
                allocator.Deallocate(array.m_Data.Get());
            array.m_Data.Reset();
            array.m_Count = 0;
        }
    }

    StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator)
    {
        StateMachineMemory* memory = memory::Construct<StateMachineMemory>(allocator);
        if (memory == nullptr)
            return nullptr;
        if (!NewArray(memory->m_MotionSetAutoWeightArray, constant.m_MotionSetCount, allocator))
        {
            // The array is still empty here, so the record is the only thing to give back.
            allocator.Deallocate(memory);
            return nullptr;
        }
        // The machine starts in its default state; the other fields keep their initial values,
        // which describe a machine that is not in a transition.
        memory->m_CurrentStateIndex = constant.m_DefaultState;
        return memory;
    }

    void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
    {
        if (memory == nullptr)
            return;
        FreeArray(memory->m_MotionSetAutoWeightArray, allocator);
        allocator.Deallocate(memory);
    }

    ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
    {
        ControllerMemory* memory = memory::Construct<ControllerMemory>(allocator);
        if (memory == nullptr)
            return nullptr;
        const uint32_t layers = CountOf(constant.m_LayerArray);
        const uint32_t machines = CountOf(constant.m_StateMachineArray);
        // The second array is not attempted once the first is refused. It then stays at count 0,
        // so the cleanup below visits no state machine slots.
        bool ok = NewArray(memory->m_LayerWeights, layers, allocator) && NewArray(memory->m_StateMachineMemory, machines, allocator);
        const ValueArrayConstant* values = constant.m_Values.Get();
        if (ok)
        {
            // A constant without value description still gets a value array, built from an empty
            // description, so m_Values is set in every memory this function returns.
            ValueArrayConstant empty;
            ValueArray* array = CreateValueArray(values != nullptr ? *values : empty, allocator);
            memory->m_Values.Set(array);
            ok = array != nullptr;
            // Defaults go in after the array has its shape, since the copy needs slots to write
            // to.
            if (ok && !constant.m_DefaultValues.IsNull())
                CopyValueArray(*constant.m_DefaultValues, *array);
        }
        for (uint32_t i = 0; ok && i < layers; ++i)
        {
            const LayerConstant* layer = constant.m_LayerArray[i].Get();
            // A null layer entry gets weight 0 instead of being skipped, which keeps weight i
            // matched to layer i.
            memory->m_LayerWeights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
        }
        for (uint32_t i = 0; ok && i < machines; ++i)
        {
            const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
            StateMachineConstant none;
            // A null machine entry still gets a memory, in state 0 with no motion sets, so the
            // slots stay parallel to m_StateMachineArray.
            StateMachineMemory* machineMemory = CreateStateMachineMemory(machine != nullptr ? *machine : none, allocator);
            // Stored before the check, so that whatever was created is already reachable from the
            // record when cleanup runs.
            memory->m_StateMachineMemory[i].Set(machineMemory);
            ok = machineMemory != nullptr;
        }
        if (!ok)
        {
            // One exit for every failure after the record exists: the destroyer also copes with a
            // half-built memory, so each step above only has to clear ok.
            DestroyControllerMemory(memory, allocator);
            return nullptr;
        }
        return memory;
    }

    void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
    {
        if (memory == nullptr)
            return;
        // The state machine memories go before the array that holds their pointers; freeing the
        // array first would lose them.
        for (uint32_t i = 0; i < CountOf(memory->m_StateMachineMemory); ++i)
            DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
        DestroyValueArray(memory->m_Values.Get(), allocator);
        FreeArray(memory->m_LayerWeights, allocator);
        FreeArray(memory->m_StateMachineMemory, allocator);
        allocator.Deallocate(memory);
    }

    AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator)
    {
        return memory::Construct<AvatarMemory>(allocator);
    }

    void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
    {
        if (memory != nullptr)
            allocator.Deallocate(memory);
    }

    ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator)
    {
        ControllerInput* input = memory::Construct<ControllerInput>(allocator);
        if (input == nullptr)
            return nullptr;
        const uint32_t layers = CountOf(constant.m_LayerArray);
        if (layers != 0)
        {
            // One request per layer. A controller without layers leaves the pointer null and still
            // counts as a success, so users of the requests have to go by the layer count.
            input->m_LayerRequests = memory::ConstructArray<ControllerLayerRequest>(allocator, layers);
            if (input->m_LayerRequests == nullptr)
            {
                allocator.Deallocate(input);
                return nullptr;
            }
        }
        return input;
    }

    void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
    {
        if (input == nullptr)
            return;
        // Null for a controller without layers, so this is an ordinary case and not only a failed
        // creation.
        if (input->m_LayerRequests != nullptr)
            allocator.Deallocate(input->m_LayerRequests);
        allocator.Deallocate(input);
    }

    ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator)
    {
        ControllerWorkspace* workspace = memory::Construct<ControllerWorkspace>(allocator);
        if (workspace == nullptr)
            return nullptr;
        const uint32_t machines = CountOf(constant.m_StateMachineArray);
        // Set before the pointer arrays are allocated, because the destroyer walks this many
        // slots, including after a failure partway through.
        workspace->m_StateMachineCount = machines;
        // One weight buffer is sized for the most demanding machine: motion set counts of 2, 5 and
        // 3 give 5 floats, not 10. It can hold the weights of one machine at a time.
        uint32_t motionSets = 0;
        for (uint32_t i = 0; i < machines; ++i)
        {
            const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
            if (machine != nullptr && machine->m_MotionSetCount > motionSets)
                motionSets = machine->m_MotionSetCount;
        }
        uint32_t triggers = 0;
        if (const ValueArrayConstant* values = constant.m_Values.Get())
        {
            // Bools count as well as triggers, so a flag's position is not a position among the
            // triggers alone. Values of type bool, float and trigger give 2 flags.
            for (const ValueConstant& entry : values->m_ValueArray)
                triggers += entry.m_Type == kValueTypeBool || entry.m_Type == kValueTypeTrigger ? 1 : 0;
        }
        bool ok = true;
        if (machines != 0)
        {
            workspace->m_StateMachineWorkspace = memory::ConstructArray<StateMachineWorkspace*>(allocator, machines);
            workspace->m_StateMachineOutput = memory::ConstructArray<StateMachineOutput*>(allocator, machines);
            ok = workspace->m_StateMachineWorkspace != nullptr && workspace->m_StateMachineOutput != nullptr;
        }
        for (uint32_t i = 0; ok && i < machines; ++i)
        {
            const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
            // Declared ahead of the reference below, which may bind to it and is valid only within
            // this pass of the loop.
            StateMachineConstant none;
            const StateMachineConstant& source = machine != nullptr ? *machine : none;
            // As many leaves as nodes: a tree never has more leaves than nodes.
            workspace->m_StateMachineWorkspace[i] = CreateStateMachineWorkspace(source, GetLargestBlendTreeNodeCount(source), allocator);
            // Both results are stored before either is tested, so if one creation is refused,
            // cleanup still finds the other.
            workspace->m_StateMachineOutput[i] = CreateStateMachineOutput(allocator);
            ok = workspace->m_StateMachineWorkspace[i] != nullptr && workspace->m_StateMachineOutput[i] != nullptr;
        }
        if (ok && motionSets != 0)
        {
            workspace->m_MotionSetWeights = memory::ConstructArray<float>(allocator, motionSets);
            ok = workspace->m_MotionSetWeights != nullptr;
        }
        if (ok && triggers != 0)
        {
            workspace->m_TriggerResetFlags = memory::ConstructArray<bool>(allocator, triggers, 1);
            ok = workspace->m_TriggerResetFlags != nullptr;
        }
        if (!ok)
        {
            DestroyControllerWorkspace(workspace, allocator);
            return nullptr;
        }
        // Without its table a lookup scans the parameters: slower, not wrong, so a refusal here does
        // not fail the workspace.
        BuildValueIndexTable(workspace->m_ParameterIndex, constant.m_Values.Get(), allocator);
        return workspace;
    }

    void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
    {
        if (workspace == nullptr)
            return;
        if (workspace->m_MotionSetWeights != nullptr)
            allocator.Deallocate(workspace->m_MotionSetWeights);
        if (workspace->m_TriggerResetFlags != nullptr)
            allocator.Deallocate(workspace->m_TriggerResetFlags);
        // After a failed creation either pointer array may be missing while the count is already
        // set, hence the tests inside the loop. Slots that were never filled are read here too, so
        // the pointer arrays have to start out as nulls.
        for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
        {
            if (workspace->m_StateMachineWorkspace != nullptr)
                DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
            if (workspace->m_StateMachineOutput != nullptr)
                DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
        }
        if (workspace->m_StateMachineWorkspace != nullptr)
            allocator.Deallocate(workspace->m_StateMachineWorkspace);
        if (workspace->m_StateMachineOutput != nullptr)
            allocator.Deallocate(workspace->m_StateMachineOutput);
        // The table is a member of the workspace, so its storage has to be released before the
        // record itself.
        DestroyValueIndexTable(workspace->m_ParameterIndex, allocator);
        allocator.Deallocate(workspace);
    }
}

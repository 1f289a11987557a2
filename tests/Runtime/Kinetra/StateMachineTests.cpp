// Tests of the state machine runtime records on the player-shaped controller: workspaces sized by
// the largest blend tree, outputs, state and transition lookups, interruption order, consumed
// triggers and the aborted-evaluation check.
#include <gtest/gtest.h>

#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;

namespace
{
    // Builds a fresh controller constant for each test, so a test may edit it without disturbing
    // the others. The constant lives in m_ConstantAllocator and is not destroyed piece by piece.
    // Workspaces and records come from m_Allocator instead, and each test destroys those itself.
    class StateMachineTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Constant = builder::BuildControllerConstant(builder::MakePlayerControllerDescription(), m_ConstantAllocator);
            ASSERT_NE(m_Constant, nullptr);
        }

        // The index goes straight into the array and the pointer is dereferenced unchecked, so it
        // must name an existing state machine. The const covers the machine record only: the
        // states behind its pointers can still be written.
        const StateMachineConstant& Machine(uint32_t i) const { return *m_Constant->m_StateMachineArray[i]; }

        memory::ChainedAllocator m_ConstantAllocator{ 16 * 1024 };
        memory::KinetraAllocator m_Allocator{ kMemAnimation };
        ControllerConstant* m_Constant = nullptr;
    };

    struct Owner final : IStateMachineOwner
    {
        // A test flips this between calls to play an owner that goes away while its state machine
        // is being evaluated.
        bool valid = true;
        bool IsStillValid() const override { return valid; }
    };
}

TEST_F(StateMachineTest, ControllerWorkspaceGivesEveryStateMachineItsRecords)
{
    // The base machine's largest tree is the run blend (a 1D node over three leaves) and its
    // second motion set (the synced layer's) plays clips only.
    EXPECT_EQ(GetLargestBlendTreeNodeCount(Machine(0)), 4u);
    // Allocated apart from the constant it is sized from, so it needs the destroy call after the
    // loop.
    ControllerWorkspace* workspace = CreateControllerWorkspace(*m_Constant, m_Allocator);
    ASSERT_NE(workspace, nullptr);
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        SCOPED_TRACE(i);
        const StateMachineWorkspace* machine = workspace->m_StateMachineWorkspace[i];
        ASSERT_NE(machine, nullptr);
        // Creation leaves these two links null. Whoever runs the machine connects them first, as
        // the trigger test below does with the reset flags.
        EXPECT_EQ(machine->m_ValueConstant, nullptr);
        EXPECT_EQ(machine->m_TriggerResetFlags, nullptr);
        const BlendTreeRecords& records = *machine->m_BlendTreeRecords;
        ASSERT_EQ(records.m_MotionSetCount, Machine(i).m_MotionSetCount);
        // One capacity serves every motion set of a machine. In machine 0 the clip-only second set
        // therefore also gets room for 4 nodes, the size of the run blend.
        const uint32_t nodes = GetLargestBlendTreeNodeCount(Machine(i));
        for (uint32_t set = 0; set < records.m_MotionSetCount; ++set)
        {
            ASSERT_NE(records.m_Inputs[set], nullptr);
            EXPECT_EQ(records.m_Outputs[set]->m_Capacity, nodes);
            EXPECT_EQ(records.m_Workspaces[set]->m_NodeCapacity, nodes);
        }
        const StateMachineOutput& output = *workspace->m_StateMachineOutput[i];
        EXPECT_FALSE(output.m_IKOnFeet);
        EXPECT_EQ(output.m_CurrentStateMessages, 128u);
        EXPECT_EQ(output.m_NextStateMessages, 128u);
        EXPECT_FALSE(output.m_Interrupted);
    }
    DestroyControllerWorkspace(workspace, m_Allocator);

    // No motion sets: null arrays; no blend trees: node count 0 and no workspace arrays.
    BlendTreeRecords* none = CreateBlendTreeRecords(0, 3, 3, m_Allocator);
    // The record itself exists even with nothing to hold, so readers test its arrays and not the
    // record. The two counts of 3 have no effect without a motion set.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->m_Inputs, nullptr);
    EXPECT_EQ(none->m_Workspaces, nullptr);
    DestroyBlendTreeRecords(none, m_Allocator);
    StateMachineConstant clipless;
    // Two motion sets but no states or trees: each set still gets its own output and workspace
    // record, and only the arrays inside them are null.
    clipless.m_MotionSetCount = 2;
    EXPECT_EQ(GetLargestBlendTreeNodeCount(clipless), 0u);
    StateMachineWorkspace* bare = CreateStateMachineWorkspace(clipless, 0, m_Allocator);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_BlendTreeRecords->m_Workspaces[1]->m_NodeWeights, nullptr);
    EXPECT_EQ(bare->m_BlendTreeRecords->m_Outputs[1]->m_Leaves, nullptr);
    DestroyStateMachineWorkspace(bare, m_Allocator);
    // All three destroy functions accept null, so cleanup after a failed creation needs no check.
    DestroyStateMachineWorkspace(nullptr, m_Allocator);
    DestroyStateMachineOutput(nullptr, m_Allocator);
    DestroyBlendTreeRecords(nullptr, m_Allocator);
}

TEST_F(StateMachineTest, LookupsOnTheConstant)
{
    const StateMachineConstant& machine = Machine(0);
    const StateConstant& run = *machine.m_StateConstantArray[1];
    // A state is found by either of its two identifiers, and both give the same position in the
    // state array.
    EXPECT_EQ(FindStateIndex(machine, run.m_NameID), 1u);
    EXPECT_EQ(FindStateIndex(machine, run.m_FullPathID), 1u);
    // Not found is the largest unsigned value, not -1 as a signed number, so callers must compare
    // before indexing. A machine without states gives the same answer.
    EXPECT_EQ(FindStateIndex(machine, 0xDEADBEEFu), 0xFFFFFFFFu);
    EXPECT_EQ(FindStateIndex(StateMachineConstant(), run.m_NameID), 0xFFFFFFFFu);
    // An identifier that is one state's name and a later state's full path finds the earlier one.
    StateConstant& hit = *machine.m_StateConstantArray[4];
    // The constant is changed in place through the state pointer, so the old identifier is kept
    // and put back before the lookups that follow.
    const uint32_t saved = hit.m_FullPathID;
    hit.m_FullPathID = run.m_NameID;
    // State 1 matches by name and state 4 by full path. The answer 1 shows that both identifiers
    // of a state are tried before the next state; a pass over all full paths first would give 4.
    EXPECT_EQ(FindStateIndex(machine, run.m_NameID), 1u);
    hit.m_FullPathID = saved;

    StateMachineMemory memory;
    // Default memory describes a machine with no transition running.
    EXPECT_EQ(GetActiveTransition(machine, memory), nullptr);
    memory.m_TransitionIndex = 0;
    // Source -1 selects the machine's any-state list; a source of 0 or more selects that state's
    // own list. The same transition index therefore means different transitions depending on the
    // source.
    memory.m_TransitionSourceStateIndex = -1;
    EXPECT_EQ(GetActiveTransition(machine, memory), machine.m_AnyStateTransitionConstantArray[0].Get());
    memory.m_TransitionIndex = 1;
    memory.m_TransitionSourceStateIndex = 1;
    EXPECT_EQ(GetActiveTransition(machine, memory), run.m_TransitionConstantArray[1].Get());
    memory.m_TransitionIndex = 2;
    EXPECT_EQ(GetActiveTransition(machine, memory), nullptr) << "Run has two transitions";
    // A source state beyond the array gives null as well, so neither index is read out of bounds.
    memory.m_TransitionSourceStateIndex = 40;
    EXPECT_EQ(GetActiveTransition(machine, memory), nullptr);

    // The second argument is the motion set. A set the state does not have gives null, the same
    // answer as a set without a motion, so callers handle both alike.
    EXPECT_NE(GetStateBlendTree(run, 0), nullptr);
    EXPECT_EQ(GetStateBlendTree(run, 9), nullptr);
    // The synced layer has no motion for Jump.
    EXPECT_EQ(GetStateBlendTree(*machine.m_StateConstantArray[2], 1), nullptr);
}

TEST(StateMachineOrder, InterruptionOrder)
{
    // The order is the expected answer for a source setting and a kind of transition, with -1
    // where that kind has no place. Sources 3 and 4 both admit kinds 1 and 2 but swap them: 3
    // gives 1 then 2, and 4 gives 2 then 1. Settings outside the handled range, 5 and -1, also
    // give -1.
    struct Case
    {
        int32_t source, kind, order;
    };
    const Case cases[] = {
        { 0, 0, 0 }, { 3, 0, 0 }, { 0, 1, -1 }, { 0, 2, -1 }, { 1, 1, 1 }, { 1, 2, -1 }, { 2, 1, -1 }, { 2, 2, 1 },
        { 3, 1, 1 }, { 3, 2, 2 }, { 4, 1, 2 }, { 4, 2, 1 }, { 5, 1, -1 }, { -1, 2, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetInterruptionOrder(c.source, c.kind), c.order) << c.source << ", " << c.kind;
}

TEST_F(StateMachineTest, ConsumedTriggersAndAbortedEvaluations)
{
    // The any-state transition to Hit tests the trigger "Hit" (mode 1) and the int "Character";
    // Fall's transition tests the bool "Grounded" with mode 1.
    const StateMachineConstant& machine = Machine(0);
    const ValueArrayConstant& values = *m_Constant->m_Values;
    ControllerWorkspace* controller = CreateControllerWorkspace(*m_Constant, m_Allocator);
    ASSERT_NE(controller, nullptr);
    StateMachineWorkspace& workspace = *controller->m_StateMachineWorkspace[0];
    // Creation left this null. The flags belong to the controller workspace and are reached
    // through the address of its pointer, so it has to be set before anything is marked.
    workspace.m_TriggerResetFlags = &controller->m_TriggerResetFlags;
    const TransitionConstant& toHit = *machine.m_AnyStateTransitionConstantArray[0];
    const TransitionConstant& toIdle = *machine.m_StateConstantArray[3]->m_TransitionConstantArray[0];
    // Marked first on purpose: its condition uses the same mode as the trigger's but tests a bool,
    // so it must leave no flag behind.
    MarkConsumedTriggers(toIdle.m_ConditionConstantArray.begin(), toIdle.m_ConditionConstantArray.size(), values, workspace);
    MarkConsumedTriggers(toHit.m_ConditionConstantArray.begin(), toHit.m_ConditionConstantArray.size(), values, workspace);
    // FindValueIndex gives the position among all values, while m_Index gives the slot within the
    // type's storage, and the flags are indexed by slot. The cast relies on the name being
    // present, as -1 would become a huge index.
    const ValueConstant& hit = values.m_ValueArray[static_cast<uint32_t>(FindValueIndex(&values, builder::HashName("Hit")))];
    // Counting every flag, and not just looking at the one for Hit, shows that neither the bool
    // nor the int condition was marked.
    uint32_t flagged = 0;
    for (uint32_t i = 0; i < 4; ++i)
        flagged += controller->m_TriggerResetFlags[i] ? 1 : 0;
    EXPECT_EQ(flagged, 1u);
    EXPECT_TRUE(controller->m_TriggerResetFlags[hit.m_Index]);
    DestroyControllerWorkspace(controller, m_Allocator);

    // Without a sender there is no owner to ask, and the evaluation counts as still running.
    EXPECT_FALSE(IsEvaluationAborted(nullptr));
    Owner owner;
    StateMachineMessageSender sender;
    sender.m_Owner = &owner;
    EXPECT_FALSE(IsEvaluationAborted(&sender));
    // The owner is asked at each call and the answer is not stored: the same sender reports an
    // abort as soon as its owner stops being valid.
    owner.valid = false;
    EXPECT_TRUE(IsEvaluationAborted(&sender));
}

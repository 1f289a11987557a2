// Tests of the controller constant: round trips of a builder controller through every read kind,
// the stream and type-tree layout rules, the upgrades and renames of older stored data, and the
// check that refuses indices outside their arrays.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/KinetraFieldRenames.h"
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"
#include "tests/Runtime/Kinetra/KinetraTestSupport.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;
using namespace kinetra::test;

namespace
{
    // Older stored layouts, described with plain containers: a std::vector stores like a blob
    // array, and StoredPtr like an offset pointer.
    template<class T>
    struct StoredPtr
    {
        // The pointee is held by value but stored under the same field and type names as a real
        // offset pointer, which a converting read needs to match old data with current records.
        T data;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(data, "data"); }
        static const char* GetTypeString() { return "OffsetPtr"; }
    };

    // The version decides both what is recorded in the type tree and which fields are stored:
    // version 1 carries the thresholds in the node itself, and the default of 2 leaves them out.
    struct OldNode
    {
        int16_t version = 2;
        uint32_t m_BlendType = 0;
        uint32_t m_ClipID = 0;
        std::vector<float> m_ChildThresholdArray;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(m_BlendType, "m_BlendType");
            transfer.Transfer(m_ClipID, "m_ClipID");
            if (version == 1)
                transfer.Transfer(m_ChildThresholdArray, "m_ChildThresholdArray");
        }
        static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    };

    // Repeats the current tree's type and field names, so the nodes can be matched; it adds no old
    // fields of its own.
    struct OldTree
    {
        std::vector<StoredPtr<OldNode>> m_NodeArray;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(m_NodeArray, "m_NodeArray"); }
        static const char* GetTypeString() { return "BlendTreeConstant"; }
    };

    // Lists the clip identifiers of one motion set. The offset is the clip-list index of the first
    // identifier, so the one at position p has index offset + p.
    struct OldLeafInfo
    {
        std::vector<uint32_t> m_IDArray;
        uint32_t m_IndexOffset = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_IDArray, "m_IDArray");
            transfer.Transfer(m_IndexOffset, "m_IndexOffset");
        }
        static const char* GetTypeString() { return "LeafInfoConstant"; }
    };

    // Stores the path ID under its old name and, up to version 2, the leaf infos that the upgrade
    // needs to turn clip identifiers into indices. From version 3 on the leaf infos are left out.
    struct OldState
    {
        int16_t version = 1;
        std::vector<StoredPtr<OldTree>> m_BlendTreeConstantArray;
        uint32_t m_ID = 0;
        float m_CycleOffset = 0.0f;
        std::vector<OldLeafInfo> m_LeafInfoArray;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
            transfer.Transfer(m_ID, "m_ID");
            transfer.Transfer(m_CycleOffset, "m_CycleOffset");
            if (version <= 2)
                transfer.Transfer(m_LeafInfoArray, "m_LeafInfoArray");
        }
        static const char* GetTypeString() { return "StateConstant"; }
    };

    // Stores a single field, enough to tell one layer from another after the conversion.
    struct OldLayer
    {
        uint32_t m_StateMachineIndex = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex"); }
        static const char* GetTypeString() { return "LayerConstant"; }
    };

    // A controller from before parameters were stored, with the layer array's old name.
    struct OldController
    {
        std::vector<StoredPtr<OldLayer>> m_HumanLayerArray;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(m_HumanLayerArray, "m_HumanLayerArray"); }
        static const char* GetTypeString() { return "ControllerConstant"; }
    };

    // Writes the old record and reads it back as the current one.
    template<class Old, class Current>
    void ConvertOld(Old& old, Current& current, memory::Allocator& allocator)
    {
        // The type tree comes from the same old object as the bytes, version included, so the
        // conversion sees the layout that was really written. A failed conversion leaves just this
        // helper; the calling test goes on to its own checks.
        TypeTree tree;
        DescribeRecord(old, tree);
        ASSERT_TRUE(ConvertRecord(current, tree, WriteRecord(old), allocator));
    }

    // Looks through the direct children and returns the first with that name, or a null iterator.
    // Deeper fields are reached by chaining calls, one level at a time.
    TypeTreeIterator FindNode(const TypeTreeIterator& from, const char* name)
    {
        for (TypeTreeIterator child = from.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (std::strcmp(child.Name(), name) == 0)
                return child;
        }
        return TypeTreeIterator();
    }

    // Builds a new player controller for each test. The constant is a plain pointer to what the
    // builder made from the fixture's allocator, so it is good for as long as the fixture lives.
    class ControllerConstantTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Has to come before any converting read: the old layouts use field names such as
            // m_HumanLayerArray and m_ID, which find their current fields through these renames.
            RegisterConstantFieldRenames();
            m_Constant = builder::BuildControllerConstant(builder::MakePlayerControllerDescription(), m_Allocator);
            // A fatal failure in SetUp keeps the test body from running, so the tests can use the
            // constant without checking it again.
            ASSERT_NE(m_Constant, nullptr);
        }

        memory::ChainedAllocator m_Allocator{ 4096 };
        ControllerConstant* m_Constant = nullptr;
    };
}

// Checks the built controller first and the read one second, so a failure shows whether the
// builder or the transfer is at fault. The check returns null when it finds nothing wrong.
TEST_F(ControllerConstantTest, ThePlayerControllerReadsBackEqualThroughEveryReadKind)
{
    EXPECT_EQ(CheckControllerConstant(*m_Constant), nullptr);
    // The counts are asserted, not just expected, because the lines below index into these arrays.
    ASSERT_EQ(m_Constant->m_LayerArray.m_Count, 3u);
    ASSERT_EQ(m_Constant->m_StateMachineArray.m_Count, 2u);
    EXPECT_EQ(m_Constant->m_StateMachineArray[0]->m_MotionSetCount, 2u);
    EXPECT_EQ(m_Constant->m_LayerArray[1]->m_StateMachineMotionSetIndex, 1u);
    EXPECT_EQ(m_Constant->m_LayerArray[2]->m_LayerBlendingMode, kLayerBlendingAdditive);
    EXPECT_EQ(m_Constant->m_LayerArray[2]->m_SkeletonMask->m_Data.m_Count, 3u);
    ExpectEveryReadKindRoundTrips(*m_Constant, "player controller");

    memory::ChainedAllocator allocator(4096);
    ControllerConstant read;
    // A separate read that follows named values through the nested records, down to a single
    // threshold, on top of the general comparison above.
    ASSERT_TRUE(ReadRecord<BinaryReadTransfer>(read, WriteRecord(*m_Constant), allocator));
    EXPECT_EQ(CheckControllerConstant(read), nullptr);
    const StateConstant& run = *read.m_StateMachineArray[0]->m_StateConstantArray[1];
    EXPECT_EQ(run.m_NameID, builder::HashName("Run"));
    EXPECT_EQ(run.m_SpeedParamID, builder::HashName("Speed"));
    EXPECT_EQ(run.m_BlendTreeConstantArray[0]->m_NodeArray.m_Count, 4u);
    EXPECT_EQ(run.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[2], 1.0f);
    // The lookup goes from a hashed name to the parameter's position in the declarations: "Jump"
    // is the fourth, so the result is 3.
    EXPECT_EQ(FindValueIndex(read.m_Values.Get(), builder::HashName("Jump")), 3);
    EXPECT_EQ(read.m_DefaultValues->m_IntValues[0], 2);
    EXPECT_TRUE(read.m_DefaultValues->m_BoolValues[0]);
}

// Fixes the stored layout in two ways, as byte counts of small records and as names, types,
// versions and alignment flags in the type tree. A change to a Transfer method that moves or
// renames one of these fields shows up here.
TEST_F(ControllerConstantTest, StreamAndTypeTreeFollowTheLayoutRules)
{
    // 38 bytes of fields (the empty mask's count included) and 2 bytes of padding.
    LayerConstant layer;
    EXPECT_EQ(WriteRecord(layer).size(), 40u);

    // A controller without layers still stores its value records, empty.
    ControllerConstant empty;
    // Two layer and machine counts, the declarations' count and six default-value counts.
    EXPECT_EQ(WriteRecord(empty), std::vector<uint8_t>(4 + 4 + 4 + 6 * 4, 0));

    TypeTree tree;
    DescribeRecord(*m_Constant, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type(), "ControllerConstant");
    const TypeTreeIterator layers = FindNode(root, "m_LayerArray");
    ASSERT_FALSE(layers.IsNull());
    EXPECT_STREQ(layers.Type(), "vector");
    // A vector node holds an array node, and the second child of that describes the element. The
    // same chain of FirstChild, FirstChild and NextSibling is used for the other arrays below.
    const TypeTreeIterator element = layers.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(element.Type(), "OffsetPtr");
    const TypeTreeIterator layerNode = element.FirstChild();
    EXPECT_STREQ(layerNode.Name(), "data");
    EXPECT_STREQ(layerNode.Type(), "LayerConstant");
    // The cast is part of the stored field name. Fields are matched by name, so the text has to
    // stay exactly like this.
    EXPECT_FALSE(FindNode(layerNode, "(int&)m_LayerBlendingMode").IsNull());
    // The alignment flag sits on this field and not on m_IKPass, so the padding comes after it and
    // m_IKPass is followed directly by the next field.
    EXPECT_NE(FindNode(layerNode, "m_SyncedLayerAffectsTiming").GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_EQ(FindNode(layerNode, "m_IKPass").GetNode().m_MetaFlag & kAlignBytesFlag, 0u);

    // The last FirstChild steps from the offset pointer to its pointee, since these arrays hold
    // pointers to records and not the records themselves.
    const TypeTreeIterator machine = FindNode(root, "m_StateMachineArray").FirstChild().FirstChild().NextSibling().FirstChild();
    const TypeTreeIterator state = FindNode(machine, "m_StateConstantArray").FirstChild().FirstChild().NextSibling().FirstChild();
    EXPECT_STREQ(state.Type(), "StateConstant");
    // The stored versions select the upgrades: a state stored below 3 or a node stored below 2 has
    // an older layout, as the old records above show.
    EXPECT_EQ(state.GetNode().m_Version, 3);
    const TypeTreeIterator node = FindNode(FindNode(state, "m_BlendTreeConstantArray").FirstChild().FirstChild().NextSibling().FirstChild(), "m_NodeArray").FirstChild().FirstChild().NextSibling().FirstChild();
    EXPECT_STREQ(node.Type(), "BlendTreeNodeConstant");
    EXPECT_EQ(node.GetNode().m_Version, 2);
    // The 2D blend data is a pointer too, so one FirstChild is needed before its fields can be
    // found.
    const TypeTreeIterator positions = FindNode(FindNode(node, "m_Blend2dData").FirstChild(), "m_ChildPositionArray");
    const TypeTreeIterator position = positions.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(position.Type(), "Vector2f");
    EXPECT_NE(position.GetNode().m_MetaFlag & 0x200000u, 0u);
}

// Converts old records and checks the fix-ups that need more than a matching name: the dropped
// cycle offset, clip identifiers turned into indices and thresholds moved to another record.
TEST_F(ControllerConstantTest, OldStatesAndNodesAreUpgradedAfterTheyAreRead)
{
    struct Case
    {
        int16_t version;
        float expectedCycleOffset;
    };
    // The same stored offset of 0.25 is reset to zero for a version 1 state and kept for a version
    // 3 state, so the result depends on the version alone.
    for (const Case& c : { Case{ 1, 0.0f }, Case{ 3, 0.25f } })
    {
        OldState old;
        old.version = c.version;
        old.m_CycleOffset = 0.25f;
        old.m_ID = 1234;
        StateConstant state;
        ConvertOld(old, state, m_Allocator);
        EXPECT_EQ(state.m_CycleOffset, c.expectedCycleOffset) << "stored version " << c.version;
        // The path ID was stored as "m_ID".
        EXPECT_EQ(state.m_PathID, 1234u);
    }

    // Leaf clip identifiers become clip-list indices: the third of the second leaf info, whose
    // index offset is 5, is index 7.
    OldState v2;
    v2.version = 2;
    // Two leaf infos stand for two motion sets. The first keeps offset 0, so its identifiers 900
    // and 901 map to indices 0 and 1.
    v2.m_LeafInfoArray.resize(2);
    v2.m_LeafInfoArray[0].m_IDArray = { 900, 901 };
    v2.m_LeafInfoArray[1].m_IDArray = { 910, 911, 912 };
    v2.m_LeafInfoArray[1].m_IndexOffset = 5;
    // One tree against two leaf infos, so the second motion set has no tree of its own.
    v2.m_BlendTreeConstantArray.resize(1);
    v2.m_BlendTreeConstantArray[0].data.m_NodeArray.resize(3);
    // 912 is at position 2 of the info with offset 5 and becomes 7; 901 is at position 1 with
    // offset 0 and becomes 1. 4444 is in neither list and keeps its value.
    v2.m_BlendTreeConstantArray[0].data.m_NodeArray[0].data.m_ClipID = 912;
    v2.m_BlendTreeConstantArray[0].data.m_NodeArray[1].data.m_ClipID = 901;
    v2.m_BlendTreeConstantArray[0].data.m_NodeArray[2].data.m_ClipID = 4444;
    StateConstant upgraded;
    ConvertOld(v2, upgraded, m_Allocator);
    ASSERT_EQ(upgraded.m_BlendTreeConstantArray.m_Count, 1u);
    const BlendTreeConstant& tree = *upgraded.m_BlendTreeConstantArray[0];
    EXPECT_EQ(tree.m_NodeArray[0]->m_ClipID, 7u);
    EXPECT_EQ(tree.m_NodeArray[1]->m_ClipID, 1u);
    EXPECT_EQ(tree.m_NodeArray[2]->m_ClipID, 4444u);
    // The upgrade also fills in the tree index per motion set, which the old layout did not store:
    // set 0 uses tree 0, and set 1 gets -1 for no tree.
    ASSERT_EQ(upgraded.m_BlendTreeConstantIndexArray.m_Count, 2u);
    EXPECT_EQ(upgraded.m_BlendTreeConstantIndexArray[0], 0);
    EXPECT_EQ(upgraded.m_BlendTreeConstantIndexArray[1], -1);

    // Version 1 nodes kept their thresholds in the node.
    OldNode node;
    node.version = 1;
    node.m_ChildThresholdArray = { 0.0f, 0.5f, 2.0f };
    BlendTreeNodeConstant current;
    ConvertOld(node, current, m_Allocator);
    // The old node stored no 1D blend record, so the upgrade has to create one to hold the
    // thresholds. It is asserted before the lines below follow the pointer.
    ASSERT_FALSE(current.m_Blend1dData.IsNull());
    ASSERT_EQ(current.m_Blend1dData->m_ChildThresholdArray.m_Count, 3u);
    EXPECT_EQ(current.m_Blend1dData->m_ChildThresholdArray[2], 2.0f);
}

// The old layout has nothing but layers under a former name. Two layers must arrive, and index 6
// in the second shows that their contents came along and in order.
TEST_F(ControllerConstantTest, OldControllersFindTheirLayersAndLackParameters)
{
    OldController old;
    old.m_HumanLayerArray.resize(2);
    old.m_HumanLayerArray[1].data.m_StateMachineIndex = 6;
    ControllerConstant current;
    ConvertOld(old, current, m_Allocator);
    ASSERT_EQ(current.m_LayerArray.m_Count, 2u);
    EXPECT_EQ(current.m_LayerArray[1]->m_StateMachineIndex, 6u);
    // A converting read creates no record the stored data lacks.
    EXPECT_TRUE(current.m_Values.IsNull());
    EXPECT_TRUE(current.m_DefaultValues.IsNull());
    // With no declarations the lookup is given a null pointer and answers -1, the same as for an
    // unknown name, so callers need no separate case for such controllers.
    EXPECT_EQ(FindValueIndex(current.m_Values.Get(), builder::HashName("Speed")), -1);
}

// Applies one fault at a time to a valid controller and expects the check to report it. The list
// also covers faults that are not plain range errors, such as a wrong array length, a loop and a
// null record.
TEST_F(ControllerConstantTest, TheCheckRefusesEveryIndexOutsideItsArray)
{
    // Several values are the first one out of range, such as state machine 2 of two, which catches
    // a comparison that is off by one. In "child loop" the index 0 is in range, but it makes node
    // 0 its own child, and walking that tree would not end. "thresholds per child" shortens the
    // array so that it no longer matches the number of children.
    const std::vector<std::pair<const char*, std::function<void(ControllerConstant&)>>> faults = {
        { "layer state machine", [](ControllerConstant& c) { c.m_LayerArray[2]->m_StateMachineIndex = 2; } },
        { "layer motion set", [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; } },
        { "default state", [](ControllerConstant& c) { c.m_StateMachineArray[1]->m_DefaultState = 2; } },
        { "transition destination", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 5; } },
        { "selector reference", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState = kSelectorStateIndexBase; } },
        { "blend tree index", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[1] = 2; } },
        { "motion sets of a state", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[2]->m_BlendTreeConstantIndexArray.m_Count = 1; } },
        { "child index", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[1] = 9; } },
        { "child loop", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[1] = 0; } },
        { "thresholds per child", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray.m_Count = 2; } },
        { "parameter slot", [](ControllerConstant& c) { c.m_Values->m_ValueArray[2].m_Index = 4; } },
        { "missing record", [](ControllerConstant& c) { c.m_StateMachineArray[1]->m_StateConstantArray[1].Reset(); } },
    };
    for (const auto& fault : faults)
    {
        // Each round builds its own controller in its own allocator, so one fault cannot hide or
        // cause another.
        memory::ChainedAllocator allocator(4096);
        ControllerConstant* constant = builder::BuildControllerConstant(builder::MakePlayerControllerDescription(), allocator);
        ASSERT_NE(constant, nullptr);
        // The controller must pass before the edit; otherwise the refusal below would prove
        // nothing about this fault.
        ASSERT_EQ(CheckControllerConstant(*constant), nullptr);
        fault.second(*constant);
        EXPECT_NE(CheckControllerConstant(*constant), nullptr) << fault.first;
        // Clearing has to work on a damaged controller and leave one that passes the check. The
        // arrays end up empty, but the parameter declarations remain as a record with no entries,
        // so m_Values can still be followed.
        ASSERT_TRUE(ClearControllerConstant(*constant, allocator));
        EXPECT_EQ(CheckControllerConstant(*constant), nullptr) << fault.first;
        EXPECT_EQ(constant->m_LayerArray.m_Count, 0u);
        EXPECT_EQ(constant->m_Values->m_ValueArray.m_Count, 0u);
    }
}

// Unlike a wrong curve count in a clip, which is lowered, an array count larger than the remaining
// data makes the whole read fail.
TEST_F(ControllerConstantTest, AStoredCountBeyondTheDataIsRefused)
{
    std::vector<uint8_t> bytes = WriteRecord(*m_Constant);
    // The layer count is the stream's first value.
    const uint32_t huge = 0x40000000u;
    // Overwrites just the count and leaves the rest of the record intact. The count claims
    // 1,073,741,824 layers, far more than the bytes that follow could hold.
    std::memcpy(bytes.data(), &huge, sizeof(huge));
    memory::ChainedAllocator allocator(4096);
    ControllerConstant read;
    EXPECT_FALSE(ReadRecord<BinaryReadTransfer>(read, bytes, allocator));
    // After the refusal the array has no elements and no data pointer, so the huge count was not
    // left behind for later code to loop over.
    EXPECT_EQ(read.m_LayerArray.m_Count, 0u);
    EXPECT_TRUE(read.m_LayerArray.m_Data.IsNull());
}

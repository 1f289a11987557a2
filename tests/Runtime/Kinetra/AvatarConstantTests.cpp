// Tests of the avatar constant, its skeleton and human records: round trips of builder avatars
// through every read kind, the upgrades and renames of older stored versions, fixed arrays, the
// skeleton operations, the human check of the evaluation and the human defaults and name tables.
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/HumanNames.h"
#include "Runtime/Kinetra/KinetraFieldRenames.h"
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"
#include "Runtime/Kinetra/Memory/BlobTransfer.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "tests/Runtime/Kinetra/KinetraTestSupport.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;
using namespace kinetra::test;

namespace
{
    // The first fields of an avatar constant as versions 1 and 2 stored them, under their old names.
    struct OldAvatar
    {
        // Picks the field names in Transfer as well as the version number written, so a test sets
        // it before the record is described or written.
        int16_t version = 1;
        OffsetPtr<Skeleton> m_Skeleton;
        OffsetPtr<SkeletonPose> m_SkeletonPose;
        OffsetPtr<Human> m_Human;
        BlobArray<int32_t> m_HumanSkeletonIndexArray;
        BlobArray<int32_t> m_HumanSkeletonReverseIndexArray;
        // -1 stands for no root motion bone.
        int32_t m_RootMotionBoneIndex = -1;

        // Runs both when the layout is described and when the bytes are written, so the type tree
        // and the data agree on names and order. Versions 1 and 2 use the old skeleton names, and
        // from version 3 on the current ones are used, which lets the same struct play a version
        // that needs no rename.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(m_Skeleton, version >= 3 ? "m_AvatarSkeleton" : "m_Skeleton");
            transfer.Transfer(m_SkeletonPose, version >= 3 ? "m_AvatarSkeletonPose" : "m_SkeletonPose");
            transfer.Transfer(m_Human, "m_Human");
            TransferBlobArray(transfer, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
            TransferBlobArray(transfer, m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
            transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        }
        // Reports the current type's name, so the stored layout passes as another version of
        // AvatarConstant and not as a type of its own.
        static const char* GetTypeString() { return "AvatarConstant"; }

        // Points the old fields at a built constant's records.
        void TakeFrom(const AvatarConstant& built, int16_t storedVersion)
        {
            // Nothing is copied: the pointers refer to the built constant's records, which must
            // therefore outlive this struct. The reverse index array and the root motion bone
            // index are not taken over; they stay empty and -1 until a test fills them in.
            version = storedVersion;
            m_Skeleton.Set(built.m_AvatarSkeleton.Get());
            m_SkeletonPose.Set(built.m_AvatarSkeletonPose.Get());
            m_Human.Set(built.m_Human.Get());
            m_HumanSkeletonIndexArray.m_Count = built.m_HumanSkeletonIndexArray.m_Count;
            m_HumanSkeletonIndexArray.m_Data.Set(built.m_HumanSkeletonIndexArray.begin());
        }
    };

    // Sends the old record through a full store and load: its layout goes into a type tree, its
    // fields into bytes, and both are converted into a fresh current constant. The result lives in
    // the given allocator, so callers do not delete it.
    AvatarConstant* Convert(OldAvatar& old, memory::Allocator& allocator)
    {
        TypeTree tree;
        DescribeRecord(old, tree);
        void* memory = allocator.Allocate(sizeof(AvatarConstant), alignof(AvatarConstant));
        AvatarConstant* constant = new (memory) AvatarConstant();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one. A failed conversion is reported, but the caller
        // still gets the constant.
        EXPECT_TRUE(ConvertRecord(*constant, tree, WriteRecord(old), allocator));
        return constant;
    }

    class AvatarConstantTest : public testing::Test
    {
    protected:
        // Runs before every test of this fixture, so the renames are registered before the first
        // old record is converted, and registering them repeatedly has to be harmless.
        void SetUp() override { RegisterConstantFieldRenames(); }

        // Holds the constants that the tests build or convert; they are never freed one by one.
        memory::ChainedAllocator m_Allocator{ 4096 };
    };
}

TEST_F(AvatarConstantTest, BuilderAvatarsReadBackEqualThroughEveryReadKind)
{
    struct Case
    {
        const char* name;
        builder::AvatarDescription description;
        // Expected node counts of the avatar skeleton and of the human skeleton. The humanoid has
        // 56 and 55, as one avatar node, the stick in the right hand, has no human counterpart.
        uint32_t nodes;
        uint32_t humanNodes;
    };
    const Case cases[] = {
        { "generic, 30 bones", builder::MakeGenericAvatarDescription(30), 30, 0 },
        { "no transform hierarchy", builder::AvatarDescription(), 0, 0 },
        { "humanoid", builder::MakeHumanoidAvatarDescription(), 56, 55 },
    };
    for (const Case& c : cases)
    {
        AvatarConstant* constant = builder::BuildAvatarConstant(c.description, m_Allocator);
        ASSERT_NE(constant, nullptr) << c.name;
        // The check returns null for a sound constant and a fault text otherwise, so null is the
        // passing result.
        EXPECT_EQ(CheckAvatarConstant(*constant), nullptr) << c.name;
        EXPECT_EQ(GetAvatarNodeCount(*constant), c.nodes) << c.name;
        EXPECT_EQ(GetHumanNodeCount(constant->m_Human.Get()), c.humanNodes) << c.name;
        ExpectEveryReadKindRoundTrips(*constant, c.name);
    }
}

TEST_F(AvatarConstantTest, PathIDsAreTheHashOfThePathBelowTheRoot)
{
    const builder::AvatarDescription description = builder::MakeHumanoidAvatarDescription();
    AvatarConstant* constant = builder::BuildAvatarConstant(description, m_Allocator);
    ASSERT_NE(constant, nullptr);
    const Skeleton& skeleton = *constant->m_AvatarSkeleton;
    // The root's own path is the empty string; the paths of the other nodes leave the root's name
    // out.
    EXPECT_EQ(skeleton.m_ID[0], builder::HashName(""));
    // Node 9 is found by the hash of its whole path, while the name array at the same index holds
    // the hash of the last path element alone.
    EXPECT_EQ(FindIndex(skeleton, builder::HashName("Hips/Spine/Chest")), 9);
    EXPECT_EQ(constant->m_SkeletonNameIDArray[9], builder::HashName("Chest"));
    const Human& human = *constant->m_Human;
    // Two index spaces meet here. The human bone slot gives a node of the human skeleton, the
    // index array takes that to node 9 of the avatar skeleton, and the reverse array leads from 9
    // back to the human node.
    const int32_t chest = human.m_HumanBoneIndex[8];
    // Fatal, because the value is used as an array index right below.
    ASSERT_GE(chest, 0);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[chest], 9);
    EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[9], chest);
    // The stick under the right hand is no human node.
    EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[skeleton.m_Count - 1], -1);
    // Slot 14 is the last of the hand's fifteen, so the builder has filled the array to its end.
    EXPECT_NE(human.m_LeftHand->m_HandBoneIndex[14], -1);
}

TEST_F(AvatarConstantTest, ANullHumanIsWrittenAsADefaultHumanWithAnEmptySkeleton)
{
    // All pointers of this constant are null. The writer still has to put a human in the stream,
    // so reading it back gives a human with default values and no nodes instead of a null pointer.
    AvatarConstant empty;
    const std::vector<uint8_t> bytes = WriteRecord(empty);
    memory::ChainedAllocator allocator(4096);
    AvatarConstant read;
    ASSERT_TRUE(ReadRecord<BinaryReadTransfer>(read, bytes, allocator));
    ASSERT_FALSE(read.m_Human.IsNull());
    EXPECT_EQ(GetHumanNodeCount(read.m_Human.Get()), 0u);
    EXPECT_FLOAT_EQ(read.m_Human->m_HumanBoneMass[8], 24.0f / 82.5f);
    EXPECT_FALSE(read.m_AvatarSkeleton.IsNull());
    EXPECT_EQ(read.m_RootMotionBoneIndex, -1);
    EXPECT_EQ(CheckAvatarConstant(read), nullptr);
}

TEST_F(AvatarConstantTest, VersionOneGetsItsRootMotionFromTheAvatarSkeleton)
{
    AvatarConstant* built = builder::BuildAvatarConstant(builder::MakeGenericAvatarDescription(8), m_Allocator);
    ASSERT_NE(built, nullptr);
    OldAvatar old;
    old.TakeFrom(*built, 1);
    // Set after TakeFrom, which leaves it at -1. Any bone index other than -1 is what makes the
    // upgrade create root motion data here.
    old.m_RootMotionBoneIndex = 2;
    AvatarConstant* upgraded = Convert(old, m_Allocator);
    ASSERT_FALSE(upgraded->m_AvatarSkeleton.IsNull());
    ASSERT_FALSE(upgraded->m_RootMotionSkeleton.IsNull());
    const Skeleton& avatar = *upgraded->m_AvatarSkeleton;
    const Skeleton& root = *upgraded->m_RootMotionSkeleton;
    ASSERT_EQ(root.m_Count, 8u);
    // The upgrade takes over the whole avatar skeleton and not just the part around bone 2: all 8
    // nodes keep their IDs, parents and pose, and the index array maps each node to itself, 0 to 0
    // up to 7 to 7.
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(root.m_ID[i], avatar.m_ID[i]);
        EXPECT_EQ(root.m_Node[i].m_ParentId, avatar.m_Node[i].m_ParentId);
        EXPECT_EQ(upgraded->m_RootMotionSkeletonPose->m_X[i], upgraded->m_AvatarSkeletonPose->m_X[i]);
        EXPECT_EQ(upgraded->m_RootMotionSkeletonIndexArray[i], static_cast<int32_t>(i));
    }
    EXPECT_EQ(CheckAvatarConstant(*upgraded), nullptr);

    // The same old record without a root motion bone: skeleton, pose and index array must all stay
    // empty.
    old.m_RootMotionBoneIndex = -1;
    AvatarConstant* without = Convert(old, m_Allocator);
    EXPECT_TRUE(without->m_RootMotionSkeleton.IsNull());
    EXPECT_TRUE(without->m_RootMotionSkeletonPose.IsNull());
    EXPECT_EQ(without->m_RootMotionSkeletonIndexArray.m_Count, 0u);
}

TEST_F(AvatarConstantTest, VersionTwoRebuildsTheHumanReverseMapAndVersionThreeKeepsIt)
{
    AvatarConstant* built = builder::BuildAvatarConstant(builder::MakeHumanoidAvatarDescription(), m_Allocator);
    ASSERT_NE(built, nullptr);
    // A reverse map of the wrong length, three zeros, so that a rebuilt map and a kept one can be
    // told apart by their count. The old records point into this vector, so it has to live as long
    // as they do.
    std::vector<int32_t> stale(3, 0);
    struct Case
    {
        int16_t version;
        bool rebuilt;
    };
    // Both versions store the same stale map. Version 2 must replace it with one equal to the
    // builder's, version 3 must hand it through as stored.
    for (const Case& c : { Case{ 2, true }, Case{ 3, false } })
    {
        OldAvatar old;
        old.TakeFrom(*built, c.version);
        old.m_HumanSkeletonReverseIndexArray.m_Count = 3;
        old.m_HumanSkeletonReverseIndexArray.m_Data.Set(stale.data());
        AvatarConstant* read = Convert(old, m_Allocator);
        if (c.rebuilt)
        {
            // Fatal, so that the loop below never indexes past the shorter of the two arrays.
            ASSERT_EQ(read->m_HumanSkeletonReverseIndexArray.m_Count, built->m_HumanSkeletonReverseIndexArray.m_Count);
            for (uint32_t i = 0; i < read->m_HumanSkeletonReverseIndexArray.m_Count; ++i)
                EXPECT_EQ(read->m_HumanSkeletonReverseIndexArray[i], built->m_HumanSkeletonReverseIndexArray[i]) << i;
        }
        else
        {
            EXPECT_EQ(read->m_HumanSkeletonReverseIndexArray.m_Count, 3u) << "version 3 is never repaired";
        }
    }

    // A version-2 human without nodes keeps the stored reverse map.
    AvatarConstant* generic = builder::BuildAvatarConstant(builder::MakeGenericAvatarDescription(4), m_Allocator);
    OldAvatar old;
    old.TakeFrom(*generic, 2);
    old.m_HumanSkeletonReverseIndexArray.m_Count = 3;
    old.m_HumanSkeletonReverseIndexArray.m_Data.Set(stale.data());
    // The rebuild works from the human's nodes. A generic avatar has none, so the three stored
    // entries survive even at version 2.
    EXPECT_EQ(Convert(old, m_Allocator)->m_HumanSkeletonReverseIndexArray.m_Count, 3u);
}

TEST_F(AvatarConstantTest, FixedArraysKeepTheirCapacityAndSkipTheSurplus)
{
    // The stream is a count of 16, the values 0, 10 up to 150, and a marker word that does not
    // belong to the hand. The hand's array holds only 15 entries, one fewer than stored.
    std::vector<int32_t> stream = { 16 };
    for (int32_t i = 0; i < 16; ++i)
        stream.push_back(i * 10);
    stream.push_back(0x7777);
    std::vector<uint8_t> bytes(stream.size() * 4);
    std::memcpy(bytes.data(), stream.data(), bytes.size());
    Hand hand;
    uint64_t end = 0;
    ASSERT_TRUE(ReadRecord<BinaryReadTransfer>(hand, bytes, m_Allocator, &end));
    // The count and all 16 values are consumed, 17 words or 68 bytes, although the last value,
    // 150, has no slot. If the surplus were left unread, whatever follows in a stream would be
    // read from the wrong place. The marker stays untouched.
    EXPECT_EQ(end, 17u * 4u);
    // The last slot holds the fifteenth value, 14 * 10.
    EXPECT_EQ(hand.m_HandBoneIndex[14], 140);
    // Writes always store the capacity.
    EXPECT_EQ(WriteRecord(hand).size(), 4u + 15u * 4u);
}

TEST_F(AvatarConstantTest, ASkeletonWhoseIDCountDiffersFromItsNodeCountIsAFault)
{
    // Two nodes, three IDs, no axes.
    const std::vector<int32_t> stream = { 2, -1, -1, 0, -1, 3, 11, 12, 13, 0 };
    // In words, the stream holds the node count 2, the pairs (-1, -1) and (0, -1), the ID count 3
    // with 11, 12 and 13, and the axes count 0.
    std::vector<uint8_t> bytes(stream.size() * 4);
    std::memcpy(bytes.data(), stream.data(), bytes.size());
    Skeleton skeleton;
    // Collects the faults found during a read, so it has to exist before the read starts. The read
    // itself still returns true; the mismatch shows only through this scope.
    BlobReadScope scope;
    ASSERT_TRUE(ReadRecord<BinaryReadTransfer>(skeleton, bytes, m_Allocator));
    EXPECT_TRUE(scope.HasFaults());
    // Never more nodes than either array holds.
    EXPECT_EQ(skeleton.m_Count, 2u);
    // The IDs keep their stored order, so node 1 has 12. The third ID, 13, lies beyond the reduced
    // count of 2.
    EXPECT_EQ(skeleton.m_ID[1], 12u);
}

TEST(Skeleton, CreationCopiesAndLookups)
{
    // Unlike the fixture's allocator, this one gets every object back explicitly at the end of the
    // test.
    memory::KinetraAllocator allocator(kMemAnimation);
    Skeleton* ten = CreateSkeleton(10, 2, allocator);
    ASSERT_NE(ten, nullptr);
    // A new node has neither parent nor axes, both -1, and its ID is 0. The last node is looked at
    // to show that the defaults reach the array's end.
    EXPECT_EQ(ten->m_Node[9].m_ParentId, -1);
    EXPECT_EQ(ten->m_Node[9].m_AxesId, -1);
    EXPECT_EQ(ten->m_ID[9], 0u);
    EXPECT_EQ(ten->m_AxesArray[1].m_Type, 3u);
    EXPECT_EQ(ten->m_AxesArray[1].m_Limit.m_Max, float4(-1.0f, -1.0f, -1.0f, -1.0f));
    for (uint32_t i = 0; i < 10; ++i)
        ten->m_ID[i] = 100 + i;
    // The IDs run from 100 to 109, and now node 7 repeats node 3's 103. The lookup must return the
    // first match, 3, and -1 for an ID that no node has.
    ten->m_ID[7] = 103;
    EXPECT_EQ(FindIndex(*ten, 103), 3);
    EXPECT_EQ(FindIndex(*ten, 999), -1);

    // A skeleton without nodes is a valid object with null arrays, so the lookup and the pose
    // creation must cope with a count of 0 without touching them.
    Skeleton* empty = CreateSkeleton(0, 0, allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->m_Node.IsNull());
    EXPECT_TRUE(empty->m_ID.IsNull());
    EXPECT_EQ(FindIndex(*empty, 0), -1);
    SkeletonPose* emptyPose = CreateSkeletonPose(*empty, allocator);
    ASSERT_NE(emptyPose, nullptr);
    EXPECT_EQ(emptyPose->m_X.m_Count, 0u);
    EXPECT_TRUE(emptyPose->m_X.m_Data.IsNull());
    DestroySkeletonPose(emptyPose, allocator);

    Skeleton* four = CreateSkeleton(4, 0, allocator);
    const uint32_t ids[4] = { 109, 100, 555, 102 };
    std::memcpy(four->m_ID.Get(), ids, sizeof(ids));
    // Copying a skeleton onto itself must leave it intact; the index map below is built from its
    // IDs.
    CopySkeleton(*ten, *ten);
    int32_t map[4];
    // Entry i is the node of the second skeleton that carries the ID of node i of the first. 109
    // is at 9, 100 at 0, 555 is nowhere and gives -1, and 102 is at 2.
    BuildSkeletonIndexMap(map, *four, *ten);
    EXPECT_EQ(std::vector<int32_t>(map, map + 4), (std::vector<int32_t>{ 9, 0, -1, 2 }));
    int32_t inverse[10];
    // Swaps index and value: map[0] = 9 becomes inverse[9] = 0, map[1] = 0 becomes inverse[0] = 1
    // and map[3] = 2 becomes inverse[2] = 3. The -1 entry is skipped, and targets that nothing
    // maps to stay -1.
    InvertIndexMap(inverse, map, 4, 10);
    EXPECT_EQ(std::vector<int32_t>(inverse, inverse + 10), (std::vector<int32_t>{ 1, -1, 3, -1, -1, -1, -1, -1, -1, 0 }));

    SkeletonPose* poseTen = CreateSkeletonPose(*ten, allocator);
    SkeletonPose* poseFour = CreateSkeletonPose(*four, allocator);
    ASSERT_NE(poseTen, nullptr);
    ASSERT_NE(poseFour, nullptr);
    EXPECT_EQ(poseTen->m_X[5], xform());
    // Marks each transform with its own index, so that the copies below show where a value came
    // from.
    for (uint32_t i = 0; i < 10; ++i)
        poseTen->m_X[i].t = float4(static_cast<float>(i), 0.0f, 0.0f, 0.0f);
    // The poses differ in size, and only the nodes both have are copied, here the first four. The
    // copy back therefore changes node 0 of the larger pose to 50 and leaves node 4 at its old
    // value.
    CopySkeletonPose(*poseTen, *poseFour);
    EXPECT_EQ(poseFour->m_X[3].t.x, 3.0f);
    poseFour->m_X[0].t.x = 50.0f;
    CopySkeletonPose(*poseFour, *poseTen);
    EXPECT_EQ(poseTen->m_X[0].t.x, 50.0f);
    EXPECT_EQ(poseTen->m_X[4].t.x, 4.0f);
    // Source node i goes to targets[i]: node 0 with 50 lands on 9, node 1 with 1 on 0, and node 2
    // with 2 on 2.
    const int32_t targets[3] = { 9, 0, 2 };
    CopySkeletonPoseToIndices(*poseFour, *poseTen, 3, targets);
    EXPECT_EQ(poseTen->m_X[9].t.x, 50.0f);
    EXPECT_EQ(poseTen->m_X[0].t.x, 1.0f);
    // Indices outside the destination are skipped, not written past it.
    poseTen->m_X[3].t.x = 30.0f;
    // The destination has nodes 0 to 9, so 10 is the first index past its end. Only the third
    // entry is valid: source node 2 replaces the 30 at node 3 with 2.
    const int32_t outside[4] = { -1, 10, 3, 1000 };
    CopySkeletonPoseToIndices(*poseFour, *poseTen, 4, outside);
    EXPECT_EQ(poseTen->m_X[3].t.x, 2.0f);
    EXPECT_EQ(poseTen->m_X[9].t.x, 50.0f);
    DestroySkeletonPose(poseFour, allocator);
    DestroySkeletonPose(poseTen, allocator);
    // Destroying a null pose is allowed and does nothing.
    DestroySkeletonPose(nullptr, allocator);
    DestroySkeleton(four, allocator);
    DestroySkeleton(empty, allocator);
    DestroySkeleton(ten, allocator);
}

TEST(Human, DefaultsAndNameTables)
{
    Human human;
    // The masses are stored as fractions of the whole body, 24 of 82.5 here, or about 0.29.
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[8], 24.0f / 82.5f);
    float sum = 0.0f;
    for (float mass : human.m_HumanBoneMass)
        sum += mass;
    // Compared with a tolerance, because adding the rounded fractions need not give exactly 1.
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_EQ(human.m_HumanBoneMass[21], 0.0f);
    EXPECT_EQ(human.m_HumanBoneMass[23], 0.0f);
    // Bones and colliders start out unassigned, which is -1 and not 0, as 0 is a valid index.
    EXPECT_EQ(human.m_HumanBoneIndex[0], -1);
    EXPECT_EQ(human.m_ColliderIndex[23], -1);
    EXPECT_EQ(human.m_ArmTwist, 0.5f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_EQ(human.m_RootX, xform());
    EXPECT_FALSE(human.m_HasTDoF);
    EXPECT_EQ(GetTDoFBone(6), 12);
    // An index past the table's last entry gives -1 instead of reading beyond it.
    EXPECT_EQ(GetTDoFBone(7), -1);
    EXPECT_EQ(GetTDoFParentBone(1), 7);
    EXPECT_STREQ(GetMuscleName(21), "Left Lower Leg Stretch");
    EXPECT_STREQ(GetMuscleName(51), "Right Hand In-Out");
    EXPECT_STREQ(GetHumanBoneName(23), "Jaw");
    EXPECT_STREQ(GetFingerName(4), "Little");
    EXPECT_STREQ(GetPhalangeName(1), "Intermediate");
    EXPECT_STREQ(GetFingerMuscleName(3), "3 Stretched");

    memory::KinetraAllocator allocator(kMemAnimation);
    Collider* colliders = CreateColliderArray(allocator, 2, 16);
    ASSERT_NE(colliders, nullptr);
    // The second element is checked, so the defaults must have been applied to more than the start
    // of the block.
    EXPECT_EQ(colliders[1].m_Type, 1u);
    EXPECT_EQ(colliders[1].m_MaxLimitZ, 0.0f);
    EXPECT_EQ(colliders[1].m_XMotionType, 0u);
    Handle* handles = CreateHandleArray(allocator, 1, 16);
    ASSERT_NE(handles, nullptr);
    // The index is unsigned, so "no parent" is all bits set, the same pattern as -1.
    EXPECT_EQ(handles[0].m_ParentHumanIndex, 0xFFFFFFFFu);
    // An empty request returns null, so there is nothing to free for it.
    EXPECT_EQ(CreateHandleArray(allocator, 0, 16), nullptr);
    allocator.Deallocate(handles);
    allocator.Deallocate(colliders);
}

TEST_F(AvatarConstantTest, TheHumanCheckRefusesHumansTheEvaluationCannotWalk)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*damage)(AvatarConstant&);
        const char* fault;
    };
    // The human skeleton has nodes 0 to 54 and the avatar skeleton 0 to 55, so 55 and 56 are the
    // first invalid values in each direction. A bone of -1 means missing, which is accepted for
    // slots 8, 9 and 21 but not for 7 and 5, while -7 is an invalid node and not a missing one.
    // The knee case only swaps two valid entries, so nothing but the parent chain can reveal it.
    const Case cases[] = {
        { "whole", [](AvatarConstant&) {}, nullptr },
        { "optional bones missing", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[8] = -1; c.m_Human->m_HumanBoneIndex[9] = -1; c.m_Human->m_HumanBoneIndex[21] = -1; }, nullptr },
        { "no spine", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[7] = -1; }, "a required human bone is missing" },
        { "no left foot", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[5] = -1; }, "a required human bone is missing" },
        { "bone past the skeleton", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[23] = 55; }, "a human bone is not a node of the human skeleton" },
        { "negative bone below -1", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[22] = -7; }, "a human bone is not a node of the human skeleton" },
        { "knee above the thigh", [](AvatarConstant& c) { std::swap(c.m_Human->m_HumanBoneIndex[1], c.m_Human->m_HumanBoneIndex[3]); }, "a limb's bones do not hang one below the other" },
        { "hand bone past the skeleton", [](AvatarConstant& c) { c.m_Human->m_LeftHand->m_HandBoneIndex[4] = 100; }, "a hand bone is not a node of the human skeleton" },
        { "index entry past the avatar", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[3] = 56; }, "a human node maps to no node of the avatar skeleton" },
        { "human node without an avatar node", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[7] = -1; }, "a human node maps to no node of the avatar skeleton" },
        { "index array too short", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray.m_Count = 10; }, "a human node maps to no node of the avatar skeleton" },
        { "reverse entry past the human", [](AvatarConstant& c) { c.m_HumanSkeletonReverseIndexArray[2] = 55; }, "an avatar node maps to no node of the human skeleton" },
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so the damage of one case cannot reach the next.
        AvatarConstant* constant = builder::BuildAvatarConstant(builder::MakeHumanoidAvatarDescription(), m_Allocator);
        ASSERT_NE(constant, nullptr);
        c.damage(*constant);
        // Loading and human evaluation are judged separately: a damaged human passes the avatar
        // check and is refused only by the evaluation check below.
        EXPECT_EQ(CheckAvatarConstant(*constant), nullptr) << c.name << ": the avatar itself stays loadable";
        const char* fault = CheckHumanEvaluation(*constant);
        if (c.fault == nullptr)
            EXPECT_EQ(fault, nullptr) << c.name;
        else
            EXPECT_STREQ(fault, c.fault) << c.name;
    }
    // A generic avatar has no human to refuse.
    AvatarConstant* generic = builder::BuildAvatarConstant(builder::MakeGenericAvatarDescription(8), m_Allocator);
    EXPECT_EQ(CheckHumanEvaluation(*generic), nullptr);
}

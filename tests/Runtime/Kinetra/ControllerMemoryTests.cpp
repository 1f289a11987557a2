// Tests of the per-animator memories: creation from the player-shaped controller and from an empty
// one, the blob sizes at offset widths 8 and 12 and in this process's own layout, memories copied
// into one block and read back, and byte-swapped blobs.
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/MemoryBlob.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "tests/Support/LogCapture.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;

namespace
{
    // A 32-bit target (offset 4, pointer word 4) and the padded one (offset field 8, word 4).
    const int32_t kNarrowTarget = 9;
    const int32_t kPaddedTarget = BlobWriter::kPaddedOffsetTarget;

    // GoogleTest constructs a new fixture for each test, so a test may change its memories freely
    // and the next one starts again from a newly built constant. The tests give back what they
    // take from m_Allocator themselves; the constants come from m_ConstantAllocator and have no
    // matching release call in the tests.
    class ControllerMemoryTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Constant = builder::BuildControllerConstant(builder::MakePlayerControllerDescription(), m_ConstantAllocator);
            // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
            // dereference m_Constant without checking it again.
            ASSERT_NE(m_Constant, nullptr);
        }

        // Every field that a frame of evaluation could have changed, set to something recognisable.
        void Play(ControllerMemory& memory)
        {
            // The values written here differ from those of a newly created memory, for example 7
            // against 0 for m_FirstEval. A copy that came out with creation defaults instead of
            // the source's contents would therefore fail the comparison.
            memory.m_FirstEval = 7;
            memory.m_LayerWeights[1] = 0.25f;
            StateMachineMemory& machine = *memory.m_StateMachineMemory[0];
            machine.m_CurrentStateIndex = 2;
            machine.m_NextStateIndex = 3;
            machine.m_TransitionIndex = 4;
            machine.m_TransitionTime = 0.5f;
            machine.m_InTransition = true;
            machine.m_FixedTransition = true;
            // Index 1 needs state machine 0 to have at least two motion sets. The other fixed
            // indices in this method depend on the player controller in the same way: two or more
            // layers, four bools, one float and one int. A smaller description would make these
            // writes run past their arrays.
            machine.m_MotionSetAutoWeightArray[1] = 0.75f;
            ValueArray& values = *memory.m_Values;
            values.m_FloatValues[0] = 3.5f;
            values.m_BoolValues[3] = true;
            values.m_IntValues[0] = -9;
        }

        void ExpectSameMemory(const ControllerMemory& a, const ControllerMemory& b)
        {
            // The counts come first and are fatal because the loops below index both sides by a's
            // counts. An ASSERT leaves only this helper, not the test that called it, so the
            // caller still goes on to its own clean-up.
            ASSERT_EQ(a.m_StateMachineMemory.m_Count, b.m_StateMachineMemory.m_Count);
            ASSERT_EQ(a.m_LayerWeights.m_Count, b.m_LayerWeights.m_Count);
            EXPECT_EQ(a.m_FirstEval, b.m_FirstEval);
            EXPECT_EQ(a.m_InPlayback, b.m_InPlayback);
            for (uint32_t i = 0; i < a.m_LayerWeights.m_Count; ++i)
                EXPECT_EQ(a.m_LayerWeights[i], b.m_LayerWeights[i]) << "layer " << i;
            for (uint32_t i = 0; i < a.m_StateMachineMemory.m_Count; ++i)
            {
                const StateMachineMemory& x = *a.m_StateMachineMemory[i];
                const StateMachineMemory& y = *b.m_StateMachineMemory[i];
                ASSERT_EQ(x.m_MotionSetAutoWeightArray.m_Count, y.m_MotionSetAutoWeightArray.m_Count);
                for (uint32_t k = 0; k < x.m_MotionSetAutoWeightArray.m_Count; ++k)
                    EXPECT_EQ(x.m_MotionSetAutoWeightArray[k], y.m_MotionSetAutoWeightArray[k]);
                // The floats among these fields, such as m_TransitionTime, are compared exactly,
                // without a tolerance: both sides must hold the same stored value, and no
                // arithmetic lies between them that could round.
                EXPECT_EQ(x.m_CurrentStateIndex, y.m_CurrentStateIndex);
                EXPECT_EQ(x.m_NextStateIndex, y.m_NextStateIndex);
                EXPECT_EQ(x.m_ExitStateIndex, y.m_ExitStateIndex);
                EXPECT_EQ(x.m_TransitionIndex, y.m_TransitionIndex);
                EXPECT_EQ(x.m_TransitionSourceStateIndex, y.m_TransitionSourceStateIndex);
                EXPECT_EQ(x.m_TransitionType, y.m_TransitionType);
                EXPECT_EQ(x.m_TransitionTime, y.m_TransitionTime);
                EXPECT_EQ(x.m_TransitionOffset, y.m_TransitionOffset);
                EXPECT_EQ(x.m_InTransition, y.m_InTransition);
                EXPECT_EQ(x.m_FixedTransition, y.m_FixedTransition);
                EXPECT_EQ(x.m_ActiveGotoState, y.m_ActiveGotoState);
            }
            const ValueArray& v = *a.m_Values;
            const ValueArray& w = *b.m_Values;
            ASSERT_EQ(v.m_BoolValues.m_Count, w.m_BoolValues.m_Count);
            ASSERT_EQ(v.m_IntValues.m_Count, w.m_IntValues.m_Count);
            ASSERT_EQ(v.m_FloatValues.m_Count, w.m_FloatValues.m_Count);
            // The lists are compared as raw bytes: the bool list's count is also its byte length,
            // at one byte per bool, while ints and floats take 4 bytes per element. With the
            // player controller that makes 4 bytes of bools, 4 of ints and 8 of floats.
            EXPECT_EQ(std::memcmp(v.m_BoolValues.begin(), w.m_BoolValues.begin(), v.m_BoolValues.m_Count), 0);
            EXPECT_EQ(std::memcmp(v.m_IntValues.begin(), w.m_IntValues.begin(), 4 * v.m_IntValues.m_Count), 0);
            EXPECT_EQ(std::memcmp(v.m_FloatValues.begin(), w.m_FloatValues.begin(), 4 * v.m_FloatValues.m_Count), 0);
        }

        // Members are destroyed in reverse order of declaration, so m_Allocator goes before the
        // allocator that holds the constants.
        memory::ChainedAllocator m_ConstantAllocator{ 16 * 1024 };
        memory::KinetraAllocator m_Allocator{ kMemAnimation };
        ControllerConstant* m_Constant = nullptr;
    };
}

TEST_F(ControllerMemoryTest, PlayerControllerMemoryInputAndWorkspace)
{
    ControllerMemory* memory = CreateControllerMemory(*m_Constant, m_Allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(memory->m_LayerWeights.m_Count, 3u);
    // Layer 0 is compared with the constant's own default weight, while layers 1 and 2 are checked
    // against literals. Together they show that each layer gets its own default rather than one
    // shared start value.
    EXPECT_EQ(memory->m_LayerWeights[0], m_Constant->m_LayerArray[0]->m_DefaultWeight);
    EXPECT_EQ(memory->m_LayerWeights[1], 0.0f);
    EXPECT_EQ(memory->m_LayerWeights[2], 1.0f);
    EXPECT_EQ(memory->m_FirstEval, 0u);
    EXPECT_FALSE(memory->m_InPlayback);
    // The expected number of memories comes from the constant's state machine list and not from
    // its three layers, because a synced layer works through the state machine of another layer.
    const uint32_t machines = m_Constant->m_StateMachineArray.m_Count;
    ASSERT_EQ(memory->m_StateMachineMemory.m_Count, machines);
    // The loop collects the largest motion set count over all machines, which later picks the last
    // weight to look at in the workspace.
    uint32_t largestMotionSet = 0;
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant& constant = *m_Constant->m_StateMachineArray[i];
        const StateMachineMemory& machine = *memory->m_StateMachineMemory[i];
        largestMotionSet = constant.m_MotionSetCount > largestMotionSet ? constant.m_MotionSetCount : largestMotionSet;
        EXPECT_EQ(machine.m_CurrentStateIndex, constant.m_DefaultState);
        EXPECT_EQ(machine.m_MotionSetAutoWeightArray.m_Count, constant.m_MotionSetCount);
        // A memory that was merely zero-filled would fail here: both transition indices must start
        // at -1 and the transition type at 1.
        EXPECT_EQ(machine.m_TransitionIndex, -1);
        EXPECT_EQ(machine.m_TransitionSourceStateIndex, -1);
        EXPECT_EQ(machine.m_TransitionType, 1);
        EXPECT_FALSE(machine.m_InTransition);
    }
    // The synced layer adds a motion set to the base layer's state machine.
    EXPECT_EQ(largestMotionSet, 2u);
    // Parameters with their defaults: two floats, bools and triggers in one list, one int.
    const ValueArray& values = *memory->m_Values;
    ASSERT_EQ(values.m_FloatValues.m_Count, 2u);
    ASSERT_EQ(values.m_BoolValues.m_Count, 4u);
    ASSERT_EQ(values.m_IntValues.m_Count, 1u);
    EXPECT_EQ(values.m_IntValues[0], 2);
    EXPECT_EQ(values.m_BoolValues[0], m_Constant->m_DefaultValues->m_BoolValues[0]);
    // Bools and triggers share one list, and this check does not rely on the slot Grounded has in
    // it. It only asks that at least one of the four starts true.
    EXPECT_TRUE(values.m_BoolValues[0] || values.m_BoolValues[1] || values.m_BoolValues[2] || values.m_BoolValues[3]) << "Grounded starts true";

    ControllerInput* input = CreateControllerInput(*m_Constant, m_Allocator);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->m_Speed, 1.0f);
    ASSERT_NE(input->m_LayerRequests, nullptr);
    // Index 2 is the request of the last of the three layers, so the array must have one entry per
    // layer, and its words must start at zero.
    EXPECT_EQ(input->m_LayerRequests[2].m_Words[5], 0u);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*m_Constant, m_Allocator);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->m_StateMachineCount, machines);
    ASSERT_NE(workspace->m_MotionSetWeights, nullptr);
    // With a largest count of 2 this reads index 1, the last weight needed by the machine with the
    // most motion sets. The subtraction needs a count of at least 1, since 0 - 1 wraps around in
    // uint32_t.
    EXPECT_EQ(workspace->m_MotionSetWeights[largestMotionSet - 1], 0.0f);
    ASSERT_NE(workspace->m_TriggerResetFlags, nullptr);
    EXPECT_FALSE(workspace->m_TriggerResetFlags[3]);
    EXPECT_FALSE(workspace->m_CombinedOutputFlag);
    EXPECT_NE(workspace->m_StateMachineWorkspace[machines - 1], nullptr);
    EXPECT_NE(workspace->m_StateMachineOutput[machines - 1], nullptr);

    DestroyControllerWorkspace(workspace, m_Allocator);
    DestroyControllerInput(input, m_Allocator);
    DestroyControllerMemory(memory, m_Allocator);
    // Destroying null must be harmless, so that a caller can clean up without first checking which
    // objects were created.
    DestroyControllerWorkspace(nullptr, m_Allocator);
    DestroyControllerInput(nullptr, m_Allocator);
    DestroyControllerMemory(nullptr, m_Allocator);
}

TEST_F(ControllerMemoryTest, EmptyControllerHasNoArrays)
{
    // A default-constructed description still has to give a usable constant. It is built in the
    // same allocator as the player constant from SetUp, which this test leaves unused.
    ControllerConstant* empty = builder::BuildControllerConstant(builder::ControllerDescription(), m_ConstantAllocator);
    ASSERT_NE(empty, nullptr);
    ControllerMemory* memory = CreateControllerMemory(*empty, m_Allocator);
    ControllerInput* input = CreateControllerInput(*empty, m_Allocator);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*empty, m_Allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(workspace, nullptr);
    EXPECT_TRUE(memory->m_StateMachineMemory.m_Data.IsNull());
    EXPECT_TRUE(memory->m_LayerWeights.m_Data.IsNull());
    // The value array differs from the other pointers: it exists even without parameters and its
    // lists are empty, so code may dereference m_Values without asking whether the controller has
    // any. The assertion is fatal because the next line does just that.
    ASSERT_FALSE(memory->m_Values.IsNull());
    EXPECT_EQ(memory->m_Values->m_FloatValues.m_Count, 0u);
    EXPECT_EQ(input->m_LayerRequests, nullptr);
    EXPECT_EQ(workspace->m_StateMachineWorkspace, nullptr);
    EXPECT_EQ(workspace->m_MotionSetWeights, nullptr);
    EXPECT_EQ(workspace->m_TriggerResetFlags, nullptr);
    // The destroy functions have to cope with the null arrays inside these objects as well.
    DestroyControllerWorkspace(workspace, m_Allocator);
    DestroyControllerInput(input, m_Allocator);
    DestroyControllerMemory(memory, m_Allocator);
}

TEST_F(ControllerMemoryTest, BlobSizesFollowTheOffsetWidth)
{
    ControllerMemory* memory = CreateControllerMemory(*m_Constant, m_Allocator);
    AvatarMemory* avatar = CreateAvatarMemory(m_Allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(avatar, nullptr);
    const StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    const ValueArray& values = *memory->m_Values;
    BlobBuffer buffer;
    // Widening the offset pointer from 8 to 12 bytes adds 4 bytes for each one in a record. The
    // controller grows by 12 (40 to 52), so it holds three; the machine grows by 4 (92 to 96), so
    // one; the value array by 24 (72 to 96), so six. The avatar memory has none and stays at 176.
    const struct
    {
        MemoryBlobLayout layout;
        size_t controller, machine, values, avatar;
    } cases[] = {
        { GetMemoryBlobLayout(BlobWriter(buffer, 0, kNarrowTarget)), 40, 92, 72, 176 },
        { GetMemoryBlobLayout(BlobWriter(buffer, 0, kPaddedTarget)), 52, 96, 96, 176 },
        // This process's own records are the layout of its native target.
        { GetNativeMemoryBlobLayout(), sizeof(ControllerMemory), sizeof(StateMachineMemory), sizeof(ValueArray), sizeof(AvatarMemory) },
        { GetMemoryBlobLayout(BlobWriter(buffer, 0, GetNativeBlobTarget())), sizeof(ControllerMemory), sizeof(StateMachineMemory), sizeof(ValueArray), sizeof(AvatarMemory) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layout.OffsetPtrSize());
        // These sizes cover the record alone and not what its pointers lead to, which is why they
        // can equal sizeof for the native layout whatever the array lengths are.
        EXPECT_EQ(GetBlobSize(*memory, c.layout), c.controller);
        EXPECT_EQ(GetBlobSize(machine, c.layout), c.machine);
        EXPECT_EQ(GetBlobSize(values, c.layout), c.values);
        EXPECT_EQ(GetBlobSize(*avatar, c.layout), c.avatar);
    }

    // The blob at width 8: the root block, the pointer block, each machine's block and arrays,
    // the weights and the value array with its lists, each at its alignment.
    LogCapture log;
    // The log capture above must exist before the first write, since its check at the end of the
    // test speaks for both blobs.
    BlobWriter writer(buffer, 0, kNarrowTarget);
    WriteBlob(*memory, writer);
    uint32_t first = 0;
    // The flags are 0, so the words are in this process's byte order and can be copied straight
    // into integers. Using memcpy avoids reading the byte buffer through a pointer of another
    // type.
    std::memcpy(&first, buffer.data(), 4);
    EXPECT_EQ(first, memory->m_StateMachineMemory.m_Count);
    int32_t offset = 0;
    std::memcpy(&offset, buffer.data() + 4, 4);
    // An offset counts from the place where it is stored, not from the start of the blob: the
    // field is at byte 4 and its target at byte 40, so it holds 36.
    EXPECT_EQ(offset, 40 - 4) << "the pointer block follows the 40-byte root";
    // The bound is 40 + 184 + 72 = 296 bytes, for the root, two machine records and the value
    // array. The pointer block and the array contents come on top, so the blob must be strictly
    // larger.
    EXPECT_GT(buffer.size(), 40u + 2 * 92u + 72u);

    // At width 12 the offset takes 8 bytes of which the value fills 4, then the pointer word.
    BlobBuffer padded;
    BlobWriter paddedWriter(padded, 0, kPaddedTarget);
    WriteBlob(*memory, paddedWriter);
    std::memcpy(&offset, padded.data() + 4, 4);
    EXPECT_EQ(offset, 52 - 4);
    // The offset field spans bytes 4 to 11 with its value in 4 to 7. That leaves 8 to 11 as
    // padding and 12 to 15 as the pointer word, and both must be written as zeros.
    for (size_t i = 8; i < 16; ++i)
        EXPECT_EQ(padded[i], 0u) << "padding and pointer word, byte " << i;
    EXPECT_GT(padded.size(), buffer.size());
    // Every value fitted the block its size was reserved for.
    EXPECT_TRUE(log.Messages().empty());
    DestroyAvatarMemory(avatar, m_Allocator);
    DestroyControllerMemory(memory, m_Allocator);
}

TEST_F(ControllerMemoryTest, MemoryCopiedIntoOneBlockReadsBackAsTheSource)
{
    ControllerMemory* source = CreateControllerMemory(*m_Constant, m_Allocator);
    // The source is destroyed before the comparison, so a second memory is created and played in
    // the same way to stand for what the source held.
    ControllerMemory* twin = CreateControllerMemory(*m_Constant, m_Allocator);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(twin, nullptr);
    Play(*source);
    Play(*twin);
    size_t size = 0;
    ControllerMemory* copy = CopyControllerMemoryToBlock(*source, m_Allocator, &size);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
    EXPECT_GE(size, sizeof(ControllerMemory));
    // The copy stands alone: gone is the source, the copy still reads as it was.
    DestroyControllerMemory(source, m_Allocator);
    ExpectSameMemory(*copy, *twin);
    const char* begin = reinterpret_cast<const char*>(copy);
    // The float list lies two steps from the root, through the value array to its data, so this
    // also tests a pointer held by a nested record. The lower bound is strict because the root
    // record itself occupies the start of the block.
    const char* values = reinterpret_cast<const char*>(copy->m_Values->m_FloatValues.begin());
    EXPECT_TRUE(values > begin && values < begin + size) << "every pointee lies inside the block";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy->m_Values->m_QuaternionValues.begin()) % 16, 0u);
    // One block, one deallocation.
    m_Allocator.Deallocate(copy);

    AvatarMemory* avatar = CreateAvatarMemory(m_Allocator);
    EXPECT_EQ(avatar->m_PivotWeight, 0.5f);
    EXPECT_TRUE(avatar->m_FirstEval);
    avatar->m_LeftFootX.t = float4(1.0f, 2.0f, 3.0f, 0.0f);
    avatar->m_SkeletonPoseOutputReady = true;
    AvatarMemory* avatarCopy = CopyAvatarMemoryToBlock(*avatar, m_Allocator, &size);
    ASSERT_NE(avatarCopy, nullptr);
    // The size is exact here, while the controller's copy only has a lower bound: an avatar memory
    // has no arrays to append behind its record.
    EXPECT_EQ(size, sizeof(AvatarMemory));
    EXPECT_EQ(avatarCopy->m_LeftFootX, avatar->m_LeftFootX);
    // m_AvatarX was never set, so it must still be the default transform. A copy that wrote the
    // foot's values to the wrong place could show up here.
    EXPECT_EQ(avatarCopy->m_AvatarX, xform());
    EXPECT_TRUE(avatarCopy->m_SkeletonPoseOutputReady);
    EXPECT_TRUE(avatarCopy->m_FirstEval);
    m_Allocator.Deallocate(avatarCopy);
    DestroyAvatarMemory(avatar, m_Allocator);
    DestroyControllerMemory(twin, m_Allocator);
}

TEST_F(ControllerMemoryTest, SwappedBlobHoldsEveryValueByteSwapped)
{
    ControllerMemory* memory = CreateControllerMemory(*m_Constant, m_Allocator);
    ASSERT_NE(memory, nullptr);
    // Playing first puts distinctive values into the memory, so that both writers work from more
    // than creation defaults.
    Play(*memory);
    BlobBuffer plain, swapped;
    BlobWriter plainWriter(plain, 0, kNarrowTarget);
    BlobWriter swappedWriter(swapped, kSwapEndianess, kNarrowTarget);
    WriteBlob(*memory, plainWriter);
    WriteBlob(*memory, swappedWriter);
    // Swapping must not change the layout. Equal sizes also keep the byte comparisons below within
    // both buffers.
    ASSERT_EQ(plain.size(), swapped.size());
    // The root block: counts, offsets and m_FirstEval are 4-byte words, m_InPlayback one byte.
    for (size_t word = 0; word < 9; ++word)
    {
        // Byte b of a plain word must be byte 3 - b of the swapped one. On a little-endian machine
        // a count of 3 is 03 00 00 00 in the plain blob and 00 00 00 03 in the swapped one.
        for (size_t b = 0; b < 4; ++b)
            EXPECT_EQ(plain[word * 4 + b], swapped[word * 4 + 3 - b]) << "word " << word;
    }
    // The nine words fill bytes 0 to 35, so the flag is at byte 36. A single byte has no order to
    // reverse and must be the same in both blobs.
    EXPECT_EQ(plain[36], swapped[36]);
    DestroyControllerMemory(memory, m_Allocator);
}

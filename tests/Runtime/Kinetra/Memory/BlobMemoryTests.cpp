// Tests of the blob building blocks: their layout, offset pointers that stay valid across a byte
// copy, and the chained, in-place and engine allocators.
#include <cstddef>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Memory/BlobLayout.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/InPlaceAllocator.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"
#include "Runtime/Kinetra/Memory/ResizeOffsetPtrArray.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;

// The sizes are written in terms of the pointer size so that they hold on 32-bit and 64-bit
// targets alike; the literal numbers are checked only where pointers have four bytes.
TEST(BlobLayout, SizesFollowThePointerSize)
{
    // With 32-bit pointers: an 8-byte offset pointer, a 12-byte array, a 12-byte block header and
    // n + 27 bytes for a block of room n.
    EXPECT_EQ(sizeof(OffsetPtr<float>), 2 * sizeof(void*));
    EXPECT_EQ(alignof(OffsetPtr<float>), sizeof(void*));
    EXPECT_EQ(sizeof(BlobArray<float4>), 3 * sizeof(void*));
    EXPECT_EQ(offsetof(BlobArray<float4>, m_Data), sizeof(void*));
    EXPECT_EQ(sizeof(memory::ChainedAllocator::Block), 3 * sizeof(void*));
    // The 15 spare bytes let the data be moved up to a 16-byte boundary wherever the block starts.
    // With 64-bit pointers this is 100 + 24 + 15 = 139.
    EXPECT_EQ(ChainedBlockAllocationSize(100), 100 + 3 * sizeof(void*) + 15);
    if (sizeof(void*) == 4)
    {
        EXPECT_EQ(kOffsetPtrSize, 8u);
        EXPECT_EQ(kBlobArraySize, 12u);
        EXPECT_EQ(ChainedBlockAllocationSize(100), 127u);
    }
}

TEST(OffsetPtr, OffsetZeroIsNullAndEveryOtherOffsetIsRelativeToThePointer)
{
    struct Pair
    {
        OffsetPtr<int32_t> pointer;
        int32_t value = 42;
    } pair;
    EXPECT_TRUE(pair.pointer.IsNull());
    EXPECT_EQ(pair.pointer.Get(), nullptr);
    pair.pointer.Set(&pair.value);
    EXPECT_EQ(pair.pointer.Get(), &pair.value);
    // The offset counts from the address of the offset pointer itself. The subtraction is done
    // unsigned and then made signed, so the formula would also hold for a pointee at a lower
    // address.
    EXPECT_EQ(pair.pointer.GetOffset(), static_cast<intptr_t>(reinterpret_cast<uintptr_t>(&pair.value) - reinterpret_cast<uintptr_t>(&pair.pointer)));
    // The pointer word holds no address, whatever was set.
    uint8_t word[sizeof(void*)];
    std::memcpy(word, reinterpret_cast<const uint8_t*>(&pair.pointer) + sizeof(intptr_t), sizeof(word));
    EXPECT_EQ(std::vector<uint8_t>(word, word + sizeof(word)), std::vector<uint8_t>(sizeof(word), 0));
    pair.pointer.Set(nullptr);
    EXPECT_EQ(pair.pointer.GetOffset(), 0);
}

TEST(OffsetPtr, ABlobCopiedElsewhereResolvesToItsOwnPointees)
{
    const builder::AvatarDescription description = builder::MakeHumanoidAvatarDescription();
    // This first build serves only to learn the size; its tree is not used again.
    memory::ChainedAllocator sizing(4096);
    uint32_t size = 0;
    ASSERT_NE(builder::BuildAvatarConstant(description, sizing, &size), nullptr);

    // Built into one reserved block, so the block holds the whole tree.
    memory::ChainedAllocator allocator(4096);
    allocator.Reserve(size);
    AvatarConstant* original = builder::BuildAvatarConstant(description, allocator, nullptr);
    ASSERT_NE(original, nullptr);
    // Head and tail being the same block proves that the reserve was enough. A tree spread over
    // two blocks could not be moved by the single copy below.
    ASSERT_EQ(allocator.GetHead(), allocator.GetTail());
    const uint8_t* start = allocator.GetHead()->dataStart;
    // The block's data starts on a 16-byte boundary, so the copy must as well: only then does
    // everything inside keep its alignment. Being static keeps the 64 KiB off the stack.
    alignas(16) static uint8_t copy[1 << 16];
    ASSERT_LE(size, sizeof(copy));
    std::memcpy(copy, start, size);
    // The root is found at the same distance from the start as in the original, with no assumption
    // that it was allocated first.
    const AvatarConstant* moved = reinterpret_cast<const AvatarConstant*>(copy + (reinterpret_cast<const uint8_t*>(original) - start));

    // A pointer that still led into the original block would fall outside this range and fail.
    auto inCopy = [&](const void* p) { return p >= copy && p < copy + size; };
    ASSERT_TRUE(inCopy(moved->m_AvatarSkeleton.Get()));
    ASSERT_TRUE(inCopy(moved->m_Human.Get()));
    ASSERT_TRUE(inCopy(moved->m_Human->m_Skeleton.Get()));
    ASSERT_TRUE(inCopy(moved->m_Human->m_LeftHand.Get()));
    const Skeleton& skeleton = *moved->m_AvatarSkeleton;
    ASSERT_EQ(skeleton.m_Count, original->m_AvatarSkeleton->m_Count);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        EXPECT_TRUE(inCopy(&skeleton.m_ID[i]));
        EXPECT_EQ(skeleton.m_ID[i], original->m_AvatarSkeleton->m_ID[i]);
        EXPECT_EQ(skeleton.m_Node[i].m_ParentId, original->m_AvatarSkeleton->m_Node[i].m_ParentId);
        EXPECT_EQ(moved->m_DefaultPose->m_X[i], original->m_DefaultPose->m_X[i]);
    }
    EXPECT_EQ(CheckAvatarConstant(*moved), nullptr);
    // Changing the original leaves the copy as it was.
    original->m_AvatarSkeleton->m_ID[3] = 0;
    // This tells the two apart only if node 3 had a nonzero ID to begin with, as a zero one would
    // fail here even with a separate copy.
    EXPECT_NE(skeleton.m_ID[3], 0u);
}

TEST(ChainedAllocator, BlocksGrowOnlyWhenARequestDoesNotFit)
{
    memory::ChainedAllocator allocator(256);
    // Construction allocates nothing, and reserving zero bytes must not create a block either.
    EXPECT_EQ(allocator.GetHead(), nullptr);
    allocator.Reserve(0);
    EXPECT_EQ(allocator.GetHead(), nullptr);

    uint8_t* first = static_cast<uint8_t*>(allocator.Allocate(10, 4));
    ASSERT_NE(first, nullptr);
    const memory::ChainedAllocator::Block* block = allocator.GetHead();
    EXPECT_EQ(block->capacity, 256u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block->dataStart) % 16, 0u);
    EXPECT_GE(block->dataStart, reinterpret_cast<const uint8_t*>(block) + sizeof(*block));
    EXPECT_EQ(first, block->dataStart);

    uint8_t* aligned = static_cast<uint8_t*>(allocator.Allocate(16, 16));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 16, 0u);
    // The first request ended at 10, so alignment 16 moves this one up to 16 and it ends at 32.
    EXPECT_EQ(aligned, block->dataStart + 16);
    // current = 32: a request whose size + align - 1 reaches the end exactly stays in the block.
    uint8_t* exact = static_cast<uint8_t*>(allocator.Allocate(256 - 32 - 3, 4));
    EXPECT_EQ(exact, block->dataStart + 32);
    EXPECT_EQ(allocator.GetTail(), block);
    // Three bytes are left, too few for 4 at alignment 4 by the rule.
    uint8_t* next = static_cast<uint8_t*>(allocator.Allocate(4, 4));
    ASSERT_NE(allocator.GetTail(), block);
    EXPECT_EQ(next, allocator.GetTail()->dataStart);

    // A request larger than the block size gets a block of its own.
    allocator.Allocate(1000, 16);
    // The capacity is the size plus the worst padding, 1000 + 16 - 1, so the request fits wherever
    // the data begins.
    EXPECT_EQ(allocator.GetTail()->capacity, 1000u + 15u);
    allocator.Reserve(5000);
    EXPECT_EQ(allocator.GetTail()->capacity, 5000u);
    // Alignment 1 adds no padding to the sum, so 5000 bytes just fit the reserved block; a larger
    // alignment would exceed it by the same rule.
    void* reserved = allocator.Allocate(5000, 1);
    EXPECT_EQ(reserved, allocator.GetTail()->dataStart);

    // All blocks are dropped, so none of the pointers obtained above may be used from here on. The
    // allocator itself starts afresh with the next request.
    allocator.Reset();
    EXPECT_EQ(allocator.GetHead(), nullptr);
    EXPECT_EQ(allocator.GetTail(), nullptr);
    EXPECT_NE(allocator.Allocate(8, 8), nullptr);
}

TEST(InPlaceAllocator, ARefusedRequestLeavesThePositionSoASmallerOneStillFits)
{
    // The aligned buffer makes the offsets below predictable; otherwise the request for alignment
    // 16 could land somewhere other than buffer + 16.
    alignas(16) uint8_t buffer[64];
    memory::InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(allocator.Allocate(10, 1), buffer);
    EXPECT_EQ(allocator.Allocate(8, 16), buffer + 16);
    EXPECT_EQ(allocator.Allocate(100, 4), nullptr);
    // The second request started at 16 and took 8 bytes, and the refused one added neither its
    // size nor any padding.
    EXPECT_EQ(allocator.GetUsed(), 24u);
    // 24 + 40 uses up the 64 bytes exactly, so even a single byte is refused next.
    EXPECT_EQ(allocator.Allocate(40, 4), buffer + 24);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
}

TEST(KinetraAllocator, AllocationsHonourTheirAlignmentAndAreFreedOneByOne)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    EXPECT_EQ(allocator.GetLabel(), kMemAnimation);
    void* small = allocator.Allocate(3, 4);
    void* wide = allocator.Allocate(64, 16);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 16, 0u);
    // Writes the full requested size, so a block shorter than asked for could be caught by a
    // memory checker or when it is freed.
    std::memset(wide, 0xAB, 64);
    allocator.Deallocate(small);
    allocator.Deallocate(wide);
    // Null must be accepted and do nothing.
    allocator.Deallocate(nullptr);
}

TEST(ResizeOffsetPtrArray, GivesZeroedStorageOrAnEmptyArray)
{
    memory::ChainedAllocator allocator(256);
    BlobArray<uint32_t> array;
    ASSERT_TRUE(ResizeOffsetPtrArray(array, 5, allocator));
    ASSERT_EQ(array.m_Count, 5u);
    for (uint32_t value : array)
        EXPECT_EQ(value, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array.begin()) % alignof(uint32_t), 0u);
    // Going to zero elements clears the pointer as well as the count, so no stale offset to the
    // old five elements remains.
    ASSERT_TRUE(ResizeOffsetPtrArray(array, 0, allocator));
    EXPECT_EQ(array.m_Count, 0u);
    EXPECT_TRUE(array.m_Data.IsNull());
    BlobArray<float4> wide;
    ASSERT_TRUE(ResizeOffsetPtrArray(wide, 3, allocator));
    // The element type sets the alignment: float4 needs 16 bytes, where the uint32_t array above
    // needed only its own.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.begin()) % 16, 0u);
    EXPECT_EQ(wide[2], float4());
}

// Builds constant data as one contiguous blob in which structures refer to each other by
// self-relative offsets instead of pointers, for the byte order and offset width of a build target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

typedef std::vector<uint8_t, LabelAllocator<uint8_t, kMemSerialization>> BlobBuffer;

// One data block of the blob: where it starts, where its next value goes (relative to the start),
// the data it is written from and its size.
struct BlobBlock
{
    size_t position;
    size_t writeOffset;
    const void* source;
    size_t size;
};

// Where an offset pointer was written and where its target starts, for folding the target into an
// identical earlier run. All three are kNoTarget for a pointer without a target.
struct BlobOffsetPointer
{
    enum : size_t { kNoTarget = 0xFFFFF };

    size_t pointerPosition;
    size_t targetPosition;
    // The blob's length before the target was written.
    size_t lengthBefore;
};

// The structure writers push a block for each structure, write its values at the last block's
// position + writeOffset (Write does this, byte-swapped for big-endian targets) and pop the block
// when the structure is done.
class BlobWriter
{
public:
    // Build target codes whose offsets are 8 bytes wide (64-bit targets).
    static bool HasWideOffsets(int32_t target) { return target == 19 || target == 24 || target == 25; }
    // The target whose offset fields take 8 bytes of which the value fills the first 4.
    enum : int32_t { kPaddedOffsetTarget = -2 };

    // The buffer receives the blob; option bit 0x200 selects byte swapping.
    BlobWriter(BlobBuffer& buffer, uint32_t options, int32_t target);
    BlobWriter(const BlobWriter&) = delete;
    BlobWriter& operator=(const BlobWriter&) = delete;

    // Appends a zero-filled block of size bytes at the end of the blob rounded up to alignment (a
    // power of two), and makes it the block being filled.
    void PushData(size_t size, const void* source, size_t alignment);
    // Finishes the block being filled.
    void PopData();
    // Writes an offset pointer at the current write position: to the blob's end rounded up to
    // alignment, where the target's block will be pushed next, or 0 without a target.
    void BeginOffsetPointer(bool hasTarget, BlobOffsetPointer* outPointer, size_t alignment);
    // When sharing is on, points the offset at an identical earlier run of the target's bytes and
    // drops the target from the blob's end.
    void ShareDuplicateData(const BlobOffsetPointer& pointer, size_t alignment);
    // Writes a value of 1, 2, 4 or 8 bytes at the current write position, swapped for big-endian
    // targets, and advances past it.
    template<class T>
    void Write(T value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "a plain value");
        WriteBytes(&value, sizeof(T));
    }
    bool NeedsOffsetPadding() const { return m_Target == kPaddedOffsetTarget; }
    BlobWriter& End() { return *this; }

    void SetShareData(bool share) { m_ShareData = share; }
    uint32_t GetOptions() const { return m_Options; }
    int32_t GetTarget() const { return m_Target; }
    bool NeedsBlock() const { return m_NeedsBlock; }
    bool HasWideOffsets() const { return m_WideOffsets; }
    bool SwapsBytes() const { return m_SwapBytes; }
    std::deque<BlobBlock, LabelAllocator<BlobBlock, kMemSerialization>>& GetBlocks() { return m_Blocks; }
    BlobBuffer& GetBuffer() { return m_Buffer; }

private:
    // Copies size bytes at the write position of the last block (reversed when swapping) and
    // advances; refused (logged) when there is no block or the value would not fit in it.
    void WriteBytes(const void* value, size_t size);
    // Stores an offset in the target's width and byte order at a position of the blob.
    void StoreOffset(size_t position, int64_t offset);
    size_t OffsetFieldSize() const;

    uint32_t m_Options;
    BlobBuffer& m_Buffer;
    int32_t m_Target;
    bool m_NeedsBlock;
    bool m_ShareData;
    bool m_WideOffsets;
    bool m_SwapBytes;
    std::deque<BlobBlock, LabelAllocator<BlobBlock, kMemSerialization>> m_Blocks;
};

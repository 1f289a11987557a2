// Laying out a blob: aligned zero-filled blocks, self-relative offsets in the target's width and
// byte order, and folding of repeated runs.
#include "Runtime/Serialize/BlobWriter.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

namespace
{
    // Alignments 0 and 1 both mean no rounding, which also keeps the division from dividing by
    // zero. For value 20 and alignment 16, (20 + 15) / 16 * 16 gives 32.
    size_t RoundUp(size_t value, size_t alignment)
    {
        if (alignment <= 1)
            return value;
        return (value + alignment - 1) / alignment * alignment;
    }

    void StoreSwapped(uint8_t* at, const void* value, size_t size, bool swap)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(value);
        // Swapping takes the bytes from last to first, so the whole value is reversed: 11 22 33 44
        // is stored as 44 33 22 11.
        for (size_t i = 0; i < size; ++i)
            at[i] = bytes[swap ? size - 1 - i : i];
    }
}

BlobWriter::BlobWriter(BlobBuffer& buffer, uint32_t options, int32_t target)
    : m_Options(options)
    , m_Buffer(buffer)
    , m_Target(target)
    , m_NeedsBlock(true)
    , m_ShareData(false)
    , m_WideOffsets(HasWideOffsets(target))
    , m_SwapBytes((options & kSwapEndianess) != 0)
{
}

void BlobWriter::PushData(size_t size, const void* source, size_t alignment)
{
    const size_t position = RoundUp(m_Buffer.size(), alignment);
    // Resizing keeps the capacity, so a blob that shrank after folding grows again in place.
    m_Buffer.resize(position + size, 0);
    // The block keeps a position, not an address, because a later resize may move the buffer. The
    // zero fill lets structures with equal values match in ShareDuplicateData even where padding
    // was never written.
    m_Blocks.push_back(BlobBlock{ position, 0, source, size });
    m_NeedsBlock = false;
}

void BlobWriter::PopData()
{
    if (!m_Blocks.empty())
        m_Blocks.pop_back();
}

size_t BlobWriter::OffsetFieldSize() const
{
    return m_WideOffsets || NeedsOffsetPadding() ? 8 : 4;
}

void BlobWriter::StoreOffset(size_t position, int64_t offset)
{
    if (m_WideOffsets)
    {
        // Sign-extended, so an offset back to an earlier folded run stays negative when read as
        // 64 bits; forward offsets have a zero high word.
        StoreSwapped(m_Buffer.data() + position, &offset, 8, m_SwapBytes);
    }
    else
    {
        const int32_t narrow = static_cast<int32_t>(offset);
        StoreSwapped(m_Buffer.data() + position, &narrow, 4, m_SwapBytes);
    }
}

void BlobWriter::BeginOffsetPointer(bool hasTarget, BlobOffsetPointer* outPointer, size_t alignment)
{
    m_NeedsBlock = hasTarget;
    if (outPointer != nullptr)
        *outPointer = BlobOffsetPointer{ BlobOffsetPointer::kNoTarget, BlobOffsetPointer::kNoTarget, BlobOffsetPointer::kNoTarget };
    if (m_Blocks.empty() || m_Blocks.back().writeOffset + OffsetFieldSize() > m_Blocks.back().size)
    {
        ErrorString("BlobWriter: an offset pointer does not fit in the block being written");
        return;
    }
    BlobBlock& block = m_Blocks.back();
    const size_t pointerPosition = block.position + block.writeOffset;
    // The target does not exist yet, so its place is predicted: the next PushData must use the
    // same alignment, with nothing appended in between. With the pointer at 4, a blob of 20 bytes
    // and alignment 16, the target is 32 and the stored offset 28.
    const size_t targetPosition = RoundUp(m_Buffer.size(), alignment);
    StoreOffset(pointerPosition, hasTarget ? int64_t(targetPosition) - int64_t(pointerPosition) : 0);
    if (outPointer != nullptr && hasTarget)
        *outPointer = BlobOffsetPointer{ pointerPosition, targetPosition, m_Buffer.size() };
    // A padded field advances by 8 although 4 bytes were stored; the other 4 keep the zeros from
    // PushData.
    block.writeOffset += OffsetFieldSize();
}

void BlobWriter::ShareDuplicateData(const BlobOffsetPointer& pointer, size_t alignment)
{
    if (!m_ShareData || pointer.targetPosition == BlobOffsetPointer::kNoTarget || pointer.targetPosition == 0)
        return;
    if (pointer.targetPosition > m_Buffer.size() || pointer.lengthBefore > pointer.targetPosition)
        return;
    // The run reaches from the target's start to the blob's end, nested blocks included, so the
    // target must be complete and still be the last thing appended.
    const size_t length = m_Buffer.size() - pointer.targetPosition;
    const size_t step = alignment == 0 ? 1 : alignment;
    // A run must end before the target did start: what lies past lengthBefore is cut off below.
    for (size_t candidate = 0; candidate < pointer.targetPosition && candidate + length <= pointer.lengthBefore; candidate += step)
    {
        if (std::memcmp(m_Buffer.data() + candidate, m_Buffer.data() + pointer.targetPosition, length) == 0)
        {
            // With the pointer at 12 and a match at 4, the offset becomes -8. Cutting back to
            // lengthBefore also drops the alignment padding in front of the target.
            StoreOffset(pointer.pointerPosition, int64_t(candidate) - int64_t(pointer.pointerPosition));
            m_Buffer.resize(pointer.lengthBefore);
            return;
        }
    }
}

void BlobWriter::WriteBytes(const void* value, size_t size)
{
    // An exact fit is accepted: with 4 of 8 bytes written, a 4-byte value goes in, while an 8-byte
    // one is refused and the write position stays put.
    if (m_Blocks.empty() || m_Blocks.back().writeOffset + size > m_Blocks.back().size)
    {
        ErrorString("BlobWriter: a value does not fit in the block being written");
        return;
    }
    BlobBlock& block = m_Blocks.back();
    StoreSwapped(m_Buffer.data() + block.position + block.writeOffset, value, size, m_SwapBytes);
    block.writeOffset += size;
}

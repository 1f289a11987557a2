// The sizes of the blob building blocks, derived from the pointer size in this one place: an offset
// pointer is a pointer-sized offset and a pointer-sized word, a blob array a 32-bit count and an
// offset pointer, a chained block header three pointer-sized words. With 32-bit pointers that is 8,
// 12 and 12 bytes, and a block with room for n bytes takes n + 27.
#pragma once

#include <cstddef>

namespace kinetra
{
    constexpr size_t kPointerWordSize = sizeof(void*);
    constexpr size_t kOffsetPtrSize = 2 * kPointerWordSize;
    constexpr size_t kOffsetPtrAlignment = kPointerWordSize;
    // The count is padded to the offset pointer's alignment.
    constexpr size_t kBlobArraySize = kPointerWordSize + kOffsetPtrSize;
    constexpr size_t kChainedBlockHeaderSize = 3 * kPointerWordSize;
    // Blocks come 16-byte aligned; their data starts at the first 16-byte boundary after the header.
    constexpr size_t kChainedBlockAlignment = 16;
    constexpr size_t kChainedBlockSlack = kChainedBlockAlignment - 1;

    constexpr size_t ChainedBlockAllocationSize(size_t room)
    {
        return room + kChainedBlockHeaderSize + kChainedBlockSlack;
    }
}

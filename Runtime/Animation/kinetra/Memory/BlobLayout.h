// The sizes of the blob building blocks, derived from the pointer size in this one place: an offset
// pointer is a 32-bit offset and a pointer-sized word, a blob array a 32-bit count and an offset
// pointer, a chained block header three pointer-sized words. With 32-bit pointers that is 8, 12 and
// 12 bytes, and a block with room for n bytes takes n + 27.
#pragma once

#include <cstddef>

namespace kinetra
{
    constexpr size_t kPointerWordSize = sizeof(void*);
    constexpr size_t kOffsetPtrSize = 4 + kPointerWordSize;
    constexpr size_t kOffsetPtrAlignment = 4;
    constexpr size_t kBlobArraySize = 4 + kOffsetPtrSize;
    constexpr size_t kChainedBlockHeaderSize = 3 * kPointerWordSize;
    // Blocks come 16-byte aligned; their data starts at the first 16-byte boundary after the header.
    constexpr size_t kChainedBlockAlignment = 16;
    constexpr size_t kChainedBlockSlack = kChainedBlockAlignment - 1;

    constexpr size_t ChainedBlockAllocationSize(size_t room)
    {
        return room + kChainedBlockHeaderSize + kChainedBlockSlack;
    }
}

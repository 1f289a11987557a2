// Start-up and input blocks shared by the serialization fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"

// The engine's core services, the converters, and a quiet console: every damaged input logs, which
// would drown the fuzzer's own output.
void InitializeSerializeFuzzing();

// Bytes cut into blocks that are each allocated at exactly their valid length, so that any read
// past the data is an out-of-bounds access the address sanitizer reports.
class FuzzCachedBlocks
{
public:
    FuzzCachedBlocks(const uint8_t* data, size_t size, size_t blockSize);
    FuzzCachedBlocks(const FuzzCachedBlocks&) = delete;
    FuzzCachedBlocks& operator=(const FuzzCachedBlocks&) = delete;

    MemoryCacherReadBlocks& Cacher() { return m_Cacher; }
    // The blocks, for a second cacher over the same bytes (one that its user owns).
    const uint8_t* const* Pointers() const { return m_Pointers.data(); }
    uint64_t GetLength() const { return m_Length; }

private:
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<const uint8_t*> m_Pointers;
    uint64_t m_Length;
    MemoryCacherReadBlocks m_Cacher;
};

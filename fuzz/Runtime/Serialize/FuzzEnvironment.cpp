// Core services and input blocks for the serialization fuzz targets.
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"

#include <cstdarg>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "fuzz/Support/FuzzStartup.h"

void InitializeSerializeFuzzing()
{
    StartFuzzingCore();
    RegisterAllConverters();
}

namespace
{
    // The last block is cut to what remains: 10 bytes in blocks of 4 become 4, 4 and 2. Empty
    // input gives no blocks. The block size must be above zero, or the loop would never advance.
    std::vector<std::vector<uint8_t>> CutExactly(const uint8_t* data, size_t size, size_t blockSize)
    {
        std::vector<std::vector<uint8_t>> blocks;
        for (size_t at = 0; at < size; at += blockSize)
            blocks.emplace_back(data + at, data + (size - at < blockSize ? size : at + blockSize));
        return blocks;
    }

    // These point into the inner vectors' own buffers, so the blocks must outlive the pointers and
    // must not be resized.
    std::vector<const uint8_t*> PointersTo(const std::vector<std::vector<uint8_t>>& blocks)
    {
        std::vector<const uint8_t*> pointers;
        for (const std::vector<uint8_t>& block : blocks)
            pointers.push_back(block.data());
        return pointers;
    }
}

// Members are initialized in their declaration order, so storage has to stay declared before the
// pointers and both before the cacher.
FuzzCachedBlocks::FuzzCachedBlocks(const uint8_t* data, size_t size, size_t blockSize)
    : m_Storage(CutExactly(data, size, blockSize))
    , m_Pointers(PointersTo(m_Storage))
    , m_Length(size)
    , m_Cacher(m_Pointers.data(), size, blockSize)
{
}

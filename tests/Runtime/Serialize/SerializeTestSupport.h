// Shared by the serialization tests: byte buffers cut into blocks, writing and reading values
// through the memory streams, and test object classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TypeTree.h"
// SwapStreamByTypeTree, the layout-driven byte swapper the writer makes big-endian data with.
#include "tools/DataWriter/StreamBytes.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"

// A copy of some bytes cut into blocks of one size, served through a MemoryCacherReadBlocks.
class ByteBlocks
{
public:
    ByteBlocks(const std::vector<uint8_t>& bytes, size_t blockSize);
    ByteBlocks(const ByteBlocks&) = delete;
    ByteBlocks& operator=(const ByteBlocks&) = delete;

    MemoryCacherReadBlocks& Cacher() { return m_Cacher; }

private:
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<const uint8_t*> m_Pointers;
    MemoryCacherReadBlocks m_Cacher;
};

// Bytes 0..size-1 of an offset-dependent pattern.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 0);


// Registers T (once) in the process-wide class registry and rebuilds the class tables.
template<class T>
void EnsureSerializeTestClassRegistered()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    ClassRegistry& registry = ClassRegistry::Get();
    registry.RegisterClassCallback(T::kClassID, &RegisterObjectClass<T>, nullptr, nullptr, nullptr);
    registry.BuildClassTables();
}

// The well-known value names of the runtime and their IDs (CRC-32 of the name).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kinetra
{
    class NodeNameTable
    {
    public:
        enum : size_t { kCount = 103 };
        // Indices the runtime looks up by.
        enum Index : size_t
        {
            kGravityWeight = 43,
            kPositionX = 92,
            kPositionY = 93,
            kPositionZ = 94,
            kQuaternionX = 95,
            kQuaternionY = 96,
            kQuaternionZ = 97,
            kQuaternionW = 98,
            kScaleX = 99,
            kScaleY = 100,
            kScaleZ = 101,
        };

        struct Entry
        {
            uint32_t id;
            const char* name;
        };

        // Built on the first call from any thread, then read-only.
        static const NodeNameTable& Get();
        // No range check: the index is one of the constants above.
        static uint32_t GetHash(size_t index) { return Get().m_Entries[index].id; }
        static const char* GetName(size_t index) { return Get().m_Entries[index].name; }

    private:
        NodeNameTable();

        Entry m_Entries[kCount];
    };
}

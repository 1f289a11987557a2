// Vertex welding through a chained hash of the position bits, in one temporary allocation.
#include "Runtime/Core/Utilities/VertexWelding.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    uint32_t FloatBits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    uint32_t PositionKey(const Vector3f& p)
    {
        // A sign bit times an odd factor reaches only bit 31, which the mask drops, so signs do
        // not affect the key: 0.0 and -0.0 share a chain and, comparing equal, merge.
        uint32_t key = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
        // Simple floats have zero low bits, and the slot is taken from the low bits, so the high
        // ones are folded down: (1, 0, 0) goes from 0x3F800000 to 0x3F83F8FE.
        return key ^ (key >> 12) ^ (key >> 22);
    }

    // Smallest power of two not below count (5 gives 8, 0 gives 1), so that size - 1 works as a
    // slot mask.
    size_t TableSizeFor(size_t count)
    {
        size_t size = 1;
        while (size < count)
            size <<= 1;
        return size;
    }
}

WeldResult WeldVertices(Vector3f* positions, size_t vertexCount, uint16_t* indices, size_t indexCount, uint16_t* remap)
{
    const WeldResult unchanged = { false, vertexCount };
    if (vertexCount > kMaxWeldVertexCount)
    {
        ErrorString(Format("WeldVertices: %zu vertices cannot be remapped with 16-bit indices (at most %zu)", vertexCount, kMaxWeldVertexCount));
        return unchanged;
    }
    for (size_t i = 0; i < indexCount; ++i)
    {
        if (indices[i] >= vertexCount)
        {
            ErrorString(Format("WeldVertices: index %u at %zu is out of range for %zu vertices", static_cast<unsigned>(indices[i]), i, vertexCount));
            return unchanged;
        }
    }

    // Table heads first, then one chain link per vertex, -1 ending a chain.
    const size_t tableSize = TableSizeFor(vertexCount);
    int32_t* table = static_cast<int32_t*>(ORVIX_MALLOC(kMemTempAlloc, (tableSize + vertexCount) * sizeof(int32_t)));
    int32_t* next = table + tableSize;
    for (size_t i = 0; i < tableSize; ++i)
        table[i] = -1;

    size_t kept = 0;
    for (size_t i = 0; i < vertexCount; ++i)
    {
        // Read before the copy below can overwrite slot i's position.
        const Vector3f p = positions[i];
        const size_t slot = PositionKey(p) & (tableSize - 1);
        int32_t found = -1;
        for (int32_t at = table[slot]; at != -1; at = next[at])
        {
            const Vector3f& q = positions[at];
            // Exact comparison: a NaN component never matches, so such a vertex is always kept.
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                found = at;
                break;
            }
        }
        if (found != -1)
        {
            remap[i] = static_cast<uint16_t>(found);
            continue;
        }
        // kept never exceeds i, so packing overwrites only positions already read. Positions A, B,
        // A, C become A, B, C with remap 0, 1, 0, 2.
        positions[kept] = p;
        next[kept] = table[slot];
        table[slot] = static_cast<int32_t>(kept);
        remap[i] = static_cast<uint16_t>(kept);
        ++kept;
    }
    ORVIX_FREE(kMemTempAlloc, table);

    // Nothing merged means every vertex was copied onto itself and remap is the identity, so the
    // indices are already right.
    if (kept == vertexCount)
        return unchanged;
    for (size_t i = 0; i < indexCount; ++i)
        indices[i] = remap[indices[i]];
    WeldResult result = { true, kept };
    return result;
}

// PlaneCache: planes found by expensive queries (collision-world raycasts), remembered per small
// cell of space and per coarse direction so that nearby queries in the same direction reuse them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class PlaneCache
{
public:
    // 32 buckets, with the reserved keys set.
    PlaneCache();

    // The cell (x and z cellSize wide, y four times taller) hashed with MurmurHash64A and the plane
    // cache seed, the low word xor the dominant signed axis of direction (0 +x, 1 -x, 2 +y, 3 -y,
    // 4 +z, 5 -z; ties go to x, then y). Cell coordinates beyond the 32-bit range are clamped to it,
    // and a NaN coordinate counts as cell 0.
    static uint64_t MakeKey(const Vector3f& position, const Vector3f& direction, float cellSize);
    static int DirectionIndex(const Vector3f& direction);

    // Stores the plane and values for the key, overwriting an existing entry. Always true.
    bool Insert(const Vector3f& position, const Vector3f& direction, const Vector4f& plane, int32_t value0, int32_t value1, float cellSize);
    // Copies the stored plane and values when the key is present.
    bool Find(const Vector3f& position, const Vector3f& direction, Vector4f& outPlane, int32_t& outValue0, int32_t& outValue1, float cellSize) const;

    size_t GetEntryCount() const;
    size_t GetBucketCount() const { return m_Map.bucket_count(); }
    void Clear();

    static uint64_t GetEmptyKey();
    static uint64_t GetDeletedKey();

private:
    struct Entry
    {
        Vector4f plane;
        int32_t value0;
        int32_t value1;
    };

    // The low 32 bits of the key are already a good hash: they come from MurmurHash64A.
    struct LowWordHash
    {
        size_t operator()(uint64_t key) const { return static_cast<uint32_t>(key); }
    };

    typedef google::dense_hash_map<uint64_t, Entry, LowWordHash, std::equal_to<uint64_t>,
        IntHashMapAllocator<std::pair<const uint64_t, Entry>, kMemSTL>> EntryMap;

    // A real query can produce the table's two reserved keys (a cell of (0, 0, 0) with direction +x
    // hashes to the deleted key); those entries live here instead of in the table.
    struct ReservedSlot
    {
        bool used = false;
        Entry entry = {};
    };

    ReservedSlot* ReservedSlotFor(uint64_t key);
    const ReservedSlot* ReservedSlotFor(uint64_t key) const;

    EntryMap m_Map;
    ReservedSlot m_EmptyKeySlot;
    ReservedSlot m_DeletedKeySlot;
};

// Plane cache keys and storage.
#include "Runtime/Core/Geometry/PlaneCache.h"

#include <cmath>

#include "Runtime/Core/Hash/MurmurHash.h"

namespace
{
    // Reduces a position and direction to a 64-bit key and stores one plane with two values under
    // it. Insert and Find both build the key with MakeKey and then ask ReservedSlotFor where it
    // lives, so a lookup must use the cellSize of the insert to meet its entry. Only the key is
    // stored, not the cell.
    uint64_t HashCell(const int32_t cell[3])
    {
        return MurmurHash64A(cell, 3 * sizeof(int32_t), kPlaneCacheSeedLow, kPlaneCacheSeedHigh);
    }

    // floor, then into int32 without the undefined conversion of out-of-range values.
    int32_t CellCoordinate(float value)
    {
        // A double holds both int32 limits exactly, where a float would round 2147483647 up to
        // 2147483648. floor, unlike a plain cast, puts -0.5 in cell -1 and not in cell 0 beside
        // 0.5.
        const double cell = std::floor(static_cast<double>(value));
        if (std::isnan(cell))
            return 0;
        if (cell >= 2147483647.0)
            return 2147483647;
        if (cell <= -2147483648.0)
            return -2147483647 - 1;
        return static_cast<int32_t>(cell);
    }
}

uint64_t PlaneCache::GetEmptyKey()
{
    const int32_t cell[3] = { 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF };
    return HashCell(cell);
}

uint64_t PlaneCache::GetDeletedKey()
{
    const int32_t cell[3] = { 0, 0, 0 };
    return HashCell(cell);
}

PlaneCache::PlaneCache()
    : m_Map(0)
{
    // dense_hash_map needs its empty key before the first insert and its deleted key before any
    // erase, and neither may then be used as an ordinary key.
    m_Map.set_empty_key(GetEmptyKey());
    m_Map.set_deleted_key(GetDeletedKey());
}

int PlaneCache::DirectionIndex(const Vector3f& direction)
{
    const float ax = std::fabs(direction.x);
    const float ay = std::fabs(direction.y);
    const float az = std::fabs(direction.z);
    // (0, -3, 2) fails this test, passes 3 >= 2 below and gives 3. A zero vector ties here and,
    // not being above 0, gives 1.
    if (ax >= ay && ax >= az)
        return direction.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return direction.y > 0.0f ? 2 : 3;
    return direction.z > 0.0f ? 4 : 5;
}

uint64_t PlaneCache::MakeKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    // With cellSize 0.5, position (1.2, 3, -0.1) divides to 2.4, 1.5 and -0.2, which is cell (2,
    // 1, -1).
    const int32_t cell[3] = {
        CellCoordinate(position.x / cellSize),
        CellCoordinate(position.y / (4.0f * cellSize)),
        CellCoordinate(position.z / cellSize),
    };
    // The index is at most 5 and so touches only the low three bits, which gives the six
    // directions of one cell six different keys.
    return HashCell(cell) ^ static_cast<uint64_t>(DirectionIndex(direction));
}

PlaneCache::ReservedSlot* PlaneCache::ReservedSlotFor(uint64_t key)
{
    if (key == GetEmptyKey())
        return &m_EmptyKeySlot;
    if (key == GetDeletedKey())
        return &m_DeletedKeySlot;
    return nullptr;
}

const PlaneCache::ReservedSlot* PlaneCache::ReservedSlotFor(uint64_t key) const
{
    return const_cast<PlaneCache*>(this)->ReservedSlotFor(key);
}

bool PlaneCache::Insert(const Vector3f& position, const Vector3f& direction, const Vector4f& plane, int32_t value0, int32_t value1, float cellSize)
{
    const uint64_t key = MakeKey(position, direction, cellSize);
    const Entry entry = { plane, value0, value1 };
    // Reserved keys are diverted before the table sees them; Find makes the same turn, so both
    // look in the same place.
    if (ReservedSlot* slot = ReservedSlotFor(key))
    {
        slot->used = true;
        slot->entry = entry;
        return true;
    }
    m_Map[key] = entry;
    return true;
}

bool PlaneCache::Find(const Vector3f& position, const Vector3f& direction, Vector4f& outPlane, int32_t& outValue0, int32_t& outValue1, float cellSize) const
{
    const uint64_t key = MakeKey(position, direction, cellSize);
    const Entry* entry = nullptr;
    if (const ReservedSlot* slot = ReservedSlotFor(key))
    {
        if (slot->used)
            entry = &slot->entry;
    }
    else
    {
        EntryMap::const_iterator found = m_Map.find(key);
        if (found != m_Map.end())
            entry = &found->second;
    }
    // On a miss the three outputs keep whatever the caller had in them.
    if (entry == nullptr)
        return false;
    outPlane = entry->plane;
    outValue0 = entry->value0;
    outValue1 = entry->value1;
    return true;
}

size_t PlaneCache::GetEntryCount() const
{
    return m_Map.size() + (m_EmptyKeySlot.used ? 1 : 0) + (m_DeletedKeySlot.used ? 1 : 0);
}

void PlaneCache::Clear()
{
    m_Map.clear();
    m_EmptyKeySlot.used = false;
    m_DeletedKeySlot.used = false;
}

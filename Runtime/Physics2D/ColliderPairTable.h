// An open-addressing table keyed by an ordered pair of colliders (the lower instance ID first).
// Slots are probed quadratically from a mix of the two instance IDs; erased slots keep a deleted
// key until the table is rebuilt. At least 32 slots, a power of two; it doubles when an insertion
// would fill more than half and halves (not below 32) when, at an insertion, fewer than a fifth
// of its slots are in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Collider2D;

struct ColliderPair
{
    const Collider2D* first;
    const Collider2D* second;
    bool operator==(const ColliderPair& other) const { return first == other.first && second == other.second; }
};

// The slot mix of two instance IDs.
inline uint32_t HashColliderPair(int32_t id1, int32_t id2)
{
    uint32_t h = static_cast<uint32_t>(id1) * 4097u + 0x7ED55D16u;
    h = h ^ static_cast<uint32_t>(id2) ^ (h >> 19) ^ 0xC761C23Cu;
    h = (h * 33u + 0xE9F8CC1Du) ^ (h * 0x4200u + 0xACCF6200u);
    return h;
}

template<class Value>
class ColliderPairTable
{
public:
    struct Slot
    {
        ColliderPair key;
        Value value;
    };

    // IDs of the pair as given to the hash; the caller orders the pair.
    typedef int32_t (*IDFunction)(const Collider2D*);

    explicit ColliderPairTable(IDFunction id) : m_ID(id) { m_Slots.resize(kMinSlots, Slot{ EmptyKey(), Value() }); }

    static ColliderPair EmptyKey() { return ColliderPair{ nullptr, nullptr }; }
    static ColliderPair DeletedKey()
    {
        const Collider2D* deleted = reinterpret_cast<const Collider2D*>(~uintptr_t(0));
        return ColliderPair{ deleted, deleted };
    }

    Value* Find(const ColliderPair& key)
    {
        const size_t index = FindSlot(key);
        return index == kNone ? nullptr : &m_Slots[index].value;
    }

    // The value of the key, inserted default-made when missing.
    Value& FindOrInsert(const ColliderPair& key, bool& inserted)
    {
        inserted = false;
        const size_t found = FindSlot(key);
        if (found != kNone)
            return m_Slots[found].value;
        inserted = true;
        ResizeForInsertion();
        size_t index = Home(key);
        for (size_t step = 1;; ++step)
        {
            Slot& slot = m_Slots[index];
            if (slot.key == EmptyKey() || slot.key == DeletedKey())
            {
                if (slot.key == EmptyKey())
                    ++m_Occupied;
                ++m_Count;
                slot.key = key;
                slot.value = Value();
                return slot.value;
            }
            index = (index + step) & (m_Slots.size() - 1);
        }
    }

    void EraseAt(size_t index)
    {
        m_Slots[index].key = DeletedKey();
        --m_Count;
    }
    bool Erase(const ColliderPair& key)
    {
        const size_t index = FindSlot(key);
        if (index == kNone)
            return false;
        EraseAt(index);
        return true;
    }

    size_t GetSlotCount() const { return m_Slots.size(); }
    size_t GetCount() const { return m_Count; }
    bool IsLive(size_t index) const { return !(m_Slots[index].key == EmptyKey()) && !(m_Slots[index].key == DeletedKey()); }
    Slot& GetSlot(size_t index) { return m_Slots[index]; }
    void Clear()
    {
        m_Slots.assign(kMinSlots, Slot{ EmptyKey(), Value() });
        m_Count = 0;
        m_Occupied = 0;
    }

private:
    static constexpr size_t kMinSlots = 32;
    static constexpr size_t kNone = ~size_t(0);

    size_t Home(const ColliderPair& key) const { return HashColliderPair(m_ID(key.first), m_ID(key.second)) & (m_Slots.size() - 1); }

    size_t FindSlot(const ColliderPair& key) const
    {
        size_t index = Home(key);
        for (size_t step = 1; step <= m_Slots.size(); ++step)
        {
            const Slot& slot = m_Slots[index];
            if (slot.key == key)
                return index;
            if (slot.key == EmptyKey())
                return kNone;
            index = (index + step) & (m_Slots.size() - 1);
        }
        return kNone;
    }

    void ResizeForInsertion()
    {
        size_t size = m_Slots.size();
        if ((m_Occupied + 1) * 2 > size)
        {
            // Deleted slots count towards the fill; a table mostly of them is rebuilt at its size.
            if ((m_Count + 1) * 2 > size)
                size *= 2;
        }
        else if (size > kMinSlots && m_Count * 5 < size)
            size /= 2;
        else
            return;
        Rebuild(size);
    }

    void Rebuild(size_t size)
    {
        std::vector<Slot> old;
        old.swap(m_Slots);
        m_Slots.assign(size, Slot{ EmptyKey(), Value() });
        m_Occupied = 0;
        for (Slot& slot : old)
        {
            if (slot.key == EmptyKey() || slot.key == DeletedKey())
                continue;
            size_t index = Home(slot.key);
            for (size_t step = 1; !(m_Slots[index].key == EmptyKey()); ++step)
                index = (index + step) & (m_Slots.size() - 1);
            m_Slots[index] = slot;
            ++m_Occupied;
        }
    }

    IDFunction m_ID;
    std::vector<Slot> m_Slots;
    size_t m_Count = 0;
    size_t m_Occupied = 0;
};

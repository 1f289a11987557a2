// The instance-ID map: an open-addressing table of atomic slots. Writers take a mutex; readers
// take nothing. A slot's value is written before its key (release), so a reader that sees the key
// sees the value; the key is read again after the value, so a slot erased and reused meanwhile is
// not read as a stale pair. Tables are never freed while the map lives: one replaced stays as the
// spare of its size and is rebuilt in place on the next rehash of that size, inside a sequence
// count that tells a reader still walking it to start over.
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"

#include <atomic>
#include <mutex>
#include <new>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Slots hold key 0 when empty: 0 is no storable ID, and fresh tables are all zero.
    const int32_t kEmptySlot = 0;
    const int32_t kDeletedSlot = InstanceIDMap::kDeletedKey;
    // Grown as objects are made; a player that loads little keeps a small table.
    const int kMinimumCapacityBits = 10;
    const int kMaxCapacityBits = 31;

    struct Slot
    {
        std::atomic<int32_t> key;
        std::atomic<Object*> value;
    };

    struct Table
    {
        size_t mask;
        int shift; // 64 - log2(capacity)
        Slot* slots;
    };

    // Fibonacci hashing: the product's top bits mix every key bit, so IDs that step by 2 spread
    // over the whole table.
    inline size_t HomeSlot(int32_t instanceID, const Table* table)
    {
        return size_t((uint64_t(uint32_t(instanceID)) * 0x9E3779B97F4A7C15ull) >> table->shift);
    }
}

struct InstanceIDMap::Storage
{
    Storage()
    {
        for (int bits = 0; bits <= kMaxCapacityBits; ++bits)
            spares[bits] = retired[bits] = nullptr;
        Table* first = MakeTable(kMinimumCapacityBits);
        current.store(first, std::memory_order_release);
    }

    ~Storage()
    {
        FreeTable(current.load(std::memory_order_relaxed));
        for (int bits = 0; bits <= kMaxCapacityBits; ++bits)
        {
            FreeTable(spares[bits]);
            FreeTable(retired[bits]);
        }
    }

    static Table* MakeTable(int bits)
    {
        const size_t capacity = size_t(1) << bits;
        void* memory = ORVIX_MALLOC(kMemSTL, sizeof(Table) + capacity * sizeof(Slot));
        Table* table = new (memory) Table{ capacity - 1, 64 - bits, reinterpret_cast<Slot*>(static_cast<char*>(memory) + sizeof(Table)) };
        for (size_t i = 0; i < capacity; ++i)
            new (&table->slots[i]) Slot{ { kEmptySlot }, { nullptr } };
        return table;
    }

    static void FreeTable(Table* table)
    {
        if (table != nullptr)
            ORVIX_FREE(kMemSTL, table);
    }

    static int CapacityBits(const Table* table) { return __builtin_ctzll(static_cast<unsigned long long>(table->mask + 1)); }

    // The slot holding the ID, or null. Writers only (they see every store of their own).
    static Slot* FindSlot(const Table* table, int32_t instanceID)
    {
        for (size_t i = HomeSlot(instanceID, table), probes = 0; probes <= table->mask; i = (i + 1) & table->mask, ++probes)
        {
            int32_t key = table->slots[i].key.load(std::memory_order_relaxed);
            if (key == instanceID)
                return &table->slots[i];
            if (key == kEmptySlot)
                return nullptr;
        }
        return nullptr;
    }

    // Stores into a table no reader can be using yet, or into a free slot of the current one.
    static void Place(Table* table, size_t index, int32_t instanceID, Object* object)
    {
        Slot& slot = table->slots[index];
        slot.value.store(object, std::memory_order_release);
        slot.key.store(instanceID, std::memory_order_release);
    }

    // Rebuilds the entries into a table sized for them and one more, then publishes it.
    void Rehash()
    {
        Table* old = current.load(std::memory_order_relaxed);
        int bits = CapacityBits(old);
        // Never smaller: an unload followed by a load would otherwise rehash twice.
        while (bits < kMaxCapacityBits && (size_t(1) << bits) < 2 * (live + 1))
            ++bits;

        Table* target = spares[bits];
        spares[bits] = nullptr;
        // A spare may still be walked by a reader that started before it was replaced. Every store
        // below is a release after this acquiring increment, so a reader whose acquiring load sees
        // one of them also sees the count change.
        sequence.fetch_add(1, std::memory_order_acq_rel);
        if (target == nullptr)
            target = MakeTable(bits);
        else
        {
            for (size_t i = 0; i <= target->mask; ++i)
                target->slots[i].key.store(kEmptySlot, std::memory_order_release);
        }
        for (size_t i = 0; i <= old->mask; ++i)
        {
            int32_t key = old->slots[i].key.load(std::memory_order_relaxed);
            if (key == kEmptySlot || key == kDeletedSlot)
                continue;
            size_t index = HomeSlot(key, target);
            while (target->slots[index].key.load(std::memory_order_relaxed) != kEmptySlot)
                index = (index + 1) & target->mask;
            Place(target, index, key, old->slots[i].value.load(std::memory_order_relaxed));
        }
        current.store(target, std::memory_order_release);
        sequence.fetch_add(1, std::memory_order_release);

        // A reader may still be walking the old table, so it is kept: as the spare of its size, or,
        // when growth leaves that size for good with a spare already there, as retired. Sizes only
        // grow, so at most two tables of each size are held, less than twice the current one.
        const int oldBits = CapacityBits(old);
        if (spares[oldBits] == nullptr)
            spares[oldBits] = old;
        else
            retired[oldBits] = old;
        used = live;
    }

    // Odd while a spare is rebuilt; readers compare it before and after their walk.
    std::atomic<uint32_t> sequence{ 0 };
    std::atomic<Table*> current{ nullptr };
    std::atomic<size_t> size{ 0 };
    std::mutex writeLock;
    // Guarded by writeLock: live entries, and slots that are not empty (live or deleted).
    size_t live = 0;
    size_t used = 0;
    Table* spares[kMaxCapacityBits + 1];
    Table* retired[kMaxCapacityBits + 1];
};

namespace
{
    InstanceIDMap* s_InstanceIDMap = nullptr;

    void CreateInstanceIDMap(void*)
    {
        if (s_InstanceIDMap == nullptr)
            s_InstanceIDMap = ORVIX_NEW(InstanceIDMap, kMemBaseObject)();
    }

    void DestroyInstanceIDMap(void*)
    {
        ORVIX_DELETE(s_InstanceIDMap, kMemBaseObject);
        s_InstanceIDMap = nullptr;
    }

    InitCleanupRegistration s_InstanceIDMapRegistration(CreateInstanceIDMap, DestroyInstanceIDMap);
}

InstanceIDMap::InstanceIDMap()
    : m_Storage(ORVIX_NEW(Storage, kMemBaseObject)())
{
}

InstanceIDMap::~InstanceIDMap()
{
    ORVIX_DELETE(m_Storage, kMemBaseObject);
}

InstanceIDMap::InsertResult InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    if (!IsStorableID(instanceID))
        return kInvalidID;
    Storage& storage = *m_Storage;
    std::lock_guard<std::mutex> guard(storage.writeLock);
    Table* table = storage.current.load(std::memory_order_relaxed);
    if (Storage::FindSlot(table, instanceID) != nullptr)
        return kAlreadyPresent;
    // At most three quarters of the slots in use, so every walk ends at an empty slot soon.
    if (4 * (storage.used + 1) > 3 * (table->mask + 1))
    {
        storage.Rehash();
        table = storage.current.load(std::memory_order_relaxed);
    }
    size_t index = HomeSlot(instanceID, table);
    for (;;)
    {
        int32_t key = table->slots[index].key.load(std::memory_order_relaxed);
        if (key == kEmptySlot || key == kDeletedSlot)
        {
            if (key == kEmptySlot)
                ++storage.used;
            break;
        }
        index = (index + 1) & table->mask;
    }
    Storage::Place(table, index, instanceID, object);
    ++storage.live;
    storage.size.store(storage.live, std::memory_order_relaxed);
    return kInserted;
}

bool InstanceIDMap::Erase(int32_t instanceID, const Object* object)
{
    if (!IsStorableID(instanceID))
        return false;
    Storage& storage = *m_Storage;
    std::lock_guard<std::mutex> guard(storage.writeLock);
    Slot* slot = Storage::FindSlot(storage.current.load(std::memory_order_relaxed), instanceID);
    if (slot == nullptr || slot->value.load(std::memory_order_relaxed) != object)
        return false;
    slot->key.store(kDeletedSlot, std::memory_order_release);
    --storage.live;
    storage.size.store(storage.live, std::memory_order_relaxed);
    return true;
}

Object* InstanceIDMap::Find(int32_t instanceID) const
{
    if (!IsStorableID(instanceID))
        return nullptr;
    const Storage& storage = *m_Storage;
    for (;;)
    {
        const uint32_t before = storage.sequence.load(std::memory_order_acquire);
        const Table* table = storage.current.load(std::memory_order_acquire);
        Object* found = nullptr;
        size_t index = HomeSlot(instanceID, table);
        for (size_t probes = 0; probes <= table->mask; ++probes)
        {
            const Slot& slot = table->slots[index];
            const int32_t key = slot.key.load(std::memory_order_acquire);
            if (key == instanceID)
            {
                Object* value = slot.value.load(std::memory_order_acquire);
                if (slot.key.load(std::memory_order_acquire) == instanceID)
                {
                    found = value;
                    break;
                }
                continue; // the slot changed under us: look at it again
            }
            if (key == kEmptySlot)
                break;
            index = (index + 1) & table->mask;
        }
        // The slot loads above are acquires, so this load cannot move before them.
        if ((before & 1) == 0 && storage.sequence.load(std::memory_order_relaxed) == before)
            return found;
    }
}

size_t InstanceIDMap::Size() const
{
    return m_Storage->size.load(std::memory_order_relaxed);
}

size_t InstanceIDMap::BucketCount() const
{
    return m_Storage->current.load(std::memory_order_acquire)->mask + 1;
}

void InstanceIDMap::ForEach(Visitor visit, void* userData) const
{
    Storage& storage = *m_Storage;
    std::lock_guard<std::mutex> guard(storage.writeLock);
    const Table* table = storage.current.load(std::memory_order_relaxed);
    for (size_t i = 0; i <= table->mask; ++i)
    {
        const int32_t key = table->slots[i].key.load(std::memory_order_relaxed);
        if (key != kEmptySlot && key != kDeletedSlot)
            visit(table->slots[i].value.load(std::memory_order_relaxed), userData);
    }
}

InstanceIDMap& InstanceIDMap::Get()
{
    // Objects made before the static-initialiser registry starts still find a map.
    if (s_InstanceIDMap == nullptr)
        CreateInstanceIDMap(nullptr);
    return *s_InstanceIDMap;
}

// The lock-free pointer set behind the plain malloc allocator's and the job allocator's Contains.
#include "Runtime/Core/Allocator/PointerBitmap.h"

using namespace PointerBitmapLayout;

namespace
{
    struct LevelShifts
    {
        int shift[kInnerLevelCount];
        constexpr LevelShifts() : shift()
        {
            int bit = kAddressBits;
            for (int level = 0; level < kInnerLevelCount; ++level)
            {
                bit -= kInnerLevelBits[level];
                shift[level] = bit;
            }
        }
    };
    constexpr LevelShifts kShifts;
    static_assert(kShifts.shift[kInnerLevelCount - 1] == kGranuleBits + kLeafEntryBits, "inner levels must end where the leaves begin");

    inline size_t InnerIndex(uintptr_t address, int level)
    {
        return (address >> kShifts.shift[level]) & ((uintptr_t(1) << kInnerLevelBits[level]) - 1);
    }

    inline bool InRange(uintptr_t address)
    {
        return kAddressBits >= int(sizeof(uintptr_t) * 8) || (address >> (kAddressBits % (sizeof(uintptr_t) * 8))) == 0;
    }

    std::atomic<uint64_t> s_NextIdentity{ 1 };
}

PointerBitmap::PointerBitmap(AllocateZeroedFunction allocateZeroed, FreeFunction free)
    : m_AllocateZeroed(allocateZeroed)
    , m_Free(free)
    , m_Root(nullptr)
    , m_TableBytes(0)
    , m_Identity(s_NextIdentity.fetch_add(1, std::memory_order_relaxed))
{
}

PointerBitmap::~PointerBitmap()
{
    if (m_Root != nullptr)
        FreeTable(static_cast<void**>(m_Root), 0);
}

void PointerBitmap::FreeTable(void** table, int level)
{
    size_t entries = size_t(1) << kInnerLevelBits[level];
    for (size_t i = 0; i < entries; ++i)
    {
        if (table[i] == nullptr)
            continue;
        if (level + 1 < kInnerLevelCount)
            FreeTable(static_cast<void**>(table[i]), level + 1);
        else
            m_Free(table[i]);
    }
    m_Free(table);
}

void* PointerBitmap::LoadOrCreateTable(void** slot, size_t bytes, bool create) const
{
    void* table = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (table != nullptr || !create)
        return table;
    void* made = m_AllocateZeroed(bytes);
    if (made == nullptr)
        return nullptr;
    void* expected = nullptr;
    if (__atomic_compare_exchange_n(slot, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
        m_TableBytes.fetch_add(bytes, std::memory_order_relaxed);
        return made;
    }
    m_Free(made);
    return expected;
}

uint8_t* PointerBitmap::WalkToLeaf(uintptr_t address, bool create) const
{
    if (!InRange(address))
        return nullptr;
    void** table = static_cast<void**>(LoadOrCreateTable(&m_Root, InnerTableBytes(0), create));
    for (int level = 0; table != nullptr && level < kInnerLevelCount; ++level)
    {
        bool leaf = level + 1 == kInnerLevelCount;
        size_t bytes = leaf ? LeafTableBytes() : InnerTableBytes(level + 1);
        table = static_cast<void**>(LoadOrCreateTable(&table[InnerIndex(address, level)], bytes, create));
    }
    if (table == nullptr)
        return nullptr;
    uint8_t* entries = reinterpret_cast<uint8_t*>(table);
    PointerBitmapRememberedLeaves& remembered = t_PointerBitmapRememberedLeaves;
    if (remembered.owner != m_Identity)
    {
        // No address reaches this key, so the second slot matches nothing until it is filled.
        remembered.owner = m_Identity;
        remembered.key[0] = ~uintptr_t(0);
        remembered.leaf[0] = nullptr;
    }
    remembered.key[1] = remembered.key[0];
    remembered.leaf[1] = remembered.leaf[0];
    remembered.key[0] = address >> kLeafShift;
    remembered.leaf[0] = entries;
    return entries;
}

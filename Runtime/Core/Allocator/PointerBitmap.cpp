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
    static_assert(kShifts.shift[kInnerLevelCount - 1] == kGranuleBits + kLeafBitBits + kLeafWordBits,
        "inner levels must end where the leaves begin");

    inline size_t InnerIndex(uintptr_t address, int level)
    {
        return (address >> kShifts.shift[level]) & ((uintptr_t(1) << kInnerLevelBits[level]) - 1);
    }

    inline size_t LeafWord(uintptr_t address) { return (address >> (kGranuleBits + kLeafBitBits)) & (kLeafWordCount - 1); }
    inline uint32_t LeafBit(uintptr_t address) { return uint32_t(1) << ((address >> kGranuleBits) & ((1 << kLeafBitBits) - 1)); }

    inline bool InRange(uintptr_t address)
    {
        return kAddressBits >= int(sizeof(uintptr_t) * 8) || (address >> (kAddressBits % (sizeof(uintptr_t) * 8))) == 0;
    }

    constexpr int kLeafShift = kGranuleBits + kLeafBitBits + kLeafWordBits;

    // The last leaf the calling thread reached, and whose bitmap and range it is.
    struct RememberedLeaf
    {
        uint64_t owner;
        uintptr_t key;
        uint32_t* leaf;
    };
    thread_local RememberedLeaf t_RememberedLeaf = { 0, 0, nullptr };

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

inline uint32_t* PointerBitmap::FindLeaf(uintptr_t address, bool create) const
{
    const RememberedLeaf& remembered = t_RememberedLeaf;
    if (remembered.owner == m_Identity && remembered.key == (address >> kLeafShift))
        return remembered.leaf;
    return WalkToLeaf(address, create);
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

uint32_t* PointerBitmap::WalkToLeaf(uintptr_t address, bool create) const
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
    uint32_t* words = reinterpret_cast<uint32_t*>(table);
    t_RememberedLeaf = RememberedLeaf{ m_Identity, address >> kLeafShift, words };
    return words;
}

bool PointerBitmap::Set(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    uint32_t* words = FindLeaf(address, true);
    if (words == nullptr)
        return false;
    // Relaxed is enough: a pointer reaches the thread that clears its bit only through the heap's
    // own hand-over or the program's, both of which order the two.
    __atomic_fetch_or(&words[LeafWord(address)], LeafBit(address), __ATOMIC_RELAXED);
    return true;
}

bool PointerBitmap::Clear(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    uint32_t* words = FindLeaf(address, false);
    if (words == nullptr)
        return false;
    uint32_t bit = LeafBit(address);
    uint32_t* word = &words[LeafWord(address)];
    if ((__atomic_load_n(word, __ATOMIC_RELAXED) & bit) == 0)
        return false;
    return (__atomic_fetch_and(word, ~bit, __ATOMIC_RELAXED) & bit) != 0;
}

bool PointerBitmap::Test(const void* ptr) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    const uint32_t* words = FindLeaf(address, false);
    return words != nullptr && (__atomic_load_n(&words[LeafWord(address)], __ATOMIC_RELAXED) & LeafBit(address)) != 0;
}

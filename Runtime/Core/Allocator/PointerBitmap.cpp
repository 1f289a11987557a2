// The pointer set behind the default allocator's Contains.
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

    inline uintptr_t& InnerCount(void** table, int level)
    {
        return reinterpret_cast<uintptr_t*>(table)[size_t(1) << kInnerLevelBits[level]];
    }

    inline size_t LeafWord(uintptr_t address) { return (address >> (kGranuleBits + kLeafBitBits)) & (kLeafWordCount - 1); }
    inline uint32_t LeafBit(uintptr_t address) { return uint32_t(1) << ((address >> kGranuleBits) & ((1 << kLeafBitBits) - 1)); }

    inline bool InRange(uintptr_t address)
    {
        return kAddressBits >= int(sizeof(uintptr_t) * 8) || (address >> (kAddressBits % (sizeof(uintptr_t) * 8))) == 0;
    }

    constexpr int kLeafShift = kGranuleBits + kLeafBitBits + kLeafWordBits;
    constexpr uintptr_t kNoLeafKey = ~uintptr_t(0);
}

PointerBitmap::PointerBitmap(AllocateZeroedFunction allocateZeroed, FreeFunction free)
    : m_AllocateZeroed(allocateZeroed)
    , m_Free(free)
    , m_Root(nullptr)
    , m_TableBytes(0)
    , m_CachedLeafKey(kNoLeafKey)
    , m_CachedLeaf(nullptr)
{
}

PointerBitmap::~PointerBitmap()
{
    if (m_Root != nullptr)
        FreeTable(m_Root, 0);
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
    if ((address >> kLeafShift) == m_CachedLeafKey)
        return m_CachedLeaf;
    return WalkToLeaf(address, create);
}

uint32_t* PointerBitmap::WalkToLeaf(uintptr_t address, bool create) const
{
    if (!InRange(address))
        return nullptr;
    if (m_Root == nullptr)
    {
        if (!create)
            return nullptr;
        m_Root = static_cast<void**>(m_AllocateZeroed(InnerTableBytes(0)));
        if (m_Root == nullptr)
            return nullptr;
        m_TableBytes += InnerTableBytes(0);
    }

    void** table = m_Root;
    for (int level = 0; level < kInnerLevelCount; ++level)
    {
        size_t index = InnerIndex(address, level);
        void* child = table[index];
        if (child == nullptr)
        {
            if (!create)
                return nullptr;
            bool leaf = level + 1 == kInnerLevelCount;
            size_t bytes = leaf ? LeafTableBytes() : InnerTableBytes(level + 1);
            child = m_AllocateZeroed(bytes);
            if (child == nullptr)
                return nullptr;
            m_TableBytes += bytes;
            table[index] = child;
            ++InnerCount(table, level);
        }
        table = static_cast<void**>(child);
    }
    uint32_t* words = reinterpret_cast<uint32_t*>(table);
    m_CachedLeafKey = address >> kLeafShift;
    m_CachedLeaf = words;
    return words;
}

bool PointerBitmap::Set(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    uint32_t* words = FindLeaf(address, true);
    if (words == nullptr)
        return false;
    uint32_t bit = LeafBit(address);
    uint32_t& word = words[LeafWord(address)];
    if ((word & bit) == 0)
    {
        word |= bit;
        ++words[kLeafWordCount];
    }
    return true;
}

bool PointerBitmap::Clear(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    uint32_t* words = FindLeaf(address, false);
    if (words == nullptr)
        return false;
    uint32_t bit = LeafBit(address);
    uint32_t& word = words[LeafWord(address)];
    if ((word & bit) == 0)
        return false;
    word &= ~bit;
    --words[kLeafWordCount];
    return true;
}

bool PointerBitmap::Test(const void* ptr) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    const uint32_t* words = FindLeaf(address, false);
    return words != nullptr && (words[LeafWord(address)] & LeafBit(address)) != 0;
}

// Filling, sorting and searching the clone remap table.
#include "Runtime/Core/Clone/TempRemapTable.h"

#include <algorithm>

namespace
{
    // A starting capacity that covers most single prefabs without regrowing.
    const size_t kInitialPairCapacity = 64;

    // Compares sources only, so pairs with the same source count as equal and a search key can
    // carry any clone ID.
    bool SourceLess(const TempRemapPair& a, const TempRemapPair& b)
    {
        return a.sourceInstanceID < b.sourceInstanceID;
    }
}

TempRemapTable::TempRemapTable()
    : m_Sorted(true)
{
    m_Pairs.reserve(kInitialPairCapacity);
}

void TempRemapTable::Add(int32_t sourceInstanceID, int32_t cloneInstanceID)
{
    m_Pairs.push_back(TempRemapPair{ sourceInstanceID, cloneInstanceID });
    // Fewer than two pairs are sorted by definition. Otherwise the flag survives only if it was
    // set and the new source is not below the previous one: adding 10, 12, 12 keeps it, while 10,
    // 12, 11 clears it until Sort.
    m_Sorted = m_Pairs.size() < 2 || (m_Sorted && !SourceLess(m_Pairs.back(), m_Pairs[m_Pairs.size() - 2]));
}

void TempRemapTable::Sort()
{
    if (!m_Sorted)
        std::sort(m_Pairs.begin(), m_Pairs.end(), SourceLess);
    m_Sorted = true;
}

int32_t TempRemapTable::FindClone(int32_t sourceInstanceID) const
{
    // 0 is the null reference and also the "not copied" answer, so it is never looked up.
    if (sourceInstanceID == 0)
        return 0;
    if (m_Sorted)
    {
        const TempRemapPair key{ sourceInstanceID, 0 };
        Container::const_iterator it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key, SourceLess);
        // lower_bound stops at the first source not below the key, which may be the end or a
        // larger source, so both are ruled out.
        return it != m_Pairs.end() && it->sourceInstanceID == sourceInstanceID ? it->cloneInstanceID : 0;
    }
    for (const TempRemapPair& pair : m_Pairs)
        if (pair.sourceInstanceID == sourceInstanceID)
            return pair.cloneInstanceID;
    return 0;
}

void TempRemapTable::Clear()
{
    m_Pairs.clear();
    m_Sorted = true;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, uint32_t)
{
    // A result of 0 means the object lies outside the copy, so the reference keeps its old target.
    const int32_t clone = m_Table.FindClone(instanceID);
    return clone != 0 ? clone : instanceID;
}

// The (source, clone) instance-ID pairs of one clone operation, and the reference-remapping
// functor that sends references to copied objects over to their clones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"

struct TempRemapPair
{
    int32_t sourceInstanceID;
    int32_t cloneInstanceID;
};

class TempRemapTable
{
public:
    typedef std::vector<TempRemapPair, LabelAllocator<TempRemapPair, kMemTempAlloc>> Container;
    typedef Container::const_iterator const_iterator;

    TempRemapTable();

    void Add(int32_t sourceInstanceID, int32_t cloneInstanceID);
    // By source instance ID; lookups are binary searches from then on.
    void Sort();
    // The clone of a source, or 0 when the source was not copied.
    int32_t FindClone(int32_t sourceInstanceID) const;
    void Clear();

    size_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    const TempRemapPair& operator[](size_t index) const { return m_Pairs[index]; }
    const_iterator begin() const { return m_Pairs.begin(); }
    const_iterator end() const { return m_Pairs.end(); }

private:
    Container m_Pairs;
    // Adding after a sort falls back to a linear search until the next sort.
    bool m_Sorted;
};

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    // The clone's ID for a copied object; every other ID (null, assets, objects outside the
    // copy) comes back unchanged.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

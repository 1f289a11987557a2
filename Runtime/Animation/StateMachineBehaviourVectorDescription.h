// The table that finds a state's behaviours: ranges sorted by (state ID, layer index) into an index
// list over the controller's behaviours.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "StateKey"; }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "StateRange"; }
};

// ID compared as unsigned first, then the layer as signed.
bool operator<(const StateKey& a, const StateKey& b);

struct StateMachineBehaviourVectorDescription
{
    // A map: whatever order a file stores, lookups see the ranges sorted by key, and a repeated
    // key keeps its first range.
    typedef std::map<StateKey, StateRange, std::less<StateKey>, LabelAllocator<std::pair<const StateKey, StateRange>, kMemDynamicArray>> RangeTable;
    typedef std::vector<uint32_t, LabelAllocator<uint32_t, kMemDynamicArray>> IndexList;

    RangeTable m_StateMachineBehaviourRanges;
    IndexList m_StateMachineBehaviourIndices;

    // The key's entries of the index list as [first, last); empty when the key is absent.
    std::pair<uint32_t, uint32_t> FindRange(uint32_t stateID, int32_t layerIndex) const;
    // Clamps each range to the index list; true when none had to be.
    bool ClampRanges();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
};

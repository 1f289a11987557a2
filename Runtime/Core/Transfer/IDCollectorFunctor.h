// Collects the instance IDs an object references strongly, following those objects' own strong
// references in turn, each object once.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"

class Object;

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>& collected) : m_Collected(collected), m_Walking(false) {}

    // Only references flagged kStrongPPtrMask are followed; the ID is always returned unchanged.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    std::set<int32_t>& m_Collected;
    // Objects found but not yet walked. The walk drains it in a loop rather than recursing, so a
    // long chain of references read from a file cannot exhaust the stack.
    std::vector<Object*, LabelAllocator<Object*, kMemSerialization>> m_Pending;
    bool m_Walking;
};

// The object itself and everything it references strongly, transitively.
void CollectPPtrs(Object& object, std::set<int32_t>& collected);

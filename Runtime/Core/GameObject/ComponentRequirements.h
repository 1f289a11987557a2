// The fixed rule tables of components: which classes need which others on the same game object,
// which exclude each other, and which may appear more than once.
#pragma once

#include <cstdint>
#include <vector>

typedef std::vector<int32_t> ComponentClassList;

// Sorted, duplicate-free class IDs; empty when there are none. The tables are built on first use
// from the classes registered by then, a rule reaching every registered class derived from its
// left-hand side.
const ComponentClassList& GetRequiredComponents(int32_t classID);
const ComponentClassList& GetConflictingComponents(int32_t classID);
bool IsMultipleAllowed(int32_t classID);

// Drops the built contents so the next query builds them again from the registry.
void ResetComponentRequirementTables();

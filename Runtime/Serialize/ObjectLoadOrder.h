// The order in which a list of stored objects is loaded: scripts first (objects that use a script
// need its class when they are read), then by file and by local identifier, so that every file is
// read front to back.
#pragma once

#include <cstddef>
#include <cstdint>

class PersistentManager;

// Reorders the instance IDs in place.
void SortObjectsToLoad(PersistentManager& persistentManager, int32_t* instanceIDs, size_t count);

// Whether the stored (or loaded) object of the ID is a script.
bool IsStoredScript(PersistentManager& persistentManager, int32_t instanceID);

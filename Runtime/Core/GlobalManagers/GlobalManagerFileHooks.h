// What loading the global managers needs of the persistent manager, which lives above the core:
// the file's objects with their classes, loading one of them, and moving the instance-ID counters
// past the managers. The serialized-files side installs the hooks once the persistent manager
// exists; without them no file has any objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Any entry may be null.
// A table because the persistent manager that reads the files sits above the core.
struct GlobalManagerFileHooks
{
    // The persistent manager's load lock, held while a file's managers are read.
    void (*lock)();
    void (*unlock)();
    // Every object of the file at path: its path ID and class ID, in file order.
    void (*getFileObjects)(const std::string& path, std::vector<int64_t>& outPathIDs, std::vector<int32_t>& outClassIDs);
    // Loads one object of the file; its instance ID (0 when it has none).
    int32_t (*loadFileObject)(const std::string& path, int64_t pathID);
    // Moves the persistent instance-ID counter to at least 10,000 and runs
    // Object::ReserveRuntimeInstanceIDs.
    void (*reservePersistentInstanceIDs)();
};

void SetGlobalManagerFileHooks(const GlobalManagerFileHooks& hooks);
const GlobalManagerFileHooks& GetGlobalManagerFileHooks();

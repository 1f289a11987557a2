// Init and clean-up pairs that modules record from static constructors; start-up runs them in order.
#pragma once

#include <cstdint>

struct InitCleanupEntry
{
    typedef void (*Callback)(void* userData);

    int32_t order;
    void* userData;
    Callback init;
    Callback cleanup;
    uint8_t done;
};

// The table behind the registry. The process-wide one is zero-initialised static data; tests make
// their own so they never disturb the engine's entries.
struct InitCleanupTable
{
    enum { kMaxEntries = 350 };

    InitCleanupEntry entries[kMaxEntries];
    int32_t count;

    void Add(InitCleanupEntry::Callback init, InitCleanupEntry::Callback cleanup, int32_t order, void* userData);
    void RunInitializers();
    void RunCleanups();
};

class InitCleanupRegistry
{
public:

    // Appends an entry; registering works from any static constructor because the table is
    // zero-initialised data. Running out of entries is a fatal configuration error.
    static void Add(InitCleanupEntry::Callback init, InitCleanupEntry::Callback cleanup, int32_t order, void* userData);
    // Runs every init not yet run, ascending by order; entries an init adds run later in the same pass.
    static void RunInitializers();
    // Runs every cleanup, last entry first.
    static void RunCleanups();

    static InitCleanupTable& GetTable();
};

// A static object that only records its pair: one per init/clean-up pair, at namespace scope.
class InitCleanupRegistration
{
public:
    InitCleanupRegistration(InitCleanupEntry::Callback init, InitCleanupEntry::Callback cleanup, int32_t order = 0, void* userData = nullptr)
    {
        InitCleanupRegistry::Add(init, cleanup, order, userData);
    }
};

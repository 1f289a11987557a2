// The process-wide table of init and clean-up pairs.
#include "Runtime/Core/Init/InitCleanupRegistry.h"

#include <algorithm>

#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
    // Zero-initialised static data: no constructor runs, so static constructors of any translation
    // unit can register before this one is initialised.
    InitCleanupTable s_Registry;
}

void InitCleanupTable::Add(InitCleanupEntry::Callback init, InitCleanupEntry::Callback cleanup, int32_t order, void* userData)
{
    // Running out is a build configuration error; the table is never grown at run time.
    if (count >= kMaxEntries)
        FatalErrorStop();
    InitCleanupEntry& entry = entries[count];
    entry.order = order;
    entry.userData = userData;
    entry.init = init;
    entry.cleanup = cleanup;
    entry.done = 0;
    ++count;
}

void InitCleanupTable::RunInitializers()
{
    std::sort(entries, entries + count, [](const InitCleanupEntry& a, const InitCleanupEntry& b) { return a.order < b.order; });
    // count is re-read on every pass: inits may add entries, which run later in this same loop.
    for (int32_t i = 0; i < count; ++i)
    {
        InitCleanupEntry& entry = entries[i];
        if (entry.init != nullptr && entry.done == 0)
        {
            entry.init(entry.userData);
            entries[i].done = 1;
        }
    }
}

void InitCleanupTable::RunCleanups()
{
    for (int32_t i = count - 1; i >= 0; --i)
    {
        if (entries[i].cleanup != nullptr)
            entries[i].cleanup(entries[i].userData);
    }
}

void InitCleanupRegistry::Add(InitCleanupEntry::Callback init, InitCleanupEntry::Callback cleanup, int32_t order, void* userData)
{
    s_Registry.Add(init, cleanup, order, userData);
}

void InitCleanupRegistry::RunInitializers()
{
    s_Registry.RunInitializers();
}

void InitCleanupRegistry::RunCleanups()
{
    s_Registry.RunCleanups();
}

InitCleanupTable& InitCleanupRegistry::GetTable()
{
    return s_Registry;
}

// Tests of the init/clean-up table: order, single runs, entries added while running.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Core/Init/InitCleanupRegistry.h"

namespace
{
    // The callbacks append their marks here, so one string comparison checks both the order of the
    // calls and how often each ran.
    std::string g_Trace;
    // Does not own the table: it lets InitAddsEntry reach the table under test, and it is valid
    // only while the pointer returned by MakeTable lives.
    InitCleanupTable* g_Table = nullptr;

    void TraceInitA(void*) { g_Trace += "a"; }
    void TraceInitB(void*) { g_Trace += "b"; }
    void TraceInitC(void*) { g_Trace += "c"; }
    void CleanupNamed(void* userData) { g_Trace += static_cast<const char*>(userData); }
    void InitAddsEntry(void*)
    {
        g_Trace += "+";
        g_Table->Add(TraceInitC, nullptr, -100, nullptr);
    }

    // A fresh zeroed table, as the process-wide one starts.
    std::unique_ptr<InitCleanupTable> MakeTable()
    {
        auto table = std::make_unique<InitCleanupTable>();
        table->count = 0;
        g_Table = table.get();
        g_Trace.clear();
        return table;
    }
}

TEST(InitCleanupRegistryTests, RunsInitsAscendingAndEachOnlyOnce)
{
    auto table = MakeTable();
    table->Add(TraceInitA, nullptr, 0, nullptr);
    table->Add(TraceInitB, nullptr, -1, nullptr);
    // Registering the same function twice makes two separate entries. Sorted by order they are -1,
    // 0, 5, hence "baa".
    table->Add(TraceInitA, nullptr, 5, nullptr);
    table->RunInitializers();
    EXPECT_EQ(g_Trace, "baa");

    // Order 1 falls between two entries that have already run. The second pass sorts it into index
    // 2, giving -1, 0, 1, 5, and the finished entries stay silent, so only "c" is added.
    table->Add(TraceInitC, nullptr, 1, nullptr);
    table->RunInitializers();
    EXPECT_EQ(g_Trace, "baac");
    EXPECT_EQ(table->entries[1].order, 0);
    EXPECT_EQ(table->entries[2].order, 1);
}

TEST(InitCleanupRegistryTests, EntryAddedByAnInitRunsInTheSamePassAfterTheOthers)
{
    auto table = MakeTable();
    table->Add(InitAddsEntry, nullptr, 0, nullptr);
    table->Add(TraceInitB, nullptr, 1, nullptr);
    table->RunInitializers();
    // The new entry has the lowest order but is appended unsorted, so it runs last.
    EXPECT_EQ(g_Trace, "+bc");
}

TEST(InitCleanupRegistryTests, CleanupsRunInReverseIncludingThoseWithoutInit)
{
    auto table = MakeTable();
    table->Add(TraceInitA, CleanupNamed, 2, const_cast<char*>("2"));
    table->Add(nullptr, CleanupNamed, 0, const_cast<char*>("0"));
    table->Add(TraceInitB, CleanupNamed, 1, const_cast<char*>("1"));
    table->Add(TraceInitC, nullptr, 3, nullptr);
    table->RunInitializers();
    // Drops the marks of the inits, so that the string below holds clean-ups only. The entry with
    // order 3 has none and leaves no mark.
    g_Trace.clear();
    table->RunCleanups();
    EXPECT_EQ(g_Trace, "210");
    // Running the clean-ups does not remove the entries.
    EXPECT_EQ(table->count, 4);
}

TEST(InitCleanupRegistryTests, EmptyTableDoesNothing)
{
    auto table = MakeTable();
    table->RunInitializers();
    table->RunCleanups();
    EXPECT_EQ(g_Trace, "");
}

TEST(InitCleanupRegistryTests, ProcessWideRegistryRanItsInitsBeforeTheTests)
{
    const InitCleanupTable& table = InitCleanupRegistry::GetTable();
    // Without this check an empty registry would pass, because the loop would compare nothing.
    ASSERT_GT(table.count, 0);
    for (int32_t i = 0; i < table.count; ++i)
    {
        if (table.entries[i].init != nullptr)
        {
            EXPECT_EQ(table.entries[i].done, 1) << i;
        }
        if (i > 0)
        {
            // Equal orders are allowed, so this is not a strict comparison.
            EXPECT_LE(table.entries[i - 1].order, table.entries[i].order);
        }
    }
}

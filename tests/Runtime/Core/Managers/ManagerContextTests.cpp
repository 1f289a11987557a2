// Tests of the manager context: slot classes found by name, and bounds of the accessors.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineClassTable.h"
#include "Runtime/Core/Managers/ManagerContext.h"

namespace
{
    // Fills a registry from the engine's class table, either in table order or from the last row
    // to the first. Object is added by hand as the root, with -1 for no base. The tables are built
    // once, after all rows are in, because a reversed walk can reach a class before its base.
    void RegisterRows(ClassRegistry& registry, bool reversed)
    {
        registry.RegisterClass(0, -1, "Object", 0, nullptr, true);
        size_t count = GetEngineClassRowCount();
        for (size_t i = 0; i < count; ++i)
        {
            const EngineClassRow& row = GetEngineClassRows()[reversed ? count - 1 - i : i];
            registry.RegisterClass(row.classID, row.baseClassID, row.name, 0, nullptr, row.isAbstract);
        }
        registry.BuildClassTables();
    }
}

TEST(ManagerContextTests, SlotClassesComeFromTheRegistryByName)
{
    ClassRegistry forward;
    RegisterRows(forward, false);
    ManagerContext context;
    context.InitializeFromRegistry(forward);

    // Indexed by slot. The value is the class ID registered under that slot's name, or -1 if the
    // registry has no such class: slot 3 expects 11, slot 15 expects -1.
    const int32_t expected[kManagerSlotCount] = {
        129, 13, 78, 11, 94, 116, 30, 5, 98, 55, 141, 47, 147, 149, 155,
        -1,  // NavMeshAreas
        19,
        -1,  // OrvixAdsSettings
        300,
        -1,  // CloudWebServicesManager
        -1,  // OrvixAnalyticsManager
        -1,  // SceneSettings
        104, 157,
        -1,  // NavMeshSettings
    };
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(context.m_ManagerClassIDs[slot], expected[slot]) << ManagerContext::GetSlotClassName(slot);

    // Registration order does not move a manager.
    ClassRegistry reversed;
    RegisterRows(reversed, true);
    ManagerContext other;
    other.InitializeFromRegistry(reversed);
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(other.m_ManagerClassIDs[slot], expected[slot]) << slot;
}

TEST(ManagerContextTests, AnEmptyRegistryLeavesEverySlotUnregistered)
{
    ClassRegistry empty;
    ManagerContext context;
    // A stale ID is planted in slot 3, so the test fails if initialization only fills slots it
    // finds and leaves the others alone.
    context.m_ManagerClassIDs[3] = 11;
    context.InitializeFromRegistry(empty);
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        EXPECT_EQ(context.m_ManagerClassIDs[slot], -1);
        EXPECT_EQ(context.m_Managers[slot], nullptr);
    }
}

TEST(ManagerContextTests, SlotNumbersOutsideTheTableAreEmpty)
{
    // Just below the first slot, just past the last, and far beyond.
    const int32_t outside[] = { -1, kManagerSlotCount, 1000 };
    for (int32_t slot : outside)
    {
        // The pointer is only a non-null marker and does not point at a real Object. The setter
        // has to ignore it; if stored, it would dangle once the loop moves on.
        SetManagerInContext(slot, reinterpret_cast<Object*>(&slot));
        EXPECT_EQ(GetManagerFromContext(slot), nullptr);
        EXPECT_FALSE(HasManagerInContext(slot));
        // The name of an unknown slot is an empty string, not null: EXPECT_STREQ tells the two
        // apart.
        EXPECT_STREQ(ManagerContext::GetSlotClassName(slot), "");
    }
    EXPECT_STREQ(ManagerContext::GetSlotClassName(kLightmapSettingsSlot), "LightmapSettings");
    EXPECT_TRUE(IsWorldPlaying());
}

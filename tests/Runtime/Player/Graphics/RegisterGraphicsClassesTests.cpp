// Tests of the graphics folder's class registration: IDs, names, bases, hooks and manager slots.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineClassTable.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Player/Graphics/GraphicsSettings.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Graphics/RegisterGraphicsClasses.h"

TEST(RegisterGraphicsClassesTests, BothManagersRegisterUnderTheGlobalManagerAndTakeTheirSlots)
{
    ClassRegistry registry;
    RegisterGraphicsClasses(registry);
    registry.BuildClassTables();

    struct Case
    {
        int32_t classID;
        const char* name;
        int32_t slot;
    };
    const Case cases[] = { { 30, "GraphicsSettings", kGraphicsSettingsSlot }, { 47, "QualitySettings", kQualitySettingsSlot } };
    ManagerContext context;
    context.InitializeFromRegistry(registry);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ClassInfo* info = registry.GetClassInfo(c.classID);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, c.name);
        EXPECT_FALSE(info->isAbstract);
        ASSERT_NE(info->base, nullptr);
        EXPECT_EQ(info->base->classID, 6);
        EXPECT_TRUE(registry.IsDerivedFrom(c.classID, 6));
        EXPECT_EQ(context.m_ManagerClassIDs[c.slot], c.classID);

        // The hooks the engine's class table names are the ones the stubs carry.
        const EngineClassRow* row = FindEngineClassRow(c.classID);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->baseClassID, 6);
        const ClassRegistrationEntry* entry = registry.GetRegistrationEntry(c.classID);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->initHook != nullptr, (row->hooks & kClassHookInit) != 0);
        EXPECT_EQ(entry->graphicsHook != nullptr, (row->hooks & kClassHookGraphics) != 0);
        EXPECT_EQ(entry->cleanupHook != nullptr, (row->hooks & kClassHookCleanup) != 0);
    }
    EXPECT_STREQ(registry.ClassIDToName(6), "GlobalGameManager");

    // The post-registration pass makes the render managers; the clean-up pass frees them.
    registry.CallClassPostRegistration();
    EXPECT_NE(GetRenderManagerPtr(), nullptr);
    EXPECT_NE(GetHaloManager(), nullptr);
    registry.CleanupClassRegistrations();
    EXPECT_EQ(GetRenderManagerPtr(), nullptr);
    EXPECT_EQ(GetHaloManager(), nullptr);
}

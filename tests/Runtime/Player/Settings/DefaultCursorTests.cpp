// Tests of applying the stored default cursor (after load and after graphics start) and of the
// hardware statistics step's gate on the player settings.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/CursorDefaults.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/HardwareStatsStep.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Player/Settings/SettingsTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

namespace
{
    // The cursor record as the player settings left it: whether they set one at all, and with what.
    const CursorRecord* CursorSet()
    {
        // Null means that no record has been made, which is different from a record holding its
        // default cursor. The tests fetch the pointer anew each time because CleanupCursorDefaults
        // removes the record.
        const CursorDefaults* cursor = GetCursorDefaults();
        return cursor != nullptr ? &cursor->defaultCursor : nullptr;
    }

    class DefaultCursorTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSettingsClassesRegistered();
            // The texture classes themselves: a stand-in under the texture's class ID would be what
            // the binary's other suites produce as a texture.
            ClassRegistry& registry = ClassRegistry::Get();
            // The registry is shared by the whole binary, so a class another suite has already
            // registered is skipped, and the tables are rebuilt only if something was added.
            // Texture comes before Texture2D, which derives from it.
            bool added = false;
            for (const auto& [classID, registerClass] : { std::pair{ Texture::kClassID, &RegisterTextureClass }, std::pair{ Texture2D::kClassID, &RegisterTexture2DClass } })
                if (registry.GetClassInfo(classID) == nullptr)
                {
                    registerClass(registry);
                    added = true;
                }
            if (added)
                registry.BuildClassTables();
            CreateTextureIDMap();
            // A device left by another suite would make SetDeviceCreated(true) do nothing, and
            // these tests would then run on that device and destroy it.
            ASSERT_FALSE(IsGfxDeviceCreated());
            CleanupCursorDefaults();
            SetDeviceCreated(true);
            m_Texture = Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateNormal);
            // A live object that is not a texture, for the case where a reference resolves but to
            // the wrong class.
            m_Other = Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateNormal);
            ASSERT_NE(m_Texture, nullptr);
            ASSERT_NE(m_Other, nullptr);
        }

        void TearDown() override
        {
            SetDeviceCreated(false);
            CleanupCursorDefaults();
            DestroySingleObject(m_Texture);
            DestroySingleObject(m_Other);
        }

        // A device that draws nothing stands for the created one.
        static void SetDeviceCreated(bool created)
        {
            // Both branches first check the current state, so asking for the state already in
            // force does nothing. This lets a test switch the device off and TearDown ask for the
            // same again.
            if (created && !IsGfxDeviceCreated())
                SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
            else if (!created && IsGfxDeviceCreated())
                DestroyGfxDevice();
        }

        Object* m_Texture = nullptr;
        Object* m_Other = nullptr;
    };
}

TEST_F(DefaultCursorTests, AwakeFromLoadAppliesForLoadModesFromData)
{
    struct Case
    {
        int32_t mode;
        bool deviceCreated;
        bool applies;
    };
    // Modes 1, 2 and 3 apply the cursor when a device exists, and 0, 4 and 8 do not. The last two
    // rows repeat modes that would apply, but without a device, so both conditions have to hold.
    const Case cases[] = {
        { 1, true, true },
        { 2, true, true },
        { 3, true, true },
        { 0, true, false },
        { 4, true, false },
        { 8, true, false },
        { 1, false, false },
        { 3, false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + (c.deviceCreated ? " with device" : " without device"));
        // The record is process-wide and would survive from the previous case, making a case that
        // should not apply look as if it had.
        CleanupCursorDefaults();
        // The device state is settled before AwakeFromLoad, which decides on it.
        SetDeviceCreated(c.deviceCreated);
        PlayerSettings settings(kMemBaseObject);
        settings.defaultCursor.SetInstanceID(m_Texture->GetInstanceID());
        settings.cursorHotspot = Vector2f(4.0f, 12.5f);
        settings.AwakeFromLoad(static_cast<AwakeFromLoadMode>(c.mode));
        if (c.applies)
        {
            ASSERT_NE(CursorSet(), nullptr);
            EXPECT_EQ(CursorSet()->textureInstanceID, m_Texture->GetInstanceID());
            // 4.0 and 12.5 are exact in binary floating point, so comparing for plain equality is
            // sound.
            EXPECT_EQ(CursorSet()->hotspotX, 4.0f);
            EXPECT_EQ(CursorSet()->hotspotY, 12.5f);
        }
        else
        {
            EXPECT_EQ(CursorSet(), nullptr);
        }
    }
}

TEST_F(DefaultCursorTests, OnlyALoadedTextureIsHandedOn)
{
    struct Case
    {
        const char* what;
        int32_t instanceID;
        bool texture;
    };
    // Only the first reference leads to a texture. The others are empty, lead to a BuildSettings
    // object or lead to nothing, and all three have to end the same way.
    const Case cases[] = {
        { "texture", m_Texture->GetInstanceID(), true },
        { "null reference", 0, false },
        { "object of another class", m_Other->GetInstanceID(), false },
        { "no such object", 987654, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CleanupCursorDefaults();
        PlayerSettings settings(kMemBaseObject);
        settings.defaultCursor.SetInstanceID(c.instanceID);
        settings.AwakeFromLoad(static_cast<AwakeFromLoadMode>(3));
        // The cursor record is always made; with no texture it keeps its current default.
        ASSERT_NE(GetCursorDefaults(), nullptr);
        // Without a texture the ID stays 0, so neither the ID of the wrong object nor the unknown
        // number may reach the record.
        EXPECT_EQ(CursorSet()->textureInstanceID, c.texture ? m_Texture->GetInstanceID() : 0);
        // The changed mark is set only when a texture is handed on; making the record does not set
        // it.
        EXPECT_EQ(GetCursorDefaults()->changed, c.texture);
    }
}

TEST_F(DefaultCursorTests, GraphicsHookAppliesOnlyWithAManager)
{
    // With the player settings slot empty the call returns without making a record.
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_EQ(CursorSet(), nullptr);

    PlayerSettings settings(kMemBaseObject);
    settings.defaultCursor.SetInstanceID(m_Texture->GetInstanceID());
    settings.cursorHotspot = Vector2f(1.0f, 2.0f);
    // Declared after the settings, the slot is released before they are destroyed, so the context
    // does not point at a dead stack object.
    ScopedManagerSlot slot(kPlayerSettingsSlot, &settings);
    // The hook runs after graphics start; it does not ask about the device.
    SetDeviceCreated(false);
    // The hook is fetched from the registration entry and called through it, which also shows that
    // the entry leads to the code that applies the cursor.
    const ClassRegistrationEntry* entry = ClassRegistry::Get().GetRegistrationEntry(PlayerSettings::kClassID);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->graphicsHook, nullptr);
    entry->graphicsHook();
    ASSERT_NE(CursorSet(), nullptr);
    EXPECT_EQ(CursorSet()->textureInstanceID, m_Texture->GetInstanceID());
    EXPECT_EQ(CursorSet()->hotspotX, 1.0f);
    EXPECT_EQ(CursorSet()->hotspotY, 2.0f);
}

namespace
{
    struct StatsCall
    {
        const PlayerSettings* player;
        const BuildSettings* build;
    };
    // The sender is a plain function with no context argument, so the calls it receives are
    // collected at file level.
    std::vector<StatsCall> s_StatsCalls;

    // Stores addresses, not copies, so a test can check that the very objects in the slots were
    // passed. They must not be used after those objects are gone.
    void RecordStats(const PlayerSettings& player, const BuildSettings* build)
    {
        s_StatsCalls.push_back(StatsCall{ &player, build });
    }

    // Starts with an empty call list and removes the sender on leaving, even when an assertion
    // ends the test early, so later tests do not find it installed.
    class ScopedStatsSender
    {
    public:
        ScopedStatsSender() { s_StatsCalls.clear(); SetHardwareStatsSender(&RecordStats); }
        ~ScopedStatsSender() { SetHardwareStatsSender(nullptr); }
    };
}

TEST(HardwareStatsStepTests, SendsOnlyWhenTheSettingsAllowIt)
{
    ScopedStatsSender sender;
    // Without player settings nothing can grant permission, so the step reports false and the
    // sender is not called.
    EXPECT_FALSE(RunHardwareStatsStep());
    EXPECT_TRUE(s_StatsCalls.empty());

    PlayerSettings player(kMemBaseObject);
    BuildSettings build(kMemBaseObject);
    // The build settings exist by now but are in no slot yet, so the first successful step runs
    // without them.
    ScopedManagerSlot playerSlot(kPlayerSettingsSlot, &player);

    player.submitAnalytics = false;
    EXPECT_FALSE(RunHardwareStatsStep());
    EXPECT_TRUE(s_StatsCalls.empty());

    player.submitAnalytics = true;
    EXPECT_TRUE(RunHardwareStatsStep());
    ASSERT_EQ(s_StatsCalls.size(), 1u);
    EXPECT_EQ(s_StatsCalls[0].player, &player);
    // Build settings are optional: the step still sends and passes null for them, so a sender has
    // to accept that.
    EXPECT_EQ(s_StatsCalls[0].build, nullptr);

    ScopedManagerSlot buildSlot(kBuildSettingsSlot, &build);
    EXPECT_TRUE(RunHardwareStatsStep());
    // The list is not cleared between steps, so the second send is entry 1 and now carries the
    // build settings.
    ASSERT_EQ(s_StatsCalls.size(), 2u);
    EXPECT_EQ(s_StatsCalls[1].build, &build);
}

TEST(HardwareStatsStepTests, WithoutASenderTheStepDoesNothing)
{
    // The sender is cleared explicitly, so the result does not depend on which tests ran before.
    SetHardwareStatsSender(nullptr);
    PlayerSettings player(kMemBaseObject);
    ScopedManagerSlot slot(kPlayerSettingsSlot, &player);
    EXPECT_FALSE(RunHardwareStatsStep());
}

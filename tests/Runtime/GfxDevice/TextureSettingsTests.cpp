// Sampler settings: stored-value repair, the anisotropy rule, the device hand-off and the limits.
// The hand-off through the installed device is GfxDeviceSetupTests'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks TextureSettings against a null device that keeps the last texture parameters it was
    // given, and the setter of the global anisotropy limits against captured log output.
    // gUserMinAniso and gUserMaxAniso are globals, so the fixture writes 1 and 16 back after a
    // test that uses it. The field-order test touches neither limit and runs without the fixture.
    class TextureSettingsTests : public testing::Test
    {
    protected:
        void TearDown() override
        {
            gUserMinAniso = 1;
            gUserMaxAniso = 16;
        }
    };
}

TEST_F(TextureSettingsTests, CheckConsistencyClampsFilterAndWrap)
{
    // Filter ends up in 0..2 and wrap in 0..1: { 3, 2 } becomes { 2, 1 }, and { -1, -5 } becomes {
    // 0, 0 }.
    const struct
    {
        int32_t filter, wrap, filterAfter, wrapAfter;
    } cases[] = {
        { 0, 0, 0, 0 }, { 2, 1, 2, 1 }, { 3, 2, 2, 1 }, { -1, -5, 0, 0 }, { 1000, 7, 2, 1 },
    };
    for (const auto& c : cases)
    {
        TextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_WrapMode = c.wrap;
        settings.m_Aniso = 7;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_FilterMode, c.filterAfter);
        EXPECT_EQ(settings.m_WrapMode, c.wrapAfter);
        EXPECT_EQ(settings.m_Aniso, 7);
    }
}

TEST_F(TextureSettingsTests, ApplyPassesClampedAnisotropy)
{
    // Filter 0 and aniso 0 win over the minimum: aniso 0 with a minimum of 2 still gives 1, while
    // aniso 1 is raised to 2.
    const struct
    {
        int32_t filter, aniso, minAniso, maxAniso, applied;
    } cases[] = {
        { 1, 9, 1, 4, 4 }, // clamped to the maximum
        { 0, 9, 1, 4, 1 }, // point filtering
        { 2, 0, 2, 8, 1 }, // aniso 0
        { 2, 1, 2, 8, 2 }, // raised to the minimum
        { 2, 5, 1, 16, 5 },
    };
    for (const auto& c : cases)
    {
        gUserMinAniso = c.minAniso;
        gUserMaxAniso = c.maxAniso;
        TextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        settings.m_WrapMode = 1;
        settings.m_MipBias = -0.5f;
        // A new device per case, so the parameters read below come from this case's Apply.
        NullGfxDevice device;
        settings.Apply(device, 42, 2, true, false);
        ASSERT_TRUE(device.HasTextureParams());
        const NullTextureParams& applied = device.GetLastTextureParams();
        EXPECT_EQ(applied.anisoLevel, c.applied) << "aniso " << c.aniso << " filter " << c.filter;
        EXPECT_EQ(applied.textureID, TextureID(42));
        EXPECT_EQ(applied.dimension, 2);
        EXPECT_EQ(applied.filterMode, c.filter);
        EXPECT_EQ(applied.wrapMode, 1);
        EXPECT_EQ(applied.mipBias, -0.5f);
        EXPECT_TRUE(applied.hasMipMaps);
        EXPECT_EQ(applied.colorSpace, 0);
    }
}

TEST_F(TextureSettingsTests, AnisoLimitSetterLogsOutOfRangeButStores)
{
    {
        LogCapture log;
        // 0 and 17 lie one step outside 1..16 on either side, so a single call owes both messages.
        SetGlobalAnisoLimits(0, 17);
        EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
        EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
        EXPECT_EQ(gUserMinAniso, 0);
        EXPECT_EQ(gUserMaxAniso, 17);
    }
    // Opened after the first capture has ended, so the earlier messages cannot count against the
    // in-range call.
    LogCapture log;
    SetGlobalAnisoLimits(1, 16);
    EXPECT_TRUE(log.Messages().empty());
}

namespace
{
    struct FieldRecorder
    {
        std::vector<std::string> names;
        // Keeps the name and ignores the value, so the recorded list is the order of the Transfer
        // calls.
        template<class T>
        void Transfer(T&, const char* name) { names.push_back(name); }
    };
}

TEST(TextureSettingsTransfer, StoresTheFourFieldsInOrder)
{
    TextureSettings settings;
    FieldRecorder recorder;
    settings.Transfer(recorder);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{ "m_FilterMode", "m_Aniso", "m_MipBias", "m_WrapMode" }));
    EXPECT_STREQ(TextureSettings::GetTypeString(), "GLTextureSettings");
}

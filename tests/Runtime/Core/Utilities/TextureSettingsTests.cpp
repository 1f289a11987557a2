// Sampler settings: stored-value repair, the anisotropy rule, the device hand-off and the limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/TextureSettings.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Tests sampler settings with recording hooks in place of a graphics device. Apply hands its
    // values to the hook, which stores them in s_Applied with a running call count, and the tests
    // read them there. The anisotropy limits are global, so the fixture puts them back after each
    // test. The transfer test needs no fixture: it passes in a recorder to see which field names
    // arrive and in what order.
    struct Applied
    {
        GfxDevice* device;
        uint32_t textureID;
        int32_t dimension, filterMode, wrapMode, aniso;
        float mipBias;
        bool flag1, flag2;
        int calls;
    };
    Applied s_Applied;
    // Any address serves as the device: the hook only passes it through.
    int s_FakeDevice;
    GfxDevice* FakeDevice() { return reinterpret_cast<GfxDevice*>(&s_FakeDevice); }

    void RecordParams(GfxDevice& device, uint32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t aniso, float mipBias, bool flag1, bool flag2)
    {
        // The old count is read before the assignment replaces the record, so calls keeps rising
        // while the other fields show the latest call alone.
        s_Applied = Applied{ &device, textureID, dimension, filterMode, wrapMode, aniso, mipBias, flag1, flag2, s_Applied.calls + 1 };
    }

    class TextureSettingsTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Applied = Applied{};
            const TextureParameterHooks hooks = { FakeDevice, RecordParams };
            SetTextureParameterHooks(&hooks);
        }
        void TearDown() override
        {
            SetTextureParameterHooks(nullptr);
            // Tests write these globals directly or through the setter; 1 and 16 are the widest
            // limits the setter accepts without logging.
            gUserMinAniso = 1;
            gUserMaxAniso = 16;
        }
    };
}

TEST_F(TextureSettingsTests, CheckConsistencyClampsFilterAndWrap)
{
    const struct
    {
        int32_t filter, wrap, filterAfter, wrapAfter;
    } cases[] = {
        { 0, 0, 0, 0 }, { 2, 1, 2, 1 }, { 3, 2, 2, 1 }, { -1, -5, 0, 0 }, { 1000, 7, 2, 1 },
    };
    // Filter is held to 0..2 and wrap to 0..1, so 1000 and 7 become 2 and 1, and -1 and -5 both
    // become 0.
    for (const auto& c : cases)
    {
        TextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_WrapMode = c.wrap;
        // Kept the same in each row, to show that the repair does not touch anisotropy.
        settings.m_Aniso = 7;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_FilterMode, c.filterAfter);
        EXPECT_EQ(settings.m_WrapMode, c.wrapAfter);
        EXPECT_EQ(settings.m_Aniso, 7);
    }
}

TEST_F(TextureSettingsTests, ApplyPassesClampedAnisotropy)
{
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
    // Filter 0 or aniso 0 gives 1 whatever the limits, even with a minimum of 2. Otherwise the
    // value is clamped: 9 within 1..4 gives 4, and 1 within 2..8 gives 2.
    for (const auto& c : cases)
    {
        gUserMinAniso = c.minAniso;
        gUserMaxAniso = c.maxAniso;
        TextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        settings.m_WrapMode = 1;
        settings.m_MipBias = -0.5f;
        settings.Apply(*FakeDevice(), 42, 2, true, false);
        EXPECT_EQ(s_Applied.aniso, c.applied) << "aniso " << c.aniso << " filter " << c.filter;
        EXPECT_EQ(s_Applied.device, FakeDevice());
        EXPECT_EQ(s_Applied.textureID, 42u);
        EXPECT_EQ(s_Applied.dimension, 2);
        // Filter and wrap are passed on as stored; anisotropy is the value that Apply adjusts.
        EXPECT_EQ(s_Applied.filterMode, c.filter);
        EXPECT_EQ(s_Applied.wrapMode, 1);
        EXPECT_EQ(s_Applied.mipBias, -0.5f);
        EXPECT_TRUE(s_Applied.flag1);
        EXPECT_FALSE(s_Applied.flag2);
    }
}

TEST_F(TextureSettingsTests, ApplyWithoutDeviceUsesTheInstalledOneOrNothing)
{
    TextureSettings settings;
    // This overload takes no device, so it has to ask the installed hook for one.
    settings.Apply(7, 2, false, true);
    EXPECT_EQ(s_Applied.calls, 1);
    EXPECT_EQ(s_Applied.device, FakeDevice());
    EXPECT_TRUE(s_Applied.flag2);

    const TextureParameterHooks noDevice = { [] { return static_cast<GfxDevice*>(nullptr); }, RecordParams };
    SetTextureParameterHooks(&noDevice);
    settings.Apply(7, 2, false, true);
    // With a null device the parameter hook is not called, so the count stays at 1 from the first
    // Apply.
    EXPECT_EQ(s_Applied.calls, 1);
}

TEST_F(TextureSettingsTests, AnisoLimitSetterLogsOutOfRangeButStores)
{
    {
        LogCapture log;
        // Both limits are out of range in one call, so the first message must not keep the second
        // from being logged, nor either value from being stored.
        SetGlobalAnisoLimits(0, 17);
        EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
        EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
        EXPECT_EQ(gUserMinAniso, 0);
        EXPECT_EQ(gUserMaxAniso, 17);
    }
    // The first capture has gone out of scope, so its two messages do not count against the valid
    // call.
    LogCapture log;
    SetGlobalAnisoLimits(1, 16);
    EXPECT_TRUE(log.Messages().empty());
}

namespace
{
    // The template accepts a field of any type and ignores its value, so one recorder can take
    // both the integer fields and the float.
    struct FieldRecorder
    {
        std::vector<std::string> names;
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
    // The type string is not the C++ class name, so renaming the class must not change it.
    EXPECT_STREQ(TextureSettings::GetTypeString(), "GLTextureSettings");
}

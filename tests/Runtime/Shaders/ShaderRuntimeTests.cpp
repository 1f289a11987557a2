// Tests of the shader runtime's built-in parameters: the time values, the delta-time limits, the
// colour-space constants, the tables' life and the clean-up steps.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Support/ManualClock.h"

namespace
{
    // Sets the built-in shader vectors through SetTimeShaderProperties and reads them back by
    // name: the name gives a slot, and the slot is read from the current value block. The time
    // vectors come from the argument, or from the time manager if it is negative; the delta times
    // come from the time manager and the colour constants from the active colour space. Manager
    // slot, colour-space query and shader tables are shared by the process, so the fixture puts
    // them back after each test. The last two tests run without the fixture and handle the tables
    // themselves, one of them with a graphics device.
    Vector4f Read(const char* name)
    {
        const int32_t slot = FindBuiltinShaderVectorSlot(name);
        // An ASSERT can't be used in a function that returns a value. After a failure the read
        // goes on with slot -1, which gives zeros.
        EXPECT_GE(slot, 0) << name;
        return GetBuiltinShaderValues().GetVector(slot);
    }

    void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* what)
    {
        // The tolerance is absolute. Above 128 neighbouring floats lie more than 1e-5 apart, so
        // larger values have to match exactly.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " component " << i;
    }

    // The query is a plain function pointer and can't carry data, so the test passes its value
    // through this variable. -1 is also what an absent query yields.
    int32_t s_RuntimeColorSpace = -1;
    int32_t RuntimeColorSpaceForTest()
    {
        return s_RuntimeColorSpace;
    }

    // A time manager in its context slot, driven by a clock the test moves.
    class ShaderTimeTest : public testing::Test
    {
    protected:
        ShaderTimeTest() : m_TimeManager(kMemBaseObject) {}

        void SetUp() override
        {
            // The fixture's manager is a member and dies with the test, so the slot must get its
            // old content back in TearDown.
            m_SavedTimeManager = GetManagerFromContext(kTimeManagerSlot);
            SetManagerInContext(kTimeManagerSlot, &m_TimeManager);
            m_Clock.Attach(m_TimeManager);
            // The reset frame and the nominal frame after it: from here on deltas follow the clock.
            m_TimeManager.Update();
            m_TimeManager.Update();
        }
        void TearDown() override
        {
            SetManagerInContext(kTimeManagerSlot, m_SavedTimeManager);
            SetActiveColorSpaceQuery(nullptr);
            CleanupShaderRuntime();
        }

        void Advance(double seconds)
        {
            // The clock moves before the update, so the new frame's delta is this step.
            m_Clock.now += seconds;
            m_TimeManager.Update();
        }

        TimeManager m_TimeManager;
        ManualClock m_Clock;
        Object* m_SavedTimeManager = nullptr;
    };
}

TEST_F(ShaderTimeTest, TimeValuesFollowTheGivenTime)
{
    const float times[] = { 0.0f, 2.0f, 7.5f, 1000.25f };
    for (float t : times)
    {
        SetTimeShaderProperties(t);
        // For t = 2 this is (0.1, 2, 4, 6).
        ExpectVector(Read("_Time"), Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t), "_Time");
        ExpectVector(Read("_SinTime"), Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)), "_SinTime");
        ExpectVector(Read("_CosTime"), Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)), "_CosTime");
        // The wrap must use pi rounded to float, as a more exact pi would shift the larger
        // remainders. For t = 2 the components are 2, 4 - pi, 6 - pi and 8 - 2 pi.
        const float pi = 3.14159274f;
        ExpectVector(Read("_PiTime"), Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi)), "_PiTime");
    }
    // The slots are the built-in block's fixed vector slots.
    EXPECT_EQ(FindBuiltinShaderVectorSlot("_Time"), 70);
    EXPECT_EQ(FindBuiltinShaderVectorSlot("orvix_DeltaTime"), 74);
    EXPECT_EQ(FindBuiltinShaderVectorSlot("orvix_ColorSpaceDielectricSpec"), 98);
    EXPECT_EQ(FindBuiltinShaderVectorSlot("_Unknown"), -1);
}

TEST_F(ShaderTimeTest, NegativeTimeMeansTimeSinceTheLevelLoaded)
{
    // Time runs for three seconds first, so a zero after the load proves that counting starts at
    // the load and not at the start of the clock.
    Advance(3.0);
    m_TimeManager.DidFinishLoadingLevel();
    SetTimeShaderProperties(-1.0f);
    ExpectVector(Read("_Time"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), "right after the load");

    // The frame after a load keeps time where it is; the one after that moves on.
    Advance(0.25);
    Advance(0.25);
    const float sinceLoad = static_cast<float>(m_TimeManager.GetTimeSinceLevelLoad());
    // Guards the check below, which would also pass with zeros if time had stood still.
    ASSERT_GT(sinceLoad, 0.0f);
    SetTimeShaderProperties(-1.0f);
    ExpectVector(Read("_Time"), Vector4f(sinceLoad * 0.05f, sinceLoad, 2.0f * sinceLoad, 3.0f * sinceLoad), "a frame later");
}

TEST_F(ShaderTimeTest, DeltaTimeIsHeldBetweenItsLimits)
{
    struct Case
    {
        double step;
        float expected;
    };
    // Far below the lower limit, inside, and above the upper limit.
    const Case cases[] = { { 0.0001, 0.005f }, { 0.1, 0.1f }, { 0.3, 0.2f } };
    for (const Case& c : cases)
    {
        Advance(c.step);
        // The manager must report the raw step, even 0.0001 and 0.3; this shows that the limits
        // are applied later, when the shader values are set.
        ASSERT_NEAR(m_TimeManager.GetDeltaTime(), static_cast<float>(c.step), 1e-6f) << c.step;
        SetTimeShaderProperties(1.0f);
        const Vector4f delta = Read("orvix_DeltaTime");
        EXPECT_NEAR(delta.x, c.expected, 1e-6f) << c.step;
        // The reciprocal is taken after limiting: a step of 0.0001 gives 0.005 and 200, a step of
        // 0.3 gives 0.2 and 5.
        EXPECT_NEAR(delta.y, 1.0f / c.expected, 1e-3f) << c.step;
        // z also depends on the frames before, so it is held to the limits only, and w must be its
        // reciprocal.
        EXPECT_GE(delta.z, 0.005f) << c.step;
        EXPECT_LE(delta.z, 0.2f) << c.step;
        EXPECT_NEAR(delta.w, 1.0f / delta.z, 1e-3f) << c.step;
    }
}

TEST_F(ShaderTimeTest, ColorSpaceConstantsFollowTheActiveColorSpace)
{
    const Vector4f gammaGrey(0.5f, 0.5f, 0.5f, 0.5f);
    // Just r, g and b differ from the gamma grey; alpha stays at 0.5 in both.
    const Vector4f linearGrey(0.214041144f, 0.214041144f, 0.214041144f, 0.5f);
    const Vector4f gammaLight(0.579373181f, 0.0217741616f, 97.005867f, 0.60024792f);
    const Vector4f linearLight(0.785398185f, 0.159154937f, 8.0f, 0.797884524f);
    struct Case
    {
        int32_t colorSpace;
        bool installQuery;
        Vector4f grey;
        Vector4f dielectric;
        Vector4f light;
    };
    const float gammaV = 0.220922261f;
    const float linearV = 0.0400020517f;
    // Two rules choose the constants. Grey and dielectric values are linear for 1 alone, while the
    // light correction is the gamma one for 0 alone. So -1 and 2 get a mixture: gamma grey with
    // the linear light row.
    const Case cases[] = {
        // No player settings: the gamma constants, but the light correction of the linear row.
        { -1, false, gammaGrey, Vector4f(gammaV, gammaV, gammaV, 1.0f - gammaV), linearLight },
        { -1, true, gammaGrey, Vector4f(gammaV, gammaV, gammaV, 1.0f - gammaV), linearLight },
        { 0, true, gammaGrey, Vector4f(gammaV, gammaV, gammaV, 1.0f - gammaV), gammaLight },
        { 1, true, linearGrey, Vector4f(linearV, linearV, linearV, 1.0f - linearV), linearLight },
        { 2, true, gammaGrey, Vector4f(gammaV, gammaV, gammaV, 1.0f - gammaV), linearLight },
    };
    for (const Case& c : cases)
    {
        s_RuntimeColorSpace = c.colorSpace;
        SetActiveColorSpaceQuery(c.installQuery ? &RuntimeColorSpaceForTest : nullptr);
        EXPECT_EQ(GetActiveColorSpace(), c.colorSpace);
        // The colour constants are written by the same call as the time values, so it has to be
        // repeated after each change of colour space.
        SetTimeShaderProperties(0.0f);
        ExpectVector(Read("orvix_ColorSpaceGrey"), c.grey, "grey");
        ExpectVector(Read("orvix_ColorSpaceDielectricSpec"), c.dielectric, "dielectric");
        ExpectVector(Read("orvix_LightGammaCorrectionConsts"), c.light, "light gamma");
        const bool linear = c.colorSpace == 1;
        ExpectVector(Read("orvix_ColorSpaceDouble"), linear ? Vector4f(4.5947938f, 4.5947938f, 4.5947938f, 2.0f) : Vector4f(2.0f, 2.0f, 2.0f, 2.0f), "double");
        ExpectVector(Read("orvix_ColorSpaceLuminance"), linear ? Vector4f(0.0396819152f, 0.45802179f, 0.00609653955f, 1.0f) : Vector4f(0.22f, 0.707f, 0.071f, 0.0f), "luminance");
    }
}

TEST(ShaderRuntimeTest, TablesAreMadeOnceAndTheCleanUpsForgetThem)
{
    // Earlier tests may have left tables behind, and the null check below needs a clean start.
    CleanupShaderRuntime();
    ASSERT_EQ(GetBuiltinShaderValuesPtr(), nullptr);
    CreateBuiltinShaderTables();
    EXPECT_TRUE(AreBuiltinShaderTablesCreated());
    EXPECT_TRUE(AreShaderKeywordsInitialized());
    BuiltinShaderValues* values = GetBuiltinShaderValuesPtr();
    ASSERT_NE(values, nullptr);
    // This extra name serves as a marker: if the second create rebuilt the registry, the count
    // would fall back to the built-in number.
    EXPECT_EQ(GetShaderKeywordIndex("_CUSTOM"), kBuiltinShaderKeywordCount);
    CreateBuiltinShaderTables();
    EXPECT_EQ(GetBuiltinShaderValuesPtr(), values);
    EXPECT_EQ(GetShaderKeywordCount(), kBuiltinShaderKeywordCount + 1) << "a second create keeps the registry";

    // Without a time manager the frame values count as 0.
    ASSERT_EQ(GetManagerFromContext(kTimeManagerSlot), nullptr);
    SetTimeShaderProperties(-1.0f);
    ExpectVector(values->GetVector(kShaderVecTime), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), "_Time");
    // A missing manager gives a delta of 0, which the lower limit lifts to 0.005, with 200 as its
    // reciprocal.
    ExpectVector(values->GetVector(kShaderVecDeltaTime), Vector4f(0.005f, 200.0f, 0.005f, 200.0f), "orvix_DeltaTime");
    // Slots outside the block read zero and are not written.
    values->SetVector(kBuiltinShaderVectorSlotCount, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    ExpectVector(values->GetVector(kBuiltinShaderVectorSlotCount), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), "past the end");
    ExpectVector(values->GetVector(-1), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), "before the start");

    // The graphics clean-up zeroes the block but keeps it; the runtime clean-up frees it all.
    CleanupShaderGraphics();
    EXPECT_EQ(GetBuiltinShaderValuesPtr(), values);
    // The delta vector is the telling one: setting the values can't make it zero, because its
    // lower limit is 0.005.
    ExpectVector(values->GetVector(kShaderVecDeltaTime), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), "after graphics clean-up");
    CleanupShaderRuntime();
    EXPECT_EQ(GetBuiltinShaderValuesPtr(), nullptr);
    EXPECT_FALSE(AreShaderKeywordsInitialized());
    EXPECT_FALSE(AreBuiltinShaderTablesCreated());
    CreateBuiltinShaderTables();
    // The count is back at the built-in number, so _CUSTOM went away with the old registry.
    EXPECT_EQ(GetShaderKeywordCount(), kBuiltinShaderKeywordCount);
    CleanupShaderRuntime();
}

// With a device installed the values land in the device's block, which programs read.
TEST(ShaderRuntimeTest, ValuesAreWrittenIntoTheDeviceBlock)
{
    CreateBuiltinShaderTables();
    ASSERT_NE(InitializeGfxDevice(kRenderingAPINone, true), nullptr);
    SetTimeShaderProperties(2.0f);
    // This is a reference into the device's own block, so it must not be used once the device is
    // destroyed.
    const Vector4f& deviceTime = GetGfxDevice().GetBuiltinParamValues().vectors[kShaderVecTime];
    ExpectVector(deviceTime, Vector4f(0.1f, 2.0f, 4.0f, 6.0f), "device _Time");
    // The general accessor gives the same numbers, so readers needn't know whether a device is
    // installed.
    ExpectVector(GetBuiltinShaderValues().GetVector(kShaderVecTime), Vector4f(0.1f, 2.0f, 4.0f, 6.0f), "read back");
    DestroyGfxDevice();
    CleanupShaderRuntime();
}

// Render settings: fog values and keywords by mode, the ambient probe of each ambient mode, the
// ambient shader values, a loaded level with exp2 fog and trilight ambient, the version-1 upgrade
// and the clamps of a damaged one.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"

namespace
{
    // The first layout: one ambient colour.
    struct RenderSettingsV1
    {
        // Defaults double as the test data: the bytes are written from an object that nobody
        // changes.
        bool m_Fog = false;
        ColorRGBAf m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
        int32_t m_FogMode = 3;
        float m_FogDensity = 0.01f;
        // Three different channel values, so swapped or dropped channels show up after the
        // upgrade.
        ColorRGBAf m_AmbientLight = ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f);

        // The same type name as the current class, so the old layout is described as an earlier
        // version of it and not as a foreign type.
        static const char* GetTypeString() { return "RenderSettings"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version goes into the described layout, and the upgrade depends on it when the
            // bytes are read into the current class.
            transfer.SetVersion(1);
            transfer.Transfer(m_Fog, "m_Fog");
            // Pads the stream after the one-byte bool. It belongs to the layout, so leaving it out
            // would shift the fields that follow.
            transfer.Align();
            transfer.Transfer(m_FogColor, "m_FogColor");
            transfer.Transfer(m_FogMode, "m_FogMode");
            transfer.Transfer(m_FogDensity, "m_FogDensity");
            transfer.Transfer(m_AmbientLight, "m_AmbientLight");
        }
    };

    // Gives each test a reset RenderSettings and reads back what it publishes. world is a member,
    // so it is built before SetUp and destroyed after TearDown, and therefore outlives settings.
    class RenderSettingsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (GetShaderPassContextPtr() == nullptr)
                CreateShaderPassContext();
            // Other suites of this binary shut the shader runtime down after themselves.
            if (!AreShaderKeywordsInitialized())
                InitShaderKeywords();
            settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
        }
        void TearDown() override
        {
            DestroySingleObject(settings);
            // The colour space query is global, so it is cleared here and none reaches the next
            // test.
            SetActiveColorSpaceQuery(nullptr);
        }

        // Reads the value last sent to the device, not a field of the settings, so the publishing
        // call has to come first.
        Vector4f Builtin(int32_t slot) { return GetGfxDevice().GetBuiltinParamValues().GetVector(slot); }
        // Keywords sit in the global default pass context and keep their state until something
        // changes them.
        bool Keyword(const char* name) { return GetDefaultPassContext().keywords.IsEnabled(GetShaderKeywordIndex(name)); }

        LightWorld world;
        RenderSettings* settings = nullptr;
    };
}

TEST_F(RenderSettingsTest, FogValuesAndKeywordsFollowTheActiveMode)
{
    struct Case
    {
        const char* name;
        bool fog;
        int32_t mode;
        float start, end, density;
        const char* keyword;
        Vector4f params;
        float wantStart, wantEnd;
    };
    // 1.4426950 is 1 / ln 2 and 1.2011224 is 1 / sqrt(ln 2); they let powers of two stand for
    // powers of e. The linear row gives z = -1 / (60 - 10) and w = 60 / 50, so distance * z + w is
    // 1 at distance 10 and 0 at 60. With start equal to end both are 0, which avoids a division by
    // zero. Fog off sends a far range of 10000 to 20000.
    const Case cases[] = {
        { "fog off keeps no keyword", false, 3, 0.0f, 300.0f, 0.01f, nullptr, Vector4f(0, 0, 0, 0), 10000.0f, 20000.0f },
        { "exponential squared", true, 3, 0.0f, 300.0f, 0.5f, "FOG_EXP2", Vector4f(0.5f * 1.2011224f, 0.5f * 1.4426950f, 0, 0), 0.0f, 300.0f },
        { "exponential", true, 2, 0.0f, 300.0f, 0.25f, "FOG_EXP", Vector4f(0.25f * 1.2011224f, 0.25f * 1.4426950f, 0, 0), 0.0f, 300.0f },
        { "linear", true, 1, 10.0f, 60.0f, 0.0f, "FOG_LINEAR", Vector4f(0, 0, -1.0f / 50.0f, 60.0f / 50.0f), 10.0f, 60.0f },
        { "linear with start equal to end", true, 1, 5.0f, 5.0f, 0.0f, "FOG_LINEAR", Vector4f(0, 0, 0, 0), 5.0f, 5.0f },
    };
    // One settings object runs through all rows in order, so each row also shows that ApplyFog
    // switches off the keyword of the row before it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings->SetFog(c.fog, c.mode, c.density);
        settings->SetLinearFog(c.start, c.end);
        settings->ApplyFog();
        // All three keywords are checked, as at most one may be on. Names are compared as strings
        // because equal literals need not share an address.
        for (const char* keyword : { "FOG_LINEAR", "FOG_EXP", "FOG_EXP2" })
            EXPECT_EQ(Keyword(keyword), c.keyword != nullptr && std::string(keyword) == c.keyword) << keyword;
        const Vector4f params = Builtin(kLightVecFogParams);
        EXPECT_NEAR(params.x, c.params.x, 1e-6f);
        EXPECT_NEAR(params.y, c.params.y, 1e-6f);
        EXPECT_NEAR(params.z, c.params.z, 1e-6f);
        EXPECT_NEAR(params.w, c.params.w, 1e-6f);
        // Start is read from y and end from w of their vectors.
        EXPECT_EQ(Builtin(kLightVecFogStart).y, c.wantStart);
        EXPECT_EQ(Builtin(kLightVecFogEnd).w, c.wantEnd);
    }
    settings->SetFog(true, 3, 0.5f);
    // Squared exponential fog: density 0.5 times distance 2 is 1, and its square in the exponent
    // gives 1 - e^-1, about 0.632. With fog off the amount is 0 whatever the density.
    EXPECT_NEAR(settings->GetFogAmount(2.0f), 1.0f - std::exp(-1.0f), 1e-6f);
    settings->SetFog(false, 3, 0.5f);
    EXPECT_EQ(settings->GetFogAmount(2.0f), 0.0f);
}

TEST_F(RenderSettingsTest, TheAmbientProbeFollowsTheAmbientMode)
{
    const ColorRGBAf sky(0.8f, 0.6f, 0.4f, 1.0f), equator(0.3f, 0.3f, 0.3f, 1.0f), ground(0.1f, 0.05f, 0.0f, 1.0f);
    const Vector3f up(0.0f, 1.0f, 0.0f), down(0.0f, -1.0f, 0.0f), side(1.0f, 0.0f, 0.0f);
    // Skybox mode without a material is flat ambient with the sky colour: the same in every direction.
    settings->SetAmbient(kAmbientSkybox, sky, equator, ground, 1.0f);
    const SphericalHarmonicsL2& flat = settings->GetAmbientProbeForRendering();
    EXPECT_NEAR(flat.Evaluate(0, up), flat.Evaluate(0, down), 1e-5f);
    EXPECT_NEAR(flat.Evaluate(1, side), flat.Evaluate(1, up), 1e-5f);
    // flat is a reference into the settings, and the next SetAmbient may change what it refers to.
    // The copy keeps the skybox result for the comparison.
    SphericalHarmonicsL2 flatCopy = flat;
    settings->SetAmbient(kAmbientFlat, sky, equator, ground, 1.0f);
    EXPECT_EQ(settings->GetAmbientProbeForRendering(), flatCopy);
    // Three colours: brighter from the sky than from the ground, the equator in between.
    settings->SetAmbient(kAmbientTrilight, sky, equator, ground, 1.0f);
    // Taken by value, since the same settings get a new intensity below and the old probe is still
    // needed then.
    const SphericalHarmonicsL2 tri = settings->GetAmbientProbeForRendering();
    EXPECT_GT(tri.Evaluate(0, up), tri.Evaluate(0, side));
    EXPECT_GT(tri.Evaluate(0, side), tri.Evaluate(0, down));
    // Intensity scales the probe.
    settings->SetAmbient(kAmbientTrilight, sky, equator, ground, 2.0f);
    EXPECT_NEAR(settings->GetAmbientProbeForRendering().Evaluate(0, side), 2.0f * tri.Evaluate(0, side), 1e-4f);

    // Sends the shader values for the last SetAmbient, whose intensity is 2: sky red 0.8 becomes
    // 1.6 and ground green 0.05 becomes 0.1. The light model ambient keeps the unscaled 0.8.
    settings->SetupAmbient();
    EXPECT_NEAR(Builtin(kLightVecAmbientSky).x, 1.6f, 1e-6f);
    EXPECT_NEAR(Builtin(kLightVecLightModelAmbient).x, 0.8f, 1e-6f);
    EXPECT_NEAR(Builtin(kLightVecAmbientGround).y, 0.1f, 1e-6f);
}

TEST_F(RenderSettingsTest, ALevelWithExp2FogAndTrilightAmbientAppliesItsValuesOnLoad)
{
    settings->SetFog(true, kFogExp2, 0.03f);
    settings->SetAmbient(kAmbientTrilight, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f), ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f), 1.0f);
    TypeTree tree;
    // The layout is recorded along with the bytes, because ConvertObjectBytes reads the data by
    // that description.
    DescribeObject(*settings, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*settings);
    RenderSettings* loaded = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
    loaded->Reset();
    ConvertObjectBytes(*loaded, tree, bytes);
    // Same order as a real load: read the fields, repair them, then wake the object, so that only
    // repaired values are published.
    loaded->CheckConsistency();
    loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The test calls neither ApplyFog nor SetupAmbient, so the keyword and the fog vectors must
    // come from the load itself.
    EXPECT_TRUE(Keyword("FOG_EXP2"));
    EXPECT_FALSE(Keyword("FOG_LINEAR"));
    EXPECT_NEAR(Builtin(kLightVecFogParams).x, 0.03f * 1.2011224f, 1e-6f);
    EXPECT_NEAR(Builtin(kLightVecFogDensity).z, 0.03f, 1e-6f);
    EXPECT_EQ(loaded->GetAmbientMode(), kAmbientTrilight);
    // No tolerance: equal colours, mode and intensity have to produce an identical probe.
    EXPECT_EQ(loaded->GetAmbientProbeForRendering(), settings->GetAmbientProbeForRendering());
    DestroySingleObject(loaded);
}

TEST_F(RenderSettingsTest, AVersionOneFileBecomesFlatAmbientWithItsOneColour)
{
    RenderSettingsV1 old;
    TypeTree tree;
    DescribeObject(old, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(old);
    // The old layout has one colour and no ambient mode. Reading it has to copy m_AmbientLight to
    // sky, equator and ground and choose flat mode, so that the old look is kept.
    ConvertObjectBytes(*settings, tree, bytes);
    EXPECT_EQ(settings->GetAmbientMode(), kAmbientFlat);
    for (const ColorRGBAf& c : { settings->GetAmbientSkyColor(), settings->GetAmbientEquatorColor(), settings->GetAmbientGroundColor() })
    {
        EXPECT_EQ(c.r, 0.2f);
        EXPECT_EQ(c.g, 0.3f);
        EXPECT_EQ(c.b, 0.4f);
        EXPECT_EQ(c.a, 1.0f);
    }
}

TEST_F(RenderSettingsTest, CheckConsistencyClampsADamagedOne)
{
    struct Case
    {
        int32_t bounces, resolution;
        float density;
        int32_t wantBounces, wantResolution;
        float wantDensity;
    };
    // Bounces are held to 1 to 5, density to 0 to 1, and the resolution to at least 2. The last
    // row is already valid and must come through unchanged.
    const Case cases[] = { { 0, 1, -1.0f, 1, 2, 0.0f }, { 9, 256, 2.0f, 5, 256, 1.0f }, { 3, 2, 0.5f, 3, 2, 0.5f } };
    for (const Case& c : cases)
    {
        settings->SetReflection(c.bounces, c.resolution);
        settings->SetFog(true, 3, c.density);
        // Set again for each row, because CheckConsistency rewrites the end. An end of 4 before a
        // start of 10 becomes start + 0.01, so the range keeps a positive length.
        settings->SetLinearFog(10.0f, 4.0f);
        settings->CheckConsistency();
        EXPECT_EQ(settings->GetReflectionBounces(), c.wantBounces);
        EXPECT_EQ(settings->GetDefaultReflectionResolution(), c.wantResolution);
        EXPECT_EQ(settings->GetFogDensity(), c.wantDensity);
        EXPECT_NEAR(settings->GetLinearFogEnd(), 10.01f, 1e-5f);
    }
}

TEST_F(RenderSettingsTest, LoadingHandsTheDefaultReflectionOfItsModeToTheProbes)
{
    // The global manager, not one made for this test, so what is set on it here lasts beyond the
    // test.
    ReflectionProbes* probes = GetReflectionProbesPtr();
    ASSERT_NE(probes, nullptr);
    Cubemap* custom = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemTexture, kCreateNormal));
    Cubemap* generated = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemTexture, kCreateNormal));
    struct Case
    {
        int32_t mode;
        Texture* expected;
    };
    // Both cubemaps are handed over in each case, so the mode alone decides: 0 takes the generated
    // one, 1 and 2 the custom one.
    for (const Case& c : { Case{ 0, generated }, Case{ 1, custom }, Case{ 2, custom } })
    {
        settings->SetDefaultReflection(c.mode, custom, generated, 0.5f);
        settings->AwakeFromLoad(AwakeFromLoadMode(1));
        EXPECT_EQ(probes->GetDefaultReflectionTexture(), c.expected) << c.mode;
        EXPECT_EQ(probes->GetDefaultReflectionIntensity(), 0.5f);
    }
    DestroySingleObject(custom);
    DestroySingleObject(generated);
    // Puts null and intensity 1 back, so later users of the manager do not inherit a destroyed
    // cubemap or the 0.5.
    probes->SetDefaultReflection(nullptr, 1.0f);
}

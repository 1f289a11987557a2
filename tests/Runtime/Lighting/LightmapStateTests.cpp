// Lightmap shader state: the keyword groups and the five built-in texture slots for the renderer's
// static and realtime indices under each lightmaps mode, the out-of-table fallbacks, and the two
// decode vectors on the global sheet, and the soft-vegetation flag from its source.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/LightmapState.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    class LightmapStateTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureLightingTestEnvironment();
            if (!AreShaderKeywordsInitialized())
                InitShaderKeywords();
            settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            const RealtimeLightmapTextureIDs triples[] = { { 31, 32, 33 }, { 41, 42, 43 } };
            settings->SetRealtimeLightmapTextureIDs(triples, 2);
            InitBuiltinShaderParamValues(builtins);
        }
        void TearDown() override { DestroySingleObject(settings); }

        // The enabled keyword of each group, space separated.
        std::string Keywords() const
        {
            std::string out;
            for (const char* name : { "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE",
                     "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON" })
                if (context.keywords.IsEnabled(GetShaderKeywordIndex(name)))
                    out += out.empty() ? name : std::string(" ") + name;
            return out;
        }
        int32_t Slot(const char* name) const { return builtins.textures[FindBuiltinTextureParam(name)].textureID; }

        LightmapSettings* settings = nullptr;
        ShaderPassContext context;
        BuiltinShaderParamValues builtins;
    };
}

TEST_F(LightmapStateTest, KeywordsAndSlotsFollowBothIndicesAndTheMode)
{
    struct Case
    {
        int32_t mode;
        uint16_t s, r;
        const char* keywords;
        int32_t dynamicLightmap, directionality, normal;
    };
    const Case cases[] = {
        { 1, 0xFFFF, 0xFFFF, "LIGHTMAP_OFF DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF", 0, 0, 0 },
        // No static lightmap but a realtime one: the directional keyword still follows the mode.
        { 1, 0xFFFE, 5, "LIGHTMAP_OFF DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_ON", 0, 0, 0 },
        { 2, 0xFFFE, 1, "LIGHTMAP_OFF DIRLIGHTMAP_SEPARATE DYNAMICLIGHTMAP_ON", 41, 42, 43 },
        { 1, 0xFFFE, 0, "LIGHTMAP_OFF DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_ON", 31, 32, 0 },
        { 0, 0xFFFE, 0, "LIGHTMAP_OFF DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_ON", 31, 0, 0 },
    };
    for (const Case& c : cases)
    {
        settings->SetLightmapsMode(c.mode);
        InitBuiltinShaderParamValues(builtins);
        SetupLightmapState(settings, c.s, c.r, context, builtins);
        EXPECT_EQ(Keywords(), c.keywords) << c.mode << " " << c.s << " " << c.r;
        EXPECT_EQ(Slot("orvix_DynamicLightmap"), c.dynamicLightmap) << c.r;
        EXPECT_EQ(Slot("orvix_DynamicDirectionality"), c.directionality) << c.r;
        EXPECT_EQ(Slot("orvix_DynamicNormal"), c.normal) << c.r;
    }
}

TEST_F(LightmapStateTest, AStaticIndexBeyondTheTableBindsTheZeroPairAndStaysOn)
{
    settings->SetLightmaps(std::vector<LightmapData>(2));
    const std::vector<LightmapTextureIDs>& table = settings->GetLightmapTextureIDs();
    ASSERT_EQ(table.size(), 2u);
    SetupLightmapState(settings, 1, 0xFFFF, context, builtins);
    EXPECT_EQ(Keywords(), "LIGHTMAP_ON DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_OFF");
    EXPECT_EQ(Slot("orvix_Lightmap"), table[1].lightmap);
    builtins.textures[FindBuiltinTextureParam("orvix_Lightmap")].textureID = 99;
    SetupLightmapState(settings, 7, 0xFFFF, context, builtins);
    EXPECT_EQ(Keywords(), "LIGHTMAP_ON DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_OFF");
    EXPECT_EQ(Slot("orvix_Lightmap"), 0);
    EXPECT_EQ(Slot("orvix_LightmapInd"), 0);
}

TEST_F(LightmapStateTest, DecodeVectorsGoToTheGlobalSheet)
{
    SetActiveColorSpaceQuery([]() { return int32_t(0); });
    SetLightmapShaderProperties(settings, context);
    FastPropertyName dynamicHDR;
    dynamicHDR.Init("orvix_DynamicLightmap_HDR");
    const int32_t offset = context.properties.FindPropertyOffset(dynamicHDR, PassForge::kPropertyVector);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(context.properties.GetVectorAt(offset), Vector4f(5.0f, 0.454545f, 0.0f, 0.0f));
    SetActiveColorSpaceQuery(nullptr);
}

TEST_F(LightmapStateTest, SoftVegetationFollowsTheQualityLevelAndIsOffWithoutTheSettings)
{
    EXPECT_FALSE(GetSoftVegetation());
    {
        ScopedQualityLevel quality;
        quality.Level().softVegetation = true;
        EXPECT_TRUE(GetSoftVegetation());
        quality.Level().softVegetation = false;
        EXPECT_FALSE(GetSoftVegetation());
        quality.Level().softVegetation = true;
    }
    EXPECT_FALSE(GetSoftVegetation());
}

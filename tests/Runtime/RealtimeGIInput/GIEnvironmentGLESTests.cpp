// The realtime GI environment's skybox capture on Mesa's OpenGL ES 3 and 2 devices: the data
// builder's six-sided skybox, each pass's face texture one colour, is drawn one pass per face, so
// every face of the 8 × 8 cube holds the colour of the pass the face table gives it, made linear and
// scaled by the ambient intensity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/RealtimeGIInput/GIEnvironment.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Lighting/LightingGLESTest.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tools/DefaultData/SkyboxShaders.h"

namespace
{
    // Pass k's face texture has the colour k; the passes follow the cube table's faces: +z, -z, +x,
    // -x, +y, -y.
    const float kPassColors[6][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 1, 1, 0 }, { 0, 1, 1 }, { 1, 0, 1 } };

    class GIEnvironmentGLESTest : public LightingGLESTest
    {
    protected:
        void SetUp() override
        {
            EnsureLightingTestEnvironment();
            LightingGLESTest::SetUp();
            settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            made.push_back(settings);
            SetManagerInContext(kRenderSettingsSlot, settings);
        }
        void TearDown() override
        {
            SetManagerInContext(kRenderSettingsSlot, nullptr);
            LightingGLESTest::TearDown();
        }

        RenderSettings* settings = nullptr;
    };
}

TEST_P(GIEnvironmentGLESTest, EachFaceCapturesItsOwnSkyboxPass)
{
    Orvix::Material* sky = MakeMaterial(GetSixSidedSkyboxShaderText(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    for (int pass = 0; pass < 6; ++pass)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        ASSERT_TRUE(texture->InitTexture(1, 1, kTexFormatRGBA32, 0, 1, -1, 0));
        const ColorRGBA32 texel(uint8_t(255 * kPassColors[pass][0]), uint8_t(255 * kPassColors[pass][1]), uint8_t(255 * kPassColors[pass][2]), 255);
        texture->SetPixels32(0, &texel, 1);
        texture->Apply(false, false);
        made.push_back(texture);
        sky->SetTexture(MakePropertyName(kSixSidedSkyboxFaceTextures[pass]), texture);
    }
    settings->SetSkyboxMaterial(sky);
    const ColorRGBAf none(0.0f, 0.0f, 0.0f, 1.0f);
    settings->SetAmbient(kAmbientSkybox, none, none, none, 0.5f);
    const int32_t r = kGIEnvironmentResolution;
    std::vector<float> buffer(size_t(6 * r * r * 4), -1.0f);
    ASSERT_TRUE(FillGIEnvironment(GetGfxDevicePtr(), r, buffer.data()));
    // Every channel is 0 or 1, so only the intensity's linear value scales it.
    const float scale = std::pow((0.5f + 0.055f) / 1.055f, 2.4f);
    for (int32_t face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const float* expected = kPassColors[kGIEnvironmentSixSidedPass[face]];
        for (int32_t texel : { 0, r * r / 2 + r / 2, r * r - 1 })
        {
            const float* t = buffer.data() + size_t(face * r * r + texel) * 4;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(t[c], expected[c] * scale, 0.02f);
            EXPECT_EQ(t[3], 1.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, GIEnvironmentGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

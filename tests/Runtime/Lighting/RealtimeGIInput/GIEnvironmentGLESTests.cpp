// The realtime GI environment's skybox capture on Mesa's OpenGL ES 3 and 2 devices: a six-sided
// skybox whose passes paint one colour each is drawn one pass per face, so every face of the 8 × 8
// cube holds the colour of the pass the face table gives it, made linear and scaled by the ambient
// intensity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Lighting/RealtimeGIInput/GIEnvironment.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Camera/RenderPaths/GLESCameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // Pass k paints the colour k of the cube table's faces: +z, -z, +x, -x, +y, -y.
    const float kPassColors[6][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 1, 1, 0 }, { 0, 1, 1 }, { 1, 0, 1 } };

    std::string SixPassSkyShader()
    {
        std::string text = "Shader \"Test/GISky6\" { SubShader { Tags { \"Queue\"=\"Background\" }\n";
        for (const auto& c : kPassColors)
        {
            const std::string colour = "vec4(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ", 1.0)";
            text += "Pass { ZTest Always ZWrite Off Cull Off\n"
                "  Program \"vp\" {\n"
                "    SubProgram \"gles \" { Bind \"vertex\" Vertex Matrix 0 [glstate_matrix_mvp]\n"
                "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
                "#ifdef FRAGMENT\nprecision mediump float;\nvoid main() { gl_FragColor = " + colour + "; }\n#endif\n\" }\n"
                "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Matrix 0 [glstate_matrix_mvp]\n"
                "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
                "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
                "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nout vec4 color;\n"
                "void main() { color = " + colour + "; }\n#endif\n\" }\n"
                "  }\n"
                "  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
                "}\n";
        }
        return text + "} }\n";
    }

    class GIEnvironmentGLESTest : public GLESCameraTest
    {
    protected:
        void SetUp() override
        {
            EnsureLightingTestEnvironment();
            GLESCameraTest::SetUp();
            settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            made.push_back(settings);
            SetManagerInContext(kRenderSettingsSlot, settings);
        }
        void TearDown() override
        {
            SetManagerInContext(kRenderSettingsSlot, nullptr);
            GLESCameraTest::TearDown();
        }

        RenderSettings* settings = nullptr;
    };
}

TEST_P(GIEnvironmentGLESTest, EachFaceCapturesItsOwnSkyboxPass)
{
    Orvix::Material* sky = MakeMaterial(SixPassSkyShader().c_str(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    settings->SetSkyboxMaterial(sky);
    const ColorRGBAf none(0.0f, 0.0f, 0.0f, 1.0f);
    settings->SetAmbient(kAmbientSkybox, none, none, none, 0.5f);
    const int32_t r = kGIEnvironmentResolution;
    std::vector<float> buffer(size_t(6 * r * r * 4), -1.0f);
    ASSERT_TRUE(FillGIEnvironment(r, buffer.data()));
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

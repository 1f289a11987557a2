// A six-sided skybox drawn by the camera's skybox clear on Mesa's OpenGL ES 3 and 2 devices: each
// face's pass paints its own colour, and the camera turned towards each of the six directions reads
// back that face's colour at its centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Camera/RenderPaths/GLESCameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // Face k of the cube table: +z, -z, +x, -x, +y, -y.
    const uint8_t kFaceColors[6][3] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 255, 0, 255 } };

    // Six passes without a light mode, pass k a constant colour, for both device levels.
    std::string SixSidedSkyboxShader()
    {
        std::string text = "Shader \"Test/Skybox6\" { SubShader { Tags { \"Queue\"=\"Background\" }\n";
        for (int k = 0; k < 6; ++k)
        {
            const std::string colour = "vec4(" + std::to_string(kFaceColors[k][0] / 255) + ".0, " + std::to_string(kFaceColors[k][1] / 255)
                + ".0, " + std::to_string(kFaceColors[k][2] / 255) + ".0, 1.0)";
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

    class SkyboxGLESTest : public GLESCameraTest
    {
    protected:
        void SetUp() override
        {
            // The lighting classes first: the camera environment's stand-ins would take their IDs.
            EnsureLightingTestEnvironment();
            InitializeLightManager();
            InstallLightingHooks();
            GLESCameraTest::SetUp();
        }
        void TearDown() override
        {
            GLESCameraTest::TearDown();
            UninstallLightingHooks();
        }
    };
}

TEST_P(SkyboxGLESTest, EachFaceReadsBackInItsDirection)
{
    Orvix::Material* material = MakeMaterial(SixSidedSkyboxShader().c_str(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    // The fixture's camera draws on screen; one off-screen camera per direction, turned before it
    // first reads its view.
    camera->SetTargetBuffers(nullptr);
    // A camera looks along its transform's +z; these turn +z to +z, -z, +x, -x, +y and -y.
    const float h = 0.70710678f;
    const Quaternionf turns[6] = { Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f), Quaternionf(0.0f, h, 0.0f, h),
        Quaternionf(0.0f, -h, 0.0f, h), Quaternionf(-h, 0.0f, 0.0f, h), Quaternionf(h, 0.0f, 0.0f, h) };
    for (int k = 0; k < 6; ++k)
    {
        SCOPED_TRACE(testing::Message() << "face " << k);
        GameObject& object = MakeGameObject("sky camera");
        TransformOf(object).SetRotation(turns[k]);
        Camera* sky = static_cast<Camera*>(AddComponent(object, Camera::kClassID, nullptr, nullptr));
        Skybox* skybox = static_cast<Skybox*>(AddComponent(object, Skybox::kClassID, nullptr, nullptr));
        ASSERT_NE(skybox, nullptr);
        skybox->SetMaterial(material);
        sky->SetClearFlags(kClearSkybox);
        sky->SetTargetBuffers(target);
        RenderOffscreen();
        EXPECT_EQ(CentrePixel(target), (std::vector<uint8_t>{ kFaceColors[k][0], kFaceColors[k][1], kFaceColors[k][2] }));
        sky->SetTargetBuffers(nullptr);
        DestroyGameObjectForTests(&object);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SkyboxGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

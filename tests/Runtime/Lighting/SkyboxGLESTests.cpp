// Skyboxes drawn by the camera's skybox clear on Mesa's OpenGL ES 3 and 2 devices, the camera
// turned towards each of the six directions: a six-sided skybox, whose face passes paint their own
// colours, reads back that face's colour at the view's centre; a cube-map skybox, drawn on the
// sphere with the direction as its texture coordinate, reads back the colour of the cube map's face
// in that direction over the whole view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Image/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Camera/RenderPaths/GLESCameraTestSupport.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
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

    // One pass without a light mode: the cube map "_Tex" looked up in the sphere vertex's direction.
    const char kCubemapSkyboxShader[] =
        "Shader \"Test/SkyboxCube\" { Properties { _Tex (\"Cubemap\", Cube) = \"grey\" {} }\n"
        "SubShader { Tags { \"Queue\"=\"Background\" } Pass { ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec3 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
        "varying highp vec3 dir;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; dir = _glesMultiTexCoord0; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform lowp samplerCube _Tex;\nvarying highp vec3 dir;\nvoid main() { gl_FragColor = textureCube(_Tex, dir); }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec3 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\n"
        "out highp vec3 dir;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; dir = in_TEXCOORD0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform lowp samplerCube _Tex;\nin highp vec3 dir;\nout vec4 color;\n"
        "void main() { color = texture(_Tex, dir); }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { SetTexture 0 [_Tex] Cube 0 \"!!GLES\" } SubProgram \"gles3 \" { SetTexture 0 [_Tex] Cube 0 \"!!GLES3\" } }\n"
        "} } }\n";

    // Cube map faces in their stored order (+x, -x, +y, -y, +z, -z).
    const uint8_t kCubeFaceColors[6][3] = { { 200, 20, 20 }, { 20, 200, 20 }, { 20, 20, 200 }, { 200, 200, 20 }, { 20, 200, 200 }, { 200, 20, 200 } };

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

TEST_P(SkyboxGLESTest, ACubemapSkyboxDrawsTheSphereWithEachFaceInItsDirection)
{
    ClassRegistry& registry = ClassRegistry::Get();
    if (registry.GetClassInfo(Cubemap::kClassID) == nullptr)
    {
        if (registry.GetClassInfo(Texture::kClassID) == nullptr)
            RegisterTextureClass(registry);
        RegisterCubemapClass(registry);
        registry.BuildClassTables();
    }
    Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemTexture, kCreateNormal));
    ASSERT_NE(cube, nullptr);
    made.push_back(cube);
    // Unfiltered, so no face's colour bleeds into its neighbours' near their shared edges.
    cube->GetSettings().m_FilterMode = kTexFilterNearest;
    ASSERT_TRUE(cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, -1, 0));
    for (int face = 0; face < 6; ++face)
    {
        uint8_t* texel = cube->GetTexData()->GetLevelData(face, 0);
        for (int c = 0; c < 3; ++c)
            texel[c] = kCubeFaceColors[face][c];
        texel[3] = 255;
    }
    cube->UpdateImageDataDontTouchMipmap();
    Orvix::Material* material = MakeMaterial(kCubemapSkyboxShader, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    material->SetTexture(MakePropertyName("_Tex"), cube);

    camera->SetTargetBuffers(nullptr);
    // The turns that make the camera look along +x, -x, +y, -y, +z and -z: the cube map's faces.
    const float h = 0.70710678f;
    const Quaternionf turns[6] = { Quaternionf(0.0f, h, 0.0f, h), Quaternionf(0.0f, -h, 0.0f, h), Quaternionf(-h, 0.0f, 0.0f, h),
        Quaternionf(h, 0.0f, 0.0f, h), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f) };
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(testing::Message() << "face " << face);
        GameObject& object = MakeGameObject("sky camera");
        TransformOf(object).SetRotation(turns[face]);
        Camera* sky = static_cast<Camera*>(AddComponent(object, Camera::kClassID, nullptr, nullptr));
        Skybox* skybox = static_cast<Skybox*>(AddComponent(object, Skybox::kClassID, nullptr, nullptr));
        ASSERT_NE(skybox, nullptr);
        skybox->SetMaterial(material);
        sky->SetClearFlags(kClearSkybox);
        sky->SetFieldOfView(60.0f);
        sky->SetTargetBuffers(target);
        ConsoleCapture console;
        RenderOffscreen();
        EXPECT_EQ(console.Text(), "");
        // The 60-degree view stays inside the face: every pixel is the face's colour.
        RenderTexture::SetActive(target, 0, -1, 0);
        std::vector<uint8_t> pixels(32 * 32 * 4, 0);
        ImageView image(32, 32, 32 * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 32, 32, 0, 0));
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        int wrong = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                wrong += std::abs(int(pixels[i + size_t(c)]) - int(kCubeFaceColors[face][c])) > 2 ? 1 : 0;
        EXPECT_EQ(wrong, 0) << "centre " << int(pixels[(16 * 32 + 16) * 4]) << ", " << int(pixels[(16 * 32 + 16) * 4 + 1]) << ", "
                            << int(pixels[(16 * 32 + 16) * 4 + 2]);
        sky->SetTargetBuffers(nullptr);
        DestroyGameObjectForTests(&object);
    }
    // The sphere drawn is the one constructed.
    std::vector<SkyboxSphereVertex> sphere;
    BuildSkyboxSphere(sphere);
    EXPECT_EQ(GetSkyboxSphereVertexCount(), int32_t(sphere.size()));
}

INSTANTIATE_TEST_SUITE_P(Levels, SkyboxGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

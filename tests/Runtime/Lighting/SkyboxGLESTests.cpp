// The data builder's skybox shaders drawn by the camera's skybox clear on Mesa's OpenGL ES 3 and 2
// devices. A six-sided skybox shows each face texture in the direction its name gives, the camera
// turned towards it, and a wide view from the front has the right, left, up and down faces where
// their names put them; a cube-map skybox, drawn on the sphere with the direction as its texture
// coordinate, reads back the colour of the cube map's face in that direction over the whole view,
// tinted and exposed as the material says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Rendering/SkyboxRendering.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Lighting/LightingGLESTest.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tools/DefaultData/SkyboxShaders.h"

namespace
{
    // A camera looks along its transform's +z; these turn it to look along +z, -z, +x, -x, +y and -y.
    const float kHalf = 0.70710678f;
    const Quaternionf kLookFront(0.0f, 0.0f, 0.0f, 1.0f);
    const Quaternionf kLookBack(0.0f, 1.0f, 0.0f, 0.0f);
    const Quaternionf kLookPlusX(0.0f, kHalf, 0.0f, kHalf);
    const Quaternionf kLookMinusX(0.0f, -kHalf, 0.0f, kHalf);
    const Quaternionf kLookUp(-kHalf, 0.0f, 0.0f, kHalf);
    const Quaternionf kLookDown(kHalf, 0.0f, 0.0f, kHalf);

    // The six-sided skybox's face textures, each its own colour, with the direction it is seen in:
    // facing the front (+z) with +y up, +x is on the right.
    struct FaceCase
    {
        const char* texture;
        Quaternionf turn;
        uint8_t color[3];
    };
    const FaceCase kFaces[6] = {
        { "_FrontTex", kLookFront, { 255, 0, 0 } },
        { "_BackTex", kLookBack, { 0, 255, 0 } },
        { "_RightTex", kLookPlusX, { 0, 0, 255 } },
        { "_LeftTex", kLookMinusX, { 255, 255, 0 } },
        { "_UpTex", kLookUp, { 0, 255, 255 } },
        { "_DownTex", kLookDown, { 255, 0, 255 } },
    };

    // Cube map faces in their stored order (+x, -x, +y, -y, +z, -z), and the turns that look at them.
    const uint8_t kCubeFaceColors[6][3] = { { 200, 20, 20 }, { 20, 200, 20 }, { 20, 20, 200 }, { 200, 200, 20 }, { 20, 200, 200 }, { 200, 20, 200 } };
    const Quaternionf kCubeFaceTurns[6] = { kLookPlusX, kLookMinusX, kLookUp, kLookDown, kLookFront, kLookBack };

    class SkyboxGLESTest : public LightingGLESTest
    {
    protected:
        void SetUp() override
        {
            LightingGLESTest::SetUp();
            // The fixture's camera draws on screen; each test makes its own off-screen sky cameras.
            camera->SetTargetBuffers(nullptr);
        }
        void TearDown() override
        {
            GLESCameraTest::TearDown();
            ReleaseLightingResources();
            ReleaseSkyboxGeometry();
        }

        Texture2D* MakeFaceTexture(const uint8_t color[3])
        {
            Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            EXPECT_TRUE(texture->InitTexture(1, 1, kTexFormatRGBA32, 0, 1, -1, 0));
            const ColorRGBA32 texel(color[0], color[1], color[2], 255);
            texture->SetPixels32(0, &texel, 1);
            texture->Apply(false, false);
            made.push_back(texture);
            return texture;
        }

        // Renders the material as the skybox of a camera turned by turn, with the given vertical
        // field of view, into the fixture's target, and reads the target back; nothing is logged.
        std::vector<uint8_t> RenderSky(Orvix::Material* material, const Quaternionf& turn, float fieldOfView)
        {
            GameObject& object = MakeGameObject("sky camera");
            TransformOf(object).SetRotation(turn);
            Camera* sky = static_cast<Camera*>(AddComponent(object, Camera::kClassID, nullptr, nullptr));
            Skybox* skybox = static_cast<Skybox*>(AddComponent(object, Skybox::kClassID, nullptr, nullptr));
            EXPECT_NE(skybox, nullptr);
            std::vector<uint8_t> pixels(32 * 32 * 4, 0);
            if (skybox == nullptr)
                return pixels;
            skybox->SetMaterial(material);
            sky->SetClearFlags(kClearSkybox);
            sky->SetFieldOfView(fieldOfView);
            sky->SetTargetBuffers(target);
            ConsoleCapture console;
            RenderOffscreen();
            EXPECT_EQ(console.Text(), "");
            RenderTexture::SetActive(target, 0, -1, 0);
            ImageView image(32, 32, 32 * 4, kTexFormatRGBA32, pixels.data());
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 32, 32, 0, 0));
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            sky->SetTargetBuffers(nullptr);
            DestroyGameObjectForTests(&object);
            return pixels;
        }

        // Red, green and blue of the read-back pixel in column x, row y (row 0 at the bottom).
        static std::vector<uint8_t> PixelAt(const std::vector<uint8_t>& pixels, int x, int y)
        {
            const size_t at = size_t(y * 32 + x) * 4;
            return std::vector<uint8_t>(pixels.begin() + ptrdiff_t(at), pixels.begin() + ptrdiff_t(at + 3));
        }

        Orvix::Material* MakeSixSidedSkybox()
        {
            Orvix::Material* material = MakeMaterial(GetSixSidedSkyboxShaderText(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
            for (const FaceCase& face : kFaces)
                material->SetTexture(MakePropertyName(face.texture), MakeFaceTexture(face.color));
            return material;
        }
    };
}

TEST_P(SkyboxGLESTest, EachFaceTextureReadsBackInTheDirectionItsNameGives)
{
    Orvix::Material* material = MakeSixSidedSkybox();
    for (const FaceCase& face : kFaces)
    {
        SCOPED_TRACE(face.texture);
        const std::vector<uint8_t> pixels = RenderSky(material, face.turn, 60.0f);
        EXPECT_EQ(PixelAt(pixels, 16, 16), (std::vector<uint8_t>{ face.color[0], face.color[1], face.color[2] }));
    }
    // From the front at 120 degrees the view's edges reach past the front face onto its four
    // neighbours: the right face on the right, the up face at the top.
    const std::vector<uint8_t> pixels = RenderSky(material, kLookFront, 120.0f);
    struct Probe
    {
        int x, y;
        int face;
    };
    const Probe probes[] = { { 16, 16, 0 }, { 30, 16, 2 }, { 1, 16, 3 }, { 16, 30, 4 }, { 16, 1, 5 } };
    for (const Probe& probe : probes)
    {
        const FaceCase& face = kFaces[probe.face];
        EXPECT_EQ(PixelAt(pixels, probe.x, probe.y), (std::vector<uint8_t>{ face.color[0], face.color[1], face.color[2] }))
            << face.texture << " at " << probe.x << ", " << probe.y;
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
    Orvix::Material* material = MakeMaterial(GetCubemapSkyboxShaderText(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    material->SetTexture(MakePropertyName("_Tex"), cube);

    // The 60-degree view stays inside the face: every pixel is the face's colour times the tint
    // and the exposure, which the last look sets.
    struct Look
    {
        int face;
        ColorRGBAf tint;
        float exposure;
        uint8_t color[3];
    };
    std::vector<Look> looks;
    for (int face = 0; face < 6; ++face)
        looks.push_back({ face, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, { kCubeFaceColors[face][0], kCubeFaceColors[face][1], kCubeFaceColors[face][2] } });
    looks.push_back({ 0, ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f), 2.0f, { 200, 40, 10 } });
    for (const Look& look : looks)
    {
        SCOPED_TRACE(testing::Message() << "face " << look.face << ", exposure " << look.exposure);
        material->SetColor(MakePropertyName("_Tint"), look.tint);
        material->SetFloat(MakePropertyName("_Exposure"), look.exposure);
        const std::vector<uint8_t> pixels = RenderSky(material, kCubeFaceTurns[look.face], 60.0f);
        int wrong = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                wrong += std::abs(int(pixels[i + size_t(c)]) - int(look.color[c])) > 2 ? 1 : 0;
        const std::vector<uint8_t> centre = PixelAt(pixels, 16, 16);
        EXPECT_EQ(wrong, 0) << "centre " << int(centre[0]) << ", " << int(centre[1]) << ", " << int(centre[2]);
    }
    // The sphere drawn is the one constructed.
    std::vector<SkyboxSphereVertex> sphere;
    BuildSkyboxSphere(sphere);
    EXPECT_EQ(GetSkyboxSphereVertexCount(), int32_t(sphere.size()));
}

INSTANTIATE_TEST_SUITE_P(Levels, SkyboxGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

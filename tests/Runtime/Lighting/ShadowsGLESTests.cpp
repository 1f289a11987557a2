// Directional shadows drawn and read back on Mesa's OpenGL ES devices: a box above a ground on the
// default lit shader and a sun straight above; with 1, 2 and 4 cascades the ground under the box
// reads back dark and the ground beside it lit, through the shadow map, the camera's depth texture
// and the screen-space collection, with nothing logged. OpenGL ES 2.0 without native shadow maps
// gathers no receivers and draws the ground under the box as lit as beside it. A lightmapped ground
// takes the sun's collected shadows in its additive pass. Local lights: a spot light's depth map, a
// point light's falloff and its distance cube, and the directional map itself read back after a
// camera move under stable fit. The deferred paths' shadow jobs keep valid receiver bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Rendering/ScreenSpaceShadows.h"
#include "Runtime/Rendering/ShadowRendering.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/CollectShadowsShaderText.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Rendering/DepthPasses.h"
#include "Runtime/Shaders/DeferredShaderTexts.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/SkyboxRendering.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    ShadowQuality s_GLESShadowQuality;

    // Four depth tests of the map's texel under the blit: channel i is 1 where the stored depth
    // lies beyond (i + 1) / 5. Both levels read the map the way their receivers do: through a
    // comparison sampler on OpenGL ES 3 and as a depth value on OpenGL ES 2.
    const char kMapDepthShader[] =
        "Shader \"Test/MapDepth\" { Properties { _MainTex (\"Map\", 2D) = \"white\" {} }\n"
        "SubShader { Pass { ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
        "varying highp vec2 uv;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform highp sampler2D _MainTex;\nvarying highp vec2 uv;\n"
        "void main() { highp float d = texture2D(_MainTex, uv).r; gl_FragColor = step(vec4(0.2, 0.4, 0.6, 0.8), vec4(d)); }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\n"
        "out highp vec2 uv;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform highp sampler2DShadow _MainTex;\nin highp vec2 uv;\nout vec4 color;\n"
        "void main() { color = vec4(texture(_MainTex, vec3(uv, 0.2)), texture(_MainTex, vec3(uv, 0.4)), texture(_MainTex, vec3(uv, 0.6)), texture(_MainTex, vec3(uv, 0.8))); }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { SetTexture 0 [_MainTex] 2D 0 \"!!GLES\" } SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"!!GLES3\" } }\n"
        "} } }\n";
    void GLESShadowQuality(ShadowQuality& out) { out = s_GLESShadowQuality; }
    // Writes over the stack below the caller, as the calls after a function's return do: whatever a
    // returned call left there is gone.
    __attribute__((noinline)) void OverwriteFreeStack()
    {
        volatile uint8_t bytes[32768];
        for (size_t i = 0; i < sizeof(bytes); ++i)
            bytes[i] = 0xA5;
    }
    Shader* s_CollectShader = nullptr;
    Object* FindCollectShader(int32_t, const char* name)
    {
        return std::strcmp(name, "Internal-PrePassCollectShadows.shader") == 0 ? s_CollectShader : nullptr;
    }

    // An axis-aligned box: the sample cube mesh (with its normals) scaled to the extent.
    class BoxRenderer : public BaseRenderer
    {
    public:
        BoxRenderer(Mesh& mesh, const Vector3f& centre, const Vector3f& extent, int32_t material)
            : BaseRenderer(kRendererMesh), m_Mesh(mesh), m_Centre(centre), m_Extent(extent), m_Material(material)
        {
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_CastShadows = kShadowCastingOn;
            m_SortingKey = MakeSortingKey(0, 0);
            UpdateTransformInfo();
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings& channels) override { DrawMeshWithVertexDeclaration(GetGfxDevice(), channels, m_Mesh, 0, nullptr); }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override
        {
            m_WorldAABB = AABB(m_Centre, m_Extent);
            m_WorldMatrix.SetTranslate(m_Centre);
            m_WorldMatrix.Scale(m_Extent * 2.0f);
            // Local lights test their reach through the matrix's kind: a scaled box that claimed no
            // scale was missed by every point light.
            m_TransformType = int32_t(ComputeTransformType(m_WorldMatrix, 1e-5f));
        }
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        RendererHandle handle;

    private:
        Mesh& m_Mesh;
        Vector3f m_Centre;
        Vector3f m_Extent;
        int32_t m_Material;
    };

    class ShadowsGLESTest : public GLESCameraTest
    {
    protected:
        void SetUp() override
        {
            EnsureLightingTestEnvironment();
            InitializeLightManager();
            // A collection material an earlier world looked for (and did not find) is looked for again.
            CleanupScreenSpaceShadows();
            GLESCameraTest::SetUp();
            // Screen-space collection reads the camera's depth texture, which the depth passes draw.
            // Point lights fall off through the built-in attenuation texture.
            ClassRegistry& registry = ClassRegistry::Get();
            if (registry.GetClassInfo(Texture2D::kClassID) == nullptr || registry.GetClassInfo(Cubemap::kClassID) == nullptr)
            {
                if (registry.GetClassInfo(Texture::kClassID) == nullptr)
                    RegisterTextureClass(registry);
                if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
                    RegisterTexture2DClass(registry);
                if (registry.GetClassInfo(Cubemap::kClassID) == nullptr)
                    RegisterCubemapClass(registry);
                registry.BuildClassTables();
            }
            InitBuiltinTextures();
            s_GLESShadowQuality = ShadowQuality();
            s_GLESShadowQuality.shadows = 1;
            s_GLESShadowQuality.shadowDistance = 40.0f;
            SetShadowQualitySource(&GLESShadowQuality);
            // The 32-pixel view gives a small map: the finest resolution keeps the box several
            // texels wide.
            quality = std::make_unique<ScopedQualityLevel>();
            quality->Level().shadowResolution = 3;
            quality->Level().shadows = 1;
            {
                // The collection shader compiles on both levels, with or without shadow samplers.
                ConsoleCapture console;
                s_CollectShader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
                EXPECT_TRUE(s_CollectShader->SetScript(GetCollectShadowsShaderText()));
                EXPECT_TRUE(s_CollectShader->IsSupported());
                EXPECT_EQ(console.Text(), "");
            }
            SetLightingBuiltinResourceFinder(&FindCollectShader);
            // The albedo is the built-in white texture: one white texel here.
            white = device->CreateTextureID();
            const uint8_t texel[3] = { 255, 255, 255 };
            device->UploadTexture2D(white, 2, texel, 3, 1, 1, kTexFormatRGB24, 1, 0, 0, 0);
            device->SetTextureParams(white, 2, 0, 1, 0, 0.0f, false, 0);
            GetActiveBuiltinParamValues().textures[FindBuiltinTextureParam("white")].SetTexture(white, 2, nullptr, -1);
            // The camera at the origin looks along +z, level with the box.
            camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
            Orvix::Material* material = MakeMaterial(GetStandardShaderText(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
            Add(Vector3f(0.0f, 0.3f, 6.0f), Vector3f(0.6f, 0.6f, 0.6f), material);
            Add(Vector3f(0.0f, -1.05f, 8.0f), Vector3f(20.0f, 0.05f, 20.0f), material);
        }

        // A shadowed light of the type; directional and spot lights shine along the rotation's +z.
        Light& MakeShadowedLight(int32_t type, const Vector3f& position, const Quaternionf& rotation)
        {
            lightObjects.push_back(&MakeGameObject("light"));
            TransformOf(*lightObjects.back()).SetPosition(position);
            TransformOf(*lightObjects.back()).SetRotation(rotation);
            Light* light = static_cast<Light*>(AddComponent(*lightObjects.back(), Light::kClassID, nullptr, nullptr));
            light->SetType(type);
            light->SetShadowType(1);
            light->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
            light->SetIntensity(1.0f);
            light->SetRange(12.0f);
            light->SetSpotAngle(100.0f);
            light->SetRenderMode(kLightRenderImportant);
            light->CacheTransform();
            light->Precalc();
            return *light;
        }
        void TearDown() override
        {
            for (auto& box : boxes)
                GetRendererScene().RemoveRenderer(box->handle);
            GetRendererScene().ProcessDeferredRemovals();
            boxes.clear();
            for (GameObject* object : lightObjects)
                DestroyGameObjectForTests(object);
            lightObjects.clear();
            SetLightingBuiltinResourceFinder(nullptr);
            SetShadowQualitySource(nullptr);
            quality.reset();
            GetActiveBuiltinParamValues().textures[FindBuiltinTextureParam("white")].Init();
            device->DeleteTexture(white);
            CleanupBuiltinTextures();
            GLESCameraTest::TearDown();
            s_CollectShader = nullptr;
            ReleaseLightingResources();
            ReleaseSkyboxGeometry();
        }

        void Add(const Vector3f& centre, const Vector3f& extent, Orvix::Material* material)
        {
            if (cube == nullptr)
            {
                cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
                BuildSampleMesh(*cube, kMeshSampleCube);
                made.push_back(cube);
            }
            boxes.push_back(std::make_unique<BoxRenderer>(*cube, centre, extent, material->GetInstanceID()));
            boxes.back()->handle = GetRendererScene().AddRenderer(boxes.back().get(), 0, boxes.back()->GetWorldBounds());
        }

        // The mean of the red, green and blue channels at the world point's pixel of the target.
        float Brightness(const std::vector<uint8_t>& pixels, const Vector3f& world)
        {
            const Vector3f viewport = camera->WorldToViewportPoint(world);
            const int x = std::clamp(int(viewport.x * 32.0f), 0, 31);
            const int y = std::clamp(int(viewport.y * 32.0f), 0, 31);
            const uint8_t* p = &pixels[size_t(y * 32 + x) * 4];
            return (float(p[0]) + float(p[1]) + float(p[2])) / 3.0f;
        }

        // The mean of the red, green and blue channels of the target's pixel (x, y).
        static float PixelBrightness(const std::vector<uint8_t>& pixels, int x, int y)
        {
            const uint8_t* p = &pixels[size_t(y * 32 + x) * 4];
            return (float(p[0]) + float(p[1]) + float(p[2])) / 3.0f;
        }

        // Where the ray through the centre of pixel (x, y) meets the ground's top (y = -1).
        Vector3f GroundPoint(int x, int y)
        {
            const Vector3f near = camera->ViewportToWorldPoint(Vector3f((float(x) + 0.5f) / 32.0f, (float(y) + 0.5f) / 32.0f, 1.0f));
            const Vector3f far = camera->ViewportToWorldPoint(Vector3f((float(x) + 0.5f) / 32.0f, (float(y) + 0.5f) / 32.0f, 2.0f));
            const float t = (-1.0f - near.y) / (far.y - near.y);
            return near + (far - near) * t;
        }

        std::vector<uint8_t> Frame()
        {
            RenderOffscreen();
            return ReadTarget();
        }

        // The first shadowed light's map as the camera now sees the scene, drawn outside a camera
        // render and read back through the depth-test material: four bytes per texel.
        struct MapImage
        {
            int width = 0, height = 0;
            std::vector<uint8_t> texels;
            Matrix4x4f worldToShadow;
            uint8_t At(int x, int y, int channel) const { return texels[size_t(y * width + x) * 4 + size_t(channel)]; }
        };
        MapImage ReadShadowMap(Orvix::Material& depthTests)
        {
            MapImage image;
            CullOutput output;
            EXPECT_TRUE(CullCameraAndLights(*camera, output, kCullFlagNeedsLighting));
            CullLightData* lights = GetCullLightData(output);
            if (lights == nullptr)
                return image;
            MinMaxAABB receivers(Vector3f(1e30f, 1e30f, 1e30f), Vector3f(-1e30f, -1e30f, -1e30f));
            for (auto& box : boxes)
            {
                receivers.m_Min = Min(receivers.m_Min, box->GetWorldBounds().GetMin());
                receivers.m_Max = Max(receivers.m_Max, box->GetWorldBounds().GetMax());
            }
            for (const ActiveLight& active : lights->activeLights.lights)
            {
                if (active.shadowedLight == nullptr)
                    continue;
                ShadowMapJobHeader* header = PrepareShadowMap(output, active, receivers);
                if (header == nullptr)
                    return image;
                device->BeginFrame();
                RenderShadowMap(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, *header, GetDefaultPassContext());
                RenderTexture* map = header->renderTexture;
                if (map != nullptr)
                {
                    image.width = map->GetWidth();
                    image.height = map->GetHeight();
                    image.worldToShadow = header->worldToShadow[0];
                    RenderTexture* tests = GetRenderBufferManager().GetTempBuffer(image.width, image.height, 0, kRTFormatARGB32, 0, 0, 1);
                    Blit(GetGfxDevice(), map, tests, &depthTests, 0, true, 0);
                    image.texels.assign(size_t(image.width * image.height * 4), 0);
                    ImageView view(image.width, image.height, image.width * 4, kTexFormatRGBA32, image.texels.data());
                    EXPECT_TRUE(device->ReadbackImage(view, 0, 0, image.width, image.height, 0, 0));
                    RenderTexture::SetActive(nullptr, 0, -1, 0);
                    GetRenderBufferManager().ReleaseTempBuffer(tests);
                    GetRenderBufferManager().ReleaseTempBuffer(map);
                }
                device->EndFrame();
                ReleaseShadowMapJobHeader(header);
                break;
            }
            return image;
        }

        std::vector<GameObject*> lightObjects;
        std::unique_ptr<ScopedQualityLevel> quality;
        Mesh* cube = nullptr;
        TextureID white;
        std::vector<std::unique_ptr<BoxRenderer>> boxes;
    };
}

// Straight down, tilted a hair so no plane of the view is parallel to the light.
const Quaternionf kStraightDown(0.7064f, 0.0f, 0.03f, 0.7071f);

TEST_P(ShadowsGLESTest, GroundUnderTheBoxReadsBackInShadowWithEachCascadeCount)
{
    MakeShadowedLight(kLightDirectional, Vector3f(), kStraightDown);
    const bool collects = GetGraphicsCaps().hasScreenSpaceShadows;
    const Vector3f under(0.0f, -1.0f, 6.0f);
    const Vector3f beside(-2.2f, -1.0f, 6.0f);
    for (int32_t cascades : { 1, 2, 4 })
    {
        SCOPED_TRACE(cascades);
        s_GLESShadowQuality.shadowCascades = cascades;
        ConsoleCapture console;
        const std::vector<uint8_t> pixels = Frame();
        EXPECT_EQ(console.Text(), "");
        const float dark = Brightness(pixels, under);
        const float lit = Brightness(pixels, beside);
        EXPECT_GT(lit, 100.0f) << "the sun lights the ground";
        if (collects)
        {
            EXPECT_LT(dark, 0.5f * lit) << dark << " under the box against " << lit << " beside it";
        }
        else
        {
            EXPECT_NEAR(dark, lit, 2.0f) << "without native shadow maps the ground is unshadowed";
        }
    }
}

// A lightmapped ground takes the realtime sun in its additive pass, not in its base pass: that pass
// reads the collected screen-space shadows as the base pass does, so the ground under the box keeps
// only the ground's lightmapped ambient, which a frame without the sun shows.
TEST_P(ShadowsGLESTest, ALightmappedGroundTakesTheSunsShadowInItsAdditivePass)
{
    boxes[1]->m_LightmapIndex = 0;
    const Vector3f under(0.0f, -1.0f, 6.0f);
    const Vector3f beside(-2.2f, -1.0f, 6.0f);
    const float ambient = Brightness(Frame(), under);
    MakeShadowedLight(kLightDirectional, Vector3f(), kStraightDown);
    ConsoleCapture console;
    const std::vector<uint8_t> pixels = Frame();
    EXPECT_EQ(console.Text(), "");
    const float dark = Brightness(pixels, under);
    const float lit = Brightness(pixels, beside);
    EXPECT_GT(lit, ambient + 60.0f) << "the sun lights the ground";
    if (GetGraphicsCaps().hasScreenSpaceShadows)
    {
        EXPECT_NEAR(dark, ambient, 3.0f) << "the sun reaches the ground under the box";
    }
    else
    {
        EXPECT_NEAR(dark, lit, 2.0f) << "without native shadow maps the ground is unshadowed";
    }
}

// The deferred paths prepare their lights' shadow map jobs after the geometry pass and draw the
// maps later, in the light stage; each job reads the receiver bounds then, so the bounds it was
// prepared with must still hold after the preparing call has returned and the stack moved on.
TEST_P(ShadowsGLESTest, DeferredShadowJobsStillReadTheirReceiverBoundsAfterThePreparingCall)
{
    MakeShadowedLight(kLightDirectional, Vector3f(), kStraightDown);
    CullOutput output;
    ASSERT_TRUE(CullCameraAndLights(*camera, output, kCullFlagNeedsLighting));
    RenderLoopContext context(camera);
    context.device = &GetGfxDevice();
    context.cullOutput = &output;
    DeferredPathFrame frame;
    frame.boundsMin = Vector3f(-3.0f, -1.1f, 2.0f);
    frame.boundsMax = Vector3f(3.0f, 1.0f, 9.0f);
    PrepareDeferredPathLights(context, frame);
    OverwriteFreeStack();
    std::vector<const ShadowMapJobHeader*> jobs;
    for (const DeferredLightRecord& record : frame.lights)
        if (record.job != nullptr)
            jobs.push_back(record.job);
    if (frame.mainLight.job != nullptr)
        jobs.push_back(frame.mainLight.job);
    ASSERT_EQ(jobs.size(), 1u) << "the sun gets one shadow map job";
    ASSERT_NE(jobs[0]->receiverBounds, nullptr);
    // The bounds padded by 0.01 on each side.
    EXPECT_NEAR(jobs[0]->receiverBounds->m_Min.x, -3.01f, 1e-5f);
    EXPECT_NEAR(jobs[0]->receiverBounds->m_Min.y, -1.11f, 1e-5f);
    EXPECT_NEAR(jobs[0]->receiverBounds->m_Min.z, 1.99f, 1e-5f);
    EXPECT_NEAR(jobs[0]->receiverBounds->m_Max.x, 3.01f, 1e-5f);
    EXPECT_NEAR(jobs[0]->receiverBounds->m_Max.y, 1.01f, 1e-5f);
    EXPECT_NEAR(jobs[0]->receiverBounds->m_Max.z, 9.01f, 1e-5f);
    ReleaseDeferredLightShadows(frame.lights, frame.mainLight);
}

// A spot light above the box lights the ground through the additive pass; its depth map puts the
// ground under the box in shadow.
TEST_P(ShadowsGLESTest, SpotShadowsDarkenTheGroundUnderTheBox)
{
    const bool shadowed = GetGraphicsCaps().supportsScreenSpaceShadows;
    const Vector3f under(0.0f, -1.0f, 6.0f);
    const Vector3f beside(-1.5f, -1.0f, 6.0f);
    {
        Light& spot = MakeShadowedLight(kLightSpot, Vector3f(0.0f, 3.0f, 6.0f), kStraightDown);
        ConsoleCapture console;
        const std::vector<uint8_t> pixels = Frame();
        EXPECT_EQ(console.Text(), "");
        const float dark = Brightness(pixels, under);
        const float lit = Brightness(pixels, beside);
        EXPECT_GT(lit, 30.0f) << "the spot light reaches the ground beside the box";
        if (shadowed)
        {
            EXPECT_LT(dark, 0.5f * lit) << dark << " under the box against " << lit << " beside it";
        }
        else
        {
            // Unshadowed, the cone's centre is at least as bright as its side.
            EXPECT_GE(dark, 0.8f * lit) << "without shadow maps the ground is unshadowed";
        }
        spot.GetGameObject().SetActive(false);
    }
}

// An unshadowed point light above the ground lights it through the additive pass alone (the base
// pass has no light and no ambient): every ground pixel in front of the box reads back the light's
// falloff at the point its centre shows, times the cosine to the light. This reads the attenuation
// texture through the light matrix, the light's colour and the additive blend together.
TEST_P(ShadowsGLESTest, PointLightLightsTheGroundWithItsFalloff)
{
    const Vector3f position(0.0f, 3.0f, 6.0f);
    Light& point = MakeShadowedLight(kLightPoint, position, kStraightDown);
    point.SetShadowType(0);
    ConsoleCapture console;
    const std::vector<uint8_t> pixels = Frame();
    EXPECT_EQ(console.Text(), "");
    int checked = 0;
    float worst = 0.0f;
    std::string at;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const Vector3f ground = GroundPoint(x, y);
            if (ground.z > 5.0f)
                continue;
            const Vector3f toLight = position - ground;
            const float distance = Magnitude(toLight);
            const float expected = 255.0f * LightAttenuate(distance * distance / (12.0f * 12.0f)) * (toLight.y / distance);
            const float difference = std::fabs(PixelBrightness(pixels, x, y) - expected);
            if (difference > worst)
            {
                worst = difference;
                at = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(PixelBrightness(pixels, x, y)) + " for " + std::to_string(expected);
            }
            ++checked;
        }
    EXPECT_GT(checked, 100);
    EXPECT_LE(worst, 3.0f) << "pixel " << at;
}

// A shadowed point light above the box renders its distance cube and puts the ground under the box
// in shadow where the device gathers receivers and has a cube format for the map; the ground beside
// the box stays as lit as without shadows. Where either is missing the light draws unshadowed, with
// nothing logged.
TEST_P(ShadowsGLESTest, PointShadowsDarkenTheGroundUnderTheBoxWhereACubeFormatExists)
{
    const Vector3f under(0.0f, -1.0f, 6.0f);
    const Vector3f beside(-1.5f, -1.0f, 6.0f);
    Light& point = MakeShadowedLight(kLightPoint, Vector3f(0.0f, 3.0f, 6.0f), kStraightDown);
    point.SetShadowType(0);
    const std::vector<uint8_t> unshadowed = Frame();
    const float litUnder = Brightness(unshadowed, under);
    const float litBeside = Brightness(unshadowed, beside);
    ASSERT_GT(litUnder, 30.0f) << "the point light reaches the ground under the box";
    point.SetShadowType(1);

    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    const bool cubeFormat = caps.hasCubeRenderTextures
        && (caps.needsColorCubeShadowMap ? caps.supportsRenderTextureFormat[kRTFormatARGB32]
                                         : caps.supportsRenderTextureFormat[kRTFormatRFloat] || caps.supportsRenderTextureFormat[kRTFormatRGFloat]
                                             || caps.supportsRenderTextureFormat[kRTFormatRHalf]);
    struct Case
    {
        const char* name;
        bool cubeTargets;
        bool shadowed;
    };
    const Case cases[] = {
        { "the device's caps", caps.hasCubeRenderTextures, caps.hasScreenSpaceShadows && cubeFormat },
        { "no cube render targets", false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        caps.hasCubeRenderTextures = c.cubeTargets;
        ConsoleCapture console;
        const std::vector<uint8_t> pixels = Frame();
        EXPECT_EQ(console.Text(), "");
        const float dark = Brightness(pixels, under);
        if (c.shadowed)
            EXPECT_LT(dark, 0.3f * litUnder) << dark << " under the box against " << litUnder << " unshadowed";
        else
            EXPECT_NEAR(dark, litUnder, 2.0f) << "unshadowed, the ground under the box is lit";
        EXPECT_NEAR(Brightness(pixels, beside), litBeside, 2.0f) << "the ground beside the box is not in shadow";
    }
    caps = saved;
}

// With stable fit the map follows the camera in whole texels: after a small move of the camera the
// map read back is the first one shifted by the whole number of texels the receivers' matrix moved
// (which moves a world point by whole texels too), so shadow edges do not swim. A texel or two may
// differ where a caster's edge passes through a texel centre and the rasteriser's rounding decides.
TEST_P(ShadowsGLESTest, StableFitMapShiftsByWholeTexelsWhenTheCameraMoves)
{
    MakeShadowedLight(kLightDirectional, Vector3f(), kStraightDown);
    s_GLESShadowQuality.shadowProjection = 1;
    s_GLESShadowQuality.shadowCascades = 1;
    // A short shadow distance keeps the box many texels wide in the small map.
    s_GLESShadowQuality.shadowDistance = 10.0f;
    Orvix::Material* depthTests = MakeMaterial(kMapDepthShader, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    struct Move
    {
        const char* name;
        Vector3f position;
        // Whether the map must move, and by at most how many texels along each axis.
        bool shifts;
        int most;
    };
    const Move moves[] = {
        { "a few texels", Vector3f(0.37f, 0.0f, 0.21f), true, 6 },
        { "under a texel", Vector3f(0.04f, 0.0f, 0.01f), false, 1 },
    };
    for (const Move& move : moves)
    {
        SCOPED_TRACE(move.name);
        TransformOf(*cameraObject).SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        camera->TransformChanged();
        ConsoleCapture console;
        const MapImage first = ReadShadowMap(*depthTests);
        TransformOf(*cameraObject).SetPosition(move.position);
        camera->TransformChanged();
        const MapImage moved = ReadShadowMap(*depthTests);
        EXPECT_EQ(console.Text(), "");
        ASSERT_GT(first.width, 0);
        ASSERT_EQ(moved.width, first.width);
        ASSERT_EQ(moved.height, first.height);

        // A box corner's texel position in both maps.
        const Vector3f corner(-0.6f, 0.9f, 5.4f);
        const Vector3f a = first.worldToShadow.MultiplyPoint3(corner);
        const Vector3f b = moved.worldToShadow.MultiplyPoint3(corner);
        const float shiftX = (b.x - a.x) * float(first.width), shiftY = (b.y - a.y) * float(first.height);
        EXPECT_NEAR(shiftX, std::round(shiftX), 1e-3f);
        EXPECT_NEAR(shiftY, std::round(shiftY), 1e-3f);
        const int dx = int(std::round(shiftX)), dy = int(std::round(shiftY));
        if (move.shifts)
        {
            EXPECT_TRUE(dx != 0 || dy != 0);
        }
        EXPECT_LE(std::max(std::abs(dx), std::abs(dy)), move.most) << dx << ", " << dy;

        // Texel by texel, away from the border: the box (depth below 0.6) and the far ground (below 0.8).
        const int border = 12;
        int boxTexels = 0, differing = 0;
        for (int y = border; y < first.height - border; ++y)
            for (int x = border; x < first.width - border; ++x)
            {
                boxTexels += first.At(x, y, 2) < 128 ? 1 : 0;
                bool differs = false;
                for (int channel : { 2, 3 })
                    differs = differs || ((first.At(x, y, channel) < 128) != (moved.At(x + dx, y + dy, channel) < 128));
                differing += differs ? 1 : 0;
            }
        EXPECT_GT(boxTexels, 40) << "the box is drawn into the map";
        EXPECT_LE(differing, 3) << "texels differ beyond the whole-texel shift " << dx << ", " << dy;
    }
}

namespace
{
    Orvix::Material* s_DeferredLights = nullptr;
    Orvix::Material* s_PrepassLights = nullptr;
    Orvix::Material* s_DeferredReflections = nullptr;
    Orvix::Material* ShadowPathMaterials(int32_t kind, int32_t)
    {
        return kind == kPathMaterialDeferredShading ? s_DeferredLights : kind == kPathMaterialLightPrepass ? s_PrepassLights : s_DeferredReflections;
    }
}

// Each light's shadow on screen through both deferred paths: a shadowed sun (collected in screen
// space), spot light (its depth map) and point light (its distance cube) above the box leave the
// ground under it dark in deferred and prepass frames that match the forward frame.
TEST_P(ShadowsGLESTest, DeferredAndPrepassFramesShadowTheGroundAsTheForwardFrameDoes)
{
    if (GetParam() == 2 || !GetGraphicsCaps().hasScreenSpaceShadows)
        return;
    UnregisterImageFilters();
    s_DeferredLights = MakeMaterial(FindDeferredShaderText("Internal-DeferredShading.shader"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    s_PrepassLights = MakeMaterial(FindDeferredShaderText("Internal-PrePassLighting.shader"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    s_DeferredReflections = MakeMaterial(FindDeferredShaderText("Internal-DeferredReflections.shader"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    SetRenderPathMaterialSource(&ShadowPathMaterials);
    const Vector3f under(0.0f, -1.0f, 6.0f);
    const Vector3f beside(-1.5f, -1.0f, 6.0f);
    struct Case
    {
        const char* name;
        int32_t type;
        Vector3f position;
    };
    const Case cases[] = {
        { "sun", kLightDirectional, Vector3f(0.0f, 5.0f, 6.0f) },
        { "spot", kLightSpot, Vector3f(0.0f, 3.0f, 6.0f) },
        { "point", kLightPoint, Vector3f(0.0f, 3.0f, 6.0f) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = MakeShadowedLight(c.type, c.position, kStraightDown);
        const std::vector<uint8_t> forward = RenderPathFrame(kRenderPathForward);
        ASSERT_LT(Brightness(forward, under), 0.5f * Brightness(forward, beside)) << "the forward frame's ground under the box is not in shadow";
        for (int32_t path : { kRenderPathDeferredShading, kRenderPathLightPrepass })
        {
            ConsoleCapture console;
            const std::vector<uint8_t> frame = RenderPathFrame(path);
            EXPECT_EQ(console.Text(), "") << "path " << path;
            EXPECT_LT(Brightness(frame, under), 0.5f * Brightness(frame, beside)) << "path " << path;
            const FrameDifference d = CompareFrames(forward, frame);
            EXPECT_LE(d.mean, 2.0) << "path " << path;
            EXPECT_GE(d.within8, 0.99) << "path " << path;
        }
        light.GetGameObject().SetActive(false);
    }
    camera->SetRenderingPath(kRenderPathForward);
    SetRenderPathMaterialSource(nullptr);
    s_DeferredLights = s_PrepassLights = s_DeferredReflections = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShadowsGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

// The deferred shading path on Mesa's OpenGL ES 3 device, pixels read back: an object writes its
// albedo and a neutral light value into the four G-buffer targets, the directional light multiplies
// its encoded colour into the light buffer under the G-buffer's stencil, and the final pass decodes
// the light buffer times the albedo into the camera's target, where the background keeps its clear.
// Then "Standard" with the built-in light shaders under a directional light, a spot light and two
// point lights (one leaving a layer out, its volume around the eye) matches the forward frame of the
// same scene, deferred and with a light prepass; a deferred camera's depth texture holds the depth
// its forward frame's has;
// its vertex-lit sub-shader matches the forward frame under a directional light; a probe-lit cube
// takes the same ambient deferred and with a light prepass as forward; a metallic surface
// reflects the default reflection, then a probe around the camera, through the reflections stage as
// its forward frame does.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/DepthPasses.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Shaders/DeferredShaderTexts.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "tools/DataWriter/LightProbeBaker.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Lighting/LightingGLESTest.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    const char kVertex[] =
        "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n";

    std::string Program(const std::string& fragment)
    {
        return std::string("  Program \"vp\" { SubProgram \"gles3 \" {\n\"!!GLES3\n") + kVertex + "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\n"
            + fragment + "#endif\n\" } }\n  Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3\" } }\n";
    }

    // Albedo in target 0, a flat normal in 2, no light yet (encoded 1) in 3.
    std::string GBufferShader()
    {
        return "Shader \"Test/GBufferFlat\" { Properties { _Color (\"C\", Color) = (1,1,1,1) }\n"
               "SubShader { Pass { Tags { \"LightMode\"=\"Deferred\" } Cull Off\n"
            + Program("uniform vec4 _Color;\nlayout(location = 0) out vec4 c0;\nlayout(location = 1) out vec4 c1;\n"
                      "layout(location = 2) out vec4 c2;\nlayout(location = 3) out vec4 c3;\n"
                      "void main() { c0 = _Color; c1 = vec4(0.0); c2 = vec4(0.5, 0.5, 1.0, 1.0); c3 = vec4(1.0); }\n")
            + "} } }\n";
    }

    // Pass 0 multiplies exp2(-light) into the light buffer; pass 1 decodes it times the albedo where
    // the stencil says a deferred object is.
    std::string PathShader()
    {
        return "Shader \"Test/DeferredLightsFlat\" { Properties { _SrcBlend (\"S\", Float) = 1 _DstBlend (\"D\", Float) = 1 }\n"
               "SubShader {\n"
               "  Pass { ZWrite Off Blend [_SrcBlend] [_DstBlend]\n"
            + Program("uniform vec4 _LightColor;\nout vec4 color;\nvoid main() { color = vec4(exp2(-_LightColor.rgb), 1.0); }\n")
            + "  }\n"
              "  Pass { ZWrite Off ZTest Always Cull Off Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal }\n"
            + Program("uniform sampler2D _LightBuffer;\nuniform sampler2D _CameraGBufferTexture0;\nout vec4 color;\n"
                      "void main() { vec2 uv = gl_FragCoord.xy / 32.0;\n"
                      "  color = vec4(-log2(texture(_LightBuffer, uv).rgb) * texture(_CameraGBufferTexture0, uv).rgb, 1.0); }\n")
            + "  }\n} }\n";
    }

    Orvix::Material* s_LightsMaterial = nullptr;
    Orvix::Material* LightsMaterial(int32_t kind, int32_t)
    {
        return kind == kPathMaterialDeferredShading ? s_LightsMaterial : nullptr;
    }

    Orvix::Material* s_RealLightsMaterial = nullptr;
    Orvix::Material* s_RealPrepassMaterial = nullptr;
    Orvix::Material* s_RealReflectionsMaterial = nullptr;
    Orvix::Material* RealPathMaterials(int32_t kind, int32_t)
    {
        return kind == kPathMaterialDeferredShading ? s_RealLightsMaterial
            : kind == kPathMaterialLightPrepass     ? s_RealPrepassMaterial
                                                    : s_RealReflectionsMaterial;
    }

    // The left half of the view, drawn through the mesh path with the pass's channels.
    class HalfRenderer : public BaseRenderer
    {
    public:
        HalfRenderer(Mesh* mesh, int32_t material) : BaseRenderer(kRendererMesh), m_Mesh(mesh), m_Material(material)
        {
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 10.0f, 0.01f));
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
            UpdateTransformInfo();
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings& channels) override { DrawMeshWithVertexDeclaration(GetGfxDevice(), channels, *m_Mesh, 0, nullptr); }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override
        {
            m_WorldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, 5.0f));
            m_WorldAABB = AABB(Vector3f(0.0f, 0.0f, 5.0f), m_LocalAABB.m_Extent);
        }
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        RendererHandle handle;

    private:
        Mesh* m_Mesh;
        int32_t m_Material;
    };

    class DeferredPathsGLESTest : public LightingGLESTest
    {
    protected:
        void SetUp() override
        {
            LightingGLESTest::SetUp();
        }
        // The built-in light-stage shaders as the paths' materials; the deferred shading and
        // reflections shaders carry ES 3 programs only.
        void UseBuiltinPathMaterials()
        {
            const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
            if (GetParam() == 3)
            {
                s_RealLightsMaterial = MakeMaterial(FindDeferredShaderText("Internal-DeferredShading.shader"), white);
                s_RealReflectionsMaterial = MakeMaterial(FindDeferredShaderText("Internal-DeferredReflections.shader"), white);
            }
            s_RealPrepassMaterial = MakeMaterial(FindDeferredShaderText("Internal-PrePassLighting.shader"), white);
            SetRenderPathMaterialSource(&RealPathMaterials);
        }

        void TearDown() override
        {
            SetRenderPathMaterialSource(nullptr);
            s_LightsMaterial = nullptr;
            s_RealLightsMaterial = s_RealPrepassMaterial = s_RealReflectionsMaterial = nullptr;
            GLESCameraTest::TearDown();
            ReleaseLightingResources();
        }

        // Red, green and blue at pixel (x, y) of the 32 x 32 target.
        std::vector<uint8_t> PixelAt(int32_t x, int32_t y)
        {
            const std::vector<uint8_t> pixels = ReadTarget();
            const size_t at = size_t(y * 32 + x) * 4;
            return std::vector<uint8_t>(pixels.begin() + at, pixels.begin() + at + 3);
        }
    };
}

TEST_P(DeferredPathsGLESTest, TheLightBufferTimesTheAlbedoReachesTheTargetOnlyWhereObjectsAre)
{
    // ES 2.0 has no multiple targets: its cameras draw deferred shading forward.
    if (GetParam() == 2)
    {
        EXPECT_FALSE(GetGraphicsCaps().hasDeferredShading);
        camera->SetRenderingPath(kRenderPathDeferredShading);
        EXPECT_EQ(camera->CalculateRenderingPath(), kRenderPathForward);
        return;
    }
    ASSERT_TRUE(GetGraphicsCaps().hasDeferredShading);
    // An intermediate target's copy needs the built-in blit shader, which this world lacks: without
    // the image filters the camera draws straight into its target.
    UnregisterImageFilters();
    s_LightsMaterial = MakeMaterial(PathShader().c_str(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    SetRenderPathMaterialSource(&LightsMaterial);
    Orvix::Material* albedo = MakeMaterial(GBufferShader().c_str(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));

    // A quad over the left half of the view, 5 units ahead (the camera looks down +z here).
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    const Vector3f positions[4] = { Vector3f(-20, -20, 0), Vector3f(0, -20, 0), Vector3f(0, 20, 0), Vector3f(-20, 20, 0) };
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(1, false);
    const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
    ASSERT_TRUE(mesh->SetTriangles(indices, 6, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
    made.push_back(mesh);
    HalfRenderer renderer(mesh, albedo->GetInstanceID());
    renderer.handle = GetRendererScene().AddRenderer(&renderer, 0, AABB(Vector3f(0.0f, 0.0f, 5.0f), Vector3f(20.0f, 20.0f, 0.01f)));

    GameObject& lightObject = MakeGameObject("sun");
    TransformOf(lightObject).SetRotation(Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f));
    Light& sun = *static_cast<Light*>(AddComponent(lightObject, Light::kClassID, nullptr, nullptr));
    sun.SetType(kLightDirectional);
    sun.SetColor(ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f));
    sun.SetIntensity(1.0f);
    sun.CacheTransform();
    sun.Precalc();

    camera->SetRenderingPath(kRenderPathDeferredShading);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_EQ(camera->CalculateRenderingPath(), kRenderPathDeferredShading);
    RenderOffscreen();
    // Which half the quad covers depends on the view's handedness: one side lit, the other clear.
    const std::vector<uint8_t> left = PixelAt(4, 16);
    const std::vector<uint8_t> right = PixelAt(27, 16);
    const std::vector<uint8_t> lit{ 128, 64, 0 };
    const std::vector<uint8_t> background{ 0, 0, 255 };
    auto near = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(int(a[i]) - int(b[i])) > 2)
                return false;
        return true;
    };
    EXPECT_TRUE((near(left, lit) && near(right, background)) || (near(right, lit) && near(left, background)))
        << int(left[0]) << "," << int(left[1]) << "," << int(left[2]) << " / " << int(right[0]) << "," << int(right[1]) << "," << int(right[2]);

    GetRendererScene().RemoveRenderer(renderer.handle);
    GetRendererScene().ProcessDeferredRemovals();
    DestroyGameObjectForTests(&lightObject);
}

namespace
{
    // The probe volume mesh; the light volumes stay missing (lights draw as quads).
    Mesh* s_ProbeCube = nullptr;
    Object* FindProbeCube(int32_t classID, const char* name)
    {
        return classID == Mesh::kClassID && std::string(name) == "Cube.fbx" ? s_ProbeCube : nullptr;
    }

    // A cube of the sample mesh (normals and uvs) placed and scaled, on a layer, that can take its
    // light from probes.
    class CubeRenderer : public MeshTestRenderer
    {
    public:
        CubeRenderer(Mesh* mesh, int32_t material, const Vector3f& position, float scale, uint32_t layer)
            : MeshTestRenderer(mesh, material, position, scale, Vector3f(0.5f, 0.5f, 0.5f), layer)
        {
        }
        AABB WorldBounds() const { return m_WorldAABB; }
        void BlendProbes() { m_ReflectionProbeUsage = 1; }
        void UseLightProbes() { m_LightProbeUsage = 1; }
    };

}

TEST_P(DeferredPathsGLESTest, StandardDrawnDeferredAndWithALightPrepassMatchesItsForwardFrame)
{
    UnregisterImageFilters();
    InitBuiltinTextures();
    // Every light per pixel.
    ScopedQualityLevel quality;
    quality.Level().pixelLightCount = 8;
    // The deferred shading shaders carry ES 3 programs only; ES 2 draws that path forward.
    UseBuiltinPathMaterials();
    Orvix::Material* standard = MakeMaterial(GetStandardShaderText(), ColorRGBAf(0.9f, 0.8f, 0.7f, 1.0f));
    Mesh* cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    BuildSampleMesh(*cube, kMeshSampleCube);
    made.push_back(cube);
    // A wall behind two cubes; the right cube is on layer 3, which the second point light leaves out.
    CubeRenderer wall(cube, standard->GetInstanceID(), Vector3f(0.0f, 0.0f, 16.0f), 20.0f, 0);
    CubeRenderer left(cube, standard->GetInstanceID(), Vector3f(-1.2f, 0.0f, 5.0f), 1.0f, 0);
    CubeRenderer right(cube, standard->GetInstanceID(), Vector3f(1.2f, 0.0f, 5.0f), 1.0f, 3);
    for (CubeRenderer* r : { &wall, &left, &right })
        r->handle = GetRendererScene().AddRenderer(r, 0, r->WorldBounds());

    std::vector<GameObject*> lights;
    auto addLight = [&](int32_t type, const Vector3f& position, const Quaternionf& rotation, const ColorRGBAf& color, float range, uint32_t mask) -> Light& {
        GameObject& object = MakeGameObject("light");
        TransformOf(object).SetPosition(position);
        TransformOf(object).SetRotation(rotation);
        Light& light = *static_cast<Light*>(AddComponent(object, Light::kClassID, nullptr, nullptr));
        light.SetType(type);
        light.SetColor(color);
        light.SetIntensity(1.0f);
        light.SetRange(range);
        light.SetCullingMask(mask);
        light.CacheTransform();
        light.Precalc();
        lights.push_back(&object);
        return light;
    };
    addLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), NormalizeSafe(Quaternionf(0.15f, 0.1f, 0.0f, 1.0f)), ColorRGBAf(0.35f, 0.35f, 0.3f, 1.0f), 10.0f, 0xFFFFFFFFu);
    addLight(kLightPoint, Vector3f(-1.0f, 1.0f, 9.0f), Quaternionf::Identity(), ColorRGBAf(0.6f, 0.3f, 0.1f, 1.0f), 12.0f, 0xFFFFFFFFu);
    // Its volume reaches past the near plane, around the eye: drawn front-culled with Greater.
    addLight(kLightPoint, Vector3f(1.5f, -0.5f, 1.5f), Quaternionf::Identity(), ColorRGBAf(0.1f, 0.3f, 0.5f, 1.0f), 6.0f, ~(1u << 3));
    // A spot light from the upper left onto the wall and the cubes.
    Light& spot = addLight(kLightSpot, Vector3f(-2.0f, 2.0f, 1.0f), NormalizeSafe(Quaternionf(0.1f, 0.15f, 0.0f, 1.0f)), ColorRGBAf(0.5f, 0.45f, 0.3f, 1.0f),
        16.0f, 0xFFFFFFFFu);
    spot.SetSpotAngle(50.0f);
    spot.Precalc();

    const std::vector<uint8_t> forward = RenderPathFrame(kRenderPathForward);
    int32_t litPixels = 0;
    for (size_t i = 0; i < forward.size(); i += 4)
        litPixels += forward[i] + forward[i + 1] + forward[i + 2] > 30 && !(forward[i] == 255 && forward[i + 2] == 255) ? 1 : 0;
    // The scene is lit somewhere, or the comparison proves nothing.
    EXPECT_GT(litPixels, 200);
    for (int32_t path : { kRenderPathDeferredShading, kRenderPathLightPrepass })
    {
        const FrameDifference d = CompareFrames(forward, RenderPathFrame(path));
        EXPECT_LE(d.mean, 2.0) << "path " << path;
        EXPECT_GE(d.within8, 0.99) << "path " << path;
    }
    // With HDR the camera's target is the light buffer and the lights add into it.
    camera->SetHDR(true);
    if (GetParam() == 3 && camera->IsHDRActive(kRenderPathDeferredShading))
    {
        const FrameDifference d = CompareFrames(forward, RenderPathFrame(kRenderPathDeferredShading));
        EXPECT_LE(d.mean, 2.0) << "deferred with HDR";
        EXPECT_GE(d.within8, 0.99) << "deferred with HDR";
    }
    camera->SetHDR(false);

    for (CubeRenderer* r : { &wall, &left, &right })
        GetRendererScene().RemoveRenderer(r->handle);
    GetRendererScene().ProcessDeferredRemovals();
    for (GameObject* object : lights)
        DestroyGameObjectForTests(object);
    CleanupBuiltinTextures();
}

namespace
{
    // The camera's depth texture over the view: its value in red and the next eight bits in green,
    // so a depth that differs anywhere past the first byte still shows.
    const char kDepthViewShader[] =
        "Shader \"Test/DepthView\" {\n"
        "SubShader { Pass { ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" {\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nprecision highp float;\nuniform highp sampler2D _CameraDepthTexture;\n"
        "void main() { float d = texture2D(_CameraDepthTexture, gl_FragCoord.xy / 32.0).r; gl_FragColor = vec4(d, fract(d * 255.0), 0.0, 1.0); }\n"
        "#endif\n\" }\n"
        "    SubProgram \"gles3 \" {\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform highp sampler2D _CameraDepthTexture;\nout vec4 color;\n"
        "void main() { float d = texture(_CameraDepthTexture, gl_FragCoord.xy / 32.0).r; color = vec4(d, fract(d * 255.0), 0.0, 1.0); }\n"
        "#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} } }\n";
}

TEST_P(DeferredPathsGLESTest, ADeferredCamerasDepthTextureHoldsTheDepthOfItsForwardFrame)
{
    UnregisterImageFilters();
    InitBuiltinTextures();
    UseBuiltinPathMaterials();
    Orvix::Material* standard = MakeMaterial(GetStandardShaderText(), ColorRGBAf(0.9f, 0.8f, 0.7f, 1.0f));
    Orvix::Material* depthView = MakeMaterial(kDepthViewShader, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    Mesh* cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    BuildSampleMesh(*cube, kMeshSampleCube);
    made.push_back(cube);
    // A wall and two cubes at other depths, under a sun.
    CubeRenderer wall(cube, standard->GetInstanceID(), Vector3f(0.0f, 0.0f, 16.0f), 20.0f, 0);
    CubeRenderer nearBox(cube, standard->GetInstanceID(), Vector3f(-1.2f, 0.3f, 4.0f), 1.0f, 0);
    CubeRenderer farBox(cube, standard->GetInstanceID(), Vector3f(1.5f, -0.4f, 7.0f), 1.5f, 0);
    for (CubeRenderer* r : { &wall, &nearBox, &farBox })
        r->handle = GetRendererScene().AddRenderer(r, 0, r->WorldBounds());
    GameObject& sunObject = MakeGameObject("sun");
    TransformOf(sunObject).SetRotation(NormalizeSafe(Quaternionf(0.15f, 0.1f, 0.0f, 1.0f)));
    Light& sun = *static_cast<Light*>(AddComponent(sunObject, Light::kClassID, nullptr, nullptr));
    sun.SetType(kLightDirectional);
    sun.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    sun.CacheTransform();
    sun.Precalc();
    camera->SetDepthTextureMode(1);
    // The forward camera draws its depth texture through the depth passes' hook.

    auto depthAfter = [&](int32_t path) {
        RenderPathFrame(path);
        Blit(GetGfxDevice(), nullptr, target, depthView, 0, true, 0);
        return ReadTarget();
    };
    const std::vector<uint8_t> forward = depthAfter(kRenderPathForward);
    std::set<uint32_t> depths;
    for (size_t i = 0; i < forward.size(); i += 4)
        depths.insert(uint32_t(forward[i]) << 8 | forward[i + 1]);
    // The wall and both cubes: depth that varies, not a cleared or flat texture.
    EXPECT_GE(depths.size(), 3u);
    // ES 2 draws deferred shading forward; its light prepass reads the base passes' own depth.
    const std::vector<int32_t> paths = GetParam() == 3 ? std::vector<int32_t>{ kRenderPathDeferredShading, kRenderPathLightPrepass }
                                                       : std::vector<int32_t>{ kRenderPathLightPrepass };
    for (int32_t path : paths)
    {
        const FrameDifference d = CompareFrames(forward, depthAfter(path));
        EXPECT_LE(d.mean, 1.0) << "path " << path;
        EXPECT_GE(d.within8, 0.99) << "path " << path;
    }
    camera->SetDepthTextureMode(0);

    for (CubeRenderer* r : { &wall, &nearBox, &farBox })
        GetRendererScene().RemoveRenderer(r->handle);
    GetRendererScene().ProcessDeferredRemovals();
    DestroyGameObjectForTests(&sunObject);
    CleanupBuiltinTextures();
}

TEST_P(DeferredPathsGLESTest, AProbeLitCubeTakesTheSameAmbientDeferredAsForward)
{
    if (GetParam() == 2)
        return;
    UnregisterImageFilters();
    InitBuiltinTextures();
    BakeScene bake;
    bake.ambient = ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f);
    BakeLight sun;
    sun.toLight = Normalize(Vector3f(0.3f, 0.4f, -1.0f));
    sun.color = ColorRGBAf(0.6f, 0.5f, 0.3f, 1.0f);
    bake.lights = { sun };
    LightProbes* lightProbes = MakeLightProbeLattice(Vector3f(-4, -4, 2), Vector3f(4, 4, 10), 2, 2, 2, bake);
    ASSERT_NE(lightProbes, nullptr);
    LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
    settings->Reset();
    settings->SetLightProbes(lightProbes);
    Object* saved = GetManagerFromContext(kLightmapSettingsSlot);
    SetManagerInContext(kLightmapSettingsSlot, settings);

    UseBuiltinPathMaterials();
    Orvix::Material* standard = MakeMaterial(GetStandardShaderText(), ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f));
    Mesh* cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    BuildSampleMesh(*cube, kMeshSampleCube);
    made.push_back(cube);
    // Only probe light: no light component, the cube filling the view.
    CubeRenderer box(cube, standard->GetInstanceID(), Vector3f(0.0f, 0.0f, 6.0f), 4.0f, 0);
    box.UseLightProbes();
    box.handle = GetRendererScene().AddRenderer(&box, 0, box.WorldBounds());
    const std::vector<uint8_t> forward = RenderPathFrame(kRenderPathForward);
    const size_t centre = (16 * 32 + 16) * 4;
    // The probes' ambient lights the cube (blue from the baked ambient above red).
    EXPECT_GT(int(forward[centre]) + int(forward[centre + 1]) + int(forward[centre + 2]), 30);
    for (int32_t path : { kRenderPathDeferredShading, kRenderPathLightPrepass })
    {
        const std::vector<uint8_t> other = RenderPathFrame(path);
        SCOPED_TRACE(testing::Message() << "path " << path << " centre forward " << int(forward[centre]) << "," << int(forward[centre + 1]) << ","
                                        << int(forward[centre + 2]) << " other " << int(other[centre]) << "," << int(other[centre + 1]) << ","
                                        << int(other[centre + 2]));
        const FrameDifference d = CompareFrames(forward, other);
        EXPECT_LE(d.mean, 2.0);
        EXPECT_GE(d.within8, 0.99);
    }
    GetRendererScene().RemoveRenderer(box.handle);
    GetRendererScene().ProcessDeferredRemovals();
    SetManagerInContext(kLightmapSettingsSlot, saved);
    DestroySingleObject(settings);
    DestroySingleObject(lightProbes);
    CleanupBuiltinTextures();
}

TEST_P(DeferredPathsGLESTest, StandardDrawnVertexLitMatchesItsForwardFrameUnderADirectionalLight)
{
    UnregisterImageFilters();
    InitBuiltinTextures();
    Orvix::Material* standard = MakeMaterial(GetStandardShaderText(), ColorRGBAf(0.9f, 0.8f, 0.7f, 1.0f));
    Mesh* cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    BuildSampleMesh(*cube, kMeshSampleCube);
    made.push_back(cube);
    CubeRenderer wall(cube, standard->GetInstanceID(), Vector3f(0.0f, 0.0f, 16.0f), 20.0f, 0);
    // Off the axis, so its side and bottom faces show.
    CubeRenderer box(cube, standard->GetInstanceID(), Vector3f(1.6f, 1.2f, 4.0f), 1.5f, 0);
    for (CubeRenderer* r : { &wall, &box })
        r->handle = GetRendererScene().AddRenderer(r, 0, r->WorldBounds());
    GameObject& object = MakeGameObject("sun");
    TransformOf(object).SetRotation(NormalizeSafe(Quaternionf(0.2f, -0.3f, 0.0f, 1.0f)));
    Light& sun = *static_cast<Light*>(AddComponent(object, Light::kClassID, nullptr, nullptr));
    sun.SetType(kLightDirectional);
    sun.SetColor(ColorRGBAf(0.7f, 0.6f, 0.5f, 1.0f));
    sun.SetIntensity(1.0f);
    sun.CacheTransform();
    sun.Precalc();

    const std::vector<uint8_t> forward = RenderPathFrame(kRenderPathForward);
    const std::vector<uint8_t> vertexLit = RenderPathFrame(kRenderPathVertexLit);
    // The box side facing away from the light is darker than the wall: not one flat colour.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < forward.size(); i += 4)
        colours.insert(uint32_t(forward[i]) << 16 | uint32_t(forward[i + 1]) << 8 | forward[i + 2]);
    EXPECT_GE(colours.size(), 2u);
    const FrameDifference d = CompareFrames(forward, vertexLit);
    EXPECT_LE(d.mean, 2.0);
    EXPECT_GE(d.within8, 0.99);

    for (CubeRenderer* r : { &wall, &box })
        GetRendererScene().RemoveRenderer(r->handle);
    GetRendererScene().ProcessDeferredRemovals();
    DestroyGameObjectForTests(&object);
    CleanupBuiltinTextures();
}

TEST_P(DeferredPathsGLESTest, AMetallicSurfaceReflectsTheDefaultReflectionAndThenAProbeAsItsForwardFrameDoes)
{
    if (GetParam() == 2)
        return;
    UnregisterImageFilters();
    InitBuiltinTextures();
    ASSERT_NE(GetReflectionProbesPtr(), nullptr);
    // A cube of one colour as the scene's default reflection: each face of a cube render texture
    // cleared to it.
    RenderTexture* sky = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    sky->SetWidth(16);
    sky->SetHeight(16);
    sky->SetDimension(kTexDimCube);
    sky->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(sky->Create());
    made.push_back(sky);
    const float skyColor[4] = { 0.8f, 0.5f, 0.15f, 1.0f };
    for (int32_t face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(sky, 0, face, 0);
        device->Clear(kClearColor, skyColor, 1.0f, 0);
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    GetReflectionProbes().SetDefaultReflection(sky, 1.0f);

    UseBuiltinPathMaterials();
    Orvix::Material* shiny = MakeMaterial(GetStandardShaderText(), ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f));
    shiny->SetFloat(MakePropertyName("_Metallic"), 0.6f);
    Mesh* cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    BuildSampleMesh(*cube, kMeshSampleCube);
    made.push_back(cube);
    CubeRenderer wall(cube, shiny->GetInstanceID(), Vector3f(0.0f, 0.0f, 16.0f), 20.0f, 0);
    wall.handle = GetRendererScene().AddRenderer(&wall, 0, wall.WorldBounds());
    GameObject& object = MakeGameObject("sun");
    TransformOf(object).SetRotation(NormalizeSafe(Quaternionf(0.15f, 0.1f, 0.0f, 1.0f)));
    Light& sun = *static_cast<Light*>(AddComponent(object, Light::kClassID, nullptr, nullptr));
    sun.SetType(kLightDirectional);
    sun.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    sun.SetIntensity(1.0f);
    sun.CacheTransform();
    sun.Precalc();
    // A point light before the wall: its diffuse share on the metallic surface, as the sun's.
    GameObject& pointObject = MakeGameObject("point");
    TransformOf(pointObject).SetPosition(Vector3f(0.5f, 0.5f, 4.0f));
    Light& point = *static_cast<Light*>(AddComponent(pointObject, Light::kClassID, nullptr, nullptr));
    point.SetType(kLightPoint);
    point.SetColor(ColorRGBAf(0.6f, 0.3f, 0.1f, 1.0f));
    point.SetRange(6.0f);
    point.CacheTransform();
    point.Precalc();

    const std::vector<uint8_t> forward = RenderPathFrame(kRenderPathForward);
    const std::vector<uint8_t> deferred = RenderPathFrame(kRenderPathDeferredShading);
    const size_t centre = (16 * 32 + 16) * 4;
    {
        SCOPED_TRACE(testing::Message() << "centre forward " << int(forward[centre]) << "," << int(forward[centre + 1]) << "," << int(forward[centre + 2])
                                        << " deferred " << int(deferred[centre]) << "," << int(deferred[centre + 1]) << "," << int(deferred[centre + 2]));
        // The reflection tints the wall: red well above blue in the forward frame.
        EXPECT_GT(int(forward[centre]) - int(forward[centre + 2]), 40);
        const FrameDifference d = CompareFrames(forward, deferred);
        EXPECT_LE(d.mean, 2.0);
        EXPECT_GE(d.within8, 0.99);
    }

    // A custom probe of another colour around the whole scene (and the camera): the wall, blending
    // probes, reflects it forward; deferred draws its box's back faces behind the wall.
    RenderTexture* blue = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    blue->SetWidth(16);
    blue->SetHeight(16);
    blue->SetDimension(kTexDimCube);
    blue->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(blue->Create());
    made.push_back(blue);
    const float blueColor[4] = { 0.1f, 0.3f, 0.9f, 1.0f };
    for (int32_t face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(blue, 0, face, 0);
        device->Clear(kClearColor, blueColor, 1.0f, 0);
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    GameObject& probeObject = MakeGameObject("probe");
    TransformOf(probeObject).SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(probeObject, ReflectionProbe::kClassID, nullptr, nullptr));
    probe.m_Mode = kReflectionProbeCustom;
    probe.m_CustomBakedTexture = PPtr<Texture>(blue);
    probe.m_BoxSize = Vector3f(80.0f, 80.0f, 80.0f);
    probe.m_BlendDistance = 1.0f;
    wall.BlendProbes();
    s_ProbeCube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    BuildSampleMesh(*s_ProbeCube, kMeshSampleCube);
    made.push_back(s_ProbeCube);
    SetLightingBuiltinResourceFinder(&FindProbeCube);
    // The frame's probe update would build the records the forward blend reads.
    GetReflectionProbes().RebuildRecords();
    const std::vector<uint8_t> probedForward = RenderPathFrame(kRenderPathForward);
    const std::vector<uint8_t> probedDeferred = RenderPathFrame(kRenderPathDeferredShading);
    {
        SCOPED_TRACE(testing::Message() << "probe centre forward " << int(probedForward[centre]) << "," << int(probedForward[centre + 1]) << ","
                                        << int(probedForward[centre + 2]) << " deferred " << int(probedDeferred[centre]) << ","
                                        << int(probedDeferred[centre + 1]) << "," << int(probedDeferred[centre + 2]));
        // Now blue outweighs red.
        EXPECT_GT(int(probedForward[centre + 2]) - int(probedForward[centre]), 20);
        const FrameDifference d = CompareFrames(probedForward, probedDeferred);
        EXPECT_LE(d.mean, 2.0);
        EXPECT_GE(d.within8, 0.99);
        // The light prepass's final pass mixes the same probes in.
        const FrameDifference prepass = CompareFrames(probedForward, RenderPathFrame(kRenderPathLightPrepass));
        EXPECT_LE(prepass.mean, 2.0);
        EXPECT_GE(prepass.within8, 0.99);
    }
    SetLightingBuiltinResourceFinder(nullptr);
    s_ProbeCube = nullptr;
    DestroyGameObjectForTests(&probeObject);

    GetRendererScene().RemoveRenderer(wall.handle);
    GetRendererScene().ProcessDeferredRemovals();
    DestroyGameObjectForTests(&object);
    DestroyGameObjectForTests(&pointObject);
    GetReflectionProbes().SetDefaultReflection(nullptr, 1.0f);
    CleanupBuiltinTextures();
}

INSTANTIATE_TEST_SUITE_P(Levels, DeferredPathsGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

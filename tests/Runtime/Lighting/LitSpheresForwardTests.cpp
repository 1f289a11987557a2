// The lit spheres scene (the golden image's layout) through a camera's forward render in process.
// On the recording device: with a pixel-light limit of 2 the nearest sphere draws its base pass with
// the sun and the green vertex light and then two additive passes, the spot light's and the red point
// light's, both under their scissors; the other four draw their base pass only, with the green light
// as their one vertex light and the ambient SH. On Mesa's OpenGL ES 3 and 2 devices: a sphere carried
// through the cut between its second pixel light and its first vertex light in 1% steps, with the
// camera moving along so that only its lighting changes, changes no pixel by more than 6 in any
// channel from one step to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Rendering/SkyboxRendering.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Lighting/LightingGLESTest.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tools/DefaultData/LitSpheresLayout.h"

namespace
{
    // Keyed by the index given to the TracedSphere, with one string per draw in draw order. SetUp
    // empties it, as it outlives each test. Reading a sphere that never drew makes an empty list,
    // so the comparison fails cleanly instead of crashing.
    std::map<int, std::vector<std::string>> s_SphereDraws;

    // Only the LightMode tags matter here: one base pass and one additive pass for the forward
    // path to choose between. The test compares recorded state, not pixels, so the program bodies
    // are mere placeholders.
    const char kSpheresLitShader[] =
        "Shader \"Test/SpheresLit\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    // A sphere of diameter 1 that records, per draw, the light keywords in force, the scissor, and
    // for base passes the vertex lights with a colour and whether the SH is set.
    class TracedSphere : public BaseRenderer
    {
    public:
        TracedSphere(int index, const Vector3f& position, int32_t material) : BaseRenderer(kRendererMesh), m_Index(index), m_Position(position), m_Material(material)
        {
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
            // Must follow the m_LocalAABB assignment, because the world bounds take their extent
            // from it. Called from a constructor, it runs this class's own version.
            UpdateTransformInfo();
        }
        // Issues no draw call. It reads the keywords and light values in force at the moment the
        // render loop asks for the draw and turns them into one line, such as "DIRECTIONAL vertex
        // 1 sh" or "SPOT vertex 1 scissor".
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override
        {
            const ShaderKeywordSet& keywords = GetDefaultPassContext().keywords;
            const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
            std::string line;
            // The light type is written first, which the starts-with test further down relies on.
            // Two light keywords on at once would run their names together and so match no
            // expected string.
            for (const char* name : { "SPOT", "DIRECTIONAL", "POINT" })
                if (keywords.IsEnabled(GetShaderKeywordIndex(name)))
                    line += name;
            if (keywords.IsEnabled(GetShaderKeywordIndex("VERTEXLIGHT_ON")))
            {
                int lit = 0;
                for (int i = 0; i < 4; ++i)
                {
                    // The four vertex light colours lie in consecutive slots from
                    // kLightVecLightColor0. An unused slot counts as unlit when its red, green and
                    // blue are all zero; its w is ignored. One green light and three black slots
                    // give "vertex 1".
                    const Vector4f& c = values.GetVector(kLightVecLightColor0 + i);
                    lit += c.x != 0.0f || c.y != 0.0f || c.z != 0.0f ? 1 : 0;
                }
                line += " vertex " + std::to_string(lit);
            }
            // rfind from position 0 is a starts-with test. A line that begins with DIRECTIONAL is
            // taken for the base pass, the one place where the SH is recorded.
            if (line.rfind("DIRECTIONAL", 0) == 0)
            {
                bool sh = false;
                // Looks at seven consecutive vectors from kLightVecSHAr, and only at their w; a
                // single non-zero w is enough to add " sh".
                for (int i = 0; i < 7; ++i)
                    sh = sh || values.GetVector(kLightVecSHAr + i).w != 0.0f;
                line += sh ? " sh" : "";
            }
            // Appended last, so the order within a line is fixed: light type, vertex count, SH,
            // scissor. The expected strings depend on it.
            line += GetGfxDevice().IsScissorEnabled() ? " scissor" : "";
            s_SphereDraws[m_Index].push_back(line);
        }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override
        {
            // The sphere is only ever translated, so the local extent serves unchanged as the
            // world extent around m_Position.
            m_WorldAABB = AABB(m_Position, m_LocalAABB.m_Extent);
            m_WorldMatrix.SetTranslate(m_Position);
        }
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        RendererHandle handle;

    private:
        int m_Index;
        Vector3f m_Position;
        int32_t m_Material;
    };

    // The direction is passed on unnormalised with +y as up, so the two points must differ and
    // should not lie straight above one another. The result starts as identity, so it is a valid
    // rotation even where the call leaves it untouched.
    Quaternionf Facing(const Vector3f& from, const Vector3f& to)
    {
        Quaternionf facing = Quaternionf::Identity();
        LookRotationToQuaternion(to - from, Vector3f(0.0f, 1.0f, 0.0f), facing);
        return facing;
    }

    // The layout's lights in a world.
    void MakeLayoutLights(LightWorld& world)
    {
        for (const LitSpheresLight& d : GetLitSpheresLayout().lights)
        {
            // A point light shines equally in all directions, so it keeps the identity rotation
            // and its target is not read; the other types are turned towards theirs.
            Light& light = world.MakeLight(d.type, d.position, d.type == kLightPoint ? Quaternionf::Identity() : Facing(d.position, d.target));
            light.SetColor(d.color);
            light.SetIntensity(d.intensity);
            light.SetRange(d.range);
            light.SetSpotAngle(d.spotAngle);
            light.SetRenderMode(d.renderMode);
        }
    }

    // Holds the world, quality level and render settings the forward render reads, and the spheres
    // registered with the renderer scene. The test body adds the lights and spheres; TearDown
    // takes the spheres out again before anything they depend on goes.
    class LitSpheresForwardTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            s_SphereDraws.clear();
            world = std::make_unique<LightWorld>();
            RegisterRenderPaths();
            quality = std::make_unique<ScopedQualityLevel>();
            // The expected draws rest on this limit: with 2, the spot and the red point light get
            // additive passes on the nearest sphere and the green light is left over as a vertex
            // light.
            quality->Level().pixelLightCount = GetLitSpheresLayout().pixelLightCount;
            settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            // Runs after Reset so that the probe is computed from the default ambient values. The
            // " sh" in the expected lines comes from this ambient light, as the layout's own
            // lights are listed separately.
            settings->UpdateAmbientProbe();
            SetManagerInContext(kRenderSettingsSlot, settings);
            const LitSpheresLayout& layout = GetLitSpheresLayout();
            Camera& camera = world->MakeCamera(layout.cameraPosition);
            // The camera is made with a position only, so it has to be turned towards the layout's
            // target here.
            TransformOf(camera.GetGameObject()).SetRotation(Facing(layout.cameraPosition, layout.cameraTarget));
            camera.SetClearFlags(kClearSolidColor);
        }
        void TearDown() override
        {
            // The scene was given raw pointers to the spheres, so they have to be unregistered,
            // and the deferred removals carried out, before the clear below frees them.
            for (auto& sphere : spheres)
                GetRendererScene().RemoveRenderer(sphere->handle);
            GetRendererScene().ProcessDeferredRemovals();
            spheres.clear();
            // The slot is emptied before the settings are destroyed, so that the context never
            // holds a dangling pointer.
            SetManagerInContext(kRenderSettingsSlot, nullptr);
            DestroySingleObject(settings);
            world.reset();
            UnregisterRenderPaths();
            quality.reset();
            CleanupShadersAndMaterials();
        }

        std::unique_ptr<LightWorld> world;
        std::unique_ptr<ScopedQualityLevel> quality;
        RenderSettings* settings = nullptr;
        // Held by unique_ptr because the scene keeps each sphere's address: the vector may
        // reallocate as it grows, but the spheres themselves stay where they are.
        std::vector<std::unique_ptr<TracedSphere>> spheres;
    };
}

TEST_F(LitSpheresForwardTest, TheNearestSphereDrawsTwoAdditivePassesAndTheOthersVertexAndSHLights)
{
    MakeLayoutLights(*world);
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
    ASSERT_TRUE(shader->SetScript(kSpheresLitShader));
    Orvix::Material* material = Orvix::Material::CreateMaterial(shader, 0);
    const std::vector<Vector3f>& positions = GetLitSpheresLayout().spheres;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // The index is both the sphere's place in the layout and its key in s_SphereDraws, so the
        // expectations below can address spheres by layout order.
        auto sphere = std::make_unique<TracedSphere>(int(i), positions[i], material->GetInstanceID());
        // The bounds passed here repeat what the constructor computed: centre at the position,
        // half-extent 0.5. They have to agree, or culling would start from a different box than
        // the renderer reports.
        sphere->handle = GetRendererScene().AddRenderer(sphere.get(), 0, AABB(positions[i], Vector3f(0.5f, 0.5f, 0.5f)));
        spheres.push_back(std::move(sphere));
    }
    RenderCameras(GetGfxDevice(), GetRenderManager());

    // The additive passes keep the base pass's vertex-light keyword (and values) in force.
    const std::vector<std::string> nearest = { "DIRECTIONAL vertex 1 sh", "SPOT vertex 1 scissor", "POINT vertex 1 scissor" };
    // Whole lists are compared, so a missing, extra or reordered draw fails as well as a wrong
    // state. Sphere 0 of the layout is the nearest one.
    EXPECT_EQ(s_SphereDraws[0], nearest);
    for (int i = 1; i < int(positions.size()); ++i)
        EXPECT_EQ(s_SphereDraws[i], (std::vector<std::string>{ "DIRECTIONAL vertex 1 sh" })) << "sphere " << i;
}

namespace
{
    // A sphere of diameter 1 drawn from its own buffers (position, normal, uv), following a position
    // the test moves.
    class CutSphere : public BaseRenderer
    {
    public:
        // Builds a latitude-longitude grid of 17 rows by 25 columns, which is 425 vertices, and 16
        // * 24 * 6 = 2304 indices, then uploads both. The highest index is 424, well inside 16
        // bits.
        CutSphere(GfxDevice& device, int32_t material) : BaseRenderer(kRendererMesh), m_Device(device), m_Material(material)
        {
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
            const int segments = 24, rings = 16;
            std::vector<float> vertices;
            std::vector<uint16_t> indices;
            // Both loops include their end value: the last column repeats the first at the same
            // angle, and every column of the first and last row falls on a pole.
            for (int r = 0; r <= rings; ++r)
                for (int s = 0; s <= segments; ++s)
                {
                    const float theta = 3.14159265f * float(r) / float(rings), phi = 6.2831853f * float(s) / float(segments);
                    const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                    // Eight floats per vertex: the normal scaled by 0.5 as position, the unit
                    // normal, and a zero UV. Render's offsets and stride, and the division by 8
                    // below, must change together with this layout.
                    vertices.insert(vertices.end(), { n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z, 0.0f, 0.0f });
                }
            for (int r = 0; r < rings; ++r)
                for (int s = 0; s < segments; ++s)
                {
                    // a and b are neighbours in one row, c and d the vertices below them. For r =
                    // 1, s = 2: a = 27, b = 28, c = 52, d = 53, giving triangles 27, 28, 52 and
                    // 28, 53, 52. At the poles one triangle of each pair has no area.
                    const uint16_t a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + 1), c = uint16_t(a + segments + 1), d = uint16_t(c + 1);
                    indices.insert(indices.end(), { a, b, c, b, d, c });
                }
            m_IndexCount = int32_t(indices.size());
            m_VertexCount = int32_t(vertices.size() / 8);
            m_VB = device.CreateVertexBuffer();
            device.UpdateVertexBuffer(m_VB, 0, 0, int32_t(vertices.size() * sizeof(float)), vertices.data(), 0);
            m_IB = device.CreateIndexBuffer();
            device.UpdateIndexBuffer(m_IB, 0, 0, int32_t(indices.size() * sizeof(uint16_t)), indices.data(), 0);
            UpdateTransformInfo();
        }
        // Needs the device still alive, so the fixture's TearDown resets the sphere before it
        // calls the base class's.
        ~CutSphere() override
        {
            m_Device.DeleteVertexBuffer(m_VB);
            m_Device.DeleteIndexBuffer(m_IB);
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings& channels) override
        {
            VertexChannelsLayout layout;
            // Only three channels are filled in below; zeroing first keeps the others from holding
            // stack garbage that would go into the vertex declaration.
            std::memset(&layout, 0, sizeof(layout));
            // Byte offsets into the 32-byte vertex: three floats of position at 0, three of normal
            // at 12, two of UV at 24.
            layout.channels[kShaderChannelVertex] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
            layout.channels[kShaderChannelNormal] = ChannelInfo{ 0, 12, kChannelFormatFloat, 3 };
            layout.channels[kShaderChannelTexCoord0] = ChannelInfo{ 0, 24, kChannelFormatFloat, 2 };
            const VertexStreamSource stream{ m_VB, 32 };
            DrawBuffersRange range;
            range.indexCount = m_IndexCount;
            range.vertexCount = m_VertexCount;
            m_Device.DrawBuffers(m_IB, &stream, 1, &range, 1, m_Device.GetVertexDeclaration(layout), channels);
        }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override
        {
            m_WorldAABB = AABB(position, m_LocalAABB.m_Extent);
            m_WorldMatrix.SetTranslate(position);
        }
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        // The next cull reads the new bounds.
        void MoveTo(const Vector3f& to)
        {
            // MoveTo changes only the position; the world bounds and matrix stay old until
            // UpdateTransformInfo derives them from it. The scene finds the renderer by its
            // handle, so this may only be called after AddRenderer's result has been stored.
            position = to;
            m_BoundsDirty = 1;
            GetRendererScene().QueueBoundsUpdate(handle);
        }
        RendererHandle handle;
        Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);

    private:
        GfxDevice& m_Device;
        int32_t m_Material;
        VertexBuffer* m_VB = nullptr;
        IndexBuffer* m_IB = nullptr;
        int32_t m_IndexCount = 0;
        int32_t m_VertexCount = 0;
    };

    // The default lit shader with a flat albedo: the test has no texture to give it.
    std::string FlatStandardShader()
    {
        std::string text = GetStandardShaderText();
        const std::string textured = "TEX(_MainTex, xlv_TEXCOORD0) * _Color";
        // Each search resumes where the last replacement was made. The replacement does not
        // contain the searched phrase, so the loop ends. When the phrase does not occur, the text
        // comes back unchanged.
        for (size_t at = text.find(textured); at != std::string::npos; at = text.find(textured, at))
            text.replace(at, textured.size(), "_Color");
        return text;
    }

    // Renders one CutSphere offscreen under a directional light and three point lights with a
    // limit of two pixel lights, so one point light is always left to the vertex lights. The
    // fixture tracks the game objects and textures it causes to exist and removes them itself.
    class PixelVertexCutGLESTest : public LightingGLESTest
    {
    protected:
        void SetUp() override
        {
            LightingGLESTest::SetUp();
            quality = std::make_unique<ScopedQualityLevel>();
            quality->Level().pixelLightCount = 2;
            // The attenuation texture the point lights' additive pass reads.
            Object::FindObjectsOfType(Texture2D::kClassID, texturesBefore, false);
            // The list of existing textures has to be taken before this call; TearDown treats what
            // is not on the list as made by this test.
            InitBuiltinTextures();
        }
        void TearDown() override
        {
            if (sphere != nullptr)
            {
                // The scene holds the sphere's raw address, so removal must be completed before
                // the reset frees it and its buffers.
                GetRendererScene().RemoveRenderer(sphere->handle);
                GetRendererScene().ProcessDeferredRemovals();
                sphere.reset();
            }
            for (GameObject* object : lights)
                DestroyGameObjectForTests(object);
            CleanupBuiltinTextures();
            std::vector<Object*> textures;
            for (int32_t classID : { Texture2D::kClassID, Cubemap::kClassID, Texture3D::kClassID })
                Object::FindObjectsOfType(classID, textures, false);
            // Destroying one texture can take others with it: each is looked up again by its ID.
            std::vector<int32_t> madeHere;
            // Gathers instance IDs rather than pointers, because a pointer may be dead by the time
            // its turn comes. The render target is passed over here.
            for (Object* texture : textures)
                if (std::find(texturesBefore.begin(), texturesBefore.end(), texture) == texturesBefore.end() && texture != target)
                    madeHere.push_back(texture->GetInstanceID());
            for (int32_t instanceID : madeHere)
                if (Object* texture = Object::IDToPointer(instanceID))
                    DestroySingleObject(texture);
            quality.reset();
            // Names GLESCameraTest directly, so LightingGLESTest's own TearDown, and whatever is
            // added to it, does not run for this fixture. The lighting and skybox resources are
            // released by the two calls that follow.
            GLESCameraTest::TearDown();
            ReleaseLightingResources();
            ReleaseSkyboxGeometry();
        }

        Light& AddLight(int32_t type, const Vector3f& position, const ColorRGBAf& color, float intensity)
        {
            GameObject& object = MakeGameObject("light");
            TransformOf(object).SetPosition(position);
            // Aims at (0, 0, 1.5), the middle of the sphere's path. From (0, 3, -1) the direction
            // is (0, -3, 2.5), down and away from the camera.
            if (type == kLightDirectional)
                TransformOf(object).SetRotation(Facing(position, Vector3f(0.0f, 0.0f, 1.5f)));
            lights.push_back(&object);
            Light& light = *static_cast<Light*>(AddComponent(object, Light::kClassID, nullptr, nullptr));
            light.SetType(type);
            light.SetColor(color);
            light.SetIntensity(intensity);
            // Far more than the path needs: the red light at x = -2 is about 3.1 from the sphere's
            // centre at the far end, x = 1. No light drops out by range during the walk, so only
            // their ranking changes.
            light.SetRange(10.0f);
            // These two come last, once the transform, type, colour, intensity and range are set,
            // so that they work from the final values.
            light.CacheTransform();
            light.Precalc();
            return light;
        }

        // A snapshot of addresses used only for comparison and never dereferenced, so entries may
        // go stale without harm.
        std::vector<Object*> texturesBefore;
        std::vector<GameObject*> lights;
        std::unique_ptr<ScopedQualityLevel> quality;
        std::unique_ptr<CutSphere> sphere;
    };
}

TEST_P(PixelVertexCutGLESTest, CarryingASphereThroughTheCutChangesNoPixelByMoreThanSix)
{
    // With the texture lookup cut out of the shader, this grey is the whole albedo.
    Orvix::Material* material = MakeMaterial(FlatStandardShader().c_str(), ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    AddLight(kLightDirectional, Vector3f(0.0f, 3.0f, -1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0.2f);
    // The bright light above the path stays the first pixel light; the sphere travels from the red
    // light on its left to the blue light on its right, which swap places as second pixel light and
    // first vertex light half-way.
    AddLight(kLightPoint, Vector3f(0.0f, 1.5f, 1.5f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.5f);
    AddLight(kLightPoint, Vector3f(-2.0f, 0.0f, 0.8f), ColorRGBAf(1.0f, 0.2f, 0.1f, 1.0f), 1.0f);
    // Red and blue mirror each other about x = 0. With the sphere's centre at (0, 0, 1.5) both are
    // at a squared distance of 4 + 0.49 = 4.49; before that red is nearer, afterwards blue.
    AddLight(kLightPoint, Vector3f(2.0f, 0.0f, 0.8f), ColorRGBAf(0.1f, 0.3f, 1.0f, 1.0f), 1.0f);
    sphere = std::make_unique<CutSphere>(*device, material->GetInstanceID());
    // Registered at the origin; the first MoveTo in the loop queues the move to the start of the
    // path before anything is rendered.
    sphere->handle = GetRendererScene().AddRenderer(sphere.get(), 0, AABB(sphere->position, Vector3f(0.5f, 0.5f, 0.5f)));

    std::vector<uint8_t> previous;
    int worst = 0, worstStep = -1, litPixels = 0;
    for (int step = 0; step <= 100; ++step)
    {
        // Runs from -1 to 1 over 101 frames, so each step is 0.02, one percent of the path; step
        // 50 is x = 0, where the two lights trade places.
        const float x = -1.0f + 0.02f * float(step);
        sphere->MoveTo(Vector3f(x, 0.0f, 1.5f));
        // The camera keeps the sphere's x and stays 1.5 in front of it, so the silhouette covers
        // the same pixels in every frame and a difference can come only from the lighting.
        TransformOf(*cameraObject).SetPosition(Vector3f(x, 0.0f, 0.0f));
        // This binary's message tables may have lost the camera's transform handler.
        camera->TransformChanged();
        RenderOffscreen();
        const std::vector<uint8_t> pixels = ReadTarget();
        // Guards against an empty pass: a sphere that is black or not drawn would never change and
        // would meet the limit of 6. Counts pixels of the middle frame whose red, green and blue
        // add up to more than 60.
        if (step == 50)
            for (size_t i = 0; i < pixels.size(); i += 4)
                litPixels += pixels[i] + pixels[i + 1] + pixels[i + 2] > 60 ? 1 : 0;
        // On the first step previous is empty and nothing is compared. Every fourth byte is alpha
        // and is skipped. The strict comparison keeps the earliest step with the largest change;
        // worstStep 51 means the change from frame 50 to 51.
        for (size_t i = 0; i < previous.size(); ++i)
            if ((i & 3) != 3 && std::abs(int(pixels[i]) - int(previous[i])) > worst)
            {
                worst = std::abs(int(pixels[i]) - int(previous[i]));
                worstStep = step;
            }
        previous = pixels;
    }
    EXPECT_GT(litPixels, 100) << "the sphere is not drawn lit";
    EXPECT_LE(worst, 6) << "at step " << worstStep;
}

// The parameter is the OpenGL ES level, so each test runs once as ES3 and once as ES2.
INSTANTIATE_TEST_SUITE_P(Levels, PixelVertexCutGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

// The deferred shading, light prepass and vertex-lit paths on the recording device with lights: the
// G-buffer takes deferred objects with their stencil bytes and hands the others to the forward
// loop once; a refused G-buffer target draws the frame forward with one warning; a light volume
// crossing only the near plane draws front-culled with Greater and unmarked; a kind-2 light draws
// twice; a prepass without lights reads the white fake light buffer; vertex lit draws only
// vertex-lit passes, with at most eight lights, and never shares a set-up across light lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/DeferredLightPass.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

using Orvix::Material;

namespace
{
    // One log shared by the device, which adds "mesh" and "quad" lines, and by the test renderers,
    // which add "draw" lines. Submission order is line order, so the tests check ordering by
    // position here. Nothing empties it between frames except an explicit clear(), so two
    // RenderCameras calls leave both frames' lines in it.
    std::vector<std::string> s_PathTrace;

// The mode must be a string literal, because the pass text is joined at compile time by literal
// concatenation. The vertex and fragment programs are placeholders; the tests below care about the
// LightMode tag, which decides the path that can draw an object.
#define DFR_PASS(mode) "  Pass { Tags { \"LightMode\"=\"" mode "\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
    // Carries a pass for deferred shading, for the prepass (base and final) and for forward. The
    // ForwardBase pass lets the same object still be drawn when the G-buffer is refused.
    const char kDeferredShader[] = "Shader \"Test/DeferredLit\" { SubShader {\n" DFR_PASS("Deferred") DFR_PASS("ForwardBase") DFR_PASS(
        "PrePassBase") DFR_PASS("PrePassFinal") "} }\n";
    // The ShadowCaster pass gives a caster one more draw, into the shadow map, on top of its
    // G-buffer draw.
    const char kShadowedDeferredShader[] = "Shader \"Test/DeferredCaster\" { SubShader {\n" DFR_PASS("Deferred") DFR_PASS("ForwardBase") DFR_PASS(
        "ShadowCaster") "} }\n";
    // With neither a Deferred nor a Vertex pass, this object is left to the forward loop under
    // deferred shading and to nobody under vertex lit.
    const char kForwardOnlyShader[] = "Shader \"Test/ForwardOnly\" { SubShader {\n" DFR_PASS("ForwardBase") "} }\n";
    const char kTransparentVertexLitShader[] = "Shader \"Test/VertexLitGlass\" { SubShader { Tags { \"Queue\"=\"Transparent\" }\n" DFR_PASS("Vertex") "} }\n";
    // Both the plain and the lightmapped vertex pass are present, so a single draw of an object
    // shows that one of them was chosen and not both.
    const char kVertexLitShader[] = "Shader \"Test/VertexLit\" { SubShader {\n" DFR_PASS("Vertex") DFR_PASS("VertexLM") "} }\n";
    const char kPathShader[] = "Shader \"Test/PathLights\" { SubShader {\n" DFR_PASS("Always") DFR_PASS("Always") "} }\n";
#undef DFR_PASS

    // Remembers the states in force so draws can say what they drew under.
    class PathTraceDevice : public RecordingGfxDevice
    {
    public:
        // The state is copied into the device rather than kept as a pointer, so a later draw can
        // be described without the state object. A null state traces as a default-constructed one.
        void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override
        {
            RecordingGfxDevice::SetStencilState(state, stencilRef);
            stencil = state != nullptr ? state->sourceState : GfxStencilState();
            reference = stencilRef;
        }
        void SetRasterState(const DeviceRasterState* state) override
        {
            RecordingGfxDevice::SetRasterState(state);
            // The fallbacks for a null state here and in the two setters below equal the members'
            // initial values, so "null" and "not set yet" trace alike.
            cull = state != nullptr ? state->sourceState.cullMode : 2;
        }
        void SetDepthState(const DeviceDepthState* state) override
        {
            RecordingGfxDevice::SetDepthState(state);
            depthFunc = state != nullptr ? state->sourceState.depthFunc : 4;
        }
        void SetBlendState(const DeviceBlendState* state) override
        {
            RecordingGfxDevice::SetBlendState(state);
            colorWrites = state != nullptr ? state->sourceState.writeMask : 15;
        }
        // The base class records the call first, then the line is built from the states and
        // built-in shader values in force at that moment. PathTestRenderer::Render submits no
        // geometry, so the "mesh" lines come from light volumes and probe boxes and not from scene
        // objects.
        void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
            int32_t rangeCount, VertexDeclaration* declaration, const VertexChannelBindings& channels) override
        {
            RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
            // An immediate quad draws through here too; it is traced as a quad.
            if (!inImmediate)
            {
                // The box edge is cut to an integer to keep the line comparable as text; the probe
                // test cuts its expected value the same way.
                s_PathTrace.push_back("mesh " + States() + (traceProbeBox ? " box " + std::to_string(int(BoxMaxX())) : ""));
                // One entry is added for each mesh draw, marking draws included, which is why two
                // marked probes leave four distances.
                if (traceProbeBox)
                    blendDistances.push_back(BuiltinW("orvix_SpecCube1_ProbePosition"));
            }
        }
        void ImmediateEnd() override
        {
            // The flag must cover exactly the base call: that call can come back through the
            // overridden DrawBuffers, which would log the same quad a second time as a mesh. Left
            // set, it would hide the mesh draws that follow.
            inImmediate = true;
            RecordingGfxDevice::ImmediateEnd();
            inImmediate = false;
            // The keyword is read when the quad is submitted, so " shadows" marks a quad drawn
            // while the screen-space shadow variant was on.
            s_PathTrace.push_back("quad " + States() + (GetDefaultPassContext().keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SCREEN")) ? " shadows" : ""));
        }
        // Simulates a device that cannot make one colour format: the request ends here with a null
        // surface and does not reach the base class. The initial refusedFormat of -1 refuses
        // nothing in these tests.
        RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
            int32_t dimension, int32_t format, uint32_t createFlags) override
        {
            if (format == refusedFormat)
                return nullptr;
            return RecordingGfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format, createFlags);
        }
        void SetTextureParams(TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel, float mipBias,
            bool hasMipMaps, int32_t colorSpace) override
        {
            RecordingGfxDevice::SetTextureParams(texture, dimension, filterMode, wrapMode, anisoLevel, mipBias, hasMipMaps, colorSpace);
            // Remembers the last mip bias sent for the watched cookie. The test of zero keeps
            // unwatched runs from matching a texture whose ID is 0.
            if (texture == cookieTexture && cookieTexture != 0)
                cookieBias = mipBias;
        }
        // The wording and field order are part of the tests' contract, as whole lines are compared
        // with literals; a change here means changing every expected string. While a cookie is
        // watched, the bias replaces the render states altogether.
        std::string States() const
        {
            if (cookieTexture != 0)
                return "cookie bias " + std::to_string(int(cookieBias));
            return "cull " + std::to_string(cull) + " depth " + std::to_string(depthFunc) + " writes " + std::to_string(colorWrites) + " stencil "
                + std::to_string(int(stencil.stencilEnable)) + " ref " + std::to_string(reference) + " read " + std::to_string(int(stencil.readMask))
                + " write " + std::to_string(int(stencil.writeMask));
        }

        // These five members mirror the last states set, and their initial values describe a draw
        // made before any setter ran.
        GfxStencilState stencil;
        int32_t reference = 0;
        int32_t cull = 2;
        int32_t depthFunc = 4;
        uint32_t colorWrites = 15;
        int32_t refusedFormat = -1;
        bool inImmediate = false;
        TextureID cookieTexture = 0;
        float cookieBias = 0.0f;
        bool traceProbeBox = false;
        std::vector<float> blendDistances;
        // Gives the w component of a built-in vector looked up by name. The name's index is masked
        // with kIndexMask to leave the plain slot number that GetVector takes. The value is the
        // current one, so it has to be read during the draw it describes.
        float BuiltinW(const char* text) const
        {
            const FastPropertyName name = MakePropertyName(text);
            return GetBuiltinParamValues().GetVector(int32_t(uint32_t(name.index) & FastPropertyName::kIndexMask)).w;
        }
        float BoxMaxX() const
        {
            const FastPropertyName name = MakePropertyName("orvix_SpecCube0_BoxMax");
            return GetBuiltinParamValues().GetVector(int32_t(uint32_t(name.index) & FastPropertyName::kIndexMask)).x;
        }
    };

    // A plain pointer to the fixture's device, through which the renderers read the stencil
    // reference and the vertex light parameters. It does not own the device, which dies with the
    // world in TearDown.
    PathTraceDevice* s_TraceDevice = nullptr;
    bool s_TraceVertexLights = false;
    Shader* s_ErrorShader = nullptr;

    // The default material's shader (the stencil marking draw applies its first pass).
    Object* LookUpErrorShader(int32_t, const char*)
    {
        // Both arguments are ignored, so any built-in shader that is looked up resolves to this
        // one.
        return s_ErrorShader;
    }

    // One triangle for every light volume.
    Mesh* s_VolumeMesh = nullptr;
    // Answers for meshes whose name contains ".fbx" and gives null for anything else. Spheres,
    // boxes and other volumes thus share one triangle, which is enough because the trace describes
    // states and not shapes.
    Object* FindVolumeMesh(int32_t classID, const char* name)
    {
        return classID == Mesh::kClassID && std::string(name).find(".fbx") != std::string::npos ? s_VolumeMesh : nullptr;
    }

    class PathTestRenderer : public BaseRenderer
    {
    public:
        PathTestRenderer(const std::string& name, const Vector3f& position, int32_t material)
            : BaseRenderer(kRendererMesh), m_Name(name), m_Position(position), m_Material(material)
        {
            // The box must be set before UpdateTransformInfo, which takes its extent for the world
            // box. Half extents of 0.5 make each object a unit cube around its position.
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            // 0xFFFF in both indices means not lightmapped. The stencil byte of 192 expected in
            // the G-buffer and the choice of the Vertex pass over VertexLM depend on it.
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            // The same key for every object, so that sorting cannot be decided by it.
            m_SortingKey = MakeSortingKey(0, 0);
            UpdateTransformInfo();
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override
        {
            // The reference in force shows which stage drew the object: the G-buffer and the
            // prepass base pass use 192 here, while forward and final passes leave 0. The space
            // after the name is what CountDraws relies on to match whole names.
            std::string line = "draw " + m_Name + " ref " + std::to_string(s_TraceDevice->reference);
            if (GetDefaultPassContext().keywords.IsEnabled(GetShaderKeywordIndex("FOG_LINEAR")))
                line += " fog";
            // The x component holds the number of vertex lights set for this draw. It is added on
            // request, so the other tests can compare shorter lines.
            if (s_TraceVertexLights)
                line += " lights " + std::to_string(int(s_TraceDevice->GetBuiltinParamValues().GetVector(kLightVecVertexLightParams).x));
            s_PathTrace.push_back(line);
        }
        uint32_t GetLayer() const override { return m_Layer; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        // Moves the local extent to the position and leaves out the local centre, rotation and
        // scale. That holds because the constructor centres the local box on the origin and the
        // objects are not turned or scaled.
        void UpdateTransformInfo() override
        {
            m_WorldAABB = AABB(m_Position, m_LocalAABB.m_Extent);
            m_WorldMatrix.SetTranslate(m_Position);
        }
        // Keeps the handle the scene last announced, since TearDown removes the renderer by it.
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        RendererHandle handle;
        uint32_t m_Layer = 0;

    private:
        std::string m_Name;
        Vector3f m_Position;
        int32_t m_Material;
    };

    Material* s_PathMaterial = nullptr;
    bool s_NoReflectionsMaterial = false;
    // Hands the same material to every kind of draw, so a test can read back from s_PathMaterial
    // what a light pass set on it. With s_NoReflectionsMaterial on, the deferred reflections kind
    // gets null instead.
    Material* PathMaterialForTests(int32_t kind, int32_t)
    {
        return kind == kPathMaterialDeferredReflections && s_NoReflectionsMaterial ? nullptr : s_PathMaterial;
    }

    // Sets up a world with one camera at the origin, a tracing device and hooks for shaders,
    // meshes and materials. Tests add lights and objects, render, then compare s_PathTrace. The
    // hooks are process-wide, so whatever SetUp installs TearDown has to take out again.
    class DeferredPathsLoopTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Property names and the shader runtime come first, since the materials and shaders
            // made further down need them.
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            s_PathTrace.clear();
            world = std::make_unique<LightWorld>();
            device = ORVIX_NEW(PathTraceDevice, kMemGfxDevice)();
            s_TraceDevice = device;
            // The world's device goes with the swap; the world destroys this one.
            SetGfxDevice(device);
            // The world has to be told of the swap, or its cleanup would act on the device that
            // SetGfxDevice has just replaced.
            world->device = device;
            CreateTextureIDMap();
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.hasRenderToTexture = true;
            // Declares what the deferred paths ask of a device. The assertion on
            // CalculateRenderingPath in the first test checks that deferred shading is then really
            // the path chosen.
            caps.hasDeferredShading = true;
            caps.hasDeferredPassesInRuntimeShaders = true;
            caps.hasDeferredRenderLoops = true;
            caps.hasDepthTextures = true;
            caps.maxRenderTextureSize = 2048;
            caps.npotRenderTextures = 2;
            // With every format announced as supported, a refusal can come only from
            // refusedFormat, at the moment a surface is created and after the path has been
            // picked.
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            RenderBufferManager::InitializeClass();
            RegisterRenderPaths();
            quality = std::make_unique<ScopedQualityLevel>();
            quality->Level().pixelLightCount = 8;
            s_PathMaterial = MakeMaterial(kPathShader);
            // The marking draw and the light draws use the same shader, so the trace tells them
            // apart by state: a marking draw has "writes 0".
            s_ErrorShader = s_PathMaterial->GetShader();
            SetBuiltinShaderLookup(&LookUpErrorShader);
            s_VolumeMesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
            const Vector3f corners[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
            s_VolumeMesh->SetVertices(corners, 3);
            s_VolumeMesh->SetSubMeshCount(1, false);
            const uint16_t triangle[3] = { 0, 1, 2 };
            // The 3 counts indices, not triangles, and the 0 is the one submesh created above.
            s_VolumeMesh->SetTriangles(triangle, 3, 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
            SetLightingBuiltinResourceFinder(&FindVolumeMesh);
            SetRenderPathMaterialSource(&PathMaterialForTests);
            // The world owns the camera. It stays at the origin, which Ahead depends on.
            camera = &world->MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
            // A plain colour clear keeps a skybox from adding draws to the trace.
            camera->SetClearFlags(kClearSolidColor);
        }
        // Undoes SetUp in dependency order: objects leave the scene, pooled textures go back, the
        // hooks are unhooked, and then the mesh, the world and the materials are destroyed.
        void TearDown() override
        {
            for (auto& renderer : renderers)
                GetRendererScene().RemoveRenderer(renderer->handle);
            // The scene holds raw pointers to the renderers and may put removals off, so they are
            // carried out here, before clear() frees the objects.
            GetRendererScene().ProcessDeferredRemovals();
            renderers.clear();
            // No pooled texture may still be the active target when the pool is emptied in the
            // next steps.
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            GetRenderBufferManager().Cleanup();
            RenderBufferManager::CleanupClass();
            SetRenderPathMaterialSource(nullptr);
            SetBuiltinShaderLookup(nullptr);
            SetLightingBuiltinResourceFinder(nullptr);
            // Light volume meshes are cached after the first lookup. The cache must let go of the
            // triangle before the next line destroys it, or the following test would find a
            // dangling pointer.
            ForgetLightVolumeMeshes();
            DestroySingleObject(s_VolumeMesh);
            s_VolumeMesh = nullptr;
            s_PathMaterial = nullptr;
            s_ErrorShader = nullptr;
            // Switches are reset here and not in the tests, so a test that stops early on a failed
            // ASSERT does not change the next one.
            s_TraceVertexLights = false;
            s_NoReflectionsMaterial = false;
            UnregisterRenderPaths();
            world.reset();
            // Cleared after world.reset(), because the world destroys the device this points to
            // and its teardown may still use it.
            s_TraceDevice = nullptr;
            quality.reset();
            CleanupShadersAndMaterials();
        }

        Material* MakeMaterial(const char* text)
        {
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
            // value. A shader text that fails to parse is reported and the function goes on.
            EXPECT_TRUE(shader->SetScript(text));
            return Material::CreateMaterial(shader, 0);
        }

        // The reference returned stays valid as more objects are added: the vector moves its
        // unique_ptrs when it grows, not the renderers. The box given to the scene repeats the one
        // the constructor computes, and the two must agree for culling.
        PathTestRenderer& Add(const std::string& name, const Vector3f& position, const Material* material)
        {
            auto renderer = std::make_unique<PathTestRenderer>(name, position, material->GetInstanceID());
            renderer->handle = GetRendererScene().AddRenderer(renderer.get(), 0, AABB(position, Vector3f(0.5f, 0.5f, 0.5f)));
            renderers.push_back(std::move(renderer));
            // The local unique_ptr was emptied by the move, so the object is reached through the
            // vector.
            return *renderers.back();
        }

        // The camera looks down its negative z axis, hence the minus. The result is an offset from
        // the camera and doubles as a world position because the camera sits at the origin.
        Vector3f Ahead(float distance) { return -camera->GetCameraToWorldMatrix().GetAxisZ() * distance; }

        // Counts over everything logged since the last clear, so two frames count twice. The
        // trailing space in the prefix keeps one name from matching a longer one that begins with
        // it.
        size_t CountDraws(const std::string& name) const
        {
            return size_t(std::count_if(s_PathTrace.begin(), s_PathTrace.end(), [&](const std::string& line) { return line.rfind("draw " + name + " ", 0) == 0; }));
        }

        // Copies the matching lines in draw order. The prefix is not closed by a space, so "draw
        // deferred" would also match a name that merely starts that way.
        std::vector<std::string> Lines(const std::string& prefix) const
        {
            std::vector<std::string> out;
            for (const std::string& line : s_PathTrace)
                if (line.rfind(prefix, 0) == 0)
                    out.push_back(line);
            return out;
        }

        // A stage over the camera for one light drawn alone.
        void DrawOneLight(ActiveLight& active, bool hdr = false)
        {
            // The stage and the record borrow the layer map and the light by pointer, so both have
            // to live until RenderDeferredLight returns.
            LightLayerStencilMap layers;
            BuildLightLayerStencilMap(layers, 0);
            DeferredLightStage stage;
            stage.camera = camera;
            stage.device = device;
            stage.passContext = &GetDefaultPassContext();
            stage.material = s_PathMaterial;
            stage.layers = &layers;
            stage.disabledStencil = DisabledStencilState(*device);
            stage.hdr = hdr;
            DeferredLightRecord record;
            record.light = &active;
            // Cleared right before drawing, so a test can call this several times and compare the
            // complete list for the latest light. Culling is skipped: the light is drawn exactly
            // as the caller filled in the ActiveLight.
            s_PathTrace.clear();
            RenderDeferredLight(stage, record);
        }

        std::unique_ptr<LightWorld> world;
        std::unique_ptr<ScopedQualityLevel> quality;
        // The device and the camera are borrowed from the world and are not valid after it is
        // reset.
        PathTraceDevice* device = nullptr;
        Camera* camera = nullptr;
        std::vector<std::unique_ptr<PathTestRenderer>> renderers;
    };
}

TEST_F(DeferredPathsLoopTest, DeferredObjectsFillTheGBufferAndTheOthersDrawForwardOnce)
{
    // The centre is about 6.08 units from the camera (the root of 36 + 1) with a range of 6, so
    // the sphere ends just in front of the camera. The single mesh line expected below means it
    // was drawn without a marking draw, as for a volume across the near plane.
    world->MakeLight(kLightPoint, Ahead(6.0f) + Vector3f(1.0f, 0.0f, 0.0f)).SetRange(6.0f);
    Add("deferred", Ahead(6.0f), MakeMaterial(kDeferredShader));
    Add("forward", Ahead(6.0f) + Vector3f(2.0f, 0.0f, 0.0f), MakeMaterial(kForwardOnlyShader));
    camera->SetRenderingPath(kRenderPathDeferredShading);
    ASSERT_EQ(camera->CalculateRenderingPath(), kRenderPathDeferredShading);
    LogCapture log;
    RenderCameras(GetGfxDevice(), GetRenderManager());
    EXPECT_EQ(CountDraws("deferred"), 1u);
    EXPECT_EQ(CountDraws("forward"), 1u);
    // Not lightmapped nor probe-lit: bits 7 and 6 in the G-buffer.
    EXPECT_EQ(Lines("draw deferred").front(), "draw deferred ref 192");
    // The forward object comes after the G-buffer, its lights and the final copy.
    const auto deferredAt = std::find(s_PathTrace.begin(), s_PathTrace.end(), "draw deferred ref 192");
    const auto forwardAt = std::find_if(s_PathTrace.begin(), s_PathTrace.end(), [](const std::string& l) { return l.rfind("draw forward", 0) == 0; });
    // Guards the range walked below. Had the deferred object not been drawn, deferredAt would be
    // the end of the trace and this would fail before the counts run over an invalid range.
    ASSERT_LT(deferredAt, forwardAt);
    // The default reflection's quad and the reflections composite (no probes), the point light's
    // sphere, and the final copy's quad.
    EXPECT_EQ(std::count_if(deferredAt, forwardAt, [](const std::string& l) { return l.rfind("mesh", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(deferredAt, forwardAt, [](const std::string& l) { return l.rfind("quad", 0) == 0; }), 3);
    // The default reflection draws over everything (depth Always) with blend One/Zero.
    EXPECT_EQ(*std::find_if(deferredAt, forwardAt, [](const std::string& l) { return l.rfind("quad", 0) == 0; }),
        "quad cull 2 depth 8 writes 15 stencil 0 ref 0 read 255 write 255");
    // The path had no reason to warn, so the frame did not fall back to forward.
    EXPECT_FALSE(log.Contains("G-buffer"));

    // Every temporary target taken for the frame has been handed back to the pool.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
}

namespace
{
    // A shadow quality source with a single cascade, so a caster is drawn once into the map rather
    // than once per cascade. The distance of 100 easily covers objects 6 units away. The
    // assignment first resets the fields not set here.
    void HardShadowsFar(ShadowQuality& out)
    {
        out = ShadowQuality();
        out.shadows = 1;
        out.shadowDistance = 100.0f;
        out.shadowCascades = 1;
    }
}

TEST_F(DeferredPathsLoopTest, AShadowedDirectionalLightRendersItsMapAndReadsItCollectedOnScreen)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasShadowMaps = caps.hasCascadedShadowMaps = true;
    caps.hasScreenSpaceShadows = true;
    caps.videoMemoryMB = 256.0f;
    SetShadowQualitySource(&HardShadowsFar);
    quality->Level().shadows = 1;
    // The quarter turn about x tips the light's z axis from level to vertical, so "top" is lined
    // up with "ground", 1.5 units below it.
    world->MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f)).SetShadowType(1);
    Material* caster = MakeMaterial(kShadowedDeferredShader);
    Add("top", Ahead(6.0f) + Vector3f(0.0f, 1.5f, 0.0f), caster);
    Add("ground", Ahead(6.0f), caster);
    camera->SetRenderingPath(kRenderPathDeferredShading);
    LogCapture log;
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // Each object drawn into the shadow map, then into the G-buffer.
    EXPECT_EQ(CountDraws("top"), 2u);
    EXPECT_EQ(CountDraws("ground"), 2u);
    // The reflections' two quads, then the light's quad reading its collected shadows on screen,
    // then the final copy.
    EXPECT_EQ(Lines("quad"), (std::vector<std::string>{ "quad cull 2 depth 8 writes 15 stencil 0 ref 0 read 255 write 255",
                                 "quad cull 2 depth 4 writes 15 stencil 0 ref 0 read 255 write 255",
                                 "quad cull 2 depth 4 writes 15 stencil 1 ref 128 read 128 write 255 shadows",
                                 "quad cull 2 depth 4 writes 15 stencil 0 ref 0 read 255 write 255" }));
    // Every temporary (shadow map, G-buffer, collected texture) went back to the pool.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    // The source is a process-wide hook that TearDown does not reset, so the test has to detach
    // it.
    SetShadowQualitySource(nullptr);
}

TEST_F(DeferredPathsLoopTest, ProbesDrawLargerFirstMarkedInsideTheDepthRangeAndFrontCulledAroundTheCamera)
{
    ASSERT_NE(GetReflectionProbesPtr(), nullptr);
    // Size and importance decide the drawing order, so the helper fixes the importance and lets
    // the caller vary the size. The world owns the object behind the returned reference.
    auto makeProbe = [&](const Vector3f& position, float size) -> ReflectionProbe& {
        GameObject& object = world->MakeObject("probe", position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(object, ReflectionProbe::kClassID, nullptr, nullptr));
        probe.m_BoxSize = Vector3f(size, size, size);
        probe.m_Importance = 1;
        probe.m_BlendDistance = 0.0f;
        return probe;
    };
    // Equal importance: the 4-unit box before the 2-unit one, both wholly between the planes.
    makeProbe(Ahead(20.0f) + Vector3f(3.0f, 0.0f, 0.0f), 2.0f);
    // The larger probe is created second, so coming out first cannot be a result of creation
    // order. Relative to the middle the two boxes span -5 to -1 and 2 to 4, so their right edges
    // tell them apart in the trace.
    makeProbe(Ahead(20.0f) - Vector3f(3.0f, 0.0f, 0.0f), 4.0f);
    Add("deferred", Ahead(6.0f), MakeMaterial(kDeferredShader));
    camera->SetRenderingPath(kRenderPathDeferredShading);
    device->traceProbeBox = true;
    RenderCameras(GetGfxDevice(), GetRenderManager());
    const std::vector<std::string> marked = Lines("mesh");
    // Two probes, each with a marking draw and a shading draw.
    ASSERT_EQ(marked.size(), 4u);
    // Box max x: the larger box reaches centre - 3 + 2, the smaller centre + 3 + 1.
    const int32_t largerMax = int32_t(Ahead(20.0f).x - 1.0f), smallerMax = int32_t(Ahead(20.0f).x + 4.0f);
    EXPECT_EQ(marked[0], "mesh cull 0 depth 4 writes 0 stencil 1 ref 128 read 255 write 16 box " + std::to_string(largerMax));
    // 144 is 128 + 16: the shading draw needs the G-buffer's bit 7 together with the mark left by
    // the draw before it. The write mask of 16 confines its stencil writes to the mark bit.
    EXPECT_EQ(marked[1], "mesh cull 2 depth 4 writes 15 stencil 1 ref 144 read 144 write 16 box " + std::to_string(largerMax));
    EXPECT_EQ(marked[2], "mesh cull 0 depth 4 writes 0 stencil 1 ref 128 read 255 write 16 box " + std::to_string(smallerMax));
    EXPECT_EQ(marked[3], "mesh cull 2 depth 4 writes 15 stencil 1 ref 144 read 144 write 16 box " + std::to_string(smallerMax));
    // A blend distance of 0 still blends over 0.001.
    ASSERT_EQ(device->blendDistances.size(), 4u);
    for (float w : device->blendDistances)
        EXPECT_FLOAT_EQ(w, 0.001f);

    // A probe around the camera: its back faces, behind the geometry, without marking.
    s_PathTrace.clear();
    // The box reaches 50 units to each side and so holds the camera. The higher importance places
    // it after the two others, which is why its line is looked for at index 4.
    makeProbe(Vector3f(0.0f, 0.0f, 0.0f), 100.0f).m_Importance = 2;
    RenderCameras(GetGfxDevice(), GetRenderManager());
    const std::vector<std::string> meshes = Lines("mesh");
    ASSERT_EQ(meshes.size(), 5u);
    // The box edge is cut off, because this check is about the states alone.
    EXPECT_EQ(meshes[4].substr(0, meshes[4].find(" box")), "mesh cull 1 depth 5 writes 15 stencil 1 ref 128 read 128 write 255");
    device->traceProbeBox = false;
}

TEST_F(DeferredPathsLoopTest, CameraEventsRunInThePathsOrder)
{
    // The recorder is a plain function pointer, so its lambda cannot capture anything and needs a
    // static to write to. Being static, the list outlives a run and is emptied first.
    static std::vector<int32_t> s_Events;
    s_Events.clear();
    // The events the render reaches, from the marks they leave in the frame trace.
    SetFrameTraceRecorder([](const char* step) {
        // The recorder gets the name of every traced step. Names that are not camera events match
        // nothing and are dropped; the rest are turned back into event numbers.
        for (int32_t cameraEvent = 0; cameraEvent < kCameraEventCount; ++cameraEvent)
            if (std::strcmp(step, GetCameraEventTraceName(cameraEvent)) == 0)
                s_Events.push_back(cameraEvent);
    });
    world->MakeLight(kLightPoint, Ahead(6.0f) + Vector3f(1.0f, 0.0f, 0.0f)).SetRange(6.0f);
    Add("deferred", Ahead(6.0f), MakeMaterial(kDeferredShader));
    camera->SetRenderingPath(kRenderPathDeferredShading);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    std::vector<int32_t> path;
    // The comparison by range relies on the events from BeforeGBuffer to AfterFinalPass being
    // numbered consecutively. The two reflection events are named separately so that they are kept
    // wherever their numbers lie.
    for (int32_t e : s_Events)
        if ((e >= kCameraEventBeforeGBuffer && e <= kCameraEventAfterFinalPass) || e == kCameraEventBeforeReflections || e == kCameraEventAfterReflections)
            path.push_back(e);
    EXPECT_EQ(path, (std::vector<int32_t>{ kCameraEventBeforeGBuffer, kCameraEventAfterGBuffer, kCameraEventBeforeReflections, kCameraEventAfterReflections,
                        kCameraEventBeforeLighting, kCameraEventAfterLighting, kCameraEventBeforeFinalPass, kCameraEventAfterFinalPass }));

    s_Events.clear();
    camera->SetRenderingPath(kRenderPathLightPrepass);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    path.clear();
    // Here the reflection events are not picked out, so this part makes no statement about whether
    // a prepass raises them.
    for (int32_t e : s_Events)
        if (e >= kCameraEventBeforeGBuffer && e <= kCameraEventAfterFinalPass)
            path.push_back(e);
    EXPECT_EQ(path, (std::vector<int32_t>{ kCameraEventBeforeGBuffer, kCameraEventAfterGBuffer, kCameraEventBeforeLighting, kCameraEventAfterLighting,
                        kCameraEventBeforeFinalPass, kCameraEventAfterFinalPass }));
    // Also process-wide and not reset by TearDown; left in place, it would go on collecting from
    // later tests.
    SetFrameTraceRecorder(nullptr);
}

TEST_F(DeferredPathsLoopTest, WithoutAReflectionsMaterialTheReflectionsAreSkippedWithOneWarning)
{
    // The warning is given once per process.
    ORVIX_TEST_IN_FRESH_PROCESS();
    Add("deferred", Ahead(6.0f), MakeMaterial(kDeferredShader));
    camera->SetRenderingPath(kRenderPathDeferredShading);
    s_NoReflectionsMaterial = true;
    LogCapture log;
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // The second frame is what tests the "once": a warning given per frame would be counted twice.
    RenderCameras(GetGfxDevice(), GetRenderManager());
    size_t warnings = 0;
    for (const std::string& message : log.Messages())
        warnings += message.find("Failed to create deferred reflections materials") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
    // Each frame: the G-buffer draw, then only the final copy's quad (no reflection quads).
    EXPECT_EQ(Lines("quad").size(), 2u);
    // The object still reaches the G-buffer in both frames. With the material present two frames
    // would draw six quads, three each; here the two reflection quads of each frame are gone.
    EXPECT_EQ(CountDraws("deferred"), 2u);
}

TEST_F(DeferredPathsLoopTest, ForwardObjectsOfDeferredShadingDrawWithoutFogWhichComesBackAfterwards)
{
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
    settings->Reset();
    settings->SetFog(true, 1, 0.01f);
    // The current settings are remembered so they can be put back. The render code finds the
    // settings through this slot, so the test's own object has to be installed there.
    Object* saved = GetManagerPtrFromContext(kRenderSettingsSlot);
    SetManagerInContext(kRenderSettingsSlot, settings);
    settings->SetFogEnabled(true);
    Add("deferred", Ahead(6.0f), MakeMaterial(kDeferredShader));
    Add("forward", Ahead(6.0f) + Vector3f(2.0f, 0.0f, 0.0f), MakeMaterial(kForwardOnlyShader));
    camera->SetRenderingPath(kRenderPathDeferredShading);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    ASSERT_EQ(Lines("draw forward").size(), 1u);
    EXPECT_EQ(Lines("draw forward")[0].find(" fog"), std::string::npos);
    // The path switches fog off for its forward objects and must leave the setting as it found it.
    EXPECT_TRUE(settings->GetFog());
    // The light prepass keeps fog on its forward objects.
    s_PathTrace.clear();
    // The same scene with fog showing up also proves that the trace can see fog, so its absence
    // above is a real result and not a set-up that never enabled it.
    camera->SetRenderingPath(kRenderPathLightPrepass);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    ASSERT_EQ(Lines("draw forward").size(), 1u);
    EXPECT_NE(Lines("draw forward")[0].find(" fog"), std::string::npos);
    // The slot gets its old object back before the temporary settings are destroyed, so it never
    // points at a freed object.
    SetManagerInContext(kRenderSettingsSlot, saved);
    DestroySingleObject(settings);
}

TEST_F(DeferredPathsLoopTest, WithHDRTheCameraTargetIsTheLightBufferAndNoFinalCopyIsDrawn)
{
    world->MakeLight(kLightPoint, Ahead(6.0f) + Vector3f(1.0f, 0.0f, 0.0f)).SetRange(6.0f);
    Add("deferred", Ahead(6.0f), MakeMaterial(kDeferredShader));
    camera->SetRenderingPath(kRenderPathDeferredShading);
    camera->SetHDR(true);
    // Straight to the screen there is no target to light into: drawn as without HDR.
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // Two quads for the reflections and one for the final copy; the point light is a mesh line and
    // not counted.
    EXPECT_EQ(Lines("quad").size(), 3u);
    s_PathTrace.clear();
    RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    target->SetWidth(64);
    target->SetHeight(64);
    target->SetColorFormat(kRTFormatARGBHalf);
    target->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    ASSERT_TRUE(target->Create());
    camera->SetTargetBuffers(target);
    RenderOffscreenCameras(GetGfxDevice(), GetRenderManager());
    // The reflections' quads and the light's sphere; the light buffer is the target, so no copy.
    EXPECT_EQ(Lines("quad").size(), 2u);
    // One line for the sphere, as in the first test: near the camera it is drawn without a marking
    // draw.
    EXPECT_EQ(Lines("mesh").size(), 1u);
    EXPECT_EQ(CountDraws("deferred"), 1u);
    // The camera must drop the target before it is destroyed.
    camera->SetTargetBuffers(nullptr);
    DestroySingleObject(target);
}

TEST_F(DeferredPathsLoopTest, ARefusedGBufferTargetDrawsTheFrameForwardAndWarnsOnce)
{
    // The warning is given once per process.
    ORVIX_TEST_IN_FRESH_PROCESS();
    Add("deferred", Ahead(6.0f), MakeMaterial(kDeferredShader));
    camera->SetRenderingPath(kRenderPathDeferredShading);
    // Target 2 asks for the 10:10:10:2 format; the device refuses it.
    device->refusedFormat = kRTFormatA2R10G10B10;
    LogCapture log;
    RenderCameras(GetGfxDevice(), GetRenderManager());
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // Both frames draw the object once each, forward, outside any stencil mark.
    EXPECT_EQ(CountDraws("deferred"), 2u);
    // A reference of 0 in place of 192 shows that these are not G-buffer draws.
    EXPECT_EQ(Lines("draw deferred"), (std::vector<std::string>{ "draw deferred ref 0", "draw deferred ref 0" }));
    // No quads at all means that neither reflections nor a final copy ran after the refusal.
    EXPECT_TRUE(Lines("quad").empty());
    size_t warnings = 0;
    for (const std::string& message : log.Messages())
        warnings += message.find("Deferred shading could not create its G-buffer") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
    // What the first targets took went back to the pool.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
}

TEST_F(DeferredPathsLoopTest, AVolumeCrossingOnlyTheNearPlaneDrawsFrontCulledWithGreaterUnmarked)
{
    // At distance 1 with range 2 the sphere reaches from 1 unit behind the camera to 3 ahead of
    // it. The drawing code goes by the intersects flags below, not by this geometry, which lets
    // the test flip a flag without moving the light.
    Light& light = world->MakeLight(kLightPoint, Ahead(1.0f));
    light.SetRange(2.0f);
    ActiveLight active;
    active.light = &light;
    active.lightType = kLightPoint;
    active.intersectsNear = 1;
    active.intersectsFar = 0;
    // The rectangle counts once the mesh is gone and the light is drawn as a quad, at the end of
    // the test.
    active.screenRect[2] = active.screenRect[3] = 1.0f;
    DrawOneLight(active);
    // No marking draw (colour writes off) before the one light draw of the sphere.
    EXPECT_EQ(Lines("mesh"), (std::vector<std::string>{ "mesh cull 1 depth 5 writes 15 stencil 1 ref 128 read 128 write 255" }));
    EXPECT_TRUE(Lines("quad").empty());

    // Inside the depth range: a marking draw inverting bit 4, then the light under the mark.
    active.intersectsNear = 0;
    DrawOneLight(active);
    // Traced in bits: the G-buffer byte 192 is 1100 0000, and the inversion under write mask 16
    // turns it into 208, 1101 0000. The light draw then compares 208 masked by 144, which is 144,
    // with its reference 144 and passes. Pixels without the mark give 128 and are left out.
    EXPECT_EQ(Lines("mesh"), (std::vector<std::string>{ "mesh cull 0 depth 4 writes 0 stencil 1 ref 192 read 255 write 16",
                                 "mesh cull 2 depth 4 writes 15 stencil 1 ref 144 read 144 write 16" }));

    // Without its mesh the light is a quad over its screen rectangle and marks nothing.
    ForgetLightVolumeMeshes();
    // Both steps are needed: the cache would still supply the old triangle, and the finder would
    // fetch it again after the cache was emptied.
    SetLightingBuiltinResourceFinder(nullptr);
    DrawOneLight(active);
    EXPECT_TRUE(Lines("mesh").empty());
    EXPECT_EQ(Lines("quad"), (std::vector<std::string>{ "quad cull 2 depth 4 writes 15 stencil 1 ref 128 read 128 write 255" }));
    // Also across the near plane: a quad at the near plane never passes Greater, so it keeps the
    // quad's states.
    active.intersectsNear = 1;
    // The near flag picked culling and depth for the sphere; for the quad it changes nothing, so
    // the expected line is the same as before.
    DrawOneLight(active);
    EXPECT_EQ(Lines("quad"), (std::vector<std::string>{ "quad cull 2 depth 4 writes 15 stencil 1 ref 128 read 128 write 255" }));
}

TEST_F(DeferredPathsLoopTest, ACookiesMipBiasIsMinusEightWhileItsLightDraws)
{
    Texture2D* cookie = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
    // Differs from -8 and is not zero, so both a bias that was not overridden and one that was not
    // restored would show. Untouched, it would be traced as 0.
    cookie->GetSettings().m_MipBias = 0.5f;
    Light& light = world->MakeLight(kLightPoint, Ahead(4.0f));
    light.SetRange(2.0f);
    light.SetCookie(cookie);
    ActiveLight active;
    active.light = &light;
    active.lightType = kLightPoint;
    active.screenRect[2] = active.screenRect[3] = 0.5f;
    // From here on the device describes its draws by this texture's bias instead of the render
    // states. The intersects flags are left at their defaults, so the light is marked and then
    // drawn, giving two lines.
    device->cookieTexture = cookie->GetTextureID();
    DrawOneLight(active);
    // The marking draw and the light draw both see the bias; afterwards it is back.
    EXPECT_EQ(Lines("mesh"), (std::vector<std::string>{ "mesh cookie bias -8", "mesh cookie bias -8" }));
    EXPECT_FLOAT_EQ(cookie->GetSettings().m_MipBias, 0.5f);
    device->cookieTexture = 0;
    // The light lets go of the cookie before it is destroyed.
    light.SetCookie(nullptr);
    DestroySingleObject(cookie);
}

TEST_F(DeferredPathsLoopTest, LightsMultiplyTheLightBufferWithoutHDRAndAddWithIt)
{
    Light& light = world->MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f));
    ActiveLight active;
    active.light = &light;
    active.lightType = kLightDirectional;
    const FastPropertyName src = MakePropertyName("_SrcBlend"), dst = MakePropertyName("_DstBlend");
    // The blend factors are set on the material that the stage hands in, so they can be read back
    // from it after the draw. Multiplying, a light of 0.5 over a buffer of 0.5 leaves 0.25;
    // adding, as with HDR, it gives 1.0.
    DrawOneLight(active, false);
    EXPECT_EQ(s_PathMaterial->GetFloat(src), 2.0f);
    EXPECT_EQ(s_PathMaterial->GetFloat(dst), 0.0f);
    DrawOneLight(active, true);
    EXPECT_EQ(s_PathMaterial->GetFloat(src), 1.0f);
    EXPECT_EQ(s_PathMaterial->GetFloat(dst), 1.0f);
}

TEST_F(DeferredPathsLoopTest, AKindTwoLightDrawsTwiceWithReferences192Then128)
{
    Light& light = world->MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f));
    // Lightmapped outside mixed mode: kind 2.
    light.SetActuallyLightmapped(true);
    light.SetLightmapping(kLightmappingBaked);
    // Checks the set-up itself. If the light were not kind 2, the two draws expected below would
    // be tested on the wrong case.
    ASSERT_EQ(LightLightmapKind(light), 2);
    ActiveLight active;
    active.light = &light;
    active.lightType = kLightDirectional;
    DrawOneLight(active);
    // Under the read mask of 128 both references compare as 128, so the two quads accept the same
    // stencil bytes. The references differ in bit 6, worth 64. A directional light has no volume,
    // so nothing is marked.
    EXPECT_EQ(Lines("quad"), (std::vector<std::string>{ "quad cull 2 depth 4 writes 15 stencil 1 ref 192 read 128 write 255",
                                 "quad cull 2 depth 4 writes 15 stencil 1 ref 128 read 128 write 255" }));
}

TEST_F(DeferredPathsLoopTest, APrepassWithoutLightsReadsTheWhiteFakeLightBuffer)
{
    Add("deferred", Ahead(6.0f), MakeMaterial(kDeferredShader));
    camera->SetRenderingPath(kRenderPathLightPrepass);
    // Drops the calls recorded during set-up, so the search below covers this frame alone.
    device->ClearRecords();
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // Base pass then final pass: the object twice, first with the base-pass stencil byte.
    EXPECT_EQ(Lines("draw deferred"), (std::vector<std::string>{ "draw deferred ref 192", "draw deferred ref 0" }));
    // The 16 x 16 stand-in was made and cleared white.
    bool fakeMade = false;
    bool clearedWhite = false;
    // The order of the two checks matters: a white clear counts only after the small surface has
    // been seen, so an earlier white clear of some other target is not taken for it.
    for (const std::string& call : device->calls)
    {
        // The space before the first 16 keeps sizes such as 116 from matching.
        fakeMade = fakeMade || (call.rfind("CreateRenderColorSurface", 0) == 0 && call.find(" 16, 16,") != std::string::npos);
        // Colour only, to (1, 1, 1, 1), once the stand-in exists.
        clearedWhite = clearedWhite || (fakeMade && call.rfind("Clear 1, 1, 1, 1, 1,", 0) == 0);
    }
    EXPECT_TRUE(fakeMade);
    EXPECT_TRUE(clearedWhite);
}

TEST_F(DeferredPathsLoopTest, VertexLitDrawsTheTransparentQueueFarToNear)
{
    // One material for all three, so nothing but the distance separates them. They are added as
    // near, far, middle, which is neither the expected order nor its reverse.
    Material* glass = MakeMaterial(kTransparentVertexLitShader);
    Add("near", Ahead(4.0f), glass);
    Add("far", Ahead(12.0f), glass);
    Add("middle", Ahead(8.0f), glass);
    camera->SetRenderingPath(kRenderPathVertexLit);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    std::vector<std::string> order;
    // Cuts the name out of each draw line: in "draw far ref 0" it starts at 5 and the next space
    // is at 8, so three characters are taken.
    for (const std::string& line : s_PathTrace)
        if (line.rfind("draw ", 0) == 0)
            order.push_back(line.substr(5, line.find(' ', 5) - 5));
    EXPECT_EQ(order, (std::vector<std::string>{ "far", "middle", "near" }));
}

TEST_F(DeferredPathsLoopTest, VertexLitDrawsOnlyVertexLitPassesAndSplitsOnLightLists)
{
    // The lights sit within 1.35 units of the near object (the root of 0.81 + 1) with a range of
    // 5, so all ten reach it and the limit of eight has to apply. The far object is at least 24
    // units away, out of reach of them all.
    for (int32_t i = 0; i < 10; ++i)
        world->MakeLight(kLightPoint, Ahead(6.0f) + Vector3f(float(i) * 0.1f, 1.0f, 0.0f)).SetRange(5.0f);
    Material* lit = MakeMaterial(kVertexLitShader);
    Add("near", Ahead(6.0f), lit);
    // Out of every light's range: the same material with an empty light list.
    Add("far", Ahead(30.0f) + Vector3f(6.0f, 0.0f, 0.0f), lit);
    Add("forward", Ahead(6.0f) + Vector3f(2.0f, 0.0f, 0.0f), MakeMaterial(kForwardOnlyShader));
    camera->SetRenderingPath(kRenderPathVertexLit);
    s_TraceVertexLights = true;
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // The forward-only shader has no vertex-lit passes; each lit object draws its Vertex pass once
    // (not lightmapped), alone: their light lists differ. Ten lights reach the near one; eight light it.
    EXPECT_EQ(CountDraws("forward"), 0u);
    // One draw, although the shader also has a VertexLM pass.
    EXPECT_EQ(CountDraws("near"), 1u);
    EXPECT_EQ(CountDraws("far"), 1u);
    EXPECT_EQ(Lines("draw near")[0], "draw near ref 0 lights 8");
    // A count of 0 shows that the lights set for one object do not carry over to the other, even
    // though they share a material.
    EXPECT_EQ(Lines("draw far")[0], "draw far ref 0 lights 0");
    EXPECT_TRUE(std::none_of(s_PathTrace.begin(), s_PathTrace.end(), [](const std::string& l) { return l.rfind("batch", 0) == 0; }));
}

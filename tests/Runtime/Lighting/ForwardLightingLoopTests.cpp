// A camera's forward render with lights on the recording device: with a pixel-light limit of 2 an
// object under a directional light, an important spot light and two point lights draws its base
// pass with the main light, then one additive pass per pixel light, the local ones under their
// scissor; a shader without an additive pass draws its base pass only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

using Orvix::Material;

namespace
{
    std::vector<std::string> s_Trace;

    const char kLitShader[] =
        "Shader \"Test/Lit\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    const char kBaseOnlyShader[] =
        "Shader \"Test/BaseOnly\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    // Each draw records the light keyword in force and whether the scissor is on.
    class LitTestRenderer : public BaseRenderer
    {
    public:
        LitTestRenderer(const Vector3f& position, int32_t material) : BaseRenderer(kRendererMesh), m_Position(position), m_Material(material)
        {
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
            UpdateTransformInfo();
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override
        {
            const ShaderKeywordSet& keywords = GetDefaultPassContext().keywords;
            std::string line = "draw";
            for (const char* name : { "SPOT", "DIRECTIONAL", "POINT", "VERTEXLIGHT_ON" })
                if (keywords.IsEnabled(GetShaderKeywordIndex(name)))
                    line += std::string(" ") + name;
            line += GetGfxDevice().IsScissorEnabled() ? " scissor" : "";
            s_Trace.push_back(line);
        }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override
        {
            m_WorldAABB = AABB(m_Position, m_LocalAABB.m_Extent);
            m_WorldMatrix.SetTranslate(m_Position);
        }
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        RendererHandle handle;

    private:
        Vector3f m_Position;
        int32_t m_Material;
    };

    class ForwardLightingLoopTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            s_Trace.clear();
            world = std::make_unique<LightWorld>();
            RegisterRenderPaths();
            quality = std::make_unique<ScopedQualityLevel>();
            quality->Level().pixelLightCount = 2;
            camera = &world->MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
            camera->SetClearFlags(kClearSolidColor);
        }
        void TearDown() override
        {
            for (auto& renderer : renderers)
                GetRendererScene().RemoveRenderer(renderer->handle);
            GetRendererScene().ProcessDeferredRemovals();
            renderers.clear();
            world.reset();
            UnregisterRenderPaths();
            quality.reset();
            CleanupShadersAndMaterials();
        }

        Material* MakeMaterial(const char* text)
        {
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            EXPECT_TRUE(shader->SetScript(text));
            return Material::CreateMaterial(shader, 0);
        }

        void Add(const Vector3f& position, const Material* material)
        {
            auto renderer = std::make_unique<LitTestRenderer>(position, material->GetInstanceID());
            renderer->handle = GetRendererScene().AddRenderer(renderer.get(), 0, AABB(position, Vector3f(0.5f, 0.5f, 0.5f)));
            renderers.push_back(std::move(renderer));
        }

        // In front of the camera (it looks down its forward axis).
        Vector3f Ahead(float distance) { return -camera->GetCameraToWorldMatrix().GetAxisZ() * distance; }

        void MakeLights()
        {
            Light& sun = world->MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f));
            sun.SetIntensity(1.0f);
            const Vector3f centre = Ahead(6.0f);
            // The spot light looks back along the camera's axis at the object.
            Light& spot = world->MakeLight(kLightSpot, centre + Ahead(3.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
            spot.SetRenderMode(kLightRenderImportant);
            spot.SetSpotAngle(60.0f);
            spot.SetRange(8.0f);
            Light& nearPoint = world->MakeLight(kLightPoint, centre + Vector3f(1.0f, 0.0f, 0.0f));
            nearPoint.SetRange(6.0f);
            Light& farPoint = world->MakeLight(kLightPoint, centre + Vector3f(-4.0f, 0.0f, 0.0f));
            farPoint.SetRange(6.0f);
            farPoint.SetIntensity(0.5f);
        }

        std::unique_ptr<LightWorld> world;
        std::unique_ptr<ScopedQualityLevel> quality;
        Camera* camera = nullptr;
        std::vector<std::unique_ptr<LitTestRenderer>> renderers;
    };
}

TEST_F(ForwardLightingLoopTest, BasePassThenOneAdditivePassPerPixelLightUnderItsScissor)
{
    MakeLights();
    Add(Ahead(6.0f), MakeMaterial(kLitShader));
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // The important spot light and the nearer point light are the two pixel lights; the far point
    // light is a vertex light of the base pass (whose keyword the additive passes leave alone).
    EXPECT_EQ(s_Trace,
        (std::vector<std::string>{ "draw DIRECTIONAL VERTEXLIGHT_ON", "draw SPOT VERTEXLIGHT_ON scissor", "draw POINT VERTEXLIGHT_ON scissor" }));
}

TEST_F(ForwardLightingLoopTest, WithoutAnAdditivePassEveryLocalLightIsAVertexLight)
{
    MakeLights();
    Add(Ahead(6.0f), MakeMaterial(kBaseOnlyShader));
    RenderCameras(GetGfxDevice(), GetRenderManager());
    EXPECT_EQ(s_Trace, (std::vector<std::string>{ "draw DIRECTIONAL VERTEXLIGHT_ON" }));
}

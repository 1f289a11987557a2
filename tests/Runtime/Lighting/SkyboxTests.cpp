// The skybox geometry (the exact cube table, the refined sphere), the light state of skybox passes
// with and without a sun, and what the camera's skybox clear draws for each kind of skybox shader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Rendering/SkyboxRendering.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

TEST(SkyboxTest, TheCubeIsTheFaceTableInPassOrder)
{
    // Six faces of two triangles each, with no index buffer, make 36 vertices, so face f owns
    // vertices 6f to 6f + 5.
    SkyboxVertex cube[36];
    BuildSkyboxCube(cube);
    // Face 2 (x = +1): a (1,1,1) b (1,1,-1) c (1,-1,-1) d (1,-1,1), triangles (a,b,c) (a,c,d).
    const float face2[6][3] = { { 1, 1, 1 }, { 1, 1, -1 }, { 1, -1, -1 }, { 1, 1, 1 }, { 1, -1, -1 }, { 1, -1, 1 } };
    // Corner a has uv (0,1), b (1,1), c (1,0) and d (0,0). Both triangles use a and c, so those
    // two pairs appear twice.
    const float uv[6][2] = { { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 1 }, { 1, 0 }, { 0, 0 } };
    for (int k = 0; k < 6; ++k)
    {
        // Face 2 starts at vertex 2 * 6 = 12.
        const SkyboxVertex& v = cube[12 + k];
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(v.position[c], face2[k][c]) << k;
        EXPECT_EQ(v.uv[0], uv[k][0]);
        EXPECT_EQ(v.uv[1], uv[k][1]);
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
    }
    // Every face lies on its plane.
    const int axis[6] = { 2, 2, 0, 0, 1, 1 };
    // Faces come in pairs on z, x and y, the positive side first: face 3 is odd with axis 0, so
    // its six vertices must have x = -1.
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(cube[f * 6 + k].position[axis[f]], (f % 2) == 0 ? 1.0f : -1.0f);
    // 36 vertices of 24 bytes: three position floats, a 4-byte colour and two uv floats.
    static_assert(sizeof(cube) == 864, "the cube table is 864 bytes");
}

TEST(SkyboxTest, TheSphereIsRefinedTowardsTheHorizonAndKeepsItsWinding)
{
    std::vector<SkyboxSphereVertex> sphere;
    BuildSkyboxSphere(sphere);
    // The triangles are unindexed, and the loop below reads three vertices at a time, so a partial
    // triangle would take it past the end.
    ASSERT_EQ(sphere.size() % 3, 0u);
    // 512 triangles after three subdivisions; the two refinements split the ones near the horizon.
    EXPECT_GT(sphere.size(), 512u * 3u);
    // Building a second time must give the same vertex count, since another test compares a fresh
    // build with what the camera drew.
    std::vector<SkyboxSphereVertex> again;
    BuildSkyboxSphere(again);
    EXPECT_EQ(again.size(), sphere.size());
    size_t nearHorizon = 0;
    // The first triangle sets the expected sign. The test therefore demands one winding for the
    // whole sphere without saying which.
    float sign = 0.0f;
    for (size_t t = 0; t < sphere.size(); t += 3)
    {
        Vector3f p[3];
        for (int k = 0; k < 3; ++k)
        {
            const SkyboxSphereVertex& v = sphere[t + size_t(k)];
            p[k] = Vector3f(v.position[0], v.position[1], v.position[2]);
            EXPECT_NEAR(Magnitude(p[k]), 1.0f, 1e-5f);
            // The position doubles as the texture coordinate, so this comparison is exact where
            // the length check allows rounding.
            EXPECT_EQ(v.uv[0], v.position[0]);
            EXPECT_EQ(v.uv[2], v.position[2]);
        }
        const Vector3f centre = (p[0] + p[1] + p[2]) / 3.0f;
        // The centroid points outwards from the origin, so the sign tells which way the triangle's
        // normal faces. Corners (1,0,0), (0,1,0), (0,0,1) give the normal (1,1,1) and a result of
        // 1; swapping two corners gives -1.
        const float orientation = Dot(Cross(p[1] - p[0], p[2] - p[0]), centre);
        if (sign == 0.0f)
            sign = orientation > 0.0f ? 1.0f : -1.0f;
        // The strict comparison also rejects a triangle without area, whose orientation is 0.
        EXPECT_GT(orientation * sign, 0.0f) << "triangle " << t / 3 << " turned over";
        // A triangle counts only if its highest and lowest corners both lie within 0.25 of y = 0.
        if (std::max(std::fabs(p[0].y), std::max(std::fabs(p[1].y), std::fabs(p[2].y))) <= 0.25f)
            ++nearHorizon;
    }
    EXPECT_GT(nearHorizon, 0u);
}

TEST(SkyboxTest, WithoutASunThePassesGetABlackLightFromBehind)
{
    LightWorld world;
    if (GetShaderPassContextPtr() == nullptr)
        CreateShaderPassContext();
    // A reference to the device's own values, so the reads after the second setup below see what
    // that call wrote.
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    SetupSkyboxLighting(GetGfxDevice());
    const Vector4f color = values.GetVector(kLightVecLightColor0Pixel);
    const Vector4f direction = values.GetVector(kLightVecWorldSpaceLightPos0);
    EXPECT_EQ(color.x + color.y + color.z + color.w, 0.0f);
    EXPECT_EQ(direction.z, -1.0f);
    EXPECT_EQ(values.GetVector(kLightVecVertexLightParams).x, 0.0f);

    // A quarter turn about x takes the light's +z direction to -y, straight down. The vector
    // towards the light is then +y, which the last check expects.
    Light& sun = world.MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f));
    sun.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    SetupSkyboxLighting(GetGfxDevice());
    // Green is 0.5 while red is 1 and blue 0.25, so swapped channels would show.
    EXPECT_NEAR(values.GetVector(kLightVecLightColor0Pixel).y, 0.5f, 1e-6f);
    EXPECT_NEAR(values.GetVector(kLightVecWorldSpaceLightPos0).y, 1.0f, 1e-5f) << "towards the sun shining down";
}

namespace
{
    // Passes of the given light modes ("" for none), in one sub-shader.
    std::string SkyboxPassesShader(const std::vector<const char*>& modes)
    {
        std::string text = "Shader \"Test/SkyboxPasses\" { SubShader {\n";
        for (const char* mode : modes)
        {
            // An empty mode leaves out the Tags block altogether, giving a pass with no LightMode
            // rather than one with an empty name.
            text += "  Pass { ";
            if (mode[0] != '\0')
                text += std::string("Tags { \"LightMode\"=\"") + mode + "\" } ";
            text += "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n";
        }
        return text + "} }\n";
    }
}

// Through the camera's skybox clear on the recording device: a single-pass (cube-map) skybox draws
// the sphere once with every vertex it was built with; six unlit passes draw the six cube faces;
// a lit pass anywhere sends all six passes to the sphere; a pass of another light mode draws nothing.
TEST(SkyboxTest, TheCameraClearDrawsTheSphereOrTheCubeWithTheirConstructedVertices)
{
    InitializePropertyNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    {
        // This scope ends the world's lifetime before the shader and material cleanup that follows
        // it.
        LightWorld world;
        RegisterRenderPaths();
        std::vector<SkyboxSphereVertex> sphere;
        BuildSkyboxSphere(sphere);
        SkyboxVertex cube[36];
        BuildSkyboxCube(cube);
        struct Case
        {
            const char* name;
            std::vector<const char*> modes;
            int32_t draws;
            bool onSphere;
        };
        // In the third case the lit pass comes last, yet draw 0 must already use the sphere, so
        // the choice depends on all the passes and not on the current one. In the fourth no draw
        // is expected, so its onSphere value is never used.
        const Case cases[] = {
            { "a cube-map skybox", { "" }, 1, true },
            { "six unlit passes", { "", "", "", "", "", "" }, 6, false },
            { "six passes, one lit", { "", "", "", "", "", "ForwardBase" }, 6, true },
            { "one additive pass", { "ForwardAdd" }, 0, true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            ASSERT_TRUE(shader->SetScript(SkyboxPassesShader(c.modes).c_str()));
            Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
            Skybox* skybox = static_cast<Skybox*>(AddComponent(camera.GetGameObject(), Skybox::kClassID, nullptr, nullptr));
            skybox->SetMaterial(Orvix::Material::CreateMaterial(shader, 0));
            camera.SetClearFlags(kClearSkybox);
            // Drops earlier records so that the count below covers this case alone.
            world.device->ClearRecords();
            RenderCameras(GetGfxDevice(), GetRenderManager());
            // Must stop the test on a mismatch, because the loop indexes the records up to the
            // expected count.
            ASSERT_EQ(int32_t(world.device->draws.size()), c.draws);
            for (int32_t d = 0; d < c.draws; ++d)
            {
                const RecordedDraw& draw = world.device->draws[size_t(d)];
                const size_t bytes = c.onSphere ? sphere.size() * sizeof(SkyboxSphereVertex) : 6 * sizeof(SkyboxVertex);
                ASSERT_EQ(draw.VertexCount(), c.onSphere ? int32_t(sphere.size()) : 6) << "draw " << d;
                EXPECT_EQ(draw.stride, c.onSphere ? 28u : 24u);
                // The draw may start partway into its vertex data. With firstVertex 12 and stride
                // 24, a cube face starts at byte 288 and needs 288 + 144 = 432 bytes, which must
                // exist before memcmp reads them.
                ASSERT_GE(draw.vertexBytes.size(), size_t(draw.range.firstVertex) * draw.stride + bytes);
                const uint8_t* drawn = draw.vertexBytes.data() + size_t(draw.range.firstVertex) * draw.stride;
                // Each sphere draw is compared with the whole sphere, but cube draw d only with
                // face d: draw 2 must match vertices 12 to 17. This ties the pass order to the
                // face order.
                const void* built = c.onSphere ? static_cast<const void*>(sphere.data()) : static_cast<const void*>(cube + d * 6);
                EXPECT_EQ(std::memcmp(drawn, built, bytes), 0) << "draw " << d << " is not the constructed geometry";
            }
            if (c.onSphere && c.draws > 0)
            {
                EXPECT_EQ(GetSkyboxSphereVertexCount(), int32_t(sphere.size()));
            }
            // The loop leaves this camera in place, so with its skybox clear still on it would add
            // its draws to the next case's count.
            camera.SetClearFlags(kClearSolidColor);
        }
        UnregisterRenderPaths();
    }
    CleanupShadersAndMaterials();
}

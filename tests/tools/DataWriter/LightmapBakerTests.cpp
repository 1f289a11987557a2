// The writer's lightmap baker: RGBM texels decode back to their colour within a step, a quad mesh
// with a second UV set bakes the same texels as its arrays do, a mesh without that set is refused,
// texels follow Lambert's cosine under a point light and take the ambient alone off the UV layout,
// and the same input bakes the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    // The sample quad (z = 0, facing -z) with its second UV set over the left half of the map.
    LightmapBakeMesh HalfMapQuad()
    {
        LightmapBakeMesh mesh;
        mesh.positions = { Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0) };
        mesh.normals.assign(4, Vector3f(0, 0, -1));
        mesh.uv2 = { Vector2f(0, 0), Vector2f(0.5f, 0), Vector2f(0, 1), Vector2f(0.5f, 1) };
        mesh.indices = { 0, 2, 1, 2, 3, 1 };
        mesh.localToWorld.SetIdentity();
        return mesh;
    }

    BakeScene PointLitScene()
    {
        BakeScene scene;
        scene.ambient = ColorRGBAf(0.1f, 0.05f, 0.0f, 1.0f);
        BakeLight lamp;
        lamp.type = 2;
        lamp.position = Vector3f(0.0f, 0.0f, -1.0f);
        lamp.color = ColorRGBAf(1.5f, 1.0f, 0.5f, 1.0f);
        lamp.range = 5.0f;
        scene.lights = { lamp };
        return scene;
    }
}

TEST(LightmapBaker, RGBMTexelsDecodeToTheirColourWithinAStep)
{
    const ColorRGBAf colours[] = { ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0.2f, 0.4f, 0.6f, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(3.5f, 0.1f, 4.9f, 1),
        ColorRGBAf(7.0f, 0, 0, 1) };
    for (const ColorRGBAf& c : colours)
    {
        const ColorRGBAf back = DecodeRGBM(EncodeRGBM(c));
        // Values beyond the range of 5 clamp to it.
        const float step = 5.0f / 255.0f * 1.5f;
        EXPECT_NEAR(back.r, std::min(c.r, 5.0f), step) << c.r;
        EXPECT_NEAR(back.g, std::min(c.g, 5.0f), step) << c.g;
        EXPECT_NEAR(back.b, std::min(c.b, 5.0f), step) << c.b;
    }
}

TEST(LightmapBaker, TexelsFollowLambertOnTheLayoutAndAmbientOffIt)
{
    const LightmapBakeMesh quad = HalfMapQuad();
    const BakeScene scene = PointLitScene();
    const std::vector<ColorRGBA32> texels = BakeLightmapTexels(quad, scene, 4, 2);
    ASSERT_EQ(texels.size(), 8u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const ColorRGBAf got = DecodeRGBM(texels[size_t(y * 4 + x)]);
            ColorRGBAf want = scene.ambient;
            if (x < 2)
            {
                // Texel centre (x + 0.5) / 4 of the half map lies at quad x = (x + 0.5) / 2 - 0.5.
                const Vector3f p((float(x) + 0.5f) / 2.0f - 0.5f, (float(y) + 0.5f) / 2.0f - 0.5f, 0.0f);
                Vector3f toLight;
                const ColorRGBAf arriving = BakeLightArriving(scene.lights[0], p, toLight);
                const float lambert = Dot(Vector3f(0, 0, -1), toLight);
                want.r += arriving.r * lambert;
                want.g += arriving.g * lambert;
                want.b += arriving.b * lambert;
            }
            EXPECT_NEAR(got.r, want.r, 0.03f) << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 0.03f) << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 0.03f) << x << "," << y;
        }
    EXPECT_EQ(std::memcmp(texels.data(), BakeLightmapTexels(quad, scene, 4, 2).data(), texels.size() * sizeof(ColorRGBA32)), 0);
    // Arrays that disagree bake nothing.
    LightmapBakeMesh broken = quad;
    broken.indices.push_back(9);
    EXPECT_TRUE(BakeLightmapTexels(broken, scene, 4, 2).empty());
}

TEST(LightmapBaker, AMeshBakesOnItsSecondUVSetAndOneWithoutItIsRefused)
{
    RegisterEngineClassesForTools();
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemDefault, kCreateNormal));
    BuildSampleMesh(*mesh, kMeshSampleQuad);
    Matrix4x4f identity;
    identity.SetIdentity();
    LightmapBakeMesh fromMesh;
    EXPECT_FALSE(MakeLightmapBakeMesh(*mesh, identity, fromMesh)) << "the sample quad has one UV set only";
    const float uv2[8] = { 0, 0, 0.5f, 0, 0, 1, 0.5f, 1 };
    mesh->SetUV(1, uv2, 2, 4);
    ASSERT_TRUE(MakeLightmapBakeMesh(*mesh, identity, fromMesh));
    const std::vector<ColorRGBA32> baked = BakeLightmapTexels(fromMesh, PointLitScene(), 4, 2);
    const std::vector<ColorRGBA32> expected = BakeLightmapTexels(HalfMapQuad(), PointLitScene(), 4, 2);
    ASSERT_EQ(baked.size(), expected.size());
    EXPECT_EQ(std::memcmp(baked.data(), expected.data(), baked.size() * sizeof(ColorRGBA32)), 0);
    DestroySingleObject(mesh);
}

#include "tests/Runtime/Lighting/LightmapTestSupport.h"

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/LightmapBaker.h"

Texture2D* BakeCornerLitLightmap(std::vector<ColorRGBA32>& texels)
{
    LightmapBakeMesh mesh;
    mesh.positions = { Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0) };
    mesh.normals.assign(4, Vector3f(0, 0, -1));
    mesh.uv2 = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
    mesh.indices = { 0, 1, 2, 0, 2, 3 };
    mesh.localToWorld.SetIdentity();
    BakeScene scene;
    scene.ambient = ColorRGBAf(0.05f, 0.1f, 0.15f, 1.0f);
    BakeLight lamp;
    lamp.type = 2;
    lamp.position = Vector3f(0.8f, -0.8f, -0.6f);
    lamp.color = ColorRGBAf(0.9f, 0.6f, 0.3f, 1.0f);
    lamp.range = 6.0f;
    scene.lights = { lamp };
    texels = BakeLightmapTexels(mesh, scene, 2, 2);
    Texture2D* texture = texels.size() == 4u ? MakeLightmapTexture(texels, 2, 2, "Lightmap-0") : nullptr;
    if (texture != nullptr)
        texture->Apply(false, false);
    return texture;
}

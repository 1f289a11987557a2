// Flat surfaces for the sample scenes: quads with a second UV set (for lightmaps and GI), made into
// meshes, baked as lightmap geometry, and one-colour albedo textures.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "tools/DataWriter/LightmapBaker.h"

class Shader;
namespace Orvix
{
    class Material;
}

class Mesh;
class Texture2D;

struct SurfaceMesh
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv, uv2;
    std::vector<uint32_t> indices;

    // A quad from corner with edges u and v (its normal v x u), its second UV set covering the given
    // rectangle (scale x, scale y, offset x, offset y).
    void AddQuad(const Vector3f& corner, const Vector3f& u, const Vector3f& v, const Vector4f& uvRect);
    LightmapBakeMesh ToBakeMesh() const;
};

// The surface as a named mesh with both UV sets; null when the mesh class is missing.
Mesh* MakeSurfaceMesh(const SurfaceMesh& surface, const char* name);
// A 2 x 2 albedo texture of one colour.
Texture2D* MakeSolidTexture(const ColorRGBA32& colour, const char* name);
// A named material of the shader that draws the texture as "_MainTex" (none when null); null when
// the material class is missing. The shader goes in before the reset, which would otherwise reach
// for the error shader a tool cannot load.
Orvix::Material* MakeTexturedMaterial(Shader* shader, Texture2D* texture, const char* name);

// The writer's small offline lightmap baker: the level's ambient colour and lights (as the probe
// baker takes them) on a lightmapped mesh's second UV set, Lambert-shaded per texel and stored as
// an RGBM texture (decoded as 5 x alpha x rgb in gamma space). Deterministic.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "tools/DataWriter/LightProbeBaker.h"

class Mesh;
class Texture2D;

struct LightmapBakeMesh
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    // The second UV set: where each vertex lies in the lightmap.
    std::vector<Vector2f> uv2;
    std::vector<uint32_t> indices;
    Matrix4x4f localToWorld;
};

// A mesh's positions, normals, second UV set and every sub-mesh's triangles under the matrix. False
// (nothing filled) for a mesh without normals or a second UV set.
bool MakeLightmapBakeMesh(const Mesh& mesh, const Matrix4x4f& localToWorld, LightmapBakeMesh& out);

// The RGBM texel of a linear colour: the largest channel sets alpha (in steps of 1/255 of the range
// 5), the channels are divided by 5 x alpha.
ColorRGBA32 EncodeRGBM(const ColorRGBAf& color);
ColorRGBAf DecodeRGBM(const ColorRGBA32& texel);

// width x height texels, row 0 at v = 0. A texel centre outside every triangle of the UV set takes
// the ambient colour alone. An empty result for a mesh whose arrays disagree or a size outside
// 1..4096.
std::vector<ColorRGBA32> BakeLightmapTexels(const LightmapBakeMesh& mesh, const BakeScene& scene, int32_t width, int32_t height);
// The texels as an RGBA32 lightmap texture without mips (usage mode RGBM lightmap), named; the
// caller's to destroy. Null for a size that does not match the texels.
Texture2D* MakeLightmapTexture(const std::vector<ColorRGBA32>& texels, int32_t width, int32_t height, const char* name);

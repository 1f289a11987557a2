// The lightmap baker.
#include "tools/DataWriter/LightmapBaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // EncodeRGBM and DecodeRGBM must share this range: it is the brightest channel value a texel
    // can hold.
    constexpr float kRGBMRange = 5.0f;
    // The texture usage mode of an RGBM-encoded lightmap.
    constexpr int32_t kUsageLightmapRGBM = 2;

    // Clamps to 0..1 and rounds to the nearest step, so 0.5 becomes 128.
    uint8_t ToByte(float value)
    {
        return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }

    // Twice the signed area of the triangle abc: positive when the corners run counter-clockwise
    // with y up, negative when clockwise, 0 when they lie on one line.
    float Cross2(const Vector2f& a, const Vector2f& b, const Vector2f& c)
    {
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    }
}

bool MakeLightmapBakeMesh(const Mesh& mesh, const Matrix4x4f& localToWorld, LightmapBakeMesh& out)
{
    const uint32_t channels = mesh.GetAvailableChannels();
    const uint32_t needed = (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord1);
    const uint32_t count = mesh.GetVertexCount();
    // An empty mesh is refused too, since the UV read below takes the address of the first
    // element.
    if ((channels & needed) != needed || count == 0)
        return false;
    LightmapBakeMesh baked;
    baked.positions.resize(count);
    baked.normals.resize(count);
    baked.uv2.resize(count);
    mesh.GetVertices(baked.positions.data());
    mesh.GetNormals(baked.normals.data());
    // Fills the Vector2f array as pairs of floats, starting at the first element's x.
    mesh.GetUV(1, &baked.uv2[0].x, 2);
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        std::vector<int32_t> indices;
        mesh.GetIndices(indices, subMesh);
        for (int32_t index : indices)
            baked.indices.push_back(uint32_t(index));
    }
    baked.localToWorld = localToWorld;
    out = baked;
    return true;
}

ColorRGBA32 EncodeRGBM(const ColorRGBAf& color)
{
    // The 1e-6 floor keeps black from giving a zero alpha, by which the scale below would divide.
    const float largest = std::max({ color.r, color.g, color.b, 1e-6f }) / kRGBMRange;
    // Rounding alpha up keeps the largest channel at or below 1 after scaling. For a grey of 0.2,
    // 0.2 / 5 x 255 = 10.2 gives alpha 11; the channels become 236 and decode to about 0.1996.
    // Above 5, alpha stays 255 and ToByte clips the channels.
    const uint8_t alpha = std::max<uint8_t>(1, uint8_t(std::ceil(std::clamp(largest, 0.0f, 1.0f) * 255.0f)));
    const float scale = 1.0f / (kRGBMRange * float(alpha) / 255.0f);
    return ColorRGBA32(ToByte(color.r * scale), ToByte(color.g * scale), ToByte(color.b * scale), alpha);
}

ColorRGBAf DecodeRGBM(const ColorRGBA32& texel)
{
    const float m = kRGBMRange * float(texel.a) / 255.0f;
    return ColorRGBAf(m * float(texel.r) / 255.0f, m * float(texel.g) / 255.0f, m * float(texel.b) / 255.0f, 1.0f);
}

std::vector<ColorRGBA32> BakeLightmapTexels(const LightmapBakeMesh& mesh, const BakeScene& scene, int32_t width, int32_t height)
{
    std::vector<ColorRGBA32> texels;
    const size_t vertexCount = mesh.positions.size();
    if (width < 1 || height < 1 || width > 4096 || height > 4096 || mesh.normals.size() != vertexCount || mesh.uv2.size() != vertexCount
        || mesh.indices.size() % 3 != 0)
        return texels;
    // All indices are checked before any texel is made, so the loops below can use them unchecked.
    for (uint32_t index : mesh.indices)
        if (index >= vertexCount)
            return texels;
    texels.assign(size_t(width) * size_t(height), EncodeRGBM(scene.ambient));
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
    {
        const uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        const Vector2f& a = mesh.uv2[i0];
        const Vector2f& b = mesh.uv2[i1];
        const Vector2f& c = mesh.uv2[i2];
        const float area = Cross2(a, b, c);
        // A triangle without area in the UV set covers no texel centre, and its weights would
        // divide by zero.
        if (std::fabs(area) < 1e-12f)
            continue;
        // The texel box around the triangle, cut to the texture. It may be a texel too wide, which
        // the weight test corrects; for a triangle wholly outside the texture the range is empty.
        const int32_t x0 = std::max(0, int32_t(std::floor(std::min({ a.x, b.x, c.x }) * float(width))));
        const int32_t x1 = std::min(width - 1, int32_t(std::ceil(std::max({ a.x, b.x, c.x }) * float(width))));
        const int32_t y0 = std::max(0, int32_t(std::floor(std::min({ a.y, b.y, c.y }) * float(height))));
        const int32_t y1 = std::min(height - 1, int32_t(std::ceil(std::max({ a.y, b.y, c.y }) * float(height))));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
            {
                const Vector2f p((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
                // Barycentric weights of the texel centre. Dividing by the signed area makes them
                // positive inside for either winding, so mirrored UVs work. For corners (0,0),
                // (1,0), (0,1) and the point (0.25, 0.25) they are 0.5, 0.25 and 0.25.
                const float wa = Cross2(p, b, c) / area, wb = Cross2(a, p, c) / area, wc = 1.0f - wa - wb;
                // The small tolerance keeps rounding from leaving gaps along shared edges. A
                // centre on such an edge may be shaded by both triangles, and the later one in
                // index order stays.
                if (wa < -1e-5f || wb < -1e-5f || wc < -1e-5f)
                    continue;
                const Vector3f local = mesh.positions[i0] * wa + mesh.positions[i1] * wb + mesh.positions[i2] * wc;
                const Vector3f localNormal = mesh.normals[i0] * wa + mesh.normals[i1] * wb + mesh.normals[i2] * wc;
                const Vector3f position = mesh.localToWorld.MultiplyPoint3(local);
                Vector3f normal = mesh.localToWorld.MultiplyVector3(localNormal);
                // Interpolated normals can cancel out to zero; such a texel gets the ambient
                // colour only.
                if (SqrMagnitude(normal) > 0.0f)
                    normal = Normalize(normal);
                ColorRGBAf sum = scene.ambient;
                for (const BakeLight& light : scene.lights)
                {
                    Vector3f toLight;
                    const ColorRGBAf arriving = BakeLightArriving(light, position, toLight);
                    // A light behind the surface adds nothing. Nothing tests for occluders, so
                    // there are no shadows.
                    const float lambert = std::max(0.0f, Dot(normal, toLight));
                    sum.r += arriving.r * lambert;
                    sum.g += arriving.g * lambert;
                    sum.b += arriving.b * lambert;
                }
                // Replaces the ambient fill rather than adding to it, as the sum already starts
                // from the ambient colour.
                texels[size_t(y) * size_t(width) + size_t(x)] = EncodeRGBM(sum);
            }
    }
    return texels;
}

Texture2D* MakeLightmapTexture(const std::vector<ColorRGBA32>& texels, int32_t width, int32_t height, const char* name)
{
    if (width < 1 || height < 1 || texels.size() != size_t(width) * size_t(height))
        return nullptr;
    Object* object = Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal);
    if (object == nullptr)
        return nullptr;
    Texture2D& texture = static_cast<Texture2D&>(*object);
    ImageView view;
    if (!texture.InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0) || !texture.GetImageView(view, 0, 0))
    {
        // Until the return the texture belongs to this function, so a failed setup destroys it
        // here.
        DestroySingleObject(&texture);
        return nullptr;
    }
    // Copied row by row, because the image's row stride need not equal width x 4 bytes.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(view.data) + size_t(y) * size_t(view.rowBytes), &texels[size_t(y) * size_t(width)], size_t(width) * 4);
    texture.SetUsageMode(kUsageLightmapRGBM);
    texture.SetName(name);
    return &texture;
}

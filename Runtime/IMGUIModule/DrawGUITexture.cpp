// Quad and nine-slice geometry into the dynamic vertex buffer, drawn once per material pass.
#include "Runtime/IMGUIModule/DrawGUITexture.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/VertexFormat.h"

using Orvix::Material;

namespace
{
    // Exact halves go up, also below zero: floor(v + 0.5).
    float SnapEdge(float v)
    {
        // With floor, 0.5 goes to 1, -0.5 to 0 and -1.5 to -1, so a rect keeps its size wherever
        // it lies. Rounding halves away from zero would make the span from -0.5 to 0.5 two units
        // wide instead of one.
        return std::floor(v + 0.5f);
    }

    bool IsPowerOfTwo(int32_t value)
    {
        // Subtracting one and masking clears the lowest set bit, so 64 gives 0 while 96 leaves 64.
        // The sign test comes first because 0 would pass the mask test and the smallest negative
        // value would overflow in the subtraction.
        return value > 0 && (value & (value - 1)) == 0;
    }

    // The largest shift the size arithmetic allows.
    constexpr int32_t kMaxMipShift = 31;
}

const VertexChannelsLayout& GetGUITextureVertexLayout()
{
    // These three channels are the fields of GUITextureVertex, so a field added there needs its
    // channel here too.
    return GetMeshVertexFormatManager()
        .GetDefaultVertexFormat((1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0))
        ->GetChannels();
}

void BuildGUITextureGeometry(const Rectf& rect, int32_t textureWidth, int32_t textureHeight, const Rectf& sourceRect, int32_t leftBorder,
    int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, ColorRGBA32 color, GUITextureVertex* vertices, uint16_t* indices,
    int32_t& vertexCount, int32_t& indexCount)
{
    // Both edges are snapped, not the origin and the size, so rects that share an edge meet
    // without a gap. With x 0.4 and width 10.2 the edges land on 0 and 11.
    const float x0 = SnapEdge(rect.x);
    const float x3 = SnapEdge(rect.x + rect.width);
    const float y0 = SnapEdge(rect.y);
    const float y3 = SnapEdge(rect.y + rect.height);
    const float u0 = sourceRect.x;
    // A negative source width puts u3 below u0, which mirrors the image.
    const float u3 = sourceRect.x + sourceRect.width;
    const float vTop = sourceRect.y + sourceRect.height;
    const float vBottom = sourceRect.y;

    const bool borders = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;
    // Without a data size the border fractions have no meaning: the texture draws as a plain quad.
    if (!borders || textureWidth <= 0 || textureHeight <= 0)
    {
        // The order is bottom left, bottom right, top left, top right, where the bottom is the
        // larger y.
        vertices[0] = GUITextureVertex{ x0, y3, 0.0f, color, u0, vBottom };
        vertices[1] = GUITextureVertex{ x3, y3, 0.0f, color, u3, vBottom };
        vertices[2] = GUITextureVertex{ x0, y0, 0.0f, color, u0, vTop };
        vertices[3] = GUITextureVertex{ x3, y0, 0.0f, color, u3, vTop };
        // The two triangles share the diagonal from vertex 1 to vertex 2 and turn the same way as
        // those of the nine-slice below.
        const uint16_t quad[kGUIQuadIndexCount] = { 0, 2, 1, 1, 2, 3 };
        std::memcpy(indices, quad, sizeof(quad));
        vertexCount = kGUIQuadVertexCount;
        indexCount = kGUIQuadIndexCount;
        return;
    }

    // The outer columns keep their border width and the middle one takes what is left: edges 0 and
    // 100 with borders 10 and 20 give 0, 10, 80, 100.
    const float xs[4] = { x0, x0 + float(leftBorder), x3 - float(rightBorder), x3 };
    const float ys[4] = { y0, y0 + float(topBorder), y3 - float(bottomBorder), y3 };
    // The sign makes the border fractions step inward from each end of a mirrored source as well.
    // For a texture 64 wide with borders of 16, u runs 0, 0.25, 0.75, 1, and with source x 1 and
    // width -1 it runs 1, 0.75, 0.25, 0.
    const float du = sourceRect.width >= 0.0f ? 1.0f : -1.0f;
    const float dv = sourceRect.height >= 0.0f ? 1.0f : -1.0f;
    const float us[4] = { u0, u0 + du * float(leftBorder) / float(textureWidth), u3 - du * float(rightBorder) / float(textureWidth), u3 };
    // Rows run from the smallest y down, so v starts at the source's top and steps towards its
    // bottom.
    const float vs[4] = { vTop, vTop - dv * float(topBorder) / float(textureHeight), vBottom + dv * float(bottomBorder) / float(textureHeight),
        vBottom };
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 4; ++i)
            vertices[j * 4 + i] = GUITextureVertex{ xs[i], ys[j], 0.0f, color, us[i], vs[j] };
    int32_t n = 0;
    // Each of the nine cells adds two triangles, 54 indices in all. The middle cell starts at
    // vertex 5 and uses 5, 6, 9 and 10, since the vertex below lies four further on.
    for (int32_t j = 0; j < 3; ++j)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            const uint16_t a = uint16_t(j * 4 + i);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + 4);
            const uint16_t d = uint16_t(c + 1);
            const uint16_t quad[6] = { a, b, c, b, d, c };
            std::memcpy(indices + n, quad, sizeof(quad));
            n += 6;
        }
    }
    vertexCount = kGUINineSliceVertexCount;
    indexCount = kGUINineSliceIndexCount;
}

void DrawGUITexture(GfxDevice& device, const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t leftBorder, int32_t rightBorder,
    int32_t topBorder, int32_t bottomBorder, ColorRGBA32 color, Material* material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        return;
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // The chunk is reserved at nine-slice size because the geometry call decides between quad and
    // nine-slice only while it writes.
    if (!vbo.GetChunk(sizeof(GUITextureVertex), kGUINineSliceVertexCount, kGUINineSliceIndexCount, kPrimitiveTriangles, chunk))
        return;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    BuildGUITextureGeometry(screenRect, texture->GetDataWidth(), texture->GetDataHeight(), sourceRect, leftBorder, rightBorder, topBorder,
        bottomBorder, color, static_cast<GUITextureVertex*>(chunk.vertexData), static_cast<uint16_t*>(chunk.indexData), vertexCount, indexCount);
    // The release passes on the counts really written, so a plain quad uses 4 vertices and 6
    // indices of the reserved space.
    vbo.ReleaseChunk(chunk, uint32_t(vertexCount), uint32_t(indexCount));

    // The callback is a plain function pointer, so its lambda can capture nothing and gets these
    // references through the context. They live on this stack frame, which is enough because the
    // passes are all drawn before the call below returns.
    struct ChunkDraw
    {
        DynamicVBO& vbo;
        DynamicVBOChunkHandle& chunk;
        GfxDevice& device;
    } draw{ vbo, chunk, device };
    DrawEveryGUIMaterialPass(
        *material,
        [](const VertexChannelBindings& channels, void* context) {
            // The same chunk is drawn again for each pass, with only the channel bindings
            // changing.
            ChunkDraw& d = *static_cast<ChunkDraw*>(context);
            d.vbo.DrawChunk(d.chunk, channels, d.device.GetVertexDeclaration(GetGUITextureVertexLayout()), 0, 0, 0, 0, 0);
        },
        &draw);
}

void DrawEveryGUIMaterialPass(Material& material, GUIPassDrawFunction draw, void* context)
{
    Shader* shader = material.GetShader();
    // Index 0 merely fills the argument when the material has no shader.
    const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int32_t passes = material.GetPassCount();
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        // A pass that yields no bindings is skipped, and the later ones still draw.
        const VertexChannelBindings* channels = material.SetPass(pass, GetDefaultPassContext(), subShader);
        if (channels != nullptr)
            draw(*channels, context);
    }
}

Material* GetBuiltinGUIMaterial(int32_t& instanceIDSlot, const char* shaderName)
{
    // Hidden, not saved, not unloaded with the scene.
    constexpr uint32_t kBuiltinHideFlags = 61;
    // The slot holds an ID rather than a pointer, so once the ID no longer leads to a material the
    // code below makes a new one.
    if (Material* material = dynamic_cast<Material*>(Object::IDToPointer(instanceIDSlot)))
        return material;
    BuiltinShaderLookup lookup = GetBuiltinShaderLookup();
    Shader* shader = lookup != nullptr ? dynamic_cast<Shader*>(lookup(Shader::kClassID, shaderName)) : nullptr;
    // The slot stays as it was, so the next call tries the lookup again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kBuiltinHideFlags);
    instanceIDSlot = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

Vector4f CalculateGUITextureScale(const Texture& texture)
{
    const int32_t dataWidth = texture.GetDataWidth();
    const int32_t dataHeight = texture.GetDataHeight();
    // Only a 2D texture with a size that is not a power of two, on a device without support for
    // such sizes, can have padding to leave out.
    if ((IsPowerOfTwo(dataWidth) && IsPowerOfTwo(dataHeight)) || texture.GetDimension() != kTexDim2D || texture.IsNonPowerOfTwoSupported())
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // The global limit drops top mip levels, which a texture without mips does not have.
    int32_t limit = texture.HasMipMap() ? GetMasterTextureLimit() : 0;
    // Shifting a 32-bit value by a negative count or by more than 31 is undefined, hence both
    // clamps.
    if (limit > kMaxMipShift)
        limit = kMaxMipShift;
    if (limit < 0)
        limit = 0;
    const int32_t gpuWidth = texture.GetGLWidth() >> limit;
    const int32_t gpuHeight = texture.GetGLHeight() >> limit;
    // Data 100 wide in a GPU width of 128 gives 50 / 64 = 0.78125 at limit 1. A width shifted down
    // to 0 divides by 1 instead.
    const float sx = float(dataWidth >> limit) / float(gpuWidth < 1 ? 1 : gpuWidth);
    const float sy = float(dataHeight >> limit) / float(gpuHeight < 1 ? 1 : gpuHeight);
    return Vector4f(sx, sy, 0.0f, 0.0f);
}

void SetGUITextureProperties(Material& material, Texture* texture)
{
    static const FastPropertyName kMainTex = MakePropertyName("_MainTex");
    material.SetTexture(kMainTex, texture);
    // With no texture the scale goes back to 1, so none is left over from an earlier padded
    // texture.
    const Vector4f scale = texture != nullptr ? CalculateGUITextureScale(*texture) : Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    material.SetTextureScale(kMainTex, scale.x, scale.y);
    material.SetTextureOffset(kMainTex, 0.0f, 0.0f);
}

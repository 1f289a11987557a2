// The sprite asset: creation, the full-rectangle quad, UVs from the packing transform, bounds and UV
// rectangles, the fence wait on destruction and the stored form.
#include "Runtime/Sprites/Sprite.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Sprites/SpriteShape.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Sprite)

// ---- Stored form -------------------------------------------------------------------------------

template<class TransferFunction>
void SpriteMeshVertex::Transfer(TransferFunction& transfer)
{
    // The version is set ahead of the fields so that the check below can tell an old record from a
    // new one.
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos");
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // The UV of a version 1 record is read to consume it, and stands only until
        // GenerateSpriteUVs rewrites it from the transform.
        if (transfer.IsStoredVersion(1))
            transfer.Transfer(uv, "uv");
    }
}

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    // An odd count of 16-bit indices ends off a four-byte boundary, for example 3 indices take 6
    // bytes, so padding comes before the floats of textureRect.
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}

// The order of these calls is the stored layout for the binary transfers, so a field moved here no
// longer lines up with data already written.
template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    // The flags uvsDirty and meshValid are not stored, so each read sets them afresh. The UVs
    // themselves wait for AwakeFromLoad, as they depend on the texture's size.
    if constexpr (TransferFunction::IsReading())
    {
        m_RD.uvsDirty = true;
        ValidateMesh();
    }
}

template void Sprite::Transfer(BinaryWriteTransfer&);
template void Sprite::Transfer(BinaryReadTransfer&);
template void Sprite::Transfer(SwappedBinaryReadTransfer&);
template void Sprite::Transfer(RemapPPtrsTransfer&);
template void Sprite::Transfer(TypeTreeTransfer&);
template void Sprite::Transfer(ConvertingReadTransfer&);

// ---- The sprite --------------------------------------------------------------------------------

Sprite::Sprite(MemLabelId label)
    : NamedObject(label)
{
}

Sprite::~Sprite() = default;

int32_t Sprite::GetClassIDVirtual() const
{
    return kClassID;
}

// Checks that the indices come in threes, that each is below the vertex count and that the
// positions are finite; both loops stop at the first failure. With 4 vertices an index of 4 fails,
// and so does a list of 7 indices. An empty mesh passes here, and it is IsDrawable that keeps it
// from being drawn.
void Sprite::ValidateMesh()
{
    const size_t vertexCount = m_RD.vertices.size();
    bool valid = m_RD.indices.size() % 3 == 0;
    for (size_t i = 0; valid && i < m_RD.indices.size(); ++i)
        valid = m_RD.indices[i] < vertexCount;
    for (size_t i = 0; valid && i < vertexCount; ++i)
    {
        const SpriteMeshVertex& v = m_RD.vertices[i];
        valid = std::isfinite(v.pos.x) && std::isfinite(v.pos.y) && std::isfinite(v.pos.z);
    }
    m_RD.meshValid = valid;
    if (!valid)
        ErrorStringObject(Format("Sprite '%s' has an invalid mesh (%u indices over %u vertices); it will not be drawn.", GetName(),
                              static_cast<unsigned>(m_RD.indices.size()), static_cast<unsigned>(vertexCount)),
            GetInstanceID());
}

void Sprite::GenerateFullRectMesh(SpriteRenderData& rd, const Rectf& rect, const Vector2f& offset, float ppu)
{
    BuildSpriteRectQuad(rd.vertices, rd.indices, rd.uvTransform, rect, offset, ppu);
    rd.meshValid = true;
}

namespace
{
    // The texture must not be null; Initialize tests that earlier in the same condition.
    bool HasCPUPixels(const Texture2D* texture)
    {
        const SharedTextureData* data = texture->GetTexData();
        return data != nullptr && data->GetData() != nullptr && data->GetDataSize() != 0;
    }
}

// Sets the rectangle, offset and extrude first, because both mesh builders take them as input. The
// UVs are only marked dirty, so a caller must follow with AwakeFromLoad, as CreateSprite does. A
// null texture is accepted and gets the quad.
bool Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
    int32_t meshType, const Vector4f& border)
{
    const bool tight = meshType == 1 && rect.width >= kMinTightMeshSize && rect.height >= kMinTightMeshSize && texture != nullptr &&
        HasCPUPixels(texture);
    m_Rect = rect;
    // Kept as the difference of the two positions, so the pivot lands where the rectangle puts it.
    m_Offset.x = (rect.x + rect.width * pivot.x) - (rect.x + rect.width * 0.5f);
    // The offset runs in pixels from the rectangle's centre to the pivot. With y 20, height 40 and
    // pivot 0.25 it is 30 - 40 = -10; a centred pivot gives 0.
    m_Offset.y = (rect.y + rect.height * pivot.y) - (rect.y + rect.height * 0.5f);
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_RD.texture = PPtr<Texture2D>(texture);
    if (tight)
    {
        Rectf result(0.0f, 0.0f, 0.0f, 0.0f);
        GenerateSpriteShapeMesh(*texture, pixelsToUnits, m_Rect, m_Offset, m_Extrude, m_RD.vertices, m_RD.indices, result,
            m_RD.uvTransform);
        // The traced rectangle comes back relative to m_Rect, so its origin is moved into texture
        // pixels here.
        m_RD.textureRect = Rectf(result.x + m_Rect.x, result.y + m_Rect.y, result.width, result.height);
        m_RD.settingsRaw |= kSpriteTightMesh;
        m_RD.meshValid = true;
    }
    else
    {
        GenerateFullRectMesh(m_RD, m_Rect, m_Offset, pixelsToUnits);
        m_RD.textureRect = m_Rect;
        // The tight bit follows the low bit of meshType, not the mesh that was built: a small
        // sprite asked for as tight keeps the bit although it gets the quad. The packing bits are
        // left alone.
        m_RD.settingsRaw = (m_RD.settingsRaw & ~kSpriteTightMesh) | ((static_cast<uint32_t>(meshType) & 1u) ? kSpriteTightMesh : 0u);
    }
    // Zero for the quad. A traced rectangle starting at x 14 inside a sprite rectangle starting at
    // x 10 gives 4.
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - m_Rect.x, m_RD.textureRect.y - m_Rect.y);
    m_RD.uvsDirty = true;
    return true;
}

void Sprite::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    const Rectf& tr = m_RD.textureRect;
    // A sprite whose outline could not be traced has an empty texture rectangle: its UVs stay dirty
    // until it has a size, rather than becoming NaN.
    if (!(tr.width > 0.0f) || !(tr.height > 0.0f))
        return;
    // The pivot as a fraction of the texture rectangle, which comes down to 0.5 + offset / size. A
    // width of 100 and an offset of -25 give 0.25.
    const Vector2f pivotN(((tr.x + tr.width * 0.5f + m_Offset.x) - tr.x) / tr.width, ((tr.y + tr.height * 0.5f + m_Offset.y) - tr.y) / tr.height);
    GenerateSpriteUVs(m_RD, false, pivotN, m_Rect);
}

void GenerateSpriteUVs(SpriteRenderData& rd, bool force, const Vector2f& pivotN, const Rectf& rect)
{
    if (!rd.uvsDirty && !force)
        return;
    // A texture that does not resolve leaves the UVs dirty, so a later call tries again.
    Texture2D* texture = rd.texture;
    if (texture == nullptr)
        return;
    const float W = static_cast<float>(texture->GetGLWidth());
    const float H = static_cast<float>(texture->GetGLHeight());
    const uint32_t t = rd.GetPackingTransform();
    if (t <= kSpriteRotate90 && W > 0.0f && H > 0.0f)
    {
        const Vector4f& uvT = rd.uvTransform;
        const Rectf& tr = rd.textureRect;
        // The edges between which the mirrored cases reflect. With uvT.y 32, both widths 64,
        // pivotN.x 0.5 and W 128, L is 0 and R is 0.5, so a vertex at a = 0.125 lands on 0.375.
        const float L = (uvT.y - rect.width * pivotN.x) / W;
        const float R = (tr.width + uvT.y - rect.width * pivotN.x) / W;
        const float B = (uvT.w - rect.height * pivotN.y) / H;
        const float T = (tr.height + uvT.w - rect.height * pivotN.y) / H;
        for (SpriteMeshVertex& v : rd.vertices)
        {
            // Scales the local position to pixels, adds the pixel at the local origin and divides
            // by the texture size: position 0.32 with scale 100, origin 32 and W 128 gives 64 /
            // 128 = 0.5.
            const float a = (v.pos.x * uvT.x + uvT.y) / W;
            const float b = (v.pos.y * uvT.z + uvT.w) / H;
            switch (t)
            {
            case kSpriteNoTransform: v.uv = Vector2f(a, b); break;
            case kSpriteMirrorHorizontal: v.uv = Vector2f(L + R - a, b); break;
            case kSpriteMirrorVertical: v.uv = Vector2f(a, B + T - b); break;
            case kSpriteRotate180: v.uv = Vector2f(L + R - a, B + T - b); break;
            // Only the 90 degree rotation gets here, since larger values of t were turned away
            // above; it swaps the roles of x and y.
            default: v.uv = Vector2f((v.pos.y * uvT.x + uvT.y) / W, (v.pos.x * uvT.z + uvT.w) / H); break;
            }
        }
    }
    rd.uvsDirty = false;
}

// The local origin is the pivot, so the centre lies at minus the offset. A width of 100 pixels at
// 100 per unit with an offset of -25 has centre 0.25 and half-width 0.5, spanning -0.25 to 0.75.
// The box covers the whole rectangle, even for a tight mesh.
AABB Sprite::GetBounds() const
{
    const float ppu = m_PixelsToUnits;
    const float w = m_Rect.width / ppu;
    const float h = m_Rect.height / ppu;
    return AABB(Vector3f(-m_Offset.x / ppu, -m_Offset.y / ppu, 0.0f), Vector3f(w / 2.0f, h / 2.0f, 0.1f));
}

Vector4f Sprite::GetOuterUV() const
{
    Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float W = static_cast<float>(texture->GetGLWidth());
    const float H = static_cast<float>(texture->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tr.x / W, tr.y / H, (tr.x + tr.width) / W, (tr.y + tr.height) / H);
}

// Pixels between the sprite's rectangle and its texture rectangle, as left, bottom, right, top. A
// width of 64 with offset 4 and texture width 50 leaves 4 on the left and 10 on the right.
Vector4f Sprite::GetPadding() const
{
    const Vector2f& tro = m_RD.textureRectOffset;
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tro.x, tro.y, m_Rect.width - (tro.x + tr.width), m_Rect.height - (tro.y + tr.height));
}

Vector4f Sprite::GetInnerUV() const
{
    Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float W = static_cast<float>(texture->GetGLWidth());
    const float H = static_cast<float>(texture->GetGLHeight());
    const Vector4f padding = GetPadding();
    const Vector2f& tro = m_RD.textureRectOffset;
    const Rectf& tr = m_RD.textureRect;
    // Borders are measured from the sprite's rectangle, so the padding already missing from the
    // texture rectangle is taken off them. With tr.x 14, offset 4 and border 12 the left edge is
    // 22, which is 12 pixels in from the rectangle's own start at 10.
    return Vector4f((tr.x + m_Border.x - tro.x) / W, (tr.y + m_Border.y - tro.y) / H, (tr.x + tr.width - (m_Border.z - padding.z)) / W,
        (tr.y + tr.height - (m_Border.w - padding.w)) / H);
}

void Sprite::WaitForCPUFence()
{
    if (!m_HasCPUFence)
        return;
    // Without a device there is nothing left to wait on, and the fence is simply dropped.
    if (IsGfxDeviceCreated())
        GetGfxDevice().WaitOnCPUFence(m_CPUFence);
    m_HasCPUFence = false;
}

void Sprite::CleanupBeforeDestroy()
{
    // Comes before the rest of the teardown because the device may still be reading the vertex and
    // index arrays.
    WaitForCPUFence();
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

// ---- Creation from scripts ---------------------------------------------------------------------

Sprite* CreateSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit, uint32_t extrude,
    int32_t meshType, const Vector4f& border, std::string* argumentError)
{
    if (texture == nullptr)
        return nullptr;
    const int32_t dataWidth = texture->GetDataWidth();
    const int32_t dataHeight = texture->GetDataHeight();
    // Besides the far edges, an origin below 0, an empty or non-finite rectangle and a scale that is
    // not a positive number would give a sprite with no sensible geometry.
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
    // The negated comparisons also refuse NaN. A rectangle that ends exactly on the data edge is
    // accepted: in a 128 wide texture x 88 with width 40 passes, and x 100 with width 40 does not.
    const bool refused = !finite || rect.x < 0.0f || rect.y < 0.0f || !(rect.width > 0.0f) || !(rect.height > 0.0f) ||
        rect.x + rect.width > static_cast<float>(dataWidth) || rect.y + rect.height > static_cast<float>(dataHeight) ||
        !std::isfinite(pixelsPerUnit) || !(pixelsPerUnit > 0.0f);
    if (refused)
    {
        if (argumentError != nullptr)
            *argumentError = Format("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect.x, rect.y, rect.width,
                rect.height, dataWidth, dataHeight);
        return nullptr;
    }
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateNormal));
    if (sprite == nullptr)
        return nullptr;
    sprite->Initialize(texture, rect, pivot, pixelsPerUnit, extrude, meshType, border);
    // Must follow Initialize, whose rectangle, offset and transform the UVs are computed from.
    sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return sprite;
}

bool GetSpriteTextureRect(const Sprite& sprite, Rectf& out, std::string* exceptionText)
{
    const uint32_t settings = sprite.GetRenderData().settingsRaw;
    // Only a packed sprite without the rectangle bit is refused, leaving out untouched; an
    // unpacked sprite passes whatever its mesh.
    if ((settings & kSpritePacked) != 0 && (settings & kSpriteRectanglePacked) == 0)
    {
        if (exceptionText != nullptr)
            *exceptionText = "Sprite is not rectangle-packed. TextureRect is invalid.";
        return false;
    }
    out = sprite.GetRenderData().textureRect;
    return true;
}

// ---- Every sprite ------------------------------------------------------------------------------

void MarkAllSpritesDirty()
{
    // UVs are divided by the texture's size, so they go stale when a reload changes it. Nothing is
    // recomputed here.
    std::vector<Object*> sprites;
    Object::FindObjectsOfType(Sprite::kClassID, sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->GetRenderData().uvsDirty = true;
}

void RegisterSpriteClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Sprite::kClassID, &RegisterObjectClass<Sprite>, nullptr, nullptr, nullptr);
}

// The GUI texture's stored form, its screen rectangle and its drawing.
#include "Runtime/IMGUIModule/GUITexture.h"

#include <cmath>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/IMGUIModule/DrawGUITexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Vertex/VertexData.h"

using Orvix::Material;

namespace
{
    // One slot for the whole process, handed to GetBuiltinGUIMaterial on each request, so the GUI
    // textures share a single material.
    int32_t s_MaterialInstanceID = 0;

    // Null when the element has no game object; GetScreenRect then falls back to position (0, 0,
    // 0) and scale (1, 1, 1).
    Transform* TransformOf(const GUITexture& element)
    {
        GameObject* owner = element.GetGameObjectPtr();
        return owner != nullptr ? static_cast<Transform*>(owner->GetTransformPtr()) : nullptr;
    }

    // A texture without mips reports 0 whatever the master limit is, so changing that limit never
    // makes its cached value stale.
    int32_t MipLimitOf(const Texture& texture)
    {
        return texture.HasMipMap() ? GetMasterTextureLimit() : 0;
    }
}

Material* GetGUITextureMaterial()
{
    return GetBuiltinGUIMaterial(s_MaterialInstanceID, "Internal-GUITexture.shader");
}

GUITexture::GUITexture(MemLabelId label)
    : Super(label)
    , m_Color(0.5f, 0.5f, 0.5f, 0.5f)
    , m_TextureScale(1.0f, 1.0f, 0.0f, 0.0f)
{
}

GUITexture::~GUITexture() = default;

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

// The strings are the field names of the stored form, so renaming one breaks data saved under the
// old name. The texture scale and the cached sizes are left out because AwakeFromLoad derives them
// again.
template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(GUITexture)

void GUITexture::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    BuildProperties();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture.Dereference();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    BuildProperties();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildProperties();
}

// Snapshots the size and mip limit the scale was computed from. RenderGUIElement compares that
// snapshot with the live texture and calls this again when they differ, so the scale and the three
// cached values must be updated together.
void GUITexture::BuildProperties()
{
    Texture* texture = m_Texture.Dereference();
    if (texture == nullptr)
    {
        // No real texture has a size of -1, so one that turns up later without SetTexture fails
        // the comparison in RenderGUIElement and gets its scale built.
        m_CachedWidth = m_CachedHeight = m_CachedMipLimit = -1;
        m_TextureScale = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        return;
    }
    m_CachedWidth = texture->GetDataWidth();
    m_CachedHeight = texture->GetDataHeight();
    m_CachedMipLimit = MipLimitOf(*texture);
    m_TextureScale = CalculateGUITextureScale(*texture);
}

// The transform gives centre and size as fractions of the camera rect, and the inset adds pixels.
// With position 0.5, scale 0.5, a camera width of 800 and an inset of x -64 and width 128, x is
// 200 - 64 = 136 and right is 600 - 64 + 128 = 664, so the width is 528. The camera rect's own x
// and y play no part: the result is relative to its corner.
Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    Vector3f position(0.0f, 0.0f, 0.0f);
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (Transform* transform = TransformOf(*this))
    {
        position = transform->GetPosition();
        scale = transform->GetLossyScale();
    }
    const float x = (position.x - scale.x * 0.5f) * cameraRect.width + m_PixelInset.x;
    const float right = (position.x + scale.x * 0.5f) * cameraRect.width + m_PixelInset.x + m_PixelInset.width;
    const float y = (position.y - scale.y * 0.5f) * cameraRect.height + m_PixelInset.y;
    const float top = (position.y + scale.y * 0.5f) * cameraRect.height + m_PixelInset.y + m_PixelInset.height;
    return Rectf(x, y, right - x, top - y);
}

void GUITexture::RenderGUIElement(GfxDevice& device, const Rectf& cameraRect)
{
    Texture* texture = m_Texture.Dereference();
    if (texture == nullptr)
        return;
    // The texture can be resized, or the master limit changed, without passing through SetTexture,
    // so this is checked on each draw.
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight || MipLimitOf(*texture) != m_CachedMipLimit)
        BuildProperties();
    Material* material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    // Has to come before the projection and world matrix below are replaced, since it records what
    // they were.
    SavedDeviceMatrices saved(device);
    // The origin is zero rather than the camera rect's corner, to agree with the relative rect
    // GetScreenRect answers.
    SetupPixelOrthoProjection(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, 1, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity.GetPtr());
    SetGUITextureProperties(*material, texture);
    const ColorRGBA32 color(FloatToColorByte(m_Color.r), FloatToColorByte(m_Color.g), FloatToColorByte(m_Color.b), FloatToColorByte(m_Color.a));
    // The pixel projection has y upwards, the quad's rect.y edge takes the source's top v: the
    // source is flipped and the borders swap ends so the texture and its top border stay on top.
    DrawGUITexture(device, GetScreenRect(cameraRect), texture, Rectf(0.0f, 1.0f, 1.0f, -1.0f), m_LeftBorder, m_RightBorder, m_BottomBorder,
        m_TopBorder, color, material);
}

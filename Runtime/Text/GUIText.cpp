// The GUI text: its stored form, its font and material, its draw and its screen rectangle.
#include "Runtime/Text/GUIText.h"

#include <cmath>
#include <vector>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMeshGenerator.h"

using Orvix::Material;

namespace TextRenderingPrivate
{
// Draws a string as glyph quads placed by the owner's transform, and reports the screen area it
// covers. Drawing and measuring take the same path: resolve a font and material, request a text
// mesh generator with the stored settings, then combine its size and offset with the transform
// position. Two modes exist: the pixel-correct one rounds to whole pixels and ignores the
// transform's scale, the other works in a 0 to 1 view and applies the scale. A placement change
// therefore has to be made in both methods and both modes.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(GUIText)

namespace
{
    constexpr uint32_t kHideInInspectorMeta = 2048;
    // What a GUI text's glyph quads carry.
    constexpr uint32_t kGUITextChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

    // The x and y are read as fractions of the view, not as world units, so 0.5 is the middle. A
    // text without an owner or transform sits at the origin.
    Vector3f WorldPosition(const GUIText& text)
    {
        GameObject* owner = text.GetGameObjectPtr();
        Transform* transform = owner != nullptr ? static_cast<Transform*>(owner->GetTransformPtr()) : nullptr;
        return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // The fallback is 1, not 0, because the scale multiplies the glyph size and 0 would make the
    // text vanish.
    Vector3f WorldScale(const GUIText& text)
    {
        GameObject* owner = text.GetGameObjectPtr();
        Transform* transform = owner != nullptr ? static_cast<Transform*>(owner->GetTransformPtr()) : nullptr;
        return transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    }
}

GUIText::GUIText(MemLabelId label)
    : GUIElement(label)
{
}

GUIText::~GUIText() = default;

int32_t GUIText::GetClassIDVirtual() const
{
    return kClassID;
}

void GUIText::Reset()
{
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Remapping visits only object references. A new PPtr field has to be added to both branches,
    // or its reference is left out when IDs are remapped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
    }
    else
    {
        // The order and the Align calls define the stored layout, which the readers and writers
        // share. Moving a field or adding one in the middle makes existing binary data read
        // wrongly.
        transfer.Transfer(m_Text, "m_Text", kHideInInspectorMeta);
        transfer.Transfer(m_Anchor, "m_Anchor", kHideInInspectorMeta);
        transfer.Transfer(m_Alignment, "m_Alignment", kHideInInspectorMeta);
        transfer.Align();
        transfer.Transfer(m_PixelOffset, "m_PixelOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
    }
}

// The template body is in a source file, so each transfer type used elsewhere needs its
// instantiation here or linking fails.
template void GUIText::Transfer(BinaryWriteTransfer&);
template void GUIText::Transfer(BinaryReadTransfer&);
template void GUIText::Transfer(SwappedBinaryReadTransfer&);
template void GUIText::Transfer(RemapPPtrsTransfer&);
template void GUIText::Transfer(TypeTreeTransfer&);
template void GUIText::Transfer(ConvertingReadTransfer&);

Material* GUIText::GetMaterial() const
{
    return m_Material.Dereference();
}

void GUIText::SetMaterial(Material* material)
{
    m_Material = PPtr<Material>(material);
}

void GUIText::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
}

// Fills gaps step by step: the text's own material, then the default material of its font, then
// the built-in font's. A text with a material but no font keeps that material and gets the
// built-in font. On success both outputs are non-null; on failure both are null.
bool GUIText::GetFontAndMaterial(Font*& outFont, Material*& outMaterial)
{
    Font* font = m_Font.Dereference();
    Material* material = m_Material.Dereference();
    if (font != nullptr && material == nullptr)
        material = dynamic_cast<Material*>(Object::IDToPointerOrLoad(font->m_DefaultMaterial.GetInstanceID()));
    if (font == nullptr || material == nullptr)
    {
        Font* fallback = GetBuiltinFont();
        if (fallback == nullptr)
        {
            ErrorString("Couldn't load default font!");
            outFont = nullptr;
            outMaterial = nullptr;
            return false;
        }
        // Loaded even when only the font is missing, so a built-in font without a material fails
        // the call in that case too.
        Material* fallbackMaterial = dynamic_cast<Material*>(Object::IDToPointerOrLoad(fallback->m_DefaultMaterial.GetInstanceID()));
        if (fallbackMaterial == nullptr)
        {
            ErrorString("Couldn't load default font material!");
            outFont = nullptr;
            outMaterial = nullptr;
            return false;
        }
        if (font == nullptr)
            font = fallback;
        if (material == nullptr)
            material = fallbackMaterial;
    }
    outFont = font;
    outMaterial = material;
    return true;
}

// Drawing and measuring both get their generator here, so that they pass identical settings and
// their sizes agree.
TextMeshGenerator* GUIText::RequestGenerator(Font& font)
{
    std::vector<uint16_t> text;
    ConvertUTF8ToUTF16(m_Text, text);
    return TextMeshGenerator::Get(text.data(), int32_t(text.size()), &font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
        m_RichText, m_PixelCorrect, m_Color, 1.0f, m_FontSize, m_FontStyle);
}

void GUIText::RenderGUIElement(GfxDevice& device, const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    if (!GetFontAndMaterial(font, material))
        return;
    TextMeshGenerator* generator = RequestGenerator(*font);
    Mesh* mesh = generator != nullptr ? generator->GetMesh() : nullptr;
    // An empty mesh returns before any device matrix is touched.
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;

    // Has to be made before the projection, view and world matrices are replaced below.
    SavedDeviceMatrices saved(device);
    const float w = generator->GetRect().width;
    const float h = generator->GetRect().height;
    Vector2f offset = TextMeshGenerator::GetTextOffset(*generator, Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // Alignment 1 moves the mesh by half its width and 2 by the full width. In pixel-correct mode
    // the half is rounded, so that glyphs stay on whole pixels: a width of 25 moves by 13, not
    // 12.5.
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? std::floor(w * 0.5f + 0.5f) : w * 0.5f;
    else if (m_Alignment == 2)
        offset.x += w;

    const Vector3f position = WorldPosition(*this);
    Matrix4x4f world;
    if (m_PixelCorrect)
    {
        SetupPixelOrthoProjection(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, 1, 0);
        // The fraction is scaled to pixels, the pixel offset added and the sum rounded. A camera
        // width of 800, position 0.5 and offset 10 give 410.
        const Vector3f screen(std::floor(cameraRect.width * position.x + m_PixelOffset.x + 0.5f),
            std::floor(cameraRect.height * position.y + m_PixelOffset.y + 0.5f), 0.0f);
        world.SetTranslate(screen);
        // The mesh's y axis runs opposite to the projection's, so it is mirrored. The translation
        // that follows acts inside the mirrored space, which is why offset.y is negated: on screen
        // it moves the text by plus offset.y.
        world.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        world.Translate(Vector3f(offset.x, -offset.y, 0.0f));
    }
    else
    {
        Matrix4x4f projection;
        // The view spans 0 to 1 on both axes, so the position needs no conversion and the size is
        // relative to the view.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity.GetPtr());
        const Vector3f scale = WorldScale(*this);
        // Converts generator units to view fractions. With scale 1 and a pixel scale of 0.1 the
        // factor is 0.005, so a text 100 wide covers half the view. The y factor is negative to
        // mirror the mesh.
        const float sx = scale.x * font->m_PixelScale * 0.05f;
        const float sy = -(scale.y * font->m_PixelScale * 0.05f);
        world.SetTranslate(Vector3f(position.x + offset.x * sx, position.y - offset.y * sy, 0.0f));
        world.Scale(Vector3f(sx, sy, 1.0f));
    }
    device.SetWorldMatrix(world.GetPtr());
    const int32_t passes = material->GetPassCount();
    Shader* shader = material->GetShader();
    const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        const VertexChannelBindings* channels = material->SetPass(pass, GetDefaultPassContext(), subShader);
        // A pass that yields no channel bindings is skipped, and the remaining passes are still
        // drawn.
        if (channels == nullptr)
            continue;
        DrawMeshImmediate(device, *channels, *mesh, kGUITextChannels);
    }
}

// Returns the area in pixels, or an empty rectangle when there is no text, font or generator. The
// sizes come from the screen manager; cameraRect serves only when there is none, whereas drawing
// uses the camera rectangle throughout.
Rectf GUIText::GetScreenRect(const Rectf& cameraRect)
{
    (void)cameraRect;
    if (m_Text.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Font* font = nullptr;
    Material* material = nullptr;
    if (!GetFontAndMaterial(font, material))
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    TextMeshGenerator* generator = RequestGenerator(*font);
    if (generator == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const float w = generator->GetRect().width;
    const float h = generator->GetRect().height;
    // The same arguments as in RenderGUIElement, but without the shift for alignment, which is
    // applied to the mesh only.
    const Vector2f offset = TextMeshGenerator::GetTextOffset(*generator, Rectf(0.0f, 0.0f, -w, 2.0f * h));
    ScreenManager* screen = GetScreenManagerPtr();
    const float screenWidth = screen != nullptr ? float(screen->GetWidth()) : cameraRect.width;
    const float screenHeight = screen != nullptr ? float(screen->GetHeight()) : cameraRect.height;
    const Vector3f position = WorldPosition(*this);
    if (m_PixelCorrect)
    {
        const float px = std::floor(screenWidth * position.x + m_PixelOffset.x + 0.5f);
        const float py = std::floor(screenHeight * position.y + m_PixelOffset.y + 0.5f);
        // The text hangs down from its offset position, so the height is subtracted to get the
        // lower edge: 300 with a height of 20 gives a rectangle from 280 to 300.
        return Rectf(px + offset.x, py + offset.y - h, w, h);
    }
    const Vector3f scale = WorldScale(*this);
    const float sx = scale.x * font->m_PixelScale * 0.05f;
    const float sy = -(scale.y * font->m_PixelScale * 0.05f);
    Rectf rect((position.x + offset.x * sx) * screenWidth, (position.y - offset.y * sy) * screenHeight, w * sx * screenWidth,
        h * sy * screenHeight);
    // With a positive scale the mirrored y factor makes the height negative. The rectangle is
    // turned to start at its lower edge: y 300 with height -20 becomes y 280 with height 20.
    if (rect.height < 0.0f)
    {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}

void RegisterGUITextClass(ClassRegistry& registry)
{
    RegisterObjectClass<GUIText>(registry);
}
} // namespace TextRenderingPrivate

// The legacy GUI text: a GUI element that draws its text at a viewport position, optionally snapped
// to whole pixels, through the cached text mesh generator.
#pragma once

#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/GUIElement/GUIElement.h"

class ClassRegistry;
namespace Orvix
{
class Material;
}

namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;

class GUIText : public GUIElement
{
public:
    typedef GUIElement Super;
    static constexpr int32_t kClassID = 132;
    static constexpr const char* kClassName = "GUIText";
    static constexpr bool kIsAbstract = false;

    explicit GUIText(MemLabelId label);
    ~GUIText() override;

    int32_t GetClassIDVirtual() const override;
    void Reset() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RenderGUIElement(GfxDevice& device, const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // Both or neither; the built-in font fills what is missing.
    bool GetFontAndMaterial(Font*& outFont, Orvix::Material*& outMaterial);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    Orvix::Material* GetMaterial() const;
    void SetMaterial(Orvix::Material* material);
    void SetFont(Font* font);

    std::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset = Vector2f(0.0f, 0.0f);
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<Font> m_Font;
    PPtr<Orvix::Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_PixelCorrect = true;
    bool m_RichText = true;

private:
    TextMeshGenerator* RequestGenerator(Font& font);
};

// Registers class 132 (and its base).
void RegisterGUITextClass(ClassRegistry& registry);
} // namespace TextRenderingPrivate

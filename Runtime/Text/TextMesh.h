// The text mesh component: text in the world. It keeps its own mesh, copied from the cached
// generator's mesh through its character size and offset (y up), and hands it to the game object's
// mesh renderer, giving the renderer the font's material when its first one is missing.
#pragma once

#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/Component.h"

class ClassRegistry;
class Mesh;

namespace TextRenderingPrivate
{
class Font;

class TextMesh : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 102;
    static constexpr const char* kClassName = "TextMesh";
    static constexpr bool kIsAbstract = false;

    explicit TextMesh(MemLabelId label);
    ~TextMesh() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void Reset() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Rebuilds the mesh when the text changes.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_Text; }
    // Made on first need, hidden and never saved.
    Mesh* GetMesh();
    // "m_Font", else the built-in font.
    Font* GetFont() const;
    void SetFont(Font* font);
    // Gives the mesh renderer (exactly that class) this mesh, and the font's material when its first
    // material is missing; only on an active game object.
    void SetupRenderer();
    // Lays the text out through the generator cache and copies its mesh into this one.
    void ApplyToMesh();

    // Registers the "OnDidAddComponent" handler and the font-change hook.
    static void InitializeClass();

    std::string m_Text;
    float m_OffsetZ = 0.0f;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_RichText = true;
    PPtr<Font> m_Font;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);

private:
    Mesh* m_Mesh = nullptr;
};

// Flushes the generator cache, then rebuilds every text mesh.
void RebuildTextMeshesAfterFontChange();
// Registers class 102 with its class hook.
void RegisterTextMeshClass(ClassRegistry& registry);
} // namespace TextRenderingPrivate

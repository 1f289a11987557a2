// The font asset: a bitmap font (a prepared texture and its character table) or a dynamic font
// (m_ConvertCase -2: font file bytes and family names, glyphs rendered on demand by the font engine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Text/FontEngine.h"

class ClassRegistry;
class Texture;

// The font keeps and serializes its material reference without calling into the material, so
// this tag gives the reference its stored type name only.
struct FontMaterialTag
{
    static constexpr const char* kClassName = "Material";
};

namespace TextRenderingPrivate
{
struct CharacterInfo
{
    // Character code minus the font's start offset; -1 (all bits) is unset.
    uint32_t index = 0xFFFFFFFFu;
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "CharacterInfo"; }
};
static_assert(sizeof(CharacterInfo) == 56, "CharacterInfo keeps its in-memory layout of 56 bytes");

// First and second character of a kerning pair.
typedef std::pair<uint16_t, uint16_t> KerningPair;

enum : int32_t
{
    kDynamicFont = -2,
    kUpperCase = 1,
    kLowerCase = 2,
    kNoCaseConversion = 0,
};

class Font : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 128;
    static constexpr const char* kClassName = "Font";
    static constexpr bool kIsAbstract = false;

    explicit Font(MemLabelId label);
    ~Font() override;

    int32_t GetClassIDVirtual() const override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void Reset() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The index of a character in the character tables, after the case mapping.
    int32_t MapCharacter(uint32_t character) const;
    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    // Dynamic fonts only. A changed list is copied.
    void SetFontNames(const std::vector<std::string>& names);
    // Replaces the font file bytes; the faces opened from the old bytes are closed first, because
    // they read from them.
    void SetFontData(const std::vector<uint8_t>& data);

    FontFaceTable& GetFaceTable() { return *m_FaceTable; }

    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<FontMaterialTag> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    std::vector<std::pair<KerningPair, float>> m_KerningValues;
    float m_Kerning = 1.0f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    // A font neither loaded nor created starts as a bitmap font without case mapping.
    int32_t m_ConvertCase = kNoCaseConversion;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<uint8_t> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int32_t m_FontRenderingMode = 0;

private:
    // Stored versions up to 3 may hold a character grid after m_PixelScale.
    template<class TransferFunction>
    void TransferLegacyGrid(TransferFunction& transfer);

    std::unique_ptr<FontFaceTable> m_FaceTable;
};

// Registers class 128 with the engine's library hooks around it.
void RegisterFontClass(ClassRegistry& registry);
} // namespace TextRenderingPrivate

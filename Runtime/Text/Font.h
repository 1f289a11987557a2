// The font asset: a bitmap font (a prepared texture and its character table) or a dynamic font
// (m_ConvertCase -2: font file bytes and family names, glyphs rendered on demand by the font engine).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Text/FontEngine.h"

class ClassRegistry;
class Texture;
class Texture2D;
struct FormatChange;

// The font keeps and serializes its material reference without calling into the material, so
// this tag gives the reference its stored type name only.
struct FontMaterialTag
{
    static constexpr const char* kClassName = "Material";
};

namespace TextRenderingPrivate
{
// Larger sizes are laid out, measured and rasterized at this size.
constexpr int32_t kMaxFontSize = 500;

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

// A point of a packing tile where a glyph's slot may start.
struct FontFreePosition
{
    int32_t x = 0;
    int32_t y = 0;
};

// Nearest the tile's origin first (by x + y), then leftmost.
struct FontFreePositionOrder
{
    bool operator()(const FontFreePosition& a, const FontFreePosition& b) const
    {
        const int64_t sumA = int64_t(a.x) + a.y;
        const int64_t sumB = int64_t(b.x) + b.y;
        return sumA != sumB ? sumA < sumB : a.x < b.x;
    }
};
typedef std::set<FontFreePosition, FontFreePositionOrder> FontFreePositions;

// A glyph slot packed in the current tile, in tile coordinates.
struct FontPlacedRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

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
    // m_Texture when it resolves, else the default material's "_MainTex" texture, else none.
    PPtr<Texture> GetTexture() const;

    // A dynamic font over the installed fonts of the names, with its own texture and material.
    static Font* CreateDynamicFont(const std::vector<std::string>& names, int32_t size);

    // Character queries. Sizes equal to m_FontSize count as 0 and are capped at 500; a bitmap font
    // answers every size and style override as size 0, style 0.
    // The cached entry the render info and width queries read (its width before m_Kerning); null
    // when the dynamic table lacks it. Layout reads a glyph once through this.
    const CharacterInfo* FindCharacterInfo(uint32_t character, int32_t size, int32_t style);
    void GetCharacterRenderInfo(uint32_t character, int32_t size, int32_t style, Rectf& outUV, Rectf& outVert, bool& outFlipped);
    // Marks the entry found as used in the current frame.
    bool IsCharacterInTexture(uint32_t character, int32_t size, int32_t style);
    bool HasCharacter(uint32_t character, int32_t size, int32_t style);
    float GetCharacterWidth(uint32_t character, int32_t size, int32_t style);

    // Makes every character of the UTF-16 text available at the sizes and styles the format changes
    // give; a full texture is rebuilt with what the frame uses (growing when needed) and every text
    // user is told. False when the texture is missing or cannot hold what is needed.
    bool CacheFontForText(const uint16_t* text, int32_t length, int32_t size, int32_t style, const std::vector<FormatChange>& changes);
    // False when the texture is full.
    bool AddCharacterToTexture(uint32_t character, int32_t size, int32_t style);
    // Empties the cache and clears the texture on the device; false when the texture is missing or
    // would exceed the size limit.
    bool ResetCachedTexture();
    void GrowTexture(int32_t largestSize);
    // Rebuilds both character tables from m_CharacterRects.
    void RebuildCharacterCaches();
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, uint32_t character, bool flipped, int32_t size, int32_t style);
    void StoreCharacterInfo(const CharacterInfo& info);
    // The text followed by every cached character used in the current frame; sizes and styles are
    // -1 for the text's own positions.
    void CollectCharactersInUse(const uint16_t* text, int32_t length, std::vector<uint16_t>& outText, std::vector<int32_t>& outSizes,
        std::vector<int32_t>& outStyles) const;
    void ResetPacker();
    bool IsRectFree(int64_t x, int64_t y, int64_t width, int64_t height) const;
    // The index of the first character whose running width exceeds the width; the character count
    // when all fit; -1 at a character without width.
    int32_t GetCharacterIndexAtWidth(const uint16_t* text, int32_t length, float width, int32_t size, int32_t style);
    // Calls the script class method that raises the font's texture-rebuilt event.
    void InvokeTextureRebuilt();

    // The glyph cache's state, for tests and the text generator.
    const CharacterInfo& GetAsciiCharacter(uint32_t index) const { return m_AsciiCharacters[index & 0xFFu]; }
    const std::vector<CharacterInfo>& GetDynamicCharacters() const { return m_DynamicCharacters; }
    const std::vector<FontPlacedRect>& GetPlacedRects() const { return m_PlacedRects; }
    const FontFreePositions& GetFreePositions() const { return m_FreePositions; }
    uint32_t GetTextureWidth() const { return m_TextureWidth; }
    uint32_t GetTextureHeight() const { return m_TextureHeight; }
    uint32_t GetTileSize() const { return m_TileSize; }
    uint32_t GetTileIndex() const { return m_TileIndex; }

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
    // Size 0 for the font's own size, at most 500; size and style 0 on a bitmap font (logged once
    // per font: every glyph of every text asks).
    void NormalizeRequest(int32_t& size, int32_t& style) const;
    // IsCharacterInTexture for a request already normalised, stamping the frame given.
    bool TouchCharacter(uint32_t character, int32_t size, int32_t style, int32_t frame);
    // The dynamic table's entry for the key, or null.
    CharacterInfo* FindDynamicCharacter(uint32_t index, int32_t size, int32_t style);
    Texture2D* ResolveTexture2D() const;

    // Stored versions up to 3 may hold a character grid after m_PixelScale.
    template<class TransferFunction>
    void TransferLegacyGrid(TransferFunction& transfer);

    std::unique_ptr<FontFaceTable> m_FaceTable;

    // The glyph cache: ASCII characters at the font's own size and style by index, everything else
    // sorted by index (unsigned), size and style.
    std::vector<CharacterInfo> m_AsciiCharacters;
    std::vector<CharacterInfo> m_DynamicCharacters;
    mutable bool m_ReportedStaticOverride = false;
    // The packer of the current tile.
    std::vector<FontPlacedRect> m_PlacedRects;
    FontFreePositions m_FreePositions;
    FontFreePositions::iterator m_NextFreePosition;
    uint32_t m_TextureWidth = 256;
    uint32_t m_TextureHeight = 256;
    uint32_t m_TileSize = 1;
    uint32_t m_TileIndex = 0;
};

// Flushes every cached text generator and rebuilds every text mesh (through the hook below).
void NotifyFontsChanged();
// Rebuilds the texture of every live font, then NotifyFontsChanged.
void RebuildAllDynamicFonts();
// What NotifyFontsChanged asks of the text users (the cached generators and the text meshes
// install it); null: nothing.
typedef void (*FontsChangedFunction)();
void SetFontsChangedFunction(FontsChangedFunction function);

// Registers class 128 with the engine's library hooks around it.
void RegisterFontClass(ClassRegistry& registry);
} // namespace TextRenderingPrivate

// The font engine: the process's one FreeType library on the engine's allocator (label Font, 16-byte
// alignment), face searches through a font's own faces, its fallbacks and the installed fonts (with
// the index of installed font files), and glyph rendering into 8-bit coverage bitmaps.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Rectf.h"

struct FT_FaceRec_;
typedef FT_FaceRec_* FT_Face;
struct FT_LibraryRec_;
typedef FT_LibraryRec_* FT_Library;

namespace TextRenderingPrivate
{
class Font;

enum FontStyle : int32_t
{
    kStyleNormal = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleBoldAndItalic = 3,
};

struct FontKey
{
    std::string name;
    int32_t style = 0;
    FontKey() = default;
    FontKey(std::string inName, int32_t inStyle) : name(std::move(inName)), style(inStyle) {}
    bool operator<(const FontKey& other) const
    {
        // std::string compares bytes as unsigned chars, shorter first on a common prefix.
        const int order = name.compare(other.name);
        return order != 0 ? order < 0 : style < other.style;
    }
    bool operator==(const FontKey& other) const { return style == other.style && name == other.name; }
};

struct FontFileRef
{
    // Empty: a font known to be absent.
    std::string path;
    // -1: listed by the platform, not yet resolved to a face of the file.
    int32_t faceIndex = 0;
};

// A font's faces; a stored null is a failed open that is not tried again. Closes its faces.
class FontFaceTable
{
public:
    FontFaceTable() = default;
    ~FontFaceTable();
    FontFaceTable(const FontFaceTable&) = delete;
    FontFaceTable& operator=(const FontFaceTable&) = delete;

    bool Has(const FontKey& key) const { return m_Faces.count(key) != 0; }
    FT_Face Get(const FontKey& key) const;
    // Keeps an entry already present (closing the new face).
    FT_Face Store(const FontKey& key, FT_Face face);
    bool Empty() const { return m_Faces.empty(); }
    size_t Size() const { return m_Faces.size(); }
    // Closes every face; the table is empty after.
    void Clear();

private:
    std::map<FontKey, FT_Face> m_Faces;
};

struct GlyphBitmap
{
    // Row by row, valid until the next render; null when nothing was rendered.
    const uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
    // Relative to the pen on the ascent line, y upwards; the height is negative.
    Rectf vert;
    float advance = 0.0f;
};

// Library life cycle: the font class's post-registration and clean-up hooks call these.
void InitializeFontEngine();
void CleanupFontEngine();
FT_Library GetFontEngineLibrary();

// The library on a memory record of the engine's allocator; 0 or a FreeType error code.
int32_t CreateFontEngineLibrary(FT_Library* outLibrary);
int32_t DestroyFontEngineLibrary(FT_Library library);

FT_Face FindFontFace(FontFaceTable& table, const FontKey& key, const std::vector<PPtr<Font>>& fallbacks);
FT_Face FindFontFaceForCharacter(FontFaceTable& table, const FontKey& key, const std::vector<PPtr<Font>>& fallbacks, uint32_t character);
FT_Face FindFontFaceForNames(FontFaceTable& table, const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbacks,
    int32_t style, uint32_t character);
FT_Face LoadOSFontFace(FontFaceTable& table, const FontKey& key);
const std::vector<std::string>& GetDefaultFontNames();
// One display name per indexed family and style ("Name", "Name Bold", "Name Italic", "Name Bold Italic").
void GetOSInstalledFontNames(std::vector<std::string>& outNames);
// Forgets every indexed installed font (the next lookup starts a fresh index).
void ResetOSFontIndex();
// Test view of the installed-font index.
bool FindOSFontIndexEntry(const FontKey& key, FontFileRef& outRef);

// The built-in font ("Arial.ttf"), which renders what no face of a font, its fallbacks or the
// installed fonts has; null when there is none. The engine that holds the built-in resources sets it.
typedef Font* (*BuiltinFontFunction)();
void SetBuiltinFontFunction(BuiltinFontFunction function);
// The built-in font through that function; null when none is set or the resource is missing.
Font* GetBuiltinFont();

// Size 0: the font's own size.
GlyphBitmap RenderGlyph(Font& font, uint32_t character, int32_t size, int32_t style);
bool GetFontMetrics(FontFaceTable& table, const std::vector<std::string>& names, int32_t size, const std::vector<PPtr<Font>>& fallbacks,
    float& outAscent, float& outLineSpacing);
void SetupDynamicFont(Font& font);
// Whether FreeType opens the bytes as a font file (its first face); false without a library.
bool FontDataOpens(const std::vector<uint8_t>& data);
} // namespace TextRenderingPrivate

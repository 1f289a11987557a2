/*
 * Finds a FreeType face for a font name, style and character, and renders the glyph to 8-bit
 * coverage. A search tries the font's own face table, then faces its fallbacks already have, then
 * the installed fonts, which the platform locates and a process-wide index remembers. RenderGlyph
 * runs that search over the font's names and the default names, and repeats it for the built-in
 * font when nothing has the character. InitializeFontEngine has to run first, because without a
 * library no face opens. The library, index, default names and conversion bitmap are shared
 * globals used without a lock, so calls must not overlap.
 */
#include "Runtime/Text/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <set>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/iOS/SystemFonts.h"

namespace TextRenderingPrivate
{
namespace
{
// A crafted collection may claim any number of faces; no real one has more.
constexpr int32_t kMaxFacesPerFile = 256;
// Same value as kMaxFontSize in Font.h. The two must change together, or glyphs would be rendered
// at another size than the one they are laid out at.
constexpr int32_t kMaxRenderedSize = 500;

// The platform's own fallback families on this system, in the roles the device lists give them:
// a wide Latin, Greek and Cyrillic face first, then one with CJK glyphs.
const char* const kPlatformDefaultFontNames[] = {"DejaVu Sans", "WenQuanYi Micro Hei", nullptr};

// What is known about installed fonts. An entry is in one of three states: resolved (path and face
// index), listed but unresolved (face index -1), or absent (empty path, face index 0).
struct OSFontIndex
{
    std::map<FontKey, FontFileRef> entries;
    // Files already handed to ScanFontFile; a path stays here even when nothing in it could be
    // opened, so it is not scanned again until the index is reset.
    std::set<std::string> scannedFiles;
};

FT_Library gLibrary = nullptr;
// Set even when creation failed, so a failure is reported once and not retried until
// CleanupFontEngine clears the flag.
bool gLibraryCreated = false;
OSFontIndex* gOSFontIndex = nullptr;
std::vector<std::string>* gDefaultFontNames = nullptr;
BuiltinFontFunction gBuiltinFont = nullptr;
// Target for glyphs that are not 8-bit gray. It is reused by later renders, so pixels returned
// from it are overwritten by the next conversion.
FT_Bitmap* gConvertedBitmap = nullptr;
// The memory record each library was created on (FreeType keeps it in a private field).
std::map<FT_Library, FT_Memory> gLibraryMemory;

void* FontAlloc(FT_Memory, long size)
{
    return ORVIX_MALLOC_ALIGNED(kMemFont, static_cast<size_t>(size), 16);
}

void FontFree(FT_Memory, void* block)
{
    ORVIX_FREE(kMemFont, block);
}

// FreeType passes the old size before the new one; the old size is not needed here.
void* FontRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocateLabeled(block, static_cast<size_t>(newSize), 16, kMemFont, kAllocateOptionNone, __FILE__, __LINE__);
}

OSFontIndex& GetOSFontIndex()
{
    if (gOSFontIndex == nullptr)
        gOSFontIndex = ORVIX_NEW(OSFontIndex, kMemFont)();
    return *gOSFontIndex;
}

// An absent key is inserted; an unresolved one (-1) is replaced by a different value.
void AddIndexEntry(OSFontIndex& index, const FontKey& key, const FontFileRef& ref)
{
    auto found = index.entries.find(key);
    if (found == index.entries.end())
        index.entries.emplace(key, ref);
    else if (found->second.faceIndex == -1 && (found->second.path != ref.path || found->second.faceIndex != ref.faceIndex))
        found->second = ref;
}

// Yields 0 to 3, the same bits as FontStyle, so the result can serve directly as the style of a
// FontKey.
int32_t StyleOfFace(FT_Face face)
{
    return ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? kStyleBold : 0) | ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? kStyleItalic : 0);
}

void ScanFontFile(OSFontIndex& index, const std::string& path)
{
    if (gLibrary == nullptr)
        return;
    // The real count is known only once a face is open, so the loop starts at 1 and takes the
    // count from the file. A collection of 4 faces opens face 0, raises the limit to 4 and goes on
    // with 1 to 3.
    int32_t faceCount = 1;
    for (int32_t i = 0; i < faceCount && i < kMaxFacesPerFile; ++i)
    {
        FT_Face face = nullptr;
        // Faces indexed before a failed open are kept.
        if (FT_New_Face(gLibrary, path.c_str(), i, &face) != 0)
            break;
        faceCount = static_cast<int32_t>(face->num_faces);
        // Bitmap-only faces are left out, as are faces without a family name, which could not be
        // looked up. When two faces share family and style, AddIndexEntry keeps the first.
        if (face->family_name != nullptr && FT_IS_SCALABLE(face))
        {
            FontFileRef ref;
            ref.path = path;
            ref.faceIndex = i;
            AddIndexEntry(index, FontKey(face->family_name, StyleOfFace(face)), ref);
        }
        FT_Done_Face(face);
    }
}

// Treats an unresolved entry as missing, so the caller goes on to resolve it. An entry known to be
// absent counts as found and comes back with an empty path, which spares another platform search.
bool IndexedFace(const OSFontIndex& index, const FontKey& key, FontFileRef& out)
{
    auto found = index.entries.find(key);
    if (found == index.entries.end() || found->second.faceIndex == -1)
        return false;
    out = found->second;
    return true;
}

FT_Face OpenFace(const std::string& path, int32_t faceIndex)
{
    FT_Face face = nullptr;
    if (gLibrary == nullptr || FT_New_Face(gLibrary, path.c_str(), faceIndex, &face) != 0)
        return nullptr;
    return face;
}

Font* ResolveFont(const PPtr<Font>& reference)
{
    return reference.GetInstanceID() == 0 ? nullptr : reference.Dereference();
}
} // namespace

FontFaceTable::~FontFaceTable()
{
    Clear();
}

// Null means either no entry or a stored failed open; Has tells the two apart.
FT_Face FontFaceTable::Get(const FontKey& key) const
{
    auto found = m_Faces.find(key);
    return found != m_Faces.end() ? found->second : nullptr;
}

// Takes ownership of the face, so callers must go on with the returned pointer and not the one
// passed in. On a duplicate key the existing entry wins, even a stored null, and the new face is
// closed.
FT_Face FontFaceTable::Store(const FontKey& key, FT_Face face)
{
    auto inserted = m_Faces.emplace(key, face);
    if (!inserted.second && face != nullptr && face != inserted.first->second)
        FT_Done_Face(face);
    return inserted.first->second;
}

void FontFaceTable::Clear()
{
    for (auto& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    m_Faces.clear();
}

// Does by hand what FT_Init_FreeType does, so that FreeType's allocations go through the engine's
// allocator. The memory record must outlive the library and is therefore kept in gLibraryMemory
// until the library is destroyed.
int32_t CreateFontEngineLibrary(FT_Library* outLibrary)
{
    *outLibrary = nullptr;
    FT_Memory memory = static_cast<FT_Memory>(ORVIX_MALLOC_ALIGNED(kMemFont, sizeof(*memory), 16));
    if (memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    memory->user = nullptr;
    memory->alloc = &FontAlloc;
    memory->free = &FontFree;
    memory->realloc = &FontRealloc;
    const FT_Error error = FT_New_Library(memory, outLibrary);
    if (error != 0)
    {
        ORVIX_FREE(kMemFont, memory);
        *outLibrary = nullptr;
        return error;
    }
    // FT_New_Library gives a library without modules; font drivers and renderers come from this
    // call.
    FT_Add_Default_Modules(*outLibrary);
    gLibraryMemory[*outLibrary] = memory;
    return 0;
}

int32_t DestroyFontEngineLibrary(FT_Library library)
{
    if (library == nullptr)
        return 0;
    // Closes any faces still open, so face tables have to be cleared before this; clearing one
    // later would close its faces a second time. The memory record goes last because the library
    // frees its own blocks through it.
    FT_Done_Library(library);
    auto found = gLibraryMemory.find(library);
    if (found != gLibraryMemory.end())
    {
        ORVIX_FREE(kMemFont, found->second);
        gLibraryMemory.erase(found);
    }
    return 0;
}

void InitializeFontEngine()
{
    if (gLibraryCreated)
        return;
    if (CreateFontEngineLibrary(&gLibrary) != 0)
        ErrorString("Could not initialize FreeType");
    gLibraryCreated = true;
}

void CleanupFontEngine()
{
    // The bitmap's buffer was allocated by the library, so it has to be released while the library
    // still exists.
    if (gConvertedBitmap != nullptr)
    {
        if (gLibrary != nullptr)
            FT_Bitmap_Done(gLibrary, gConvertedBitmap);
        ORVIX_DELETE(gConvertedBitmap, kMemFont);
        gConvertedBitmap = nullptr;
    }
    if (gLibraryCreated)
        DestroyFontEngineLibrary(gLibrary);
    gLibrary = nullptr;
    gLibraryCreated = false;
    ResetOSFontIndex();
    if (gDefaultFontNames != nullptr)
        ORVIX_DELETE(gDefaultFontNames, kMemFont);
    gDefaultFontNames = nullptr;
}

FT_Library GetFontEngineLibrary()
{
    return gLibrary;
}

void ResetOSFontIndex()
{
    if (gOSFontIndex != nullptr)
        ORVIX_DELETE(gOSFontIndex, kMemFont);
    gOSFontIndex = nullptr;
}

// Reports the raw entry: true also for fonts known to be absent (empty path) and for unresolved
// ones (face index -1). It never creates the index.
bool FindOSFontIndexEntry(const FontKey& key, FontFileRef& outRef)
{
    if (gOSFontIndex == nullptr)
        return false;
    auto found = gOSFontIndex->entries.find(key);
    if (found == gOSFontIndex->entries.end())
        return false;
    outRef = found->second;
    return true;
}

// Built on first use and kept until CleanupFontEngine, after which the returned reference is no
// longer valid. The order is the search order.
const std::vector<std::string>& GetDefaultFontNames()
{
    if (gDefaultFontNames == nullptr)
    {
        gDefaultFontNames = ORVIX_NEW(std::vector<std::string>, kMemFont)();
        for (const char* name : {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic"})
            gDefaultFontNames->push_back(name);
        for (const char* const* name = kPlatformDefaultFontNames; *name != nullptr; ++name)
            gDefaultFontNames->push_back(*name);
        gDefaultFontNames->push_back("LastResort");
    }
    return *gDefaultFontNames;
}

// Resolves a key through the index, asking the platform only when the entry is missing or
// unresolved. Each failed resolution is recorded as absent, so the next request for that key ends
// at the empty path below.
FT_Face LoadOSFontFace(FontFaceTable& table, const FontKey& key)
{
    OSFontIndex& index = GetOSFontIndex();
    const FontFileRef absent;
    FontFileRef ref;
    if (!IndexedFace(index, key, ref))
    {
        const SystemFontInfo info = FindSystemFont(key.name.c_str(), (key.style & kStyleBold) != 0, (key.style & kStyleItalic) != 0);
        if (info.filePath.empty())
        {
            index.entries[key] = absent;
            return nullptr;
        }
        if (index.scannedFiles.insert(info.filePath).second)
            ScanFontFile(index, info.filePath);
        // Only the family is compared. If the platform answers a bold request with the family's
        // regular file, the bold key is still missing after the scan and becomes absent;
        // FindFontFaceForCharacter then retries style 0 and RenderGlyph emboldens the result.
        if (info.familyName == key.name)
        {
            if (!IndexedFace(index, key, ref))
            {
                index.entries[key] = absent;
                return nullptr;
            }
        }
        else
        {
            // The platform substituted another family.
            const FontKey substitute(info.familyName, (info.bold ? kStyleBold : 0) + (info.italic ? kStyleItalic : 0));
            if (!IndexedFace(index, substitute, ref))
            {
                index.entries[key] = absent;
                index.entries[substitute] = absent;
                return nullptr;
            }
            // The requested key becomes an alias of the substitute's face, so later requests skip
            // the platform search.
            index.entries[key] = ref;
        }
    }
    if (ref.path.empty())
        return nullptr;
    // A failed open is stored as null, which makes Has true and stops FindFontFace from trying the
    // file again.
    return table.Store(key, OpenFace(ref.path, ref.faceIndex));
}

// A fallback contributes only faces already in its table; nothing is loaded into it here. Such a
// face stays owned by the fallback and is not copied into this table, so it lives only as long as
// the fallback keeps it.
FT_Face FindFontFace(FontFaceTable& table, const FontKey& key, const std::vector<PPtr<Font>>& fallbacks)
{
    if (table.Has(key))
        return table.Get(key);
    for (const PPtr<Font>& reference : fallbacks)
    {
        Font* fallback = ResolveFont(reference);
        if (fallback != nullptr && fallback->GetFaceTable().Has(key))
            return fallback->GetFaceTable().Get(key);
    }
    return LoadOSFontFace(table, key);
}

FT_Face FindFontFaceForCharacter(FontFaceTable& table, const FontKey& key, const std::vector<PPtr<Font>>& fallbacks, uint32_t character)
{
    FT_Face face = FindFontFace(table, key, fallbacks);
    // Glyph index 0 is the missing glyph, so a face without the character is passed over.
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    // Any style falls straight back to 0, so bold italic does not try bold or italic alone, and
    // the recursion is at most one level deep.
    if (key.style != 0)
        return FindFontFaceForCharacter(table, FontKey(key.name, 0), fallbacks, character);
    return nullptr;
}

FT_Face FindFontFaceForNames(FontFaceTable& table, const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbacks,
    int32_t style, uint32_t character)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = FindFontFaceForCharacter(table, FontKey(name, style), fallbacks, character))
            return face;
        // Style words inside the name are turned into style bits for a second try. "Foo Bold
        // Italic" with style 0 loses " Bold" (5 characters), then " Italic" (7), and is searched
        // as "Foo" with style 3.
        std::string derived = name;
        int32_t derivedStyle = style;
        size_t at = derived.find(" Bold");
        if (at != std::string::npos)
        {
            derived.erase(at, 5);
            derivedStyle |= kStyleBold;
        }
        at = derived.find(" Italic");
        if (at != std::string::npos)
        {
            derived.erase(at, 7);
            derivedStyle |= kStyleItalic;
        }
        if (FT_Face face = FindFontFaceForCharacter(table, FontKey(derived, derivedStyle), fallbacks, character))
            return face;
    }
    for (const std::string& name : GetDefaultFontNames())
        if (FT_Face face = FindFontFaceForCharacter(table, FontKey(name, style), fallbacks, character))
            return face;
    return nullptr;
}

void GetOSInstalledFontNames(std::vector<std::string>& outNames)
{
    if (gOSFontIndex == nullptr)
    {
        OSFontIndex& index = GetOSFontIndex();
        for (const SystemFontInfo& info : ListSystemFonts())
        {
            if (info.familyName.empty())
                continue;
            FontFileRef ref;
            ref.path = info.filePath;
            // Listing opens no font file; the -1 leaves it to LoadOSFontFace to find the actual
            // face when the font is first needed.
            ref.faceIndex = -1;
            AddIndexEntry(index, FontKey(info.familyName, (info.bold ? kStyleBold : 0) + (info.italic ? kStyleItalic : 0)), ref);
        }
    }
    static const char* const kSuffixes[4] = {"", " Bold", " Italic", " Bold Italic"};
    for (const auto& entry : gOSFontIndex->entries)
        outNames.push_back(entry.first.name + kSuffixes[entry.first.style & 3]);
}

void SetBuiltinFontFunction(BuiltinFontFunction function)
{
    gBuiltinFont = function;
}

Font* GetBuiltinFont()
{
    return gBuiltinFont != nullptr ? gBuiltinFont() : nullptr;
}

// Returns an empty result when no face has the character or a FreeType step fails. A blank glyph
// such as a space also has null pixels but keeps its advance, so null pixels alone do not mean
// failure.
GlyphBitmap RenderGlyph(Font& font, uint32_t character, int32_t size, int32_t style)
{
    GlyphBitmap result;
    if (size == 0)
        size = font.m_FontSize;
    // Layout never asks for more; a stored font size beyond it would ask FreeType for bitmaps of
    // any size.
    size = std::min(size, kMaxRenderedSize);
    FT_Face face = FindFontFaceForNames(font.GetFaceTable(), font.m_FontNames, font.m_FallbackFonts, style, character);
    if (face == nullptr && gBuiltinFont != nullptr)
    {
        Font* builtin = gBuiltinFont();
        // When the font is the built-in font itself, the same search has just failed and is not
        // repeated.
        if (builtin != nullptr && builtin != &font)
            face = FindFontFaceForNames(builtin->GetFaceTable(), builtin->m_FontNames, builtin->m_FallbackFonts, style, character);
    }
    if (face == nullptr || size <= 0)
        return result;

    FT_Matrix matrix;
    // Missing styles are imitated in 16.16 fixed point: 0x14000 stretches x by 1.25 for bold,
    // 0x4000 slants by a quarter of the height for italic. A face that already has the style is
    // left as it is.
    matrix.xx = ((style & kStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0) ? 0x14000 : 0x10000;
    matrix.xy = ((style & kStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // Set on every render, because the transform stays on a face that other styles and fonts may
    // share.
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: size 16 passes 1024 and gives 16
    // pixels per em.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 72, 72) != 0)
        return result;

    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    if (glyphIndex == 0)
        return result;
    FT_Int32 loadFlags = FT_LOAD_NO_HINTING;
    switch (font.m_FontRenderingMode)
    {
    case 0:
    case 3:
        break;
    case 1:
        loadFlags = FT_LOAD_DEFAULT;
        break;
    case 2:
        // Selects 1-bit rendering through FT_LOAD_TARGET_MODE below, so these glyphs go through
        // the conversion to 8 bits.
        loadFlags = FT_LOAD_TARGET_MONO;
        break;
    default:
        ErrorString("Unknown font rendering mode.");
        break;
    }
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return result;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, static_cast<FT_Render_Mode>(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
        return result;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (gConvertedBitmap == nullptr)
        {
            gConvertedBitmap = ORVIX_NEW(FT_Bitmap, kMemFont)();
            FT_Bitmap_Init(gConvertedBitmap);
        }
        if (FT_Bitmap_Convert(GetFontEngineLibrary(), bitmap, gConvertedBitmap, 4) != 0)
            return result;
        // The conversion keeps the source's gray levels, so they are spread over 0 to 255. A 1-bit
        // glyph has 2 levels and its 1 becomes 255; with 4 levels, 2 becomes 2 * 255 / 3 = 170.
        if (gConvertedBitmap->num_grays != 256 && gConvertedBitmap->num_grays > 1)
        {
            const uint32_t levels = gConvertedBitmap->num_grays - 1;
            const size_t count = size_t(gConvertedBitmap->rows) * size_t(std::abs(gConvertedBitmap->pitch));
            for (size_t i = 0; i < count; ++i)
                gConvertedBitmap->buffer[i] = static_cast<uint8_t>(gConvertedBitmap->buffer[i] * 255u / levels);
        }
        bitmap = gConvertedBitmap;
    }
    // Bitmaps running bottom-up are not produced by the outline renderer; treat them as empty.
    if (bitmap->pitch < 0)
        return result;
    result.width = bitmap->width;
    result.height = bitmap->rows;
    result.pitch = static_cast<uint32_t>(bitmap->pitch);
    // Moves the top from baseline-relative to ascent-relative. With ascent 15, a glyph 12 rows
    // high whose top is 12 above the baseline gets y -3 and height -12, ending at -15, the
    // baseline. The ascent is that of the requesting font, even when another font supplied the
    // face.
    result.vert = Rectf(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - font.m_Ascent,
        static_cast<float>(bitmap->width), -static_cast<float>(bitmap->rows));
    // The advance is in 1/64 pixel and is rounded to whole pixels, halves upwards: 480 is 7.5 and
    // becomes 8.
    result.advance = std::floor(static_cast<float>(slot->advance.x) / 64.0f + 0.5f);
    if (result.width * result.height != 0)
        result.pixels = bitmap->buffer;
    return result;
}

// Uses the first name that has a regular face and leaves both outputs untouched when none does.
// Design units are scaled by pixels per em: ascender 1600 and height 2400 in an em of 2000 give 16
// and 24 at size 20.
bool GetFontMetrics(FontFaceTable& table, const std::vector<std::string>& names, int32_t size, const std::vector<PPtr<Font>>& fallbacks,
    float& outAscent, float& outLineSpacing)
{
    for (const std::string& name : names)
    {
        FT_Face face = FindFontFace(table, FontKey(name, 0), fallbacks);
        if (face == nullptr)
            continue;
        FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(size > 0 ? size : 0), 0);
        const float unitsPerEm = face->units_per_EM != 0 ? static_cast<float>(face->units_per_EM) : 1.0f;
        const float pixelsPerEm = face->size != nullptr ? static_cast<float>(face->size->metrics.y_ppem) : 0.0f;
        outAscent = static_cast<float>(face->ascender) * pixelsPerEm / unitsPerEm;
        outLineSpacing = pixelsPerEm * static_cast<float>(face->height) / unitsPerEm;
        return true;
    }
    return false;
}

// Opens the font's embedded bytes, if any, and fills in missing metrics. The faces read from
// m_FontData without copying it, so the bytes must stay in place until the table is cleared; the
// Empty check keeps a repeated call from opening them again.
void SetupDynamicFont(Font& font)
{
    FontFaceTable& table = font.GetFaceTable();
    if (!font.m_FontData.empty() && table.Empty())
    {
        FT_Face face = nullptr;
        if (gLibrary == nullptr ||
            FT_New_Memory_Face(gLibrary, font.m_FontData.data(), static_cast<FT_Long>(font.m_FontData.size()), 0, &face) != 0)
            ErrorString("Failed to load font from memory");
        else
        {
            const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            // The embedded family goes first so that searches by name reach it before any
            // installed font.
            if (font.m_FontNames.empty() || font.m_FontNames.front() != family)
                font.m_FontNames.insert(font.m_FontNames.begin(), family);
            const int32_t style = StyleOfFace(face);
            table.Store(FontKey(family, style), face);
            // An embedded bold or italic face is also stored as style 0, since metrics and the
            // style fallback ask for that key and would otherwise go on to other fonts. It is
            // opened a second time because the table closes each entry separately.
            if (style != 0)
            {
                FT_Face regular = nullptr;
                if (FT_New_Memory_Face(gLibrary, font.m_FontData.data(), static_cast<FT_Long>(font.m_FontData.size()), 0, &regular) == 0)
                    table.Store(FontKey(family, 0), regular);
            }
        }
    }
    // An ascent that is already set is kept together with its line spacing. Otherwise the font's
    // own names are measured first and the default names only if none of them has a face.
    if (font.m_Ascent == 0.0f &&
        !GetFontMetrics(table, font.m_FontNames, font.m_FontSize, font.m_FallbackFonts, font.m_Ascent, font.m_LineSpacing))
        GetFontMetrics(table, GetDefaultFontNames(), font.m_FontSize, font.m_FallbackFonts, font.m_Ascent, font.m_LineSpacing);
}

bool FontDataOpens(const std::vector<uint8_t>& data)
{
    FT_Face face = nullptr;
    if (gLibrary == nullptr || data.empty() || FT_New_Memory_Face(gLibrary, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0)
        return false;
    FT_Done_Face(face);
    return true;
}
} // namespace TextRenderingPrivate

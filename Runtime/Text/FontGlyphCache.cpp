// The glyph cache of a font: the two character tables, glyphs rendered into the font's alpha texture
// by a tile packer, the rebuild when the texture is full, and the notices to the text users.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace TextRenderingPrivate
{
namespace
{
// Keeps a dynamic font's glyphs available in one alpha texture. CacheFontForText walks a text,
// marks the glyphs that are already cached with the current frame and has the others rendered,
// packed into square tiles and uploaded. When no tile has room, the glyphs used in this frame are
// collected, the texture is cleared or enlarged, and the walk starts again over the text plus
// those glyphs. Lookups read a direct table for small indices at the font's own size and style,
// and a sorted table for the rest. A rebuild moves glyphs, so text users are told to fetch their
// coordinates again. Static fonts use the same tables but never touch the texture here.
constexpr uint32_t kTextureSizeLimit = 4096;
// The clearing buffer stays on the stack up to this size.
constexpr size_t kClearBufferOnStack = 1984;

// A single slot: setting a new function replaces the earlier one, and null turns the notice off.
FontsChangedFunction gFontsChanged = nullptr;
// Caching calls that run inside NotifyFontsChanged (the text users rebuild with the font) leave the
// script-side notice to the outermost call.
int32_t gNotifyNesting = 0;

// Without a time manager each glyph gets frame 0, so all of them count as used in the current
// frame.
int32_t CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// The smallest power of two at least v (0 for 0); v past the 32-bit range saturates.
uint32_t NextPowerOfTwo(int64_t v)
{
    if (v <= 0)
        return 0;
    if (v > (int64_t(1) << 31))
        return 0x80000000u;
    // Subtracting 1 first keeps exact powers unchanged. The shifts then copy the highest set bit
    // into every lower one: 160 gives 159, which fills to 255 and returns 256, while 128 gives 127
    // and returns 128.
    uint32_t x = static_cast<uint32_t>(v) - 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return x + 1;
}

// The order of the sorted table: index, then size, then style. FindDynamicCharacter and
// StoreCharacterInfo both search with it, so a change here has to hold for both or the binary
// search misses entries.
bool DynamicKeyLess(const CharacterInfo& a, uint32_t index, int32_t size, int32_t style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

// Bitmaps turned or tightened before the upload; reused by every glyph.
std::vector<uint8_t>& GlyphScratch()
{
    static std::vector<uint8_t> s_Scratch;
    return s_Scratch;
}

int32_t UploadColorSpace(const Texture2D& texture)
{
    return texture.GetActiveTextureColorSpace();
}
} // namespace

void SetFontsChangedFunction(FontsChangedFunction function)
{
    gFontsChanged = function;
}

void NotifyFontsChanged()
{
    if (gFontsChanged != nullptr)
        gFontsChanged();
}

// Static fonts are visited too, but ResetCachedTexture returns at once for them. The notice goes
// out once, after the last font is reset, so text users don't rebuild against a font that is about
// to be cleared.
void RebuildAllDynamicFonts()
{
    std::vector<Object*> fonts;
    Object::FindObjectsOfType(Font::kClassID, fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->ResetCachedTexture();
    NotifyFontsChanged();
}

// Brings a request to the form used as table key, where size 0 means the font's own size. With a
// font size of 16, requests for 16 and for 0 both find the same entry. Lookups that skip this step
// would miss glyphs stored under 0.
void Font::NormalizeRequest(int32_t& size, int32_t& style) const
{
    if (size == m_FontSize)
        size = 0;
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    // A static font has one size and style, so an override falls back to them. The error is
    // reported once per font object, since this runs for every character lookup.
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        if (!m_ReportedStaticOverride)
            ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        m_ReportedStaticOverride = true;
        size = 0;
        style = 0;
    }
}

CharacterInfo* Font::FindDynamicCharacter(uint32_t index, int32_t size, int32_t style)
{
    // The searched value 0 is a dummy; the lambda compares against the captured key instead.
    // lower_bound gives the first entry not below the key, which may be a different one, hence the
    // full comparison afterwards.
    auto found = std::lower_bound(m_DynamicCharacters.begin(), m_DynamicCharacters.end(), 0,
        [&](const CharacterInfo& entry, int) { return DynamicKeyLess(entry, index, size, style); });
    if (found == m_DynamicCharacters.end() || found->index != index || found->size != size || found->style != style)
        return nullptr;
    return &*found;
}

// The returned pointer goes into one of the two tables, so it must not be kept across a call that
// adds a character or rebuilds the cache. For an index up to 255 at the font's own size and style
// the result is never null, even when that slot is still empty.
const CharacterInfo* Font::FindCharacterInfo(uint32_t character, int32_t size, int32_t style)
{
    NormalizeRequest(size, style);
    // A negative mapping result becomes a very large unsigned value and so goes to the sorted
    // table instead of indexing the direct one out of range.
    const uint32_t index = static_cast<uint32_t>(MapCharacter(character));
    if (index > 255u || size != 0 || style != 0)
        return FindDynamicCharacter(index, size, style);
    return &m_AsciiCharacters[index];
}

// A missing glyph yields default rectangles and no flip, so callers needn't test for it. This
// neither renders the glyph nor marks it as used; the text has to be cached first.
void Font::GetCharacterRenderInfo(uint32_t character, int32_t size, int32_t style, Rectf& outUV, Rectf& outVert, bool& outFlipped)
{
    const CharacterInfo* info = FindCharacterInfo(character, size, style);
    outUV = info != nullptr ? info->uv : Rectf();
    outVert = info != nullptr ? info->vert : Rectf();
    outFlipped = info != nullptr && info->flipped;
}

bool Font::IsCharacterInTexture(uint32_t character, int32_t size, int32_t style)
{
    NormalizeRequest(size, style);
    return TouchCharacter(character, size, style, CurrentFrame());
}

// Expects a size and style that are already normalised. A hit also stamps the frame, which is what
// keeps the glyph in the set collected when the texture has to be rebuilt.
bool Font::TouchCharacter(uint32_t character, int32_t size, int32_t style, int32_t frame)
{
    const uint32_t index = static_cast<uint32_t>(MapCharacter(character));
    CharacterInfo* info = nullptr;
    // An ASCII slot of zero width counts as empty. The search then goes to the sorted table, where
    // StoreCharacterInfo never puts such a key, so it ends as a miss and the caller renders the
    // glyph.
    if (index > 255u || size != 0 || style != 0 || m_AsciiCharacters[index].width == 0.0f)
        info = FindDynamicCharacter(index, size, style);
    else
        info = &m_AsciiCharacters[index];
    if (info == nullptr)
        return false;
    info->lastUsedFrame = frame;
    return true;
}

// A dynamic font answers yes for everything from 32 up without rendering, so a yes doesn't mean
// that the glyph is in the texture. Control characters are refused, matching the caching loop,
// which skips them.
bool Font::HasCharacter(uint32_t character, int32_t size, int32_t style)
{
    if (IsDynamic())
        return character >= 32;
    return IsCharacterInTexture(character, size, style);
}

float Font::GetCharacterWidth(uint32_t character, int32_t size, int32_t style)
{
    const CharacterInfo* info = FindCharacterInfo(character, size, style);
    return info != nullptr ? info->width * m_Kerning : 0.0f;
}

Texture2D* Font::ResolveTexture2D() const
{
    if (m_Texture.GetInstanceID() == 0)
        return nullptr;
    return dynamic_cast<Texture2D*>(m_Texture.Dereference());
}

// Makes every printable character of the text available, each at the size and style its format
// changes give it. Returns false when the texture can't be prepared or can't grow enough.
// Coordinates read before the call are invalid if it had to rebuild, because all glyphs are then
// placed anew.
bool Font::CacheFontForText(const uint16_t* text, int32_t length, int32_t size, int32_t style, const std::vector<FormatChange>& changes)
{
    if (!IsDynamic())
        return true;
    if (ResolveTexture2D() == nullptr && !ResetCachedTexture())
        return false;

    // After a rebuild the request is the text followed by the characters the frame still uses,
    // with their own sizes and styles.
    std::vector<uint16_t> request;
    std::vector<int32_t> sizes;
    std::vector<int32_t> styles;
    const uint16_t* characters = text;
    int32_t count = std::max(length, 0);
    bool rebuilt = false;
    bool restart = true;
    const int32_t frame = CurrentFrame();
    // The ASCII characters of the font's own size and style touched in this pass, a bit each: a text
    // repeats few characters, and touching one again changes nothing.
    uint64_t touched[2] = {0, 0};
    // Each pass starts from the first character, since a rebuild throws away everything placed so
    // far. It ends because every failure after the first doubles a side, until ResetCachedTexture
    // refuses the size.
    while (restart)
    {
        restart = false;
        // The bits must be cleared with each restart: they stand for hits in tables that the
        // rebuild has emptied, and stale ones would leave characters uncached.
        touched[0] = touched[1] = 0;
        TextFormat requested;
        requested.style = style;
        requested.size = size;
        // The format stack, under the requested format, is made only when a format change comes.
        std::vector<TextFormat> formats;
        size_t nextChange = 0;
        int32_t largest = 0;
        // Without format changes or sizes of their own, every character asks at the font's own size
        // and style when the request does: a character touched already needs nothing more.
        const bool allPlain = changes.empty() && sizes.empty() && style == 0 && (size == m_FontSize || size == 0);
        for (int32_t d = 0; d < count; ++d)
        {
            if (allPlain)
            {
                // Two 64-bit words cover characters 0 to 127: the upper bits pick the word and the
                // lower six the bit. Character 65 is word 1, bit 1.
                const uint16_t c = characters[d];
                if (c < 32 || (c < 128 && (touched[c >> 6] & (uint64_t(1) << (c & 63))) != 0))
                    continue;
            }
            // A change applies at its start position and its own characters are skipped, as they
            // are markup and not drawn. The loop repeats for tags that follow one another. In
            // "<b>A</b>" the first change moves d from 0 to 3, and the second moves it from 4 to
            // 8, the end of the text.
            while (nextChange < changes.size() && changes[nextChange].startPosition <= d)
            {
                if (formats.empty())
                    formats.push_back(requested);
                ApplyFormatChange(formats, changes[nextChange]);
                d += std::max(changes[nextChange].length, 0);
                ++nextChange;
            }
            // A tag may close the text, which leaves d at or past count; reading characters[d]
            // would then run over the end.
            if (d >= count)
                break;
            const TextFormat& current = formats.empty() ? requested : formats.back();
            int32_t charSize = current.size;
            int32_t charStyle = current.style;
            // The size -1 marks the caller's own text, which follows the format stack. Characters
            // added from the cache carry the size and style they were stored with.
            if (!sizes.empty() && sizes[d] != -1)
            {
                charSize = sizes[d];
                charStyle = styles[d];
            }
            // The same normalisation as in NormalizeRequest, done inline because the lookup below
            // bypasses it. Text at the font's own size therefore adds 0 to largest.
            if (charSize == m_FontSize)
                charSize = 0;
            charSize = std::min(charSize, kMaxFontSize);
            largest = std::max(largest, charSize);

            // The size is normalised already and a dynamic font takes every style: the hit path
            // goes straight to the tables.
            const uint16_t character = characters[d];
            if (character < 32)
                continue;
            const bool plainAscii = character < 128 && charSize == 0 && charStyle == 0;
            const uint64_t bit = uint64_t(1) << (character & 63);
            if (plainAscii && (touched[character >> 6] & bit) != 0)
                continue;
            // Only a hit is remembered: a character that was just added is touched again when it
            // comes back, as before.
            if (TouchCharacter(character, charSize, charStyle, frame))
            {
                if (plainAscii)
                    touched[character >> 6] |= bit;
                continue;
            }
            if (AddCharacterToTexture(character, charSize, charStyle))
                continue;

            // The texture is full.
            if (!rebuilt)
            {
                // Has to happen before ResetCachedTexture, which empties the tables this reads. It
                // is done on the first overflow only; later passes keep the same request, because
                // by then the tables hold just part of it.
                std::vector<uint16_t> collected;
                CollectCharactersInUse(text, count, collected, sizes, styles);
                request.swap(collected);
                // Decides whether clearing alone will help. With 100 glyphs placed, a request of
                // 80 characters reuses the present size, while 81 makes the texture grow, since
                // little would be freed. Repeated characters of the text count each time, so the
                // estimate leans towards growing.
                if (static_cast<double>(request.size()) > 0.8 * static_cast<double>(m_CharacterRects.size()))
                    GrowTexture(largest);
            }
            else
                GrowTexture(largest);
            rebuilt = true;
            if (!ResetCachedTexture())
                return false;
            // From here on the loop reads the combined request. The caller's text comes first in
            // it, so the positions in the format changes remain valid.
            characters = request.data();
            count = static_cast<int32_t>(request.size());
            restart = true;
            break;
        }
    }
    if (rebuilt)
    {
        // Swapping with an empty vector gives the storage back, which clear() would not do, before
        // the callbacks run and possibly enter this method again.
        std::vector<int32_t>().swap(sizes);
        std::vector<int32_t>().swap(styles);
        ++gNotifyNesting;
        NotifyFontsChanged();
        --gNotifyNesting;
        // A nested call sees the outer call's count still above 0 and stays silent; the outermost
        // one returns to 0 and informs the scripts once.
        if (gNotifyNesting == 0)
            InvokeTextureRebuilt();
    }
    return true;
}

// The three outputs run in parallel, one entry per character. Glyphs last used in an earlier frame
// are left out, and this is how the cache drops old entries.
void Font::CollectCharactersInUse(const uint16_t* text, int32_t length, std::vector<uint16_t>& outText, std::vector<int32_t>& outSizes,
    std::vector<int32_t>& outStyles) const
{
    const int32_t frame = CurrentFrame();
    const size_t own = static_cast<size_t>(std::max(length, 0));
    outText.assign(text, text + own);
    outSizes.assign(own, -1);
    outStyles.assign(own, -1);
    auto add = [&](const CharacterInfo& info) {
        // An unset slot holds no character.
        if (info.index == 0xFFFFFFFFu || info.lastUsedFrame != frame)
            return;
        outText.push_back(static_cast<uint16_t>(info.index));
        outSizes.push_back(info.size);
        outStyles.push_back(info.style);
    };
    for (const CharacterInfo& info : m_AsciiCharacters)
        add(info);
    for (const CharacterInfo& info : m_DynamicCharacters)
        add(info);
}

// Renders one glyph, finds it a slot, uploads it and records it. False means that no room is left
// and nothing was recorded. The caller must have checked that the glyph is missing, as no lookup
// is made here.
bool Font::AddCharacterToTexture(uint32_t character, int32_t size, int32_t style)
{
    // The default style affects only the rendering. The entry is stored under the requested style,
    // since lookups ask with that one.
    const GlyphBitmap glyph = RenderGlyph(*this, character, size, style | static_cast<int32_t>(m_DefaultStyle));
    uint32_t w = glyph.width;
    uint32_t h = glyph.height;
    const uint8_t* pixels = glyph.pixels;
    bool flipped = false;
    std::vector<uint8_t>& scratch = GlyphScratch();
    if (w > h)
    {
        // Wide glyphs are stored turned, so tiles fill with upright slots.
        if (pixels != nullptr)
        {
            scratch.resize(size_t(w) * h);
            // Turns the bitmap by a half turn plus a swap of axes: the new image is h wide and w
            // high, and its first pixel is the last one of the source. For a 3 by 2 glyph, row 0,
            // column 0 reads source row 1, column 2.
            for (uint32_t row = 0; row < w; ++row)
                for (uint32_t column = 0; column < h; ++column)
                    scratch[size_t(row) * h + column] = pixels[size_t(h - 1 - column) * glyph.pitch + (w - 1 - row)];
            pixels = scratch.data();
        }
        std::swap(w, h);
        flipped = true;
    }
    else if (pixels != nullptr && glyph.pitch > w)
    {
        // The upload passes w * h bytes with no pitch, so the unused bytes at the end of each row
        // have to be removed first.
        scratch.resize(size_t(w) * h);
        for (uint32_t row = 0; row < h; ++row)
            std::memcpy(&scratch[size_t(row) * w], pixels + size_t(row) * glyph.pitch, w);
        pixels = scratch.data();
    }

    // Spacing and padding come from the stored font; below 0 they would put glyphs outside their slots.
    const int64_t spacing = std::max(m_CharacterSpacing, 0);
    const int64_t padding = std::max(m_CharacterPadding, 0);
    Rectf vert = glyph.vert;
    // The quad grows by the padding on each side, in step with the texture coordinates below. The
    // rectangle runs down from y with a negative height: with padding 1, y 10 and height -10
    // become 11 and -12.
    vert.x -= static_cast<float>(padding);
    vert.y += static_cast<float>(padding);
    vert.width += static_cast<float>(2 * padding);
    vert.height -= static_cast<float>(2 * padding);
    // Spacing is added once, at the right and bottom, while padding counts on both sides. A glyph
    // 10 wide with spacing 1 and padding 1 takes 13.
    const int64_t slotWidth = int64_t(w) + spacing + 2 * padding;
    const int64_t slotHeight = int64_t(h) + spacing + 2 * padding;

    const uint64_t tileCount = uint64_t(m_TextureWidth / m_TileSize) * uint64_t(m_TextureHeight / m_TileSize);
    if (slotWidth > int64_t(m_TileSize) || slotHeight > int64_t(m_TileSize))
    {
        // No tile can hold the slot: the search would walk every remaining tile to the last one.
        if (uint64_t(m_TileIndex) + 1 < tileCount)
        {
            m_TileIndex = static_cast<uint32_t>(tileCount - 1);
            ResetPacker();
        }
        return false;
    }
    FontFreePositions::iterator used = m_FreePositions.end();
    // The search resumes where the last glyph was placed, which saves walking crowded positions
    // again. If it reaches the end, it runs once more from the beginning; only when that full walk
    // fails too does it go on to the next tile. Earlier tiles are never revisited.
    while (used == m_FreePositions.end())
    {
        const bool fromFirst = m_NextFreePosition == m_FreePositions.begin();
        for (auto p = m_NextFreePosition; p != m_FreePositions.end(); ++p)
            if (IsRectFree(p->x, p->y, slotWidth, slotHeight))
            {
                used = p;
                break;
            }
        if (used != m_FreePositions.end())
            break;
        if (fromFirst)
        {
            if (uint64_t(m_TileIndex) + 1 >= tileCount)
                return false;
            ++m_TileIndex;
            ResetPacker();
        }
        else
            m_NextFreePosition = m_FreePositions.begin();
    }

    int64_t x = used->x;
    int64_t y = used->y;
    // Slides the slot left and then up until it meets a neighbour, closing gaps that the candidate
    // positions leave. Sliding stops at 1, so it never moves a slot into the tile's first column
    // or row.
    while (x - 1 >= 1 && IsRectFree(x - 1, y, slotWidth, slotHeight))
        --x;
    while (y - 1 >= 1 && IsRectFree(x, y - 1, slotWidth, slotHeight))
        --y;
    FontPlacedRect placed;
    placed.x = static_cast<int32_t>(x);
    placed.y = static_cast<int32_t>(y);
    placed.width = static_cast<int32_t>(slotWidth);
    placed.height = static_cast<int32_t>(slotHeight);
    m_PlacedRects.push_back(placed);
    // The successor must be taken before the erase, which makes the used iterator invalid. It may
    // be the end, in which case the next search wraps round to the beginning.
    m_NextFreePosition = std::next(used);
    m_FreePositions.erase(used);
    FontFreePosition right;
    right.x = static_cast<int32_t>(x + slotWidth);
    right.y = static_cast<int32_t>(y);
    FontFreePosition below;
    below.x = static_cast<int32_t>(x);
    below.y = static_cast<int32_t>(y + slotHeight);
    // The corners to the right and below become new candidates without a test. They may lie
    // outside the tile or under another slot; IsRectFree rejects those during the search.
    m_FreePositions.insert(right);
    m_FreePositions.insert(below);

    // Tiles are numbered along rows. With a texture 1024 wide and tiles of 256, tile 5 starts at
    // 1280, which is column offset 256 in tile row 1, so its origin is (256, 256).
    const uint64_t tileStart = uint64_t(m_TileSize) * m_TileIndex;
    const uint32_t textureX = static_cast<uint32_t>(x + int64_t(tileStart % m_TextureWidth));
    const uint32_t textureY = static_cast<uint32_t>(y + int64_t(m_TileSize) * int64_t(tileStart / m_TextureWidth));
    const uint32_t pad = static_cast<uint32_t>(padding);
    // A glyph without pixels still gets a slot and an entry, because its advance is needed for
    // layout.
    if (pixels != nullptr)
    {
        Texture2D* texture = ResolveTexture2D();
        if (texture != nullptr && IsGfxDeviceCreated() && texture->IsUploaded())
            GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), pixels, static_cast<int32_t>(w * h), 0,
                static_cast<int32_t>(textureX + pad), static_cast<int32_t>(textureY + pad), static_cast<int32_t>(w), static_cast<int32_t>(h),
                kTexFormatAlpha8, UploadColorSpace(*texture));
    }
    const float width = static_cast<float>(m_TextureWidth);
    const float height = static_cast<float>(m_TextureHeight);
    // The coordinates start at the lower edge and have a negative height. They cover the padding
    // but not the spacing. In a 256 by 256 texture, a 10 by 20 glyph with padding 1 at (32, 64)
    // gets v = 86/256 and a height of -22/256.
    const Rectf uv(static_cast<float>(textureX) / width, static_cast<float>(textureY + h + 2 * pad) / height,
        static_cast<float>(w + 2 * pad) / width, -static_cast<float>(h + 2 * pad) / height);
    AddCharacterInfo(uv, vert, glyph.advance, character, flipped, size, style);
    return true;
}

// Edges are half open, so slots may touch: one at x 1 with width 13 leaves x 14 free. The sums use
// 64 bits so that large sizes can't overflow.
bool Font::IsRectFree(int64_t x, int64_t y, int64_t width, int64_t height) const
{
    if (x < 0 || y < 0 || x + width > int64_t(m_TileSize) || y + height > int64_t(m_TileSize))
        return false;
    for (const FontPlacedRect& r : m_PlacedRects)
        if (x < int64_t(r.x) + r.width && y < int64_t(r.y) + r.height && r.x < x + width && r.y < y + height)
            return false;
    return true;
}

// Starts an empty tile with one candidate position. Clearing the set invalidates
// m_NextFreePosition, so it has to be set again here. The tile index is left to the caller.
void Font::ResetPacker()
{
    m_FreePositions.clear();
    m_PlacedRects.clear();
    m_NextFreePosition = m_FreePositions.insert(FontFreePosition()).first;
}

// Doubles the shorter side, or the height when both are equal: 256 by 256 becomes 256 by 512, then
// 512 by 512. Only the numbers change here; ResetCachedTexture must follow to create the texture
// and restart the packing.
void Font::GrowTexture(int32_t largestSize)
{
    // Sides past the limit are refused by the next rebuild; they only must not wrap to 0 first.
    constexpr uint32_t kLargestSide = 0x80000000u;
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth = std::min(m_TextureWidth, kLargestSide / 2) * 2;
    else
        m_TextureHeight = std::min(m_TextureHeight, kLargestSide / 2) * 2;
    // Tiles must hold the largest glyph requested: size 40 asks for 160 and gets 256. A tile
    // doesn't shrink unless the texture width caps it.
    m_TileSize = std::min(m_TextureWidth, std::max(m_TileSize, NextPowerOfTwo(4 * int64_t(largestSize))));
}

// Empties the cache and prepares a blank texture of the current size. The tables are cleared
// before anything can fail, so after a false result no old glyph can be found.
bool Font::ResetCachedTexture()
{
    // A static font's rectangles must not be cleared, as nothing here could render them again.
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterCaches();

    const uint32_t limit = std::min<uint32_t>(static_cast<uint32_t>(std::max(GetGraphicsCaps().maxTextureSize, 1)), kTextureSizeLimit);
    if (m_TextureWidth > limit || m_TextureHeight > limit)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
            "Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single texture (max size %i). "
            "Try using less text or a smaller font size.",
            GetName(), static_cast<int>(limit));
        ErrorString(message);
        // Falling back to the limit lets a later call with less text succeed instead of failing on
        // the same size again.
        m_TextureWidth = limit;
        m_TextureHeight = limit;
        return false;
    }

    Texture2D* texture = ResolveTexture2D();
    if (texture == nullptr)
        return false;
    // The glyphs live on the device only.
    texture->SetIsReadable(false);
    texture->SetIsUnreloadable(true);
    const int32_t width = static_cast<int32_t>(m_TextureWidth);
    const int32_t height = static_cast<int32_t>(m_TextureHeight);
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    const bool metal = device != nullptr && device->GetRenderer() == kGfxRendererMetal;
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded() || metal)
    {
        if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1, 1, 0))
            return false;
        texture->UploadTexture(false);
    }
    if (device != nullptr && texture->IsUploaded())
    {
        const size_t bytes = size_t(m_TextureWidth) * m_TextureHeight;
        alignas(16) uint8_t onStack[kClearBufferOnStack];
        // A 32 by 32 texture needs 1024 bytes and uses the stack; 64 by 64 needs 4096 and is
        // allocated.
        uint8_t* zeros = bytes <= sizeof(onStack) ? onStack : static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        if (zeros != nullptr)
        {
            std::memset(zeros, 0, bytes);
            device->UploadTextureSubData2D(texture->GetTextureID(), zeros, static_cast<int32_t>(bytes), 0, 0, 0, width, height,
                kTexFormatAlpha8, UploadColorSpace(*texture));
            if (zeros != onStack)
                ORVIX_FREE(kMemTempAlloc, zeros);
        }
    }
    ResetPacker();
    m_TileIndex = 0;
    // Eight times the font size, rounded up: size 20 asks for 160 and gets 256. A larger tile
    // chosen by GrowTexture is kept, within the texture width.
    m_TileSize = std::min(m_TextureWidth, std::max(m_TileSize, NextPowerOfTwo(8 * int64_t(m_FontSize))));
    return true;
}

// Records the glyph twice: in m_CharacterRects, whose count drives the decision to grow, and in
// the lookup table.
void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, uint32_t character, bool flipped, int32_t size, int32_t style)
{
    CharacterInfo info;
    info.index = character - static_cast<uint32_t>(m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = CurrentFrame();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    StoreCharacterInfo(info);
}

void Font::StoreCharacterInfo(const CharacterInfo& info)
{
    if (info.index > 255u || info.size != 0 || info.style != 0)
    {
        auto at = std::lower_bound(m_DynamicCharacters.begin(), m_DynamicCharacters.end(), 0,
            [&](const CharacterInfo& entry, int) { return DynamicKeyLess(entry, info.index, info.size, info.style); });
        // The first entry with a given key wins in the sorted table, whereas a later one
        // overwrites an ASCII slot.
        if (at != m_DynamicCharacters.end() && at->index == info.index && at->size == info.size && at->style == info.style)
            return;
        m_DynamicCharacters.insert(at, info);
        return;
    }
    m_AsciiCharacters[info.index] = info;
}

// Fills both tables from m_CharacterRects. The direct table must have all 256 slots, because
// lookups index it without checking its size.
void Font::RebuildCharacterCaches()
{
    m_AsciiCharacters.assign(256, CharacterInfo());
    m_DynamicCharacters.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // An entry without an index takes its position in the list, and that value is written back
        // into the list.
        if (info.index == 0xFFFFFFFFu)
            info.index = static_cast<uint32_t>(i);
        StoreCharacterInfo(info);
    }
}

// Returns the index of the character that takes the sum past the width: with advances of 10 and a
// width of 25 the sums are 10, 20 and 30, giving 2. An exact fit doesn't count as past. A
// character with no advance ends the search with -1, and a text that fits returns its length.
int32_t Font::GetCharacterIndexAtWidth(const uint16_t* text, int32_t length, float width, int32_t size, int32_t style)
{
    CacheFontForText(text, length, 0, 0, std::vector<FormatChange>());
    float sum = 0.0f;
    for (int32_t i = 0; i < length; ++i)
    {
        const float advance = GetCharacterWidth(text[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return std::max(length, 0);
}

// Does nothing when scripting isn't running, the callback isn't found or the font has no script
// object.
void Font::InvokeTextureRebuilt()
{
    const TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || manager->GetCommonClasses().fontInvokeTextureRebuilt == nullptr)
        return;
    ScriptingObjectPtr scriptObject = GetOrCreateScriptingObject(this);
    if (scriptObject == nullptr)
        return;
    ScriptingInvocation invocation(manager->GetCommonClasses().fontInvokeTextureRebuilt);
    invocation.m_Arguments.AddObject(scriptObject);
    invocation.Invoke();
}
} // namespace TextRenderingPrivate

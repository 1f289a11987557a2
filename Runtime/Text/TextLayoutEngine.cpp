// The text layout engine's preparation, character loop, line breaking, alignment and extents.
#include "Runtime/Text/TextLayoutEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/UIVertex.h"

namespace TextRenderingPrivate
{
namespace
{
    constexpr uint16_t kTab = 9;
    constexpr uint16_t kLineFeed = 10;
    constexpr uint16_t kSpace = 32;

    // 2147483520 is the largest float below 2^31, so a value that passes both tests converts
    // without overflow. The first test is negated so that NaN, which fails the comparison, enters
    // the branch and gives 0.
    int32_t TruncateToInt(float v)
    {
        // Out-of-range products (huge scale factors) saturate instead of being undefined.
        if (!(v > -2147483520.0f))
            return v != v ? 0 : INT32_MIN;
        if (v >= 2147483520.0f)
            return INT32_MAX;
        return static_cast<int32_t>(v);
    }

    // std::floor without the library call (x86-64's baseline has no rounding instruction): pixel
    // rounding takes five a glyph. Floats from 2^23 up are whole already, and NaN passes through;
    // the sign is the argument's, so -0 stays -0.
    inline float FloorWhole(float v)
    {
        if (!(std::fabs(v) < 8388608.0f))
            return v;
        // The cast goes toward zero, so a negative fraction needs one step down: -2.5 gives -2,
        // which lies above it, and then -3.
        const float t = static_cast<float>(static_cast<int32_t>(v));
        return std::copysign(t > v ? t - 1.0f : t, v);
    }

    // Slot's four vertices take the corners, and the UVs and colour when given (an empty quad keeps
    // what the output held there); the write position after it, which stays at the slot when the
    // output has no room. Free and inline because it runs for every character: the library builds
    // position-independent, where GCC inlines no out-of-line member.
    inline int32_t PlaceQuad(UIVertex* output, int32_t outputCount, int32_t slot, const Vector2f* corners, const float* uvs,
        ColorRGBA32 color)
    {
        const int32_t at = slot * 4;
        if (at + 4 > outputCount)
            return at;
        for (int32_t k = 0; k < 4; ++k)
        {
            UIVertex& v = output[at + k];
            v.position = Vector3f(corners[k].x, corners[k].y, 0.0f);
            if (uvs != nullptr)
            {
                v.uv0 = Vector2f(uvs[k * 2], uvs[k * 2 + 1]);
                v.color = color;
            }
        }
        return at + 4;
    }

    // A glyph's quad from its edges, corner by corner as PlaceQuad takes them (top left, top right,
    // bottom right, bottom left), without the corner array between.
    inline int32_t PlaceGlyphQuad(UIVertex* output, int32_t outputCount, int32_t slot, float left, float top, float right, float bottom,
        const float* uvs, ColorRGBA32 color)
    {
        const int32_t at = slot * 4;
        if (at + 4 > outputCount)
            return at;
        UIVertex* v = output + at;
        v[0].position = Vector3f(left, top, 0.0f);
        v[1].position = Vector3f(right, top, 0.0f);
        v[2].position = Vector3f(right, bottom, 0.0f);
        v[3].position = Vector3f(left, bottom, 0.0f);
        for (int32_t k = 0; k < 4; ++k)
        {
            v[k].uv0 = Vector2f(uvs[k * 2], uvs[k * 2 + 1]);
            v[k].color = color;
        }
        return at + 4;
    }

    // Two triangles over the corners in PlaceQuad's order: slot 2 has base 8 and gives 9, 10, 8
    // and 10, 11, 8. The indices are 16 bits wide, which is why PrepareLayout limits the character
    // count.
    inline void AppendQuadIndices(std::vector<uint16_t>& list, int32_t slot)
    {
        const uint16_t base = static_cast<uint16_t>(slot * 4);
        const uint16_t quad[6] = {uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3), base};
        list.insert(list.end(), quad, quad + 6);
    }
}

// A null or empty text becomes an empty range and a null output gets a count of 0, so the later
// bounds tests need no null checks.
TextLayoutEngine::TextLayoutEngine(const uint16_t* text, int32_t length, Font& font, const TextLayoutParameters& parameters,
    UIVertex* output, int32_t outputCount)
    : m_Text(text != nullptr && length > 0 ? text : nullptr, text != nullptr && length > 0 ? text + length : nullptr)
    , m_Font(font)
    , m_Parameters(parameters)
    , m_Output(output)
    , m_OutputCount(output != nullptr ? std::max(outputCount, 0) : 0)
{
    // A requested size of 0 means the font's own size. The product is rounded to a whole pixel: 20
    // at a sizeScale of 0.73 is 14.6 and becomes 15.
    const float p = float(parameters.requestedSize != 0 ? parameters.requestedSize : font.m_FontSize) * parameters.sizeScale;
    m_PixelSize = p >= 0.0f ? TruncateToInt(p + 0.5f) : TruncateToInt(p + 0.5f - 0.99999994f);
    TextFormat first;
    first.style = parameters.style;
    first.color = parameters.color;
    first.size = m_PixelSize;
    first.material = 0;
    // The bottom entry is the format outside the tags. ApplyFormatChange leaves it in place, so
    // back() is valid throughout the layout.
    m_FormatStack.push_back(first);
}

float TextLayoutEngine::Round(float v) const
{
    return m_Parameters.pixelCorrect ? FloorWhole(v + 0.5f) : v;
}

// Scales the font's line spacing to the size: a spacing of 18 at font size 16 gives 36 for size
// 32, before the lineSpacing factor. A size or font size of 0 takes the font's spacing unscaled.
float TextLayoutEngine::LineHeightForSize(int32_t size) const
{
    // Every character asks for its format's height; formats change rarely.
    if (size == m_LineHeightCacheSize)
        return m_LineHeightCacheValue;
    float h = m_Font.m_LineSpacing;
    if (size != 0 && m_Font.m_FontSize != 0)
        h = float(std::min(size, kMaxFontSize)) * m_Font.m_LineSpacing / float(m_Font.m_FontSize);
    m_LineHeightCacheSize = size;
    m_LineHeightCacheValue = Round(h * m_Parameters.lineSpacing);
    return m_LineHeightCacheValue;
}

// How far down a line's characters move once its height is known. A font that is not dynamic moves
// by the excess over the base height. A dynamic one moves in proportion to its ascent: ascent 12,
// font spacing 18 and a line of 36 at lineSpacing 1 give 12 * (36 / 18 - 1) = 12.
float TextLayoutEngine::LineHeightAdjustment(float height) const
{
    if (!m_Font.IsDynamic())
        return height - m_BaseLineHeight;
    // A font without line spacing has no natural height to compare with: nothing moves.
    if (m_Font.m_LineSpacing == 0.0f)
        return 0.0f;
    const float natural = m_Parameters.lineSpacing != 0.0f ? height / m_Parameters.lineSpacing : 0.0f;
    return Round(m_Font.m_Ascent * (natural / m_Font.m_LineSpacing - 1.0f));
}

// Does the work that needs the whole text before a character is placed: tags, glyph caching, tab
// width, base line height and the per-character arrays. Returns false when not even one base line
// fits the box height. RunLayout calls it if the caller has not.
bool TextLayoutEngine::PrepareLayout()
{
    m_Prepared = true;
    const int32_t length = static_cast<int32_t>(m_Text.size());
    if (m_Parameters.richText)
        ParseRichText(m_Text.data(), length, m_Changes);

    int32_t smallest = m_PixelSize;
    int32_t largestMaterial = 0;
    for (FormatChange& change : m_Changes)
    {
        if ((change.flags & kFormatSize) != 0)
        {
            // Tag sizes take sizeScale too, so best fit shrinks them along with the text: 20 at
            // scaleFactor 2 and sizeScale 0.5 stays 20.
            change.size = change.size != 0 ? TruncateToInt(float(change.size) * m_Parameters.scaleFactor * m_Parameters.sizeScale)
                                            : TruncateToInt(float(m_PixelSize) * m_Parameters.scaleFactor);
            smallest = std::min(smallest, change.size);
        }
        if ((change.flags & (kFormatMaterial | kFormatQuad)) != 0)
        {
            if (change.material < 0 || change.material >= kMaxLayoutMaterials)
            {
                WarningString(Format("Only %d materials are allowed per TextMesh.", kMaxLayoutMaterials));
                // The material later selects a list in m_Indices, so a number outside the range
                // must be replaced here.
                change.material = 0;
            }
            largestMaterial = std::max(largestMaterial, change.material);
        }
    }
    // Counts up to the highest number used, gaps included: materials 0 and 3 give 4.
    m_MaterialCount = largestMaterial + 1;
    m_SmallestSize = smallest;

    // Caching can rebuild the font's texture and run listeners, so both calls stay inside this
    // bracket. A return added between them would leave the flag set.
    SetDisableImmediateDestruction(true);
    const uint16_t space = kSpace;
    // The space is cached on its own and without tags, because the tab width below needs its
    // advance even when the text contains none.
    m_Font.CacheFontForText(&space, 1, m_PixelSize, m_Parameters.style, std::vector<FormatChange>());
    m_Font.CacheFontForText(m_Text.data(), length, m_PixelSize, m_Parameters.style, m_Changes);
    SetDisableImmediateDestruction(false);

    // A tab size of 0 (or a font without a space) would make every tab stop divide by zero.
    float spaceAdvance = m_Font.GetCharacterWidth(kSpace, m_PixelSize, m_Parameters.style);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    // A space of 5.5 and a tab size of 4 put the stops 22 pixels apart.
    m_TabWidth = std::max(1, TruncateToInt(spaceAdvance * float(m_Parameters.tabSize)));

    // The base comes from the smallest size because a line starts at it and is then raised with
    // max. Starting from the text's own size would keep a line set wholly in smaller type too
    // tall.
    float base = m_Font.m_LineSpacing;
    if (smallest != 0 && m_Font.m_FontSize != 0)
        base = float(std::min(smallest, kMaxFontSize)) * m_Font.m_LineSpacing / float(m_Font.m_FontSize);
    m_BaseLineHeight = Round(base * m_Parameters.lineSpacing);
    m_CurrentLineHeight = m_BaseLineHeight;

    m_PenX = m_PenY = 0.0f;
    // An output of fewer than four vertices holds no character (not even the end-of-text quad).
    m_CharacterCount = m_OutputCount >= 4 ? std::min(length, (m_OutputCount - 4) / 4) : 0;
    // The quads of the characters plus the end-of-text quad must stay below 65536 vertices: 16382
    // characters need 65532 and pass, 16383 need 65536 and are cut.
    if (int64_t(m_CharacterCount) * 4 + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterCount = kMaxLayoutCharacters;
    }
    // One entry more than there are characters: the last belongs to the end of the text, which
    // RunLayout handles as a line end.
    m_CharacterLineHeights.assign(size_t(m_CharacterCount) + 1, m_BaseLineHeight);
    m_CursorPositions.assign(size_t(m_CharacterCount) + 1, Vector2f(0.0f, 0.0f));
    m_Widths.assign(size_t(m_CharacterCount) + 1, 0.0f);
    // Room for a paragraph's lines, so recording them seldom grows the arrays.
    const size_t kExpectedLines = 32;
    m_LineStarts.reserve(kExpectedLines);
    m_LineHeights.reserve(kExpectedLines);
    m_WritePosition = 0;
    m_Fits = m_BaseLineHeight <= m_Parameters.box.y;
    return m_Fits;
}

void TextLayoutEngine::SetQuad(int32_t slot, const Vector2f* corners, const float* uvs, ColorRGBA32 color)
{
    m_WritePosition = PlaceQuad(m_Output, m_OutputCount, slot, corners, uvs, color);
}

// Invisible characters still fill their slot, so character i owns vertices 4i to 4i + 3 and the
// moves below can address quads by character.
void TextLayoutEngine::WriteEmptyQuad(int32_t i)
{
    // Written straight from the pen: four copies of it in an array read back as one wide load wait
    // for the stores instead of taking them forwarded (every space paid that).
    const int32_t at = i * 4;
    m_WritePosition = at;
    if (at + 4 > m_OutputCount)
        return;
    const Vector3f pen(m_PenX, m_PenY, 0.0f);
    for (int32_t k = 0; k < 4; ++k)
        m_Output[at + k].position = pen;
    m_WritePosition = at + 4;
}

void TextLayoutEngine::AddQuadIndices(int32_t material, int32_t slot)
{
    if (m_Parameters.buildIndices)
        AppendQuadIndices(m_Indices[material], slot);
}

// Consumes the changes that start at or before i and returns the position behind their tags, or
// m_CharacterCount when a tag runs past it. Adjacent tags go in one call: for "<b><i>x" at 0 the
// ends are 3 and 6, and 6 is returned. m_NextChange only moves forward, so the list must be
// ordered by start.
int32_t TextLayoutEngine::ApplyFormatChanges(int32_t i)
{
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].startPosition <= i)
    {
        const FormatChange& change = m_Changes[m_NextChange++];
        const int32_t end = i + std::max(change.length, 0);
        const int32_t stop = std::min(end, m_CharacterCount);
        // Tag characters get defined entries: an empty quad, the pen as cursor, no width.
        for (int32_t j = i; j < stop; ++j)
        {
            WriteEmptyQuad(j);
            m_CharacterLineHeights[size_t(j)] = m_CurrentLineHeight;
            m_CursorPositions[size_t(j)] = Vector2f(m_PenX, m_PenY);
            m_Widths[size_t(j)] = 0.0f;
        }
        // The character limit cut the tag in two. Its change is not applied, and the height stored
        // here serves the line end that follows at m_CharacterCount.
        if (end > m_CharacterCount)
        {
            m_CharacterLineHeights[size_t(m_CharacterCount)] = m_CurrentLineHeight;
            return m_CharacterCount;
        }
        i = end;
        // Applied before the quad is drawn, since the pushed format holds the quad's own size,
        // colour and material. The zero-length closing record pops it in a later round.
        ApplyFormatChange(m_FormatStack, change);
        if ((change.flags & kFormatQuad) != 0 && (change.flags & kFormatClosing) == 0 && end > 0)
        {
            const TextFormat& top = m_FormatStack.back();
            const float fontSize = float(m_Font.m_FontSize);
            const float ascent = m_Font.m_Ascent;
            // The height is the ascent at the current size, and the width follows the proportions
            // of the texture rectangle. Ascent 12 at font size 16 and size 32 gives 24; a
            // rectangle 1 wide and 0.5 high then makes it 48 wide.
            const float scaled = fontSize != 0.0f ? ascent * float(top.size != 0 ? top.size : m_Font.m_FontSize) / fontSize : ascent;
            const float width = change.quadHeight != 0.0f ? scaled * change.quadWidth / change.quadHeight : 0.0f;
            const float x = m_PenX;
            const float y = m_PenY;
            const Vector2f corners[4] = {Vector2f(x, y + ascent - scaled), Vector2f(x + width, y + ascent - scaled),
                Vector2f(x + width, y + ascent), Vector2f(x, y + ascent)};
            const float qx = change.quadX, qy = change.quadY, qw = change.quadWidth, qh = change.quadHeight;
            const float uvs[8] = {qx, qy + qh, qx + qw, qy + qh, qx + qw, qy, qx, qy};
            // The picture takes the slot of the tag's last character and replaces the empty quad
            // written there above.
            SetQuad(end - 1, corners, uvs, top.color);
            AddQuadIndices(top.material, end - 1);
            m_PenX += Round(width);
            m_LineWidth = m_PenX;
            m_CurrentLineHeight = std::max(m_CurrentLineHeight, width);
        }
    }
    // Stored after the loop so that it reflects the format the character at i really gets. Line
    // breaking takes the maximum of these entries.
    m_CharacterLineHeights[size_t(i)] = LineHeightForSize(m_FormatStack.back().size);
    return i;
}

// The binary search needs the table sorted by pair. A pair that is not listed gives 0.
float TextLayoutEngine::FindKerning(uint16_t first, uint16_t second) const
{
    // Full 16-bit codes in the table's stored order, so pairs beyond Latin-1 find their own value.
    const std::vector<std::pair<KerningPair, float>>& table = m_Font.m_KerningValues;
    const KerningPair key(first, second);
    auto it = std::lower_bound(table.begin(), table.end(), key,
        [](const std::pair<KerningPair, float>& entry, const KerningPair& k) { return entry.first < k; });
    return it != table.end() && it->first == key ? it->second : 0.0f;
}

// Collects what placing a character needs apart from the pen and the colour. A character the font
// has no info for gets an empty rectangle and width 0: it fills its slot but takes no room.
TextLayoutEngine::LaidGlyph TextLayoutEngine::LayGlyph(uint16_t c, const TextFormat& format) const
{
    // One lookup for what the render info and width queries would each look up.
    const CharacterInfo* info = m_Font.FindCharacterInfo(c, format.size, format.style);
    Rectf uv, vert;
    bool flipped = false;
    float width = 0.0f;
    if (info != nullptr)
    {
        uv = info->uv;
        vert = info->vert;
        flipped = info->flipped;
        width = info->width * m_Font.m_Kerning;
    }
    LaidGlyph glyph;
    glyph.width = width;
    glyph.advance = Round(width);
    if (m_Parameters.pixelCorrect)
        vert = Rectf(FloorWhole(vert.x + 0.5f), FloorWhole(vert.y + 0.5f), FloorWhole(vert.width + 0.5f), FloorWhole(vert.height + 0.5f));
    glyph.x = vert.x;
    glyph.y = vert.y;
    glyph.w = vert.width;
    glyph.h = vert.height;
    const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    const float uvs[8] = {u0, v1, u1, v1, u1, v0, u0, v0};
    // A flipped glyph lies in the texture turned by a quarter, so its top edge runs along v
    // instead of u. Both tables follow PlaceQuad's corner order.
    const float flippedUVs[8] = {u1, v0, u1, v1, u0, v1, u0, v0};
    std::copy(std::begin(uvs), std::end(uvs), glyph.uvs);
    if (flipped)
        std::copy(std::begin(flippedUVs), std::end(flippedUVs), glyph.uvs);
    return glyph;
}

// Use the returned reference before the next call: characters beyond the table share m_OtherGlyph,
// and after a change of format the table entries are filled again.
const TextLayoutEngine::LaidGlyph& TextLayoutEngine::GlyphFor(uint16_t c, const TextFormat& format)
{
    if (c >= kLaidGlyphTableSize)
    {
        m_OtherGlyph = LayGlyph(c, format);
        return m_OtherGlyph;
    }
    // A text repeats few characters, and the font's tables do not change while the layout runs: each
    // ASCII character is looked up and rounded once per format.
    if (format.size != m_LaidSize || format.style != m_LaidStyle)
    {
        std::fill(std::begin(m_LaidReady), std::end(m_LaidReady), uint64_t(0));
        m_LaidSize = format.size;
        m_LaidStyle = format.style;
    }
    // One bit per character, 64 to a word: 'A' (65) is bit 1 of word 1.
    uint64_t& ready = m_LaidReady[c >> 6];
    const uint64_t bit = uint64_t(1) << (c & 63);
    if ((ready & bit) == 0)
    {
        m_LaidGlyphs[c] = LayGlyph(c, format);
        ready |= bit;
    }
    return m_LaidGlyphs[c];
}

// Places one visible character and advances the pen; false means the layout stops at it. The quad
// is written before the wrap test because BreakLine moves the unfinished word with this character
// included.
bool TextLayoutEngine::HandleGlyph(int32_t i, uint16_t c)
{
    const TextFormat& top = m_FormatStack.back();
    const LaidGlyph& glyph = GlyphFor(c, top);
    const float advance = glyph.advance;
    const Rectf vert(glyph.x, glyph.y, glyph.w, glyph.h);
    const ColorRGBA32 color = top.color;
    m_Widths[size_t(i)] = advance;

    // Kerning is scaled from the font's size to the text's: -1.2 at 16 becomes -2.4 at 32 and
    // rounds to -2. Pen, line and word widths take it together, because BreakLine uses the word's
    // width as the width of the new line.
    if (!m_Font.m_KerningValues.empty() && m_PreviousGlyph >= 0)
    {
        float k = FindKerning(static_cast<uint16_t>(m_PreviousGlyph), c);
        if (k != 0.0f)
        {
            if (m_PixelSize != 0 && m_Font.m_FontSize != 0)
                k *= float(m_PixelSize) / float(m_Font.m_FontSize);
            k = Round(k);
            m_PenX += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    // What the rest reads is read before the vertices are written: the compiler cannot tell those
    // float stores from the engine's own fields.
    const float x = m_PenX, y = m_PenY;
    const float wrapWidth = m_Parameters.box.x;
    m_CurrentLineHeight = std::max(m_CurrentLineHeight, m_CharacterLineHeights[size_t(i)]);
    const float left = x + vert.x, glyphTop = y - vert.y;
    m_WritePosition =
        PlaceGlyphQuad(m_Output, m_OutputCount, i, left, glyphTop, left + vert.width, glyphTop - vert.height, glyph.uvs, color);
    if (m_Parameters.buildIndices)
        AppendQuadIndices(m_Indices[top.material], i);

    // A box width of 0 or less turns wrapping off. The advance decides, not the edge of the
    // visible rectangle.
    if (wrapWidth > 0.0f && x + advance > wrapWidth)
    {
        if (!BreakLine(i, advance))
            return false;
    }
    m_WordWidth += advance;
    m_PenX += advance;
    m_LineWidth += advance;
    // A visible character ends a run of spaces. m_RunStartX is kept, as BreakLine aligns the line
    // by the place where the last run began.
    m_RunWidth = 0.0f;
    m_RunCount = 0;
    m_PreviousGlyph = c;
    return true;
}

// Ends the line before the current word and carries that word, up to and including i, to the next
// line. With a word starting at 90, the pen at 118 and an advance of 10 in a box of 120, the word
// moves by -90 and the pen goes to 28. False means there is no room for a next line and keepGoing
// is off.
bool TextLayoutEngine::BreakLine(int32_t i, float advance)
{
    (void)advance;
    // No space or tab has come since the line began, so the word alone is too wide and is split
    // before i.
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_RunStartX = m_PenX;
        m_WordStartX = m_PenX;
    }
    float height = m_CharacterLineHeights[size_t(m_LineStart)];
    for (int32_t j = m_LineStart; j < m_WordStart; ++j)
        height = std::max(height, m_CharacterLineHeights[size_t(j)]);
    float next = m_BaseLineHeight;
    for (int32_t j = m_WordStart; j <= i; ++j)
        next = std::max(next, m_CharacterLineHeights[size_t(j)]);

    bool stopping = false;
    // This line and the next must both fit. In a box 50 high with lines of 18, the first break
    // needs 36 and passes; the second needs 18 + 18 + 18 = 54 and fails.
    if (m_PenY + height + next > m_Parameters.box.y)
    {
        m_Fits = false;
        if (!m_Parameters.keepGoing)
        {
            // Without a next line the part of the word before i stays here, so its characters
            // count toward this line's height too.
            stopping = true;
            for (int32_t j = m_LineStart; j < i; ++j)
                height = std::max(height, m_CharacterLineHeights[size_t(j)]);
        }
    }
    MoveCharacters(m_LineStart, stopping ? i : m_WordStart, 0.0f, LineHeightAdjustment(height), true);
    RecordLine(m_LineStart, height);
    if (stopping)
    {
        // Takes back the quad of character i, which was written before the break was known to
        // fail.
        m_WritePosition -= 4;
        AlignLine(m_PenX - m_RunWidth, m_LineStart, i - m_LineStart);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_PenX);
        m_PenY += height;
        return false;
    }
    // Aligned by the width up to the last run of spaces, so spaces at the break do not push
    // centred or right-aligned text aside. FinishCharacters has to come after the aligning and
    // moving, which work in layout space.
    AlignLine(m_RunStartX, m_LineStart, m_WordStart - m_LineStart);
    FinishCharacters(m_WordStart);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
    m_PenY += height;
    // The word moves left by its own start and down by the finished line's height. Its vertices
    // lie behind the finished ones, so they are still in layout space.
    MoveCharacters(m_WordStart, i + 1, -m_WordStartX, height, true);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_WordStartX = 0.0f;
    m_CurrentLineHeight = next;
    return true;
}

// A space is not tested against the box width and may hang over the edge; the next visible
// character causes the break. The word start moves behind the space, so that break leaves the
// spaces on the old line.
void TextLayoutEngine::HandleSpace(int32_t i)
{
    WriteEmptyQuad(i);
    // Unrounded, as the font gives it.
    const float advance = GlyphFor(kSpace, m_FormatStack.back()).width;
    m_Widths[size_t(i)] = advance;
    if (m_RunWidth == 0.0f)
        m_RunStartX = m_PenX;
    m_RunWidth += advance;
    ++m_RunCount;
    m_LineWidth += advance;
    m_PenX += advance;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = m_PenX;
}

bool TextLayoutEngine::HandleTab(int32_t i)
{
    if (m_RunWidth == 0.0f)
        m_RunStartX = m_PenX;
    m_RunWidth = 0.0f;
    m_RunCount = 0;
    const float tab = float(m_TabWidth);
    // The next stop lies strictly after the pen: with stops 22 apart, a pen at 30 goes to 44 and
    // one at 44 goes to 66.
    const float target = (std::floor(m_PenX / tab) + 1.0f) * tab;
    m_Widths[size_t(i)] = 0.0f;
    if (m_Parameters.box.x <= 0.0f || target <= m_Parameters.box.x)
    {
        m_PenX = target;
        m_LineWidth = target;
        WriteEmptyQuad(i);
        m_WordStart = i + 1;
        m_WordWidth = 0.0f;
        m_WordStartX = m_PenX;
        return true;
    }
    // A stop beyond the box ends the line much as a line feed does, and the tab belongs to the
    // line it ends.
    WriteEmptyQuad(i);
    AlignLine(m_LineWidth, m_LineStart, i + 1 - m_LineStart);
    MoveCharacters(m_LineStart, i + 1, 0.0f, LineHeightAdjustment(m_CurrentLineHeight), true);
    RecordLine(m_LineStart, m_CurrentLineHeight);
    FinishCharacters(i + 1);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_PenY += m_CurrentLineHeight;
    bool ok = true;
    // Asks whether another line as tall as the tab's own format would fit below.
    if (m_PenY + m_CharacterLineHeights[size_t(i)] > m_Parameters.box.y)
    {
        m_Fits = false;
        if (!m_Parameters.keepGoing)
            return false;
        ok = true;
    }
    ResetLine(i + 1);
    return ok;
}

// Closes the line at a line feed or at the end of the text. False means a further line would not
// fit; RunLayout decides whether that matters. FinishCharacters must stay behind the aligning and
// moving, and ResetLine comes last because the steps before it read the line's start and width.
bool TextLayoutEngine::HandleLineEnd(int32_t i)
{
    WriteEmptyQuad(i);
    m_Widths[size_t(i)] = 0.0f;
    AlignLine(m_LineWidth, m_LineStart, i + 1 - m_LineStart);
    MoveCharacters(m_LineStart, i + 1, 0.0f, LineHeightAdjustment(m_CurrentLineHeight), false);
    RecordLine(m_LineStart, m_CurrentLineHeight);
    FinishCharacters(i + 1);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_PenY += m_CurrentLineHeight;
    const bool ok = !(m_PenY + m_CharacterLineHeights[size_t(i)] > m_Parameters.box.y);
    if (!ok && !m_Parameters.keepGoing)
        return false;
    ResetLine(i + 1);
    return ok;
}

// m_PenY is left alone, as the callers have already added the line's height. m_RunStartX needs no
// reset: with a run width of 0 the next space or tab sets it.
void TextLayoutEngine::ResetLine(int32_t nextStart)
{
    m_CurrentLineHeight = m_BaseLineHeight;
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_RunWidth = 0.0f;
    m_RunCount = 0;
    m_WordWidth = 0.0f;
    m_WordStartX = 0.0f;
    m_LineStart = m_WordStart = nextStart;
}

void TextLayoutEngine::RecordLine(int32_t start, float height)
{
    m_LineStarts.push_back(start);
    m_LineHeights.push_back(height);
}

// Turns the vertices of finished lines into local space: y 18 with an offset of -5 becomes -13. A
// vertex may go through this once, which m_FinishedVertices ensures, so later moves must not reach
// back into finished lines. The generator converts the vertices from GetFinishedVertexCount on
// itself.
void TextLayoutEngine::FinishCharacters(int32_t end)
{
    if (!m_Parameters.finishLines)
        return;
    // Whole quads only: a quad that did not fit the output was never written.
    const int32_t last = static_cast<int32_t>(std::min(int64_t(end) * 4, int64_t(m_OutputCount / 4) * 4));
    const Vector2f offset = m_Parameters.finishOffset;
    for (int32_t v = m_FinishedVertices; v < last; ++v)
    {
        Vector3f& p = m_Output[v].position;
        p.x += offset.x;
        p.y = -(p.y + offset.y);
    }
    m_FinishedVertices = std::max(m_FinishedVertices, last);
}

// Shifts the quads of the characters from first up to, but not including, end. The cursors follow
// when asked; HandleLineEnd moves the quads alone.
void TextLayoutEngine::MoveCharacters(int32_t first, int32_t end, float dx, float dy, bool cursors)
{
    if (dx == 0.0f && dy == 0.0f)
        return;
    for (int32_t j = first; j < end; ++j)
    {
        const int32_t v = j * 4;
        if (v + 4 <= m_OutputCount)
            for (int32_t k = 0; k < 4; ++k)
            {
                m_Output[v + k].position.x += dx;
                m_Output[v + k].position.y += dy;
            }
        if (cursors)
        {
            m_CursorPositions[size_t(j)].x += dx;
            m_CursorPositions[size_t(j)].y += dy;
        }
    }
}

// Lines are laid from x 0 to the right; the shift puts x 0 at the middle or the right end of the
// line instead. A centred width of 101 gives -50.5, which rounds to -50.
void TextLayoutEngine::AlignLine(float width, int32_t first, int32_t count)
{
    float shift = 0.0f;
    if (m_Parameters.alignment == 1)
        shift = Round(-width * 0.5f);
    else if (m_Parameters.alignment == 2)
        shift = -width;
    if (shift == 0.0f)
        return;
    for (int32_t j = first; j < first + count; ++j)
    {
        const int32_t v = j * 4;
        if (v + 4 <= m_OutputCount)
            for (int32_t k = 0; k < 4; ++k)
                m_Output[v + k].position.x += shift;
        m_CursorPositions[size_t(j)].x += shift;
    }
}

// Takes one turn more than there are characters, the last for the end of the text. The result
// tells the best-fit search whether to try a larger or a smaller size. An engine serves one run:
// the change index, the line lists and the finished count are not rewound, so the generator builds
// a new one for each pass.
bool TextLayoutEngine::RunLayout()
{
    if (!m_Prepared)
        PrepareLayout();
    for (int32_t i = 0; i <= m_CharacterCount; ++i)
    {
        // Past the last format change only the line height is left to record.
        if (m_NextChange < m_Changes.size())
            i = ApplyFormatChanges(i);
        else
        {
            const int32_t size = m_FormatStack.back().size;
            m_CharacterLineHeights[size_t(i)] = size == m_LineHeightCacheSize ? m_LineHeightCacheValue : LineHeightForSize(size);
        }
        bool stop = false;
        if (i < m_CharacterCount)
        {
            m_CursorPositions[size_t(i)] = Vector2f(m_PenX, m_PenY);
            const uint16_t c = m_Text[size_t(i)];
            if (c == kTab)
                stop = !HandleTab(i);
            else if (c == kSpace)
                HandleSpace(i);
            else if (c == kLineFeed)
            {
                // A line feed asks for another line, so missing room counts as not fitting even
                // when keepGoing lets the layout run on.
                if (!HandleLineEnd(i))
                {
                    m_Fits = false;
                    stop = !m_Parameters.keepGoing;
                }
            }
            else
                stop = !HandleGlyph(i, c);
        }
        else
        {
            m_CursorPositions[size_t(m_CharacterCount)] = Vector2f(m_PenX, m_PenY);
            // No line follows the end of the text, so false leaves m_Fits alone here: two lines of
            // 18 fit a box of 40 although a third would need 54.
            stop = !HandleLineEnd(m_CharacterCount) && !m_Parameters.keepGoing;
        }
        if (stop)
        {
            // Characters never reached read as the pen where layout stopped, without width.
            for (int32_t j = i + 1; j <= m_CharacterCount; ++j)
            {
                m_CursorPositions[size_t(j)] = Vector2f(m_PenX, m_PenY);
                m_Widths[size_t(j)] = 0.0f;
            }
            return m_Fits;
        }
    }
    return m_Fits;
}

// Uses the same origin as AlignLine: x 0 is the left edge, the middle or the right edge. A centred
// width of 101 in whole pixels gives x -51 and width 101. The height is the pen's y, to which each
// closed line has added its height.
Rectf TextLayoutEngine::GetExtents() const
{
    const float m = m_MaxLineWidth;
    switch (m_Parameters.alignment)
    {
        case 0:
            return Rectf(0.0f, 0.0f, Round(m), m_PenY);
        case 1:
            if (m_Parameters.pixelCorrect)
                return Rectf(-std::floor(m * 0.5f + 0.5f), 0.0f, std::floor(m + 0.5f), m_PenY);
            return Rectf(-m * 0.5f, 0.0f, m, m_PenY);
        case 2:
        {
            const float r = Round(m);
            return Rectf(-r, 0.0f, std::fabs(r), m_PenY);
        }
        default:
            return Rectf(0.0f, 0.0f, 0.0f, m_PenY);
    }
}
} // namespace TextRenderingPrivate

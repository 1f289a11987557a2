// Text generation for scripts and the UI: the best-fit search over layout passes, the anchor move
// and the turn from layout space (y down) to local space (y up).
#include "Runtime/Text/NativeTextGenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutEngine.h"

namespace TextRenderingPrivate
{
namespace
{
    constexpr float kUnbounded = 3.4028235e38f;
    constexpr int32_t kMaxSize = 500;

    int32_t ScaledSize(int32_t size, float scale)
    {
        const double v = std::floor(double(size) * double(scale));
        const double capped = std::min(v, double(kMaxSize));
        return capped < double(INT32_MIN) ? INT32_MIN : int32_t(capped);
    }

    int32_t AnchorColumn(int32_t anchor)
    {
        return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    }
}

void ConvertUTF8ToUTF16(const std::string& text, std::vector<uint16_t>& out)
{
    // No sequence makes more UTF-16 units than it has bytes: the output is written in place and cut
    // to its length at the end.
    const size_t n = text.size();
    out.resize(n);
    uint16_t* const begin = out.data();
    uint16_t* o = begin;
    size_t i = 0;
    while (i < n)
    {
        const uint8_t lead = uint8_t(text[i]);
        uint32_t code = 0xFFFD;
        size_t extra = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            *o++ = lead;
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
            code = lead & 0x1F, extra = 1, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            code = lead & 0x0F, extra = 2, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            code = lead & 0x07, extra = 3, minimum = 0x10000;
        else
        {
            *o++ = 0xFFFD;
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k <= extra; ++k)
        {
            if (i + k >= n || (uint8_t(text[i + k]) & 0xC0) != 0x80)
                break;
            code = (code << 6) | (uint8_t(text[i + k]) & 0x3F);
        }
        if (k <= extra || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            // A broken sequence costs its lead byte only; what follows is read afresh.
            *o++ = 0xFFFD;
            i += k <= extra ? std::max<size_t>(k, 1) : extra + 1;
            continue;
        }
        if (code >= 0x10000)
        {
            code -= 0x10000;
            *o++ = uint16_t(0xD800 + (code >> 10));
            *o++ = uint16_t(0xDC00 + (code & 0x3FF));
        }
        else
            *o++ = uint16_t(code);
        i += extra + 1;
    }
    out.resize(size_t(o - begin));
}

Vector2f TextAnchorOffset(const Vector2f& extents, float freeHeight, int32_t anchor, const Vector2f& pivot, bool round)
{
    float column = 0.0f;
    float row = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const int32_t c = anchor % 3;
        const int32_t r = anchor / 3;
        column = c == 1 ? extents.x * 0.5f : c == 2 ? extents.x : 0.0f;
        row = r == 1 ? freeHeight * 0.5f : r == 2 ? freeHeight : 0.0f;
        if (round)
        {
            column = c != 0 ? std::floor(column + 0.5f) : column;
            row = r != 0 ? std::floor(row + 0.5f) : row;
        }
    }
    return Vector2f(column - pivot.x * extents.x, row - (1.0f - pivot.y) * extents.y);
}

NativeTextGenerator* NativeTextGenerator::Create()
{
    return ORVIX_NEW(NativeTextGenerator, kMemFont)();
}

void NativeTextGenerator::Destroy(NativeTextGenerator* generator)
{
    if (generator != nullptr)
        ORVIX_DELETE(generator, kMemFont);
}

bool NativeTextGenerator::Populate(const std::string& text, const TextLayoutSettings& settings)
{
    // Caching the glyphs may rebuild the font's texture, whose listeners run inside this call; one
    // that populates this generator again would resize the arrays the layout is writing into.
    if (m_Populating)
    {
        ErrorString("A text generator was asked to generate text again while it was generating (from a font-texture-rebuilt handler); the inner request is refused.");
        return false;
    }
    m_Populating = true;
    const bool populated = PopulateNow(text, settings);
    m_Populating = false;
    return populated;
}

bool NativeTextGenerator::PopulateNow(const std::string& text, const TextLayoutSettings& settings)
{
    m_Populated = false;
    if (settings.font == nullptr)
        return false;
    Font& font = *settings.font;
    const int32_t minimum = settings.resizeTextMinSize;
    const int32_t maximum = std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize);
    int32_t anchor = settings.anchor;
    const float scale = settings.scaleFactor;

    const float boxWidth = settings.generationExtents.x * scale + 0.0001f;
    const float boxHeight = settings.generationExtents.y * scale + 0.0001f;
    const float layoutWidth = settings.horizontalOverflow == 1 ? kUnbounded : boxWidth;
    const float layoutHeight = settings.verticalOverflow == 1 ? kUnbounded : boxHeight;

    const int32_t scaledFontSize = ScaledSize(settings.fontSize, scale);
    const int32_t scaledMinimum = ScaledSize(minimum, scale);
    const int32_t scaledMaximum = ScaledSize(maximum, scale);
    const int32_t start = settings.resizeTextForBestFit ? std::max(std::min(scaledFontSize, scaledMaximum), scaledMinimum) : scaledFontSize;

    std::vector<uint16_t> utf16;
    ConvertUTF8ToUTF16(text, utf16);
    const size_t vertexCapacity = text.size() * 4 + 4;
    m_Vertices.resize(vertexCapacity);

    TextLayoutParameters parameters;
    parameters.color = settings.color;
    parameters.requestedSize = start;
    parameters.scaleFactor = scale;
    parameters.box = Vector2f(layoutWidth, layoutHeight);
    parameters.richText = settings.richText;
    parameters.style = settings.fontStyle;
    parameters.lineSpacing = settings.lineSpacing;
    parameters.alignment = AnchorColumn(anchor);
    parameters.tabSize = 4;
    parameters.pixelCorrect = true;
    parameters.keepGoing = settings.generateOutOfBounds;
    // The generator hands out vertices, characters and lines; nothing reads its triangles.
    parameters.buildIndices = false;
    // On the top row the anchor's offset does not depend on the layout unless the bounds follow an
    // overflowing text: the layout then moves each line into local space as it finishes it, while
    // the line is still in the cache, instead of all vertices again below.
    const bool widthKnown = !(settings.horizontalOverflow == 1 && settings.updateBounds);
    const bool heightKnown = !(settings.verticalOverflow == 1 && settings.updateBounds);
    if (anchor >= 0 && anchor <= 2 && widthKnown && heightKnown)
    {
        parameters.finishLines = true;
        parameters.finishOffset = TextAnchorOffset(Vector2f(boxWidth, boxHeight), 0.0f, anchor, settings.pivot, true);
    }

    // 64-bit: scaled sizes of absurd scale factors sit at the 32-bit limits, where the midpoint and
    // the step below a size would overflow.
    int64_t low = scaledMinimum;
    int64_t high = scaledMaximum;
    int64_t lastFitting = start;
    int64_t current = start;
    float sizeScale = 1.0f;
    bool converged = false;
    m_PassSizes.clear();
    std::optional<TextLayoutEngine> engine;
    for (;;)
    {
        parameters.sizeScale = sizeScale;
        engine.emplace(utf16.data(), int32_t(utf16.size()), font, parameters, m_Vertices.data(), int32_t(m_Vertices.size()));
        m_PassSizes.push_back(engine->GetPixelSize());
        bool fits = engine->PrepareLayout();
        if (fits)
            fits = engine->RunLayout();
        if (!settings.resizeTextForBestFit || converged)
            break;
        if (fits)
        {
            low = current;
            lastFitting = current;
        }
        else
            high = current - 1;
        if (high < low)
            low = high = scaledMinimum;
        converged = high == low;
        m_Vertices.resize(vertexCapacity);
        const int64_t next = converged ? lastFitting : low + (high - low) / 2 + 1;
        sizeScale = start != 0 ? float(next) / float(start) : 0.0f;
        current = next;
    }

    m_FontSizeUsedForBestFit = int32_t(std::clamp<int64_t>(current, INT32_MIN, INT32_MAX));
    if (engine->GetCurrentLineHeight() > layoutHeight && anchor >= 3 && anchor <= 8)
        anchor = anchor % 3;
    const Rectf e = engine->GetExtents();
    m_ExtentsWidth = settings.horizontalOverflow == 1 && settings.updateBounds ? e.width : boxWidth;
    m_ExtentsHeight = settings.verticalOverflow == 1 && settings.updateBounds ? e.height : boxHeight;
    const Vector2f offset =
        TextAnchorOffset(Vector2f(m_ExtentsWidth, m_ExtentsHeight), m_ExtentsHeight - e.height, anchor, settings.pivot, true);

    const int32_t written = std::min<int32_t>(engine->GetVertexCount(), int32_t(m_Vertices.size()));
    for (int32_t i = std::min(engine->GetFinishedVertexCount(), written); i < written; ++i)
    {
        Vector3f& p = m_Vertices[size_t(i)].position;
        p.x += offset.x;
        p.y = -(p.y + offset.y);
    }
    const std::vector<Vector2f>& cursors = engine->GetCursorPositions();
    const std::vector<float>& widths = engine->GetWidths();
    m_Characters.resize(cursors.size());
    for (size_t i = 0; i < cursors.size(); ++i)
    {
        m_Characters[i].cursorPos = Vector2f(cursors[i].x + offset.x, -(cursors[i].y + offset.y));
        m_Characters[i].charWidth = widths[i];
    }
    const std::vector<int32_t>& starts = engine->GetLineStarts();
    const std::vector<float>& heights = engine->GetLineHeights();
    m_Lines.resize(starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
    {
        m_Lines[i].startCharIdx = starts[i];
        m_Lines[i].height = int32_t(std::trunc(std::max(-2.0e9f, std::min(heights[i], 2.0e9f))));
    }
    m_VertexCount = written;
    m_Vertices.resize(size_t(written));
    m_Populated = true;
    return true;
}
} // namespace TextRenderingPrivate

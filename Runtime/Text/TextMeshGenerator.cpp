// The cached text mesh generators: matching, generation into an owned mesh, ageing, and the
// placement and cursor queries.
#include "Runtime/Text/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutEngine.h"
#include "Runtime/Text/UIVertex.h"

namespace TextRenderingPrivate
{
namespace
{
    // Hidden and not saved: the cache's meshes are neither shown nor written with a scene.
    constexpr uint32_t kGeneratorMeshHideFlags = 61;
    // A generator last used in frame 10 survives the collections up to frame 15, where the age is
    // 5, and goes in frame 16.
    constexpr int32_t kUnusedFramesBeforeCollection = 5;

    std::vector<TextMeshGenerator*>& Generators()
    {
        // Built on first use and never freed, so the list does not depend on the order in which
        // static objects are set up or torn down.
        static std::vector<TextMeshGenerator*>* list = new std::vector<TextMeshGenerator*>();
        return *list;
    }

    int32_t CurrentFrameCount()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }

    int32_t s_DefaultFontID = 0;

    Font* DefaultFont()
    {
        // The font is remembered by instance ID, not by pointer: if the built-in font was
        // destroyed, the lookup or the cast gives null and the font is fetched afresh.
        if (s_DefaultFontID != 0)
            if (Font* font = dynamic_cast<Font*>(Object::IDToPointer(s_DefaultFontID)))
                return font;
        Font* font = GetBuiltinFont();
        s_DefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
        return font;
    }

    // Anchors 0 to 8 number a 3 by 3 grid row by row: anchor 5 is column 2, row 1. Callers check
    // the range first.
    int32_t ColumnOf(int32_t anchor) { return anchor % 3; }
    int32_t RowOf(int32_t anchor) { return anchor / 3; }
}

const std::vector<TextMeshGenerator*>& TextMeshGenerator::GetGenerators()
{
    return Generators();
}

Font* TextMeshGenerator::GetFont() const
{
    return dynamic_cast<Font*>(Object::IDToPointerOrLoad(m_FontID));
}

TextMeshGenerator::~TextMeshGenerator()
{
    // Only a mesh that still exists: destroying one the engine already deleted freed it twice.
    if (m_Mesh != nullptr && Object::IDToPointer(m_MeshID) == m_Mesh)
        DestroySingleObject(m_Mesh);
}

// Expects arguments already normalised by Get, since the fields hold normalised values. Floats are
// compared exactly, so the slightest change of wrap width or scale means another generator.
bool TextMeshGenerator::Matches(int32_t fontID, int32_t anchor, int32_t alignment, float wrapWidth, float tabSize, float lineSpacing,
    bool richText, bool pixelCorrect, ColorRGBA32 color, float scale, int32_t fontSize, int32_t fontStyle, const uint16_t* text,
    int32_t length) const
{
    // The cheap fields first; the text last.
    if (m_FontID != fontID)
        return false;
    // kAnyAnchor skips the alignment as well, so such a caller may receive a layout made with
    // another alignment than it passed.
    if (anchor != kAnyAnchor && (m_Anchor != anchor || m_Alignment != alignment))
        return false;
    if (m_WrapWidth != wrapWidth || m_TabSize != tabSize || m_LineSpacing != lineSpacing)
        return false;
    if (m_FontSize != fontSize || m_Scale != scale || m_FontStyle != fontStyle || m_RichText != richText || m_PixelCorrect != pixelCorrect)
        return false;
    if (m_Color != color)
        return false;
    if (int32_t(m_Text.size()) != length)
        return false;
    // Equal lengths are established above, so memcmp stays inside both buffers; the empty case
    // returns first because text may then be null.
    return length == 0 || std::memcmp(m_Text.data(), text, size_t(length) * sizeof(uint16_t)) == 0;
}

TextMeshGenerator* TextMeshGenerator::Get(const uint16_t* text, int32_t length, Font* font, int32_t anchor, int32_t alignment,
    float wrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, float scale, int32_t fontSize,
    int32_t fontStyle)
{
    if (font == nullptr)
        font = DefaultFont();
    if (font == nullptr)
        return nullptr;
    if (text == nullptr || length < 0)
        length = 0;
    bool warn = false;
    // Overrides are dropped before the search, so sizes 12 and 0 of a non-dynamic font share one
    // generator. The warning waits until the search has failed; otherwise each repeated request
    // would log it.
    if (!font->IsDynamic() && (fontSize != 0 || fontStyle != 0))
    {
        fontSize = 0;
        fontStyle = 0;
        warn = true;
    }
    fontSize = std::min(fontSize, kMaxFontSize);
    // Resolved before the search too: anchor 5 with alignment 3 becomes alignment 2 and matches a
    // request that named 2 outright. Anchor 9 has no column and leaves the 3 in place.
    if (anchor >= 0 && anchor <= 8 && alignment == kAlignmentFromAnchor)
        alignment = ColumnOf(anchor);

    const int32_t fontID = font->GetInstanceID();
    const int32_t frame = CurrentFrameCount();
    for (TextMeshGenerator* generator : Generators())
        if (generator->Matches(fontID, anchor, alignment, wrapWidth, tabSize, lineSpacing, richText, pixelCorrect, color, scale, fontSize,
                fontStyle, text, length))
        {
            generator->m_LastUsedFrame = frame;
            return generator;
        }

    if (warn)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator* generator = ORVIX_NEW(TextMeshGenerator, kMemFont)();
    generator->m_FontID = fontID;
    // An any-anchor request is stored as anchor 0, so a later request naming anchor 0 with the
    // same alignment can reuse it.
    generator->m_Anchor = anchor == kAnyAnchor ? 0 : anchor;
    generator->m_Alignment = alignment;
    generator->m_WrapWidth = wrapWidth;
    generator->m_TabSize = tabSize;
    generator->m_LineSpacing = lineSpacing;
    generator->m_RichText = richText;
    generator->m_PixelCorrect = pixelCorrect;
    generator->m_Color = color;
    generator->m_Scale = scale;
    generator->m_FontSize = fontSize;
    generator->m_FontStyle = fontStyle;
    generator->m_Text.assign(text, text + length);
    // Reads the members set above, so it has to follow them. The generator is cached even if its
    // font has vanished and no mesh was made; GetMesh is then null.
    generator->Generate();
    generator->m_LastUsedFrame = frame;
    Generators().push_back(generator);
    return generator;
}

void TextMeshGenerator::Generate()
{
    Font* font = GetFont();
    if (font == nullptr)
        return;
    const int32_t length = int32_t(m_Text.size());
    // Four vertices per character plus four spare: 10 characters get 44, and empty text still has
    // a non-empty buffer to pass on.
    std::vector<UIVertex> vertices(size_t(length) * 4 + 4);
    TextLayoutParameters parameters;
    parameters.color = m_Color;
    parameters.requestedSize = m_FontSize;
    parameters.scaleFactor = 1.0f;
    parameters.box = Vector2f(m_WrapWidth, 3.4028235e38f);
    parameters.richText = m_RichText;
    parameters.style = m_FontStyle;
    parameters.lineSpacing = m_LineSpacing;
    parameters.alignment = m_Alignment;
    // Converting a float beyond the int range is undefined, so the value is clamped first; a tab
    // size of 4.7 becomes 4.
    parameters.tabSize = static_cast<int32_t>(std::max(-2.0e9f, std::min(m_TabSize, 2.0e9f)));
    parameters.pixelCorrect = m_PixelCorrect;
    parameters.sizeScale = m_Scale;
    parameters.keepGoing = false;
    TextLayoutEngine layout(m_Text.data(), length, *font, parameters, vertices.data(), int32_t(vertices.size()));
    layout.PrepareLayout();
    layout.ReserveMaterial0Indices(size_t(length) * 6);
    layout.RunLayout();
    // Has to come before BuildMesh, which takes the mesh bounds from m_Rect.
    m_Rect = layout.GetExtents();
    BuildMesh(layout, vertices.data());
    m_CursorPositions = layout.GetCursorPositions();
}

void TextMeshGenerator::BuildMesh(const TextLayoutEngine& layout, const UIVertex* vertices)
{
    if (m_Mesh != nullptr)
        m_Mesh->Clear(true);
    else
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemFont, kCreateNormal));
        m_MeshID = m_Mesh != nullptr ? m_Mesh->GetInstanceID() : 0;
        if (m_Mesh == nullptr)
            return;
        m_Mesh->Reset();
        m_Mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(kGeneratorMeshHideFlags);
    }
    const uint32_t count = uint32_t(std::max(layout.GetVertexCount(), 0));
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        positions[i] = vertices[i].position;
        colors[i] = vertices[i].color;
        uvs[i] = vertices[i].uv0;
    }
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    m_Mesh->ResizeVertices(count, channels);
    m_Mesh->SetVertices(positions.data(), count);
    m_Mesh->SetColors32(colors.data(), count);
    m_Mesh->SetUV(0, reinterpret_cast<const float*>(uvs.data()), 2, count);
    // One submesh per material. A material without indices keeps its empty submesh, so later
    // submesh numbers still equal their material numbers.
    m_Mesh->SetSubMeshCount(uint32_t(layout.GetMaterialCount()), false);
    for (int32_t material = 0; material < layout.GetMaterialCount(); ++material)
    {
        const std::vector<uint16_t>& indices = layout.GetIndices(material);
        if (!indices.empty())
            m_Mesh->SetTriangles(indices.data(), uint32_t(indices.size()), uint32_t(material), kMeshTriangles, Mesh::kIndicesAre16Bit);
    }
    const Rectf& r = m_Rect;
    m_Mesh->SetLocalAABB(AABB(Vector3f((r.x + (r.x + r.width)) * 0.5f, (r.y + (r.y + r.height)) * 0.5f, 0.0f),
        Vector3f(r.width * 0.5f, r.height * 0.5f, 0.0f)));
    m_Mesh->SetChanged(channels, true);
}

void TextMeshGenerator::CollectGarbage()
{
    std::vector<TextMeshGenerator*>& list = Generators();
    const int32_t frame = CurrentFrameCount();
    // Walks backwards because erase shifts the later entries down; those were already visited, so
    // none is skipped.
    for (size_t i = list.size(); i-- > 0;)
    {
        TextMeshGenerator* generator = list[i];
        if (frame - generator->m_LastUsedFrame > kUnusedFramesBeforeCollection)
        {
            list.erase(list.begin() + std::ptrdiff_t(i));
            ORVIX_DELETE(generator, kMemFont);
        }
    }
}

void TextMeshGenerator::Flush()
{
    std::vector<TextMeshGenerator*>& list = Generators();
    std::vector<TextMeshGenerator*> doomed;
    // The list is emptied before the first delete, so anything the deletions reach sees an empty
    // cache, not a half-freed one. Generator pointers handed out earlier dangle afterwards.
    doomed.swap(list);
    for (TextMeshGenerator* generator : doomed)
        ORVIX_DELETE(generator, kMemFont);
}

Vector2f TextMeshGenerator::GetTextOffset(const TextMeshGenerator& generator, const Rectf& rect)
{
    const int32_t anchor = generator.m_Anchor;
    if (anchor < 0 || anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const float textHeight = generator.m_Rect.height;
    const int32_t column = ColumnOf(anchor);
    const int32_t row = RowOf(anchor);
    // x is the rectangle's left, middle or right without regard to the text's width, while y
    // allows for its height: in a rectangle from 0 to 100, text 20 high starts at 0, 40 or 80.
    float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width * 0.5f : rect.x + rect.width;
    float y = row == 0 ? rect.y : row == 1 ? (rect.y + (rect.y + rect.height) - textHeight) * 0.5f : rect.y + rect.height - textHeight;
    if (generator.m_PixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator::GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index)
{
    if (index < 0)
        index = 0;
    else
    {
        index = std::min(index, generator.GetTextLength());
        // With four vertices per character, index 16383 reaches the 16-bit limit (16383 * 4 + 4 =
        // 65536), so from there on the layout's character limit is used. The 64-bit product cannot
        // overflow.
        if (int64_t(index) * 4 + 4 >= 65536)
            index = kMaxLayoutCharacters;
    }
    const Vector2f offset = GetTextOffset(generator, rect);
    // A cursor past what the layout recorded (a font that vanished) sits at the origin.
    if (size_t(index) >= generator.m_CursorPositions.size())
        return offset;
    return offset + generator.m_CursorPositions[size_t(index)];
}

// A binary search, so the layout must have recorded the cursors in reading order: y growing from
// line to line and x along each line.
int32_t TextMeshGenerator::GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point)
{
    const Vector2f offset = GetTextOffset(generator, rect);
    const Vector2f local(point.x - offset.x, point.y - offset.y);
    float lineHeight = 0.0f;
    if (Font* font = generator.GetFont())
    {
        lineHeight = font->m_LineSpacing;
        if (generator.m_FontSize != 0 && font->m_FontSize != 0)
            lineHeight = float(std::min(generator.m_FontSize, kMaxFontSize)) * font->m_LineSpacing / float(font->m_FontSize);
        if (generator.m_PixelCorrect)
            lineHeight = std::floor(lineHeight + 0.5f);
    }
    const std::vector<Vector2f>& cursors = generator.m_CursorPositions;
    const int32_t n = std::min<int32_t>(generator.GetTextLength() + 1, int32_t(cursors.size()));
    int32_t low = 0;
    int32_t high = n - 1;
    while (low <= high)
    {
        const int32_t mid = (low + high) / 2;
        const Vector2f& c = cursors[size_t(mid)];
        // With line height 20 and a point at y 25, cursors at y 0 are on an earlier line, at 20 on
        // the right one and at 40 on a later one. Without a font the height is 0, no line matches,
        // and the search ends on the last cursor at or above the point.
        if (c.y <= local.y - lineHeight)
            low = mid + 1;
        else if (c.y > local.y)
            high = mid - 1;
        else
        {
            const int32_t nextIndex = std::min(mid + 1, n - 1);
            const float right = cursors[size_t(nextIndex)].y == c.y ? cursors[size_t(nextIndex)].x : 10000.0f;
            // Picks the nearest cursor by midpoints: among cursors at x 0, 10 and 20 the middle
            // one takes 5 to 15. Where the neighbour is on another line, 10000 or -10000 replaces
            // its x, so the cursors at a line's ends also take points well outside the text.
            if ((c.x + right) * 0.5f < local.x)
            {
                low = mid + 1;
                continue;
            }
            const int32_t previousIndex = std::max(mid - 1, 0);
            const float left = cursors[size_t(previousIndex)].y == c.y ? cursors[size_t(previousIndex)].x : -10000.0f;
            if ((c.x + left) * 0.5f > local.x)
            {
                high = mid - 1;
                continue;
            }
            return mid;
        }
    }
    // high is -1 when the point precedes the first cursor or there are no cursors, and the last
    // index when the point lies past them all.
    return std::max(high, 0);
}
} // namespace TextRenderingPrivate

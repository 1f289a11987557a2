// The image's four builds, its layout sizes and its alpha hit test. Quads are written straight into
// the shared builder from four class-wide scratch arrays.
#include "Scripts/UI/Graphics/Image.h"

#include <algorithm>
#include <cmath>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/OrvixException.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/UI/Core/PropertySetters.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Ninety degrees in radians. RadialCut multiplies a fill of 0 to 1 by it, so a fill of 0.5
        // becomes 45 degrees, where sine and cosine are equal.
        constexpr float kQuarterTurn = 1.5707964f;

        Vector4 Zero4() { return Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f); }
        // Divides in spite of its name. The callers pass get_pixelsPerUnit(), which returns a
        // normal number with a finite reciprocal, so no zero reaches the division.
        Vector4 Scaled(Vector4 v, float s) { return Vector4::Make(v.x / s, v.y / s, v.z / s, v.w / s); }
        // Clamps t, so the result stays between a and b. The hit test relies on that to keep a
        // point inside the sprite's part of the texture.
        float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
        float UnclampedLerp(float a, float b, float t) { return a + (b - a) * t; }
        // Positive and finite: sprites are never made with another value, stored data may hold one.
        bool Usable(float value) { return std::isfinite(value) && value > 0.0f; }
    }

    void Image::ComponentMenu(TarmicObject* attribute)
    {
        SetComponentMenuPath(attribute, "UI/Image");
    }

    void Image::FormerSprite(TarmicObject* attribute)
    {
        // The cast is unchecked, so the caller must pass an attribute of exactly this kind.
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("m_Frame");
    }

    // Allocates the arrays on first use and afterwards costs one pointer test. They belong to the
    // class, so their contents hold only for the build in progress, and a build must write its
    // elements before reading them.
    void Image::EnsureScratch()
    {
        if (s_VertScratch != nullptr)
            return;
        s_VertScratch = Tarmic::Array<Vector2>::New(4);
        s_UvScratch = Tarmic::Array<Vector2>::New(4);
        s_FillXy = Tarmic::Array<Vector3>::New(4);
        s_FillUv = Tarmic::Array<Vector3>::New(4);
    }

    // The field defaults are set before the base Construct, so code that runs there already sees
    // them. The legacy mesh switch is set after it, so the base cannot put another value over it.
    void Image::Construct()
    {
        m_DrawMode = ImageDrawMode::Simple;
        m_FillCenter = true;
        m_FillMethod = ImageFillMethod::FillRadial360;
        m_FillAmount = 1.0f;
        m_FillClockwise = true;
        m_FillOrigin = 0;
        // At 1 the alpha test is off: IsLocationValid accepts the point before it looks at the
        // texture.
        m_AlphaHitThreshold = 1.0f;
        ClippableGraphic::Construct();
        set_useLegacyMeshBuild(false);
        EnsureScratch();
    }

    // ---- settings ---------------------------------------------------------------------------

    void Image::set_sprite(Sprite* value)
    {
        if (Object::CompareBaseObjects(m_Sprite, value))
            return;
        m_Sprite = value;
        // The sprite decides the texture and the preferred size as well as the vertices, so
        // marking the vertices alone would not be enough.
        CallMarkAllDirty(this);
    }

    // The override wins while it tests as a live object, otherwise the assigned sprite is used.
    // The result can still be null or dead, so callers test it again before use.
    Sprite* Image::get_activeSprite() { return Object::OpImplicit(m_OverrideSprite) ? m_OverrideSprite : m_Sprite; }

    void Image::SetOverrideSprite(Sprite* value)
    {
        if (Object::CompareBaseObjects(m_OverrideSprite, value))
            return;
        m_OverrideSprite = value;
        CallMarkAllDirty(this);
    }

    void Image::set_drawMode(ImageDrawMode value)
    {
        if (SetIfChanged(m_DrawMode, value))
            CallMarkVerticesDirty(this);
    }

    void Image::set_preserveAspect(bool value)
    {
        if (SetIfChanged(m_PreserveAspect, value))
            CallMarkVerticesDirty(this);
    }

    void Image::set_fillCenter(bool value)
    {
        if (SetIfChanged(m_FillCenter, value))
            CallMarkVerticesDirty(this);
    }

    void Image::set_fillMethod(ImageFillMethod value)
    {
        // Setting the same method again returns here and so keeps the current origin.
        if (!SetIfChanged(m_FillMethod, value))
            return;
        CallMarkVerticesDirty(this);
        // An origin number has a different meaning for each method: 1 is the right edge for a
        // horizontal fill but a corner for FillRadial90, and 3 has no meaning for a straight fill.
        // The old number is therefore dropped.
        m_FillOrigin = 0;
    }

    void Image::set_fillAmount(float value)
    {
        // The clamped value is what gets compared, so setting 1.5 on an image already at 1 changes
        // nothing and causes no rebuild.
        if (SetIfChanged(m_FillAmount, std::clamp(value, 0.0f, 1.0f)))
            CallMarkVerticesDirty(this);
    }

    void Image::set_fillClockwise(bool value)
    {
        if (SetIfChanged(m_FillClockwise, value))
            CallMarkVerticesDirty(this);
    }

    void Image::set_fillOrigin(int32_t value)
    {
        if (SetIfChanged(m_FillOrigin, value))
            CallMarkVerticesDirty(this);
    }

    // Loaded data bypasses the setters, so the ranges are restored here. NaN needs its own test
    // because std::clamp would let it through.
    void Image::OnAfterDeserialize()
    {
        const bool straight = m_FillMethod == ImageFillMethod::FillHorizontal || m_FillMethod == ImageFillMethod::FillVertical;
        // Straight fills know origins 0 and 1, radial ones 0 to 3. A vertical fill stored with 3
        // goes back to 0, while a radial one keeps it. FillRadial90 uses the origin as an index
        // into four corners, so a 4 would reach past the array.
        if (m_FillOrigin < 0 || (straight && m_FillOrigin > 1) || m_FillOrigin > 3)
            m_FillOrigin = 0;
        // NaN is no amount at all.
        m_FillAmount = std::isnan(m_FillAmount) ? 0.0f : std::clamp(m_FillAmount, 0.0f, 1.0f);
    }

    // ---- what it draws with -----------------------------------------------------------------

    Texture* Image::get_mainTexture()
    {
        // The texture is looked up in a fixed order: the active sprite, then the material's main
        // texture, then the shared white one, so an image with neither still has a texture.
        Sprite* sprite = get_activeSprite();
        if (Object::OpImplicit(sprite))
            return sprite->get_texture();
        Material* material = CallMaterial(this);
        if (Object::OpImplicit(material))
        {
            Texture* texture = material->get_mainTexture();
            if (Object::OpImplicit(texture))
                return texture;
        }
        return get_sharedWhiteTexture();
    }

    bool Image::get_hasBorder()
    {
        Sprite* sprite = get_activeSprite();
        if (!Object::OpImplicit(sprite))
            return false;
        const Vector4 b = sprite->get_border();
        // The sum of squares is above zero as soon as one side has a border, so a border of (0, 0,
        // 0, 4) counts. Sliced and tiled builds take their borderless path on this answer.
        return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
    }

    // Gives sprite pixels per canvas unit, by which pixel sizes are divided. A sprite at 200 on a
    // canvas at 100 gives 2, so 64 pixels become 32 units. The assigned sprite is read here, not
    // the override.
    float Image::get_pixelsPerUnit()
    {
        const float spritePixels = Object::OpImplicit(m_Sprite) ? m_Sprite->get_pixelsPerUnit() : kDefaultPixelsPerUnit;
        Canvas* canvas = get_canvas();
        const float reference = Object::OpImplicit(canvas) ? canvas->get_referencePixelsPerUnit() : kDefaultPixelsPerUnit;
        const float ratio = spritePixels / reference;
        // Sizes are divided by it: zero, a denormal or a non-finite value would give no finite vertex.
        if (Usable(spritePixels) && Usable(reference) && std::isnormal(ratio) && std::isfinite(1.0f / ratio))
            return ratio;
        // Builds and layout queries both come through here, so the warning is given once per image
        // to keep it from flooding the log.
        if (!m_WarnedPixelsPerUnit)
        {
            m_WarnedPixelsPerUnit = true;
            Debug::LogWarning(Tarmic::StringNewUTF8("The image's sprite or canvas has no usable pixels per unit; it is drawn at 100 pixels per unit."), this);
        }
        // Each side is replaced separately, so one bad value does not discard the other. A sprite
        // at 0 on a canvas at 50 gives 100 / 50 = 2. The isnormal test also turns away denormals,
        // which Usable accepts.
        const float sprite = Usable(spritePixels) && std::isnormal(spritePixels) ? spritePixels : kDefaultPixelsPerUnit;
        const float canvasReference = Usable(reference) && std::isnormal(reference) ? reference : kDefaultPixelsPerUnit;
        const float fallback = sprite / canvasReference;
        // Two values that are fine alone can still overflow together: 1e38 over 1e-30 is infinite
        // as a float. The last resort is 1, so callers can divide without a check.
        return std::isnormal(fallback) && std::isfinite(1.0f / fallback) ? fallback : 1.0f;
    }

    void Image::SizeToNative()
    {
        Sprite* sprite = get_activeSprite();
        if (!Object::OpImplicit(sprite))
            return;
        const float ppu = get_pixelsPerUnit();
        const Rect r = sprite->get_rect();
        RectTransform* rect = get_rectTransform();
        // With both anchors at one point the size delta is the size itself. With stretched anchors
        // it would be added to the parent's span and the image would not get its native size.
        rect->SetAnchorMax(rect->GetAnchorMin());
        rect->SetSizeDelta(Vector2::Make(r.get_width() / ppu, r.get_height() / ppu));
        CallMarkAllDirty(this);
    }

    float Image::get_preferredWidth()
    {
        Sprite* sprite = get_activeSprite();
        if (!Object::OpImplicit(sprite))
            return 0.0f;
        // Sliced and tiled images can stretch or repeat their middle, so they ask only for the
        // sprite's minimum size. The other modes ask for the full sprite, and no sprite asks for
        // 0.
        if (m_DrawMode == ImageDrawMode::Sliced || m_DrawMode == ImageDrawMode::Tiled)
            return Sprites::DataUtility::GetMinSize(sprite).x / get_pixelsPerUnit();
        return sprite->get_rect().get_width() / get_pixelsPerUnit();
    }

    float Image::get_preferredHeight()
    {
        Sprite* sprite = get_activeSprite();
        if (!Object::OpImplicit(sprite))
            return 0.0f;
        // Must choose by the same modes as get_preferredWidth, or the two sizes would describe
        // different layouts.
        if (m_DrawMode == ImageDrawMode::Sliced || m_DrawMode == ImageDrawMode::Tiled)
            return Sprites::DataUtility::GetMinSize(sprite).y / get_pixelsPerUnit();
        return sprite->get_rect().get_height() / get_pixelsPerUnit();
    }

    // ---- geometry ---------------------------------------------------------------------------

    void Image::OnPopulateMesh(VertexHelper* builder)
    {
        if (!Object::OpImplicit(get_activeSprite()))
        {
            // Without a sprite there are no borders, padding or texture coordinates to work from,
            // so the base class draws the image.
            Graphic::OnPopulateMesh(builder);
            return;
        }
        // The sliced and filled builds dereference the scratch arrays without a test, so they must
        // exist before the switch.
        EnsureScratch();
        switch (m_DrawMode)
        {
            case ImageDrawMode::Simple: BuildSimple(builder, m_PreserveAspect); break;
            case ImageDrawMode::Sliced: BuildSliced(builder); break;
            case ImageDrawMode::Tiled: BuildTiled(builder); break;
            case ImageDrawMode::Filled: BuildFilled(builder, m_PreserveAspect); break;
            // A stored mode outside the enum gives an empty mesh instead of leaving earlier
            // contents in the builder.
            default: builder->Clear(); break;
        }
    }

    // Returns the drawn area as left, bottom, right, top, with the sprite's padding taken off as a
    // share of the rect. A sprite 100 wide with padding 10 left and 20 right, in a rect from 0 to
    // 200, is drawn from 20 to 160.
    Vector4 Image::GetDrawingDimensions(bool preserveAspect)
    {
        Sprite* sprite = get_activeSprite();
        const Vector4 padding = Object::OpImplicit(sprite) ? Sprites::DataUtility::GetPadding(sprite) : Zero4();
        const Vector2 size = Object::OpImplicit(sprite) ? sprite->get_rect().get_size() : Vector2::Make(0.0f, 0.0f);
        Rect r = GetPixelSnappedRect();
        const float w = static_cast<float>(Mathf::RoundToInt(size.x));
        const float h = static_cast<float>(Mathf::RoundToInt(size.y));
        // A sprite under half a pixel has no padding to take a fraction of.
        const float fx0 = w != 0.0f ? padding.x / w : 0.0f;
        const float fy0 = h != 0.0f ? padding.y / h : 0.0f;
        const float fx1 = w != 0.0f ? (w - padding.z) / w : 1.0f;
        const float fy1 = h != 0.0f ? (h - padding.w) / h : 1.0f;
        // The height test prevents a division by zero in the sprite's ratio. An empty sprite keeps
        // the whole rect.
        if (preserveAspect && size.x * size.x + size.y * size.y > 0.0f && size.y != 0.0f)
        {
            const float spriteRatio = size.x / size.y;
            const float rectRatio = r.get_width() / r.get_height();
            const Vector2 pivot = get_rectTransform()->GetPivot();
            // The sprite is wider in shape than the rect, so the width stays and the height
            // shrinks. The pivot shares out the height left over: a 2:1 sprite in a 100 by 100
            // rect with pivot 0.5 becomes 50 high and moves up by 25.
            if (spriteRatio > rectRatio)
            {
                const float oldHeight = r.get_height();
                r.set_height(r.get_width() * (1.0f / spriteRatio));
                r.set_y(r.get_y() + (oldHeight - r.get_height()) * pivot.y);
            }
            else
            {
                // The old width must be kept before set_width, since the shift is made from the
                // difference. A 1:2 sprite in a 100 by 100 rect becomes 50 wide, and with pivot 0
                // it stays at the left edge.
                const float oldWidth = r.get_width();
                r.set_width(r.get_height() * spriteRatio);
                r.set_x(r.get_x() + (oldWidth - r.get_width()) * pivot.x);
            }
        }
        return Vector4::Make(r.get_x() + r.get_width() * fx0, r.get_y() + r.get_height() * fy0, r.get_x() + r.get_width() * fx1,
            r.get_y() + r.get_height() * fy1);
    }

    // Corners go bottom left, top left, top right, bottom right. BuildSimple and the fill arrays
    // use the same order.
    void Image::AddQuadFromCorners(VertexHelper* builder, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax)
    {
        // Read before the vertices are added, because triangle indices count from the start of the
        // mesh. The second quad starts at 4 and uses 4, 5, 6 and 6, 7, 4.
        const int32_t start = builder->VertexCount();
        builder->AddVertex(Vector3::Make(posMin.x, posMin.y), color, Vector2::Make(uvMin.x, uvMin.y));
        builder->AddVertex(Vector3::Make(posMin.x, posMax.y), color, Vector2::Make(uvMin.x, uvMax.y));
        builder->AddVertex(Vector3::Make(posMax.x, posMax.y), color, Vector2::Make(uvMax.x, uvMax.y));
        builder->AddVertex(Vector3::Make(posMax.x, posMin.y), color, Vector2::Make(uvMax.x, uvMin.y));
        builder->AddTriangle(start, start + 1, start + 2);
        builder->AddTriangle(start + 2, start + 3, start);
    }

    // Takes four free corners instead of a minimum and maximum, because a radial cut leaves shapes
    // that are not rectangles. When two corners coincide, one of the two triangles has no area.
    void Image::AddQuadFromArrays(VertexHelper* builder, Tarmic::Array<Vector3>* positions, Color32 color, Tarmic::Array<Vector3>* uvs)
    {
        const int32_t start = builder->VertexCount();
        for (uint32_t i = 0; i < 4; ++i)
            builder->AddVertex((*positions)[i], color, Vector2::Make((*uvs)[i].x, (*uvs)[i].y));
        builder->AddTriangle(start, start + 1, start + 2);
        builder->AddTriangle(start + 2, start + 3, start);
    }

    // Shrinks both borders of an axis by one factor when the rect cannot hold them, so they meet
    // instead of overlapping. Borders of 30 and 10 in a width of 20 become 15 and 5. The border is
    // a copy, so the caller's value stays as it was.
    Vector4 Image::AdjustBorders(Vector4 border, Rect rect)
    {
        float* near[2] = { &border.x, &border.y };
        float* far[2] = { &border.z, &border.w };
        const float sizes[2] = { rect.get_width(), rect.get_height() };
        for (int axis = 0; axis < 2; ++axis)
        {
            const float sum = *near[axis] + *far[axis];
            // The zero test guards the division below for an axis without borders.
            if (sum != 0.0f && sizes[axis] < sum)
            {
                const float ratio = sizes[axis] / sum;
                *near[axis] *= ratio;
                *far[axis] *= ratio;
            }
        }
        return border;
    }

    void Image::BuildSimple(VertexHelper* builder, bool preserveAspect)
    {
        const Vector4 v = GetDrawingDimensions(preserveAspect);
        Sprite* sprite = get_activeSprite();
        const Vector4 uv = Object::OpImplicit(sprite) ? Sprites::DataUtility::GetOuterUV(sprite) : Zero4();
        const Color32 color = VertexColor();
        builder->Clear();
        builder->AddVertex(Vector3::Make(v.x, v.y), color, Vector2::Make(uv.x, uv.y));
        builder->AddVertex(Vector3::Make(v.x, v.w), color, Vector2::Make(uv.x, uv.w));
        builder->AddVertex(Vector3::Make(v.z, v.w), color, Vector2::Make(uv.z, uv.w));
        builder->AddVertex(Vector3::Make(v.z, v.y), color, Vector2::Make(uv.z, uv.y));
        // The fixed indices are right only because the builder was cleared above and holds just
        // these four vertices.
        builder->AddTriangle(0, 1, 2);
        builder->AddTriangle(2, 3, 0);
    }

    void Image::BuildSliced(VertexHelper* builder)
    {
        // With no border there is only a middle to stretch, which is what the simple build does.
        // Aspect is not preserved here, whatever the setting says.
        if (!get_hasBorder())
        {
            BuildSimple(builder, false);
            return;
        }
        Sprite* sprite = get_activeSprite();
        const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
        const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
        const float ppu = get_pixelsPerUnit();
        const Vector4 pad = Scaled(Sprites::DataUtility::GetPadding(sprite), ppu);
        const Rect rect = GetPixelSnappedRect();
        const Vector4 adj = AdjustBorders(Scaled(sprite->get_border(), ppu), rect);
        Tarmic::Array<Vector2>& vert = *s_VertScratch;
        Tarmic::Array<Vector2>& uv = *s_UvScratch;
        // Each entry holds two separate grid lines: x is a column line and y a row line. Entries 0
        // and 3 are the outer edges moved in by the padding, 1 and 2 the border lines. Borders of
        // 20 in a width of 100 without padding give 0, 20, 80 and 100.
        vert[0] = Vector2::Make(pad.x, pad.y);
        vert[3] = Vector2::Make(rect.get_width() - pad.z, rect.get_height() - pad.w);
        vert[1] = Vector2::Make(adj.x, adj.y);
        vert[2] = Vector2::Make(rect.get_width() - adj.z, rect.get_height() - adj.w);
        // The lines were measured from the rect's own corner, and this moves them to its position.
        // A rect at x = 10 turns 0, 20, 80, 100 into 10, 30, 90, 110.
        for (uint32_t i = 0; i < 4; ++i)
            vert[i] = Vector2::Make(vert[i].x + rect.get_x(), vert[i].y + rect.get_y());
        uv[0] = Vector2::Make(outer.x, outer.y);
        uv[1] = Vector2::Make(inner.x, inner.y);
        uv[2] = Vector2::Make(inner.z, inner.w);
        uv[3] = Vector2::Make(outer.z, outer.w);
        const Color32 color = VertexColor();
        builder->Clear();
        // Cell x, y lies between lines x and x + 1 and lines y and y + 1, so four lines make three
        // cells on each axis.
        for (uint32_t x = 0; x < 3; ++x)
            for (uint32_t y = 0; y < 3; ++y)
            {
                // Cell 1, 1 is the middle. Leaving it out keeps the eight cells of the frame.
                if (!m_FillCenter && x == 1 && y == 1)
                    continue;
                AddQuadFromCorners(builder, Vector2::Make(vert[x].x, vert[y].y), Vector2::Make(vert[x + 1].x, vert[y + 1].y), color,
                    Vector2::Make(uv[x].x, uv[y].y), Vector2::Make(uv[x + 1].x, uv[y + 1].y));
            }
    }

    void Image::WarnTileLimit()
    {
        if (m_WarnedTileLimit)
            return;
        m_WarnedTileLimit = true;
        Debug::LogWarning(Tarmic::StringNewUTF8("The tiled image needs more tiles than one canvas mesh holds; the tiles past that are left out."), this);
    }

    void Image::BuildTiled(VertexHelper* builder)
    {
        Sprite* sprite = get_activeSprite();
        const bool hasSprite = Object::OpImplicit(sprite);
        const Vector4 outer = hasSprite ? Sprites::DataUtility::GetOuterUV(sprite) : Zero4();
        const Vector4 inner = hasSprite ? Sprites::DataUtility::GetInnerUV(sprite) : Zero4();
        const Vector4 border = hasSprite ? sprite->get_border() : Zero4();
        const Vector2 spriteSize = hasSprite ? sprite->get_rect().get_size() : Vector2::Make(100.0f, 100.0f);
        const Rect rect = GetPixelSnappedRect();
        const float ppu = get_pixelsPerUnit();
        // One tile is the sprite without its borders, in canvas units. A 64 pixel sprite with
        // borders of 8 at a ratio of 2 gives (64 - 16) / 2 = 24.
        float tileW = (spriteSize.x - border.x - border.z) / ppu;
        float tileH = (spriteSize.y - border.y - border.w) / ppu;
        const Vector4 adj = AdjustBorders(Scaled(border, ppu), rect);
        const Vector2 uvMin = Vector2::Make(inner.x, inner.y);
        const Vector2 uvMax = Vector2::Make(inner.z, inner.w);
        // These bounds are relative to the rect's corner. The quad helper below adds the rect's
        // position, so it must not be added here as well.
        const float xMin = adj.x;
        const float xMax = rect.get_width() - adj.z;
        const float yMin = adj.y;
        const float yMax = rect.get_height() - adj.w;
        builder->Clear();
        // A tile too small (or of no positive size, from borders as large as the sprite) would never
        // end the loops: it covers the whole region instead.
        if (!(tileW >= kMinimumTileSize))
            tileW = xMax - xMin;
        // The negated comparison is also true for NaN, which a plain "less than" would miss. The
        // replacement can itself be zero when the borders fill the rect, so the loops below still
        // ask for a positive size.
        if (!(tileH >= kMinimumTileSize))
            tileH = yMax - yMin;
        const Color32 color = VertexColor();
        const Vector2 origin = rect.get_position();
        auto quad = [&](float x1, float y1, float x2, float y2, Vector2 a, Vector2 b) {
            AddQuadFromCorners(builder, Vector2::Make(x1 + origin.x, y1 + origin.y), Vector2::Make(x2 + origin.x, y2 + origin.y), color, a, b);
        };
        // Room for another quad, and for the strips and corners after the centre.
        auto room = [&](int32_t reserve) {
            // The 4 is the vertex count of the next quad. A caller adding two quads at once passes
            // another 4 in the reserve.
            if (builder->VertexCount() + 4 + reserve <= kTiledVertexLimit)
                return true;
            WarnTileLimit();
            return false;
        };
        const bool border4 = get_hasBorder();
        // Four corner quads of four vertices each. Because each earlier check leaves this much
        // free, the corners at the end are added without asking for room.
        const int32_t cornerReserve = border4 ? 16 : 0;
        bool full = false;
        if (m_FillCenter && tileW > 0.0f && tileH > 0.0f)
        {
            Vector2 clipped = uvMax;
            for (float y1 = yMin; y1 < yMax && !full; y1 += tileH)
            {
                float y2 = y1 + tileH;
                if (y2 > yMax)
                {
                    // The last row shows only the part of the tile that fits: in a height of 100
                    // with tiles of 30 the fourth row starts at 90 and gets 10 / 30 of the texture
                    // height. This must come before y2 is cut, since y2 - y1 still has to be the
                    // full tile.
                    clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                    y2 = yMax;
                }
                // The last tile of the previous row may have narrowed this, so each row starts
                // again with the full width.
                clipped.x = uvMax.x;
                for (float x1 = xMin; x1 < xMax; x1 += tileW)
                {
                    float x2 = x1 + tileW;
                    if (x2 > xMax)
                    {
                        clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                        x2 = xMax;
                    }
                    if (!room(cornerReserve))
                    {
                        // The break ends only this row. The flag ends the outer loop and also
                        // keeps both strip loops from starting, while the corners are still drawn.
                        full = true;
                        break;
                    }
                    quad(x1, y1, x2, y2, uvMin, clipped);
                }
            }
        }
        if (!border4)
            return;
        if (tileH > 0.0f)
        {
            Vector2 clipped = uvMax;
            // The left and right strips step by the same tile height as the middle, so their
            // pattern lines up with its rows. They are drawn even when the middle is not filled.
            for (float y1 = yMin; y1 < yMax && !full; y1 += tileH)
            {
                float y2 = y1 + tileH;
                if (y2 > yMax)
                {
                    clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                    y2 = yMax;
                }
                // A left and a right quad are added together, so room is needed for eight vertices
                // beside the corners.
                if (!room(4 + cornerReserve))
                {
                    full = true;
                    break;
                }
                quad(0.0f, y1, xMin, y2, Vector2::Make(outer.x, uvMin.y), Vector2::Make(uvMin.x, clipped.y));
                quad(xMax, y1, rect.get_width(), y2, Vector2::Make(uvMax.x, uvMin.y), Vector2::Make(outer.z, clipped.y));
            }
        }
        if (tileW > 0.0f)
        {
            Vector2 clipped = uvMax;
            // Bottom and top strips, stepping by tile width to line up with the columns. Only the
            // texture's x is clipped, since a strip's height is the border's.
            for (float x1 = xMin; x1 < xMax && !full; x1 += tileW)
            {
                float x2 = x1 + tileW;
                if (x2 > xMax)
                {
                    clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                    x2 = xMax;
                }
                if (!room(4 + cornerReserve))
                {
                    full = true;
                    break;
                }
                quad(x1, 0.0f, x2, yMin, Vector2::Make(uvMin.x, outer.y), Vector2::Make(clipped.x, uvMin.y));
                quad(x1, yMax, x2, rect.get_height(), Vector2::Make(uvMin.x, uvMax.y), Vector2::Make(clipped.x, outer.w));
            }
        }
        // The corners are drawn once and never repeated. A side without a border gives its corners
        // no width or height, but their vertices are still added.
        quad(0.0f, 0.0f, xMin, yMin, Vector2::Make(outer.x, outer.y), Vector2::Make(uvMin.x, uvMin.y));
        quad(xMax, 0.0f, rect.get_width(), yMin, Vector2::Make(uvMax.x, outer.y), Vector2::Make(outer.z, uvMin.y));
        quad(0.0f, yMax, xMin, rect.get_height(), Vector2::Make(outer.x, uvMax.y), Vector2::Make(uvMin.x, outer.w));
        quad(xMax, yMax, rect.get_width(), rect.get_height(), Vector2::Make(uvMax.x, uvMax.y), Vector2::Make(outer.z, outer.w));
    }

    // ---- fills ------------------------------------------------------------------------------

    void Image::SetFillQuad(Vector4 v, Vector4 t, float fx0, float fx1, float fy0, float fy1)
    {
        // Writes x and y of all four corners for a part of the image given in fractions, using the
        // same fractions for positions and texture. With fx0 = 0.5 and fx1 = 1, an area from 0 to
        // 200 gives 100 to 200. RadialCut changes these arrays in place, so this must run again
        // before each cut.
        Tarmic::Array<Vector3>& xy = *s_FillXy;
        Tarmic::Array<Vector3>& uv = *s_FillUv;
        xy[0].x = xy[1].x = UnclampedLerp(v.x, v.z, fx0);
        xy[2].x = xy[3].x = UnclampedLerp(v.x, v.z, fx1);
        xy[0].y = xy[3].y = UnclampedLerp(v.y, v.w, fy0);
        xy[1].y = xy[2].y = UnclampedLerp(v.y, v.w, fy1);
        uv[0].x = uv[1].x = UnclampedLerp(t.x, t.z, fx0);
        uv[2].x = uv[3].x = UnclampedLerp(t.x, t.z, fx1);
        uv[0].y = uv[3].y = UnclampedLerp(t.y, t.w, fy0);
        uv[1].y = uv[2].y = UnclampedLerp(t.y, t.w, fy1);
    }

    void Image::BuildFilled(VertexHelper* builder, bool preserveAspect)
    {
        builder->Clear();
        // The builder is already cleared, so a fill under a thousandth leaves an empty mesh and
        // not an old one.
        if (m_FillAmount < 0.001f)
            return;
        Vector4 v = GetDrawingDimensions(preserveAspect);
        Sprite* sprite = get_activeSprite();
        const Vector4 outer = Object::OpImplicit(sprite) ? Sprites::DataUtility::GetOuterUV(sprite) : Zero4();
        Vector4 t = outer;
        if (m_FillMethod == ImageFillMethod::FillHorizontal)
        {
            const float fill = (t.z - t.x) * m_FillAmount;
            // Position and texture lose the same share, so the picture is cut off and not
            // squeezed. For an area from 0 to 200 at 0.25, origin 0 keeps 0 to 50 and origin 1
            // keeps 150 to 200.
            if (m_FillOrigin == 1)
            {
                v.x = v.z - (v.z - v.x) * m_FillAmount;
                t.x = t.z - fill;
            }
            else
            {
                v.z = v.x + (v.z - v.x) * m_FillAmount;
                t.z = t.x + fill;
            }
        }
        else if (m_FillMethod == ImageFillMethod::FillVertical)
        {
            const float fill = (t.w - t.y) * m_FillAmount;
            // Origin 1 holds the top edge and fills downwards. Any other value holds the bottom
            // edge.
            if (m_FillOrigin == 1)
            {
                v.y = v.w - (v.w - v.y) * m_FillAmount;
                t.y = t.w - fill;
            }
            else
            {
                v.w = v.y + (v.w - v.y) * m_FillAmount;
                t.w = t.y + fill;
            }
        }
        Tarmic::Array<Vector3>* xy = s_FillXy;
        Tarmic::Array<Vector3>* uv = s_FillUv;
        (*xy)[0] = Vector3::Make(v.x, v.y);
        (*xy)[1] = Vector3::Make(v.x, v.w);
        (*xy)[2] = Vector3::Make(v.z, v.w);
        (*xy)[3] = Vector3::Make(v.z, v.y);
        (*uv)[0] = Vector3::Make(t.x, t.y);
        (*uv)[1] = Vector3::Make(t.x, t.w);
        (*uv)[2] = Vector3::Make(t.z, t.w);
        (*uv)[3] = Vector3::Make(t.z, t.y);
        const Color32 color = VertexColor();
        // Straight fills have already been cut through v and t, and a full radial fill needs no
        // cut, so one quad serves for both.
        if (m_FillAmount >= 1.0f || m_FillMethod == ImageFillMethod::FillHorizontal || m_FillMethod == ImageFillMethod::FillVertical)
        {
            AddQuadFromArrays(builder, xy, color, uv);
            return;
        }
        if (m_FillMethod == ImageFillMethod::FillRadial90)
        {
            // The whole quad is cut once around one of its own corners, and the origin is that
            // corner's index: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
            if (RadialCut(xy, uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
                AddQuadFromArrays(builder, xy, color, uv);
        }
        else if (m_FillMethod == ImageFillMethod::FillRadial180)
        {
            for (int32_t side = 0; side < 2; ++side)
            {
                // Origins 0 to 3 pivot on the middle of the bottom, left, top and right edge. For
                // 2 and 3 the halves swap places, so that side 0 is still the first one in
                // clockwise order.
                const int32_t even = m_FillOrigin > 1 ? 1 : 0;
                float fx0 = 0.0f, fx1 = 1.0f, fy0 = 0.0f, fy1 = 1.0f;
                if (m_FillOrigin == 0 || m_FillOrigin == 2)
                {
                    fx0 = side == even ? 0.0f : 0.5f;
                    fx1 = side == even ? 0.5f : 1.0f;
                }
                else
                {
                    fy0 = side == even ? 0.5f : 0.0f;
                    fy1 = side == even ? 1.0f : 0.5f;
                }
                SetFillQuad(v, t, fx0, fx1, fy0, fy1);
                // The amount is spread over two halves, with the second starting once the first is
                // full. At 0.75 clockwise, side 0 gets 1.5, clamped to 1, and side 1 gets 0.5.
                // Counterclockwise the two change roles.
                const float value = m_FillClockwise ? m_FillAmount * 2.0f - static_cast<float>(side) : m_FillAmount * 2.0f - static_cast<float>(1 - side);
                // The corner picked is the one where both halves touch the pivot. For origin 0
                // that is corner 3 of the left half and corner 0 of the right half, both at the
                // middle of the bottom edge.
                if (RadialCut(xy, uv, std::clamp(value, 0.0f, 1.0f), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                    AddQuadFromArrays(builder, xy, color, uv);
            }
        }
        else if (m_FillMethod == ImageFillMethod::FillRadial360)
        {
            for (int32_t corner = 0; corner < 4; ++corner)
            {
                const float fx0 = corner < 2 ? 0.0f : 0.5f;
                const float fx1 = corner < 2 ? 0.5f : 1.0f;
                const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f;
                const float fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
                SetFillQuad(v, t, fx0, fx1, fy0, fy1);
                // k is the quarter's place in clockwise order, shifted by the origin. With origin
                // 0 and a fill of 0.6, clockwise values are 2.4 - k: the two left quarters are
                // full, the top right one gets 0.4 and the bottom right one is skipped.
                const int32_t k = (corner + m_FillOrigin) % 4;
                const float value = m_FillClockwise ? m_FillAmount * 4.0f - static_cast<float>(k) : m_FillAmount * 4.0f - static_cast<float>(3 - k);
                // The corner opposite a quarter's own position is the image's centre: the bottom
                // left quarter turns around its top right corner.
                if (RadialCut(xy, uv, std::clamp(value, 0.0f, 1.0f), m_FillClockwise, (corner + 2) % 4))
                    AddQuadFromArrays(builder, xy, color, uv);
            }
        }
    }

    // Cuts a quad in place to the wedge that a fill sweeps around one corner. It returns false
    // when nothing is left to draw, and the caller then adds no quad. The invert argument comes in
    // as the clockwise flag.
    bool Image::RadialCut(Tarmic::Array<Vector3>* xy, Tarmic::Array<Vector3>* uv, float fill, bool invert, int32_t corner)
    {
        if (fill < 0.001f)
            return false;
        // The angle is measured from the horizontal edge at the corner. Clockwise starts from that
        // edge at odd corners but from the vertical edge at even ones, so the flag is flipped for
        // odd corners.
        if ((corner & 1) == 1)
            invert = !invert;
        if (!invert && fill > 0.999f)
            return true;
        float angle = std::clamp(fill, 0.0f, 1.0f);
        // When the wedge starts at the vertical edge, the ray stands at the remaining part: a fill
        // of 0.25 puts it at 0.75 of the quarter turn.
        if (invert)
            angle = 1.0f - angle;
        angle *= kQuarterTurn;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Both arrays get the same ray, expressed in fractions of their own box, so the texture
        // stays in step with the shape. A half fill therefore meets the opposite corner even when
        // the quad is not square.
        RadialCutQuad(xy, c, s, invert, corner);
        RadialCutQuad(uv, c, s, invert, corner);
        return true;
    }

    // Moves corners so that one edge follows the ray from corner i0, with i2 opposite. The larger
    // of c and s is scaled to 1, which makes the other the fraction at which the ray leaves the
    // box. At 60 degrees c becomes 0.5 / 0.866 = 0.577, so the ray leaves 57.7 percent along the
    // far horizontal edge.
    void Image::RadialCutQuad(Tarmic::Array<Vector3>* points, float c, float s, bool invert, int32_t corner)
    {
        Tarmic::Array<Vector3>& p = *points;
        const uint32_t i0 = static_cast<uint32_t>(corner);
        const uint32_t i1 = static_cast<uint32_t>((corner + 1) % 4);
        const uint32_t i2 = static_cast<uint32_t>((corner + 2) % 4);
        const uint32_t i3 = static_cast<uint32_t>((corner + 3) % 4);
        if ((corner & 1) == 1)
        {
            if (s > c)
            {
                c /= s;
                s = 1.0f;
                if (invert)
                {
                    // The wedge ends before the far vertical edge, so i2 is pulled in. The last
                    // step then gives i1 the same y as i2, and the two coincide in a triangle.
                    // Each x is computed before i2 changes, because i2 is an end of the
                    // interpolation.
                    p[i1].x = Lerp(p[i0].x, p[i2].x, c);
                    p[i2].x = p[i1].x;
                }
            }
            else if (c > s)
            {
                s /= c;
                c = 1.0f;
                if (!invert)
                {
                    p[i2].y = Lerp(p[i0].y, p[i2].y, s);
                    p[i3].y = p[i2].y;
                }
            }
            else
            {
                // At exactly 45 degrees the ray runs into the opposite corner. Left at 0.707 each,
                // the values would stop short of it.
                c = 1.0f;
                s = 1.0f;
            }
            // This step works on the other axis than the block above, so an i2 already moved there
            // does not distort it.
            if (!invert)
                p[i3].x = Lerp(p[i0].x, p[i2].x, c);
            else
                p[i1].y = Lerp(p[i0].y, p[i2].y, s);
        }
        else
        {
            if (c > s)
            {
                s /= c;
                c = 1.0f;
                if (!invert)
                {
                    // The ray leaves through the far vertical edge, so i1 and i2 both drop to that
                    // height. The last step then moves i1 across onto i2, which leaves a triangle.
                    p[i1].y = Lerp(p[i0].y, p[i2].y, s);
                    p[i2].y = p[i1].y;
                }
            }
            else if (s > c)
            {
                c /= s;
                s = 1.0f;
                if (invert)
                {
                    // The inverted steep case: i2 and i3 move to where the ray meets the far
                    // horizontal edge, and the last step lifts i3 onto i2.
                    p[i2].x = Lerp(p[i0].x, p[i2].x, c);
                    p[i3].x = p[i2].x;
                }
            }
            else
            {
                c = 1.0f;
                s = 1.0f;
            }
            if (invert)
                p[i3].y = Lerp(p[i0].y, p[i2].y, s);
            else
                p[i1].x = Lerp(p[i0].x, p[i2].x, c);
        }
    }

    // ---- hits -------------------------------------------------------------------------------

    Vector2 Image::MapToSprite(Vector2 local, Rect rect)
    {
        // Turns a point measured from the rect's lower left corner into sprite pixels. The
        // assigned sprite is dereferenced without a test, so the caller must have checked it.
        const Rect sr = m_Sprite->get_rect();
        // These modes stretch the sprite evenly, so a plain proportion is enough: 50 in a rect 200
        // wide lands on pixel 16 of a 64 pixel sprite.
        if (m_DrawMode == ImageDrawMode::Simple || m_DrawMode == ImageDrawMode::Filled)
            return Vector2::Make(local.x * sr.get_width() / rect.get_width(), local.y * sr.get_height() / rect.get_height());
        const Vector4 border = m_Sprite->get_border();
        const Vector4 adj = AdjustBorders(Scaled(border, get_pixelsPerUnit()), rect);
        float* point[2] = { &local.x, &local.y };
        const float nearAdj[2] = { adj.x, adj.y };
        const float farAdj[2] = { adj.z, adj.w };
        const float nearBorder[2] = { border.x, border.y };
        const float farBorder[2] = { border.z, border.w };
        const float rectSize[2] = { rect.get_width(), rect.get_height() };
        const float spriteSize[2] = { sr.get_width(), sr.get_height() };
        for (int axis = 0; axis < 2; ++axis)
        {
            float& value = *point[axis];
            const float r = rectSize[axis];
            const float s = spriteSize[axis];
            // Inside the near border the distance from the edge is used as it stands.
            if (value <= nearAdj[axis])
                continue;
            // The far border keeps its distance from the far edge: with a rect of 200 and a sprite
            // of 64, a point at 195 becomes 59, five from the end in both.
            if (r - value <= farAdj[axis])
                value -= r - s;
            else if (m_DrawMode == ImageDrawMode::Sliced)
                value = Lerp(nearBorder[axis], s - farBorder[axis], Mathf::InverseLerp(nearAdj[axis], r - farAdj[axis], value));
            else
            {
                // Tiles repeat, so the point is wrapped into the sprite's middle. With borders of
                // 8 at a ratio of 1 and a 64 pixel sprite, 100 becomes 92, wraps at 48 to 44 and
                // ends at 52. A sliced image 200 wide would give 32 for the same point.
                value -= nearAdj[axis];
                value = Mathf::Repeat(value, s - nearBorder[axis] - farBorder[axis]);
                value += nearBorder[axis];
            }
        }
        return local;
    }

    bool Image::IsLocationValid(Vector2 screenPoint, Camera* eventCamera)
    {
        // Accepting early also means that an image with the default threshold never needs a
        // readable texture.
        if (m_AlphaHitThreshold >= 1.0f)
            return true;
        Sprite* sprite = get_activeSprite();
        // Without an assigned sprite there is nothing to map the point onto: the hit passes.
        if (!Object::OpImplicit(sprite) || !Object::OpImplicit(m_Sprite))
            return true;
        Vector2 local = Vector2::Make(0.0f, 0.0f);
        RectTransform* rectTransform = get_rectTransform();
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform, screenPoint, eventCamera, local);
        const Rect rect = GetPixelSnappedRect();
        const Vector2 pivot = rectTransform->GetPivot();
        // The local point is relative to the pivot, while MapToSprite counts from the lower left
        // corner. With pivot 0.5 and a width of 200, a local x of -100 becomes 0.
        local = MapToSprite(Vector2::Make(local.x + pivot.x * rect.get_width(), local.y + pivot.y * rect.get_height()), rect);
        const Rect tr = sprite->get_textureRect();
        Texture2D* texture = sprite->get_texture();
        // The sprite may be only a part of its texture, so the point becomes a place within that
        // part and is then divided by the full texture size. The clamped Lerp keeps it from
        // reaching a neighbouring sprite.
        const float u = Lerp(tr.get_x(), tr.get_xMax(), local.x / tr.get_width()) / static_cast<float>(texture->get_width());
        const float v = Lerp(tr.get_y(), tr.get_yMax(), local.y / tr.get_height()) / static_cast<float>(texture->get_height());
        try
        {
            return texture->GetPixelBilinear(u, v).a >= m_AlphaHitThreshold;
        }
        catch (const Tarmic::ScriptException& failure)
        {
            // Only the engine's own exception type counts as a failed read. Anything else is
            // passed on unchanged.
            if (!Tarmic::ObjectIsInstanceOf(failure.Object(), OrvixException::Class()))
                throw;
            const std::string message = Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(failure.Object()));
            Debug::LogError(Tarmic::StringNewUTF8(("The image's alpha hit test cannot read its sprite's texture (" + message +
                "); the hit passes. Make the texture readable to test its alpha.").c_str()), this);
            // An image whose alpha cannot be read stays clickable over its whole area and does not
            // stop reacting.
            return true;
        }
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::Image)

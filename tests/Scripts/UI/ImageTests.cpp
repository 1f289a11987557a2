// The image's geometry: fills by method, amount, origin and direction; sliced borders scaled to fit
// and the centre left out; tiles clipped on the last column, bounded for tiny tiles and huge rects;
// unusable pixels-per-unit; the native size, the setters' rules and the repair after loading; the
// raw image's texture fallback and native size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Graphics/RawImage.h"
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::UIVertex;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector4;
    using UI::Image;
    using UI::ImageDrawMode;
    using UI::ImageFillMethod;

    // The helpers reduce a built vertex list to its extents, so a test can state the covered
    // rectangle and texture range without relying on vertex order. The rects are centred on the
    // origin: an image 100 wide spans x from -50 to 50.
    class ImageTest : public UIGraphicsTest
    {
    protected:
        // A 100 x 100 image of a plain 4 x 4 sprite at one pixel per unit's worth of canvas.
        Image* MakeImage(float width = 100.0f, float height = 100.0f)
        {
            GameObject& object = MakeUIObject("image", width, height);
            Image* image = AddUI<Image>(object);
            // A zero border keeps a whole image down to one quad, with u running from 0 to 1
            // across it.
            image->set_sprite(MakeSprite(4, 4, Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f)));
            return image;
        }

        static float MinX(const std::vector<UIVertex>& v) { return Extreme(v, [](const UIVertex& x) { return x.position.x; }, true); }
        static float MaxX(const std::vector<UIVertex>& v) { return Extreme(v, [](const UIVertex& x) { return x.position.x; }, false); }
        static float MinY(const std::vector<UIVertex>& v) { return Extreme(v, [](const UIVertex& x) { return x.position.y; }, true); }
        static float MaxY(const std::vector<UIVertex>& v) { return Extreme(v, [](const UIVertex& x) { return x.position.y; }, false); }
        static float MinU(const std::vector<UIVertex>& v) { return Extreme(v, [](const UIVertex& x) { return x.uv0.x; }, true); }
        static float MaxU(const std::vector<UIVertex>& v) { return Extreme(v, [](const UIVertex& x) { return x.uv0.x; }, false); }

        // An empty list gives positive infinity for the lowest and negative infinity for the
        // highest, which matches no finite bound. fmin and fmax skip a NaN operand, so a NaN
        // coordinate does not show up in the result; finiteness needs its own check.
        template<class F>
        static float Extreme(const std::vector<UIVertex>& vertices, F value, bool lowest)
        {
            float best = lowest ? INFINITY : -INFINITY;
            for (const UIVertex& v : vertices)
                best = lowest ? std::fmin(best, value(v)) : std::fmax(best, value(v));
            return best;
        }
    };

    TEST_F(ImageTest, FillsCutByMethodAmountOriginAndDirection)
    {
        struct Case
        {
            const char* name;
            ImageFillMethod method;
            float amount;
            int32_t origin;
            bool clockwise;
            int32_t vertices;
            float area;        // < 0: less than the whole, more than nothing
            float bounds[4];   // x min, x max, y min, y max; NaN: not checked
            float u[2];        // u min, u max; NaN: not checked
        };
        // Only the first entry of bounds and of u is tested for NaN, so a row must either fill a
        // group completely or leave all of it unchecked.
        const float n = NAN;
        // Amounts cut in proportion: 0.25 of 100 units is 25, so from the left x ends at -25 and u
        // at 0.25, and from the right x starts at 25 and u at 0.75. Half of a radial 360 gives two
        // 50 x 50 quarters, 5000 in area, and the empty quarters add no vertices. For radial 90 at
        // 0.9995, origin 0 counter-clockwise and origin 1 clockwise give the whole quad, while
        // origin 0 clockwise is still cut; at exactly 0.999 both directions are cut.
        const Case cases[] = {
            { "nothing below the threshold", ImageFillMethod::FillRadial360, 0.0005f, 0, true, 0, 0.0f, { n, n, n, n }, { n, n } },
            { "horizontal whole", ImageFillMethod::FillHorizontal, 1.0f, 0, true, 4, 10000.0f, { -50, 50, -50, 50 }, { 0, 1 } },
            { "vertical whole", ImageFillMethod::FillVertical, 1.0f, 1, true, 4, 10000.0f, { -50, 50, -50, 50 }, { 0, 1 } },
            { "radial 90 whole", ImageFillMethod::FillRadial90, 1.0f, 2, false, 4, 10000.0f, { -50, 50, -50, 50 }, { 0, 1 } },
            { "radial 180 whole", ImageFillMethod::FillRadial180, 1.0f, 3, true, 4, 10000.0f, { -50, 50, -50, 50 }, { 0, 1 } },
            { "radial 360 whole", ImageFillMethod::FillRadial360, 1.0f, 1, true, 4, 10000.0f, { -50, 50, -50, 50 }, { 0, 1 } },
            { "a quarter from the left", ImageFillMethod::FillHorizontal, 0.25f, 0, true, 4, 2500.0f, { -50, -25, -50, 50 }, { 0, 0.25f } },
            { "a quarter from the right", ImageFillMethod::FillHorizontal, 0.25f, 1, true, 4, 2500.0f, { 25, 50, -50, 50 }, { 0.75f, 1 } },
            { "a quarter from the top", ImageFillMethod::FillVertical, 0.25f, 1, true, 4, 2500.0f, { -50, 50, 25, 50 }, { 0, 1 } },
            { "radial 360 half: two whole quarters", ImageFillMethod::FillRadial360, 0.5f, 0, true, 8, 5000.0f, { n, n, n, n }, { n, n } },
            { "radial 90 nearly whole, not inverted", ImageFillMethod::FillRadial90, 0.9995f, 0, false, 4, 10000.0f, { n, n, n, n }, { n, n } },
            { "radial 90 nearly whole, odd origin", ImageFillMethod::FillRadial90, 0.9995f, 1, true, 4, 10000.0f, { n, n, n, n }, { n, n } },
            { "radial 90 nearly whole, inverted: a sliver off", ImageFillMethod::FillRadial90, 0.9995f, 0, true, 4, -1.0f, { n, n, n, n }, { n, n } },
            { "radial 90 at 0.999 cut clockwise", ImageFillMethod::FillRadial90, 0.999f, 0, true, 4, -1.0f, { n, n, n, n }, { n, n } },
            { "radial 90 at 0.999 cut counter-clockwise", ImageFillMethod::FillRadial90, 0.999f, 0, false, 4, -1.0f, { n, n, n, n }, { n, n } },
            { "radial 180 half from the left edge: the top half", ImageFillMethod::FillRadial180, 0.5f, 1, true, 4, 5000.0f, { -50, 50, 0, 50 }, { n, n } },
            { "radial 180 half from the bottom edge: the left half", ImageFillMethod::FillRadial180, 0.5f, 0, true, 4, 5000.0f, { -50, 0, -50, 50 }, { n, n } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case gets its own image, so no fill setting carries over from the row before.
            Image* image = MakeImage();
            image->set_drawMode(ImageDrawMode::Filled);
            // The method has to be set before the origin, because changing the method puts the
            // origin back to 0.
            image->set_fillMethod(c.method);
            image->set_fillOrigin(c.origin);
            image->set_fillClockwise(c.clockwise);
            image->set_fillAmount(c.amount);
            const std::vector<UIVertex> v = Build(image);
            // The count shows how a fill is split: one quad for a single piece, two for the half
            // radial 360, none below the threshold. It is an ASSERT, so a wrong count ends the
            // whole test rather than just this case.
            ASSERT_EQ(static_cast<int32_t>(v.size()), c.vertices);
            const float area = QuadArea(v);
            if (c.area >= 0.0f)
                EXPECT_NEAR(area, c.area, 0.01f);
            else
            {
                // The sliver is tiny: at 0.9995 of 90 degrees the missing angle is 0.045 degrees,
                // which takes about 4 units of area off the 10000. The margin of 0.001 is about
                // one float step at this size, so it only tells a cut quad from a whole one.
                EXPECT_LT(area, 10000.0f - 0.001f);
                EXPECT_GT(area, 9000.0f);
            }
            if (!std::isnan(c.bounds[0]))
            {
                EXPECT_FLOAT_EQ(MinX(v), c.bounds[0]);
                EXPECT_FLOAT_EQ(MaxX(v), c.bounds[1]);
                EXPECT_FLOAT_EQ(MinY(v), c.bounds[2]);
                EXPECT_FLOAT_EQ(MaxY(v), c.bounds[3]);
            }
            if (!std::isnan(c.u[0]))
            {
                EXPECT_FLOAT_EQ(MinU(v), c.u[0]);
                EXPECT_FLOAT_EQ(MaxU(v), c.u[1]);
            }
        }
    }

    TEST_F(ImageTest, SlicedBordersShrinkToFitAndTheCentreCanBeLeftOut)
    {
        // 8-pixel borders on a 32-pixel sprite at 100 pixels per unit under no canvas: 8 units each.
        GameObject& object = MakeUIObject("sliced", 10.0f, 40.0f);
        Image* image = AddUI<Image>(object);
        image->set_sprite(MakeSprite(32, 32, Vector4::Make(8.0f, 8.0f, 8.0f, 8.0f)));
        image->set_drawMode(ImageDrawMode::Sliced);
        std::vector<UIVertex> v = Build(image);
        // All nine quads are expected even though the two side borders use up the full width and
        // leave the middle column 0 units wide.
        ASSERT_EQ(v.size(), 36u) << "nine quads";
        // Column by column: the first column spans the left border, scaled from 8 to 5 to fit 10.
        EXPECT_FLOAT_EQ(v[0].position.x, -5.0f);
        // The borders want 8 + 8 = 16 units but the rect is 10 wide, so they scale by 10 / 16 =
        // 0.625 and each becomes 5: the left one runs from -5 to 0. Vertices 0, 1 and 2 of a quad
        // are its bottom left, top left and top right corners.
        EXPECT_FLOAT_EQ(v[2].position.x, 0.0f);
        EXPECT_FLOAT_EQ(v[0].position.y, -20.0f);
        // The axes scale separately. 16 units of border fit into a height of 40, so the bottom
        // border stays 8 units high, from -20 to -12.
        EXPECT_FLOAT_EQ(v[1].position.y, -12.0f) << "the height keeps its full borders";
        // Shrinking affects positions only. The texture border is still 8 of 32 pixels, so u is
        // 0.25.
        EXPECT_FLOAT_EQ(v[2].uv0.x, 0.25f) << "the inner u";
        EXPECT_FLOAT_EQ(MaxX(v), 5.0f);

        image->set_fillCenter(false);
        v = Build(image);
        EXPECT_EQ(v.size(), 32u);
        // Steps from quad to quad and looks at the first corner. The centre's would be at 8 / 32 =
        // 0.25 in both u and v; its neighbours share at most one of the two.
        for (size_t q = 0; q < v.size(); q += 4)
            EXPECT_FALSE(v[q].uv0.x == 0.25f && v[q].uv0.y == 0.25f) << "no quad starts at the centre's texture corner";

        image->set_sprite(MakeSprite(32, 32, Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f)));
        // A square sprite keeping its aspect in this 10 x 40 rect would be 10 x 10 and reach down
        // only to -5. fillCenter is still false from the step above, and the borderless sprite is
        // drawn all the same.
        image->set_preserveAspect(true);
        v = Build(image);
        ASSERT_EQ(v.size(), 4u) << "without a border it draws as a simple image";
        EXPECT_FLOAT_EQ(MinY(v), -20.0f) << "and keeps no aspect";
    }

    TEST_F(ImageTest, TilesEndOnAClippedColumnAndStayBounded)
    {
        // A 32-pixel tile of 32 units (no canvas: 100 / 100), in a rect 2.5 tiles wide.
        GameObject& object = MakeUIObject("tiled", 80.0f, 32.0f);
        Image* image = AddUI<Image>(object);
        image->set_sprite(MakeSprite(32, 32, Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f)));
        image->set_drawMode(ImageDrawMode::Tiled);
        std::vector<UIVertex> v = Build(image);
        ASSERT_EQ(v.size(), 12u);
        // The tiles start at -40, -8 and 24. The third has only 16 of its 32 units left before the
        // edge at 40, so its u stops at 16 / 32 = 0.5 instead of squeezing the whole texture in.
        EXPECT_FLOAT_EQ(v[8].position.x, 24.0f);
        EXPECT_FLOAT_EQ(v[10].position.x, 40.0f);
        EXPECT_FLOAT_EQ(v[10].uv0.x, 0.5f) << "halfway between the inner u values";
        EXPECT_FLOAT_EQ(v[6].uv0.x, 1.0f) << "whole tiles before it";

        // Borders as large as the sprite leave no tile: the region is covered once, the loops end.
        image->set_sprite(MakeSprite(32, 32, Vector4::Make(16.0f, 16.0f, 16.0f, 16.0f)));
        v = Build(image);
        // 36 vertices are nine quads, the most a sliced layout needs when nothing is repeated.
        EXPECT_LE(v.size(), 36u);

        struct Bounded
        {
            const char* name;
            float pixelsPerUnit;
            float width;
        };
        // A tile of 0.0032 units over 2000 units; a tile of 1e-7 units (counted as the region).
        for (const Bounded& c : { Bounded{ "many tiny tiles", 1.0e6f, 2000.0f }, Bounded{ "a tile below the minimum", 3.2e11f, 2000.0f } })
        {
            SCOPED_TRACE(c.name);
            GameObject& huge = MakeUIObject("huge", c.width, 10.0f);
            Image* tiled = AddUI<Image>(huge);
            tiled->set_sprite(MakeSprite(32, 32, Vector4::Make(4.0f, 4.0f, 4.0f, 4.0f), c.pixelsPerUnit));
            tiled->set_drawMode(ImageDrawMode::Tiled);
            LogCapture log;
            v = Build(tiled);
            // The second build is there for the log check: a warning given on every build would be
            // counted twice. The capture is new for each image, and the check also accepts an
            // image that logs nothing.
            v = Build(tiled);
            EXPECT_LT(v.size(), static_cast<size_t>(UI::VertexHelper::kVertexLimit));
            EXPECT_LE(log.Count("more tiles than one canvas mesh holds"), 1) << "said once per image";
        }
    }

    TEST_F(ImageTest, UnusablePixelsPerUnitCountsAsAHundred)
    {
        // Zero, a negative, a subnormal, infinity and NaN: a test for zero alone would let the
        // other four through.
        for (float pixelsPerUnit : { 0.0f, -5.0f, 1.0e-40f, INFINITY, NAN })
        {
            SCOPED_TRACE(pixelsPerUnit);
            GameObject& object = MakeUIObject("odd", 40.0f, 40.0f);
            Image* image = AddUI<Image>(object);
            OrvixEngine::Sprite* sprite = MakeSprite(32, 32, Vector4::Make(8.0f, 8.0f, 8.0f, 8.0f));
            // Stored data can hold what creating a sprite refuses.
            ::Sprite* native = static_cast<::Sprite*>(sprite->m_CachedPtr);
            // Initializes the native sprite again with its own texture, rect and border, so that
            // the pixels per unit is the value under test. This is done before the image receives
            // the sprite.
            native->Initialize(static_cast<::Texture2D*>(native->GetRenderData().texture), native->GetRect(), Vector2f(0.5f, 0.5f), pixelsPerUnit, 0, 0, native->GetBorder());
            image->set_sprite(sprite);
            LogCapture log;
            for (ImageDrawMode mode : { ImageDrawMode::Sliced, ImageDrawMode::Tiled, ImageDrawMode::Simple })
            {
                image->set_drawMode(mode);
                // A bad divisor would show up here as infinite or NaN positions. All three modes
                // are built because each lays out its vertices differently.
                for (const UIVertex& vertex : Build(image))
                    ASSERT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
            }
            // The fallback of 100 against the canvas's 100 gives 1.
            EXPECT_FLOAT_EQ(image->get_pixelsPerUnit(), 1.0f);
            // Exactly one message is expected across three builds and the getter, so the warning
            // is tied to the image and not to each use.
            EXPECT_EQ(log.Count("no usable pixels per unit"), 1);
        }
    }

    TEST_F(ImageTest, SettersAndLoadedValuesFollowTheirRules)
    {
        Image* image = MakeImage();
        image->set_fillMethod(ImageFillMethod::FillRadial180);
        image->set_fillOrigin(3);
        image->set_fillMethod(ImageFillMethod::FillRadial180);
        EXPECT_EQ(image->get_fillOrigin(), 3) << "the same method keeps the origin";
        // Origin 3 is also valid for radial 90, as the loaded values below show, yet a real change
        // of method still resets it.
        image->set_fillMethod(ImageFillMethod::FillRadial90);
        EXPECT_EQ(image->get_fillOrigin(), 0);
        // Out-of-range amounts are clamped to 0 to 1, not refused.
        image->set_fillAmount(1.5f);
        EXPECT_EQ(image->get_fillAmount(), 1.0f);
        image->set_fillAmount(-1.0f);
        EXPECT_EQ(image->get_fillAmount(), 0.0f);

        struct Loaded
        {
            ImageFillMethod method;
            int32_t origin;
            float amount;
            int32_t origin_after;
            float amount_after;
        };
        // An origin the method lacks becomes 0, not the nearest valid one: horizontal has only 0
        // and 1, so 2 becomes 0, while radial 90 keeps 3. Amounts clamp as in the setter, and NaN,
        // which fails every ordered comparison, must end as 0.
        for (const Loaded& c : { Loaded{ ImageFillMethod::FillHorizontal, 2, 0.5f, 0, 0.5f }, Loaded{ ImageFillMethod::FillRadial90, 3, 7.0f, 3, 1.0f },
                 Loaded{ ImageFillMethod::FillRadial360, 4, -2.0f, 0, 0.0f }, Loaded{ ImageFillMethod::FillVertical, -1, NAN, 0, 0.0f } })
        {
            // The fields are written directly, as loading would do. The setters would reset the
            // origin and clamp the amount before the repair had anything to fix.
            image->m_FillMethod = c.method;
            image->m_FillOrigin = c.origin;
            image->m_FillAmount = c.amount;
            image->OnAfterDeserialize();
            EXPECT_EQ(image->get_fillOrigin(), c.origin_after);
            EXPECT_EQ(image->get_fillAmount(), c.amount_after);
        }
    }

    TEST_F(ImageTest, NativeSizesOfSpritesAndTextures)
    {
        GameObject& object = MakeUIObject("native", 10.0f, 10.0f);
        Image* image = AddUI<Image>(object);
        // The size in pixels over the sprite's pixels per unit against the canvas's 100.
        struct Native
        {
            float pixelsPerUnit;
            float width;
            float height;
        };
        // At 100 pixels per unit the ratio is 1 and 200 x 100 pixels stay 200 x 100 units. At
        // 10000 the ratio is 100, which gives 2 x 1. The preferred size must agree with the native
        // one.
        for (const Native& c : { Native{ 100.0f, 200.0f, 100.0f }, Native{ 10000.0f, 2.0f, 1.0f } })
        {
            image->set_sprite(MakeSprite(200, 100, Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f), c.pixelsPerUnit));
            image->SizeToNative();
            EXPECT_FLOAT_EQ(RectOf(object)->GetSizeDelta().x, c.width);
            EXPECT_FLOAT_EQ(RectOf(object)->GetSizeDelta().y, c.height);
            EXPECT_FLOAT_EQ(image->get_preferredWidth(), c.width);
            EXPECT_FLOAT_EQ(image->get_preferredHeight(), c.height);
        }

        GameObject& rawObject = MakeUIObject("raw", 10.0f, 10.0f);
        UI::RawImage* raw = AddUI<UI::RawImage>(rawObject);
        raw->set_texture(OrvixEngine::Texture2D::New(256, 128));
        // The native size counts only the part of the texture shown: half of 256 x 128 is 128 x
        // 64.
        raw->set_uvRect(OrvixEngine::Rect::Make(0.0f, 0.0f, 0.5f, 0.5f));
        raw->SizeToNative();
        EXPECT_FLOAT_EQ(RectOf(rawObject)->GetSizeDelta().x, 128.0f);
        EXPECT_FLOAT_EQ(RectOf(rawObject)->GetSizeDelta().y, 64.0f);
    }

    TEST_F(ImageTest, RawImageWithoutTextureDrawsItsColourAndFlipsByItsUvRect)
    {
        GameObject& object = MakeUIObject("raw", 20.0f, 10.0f);
        UI::RawImage* raw = AddUI<UI::RawImage>(object);
        // This world has no built-in white texture: one of ours stands in for it.
        OrvixEngine::Texture2D* white = OrvixEngine::Texture2D::New(2, 2);
        // The static is shared by all graphics, so its old value is kept and put back at the end;
        // otherwise later tests would meet this test's texture.
        OrvixEngine::Texture2D* previous = UI::Graphic::s_SharedWhiteTexture;
        UI::Graphic::s_SharedWhiteTexture = white;
        EXPECT_EQ(raw->get_mainTexture(), white);
        // The rect starts at v = 1 with height -1, so the bottom edge gets v = 1 and the top edge
        // 1 - 1 = 0. The negative height must reach the vertices unchanged for the flip to work.
        raw->set_uvRect(OrvixEngine::Rect::Make(0.0f, 1.0f, 1.0f, -1.0f));
        const std::vector<UIVertex> v = Build(raw);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].uv0.y, 1.0f) << "the bottom shows the texture's top";
        EXPECT_EQ(v[1].uv0.y, 0.0f);
        EXPECT_EQ(v[0].color.a, 255);
        UI::Graphic::s_SharedWhiteTexture = previous;
    }
}

namespace UITests
{
    TEST_F(ImageTest, AlphaThresholdRefusesFainterPixels)
    {
        struct Case
        {
            float pixelAlpha;
            float threshold;
            bool hit;
        };
        // A one-pixel texture samples the same alpha everywhere.
        for (const Case& c : { Case{ 0.4f, 0.5f, false }, Case{ 0.5f, 0.5f, true }, Case{ 0.0f, 1.0f, true }, Case{ 0.9f, 0.5f, true } })
        {
            SCOPED_TRACE(c.pixelAlpha);
            OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(1, 1);
            texture->SetPixel(0, 0, OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, c.pixelAlpha));
            texture->Apply();
            GameObject& object = MakeUIObject("hit", 100.0f, 100.0f);
            Image* image = AddUI<Image>(object);
            image->set_sprite(OrvixEngine::Sprite::Create(texture, OrvixEngine::Rect::Make(0.0f, 0.0f, 1.0f, 1.0f), Vector2::Make(0.5f, 0.5f)));
            image->set_alphaHitThreshold(c.threshold);
            EXPECT_EQ(image->IsLocationValid(Vector2::Make(10.0f, 10.0f), nullptr), c.hit);
        }

        OrvixEngine::Texture2D* locked = OrvixEngine::Texture2D::New(1, 1);
        locked->SetPixel(0, 0, OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 0.0f));
        // The second argument gives up the readable copy of the pixels. With alpha 0 against a
        // threshold of 0.5 a readable texture would refuse the hit, so a pass can only come from
        // the unreadable case.
        locked->Apply(false, true);
        GameObject& object = MakeUIObject("locked", 100.0f, 100.0f);
        Image* image = AddUI<Image>(object);
        image->set_sprite(OrvixEngine::Sprite::Create(locked, OrvixEngine::Rect::Make(0.0f, 0.0f, 1.0f, 1.0f), Vector2::Make(0.5f, 0.5f)));
        image->set_alphaHitThreshold(0.5f);
        LogCapture log;
        EXPECT_TRUE(image->IsLocationValid(Vector2::Make(10.0f, 10.0f), nullptr)) << "an unreadable texture lets the hit pass";
        // The hit passes, but the image must still report that the threshold could not be applied.
        EXPECT_TRUE(log.Contains("cannot read its sprite's texture"));
    }
}

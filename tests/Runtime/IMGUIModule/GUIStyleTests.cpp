// GUI styles measured and queried over the text module's generators with a bitmap font of round
// advances (10 points a character, size 20, line height 20): content placement, state choice, line
// heights, sizes, cursor positions and selection geometry; and the native label and button driven
// by events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIClipStack.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIControls.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/GUIStyleDrawing.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEngine.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Text/TextLayoutTestSupport.h"
#include "tests/Support/LogCapture.h"

using TextRenderingPrivate::Font;

namespace
{
    // The four fields are checked with non-fatal expectations, so one failing rect reports each
    // wrong field together with its case label. EXPECT_FLOAT_EQ allows a few units in the last
    // place, which leaves room for rounding in the scaled and centred values.
    void ExpectRect(const Rectf& actual, const Rectf& expected, const std::string& what)
    {
        EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
        EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
        EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
        EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
    }

    bool Finite(const Rectf& r)
    {
        return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
    }

    // Table test of PlaceGUIContent. It pins how the image scale, the anchor and the offset
    // combine, and what comes back for degenerate images and for unknown enum values.
    TEST(GUIStylePlacement, ImageAndTextArePlacedByImagePositionAlignmentAndOffset)
    {
        struct Case
        {
            const char* what;
            Rectf content;
            Vector2f image, text;
            int32_t position, alignment;
            Vector2f offset;
            Rectf imageRect, textRect;
        };
        // Anchoring puts the free space times the anchor factor before the content: middle centre
        // of a 30x10 text in 100x50 gives (100 - 30) / 2 = 35 and (50 - 10) / 2 = 20, and an
        // offset of (3, -2) then moves that to 38, 18. An image on the left is followed by a
        // one-point gap, so a 10-wide image puts the text at x 11. An image above has no such gap:
        // 16 high, text at y 16.
        const Case cases[] = {
            // min(1, 20/64, 32/64) = 0.3125: the image shrinks to what the text leaves.
            { "64x64 image left of a 100-wide text", Rectf(0, 0, 120, 32), Vector2f(64, 64), Vector2f(100, 20), kGUIImageLeft, 0,
                Vector2f(0, 0), Rectf(0, 0, 20, 20), Rectf(21, 0, 100, 20) },
            { "a short image left of a taller text, centred on it", Rectf(0, 0, 200, 40), Vector2f(10, 10), Vector2f(50, 30), kGUIImageLeft,
                0, Vector2f(0, 0), Rectf(0, 10, 10, 10), Rectf(11, 0, 50, 30) },
            { "middle centre", Rectf(0, 0, 100, 50), Vector2f(0, 0), Vector2f(30, 10), kGUITextOnly, 4, Vector2f(0, 0), Rectf(0, 0, 0, 0),
                Rectf(35, 20, 30, 10) },
            { "middle centre with a content offset", Rectf(0, 0, 100, 50), Vector2f(0, 0), Vector2f(30, 10), kGUITextOnly, 4,
                Vector2f(3, -2), Rectf(0, 0, 0, 0), Rectf(38, 18, 30, 10) },
            { "lower right of a moved rect", Rectf(10, 10, 100, 50), Vector2f(0, 0), Vector2f(30, 10), kGUITextOnly, 8, Vector2f(0, 0),
                Rectf(0, 0, 0, 0), Rectf(80, 50, 30, 10) },
            { "an anchor past 8 is upper left", Rectf(0, 0, 100, 50), Vector2f(0, 0), Vector2f(30, 10), kGUITextOnly, 12, Vector2f(0, 0),
                Rectf(0, 0, 0, 0), Rectf(0, 0, 30, 10) },
            { "image above a wider text, centred", Rectf(0, 0, 100, 100), Vector2f(16, 16), Vector2f(40, 20), kGUIImageAbove, 1,
                Vector2f(0, 0), Rectf(42, 0, 16, 16), Rectf(30, 16, 40, 20) },
            { "image only, shrunk to the rect", Rectf(0, 0, 32, 16), Vector2f(64, 64), Vector2f(40, 20), kGUIImageOnly, 0, Vector2f(0, 0),
                Rectf(0, 0, 16, 16), Rectf(0, 0, 0, 0) },
            { "an image of no height is no image", Rectf(0, 0, 100, 50), Vector2f(64, 0), Vector2f(30, 10), kGUIImageLeft, 0,
                Vector2f(0, 0), Rectf(0, 0, 0, 0), Rectf(0, 0, 30, 10) },
            { "an image of no width is no image", Rectf(0, 0, 100, 50), Vector2f(0, 64), Vector2f(0, 0), kGUIImageOnly, 0, Vector2f(0, 0),
                Rectf(0, 0, 0, 0), Rectf(0, 0, 0, 0) },
            { "an unknown image position places nothing", Rectf(0, 0, 100, 50), Vector2f(16, 16), Vector2f(30, 10), 7, 0, Vector2f(0, 0),
                Rectf(0, 0, 0, 0), Rectf(0, 0, 0, 0) },
        };
        for (const Case& c : cases)
        {
            const GUIContentPlacement placed = PlaceGUIContent(c.content, c.image, c.text, c.position, c.alignment, c.offset);
            ExpectRect(placed.imageRect, c.imageRect, std::string(c.what) + ": image");
            ExpectRect(placed.textRect, c.textRect, std::string(c.what) + ": text");
            // The cases with an image of zero width or height could bring a division by zero into
            // the scale. This check states outright that no infinity or NaN reaches either rect.
            EXPECT_TRUE(Finite(placed.imageRect) && Finite(placed.textRect)) << c.what;
        }
    }

    TEST(GUIStylePlacement, RectOffsetsAndAnchorFactors)
    {
        RectOffset padding;
        padding.m_Left = 2;
        padding.m_Right = 3;
        padding.m_Top = 4;
        padding.m_Bottom = 5;
        // Left and top move the origin while both sides shrink the size: x 10 + 2 = 12, y 20 + 4 =
        // 24, width 100 - 2 - 3 = 95, height 50 - 4 - 5 = 41.
        ExpectRect(padding.Remove(Rectf(10, 20, 100, 50)), Rectf(12, 24, 95, 41), "padding removed");
        EXPECT_EQ(padding.GetHorizontal(), 5);
        EXPECT_EQ(padding.GetVertical(), 9);
        // Stored values past the 32-bit range when added are held at the limit (UBSan checks the add).
        const struct
        {
            int32_t a, b, sum;
        } sums[] = { { INT32_MAX, 1, INT32_MAX }, { INT32_MAX, INT32_MAX, INT32_MAX }, { INT32_MIN, -1, INT32_MIN }, { INT32_MIN, INT32_MAX, -1 },
            { -7, 3, -4 } };
        // The vertical pair is filled in the opposite order to the horizontal one, so each sum is
        // tried with its operands both ways round. INT32_MIN + INT32_MAX is -1 and must come out
        // exactly, since only a sum outside the range is clamped.
        for (const auto& c : sums)
        {
            RectOffset huge;
            huge.m_Left = c.a;
            huge.m_Right = c.b;
            huge.m_Top = c.b;
            huge.m_Bottom = c.a;
            EXPECT_EQ(huge.GetHorizontal(), c.sum) << c.a << " + " << c.b;
            EXPECT_EQ(huge.GetVertical(), c.sum) << c.b << " + " << c.a;
        }
        // Anchors run row by row from upper left to lower right, so the column (anchor % 3) gives
        // x and the row (anchor / 3) gives y, each in steps of one half. Anchor 5 is column 2, row
        // 1: (1, 0.5).
        const Vector2f expected[] = { { 0, 0 }, { 0.5f, 0 }, { 1, 0 }, { 0, 0.5f }, { 0.5f, 0.5f }, { 1, 0.5f }, { 0, 1 }, { 0.5f, 1 },
            { 1, 1 } };
        for (int32_t anchor = 0; anchor < 9; ++anchor)
        {
            EXPECT_EQ(GetTextAnchorFactors(anchor).x, expected[anchor].x) << anchor;
            EXPECT_EQ(GetTextAnchorFactors(anchor).y, expected[anchor].y) << anchor;
        }
        // Values outside 0 to 8 must not index past the nine anchors. They fall back to (0, 0),
        // the upper left, which is also what the placement case with alignment 12 relies on.
        for (int32_t anchor : { -1, 9, 1000 })
        {
            EXPECT_EQ(GetTextAnchorFactors(anchor).x, 0.0f) << anchor;
            EXPECT_EQ(GetTextAnchorFactors(anchor).y, 0.0f) << anchor;
        }
    }

    // The selection ends are cursor positions at the top of their lines, so the line count follows
    // from the difference in y divided by the line height. The end x decides whether the last line
    // contributes a quad at all.
    TEST(GUIStyleSelection, QuadsCoverTheSelectedLines)
    {
        const Rectf content(10, 10, 100, 60);
        Rectf quads[3];
        // One line: one point wider than the distance of its ends.
        ASSERT_EQ(CalculateGUISelectionQuads(Vector2f(20, 10), Vector2f(50, 10), content, 20, quads), 1);
        // The width is 50 - 20 + 1 = 31.
        ExpectRect(quads[0], Rectf(20, 10, 31, 20), "one line");
        // Three lines: the rest of the first, the middle line, the start of the last.
        ASSERT_EQ(CalculateGUISelectionQuads(Vector2f(40, 10), Vector2f(30, 50), content, 20, quads), 3);
        // The first quad runs from the start position to the right edge of the content: 10 + 100 -
        // 40 = 70, without the extra point.
        ExpectRect(quads[0], Rectf(40, 10, 70, 20), "first line");
        ExpectRect(quads[1], Rectf(10, 30, 100, 20), "middle line");
        // The last quad starts at the content's left edge and ends one point past the cursor: 30 -
        // 10 + 1 = 21.
        ExpectRect(quads[2], Rectf(10, 50, 21, 20), "last line");
        // Ending where a line starts leaves that line out.
        ASSERT_EQ(CalculateGUISelectionQuads(Vector2f(40, 10), Vector2f(10, 50), content, 20, quads), 2);
    }

    TEST(GUIStyleSelection, TheCompositionUnderlineSitsNearEachLineBottom)
    {
        const Rectf content(0, 0, 100, 200);
        // The array size is also passed as the capacity. With a line height of 0 the number of
        // lines cannot be derived from the positions, and the capacity is then what stops the
        // writing at eight segments.
        Rectf segments[8];
        struct Case
        {
            float lineHeight, thickness, below;
        };
        // Thickness and distance from the line top both depend on the line height, so two heights
        // are tried: a 20-point line keeps a thickness of 1 at 18 below its top, a 50-point line
        // gets 1.5 at 46.
        for (const Case& c : { Case{ 20, 1, 18 }, Case{ 50, 1.5f, 46 } })
        {
            // The composition ends two line heights below its start, which makes three lines and
            // therefore three segments at either height.
            const int32_t count = CalculateGUICompositionUnderline(Vector2f(30, 0), Vector2f(40, 2 * c.lineHeight), content, c.lineHeight,
                segments, 8);
            ASSERT_EQ(count, 3) << c.lineHeight;
            for (int32_t i = 0; i < count; ++i)
            {
                EXPECT_FLOAT_EQ(segments[i].height, c.thickness) << c.lineHeight << " line " << i;
                EXPECT_FLOAT_EQ(segments[i].y, float(i) * c.lineHeight + c.below) << c.lineHeight << " line " << i;
            }
            // Unlike a selection quad, the first segment does get the extra point at the right
            // edge: 100 - 30 + 1 = 71. The last one is 40 - 0 + 1 = 41 wide.
            ExpectRect(segments[0], Rectf(30, c.below, 71, c.thickness), "first line to the right edge");
            EXPECT_FLOAT_EQ(segments[1].x, 0.0f);
            EXPECT_FLOAT_EQ(segments[2].width, 41.0f) << "the last line up to the end";
        }
        // The capacity bounds a line height that would need more segments than given.
        EXPECT_EQ(CalculateGUICompositionUnderline(Vector2f(0, 0), Vector2f(0, 1000), content, 0.0f, segments, 8), 8);
    }

    // Fixture that joins the text module, a bitmap font and a fresh IMGUI state. The state and the
    // text module pointer are global, so each test must install them on entry and take them down
    // on exit, or one test's focus, hot control or module would carry into the next.
    class GUIStyleTest : public TextFixture
    {
    protected:
        void SetUp() override
        {
            TextFixture::SetUp();
            SetITextRendering(&m_Text);
            // Drops whatever state an earlier test left, so that hot control, keyboard focus and
            // the changed flag start from their defaults. It has to come before Begin, which fills
            // in the new state.
            DestroyIMGUIState();
            m_Font = &BitmapFont();
            // The style refers to its font by instance ID rather than by pointer, so tests switch
            // fonts by writing this field.
            m_Style.m_Font.m_InstanceID = m_Font->GetInstanceID();
            // Opens an owner pass at once, so tests that only measure have a current event and an
            // owner without calling Begin themselves.
            Begin(kGUIEventRepaint, Vector2f(0, 0));
        }

        void TearDown() override
        {
            // The open pass refers to m_Owner, a member of this fixture, so it is closed while
            // both the owner and the state still exist.
            if (State().m_CurrentOwner != nullptr)
                State().EndOwner();
            // The global module pointer must not outlive m_Text, which goes away with the fixture.
            // The default font and the built-in font function are reset for the same reason: they
            // may name fonts of the finished test.
            SetITextRendering(nullptr);
            SetDefaultGUIFont(0);
            TextRenderingPrivate::SetBuiltinFontFunction(nullptr);
            DestroyIMGUIState();
            TextFixture::TearDown();
        }

        // Fetched anew on each call instead of being kept in a member, because SetUp destroys the
        // state and a stored reference would dangle.
        IMGUIState& State() { return GetIMGUIState(); }

        // A fresh event of the type at the mouse position, inside the whole-screen clip, and a fresh
        // pass of the one owner, so controls keep their IDs from event to event.
        InputEvent& Begin(int32_t type, Vector2f mouse)
        {
            // A pass still open from the previous event is ended first. Ending it and beginning it
            // again with the same owner is what restarts the ID sequence, so the same control call
            // gets the same ID on the next event.
            if (State().m_CurrentOwner != nullptr)
                State().EndOwner();
            InputEvent& event = State().GetCurrentEvent();
            // Assigning a default event clears what the last one left behind, such as a Used type
            // or a typed character. Type and mouse position are set before the clip stack begins,
            // since it is handed this event.
            event = InputEvent();
            event.type = type;
            event.mousePosition = mouse;
            State().m_ClipStack.Begin(event);
            State().BeginOwner(m_Owner);
            return event;
        }

        // Goes through UTF-16 code units because the content stores those. Images and tooltips are
        // left unset for the test to add.
        static GUIContent Text(const std::string& text)
        {
            GUIContent content;
            const std::vector<uint16_t> units = U16(text);
            content.m_Text.assign(units.begin(), units.end());
            return content;
        }

        // Creates a texture of the given size without writing pixels, as these tests depend just
        // on its dimensions and identity. A size of 0 by 0 is allowed and is used for the no-image
        // case.
        Texture2D& MakeTexture(int32_t width, int32_t height)
        {
            auto* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
            return *texture;
        }

        TextRenderingPrivate::TextRenderingModule m_Text;
        // One owner serves every pass of a test, which lets a control ID taken in one event be
        // used in a later one.
        OwnerGUIState m_Owner;
        Font* m_Font = nullptr;
        GUIStyle m_Style;
    };

    TEST_F(GUIStyleTest, LineHeightsScaleTheFontsLineSpacingUpTo500)
    {
        struct Case
        {
            int32_t fontSize;
            float height;
        };
        // The font's line spacing of 20 belongs to its own size of 20, so a style size s gives 20
        // * s / 20: 10 gives 10. Size 0 means the font's own size, and 800 is held at 500.
        for (const Case& c : { Case{ 0, 20 }, Case{ 20, 20 }, Case{ 10, 10 }, Case{ 500, 500 }, Case{ 800, 500 } })
        {
            m_Style.m_FontSize = c.fontSize;
            EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), c.height) << c.fontSize;
        }
        // A font of no size of its own answers its line spacing.
        m_Font->m_FontSize = 0;
        // With a font size of 0 the ratio 40 / 0 has no meaning, so the style's size is ignored
        // and the spacing of 20 comes back unscaled.
        m_Style.m_FontSize = 40;
        EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), 20.0f);
    }

    TEST_F(GUIStyleTest, TheFontIsTheStylesElseTheDefaultElseTheBuiltInOne)
    {
        Font& other = BitmapFont();
        Font& builtin = BitmapFont();
        // A lambda can become a plain function pointer only if it captures nothing, so the font is
        // passed through a static variable. It keeps its value after the test, which is one more
        // reason for clearing it below.
        static Font* s_Builtin = nullptr;
        s_Builtin = &builtin;
        TextRenderingPrivate::SetBuiltinFontFunction([] { return s_Builtin; });
        SetDefaultGUIFont(other.GetInstanceID());
        // The three lookups peel off one source at a time: the style's font wins while the others
        // are set, then the default wins over the built-in one, then the built-in one is left.
        EXPECT_EQ(m_Style.GetFont(), m_Font);
        m_Style.m_Font.m_InstanceID = 0;
        EXPECT_EQ(m_Style.GetFont(), &other);
        SetDefaultGUIFont(0);
        EXPECT_EQ(m_Style.GetFont(), &builtin);

        // Without any font: logged on every attempt, a line height of 0 and nothing measured.
        s_Builtin = nullptr;
        // The pointer handed out by the built-in font function is cleared before the font is
        // destroyed, so no lookup can return a dead object.
        DestroySingleObject(&builtin);
        LogCapture log;
        EXPECT_EQ(m_Style.GetFont(), nullptr);
        EXPECT_EQ(m_Style.GetLineHeight(), 0.0f);
        EXPECT_EQ(m_Style.CalcMinMaxWidth(State(), Text("Play")).y, 0.0f);
        // Each of the three queries above looks the font up at least once. The count is a lower
        // bound because a query may do so more than once.
        EXPECT_GE(log.Count("Couldn't load default font or font material!"), 3);
    }

    TEST_F(GUIStyleTest, SizesAddThePaddingAndFixedSizesReplaceThem)
    {
        m_Style.m_Padding.m_Left = 2;
        m_Style.m_Padding.m_Right = 2;
        m_Style.m_Padding.m_Top = 3;
        m_Style.m_Padding.m_Bottom = 3;
        // Empty content is one line high.
        const Vector2f empty = m_Style.CalcSize(State(), GUIContent());
        // No text adds no width, leaving the padding of 2 + 2. The height is still one line plus 3
        // + 3, so an empty field does not collapse.
        EXPECT_FLOAT_EQ(empty.x, 4.0f);
        EXPECT_FLOAT_EQ(empty.y, m_Style.GetLineHeight() + 6.0f);

        const Vector2f play = m_Style.CalcSize(State(), Text("Play"));
        // Four characters of 10 points plus 4 of padding give 44, and one line of 20 plus 6 gives
        // 26.
        EXPECT_FLOAT_EQ(play.x, 44.0f);
        EXPECT_FLOAT_EQ(play.y, 26.0f);

        GUIContent withImage = Text("Play");
        withImage.m_Image = MakeTexture(16, 30).GetInstanceID();
        const Vector2f left = m_Style.CalcSize(State(), withImage);
        // Image and text widths are added without the one-point gap that placement puts between
        // them. The height is the larger of the two, 30 over 20, plus padding.
        EXPECT_FLOAT_EQ(left.x, 40.0f + 16.0f + 4.0f);
        EXPECT_FLOAT_EQ(left.y, 30.0f + 6.0f);
        m_Style.m_ImagePosition = kGUIImageAbove;
        // Stacked, the heights add up instead: 20 + 30 + 6 = 56.
        EXPECT_FLOAT_EQ(m_Style.CalcSize(State(), withImage).y, 20.0f + 30.0f + 6.0f);
        m_Style.m_ImagePosition = kGUITextOnly;
        EXPECT_FLOAT_EQ(m_Style.CalcSize(State(), withImage).x, 44.0f);

        m_Style.m_FixedWidth = 70.0f;
        // A fixed width replaces the whole result, padding included, so it is 70 and not 74. The
        // height is still measured until it is fixed as well.
        EXPECT_FLOAT_EQ(m_Style.CalcSize(State(), withImage).x, 70.0f);
        EXPECT_FLOAT_EQ(m_Style.CalcSize(State(), withImage).y, 26.0f);
        m_Style.m_FixedHeight = 12.0f;
        EXPECT_FLOAT_EQ(m_Style.CalcSize(State(), withImage).y, 12.0f);
        // CalcHeight honours the fixed height too, whatever width it is given.
        EXPECT_FLOAT_EQ(m_Style.CalcHeight(State(), withImage, 10.0f), 12.0f);
    }

    TEST_F(GUIStyleTest, WrappedTextsMeasureTheirHeightAtAWidthAndShrinkTo32)
    {
        m_Style.m_Padding.m_Left = 5;
        m_Style.m_Padding.m_Right = 5;
        m_Style.m_Padding.m_Top = 1;
        m_Style.m_Padding.m_Bottom = 1;
        const GUIContent words = Text("aaaa bbbb cccc dddd");
        // 190 points unwrapped.
        Vector2f widths = m_Style.CalcMinMaxWidth(State(), words);
        // Without wrapping the text cannot get narrower, so minimum and maximum are the same: 19
        // characters make 190, plus 10 of padding.
        EXPECT_FLOAT_EQ(widths.x, 200.0f);
        EXPECT_FLOAT_EQ(widths.y, 200.0f);
        m_Style.m_WordWrap = true;
        widths = m_Style.CalcMinMaxWidth(State(), words);
        // With wrapping the minimum text width drops to 32 and the padding is added after that,
        // giving 42. The maximum stays at the unwrapped width.
        EXPECT_FLOAT_EQ(widths.x, 32.0f + 10.0f);
        EXPECT_FLOAT_EQ(widths.y, 200.0f);
        // A 200-point text.
        widths = m_Style.CalcMinMaxWidth(State(), Text("aaaaaaaaa bbbbbbbbbb"));
        // The minimum does not follow the longest word: the second word alone is 100 points wide,
        // yet the result is still 42. The maximum is 20 characters, 200 points, plus 10.
        EXPECT_FLOAT_EQ(widths.x, 42.0f);
        EXPECT_FLOAT_EQ(widths.y, 210.0f);

        // Wrapped at 100 less the padding: two words a line.
        EXPECT_FLOAT_EQ(m_Style.CalcHeight(State(), words, 110.0f), 2.0f * 20.0f + 2.0f);
        // Of the 110 points 100 are left for text. Two words with their space take 90 and a third
        // would need 140, so four words made two lines. Without wrapping the same width yields a
        // single line.
        m_Style.m_WordWrap = false;
        EXPECT_FLOAT_EQ(m_Style.CalcHeight(State(), words, 110.0f), 20.0f + 2.0f);

        // A width beside the image: image only takes its width, image left adds it.
        GUIContent withImage = words;
        withImage.m_Image = MakeTexture(24, 8).GetInstanceID();
        EXPECT_FLOAT_EQ(m_Style.CalcMinMaxWidth(State(), withImage).x, 190.0f + 24.0f + 10.0f);
        m_Style.m_ImagePosition = kGUIImageOnly;
        // The text drops out in this mode, so both bounds are the image's 24 plus 10 of padding.
        EXPECT_FLOAT_EQ(m_Style.CalcMinMaxWidth(State(), withImage).x, 34.0f);
        EXPECT_FLOAT_EQ(m_Style.CalcMinMaxWidth(State(), withImage).y, 34.0f);
    }

    TEST_F(GUIStyleTest, TheStateFollowsHoverActiveFocusAndOnWhereTheyHaveBackgrounds)
    {
        Texture2D& texture = MakeTexture(4, 4);
        // The bits follow the order of the style's off states, so bit i gives state i a
        // background. H, A and F also cover the matching on state, as the loop below shows.
        constexpr uint32_t N = 1u << 0;
        constexpr uint32_t H = 1u << 1;
        constexpr uint32_t A = 1u << 2;
        constexpr uint32_t F = 1u << 3;
        // On-normal; the other on states take the off bits' meaning for the on look.
        constexpr uint32_t ON = 1u << 4;
        struct Case
        {
            const char* what;
            uint32_t backgrounds;
            bool hover, active, on, focus, enabled;
            int32_t expected;
        };
        // A state is a candidate only if its background is set, and the cases walk down the
        // fallbacks. Active needs hover as well, disabling removes hover but keeps the on look,
        // and the last case ends at normal although normal has no background here either.
        const Case cases[] = {
            { "hovered", N | H | A, true, false, false, false, true, GUIStyle::kHover },
            { "hovered and active", N | H | A, true, true, false, false, true, GUIStyle::kActive },
            { "hovered and active without an active background", N | H, true, true, false, false, true, GUIStyle::kHover },
            { "active but not hovered", N | H | A, false, true, false, false, true, GUIStyle::kNormal },
            { "hover without a background", N, true, false, false, false, true, GUIStyle::kNormal },
            { "focus", N | H | F, false, false, false, true, true, GUIStyle::kFocused },
            { "focus without a focused background takes hover", N | H, false, false, false, true, true, GUIStyle::kHover },
            { "disabled and hovered", N | H, true, false, false, false, false, GUIStyle::kNormal },
            { "on and hovered", ON | H, true, false, true, false, true, GUIStyle::kOnNormal + GUIStyle::kHover },
            { "on, nothing else", ON, false, false, true, false, true, GUIStyle::kOnNormal },
            { "disabled and on", ON | H, true, false, true, false, false, GUIStyle::kOnNormal },
            { "disabled and on without an on background", H, true, false, true, false, false, GUIStyle::kNormal },
        };
        for (const Case& c : cases)
        {
            GUIStyle style;
            for (int32_t i = 0; i < GUIStyle::kStateCount; ++i)
            {
                // Off states take their own bit. On states past on-normal reuse the off bit at the
                // same distance, so H fills both kHover and kOnNormal + kHover, while on-normal
                // has a bit of its own that lets a case leave it out.
                const uint32_t bit = i >= GUIStyle::kOnNormal ? (i == GUIStyle::kOnNormal ? ON : 1u << (i - GUIStyle::kOnNormal)) : 1u << i;
                style.m_States[i].m_Background.m_InstanceID = (c.backgrounds & bit) != 0 ? texture.GetInstanceID() : 0;
            }
            State().m_Enabled = c.enabled ? 1 : 0;
            const GUIStyleState& chosen = style.GetStyleState(State(), c.hover, c.active, c.on, c.focus);
            // The chosen state is a reference into the style's own array, so subtracting the array
            // start gives its index.
            EXPECT_EQ(&chosen - style.m_States, c.expected) << c.what;
        }
    }

    TEST_F(GUIStyleTest, CursorPositionsAndIndicesFollowTheGlyphsAndClampIndices)
    {
        m_Style.m_Padding.m_Left = 4;
        m_Style.m_Padding.m_Top = 2;
        m_Style.m_ContentOffset = Vector2f(1, 0);
        const GUIContent play = Text("Play");
        const Rectf rect(10, 20, 200, 30);
        const Vector2f start = m_Style.GetCursorPixelPosition(State(), rect, play, 0);
        // The text origin is rect, padding and content offset added up: x 10 + 4 + 1 = 15, y 20 +
        // 2 + 0 = 22. Each glyph then advances 10, putting index 2 at 35 and the end at 55.
        EXPECT_FLOAT_EQ(start.x, 15.0f);
        EXPECT_FLOAT_EQ(start.y, 22.0f);
        EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(State(), rect, play, 2).x, 35.0f);
        const Vector2f end = m_Style.GetCursorPixelPosition(State(), rect, play, 4);
        EXPECT_FLOAT_EQ(end.x, 55.0f);
        // Indices beyond the text sit at its ends.
        for (int32_t index : { 5, 1000, 0x7FFFFFFF })
            EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(State(), rect, play, index).x, end.x) << index;
        EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(State(), rect, play, -3).x, start.x);
        // The point lies one past the boundary at 35, which is nearest to index 2. A point far to
        // the right gives the text length, 4.
        EXPECT_EQ(m_Style.GetCursorStringIndex(State(), rect, play, Vector2f(36, 25)), 2);
        EXPECT_EQ(m_Style.GetCursorStringIndex(State(), rect, play, Vector2f(500, 25)), 4);

        // The clip offset moves positions and points alike.
        m_Style.m_ClipOffset = Vector2f(-20, 0);
        // The offset of -20 moves the cursor from 35 to 15. The point at 16 then stands for 36 in
        // unshifted space, so it still finds index 2, and the two queries remain inverses of each
        // other.
        EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(State(), rect, play, 2).x, 15.0f);
        EXPECT_EQ(m_Style.GetCursorStringIndex(State(), rect, play, Vector2f(16, 25)), 2);

        // Without a text module: the origin and index 0.
        SetITextRendering(nullptr);
        EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(State(), rect, play, 2).x, 0.0f);
        EXPECT_EQ(m_Style.GetCursorStringIndex(State(), rect, play, Vector2f(36, 25)), 0);
    }

    TEST_F(GUIStyleTest, AButtonClicksOnlyOnAPressAndReleaseInsideOrSpaceWithFocus)
    {
        const Rectf rect(10, 10, 50, 20);
        const Vector2f inside(20, 15);
        const Vector2f outside(100, 100);
        GUIContent content = Text("Go");
        SharedGUIState& shared = *State().m_Shared;

        // Press inside, drag out, release outside.
        Begin(kGUIEventMouseDown, inside);
        EXPECT_FALSE(GUI::DoButton(State(), rect, content, m_Style));
        // The press makes the button the hot control and consumes the event, though a press alone
        // is not yet a click. The ID is kept for the focus check at the end of the test.
        EXPECT_EQ(State().GetCurrentEvent().type, kGUIEventUsed);
        const int32_t id = shared.m_HotControl;
        EXPECT_NE(id, 0);
        Begin(kGUIEventMouseDrag, outside);
        EXPECT_FALSE(GUI::DoButton(State(), rect, content, m_Style));
        // A hot button goes on consuming drags outside its rect, so other controls do not react to
        // a drag that began here.
        EXPECT_EQ(State().GetCurrentEvent().type, kGUIEventUsed);
        Begin(kGUIEventMouseUp, outside);
        // The release outside frees the hot control and is consumed, but counts as no click, so
        // the changed flag stays 0.
        EXPECT_FALSE(GUI::DoButton(State(), rect, content, m_Style));
        EXPECT_EQ(shared.m_HotControl, 0);
        EXPECT_EQ(State().GetCurrentEvent().type, kGUIEventUsed);
        EXPECT_EQ(State().m_Changed, 0);

        // Press outside, release inside: never hot.
        Begin(kGUIEventMouseDown, outside);
        EXPECT_FALSE(GUI::DoButton(State(), rect, content, m_Style));
        EXPECT_EQ(shared.m_HotControl, 0);
        Begin(kGUIEventMouseUp, inside);
        EXPECT_FALSE(GUI::DoButton(State(), rect, content, m_Style));
        // A button that is not hot leaves the release unconsumed for other controls, even with the
        // mouse over it.
        EXPECT_EQ(State().GetCurrentEvent().type, kGUIEventMouseUp);

        // Press and release inside.
        Begin(kGUIEventMouseDown, inside);
        GUI::DoButton(State(), rect, content, m_Style);
        Begin(kGUIEventMouseUp, inside);
        EXPECT_TRUE(GUI::DoButton(State(), rect, content, m_Style));
        EXPECT_EQ(State().m_Changed, 1);
        // Cleared by hand so that the later check on the space key sees a flag set by that key
        // press and not by this click.
        State().m_Changed = 0;

        // Space counts only with keyboard focus.
        InputEvent& key = Begin(kGUIEventKeyDown, outside);
        // The mouse is outside the rect for both key presses, so the click can come from keyboard
        // focus alone.
        key.character = ' ';
        EXPECT_FALSE(GUI::DoButton(State(), rect, content, m_Style));
        // The ID from the first press still names this button, because each Begin restarts the
        // owner's pass and the button is the first control in it.
        State().m_KeyboardControl = id;
        Begin(kGUIEventKeyDown, outside).character = ' ';
        EXPECT_TRUE(GUI::DoButton(State(), rect, content, m_Style));
        EXPECT_EQ(State().GetCurrentEvent().type, kGUIEventUsed);
        EXPECT_EQ(State().m_Changed, 1);
    }

    TEST_F(GUIStyleTest, TooltipsAreTakenOnlyUnderTheMouseInsideTheVisibleClip)
    {
        GUIContent content = Text("Label");
        const std::vector<uint16_t> tip = U16("tip");
        content.m_Tooltip.assign(tip.begin(), tip.end());
        const Rectf rect(0, 0, 100, 20);

        // Inside the label and the clip.
        Begin(kGUIEventRepaint, Vector2f(5, 5));
        GUI::DoLabel(State(), rect, content, m_Style);
        ASSERT_NE(State().GetMouseTooltip(), nullptr);
        EXPECT_EQ(State().GetMouseTooltip()->size(), 3u);

        // Inside the label but outside a clip region that shows only its right half.
        State().SetMouseTooltip(nullptr, 0);
        InputEvent& event = Begin(kGUIEventRepaint, Vector2f(5, 5));
        // The scroll of -50 cancels the region's position of 50, so the label's left half falls
        // before the visible part. The mouse position is set again after the push, making it (5,
        // 5) in the region's own space: inside the label, left of the visible start at 50.
        State().m_ClipStack.Push(event, Rectf(50, 0, 100, 20), Vector2f(-50, 0), Vector2f(0, 0), false);
        event.mousePosition = Vector2f(5, 5);
        GUI::DoLabel(State(), rect, content, m_Style);
        EXPECT_EQ(State().GetMouseTooltip(), nullptr);
        // Popped before the next Begin so that pushes and pops stay balanced.
        State().m_ClipStack.Pop(event);

        // A label takes no tooltip outside a repaint.
        Begin(kGUIEventMouseMove, Vector2f(5, 5));
        GUI::DoLabel(State(), rect, content, m_Style);
        EXPECT_EQ(State().GetMouseTooltip(), nullptr);

        // A button under the mouse takes it as the mouse tooltip, and as the keyboard one with focus.
        Begin(kGUIEventMouseMove, Vector2f(5, 5));
        GUI::DoButton(State(), rect, content, m_Style);
        // The mouse-move pass serves to give the button an ID, and the assertion guards back()
        // against an empty list. The repaint that follows reuses the ID, so focus set in between
        // applies to the same button.
        ASSERT_FALSE(m_Owner.m_IDs.empty());
        State().m_KeyboardControl = m_Owner.m_IDs.back().id;
        Begin(kGUIEventRepaint, Vector2f(5, 5));
        GUI::DoButton(State(), rect, content, m_Style);
        EXPECT_NE(State().GetMouseTooltip(), nullptr);
        EXPECT_NE(State().GetKeyboardTooltip(), nullptr);
        EXPECT_EQ(State().m_MouseUsed, 1);
    }

    TEST_F(GUIStyleTest, OnlyRectsAboveOrBelowTheVisibleRectAreCulled)
    {
        // Inside a region 100 down and 50 high, from x 200: every draw that is not culled loads the
        // visible rect as the clip rect.
        InputEvent& event = Begin(kGUIEventRepaint, Vector2f(0, 0));
        State().m_ClipStack.Push(event, Rectf(200, 100, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        // A value that the clip rect does not take from this region, so any change after Draw
        // shows that drawing went past the cull check.
        const Rectf sentinel(1, 2, 3, 4);
        struct Case
        {
            Rectf rect;
            bool drawn;
        };
        // Rects are relative to the region, whose visible part runs from y 0 to 50. Touching an
        // edge still draws: -30 + 30 = 0 and a top of 50 both count, while an end at -10 or a top
        // of 50.5 does not. The last two lie far to the side and are drawn all the same, as x
        // plays no part in culling.
        const Case cases[] = {
            { Rectf(10, -30, 40, 20), false },
            { Rectf(10, -30, 40, 30), true },
            { Rectf(10, 50, 40, 20), true },
            { Rectf(10, 50.5f, 40, 20), false },
            { Rectf(-500, 10, 40, 20), true },
            { Rectf(5000, 10, 40, 20), true },
        };
        for (const Case& c : cases)
        {
            // Reset before each draw, or a rect loaded by an earlier case would pass for one
            // loaded by this case.
            SetGUIClipRect(sentinel);
            m_Style.Draw(State(), c.rect, GUIContent(), false, false, false, false);
            const bool loaded = GetGUIClipRect().x != sentinel.x;
            EXPECT_EQ(loaded, c.drawn) << c.rect.x << ", " << c.rect.y;
        }
        State().m_ClipStack.Pop(event);
    }

    TEST_F(GUIStyleTest, AnImageOfNoSizeCountsAsNone)
    {
        GUIContent content;
        content.m_Image = MakeTexture(0, 0).GetInstanceID();
        // The texture object exists and its ID is valid, so null here comes from its size. The 8x8
        // texture at the end shows that the same path does return an image.
        EXPECT_EQ(content.GetImage(), nullptr);
        m_Style.m_ImagePosition = kGUIImageOnly;
        const Vector2f size = m_Style.CalcSize(State(), content);
        // With image only and no usable image there is nothing to measure, and the one-line height
        // given to empty content in the default mode does not apply.
        EXPECT_FLOAT_EQ(size.x, 0.0f);
        EXPECT_FLOAT_EQ(size.y, 0.0f);
        content.m_Image = MakeTexture(8, 8).GetInstanceID();
        EXPECT_NE(content.GetImage(), nullptr);
    }
}

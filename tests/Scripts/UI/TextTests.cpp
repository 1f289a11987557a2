// The UI text: its settings record and the repair after loading, the font texture tracker's lists and
// its subscription to the rebuild event, the setters' marking, the pixels per unit of dynamic and
// bitmap fonts, the glyph quads without the generator's closing quad, the pixel snap of the
// reference corner, the layout sizes and the reaction to a texture rebuild inside and outside a pass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Text/Font.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Font;
    using OrvixEngine::TextAnchor;
    using OrvixEngine::UIVertex;
    using OrvixEngine::Vector2;
    using UI::FontTextureTracker;
    using UI::Text;
    using UI::TextFontSettings;

    // Shared setup for the text tests: fonts with known metrics, canvases, texts under them and
    // counters for their markings. The expected positions and sizes further down follow from the
    // numbers in these helpers, so changing a glyph width or a default rect size here changes
    // those results too.
    class TextTest : public UIGraphicsTest
    {
    protected:
        static TarmicString* Str(const char* text) { return Tarmic::StringNewUTF8(text); }

        // The order matters. The base teardown comes first, so that the texts leave the tracker
        // with their objects while their fonts still exist. The fonts are destroyed after that,
        // and the tracker is checked last.
        void TearDown() override
        {
            UIGraphicsTest::TearDown();
            // The fonts the test made go with it.
            std::vector<::Object*> fonts;
            ::Object::FindObjectsOfType(TextRenderingPrivate::Font::kClassID, fonts, false);
            // The fonts were gathered into a vector beforehand, so destroying one does not disturb
            // the loop.
            for (::Object* font : fonts)
                DestroySingleObject(font);
            // The tracker's state is static and outlives the fixture. A list left behind here
            // would upset the next test, since some of them expect exact font counts or an
            // unsubscribed tracker at their start.
            EXPECT_EQ(FontTextureTracker::TrackedFontCount(), 0) << "every text left the tracker with its object";
            EXPECT_FALSE(FontTextureTracker::IsSubscribed());
        }

        // A bitmap font of the size: every printable ASCII character 10 pixels wide and 16 high.
        static Font* MakeBitmapFont(int32_t size = 20)
        {
            // The scripting font is a wrapper around a native one. The size and line metrics are
            // written straight into the native object behind m_CachedPtr, while the characters go
            // through the wrapper's own setter.
            Font* font = Font::New(Str("Test Bitmap Font"));
            auto* native = static_cast<TextRenderingPrivate::Font*>(font->m_CachedPtr);
            native->m_FontSize = size;
            native->m_LineSpacing = 20.0f;
            native->m_Ascent = 16.0f;
            // The range 32 to 126 holds 95 codes, so slot c - 32 runs from 0 to 94. The letter
            // 'a', code 97, lands in slot 65.
            Tarmic::Array<OrvixEngine::CharacterInfo>* infos = Tarmic::Array<OrvixEngine::CharacterInfo>::New(95);
            for (int32_t c = 32; c < 127; ++c)
            {
                OrvixEngine::CharacterInfo& info = infos->Data()[c - 32];
                // Resets the slot first, so the fields not named below hold their default values.
                info = OrvixEngine::CharacterInfo{};
                info.index = c;
                info.width = 10.0f;
                // Every character shares the same texture cell. That is enough here, because the
                // tests compare positions, colours and counts and never texture coordinates.
                info.uv = OrvixEngine::Rect::Make(0.0f, 0.0f, 1.0f / 16.0f, 1.0f / 16.0f);
                // The negative height makes the glyph reach from y 0 down to -16, while its width
                // runs from 0 to 10.
                info.vert = OrvixEngine::Rect::Make(0.0f, 0.0f, 10.0f, -16.0f);
            }
            font->set_characterInfo(infos);
            return font;
        }

        // Returns the root object to parent texts to and keeps the canvas component in m_Canvas. A
        // second call replaces m_Canvas, so it refers to the canvas made last.
        GameObject& MakeCanvas(bool pixelPerfect = false)
        {
            GameObject& root = MakeUIObject("canvas", 400.0f, 400.0f);
            m_Canvas = AddCanvas(root);
            auto* native = static_cast<::UI::Canvas*>(m_Canvas->m_CachedPtr);
            native->SetRenderMode(::UI::kScreenSpaceOverlay);
            native->SetPixelPerfect(pixelPerfect);
            return root;
        }

        // A null font is allowed and gives a text that the tracker does not list. With the default
        // size the rect is centred on its pivot, so its edges lie at x -100 and 100 and at y -25
        // and 25.
        Text* MakeText(GameObject& parent, Font* font, const char* text, float width = 200.0f, float height = 50.0f)
        {
            GameObject& object = MakeUIObject("text", width, height, &parent);
            Text* label = AddUI<Text>(object);
            label->set_font(font);
            label->set_text(Str(text));
            return label;
        }

        // Runs one rebuild pass by hand. Besides building, it clears the dirty flags left by
        // setup, which is why tests call it before checking what a later step marks.
        static void RunPass() { UI::CanvasRebuildRegistry::get_Instance()->PerformUpdate(); }

        OrvixEngine::Canvas* m_Canvas = nullptr;

        // Counts of the text's vertex and layout markings from now on.
        struct Marks
        {
            int vertices = 0;
            int layout = 0;
        };
        // Counting starts at the call, so tests run a pass and attach the counters after their
        // setup. The listeners write through the pointer, so the caller reads the running totals
        // in its own record.
        static void Watch(Text* text, Marks* marks)
        {
            text->AddVerticesDirtyListener(UI::Graphic::Listener::FromLambda([marks] { ++marks->vertices; }));
            text->AddLayoutDirtyListener(UI::Graphic::Listener::FromLambda([marks] { ++marks->layout; }));
        }
    };

    // ---- the settings record ------------------------------------------------------------------

    TEST_F(TextTest, SettingsStartFromTheDefaultsAndLoadedSizesAreClamped)
    {
        // A record made with New is all zeros, unlike the one from get_Default below, which
        // carries usable sizes, rich text and a line spacing of 1.
        TextFontSettings* plain = TextFontSettings::New();
        EXPECT_EQ(plain->get_fontSize(), 0);
        EXPECT_EQ(plain->get_maxSize(), 0);
        EXPECT_FALSE(plain->get_richText());
        EXPECT_EQ(plain->get_lineSpacing(), 0.0f);

        TextFontSettings* defaults = TextFontSettings::get_Default();
        // Were the record shared, changing the settings of one text would change the defaults of
        // every later one.
        EXPECT_NE(defaults, TextFontSettings::get_Default()) << "a new record every time";
        EXPECT_EQ(defaults->get_font(), nullptr);
        EXPECT_EQ(defaults->get_fontSize(), 14);
        EXPECT_EQ(defaults->get_minSize(), 10);
        EXPECT_EQ(defaults->get_maxSize(), 40);
        EXPECT_EQ(defaults->get_alignment(), TextAnchor::UpperLeft);
        EXPECT_TRUE(defaults->get_richText());
        EXPECT_FALSE(defaults->get_bestFit());
        EXPECT_EQ(defaults->get_horizontalOverflow(), OrvixEngine::HorizontalWrapMode::Wrap);
        EXPECT_EQ(defaults->get_verticalOverflow(), OrvixEngine::VerticalWrapMode::Truncate);
        EXPECT_EQ(defaults->get_lineSpacing(), 1.0f);

        struct Case
        {
            int32_t stored, loaded;
        };
        // Loading clamps to 0 through 300: 500 becomes 300 and -3 becomes 0. The limits themselves
        // and a value between them, such as 17, come through unchanged.
        for (Case c : { Case{ 500, 300 }, Case{ -3, 0 }, Case{ 300, 300 }, Case{ 0, 0 }, Case{ 17, 17 } })
        {
            TextFontSettings* settings = TextFontSettings::New();
            settings->set_fontSize(c.stored);
            settings->set_minSize(c.stored);
            settings->set_maxSize(c.stored);
            // Called by hand in place of a real load, since this is the step that repairs sizes
            // stored out of range.
            settings->OnAfterDeserialize();
            EXPECT_EQ(settings->get_fontSize(), c.loaded) << c.stored;
            EXPECT_EQ(settings->get_minSize(), c.loaded) << c.stored;
            EXPECT_EQ(settings->get_maxSize(), c.loaded) << c.stored;
        }
    }

    // ---- the tracker --------------------------------------------------------------------------

    TEST_F(TextTest, TrackerListsTextsByFontAndListensOnlyWhileItHasAny)
    {
        GameObject& canvas = MakeCanvas();
        Font* first = MakeBitmapFont();
        Font* second = MakeBitmapFont();
        Text* none = MakeText(canvas, nullptr, "none");
        EXPECT_EQ(FontTextureTracker::TrackedFontCount(), 0) << "a text without a font is not listed";
        EXPECT_FALSE(FontTextureTracker::IsSubscribed());

        Text* a = MakeText(canvas, first, "a");
        Text* b = MakeText(canvas, first, "b");
        Text* c = MakeText(canvas, second, "c");
        EXPECT_TRUE(FontTextureTracker::IsSubscribed());
        // The text is already listed, because setting its font in MakeText tracked it. This second
        // call must not add a duplicate.
        FontTextureTracker::TrackText(a);
        EXPECT_EQ(FontTextureTracker::TrackedTextCount(first), 2) << "tracking twice keeps one entry";
        EXPECT_EQ(FontTextureTracker::TrackedTextCount(second), 1);

        // A rebuild of one font's texture reaches only its texts.
        RunPass();
        // Raises the rebuild event for the first font only. The pass just before it cleared the
        // flags set while the texts were made, so a dirty flag now can come only from the event.
        Font::InvokeTextureRebuilt_Internal(first);
        EXPECT_TRUE(a->IsVerticesDirty() && b->IsVerticesDirty());
        EXPECT_FALSE(c->IsVerticesDirty() || none->IsVerticesDirty());
        RunPass();

        // Changing the font moves the text's entry.
        c->set_font(first);
        // The first font had two texts and gains c, which makes three. The second font's list is
        // now empty and is dropped with its key, so one tracked font remains.
        EXPECT_EQ(FontTextureTracker::TrackedTextCount(first), 3);
        EXPECT_EQ(FontTextureTracker::TrackedFontCount(), 1);
        // Untracks by hand while the texts are still enabled and still have their font. The entry
        // must go when its last text does, not when the font changes.
        for (Text* text : { a, b, c })
            FontTextureTracker::UntrackText(text);
        EXPECT_EQ(FontTextureTracker::TrackedFontCount(), 0);
        EXPECT_FALSE(FontTextureTracker::IsSubscribed()) << "the last untrack unsubscribes";
        // Clears any flag still set, so that the check after the next event sees only what that
        // event did.
        RunPass();
        Font::InvokeTextureRebuilt_Internal(first);
        EXPECT_FALSE(a->IsVerticesDirty()) << "nobody is told any more";

        FontTextureTracker::TrackText(a);
        EXPECT_TRUE(FontTextureTracker::IsSubscribed()) << "subscribed again at the next text";
        a->gameObject()->SetActive(false);
        // These two were already untracked by hand above, so disabling them also covers an untrack
        // that finds no entry.
        for (Text* text : { b, c })
            text->gameObject()->SetActive(false);
        EXPECT_EQ(FontTextureTracker::TrackedFontCount(), 0) << "disabling untracks";
    }

    // Covers the case where the font goes before the text that uses it. Removing the entry must
    // still work with a destroyed font as its key, or the count would stay at 2 and the
    // subscription would outlive the last text.
    TEST_F(TextTest, AFontDestroyedUnderItsTextsLeavesNoEntryBehind)
    {
        GameObject& canvas = MakeCanvas();
        Font* doomed = MakeBitmapFont();
        Font* kept = MakeBitmapFont();
        Text* orphan = MakeText(canvas, doomed, "orphan");
        Text* other = MakeText(canvas, kept, "other");
        ASSERT_EQ(FontTextureTracker::TrackedFontCount(), 2);
        // Destroys the font at once, so that it is already gone when the text is disabled on the
        // next line.
        OrvixEngine::Object::DestroyImmediate(doomed);
        orphan->gameObject()->SetActive(false);
        EXPECT_EQ(FontTextureTracker::TrackedFontCount(), 1) << "the dead font's list went with the text";
        EXPECT_EQ(FontTextureTracker::TrackedTextCount(kept), 1) << "the other font's text stays";
        other->gameObject()->SetActive(false);
        EXPECT_FALSE(FontTextureTracker::IsSubscribed());
    }

    // ---- setters and marking ------------------------------------------------------------------

    TEST_F(TextTest, SettersMarkOnlyWhatAChangeTouches)
    {
        GameObject& canvas = MakeCanvas();
        Text* text = MakeText(canvas, MakeBitmapFont(), "hello");
        RunPass();
        Marks marks;
        Watch(text, &marks);

        // The argument is a newly made string with the same letters, so the setter has to compare
        // contents rather than object identity.
        text->set_text(Str("hello"));
        EXPECT_EQ(marks.vertices + marks.layout, 0) << "an equal string marks nothing";
        text->set_text(Str("world"));
        EXPECT_EQ(marks.vertices, 1);
        EXPECT_EQ(marks.layout, 1);
        // Null is stored as an empty string, which is why the length can be read from get_text
        // below without a null check.
        text->set_text(nullptr);
        EXPECT_EQ(marks.vertices, 2) << "null on a non-empty text marks the vertices";
        EXPECT_EQ(marks.layout, 1) << "and not the layout";
        EXPECT_EQ(text->get_text()->m_Length, 0);
        text->set_text(nullptr);
        text->set_text(Str(""));
        EXPECT_EQ(marks.vertices, 2) << "null or empty on an empty text marks nothing";

        // These three values are those of the default settings record, which the text still has,
        // so each setter must see that nothing changes.
        text->set_fontSize(14);
        text->set_alignment(TextAnchor::UpperLeft);
        text->set_lineSpacing(1.0f);
        EXPECT_EQ(marks.vertices, 2) << "settings equal to the defaults mark nothing";
        text->set_fontSize(20);
        text->set_alignment(TextAnchor::MiddleCenter);
        text->set_richText(false);
        text->set_lineSpacing(1.5f);
        // Four settings changed and each marked both kinds once: vertices go from 2 to 6 and
        // layout from 1 to 5.
        EXPECT_EQ(marks.vertices, 6);
        EXPECT_EQ(marks.layout, 5);
        EXPECT_EQ(text->get_fontSize(), 20);
        EXPECT_EQ(text->get_alignment(), TextAnchor::MiddleCenter);

        text->set_color(OrvixEngine::Color::Make(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(marks.vertices, 7) << "the colour marks the vertices through the graphic";
        EXPECT_EQ(text->GetGenerationSettings(Vector2::Make(0.0f, 0.0f)).color.g, 0.0f) << "and reaches the generator";
    }

    // ---- pixels per unit and generation settings ----------------------------------------------

    TEST_F(TextTest, BitmapFontsScaleByTheirOwnSizeAndDynamicOnesByTheCanvas)
    {
        GameObject& canvas = MakeCanvas();
        // The scale of 1.5 differs from the font's own ratio of 2, so the checks can tell which of
        // the two a text used.
        m_Canvas->set_scaleFactor(1.5f);
        Text* text = MakeText(canvas, MakeBitmapFont(32), "x");
        text->set_fontSize(16);
        text->set_bestFit(true);
        // The font's size divided by the text's size: 32 / 16 = 2. The canvas scale plays no part.
        EXPECT_EQ(text->get_pixelsPerUnit(), 2.0f);
        const OrvixEngine::TextLayoutSettings settings = text->GetGenerationSettings(Vector2::Make(10.0f, 20.0f));
        EXPECT_EQ(settings.fontSize, 0) << "a bitmap font draws at its own size";
        EXPECT_EQ(settings.resizeTextMinSize, 0);
        EXPECT_EQ(settings.resizeTextMaxSize, 0);
        EXPECT_EQ(settings.scaleFactor, 2.0f);
        // The best fit flag is passed on even for a bitmap font, although the size limits that go
        // with it are zero.
        EXPECT_TRUE(settings.resizeTextForBestFit);
        EXPECT_EQ(settings.generationExtents.x, 10.0f);
        // This is the pivot of the rect, not of the alignment: the text is still aligned to the
        // upper left, whose anchor pivot would give x 0.
        EXPECT_EQ(settings.pivot.x, 0.5f);
        EXPECT_FALSE(settings.updateBounds);

        // A size of zero cannot serve as the divisor of 32 / size, so the result falls back to 1.
        text->set_fontSize(0);
        EXPECT_EQ(text->get_pixelsPerUnit(), 1.0f) << "no size asked";
        Text* fontless = MakeText(canvas, nullptr, "x");
        EXPECT_EQ(fontless->get_pixelsPerUnit(), 1.5f) << "without a font, as a dynamic font: the canvas's scale";
        // Made without a parent, so this text has no canvas above it to take a scale from.
        GameObject& loose = MakeUIObject("loose", 10.0f, 10.0f);
        EXPECT_EQ(AddUI<Text>(loose)->get_pixelsPerUnit(), 1.0f) << "no canvas";
    }

    TEST_F(TextTest, AnchorsGiveTheirPivots)
    {
        // The rows follow the anchor values 0 to 8, left to right and then top to bottom, with y 1
        // at the top. Anchor 5 is in the middle row and the right column, which gives (1, 0.5).
        const float expected[9][2] = { { 0, 1 }, { 0.5f, 1 }, { 1, 1 }, { 0, 0.5f }, { 0.5f, 0.5f }, { 1, 0.5f }, { 0, 0 }, { 0.5f, 0 }, { 1, 0 } };
        for (int32_t anchor = 0; anchor < 9; ++anchor)
        {
            const Vector2 pivot = Text::GetTextAnchorPivot(static_cast<TextAnchor>(anchor));
            EXPECT_EQ(pivot.x, expected[anchor][0]) << anchor;
            EXPECT_EQ(pivot.y, expected[anchor][1]) << anchor;
        }
        // A value outside the nine anchors gives the zero pivot instead of failing.
        const Vector2 other = Text::GetTextAnchorPivot(static_cast<TextAnchor>(42));
        EXPECT_EQ(other.x + other.y, 0.0f);
    }

    // ---- geometry -----------------------------------------------------------------------------

    TEST_F(TextTest, GlyphQuadsLeaveOutTheClosingQuad)
    {
        GameObject& canvas = MakeCanvas();
        Text* text = MakeText(canvas, MakeBitmapFont(), "ab");
        const std::vector<UIVertex> vertices = Build(text);
        // The generator emits three quads for "ab", one per letter and a closing one. Two are
        // kept, which makes 8 vertices and, at six indices each, 12 indices.
        EXPECT_EQ(vertices.size(), 8u);
        EXPECT_EQ(UI::Graphic::get_sharedVertexHelper()->IndexCount(), 12) << "four triangles";
        // Upper left in a 200 x 50 rect centred on its pivot: the first glyph starts at the left edge.
        float minX = INFINITY, maxY = -INFINITY;
        for (const UIVertex& v : vertices)
        {
            minX = std::fmin(minX, v.position.x);
            maxY = std::fmax(maxY, v.position.y);
        }
        EXPECT_NEAR(minX, -100.0f, 0.01f);
        // Only an upper bound: the top of the glyphs may lie below the rect's top edge at 25 but
        // not above it.
        EXPECT_LE(maxY, 25.01f);

        // A one-letter text has one quad; a fontless one leaves the builder as it was.
        text->set_text(Str("a"));
        EXPECT_EQ(Build(text).size(), 4u);
        GameObject& bare = MakeUIObject("bare", 50.0f, 50.0f, &canvas);
        Text* fontless = AddUI<Text>(bare);
        fontless->set_text(Str("abc"));
        // The builder is shared between graphics, so at this point it still holds the four
        // vertices of the letter built just before.
        UI::VertexHelper* builder = UI::Graphic::get_sharedVertexHelper();
        // Called directly, because the check is that a text without a font returns before it
        // touches the builder, not even clearing it.
        fontless->OnPopulateMesh(builder);
        EXPECT_EQ(builder->VertexCount(), 4) << "the builder keeps the earlier text's quad";
    }

    // A coloured run keeps its own colour on its glyphs' vertices; the text's colour holds elsewhere.
    TEST_F(TextTest, ARichTextColourRunColoursItsOwnGlyphs)
    {
        GameObject& canvas = MakeCanvas();
        // The opening tag is 15 characters long, 0 to 14, so "a" is 15. The closing tag takes 16
        // to 23 and "b" is 24, which makes 25 characters in all.
        Text* text = MakeText(canvas, MakeBitmapFont(), "<color=#d04000>a</color>b");
        // In bytes this is 51, 102, 153 and 255, from 0.2, 0.4, 0.6 and 1 times 255. These are the
        // values expected for "b" below.
        text->set_color(OrvixEngine::Color{ 0.2f, 0.4f, 0.6f, 1.0f });
        // One quad per character, the tags' own empty: "a" is character 15, "b" character 24.
        const std::vector<UIVertex> vertices = Build(text);
        // An assertion rather than an expectation, because the loop below indexes up to vertex 99.
        ASSERT_EQ(vertices.size(), 25u * 4u);
        const struct
        {
            size_t character;
            OrvixEngine::Color32 color;
        } glyphs[] = { { 15, OrvixEngine::Color32{ 0xd0, 0x40, 0x00, 0xff } }, { 24, OrvixEngine::Color32{ 51, 102, 153, 255 } } };
        // Four vertices per character: 60 to 63 for "a" and 96 to 99 for "b".
        for (const auto& glyph : glyphs)
            for (size_t i = glyph.character * 4; i < glyph.character * 4 + 4; ++i)
            {
                const OrvixEngine::Color32 c = vertices[i].color;
                EXPECT_EQ(c.r, glyph.color.r) << "vertex " << i;
                EXPECT_EQ(c.g, glyph.color.g) << "vertex " << i;
                EXPECT_EQ(c.b, glyph.color.b) << "vertex " << i;
                EXPECT_EQ(c.a, glyph.color.a) << "vertex " << i;
            }

        // Without rich text the tags are letters in the text's colour.
        text->set_richText(false);
        // Red alone tells the two apart: 51 is the text's colour, while the run's would be 0xd0,
        // or 208.
        for (const UIVertex& v : Build(text))
            EXPECT_EQ(v.color.r, 51);
    }

    // The generator works in the font's pixels, and the vertices are then divided by the pixels
    // per unit. Here 32 / 16 gives 2, so a 10-pixel glyph ends up 5 units wide.
    TEST_F(TextTest, BitmapGlyphsShrinkByThePixelsPerUnit)
    {
        GameObject& canvas = MakeCanvas();
        Text* text = MakeText(canvas, MakeBitmapFont(32), "a");
        text->set_fontSize(16);
        const std::vector<UIVertex> vertices = Build(text);
        ASSERT_EQ(vertices.size(), 4u);
        float minX = INFINITY, maxX = -INFINITY;
        for (const UIVertex& v : vertices)
        {
            minX = std::fmin(minX, v.position.x);
            maxX = std::fmax(maxX, v.position.x);
        }
        EXPECT_NEAR(maxX - minX, 5.0f, 0.01f) << "a 10-pixel glyph at 2 pixels per unit";
    }

    // Builds the same text on two canvases that differ only in pixel snapping, so the difference
    // between matching vertices is the snap itself.
    TEST_F(TextTest, APixelPerfectCanvasMovesEveryVertexByTheCornersSnap)
    {
        GameObject& sharp = MakeCanvas(true);
        GameObject& soft = MakeCanvas(false);
        // 201 wide: the left edge lies at -100.5, half a pixel off the grid.
        Text* snapped = MakeText(sharp, MakeBitmapFont(), "ab", 201.0f, 51.0f);
        Text* plain = MakeText(soft, MakeBitmapFont(), "ab", 201.0f, 51.0f);
        const std::vector<UIVertex> a = Build(snapped);
        const std::vector<UIVertex> b = Build(plain);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        // The upper left corner of a 201 x 51 rect centred on its pivot, the corner that the
        // default alignment refers to.
        const Vector2 reference = Vector2::Make(-100.5f, 25.5f);
        const Vector2 offset = snapped->SnapPointToPixels(reference) - reference;
        // Without a real offset the loop below would also pass if no snapping took place.
        EXPECT_GT(std::fabs(offset.x) + std::fabs(offset.y), 0.1f) << "the corner is off the grid";
        for (size_t i = 0; i < a.size(); ++i)
        {
            // The same offset applies to each vertex. Snapping vertices one by one would change
            // the glyphs' widths and the gaps between them.
            EXPECT_NEAR(a[i].position.x - b[i].position.x, offset.x, 1e-4f) << i;
            EXPECT_NEAR(a[i].position.y - b[i].position.y, offset.y, 1e-4f) << i;
        }
    }

    TEST_F(TextTest, NoFontBuildsNoGeometry)
    {
        GameObject& canvas = MakeCanvas();
        Text* text = MakeText(canvas, nullptr, "abc");
        // The shared builder may still hold vertices from an earlier build, so it is emptied to
        // make the zero below meaningful.
        UI::Graphic::get_sharedVertexHelper()->Clear();
        text->ApplyGeometry();
        EXPECT_EQ(UI::Graphic::get_sharedVertexHelper()->VertexCount(), 0);
        // The native renderer must have received no mesh at all, not merely an empty builder.
        EXPECT_EQ(static_cast<::UI::CanvasRenderer*>(text->get_canvasRenderer()->m_CachedPtr)->GetMeshData(), nullptr);
    }

    // ---- layout sizes -------------------------------------------------------------------------

    TEST_F(TextTest, PreferredSizesComeFromTheLayoutGenerator)
    {
        GameObject& canvas = MakeCanvas();
        Text* text = MakeText(canvas, MakeBitmapFont(), "abcd", 25.0f, 10.0f);
        // Matches the font's size, so one pixel is one unit. At the default size of 14 the ratio
        // would be 20 / 14 and the widths below would shrink.
        text->set_fontSize(20);
        // The preferred width ignores the rect's width of 25, while the preferred height read next
        // wraps at it: two glyphs take 20 units and a third would need 30.
        EXPECT_NEAR(text->get_preferredWidth(), 40.0f, 0.01f) << "four 10-pixel glyphs on one line";
        const float wrapped = text->get_preferredHeight();
        text->set_text(Str("ab"));
        const float oneLine = text->get_preferredHeight();
        EXPECT_GT(oneLine, 0.0f);
        EXPECT_NEAR(wrapped, 2.0f * oneLine, 0.5f) << "four glyphs wrap to two lines at 25 units";
        EXPECT_EQ(text->get_minWidth(), 0.0f);
        EXPECT_EQ(text->get_flexibleHeight(), -1.0f);
        EXPECT_EQ(text->get_layoutPriority(), 0);

        text->set_fontSize(10);
        text->set_font(MakeBitmapFont(20));
        // The text is now "ab", 20 pixels wide. A font of size 20 drawn at size 10 gives 2 pixels
        // per unit, so 10 units.
        EXPECT_NEAR(text->get_preferredWidth(), 10.0f, 0.01f) << "divided by 2 pixels per unit";
    }

    // ---- texture rebuilds ---------------------------------------------------------------------

    TEST_F(TextTest, ATextureRebuildMarksOutsideAPassAndIsIgnoredDuringTheTextsOwnBuild)
    {
        GameObject& canvas = MakeCanvas();
        Font* font = MakeBitmapFont();
        Text* text = MakeText(canvas, font, "ab");
        RunPass();
        ASSERT_FALSE(text->IsVerticesDirty());
        Marks marks;
        Watch(text, &marks);

        // Called directly instead of through the font's event, so this tests the text's own
        // reaction without the tracker.
        text->FontTextureChanged();
        EXPECT_EQ(marks.vertices, 1);
        EXPECT_EQ(marks.layout, 1) << "outside a pass everything is marked";
        RunPass();

        // Stands in for the moment when the text fills its generator, which can itself make the
        // font rebuild its texture. Marking the text then would ask for another rebuild from
        // within the build.
        text->m_SuppressFontRebuildCallback = true;
        text->FontTextureChanged();
        // Cleared again by hand, since otherwise the check on the disabled text below would pass
        // because of this flag.
        text->m_SuppressFontRebuildCallback = false;
        EXPECT_EQ(marks.vertices, 1) << "a rebuild during its own population marks nothing";

        text->SetEnabled(false);
        // The event would no longer reach this text, because disabling untracks it, so the method
        // is called directly to test its own check.
        text->FontTextureChanged();
        EXPECT_EQ(marks.vertices, 1) << "an inactive text only forgets its layout";
    }
}

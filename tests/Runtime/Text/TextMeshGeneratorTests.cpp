// The cached text mesh generators: reuse, what tells requests apart, ageing, flushing, the mesh a
// generator fills, the placement and cursor queries, and the module that forwards to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Managers/ITextRendering.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "tests/Runtime/Text/TextLayoutTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace TextRenderingPrivate;

namespace
{
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// The cache is static and shared by all tests of the process. The fixture's TearDown flushes it,
// so every test here can count from zero.
class TextMeshCache : public TextFixture
{
protected:
    TextMeshGenerator* Request(Font& font, const std::string& text, int32_t anchor = 0, int32_t alignment = 0,
        ColorRGBA32 color = kOpaqueWhite, int32_t fontSize = 0, bool pixelCorrect = false)
    {
        const std::vector<uint16_t> units = U16(text);
        // With the defaults these arguments equal those the module test passes by hand, so both
        // routes must reach the same cache entry.
        return TextMeshGenerator::Get(units.data(), int32_t(units.size()), &font, anchor, alignment, 0.0f, 4.0f, 1.0f, true, pixelCorrect,
            color, 1.0f, fontSize, 0);
    }
    static size_t CacheSize() { return TextMeshGenerator::GetGenerators().size(); }
};

TEST_F(TextMeshCache, TheSameRequestReturnsTheSameGeneratorAndOnlyDifferencesMakeNewOnes)
{
    Font& font = BitmapFont();
    TextMeshGenerator* first = Request(font, "Orvix");
    ASSERT_NE(first, nullptr);
    Mesh* mesh = first->GetMesh();
    // Moves to a new frame so that the check on the last used frame shows a cache hit renewing the
    // stamp, not the one left from creation.
    NextFrame();
    EXPECT_EQ(Request(font, "Orvix"), first);
    EXPECT_EQ(first->GetMesh(), mesh);
    EXPECT_EQ(first->GetLastUsedFrame(), Frame());
    EXPECT_EQ(CacheSize(), 1u);

    TextMeshGenerator* orange = Request(font, "Orvix", 0, 0, ColorRGBA32(255, 64, 0, 255));
    EXPECT_NE(orange, first);
    EXPECT_NE(Request(font, "Orvi"), first);
    EXPECT_NE(Request(font, "Orvix", 4, 0), first);
    // The original plus one each for a different colour, text and anchor.
    EXPECT_EQ(CacheSize(), 4u);
    // The list keeps creation order.
    EXPECT_EQ(TextMeshGenerator::GetGenerators()[0], first);
    EXPECT_EQ(TextMeshGenerator::GetGenerators()[1], orange);
    // Anchor 9 matches any anchor and alignment; alignment 3 is the anchor's column.
    EXPECT_EQ(Request(font, "Orvix", kAnyAnchor, 2), first);
    // Anchor 0 lies in the left column, which gives alignment 0, the one the first generator was
    // made with.
    EXPECT_EQ(Request(font, "Orvix", 0, kAlignmentFromAnchor), first);
    EXPECT_EQ(CacheSize(), 4u);
}

TEST_F(TextMeshCache, AGeneratorUnusedForMoreThanFiveFramesIsCollected)
{
    Font& font = BitmapFont();
    while (Frame() < 10)
        NextFrame();
    // The generator is not needed, just its stamp of frame 10.
    Request(font, "ten");
    while (Frame() < 15)
        NextFrame();
    // The age is 15 - 10 = 5, and the limit is exclusive; one frame later it is 6 and the
    // generator goes.
    TextMeshGenerator::CollectGarbage();
    EXPECT_EQ(CacheSize(), 1u) << "frame 15 keeps a generator last used in frame 10";
    NextFrame();
    ASSERT_EQ(Frame(), 16);
    TextMeshGenerator::CollectGarbage();
    EXPECT_EQ(CacheSize(), 0u) << "frame 16 collects it";
}

TEST_F(TextMeshCache, FlushDestroysEveryGeneratorAndItsMesh)
{
    Font& font = BitmapFont();
    // The ID is kept rather than the pointer, which would dangle after the flush; looking the ID
    // up tells whether the mesh still exists.
    const int32_t meshID = Request(font, "a")->GetMesh()->GetInstanceID();
    Request(font, "b");
    TextMeshGenerator::Flush();
    EXPECT_EQ(CacheSize(), 0u);
    EXPECT_EQ(::Object::IDToPointer(meshID), nullptr);
}

// The engine's clean-up deletes every object, the generators' meshes among them, before the class
// clean-up flushes the cache: the flush leaves those meshes alone instead of freeing them again.
TEST_F(TextMeshCache, FlushAfterTheMeshesWereDeletedFreesNothingTwice)
{
    Font& font = BitmapFont();
    // The generator stays in the cache with its mesh gone, so a single flush meets both a dead
    // mesh and a live one.
    DestroySingleObject(Request(font, "gone")->GetMesh());
    const int32_t keptID = Request(font, "kept")->GetMesh()->GetInstanceID();
    LogCapture log;
    TextMeshGenerator::Flush();
    EXPECT_EQ(CacheSize(), 0u);
    EXPECT_EQ(::Object::IDToPointer(keptID), nullptr) << "a mesh still alive goes with its generator";
    // Not a single message is tolerated: a complaint about the missing mesh would fail here.
    EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

TEST_F(TextMeshCache, TheMeshHoldsTheLayoutWithTheRectangleAsBounds)
{
    Font& font = BitmapFont();
    TextMeshGenerator* generator = Request(font, "ab c\nd");
    Mesh& mesh = *generator->GetMesh();
    // Six characters, the space and the line feed included, and the closing four: 28 vertices.
    // Those two draw nothing, which is why the index count speaks of four glyphs.
    EXPECT_EQ(mesh.GetVertexCount(), 6u * 4 + 4);
    EXPECT_EQ(mesh.GetHideFlags(), 61u);
    ASSERT_EQ(mesh.GetSubMeshCount(), 1u);
    // Four glyphs of two triangles each.
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 24u);
    const Rectf& r = generator->GetRect();
    // The wider line "ab c" is four advances of 10, and two lines of 20 make the height.
    EXPECT_FLOAT_EQ(r.width, 40.0f);
    EXPECT_FLOAT_EQ(r.height, 40.0f);
    // The bounds store a centre and half sizes, so a 40 by 40 rectangle gives 20 for both.
    EXPECT_FLOAT_EQ(mesh.GetLocalAABB().m_Center.x, 20.0f);
    EXPECT_FLOAT_EQ(mesh.GetLocalAABB().m_Extent.y, 20.0f);
    EXPECT_EQ(generator->GetCursorPositions().size(), 7u);
}

TEST_F(TextMeshCache, SizeOverridesOnABitmapFontAreWarnedOncePerGeneratorAndIgnored)
{
    Font& font = BitmapFont();
    LogCapture log;
    TextMeshGenerator* sized = Request(font, "a", 0, 0, kOpaqueWhite, 30);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    // Cleared so that the last check sees just the messages of the two repeated requests.
    log.Clear();
    EXPECT_EQ(Request(font, "a", 0, 0, kOpaqueWhite, 30), sized);
    // The override is dropped before requests are compared, so size 30 and no size at all share
    // one generator.
    EXPECT_EQ(Request(font, "a"), sized);
    EXPECT_FALSE(log.Contains("overrides"));
}

TEST_F(TextMeshCache, OffsetsAndCursorsFollowTheAnchor)
{
    Font& font = BitmapFont();
    const Rectf rect(10.0f, 20.0f, 100.0f, 60.0f);
    struct Case
    {
        int32_t anchor;
        Vector2f offset;
    };
    // The text is one 20-pixel line.
    const Case cases[] = {
        {kUpperLeft, Vector2f(10.0f, 20.0f)},
        {kMiddleCenter, Vector2f(60.0f, 40.0f)},
        {kLowerRight, Vector2f(110.0f, 60.0f)},
    };
    for (const Case& c : cases)
    {
        TextMeshGenerator* generator = Request(font, "abc", c.anchor, 0);
        const Vector2f offset = TextMeshGenerator::GetTextOffset(*generator, rect);
        EXPECT_FLOAT_EQ(offset.x, c.offset.x) << c.anchor;
        EXPECT_FLOAT_EQ(offset.y, c.offset.y) << c.anchor;
        EXPECT_FLOAT_EQ(TextMeshGenerator::GetCursorPosition(*generator, rect, 2).x, c.offset.x + 20.0f);
        // Indices outside the text are clamped: -5 reads as the start and 99 as the end, three
        // advances of 10 along.
        EXPECT_FLOAT_EQ(TextMeshGenerator::GetCursorPosition(*generator, rect, -5).x, c.offset.x);
        EXPECT_FLOAT_EQ(TextMeshGenerator::GetCursorPosition(*generator, rect, 99).x, c.offset.x + 30.0f);
    }
}

TEST_F(TextMeshCache, CursorIndicesComeFromTheLinesAndTheMidpoints)
{
    Font& font = BitmapFont();
    TextMeshGenerator* generator = Request(font, "abc\nde");
    const Rectf rect(0.0f, 0.0f, 200.0f, 200.0f);
    struct Case
    {
        Vector2f point;
        int32_t index;
    };
    // The row picks the line, then the nearer side of a character picks the index. 'b' spans 10 to
    // 20 with its midpoint at 15, so 14 gives 1 and 16 gives 2. The second line starts at 4, after
    // the line feed at 3. Points beyond the text fall back to the nearest line and its end.
    const Case cases[] = {
        {Vector2f(-50.0f, 5.0f), 0},
        {Vector2f(14.0f, 5.0f), 1},
        {Vector2f(16.0f, 5.0f), 2},
        {Vector2f(-50.0f, 25.0f), 4},
        {Vector2f(12.0f, 25.0f), 5},
        {Vector2f(500.0f, 25.0f), 6},
        {Vector2f(500.0f, 500.0f), 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextMeshGenerator::GetCursorIndexAtPosition(*generator, rect, c.point), c.index) << c.point.x << ", " << c.point.y;
}

TEST_F(TextMeshCache, TheModuleForwardsToTheCacheAndCollectsInItsFrameStep)
{
    Font& font = BitmapFont();
    CreateTextRenderingModule();
    TextRendering::ITextRendering* module = GetITextRendering();
    ASSERT_NE(module, nullptr);
    const std::vector<uint16_t> text = U16("abc");
    TextMeshGenerator* generator =
        module->GetGenerator(text.data(), 3, &font, 0, 0, 0.0f, 4.0f, 1.0f, true, false, kOpaqueWhite, 1.0f, 0, 0);
    // The direct request finds what the module created, which shows there is one cache behind
    // both.
    EXPECT_EQ(Request(font, "abc"), generator);
    EXPECT_FLOAT_EQ(module->GetCursorPosition(*generator, Rectf(), 3).x, 30.0f);
    EXPECT_EQ(module->GetCursorIndexAtPosition(*generator, Rectf(), Vector2f(16.0f, 5.0f)), 2);
    // One advance of 10 fits into 15 and a second would reach 20, so the answer is 1.
    EXPECT_EQ(module->GetCharacterIndexAtWidth(font, text.data(), 3, 15.0f, 0, 0), 1);
    FlushTextMeshesAfterSceneAwake();
    EXPECT_EQ(CacheSize(), 0u) << "a loaded scene flushes the cache";
    Request(font, "abc");
    NotifyFontsChanged();
    EXPECT_EQ(CacheSize(), 0u) << "a font change flushes the cache";
    Request(font, "abc");
    const int32_t used = Frame();
    // Runs until the frame is used + 6, the first age above the limit of five.
    while (Frame() <= used + 5)
        NextFrame();
    TextRenderingModule::CollectGarbage();
    EXPECT_EQ(CacheSize(), 0u) << "the module's frame step collects unused generators";
    Request(font, "abc");
    DestroyTextRenderingModule();
    EXPECT_EQ(GetITextRendering(), nullptr);
    // Destroying the module empties the cache as well; the request above had left one entry in it.
    EXPECT_EQ(CacheSize(), 0u);

    // Without the module the frame step leaves the cache alone.
    Request(font, "late");
    const int32_t late = Frame();
    while (Frame() <= late + 5)
        NextFrame();
    // A static call, so it can be made with no module. The entry is six frames old and would be
    // collected if the module were there.
    TextRenderingModule::CollectGarbage();
    EXPECT_EQ(CacheSize(), 1u);
    TextMeshGenerator::Flush();
}
} // namespace

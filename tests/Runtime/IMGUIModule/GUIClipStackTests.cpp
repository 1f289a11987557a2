// The clip stack's regions, local pointer coordinates, messages and mask mapping, without a device.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/IMGUIModule/GUIClipStack.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/Input/InputEvent.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Before each test the stack is begun on a mouse-down at (50, 30), so the base entry is in
    // place and the event still holds absolute coordinates. Push, Pop and SetMatrix take that
    // event and rewrite its pointer, so the tests read results from the event as well as from the
    // top entry. A test that needs another pointer or event type changes the event and calls Begin
    // again.
    class GUIClipStackTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            event.type = kGUIEventMouseDown;
            event.mousePosition = Vector2f(50.0f, 30.0f);
            event.delta = Vector2f(4.0f, 2.0f);
            stack.Begin(event);
        }

        // The stack holds the address of this value, so it is declared before the stack and
        // outlives it. At 1, points and pixels are the same number.
        float pixelsPerPoint = 1.0f;
        GUIClipStack stack{ &pixelsPerPoint };
        InputEvent event;
    };

    // Compares field by field, so a failure names the coordinate that differs.
    void ExpectRect(const Rectf& actual, const Rectf& expected)
    {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_FLOAT_EQ(actual.width, expected.width);
        EXPECT_FLOAT_EQ(actual.height, expected.height);
    }

    TEST_F(GUIClipStackTest, TheBaseEntryLeavesCoordinatesAbsoluteAndAGroupShiftsThePointerByItsOrigin)
    {
        EXPECT_FLOAT_EQ(event.mousePosition.x, 50.0f);
        EXPECT_FLOAT_EQ(event.mousePosition.y, 30.0f);
        EXPECT_TRUE(stack.IsMouseInside());

        // The group's origin comes off the pointer: 50 - 10 = 40 and 30 - 10 = 20.
        stack.Push(event, Rectf(10.0f, 10.0f, 100.0f, 50.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        ExpectRect(stack.GetTop()->physicalRect, Rectf(10.0f, 10.0f, 100.0f, 50.0f));
        EXPECT_FLOAT_EQ(event.mousePosition.x, 40.0f);
        EXPECT_FLOAT_EQ(event.mousePosition.y, 20.0f);
        // The delta is taken in the group's coordinates too, so it stays the pointer's movement.
        EXPECT_FLOAT_EQ(event.delta.x, 4.0f);
        EXPECT_FLOAT_EQ(event.delta.y, 2.0f);
        // The visible rect is in the group's own coordinates, so it starts at 0 and not at 10.
        ExpectRect(stack.GetVisibleRect(), Rectf(0.0f, 0.0f, 100.0f, 50.0f));

        stack.Pop(event);
        EXPECT_FLOAT_EQ(event.mousePosition.x, 50.0f);
        stack.End(event);
        // End takes the base entry off too, which leaves nothing on the stack.
        EXPECT_EQ(stack.GetCount(), 0);
    }

    TEST_F(GUIClipStackTest, ChildrenAreCutAtTheParentsEdges)
    {
        // The parent spans 100 to 300 across and 100 to 200 down. The child rects below are
        // relative to its top-left corner.
        stack.Push(event, Rectf(100.0f, 100.0f, 200.0f, 100.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        // The child is given in the parent's coordinates, the physical rect in absolute points
        // after the cut, and scroll is the offset the child's entry must hold.
        struct Case
        {
            const char* what;
            Rectf child;
            Rectf physical;
            Vector2f scroll;
        };
        // The first child would start at 100 - 5 = 95, so it moves to 100 and loses 5 of its 50
        // points. The second would run from 250 to 350 and is cut at 300, leaving 50. The third
        // starts at 500, past the parent, so its width becomes 0 and never negative. The fourth
        // ends at 90, above 100, so its height is 0 and its offset takes the 30 points.
        const Case cases[] = {
            // Cut at the left: the offset takes what was cut, so the content does not move.
            { "5 left of the parent", Rectf(-5.0f, 10.0f, 50.0f, 20.0f), Rectf(100.0f, 110.0f, 45.0f, 20.0f), Vector2f(-5.0f, 0.0f) },
            { "wider than the parent", Rectf(150.0f, 0.0f, 100.0f, 20.0f), Rectf(250.0f, 100.0f, 50.0f, 20.0f), Vector2f(0.0f, 0.0f) },
            { "entirely outside", Rectf(400.0f, 0.0f, 30.0f, 20.0f), Rectf(500.0f, 100.0f, 0.0f, 20.0f), Vector2f(0.0f, 0.0f) },
            { "above the parent", Rectf(0.0f, -30.0f, 20.0f, 20.0f), Rectf(100.0f, 100.0f, 20.0f, 0.0f), Vector2f(0.0f, -30.0f) },
        };
        for (const Case& item : cases)
        {
            SCOPED_TRACE(item.what);
            stack.Push(event, item.child, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
            ExpectRect(stack.GetTop()->physicalRect, item.physical);
            EXPECT_FLOAT_EQ(stack.GetTop()->scrollOffset.x, item.scroll.x);
            EXPECT_FLOAT_EQ(stack.GetTop()->scrollOffset.y, item.scroll.y);
            // Back to the parent, so the next row is cut by it and not by this child.
            stack.Pop(event);
        }
        // A point of the cut child keeps its place: local x 0 is still 5 points left of the cut.
        event.mousePosition = Vector2f(100.0f, 120.0f);
        // Begin drops the parent at (100, 100). With it still in place the local position would be
        // (5, 10) instead of (105, 110).
        stack.Begin(event);
        stack.Push(event, Rectf(-5.0f, 10.0f, 50.0f, 20.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        EXPECT_FLOAT_EQ(event.mousePosition.x, 105.0f);
        EXPECT_FLOAT_EQ(event.mousePosition.y, 110.0f);
    }

    TEST_F(GUIClipStackTest, TheScrollOffsetsAddUpAndTheResetOffsetAnchorsRenderingAtTheRegion)
    {
        stack.Push(event, Rectf(20.0f, 20.0f, 100.0f, 100.0f), Vector2f(-10.0f, -5.0f), Vector2f(0.0f, 0.0f), true);
        const GUIClipEntry outer = *stack.GetTop();
        // With the reset flag set, the render offset is the region's origin plus its scroll: 20 -
        // 10 = 10 and 20 - 5 = 15.
        EXPECT_FLOAT_EQ(outer.renderOffset.x, 10.0f);
        EXPECT_FLOAT_EQ(outer.renderOffset.y, 15.0f);
        stack.Push(event, Rectf(10.0f, 10.0f, 50.0f, 50.0f), Vector2f(-3.0f, 0.0f), Vector2f(1.0f, 2.0f), false);
        // The global offset sums both levels: -10 - 3 = -13 and -5 + 0 = -5. The render offset,
        // not reset this time, adds (1, 2) to the parent's (10, 15).
        EXPECT_FLOAT_EQ(stack.GetTop()->globalScrollOffset.x, -13.0f);
        EXPECT_FLOAT_EQ(stack.GetTop()->globalScrollOffset.y, -5.0f);
        EXPECT_FLOAT_EQ(stack.GetTop()->renderOffset.x, 11.0f);
        EXPECT_FLOAT_EQ(stack.GetTop()->renderOffset.y, 17.0f);
        // Parent at 20 scrolled by -10: the child starts at 20 + 10 - 10 = 20.
        ExpectRect(stack.GetTop()->physicalRect, Rectf(20.0f, 25.0f, 50.0f, 50.0f));
    }

    TEST_F(GUIClipStackTest, UnbalancedAndInvalidUseIsLoggedAndTheStackStaysConsistent)
    {
        LogCapture log;
        // Only the base entry is left here. Popping it is refused with a message, so the count
        // stays at 1.
        stack.Pop(event);
        EXPECT_EQ(log.Count("Invalid GUIClip stack popping"), 1);
        EXPECT_EQ(stack.GetCount(), 1);

        stack.Push(event, Rectf(0.0f, 0.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        // The push above has no matching Pop, so End finds an entry too many.
        stack.End(event);
        EXPECT_EQ(log.Count("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"), 1);

        stack.Clear();
        // With even the base entry cleared, End reports the opposite imbalance.
        stack.End(event);
        EXPECT_EQ(log.Count("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)"), 1);
        // A push needs a base entry to be cut against, so on an empty stack it is refused and the
        // count stays at 0.
        stack.Push(event, Rectf(0.0f, 0.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        EXPECT_EQ(log.Count("GUIClip pushing empty stack not allowed."), 1);
        EXPECT_EQ(stack.GetCount(), 0);

        // An ignored or used event ends without the balance check.
        log.Clear();
        // Both imbalances are run for each type: End with an entry too many, then End on an empty
        // stack.
        for (int32_t type : { int32_t(kGUIEventIgnore), int32_t(kGUIEventUsed) })
        {
            event.type = type;
            stack.Begin(event);
            stack.Push(event, Rectf(0.0f, 0.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
            stack.End(event);
            stack.Clear();
            stack.End(event);
        }
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST_F(GUIClipStackTest, AMatrixWithoutInverseIsRefusedAndTheOldOneStays)
    {
        Matrix4x4f scale;
        scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
        // The pointer goes through the inverse matrix: (50, 30) at scale 2 becomes (25, 15).
        stack.SetMatrix(event, scale);
        EXPECT_FLOAT_EQ(event.mousePosition.x, 25.0f);
        EXPECT_FLOAT_EQ(event.mousePosition.y, 15.0f);

        LogCapture log;
        Matrix4x4f flat;
        // A 0 on z alone makes the determinant 0, though x and y could still be inverted.
        flat.SetScale(Vector3f(1.0f, 1.0f, 0.0f));
        stack.SetMatrix(event, flat);
        EXPECT_EQ(log.Count("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"), 1);
        // Matrix, inverse and pointer must all stay from the last accepted matrix. Had the flat
        // one been taken, its x scale of 1 would put the pointer back at 50.
        EXPECT_FLOAT_EQ(stack.GetMatrix().Get(0, 0), 2.0f);
        EXPECT_FLOAT_EQ(stack.GetInverseMatrix().Get(0, 0), 0.5f);
        EXPECT_FLOAT_EQ(event.mousePosition.x, 25.0f);
    }

    TEST_F(GUIClipStackTest, AScrollWheelKeepsItsDeltaThroughPushPopAndMatrix)
    {
        event.type = kGUIEventScrollWheel;
        event.mousePosition = Vector2f(50.0f, 30.0f);
        event.delta = Vector2f(0.0f, -3.0f);
        // Begin runs again because the event's type changed after SetUp began the stack.
        stack.Begin(event);
        stack.Push(event, Rectf(10.0f, 10.0f, 100.0f, 50.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
        // A wheel's delta is an amount of scrolling, not a distance on screen. Scaled like a
        // position it would read -1.5 here.
        stack.SetMatrix(event, scale);
        stack.Pop(event);
        EXPECT_FLOAT_EQ(event.delta.x, 0.0f);
        EXPECT_FLOAT_EQ(event.delta.y, -3.0f);
    }

    TEST_F(GUIClipStackTest, ThePointerIsInsideOnlyWithinTheTopRegionLeftAndTopInclusive)
    {
        struct Case
        {
            Vector2f pointer;
            bool inside;
        };
        // The region spans 10 to 110 across and 10 to 60 down. The left and top edges belong to
        // it, the right and bottom edges do not, so two regions that share an edge never both hold
        // the pointer.
        const Case cases[] = {
            { Vector2f(10.0f, 10.0f), true },
            { Vector2f(109.9f, 59.9f), true },
            { Vector2f(110.0f, 30.0f), false },
            { Vector2f(30.0f, 60.0f), false },
            { Vector2f(9.0f, 30.0f), false },
        };
        for (const Case& item : cases)
        {
            event.mousePosition = item.pointer;
            event.delta = Vector2f(0.0f, 0.0f);
            // The previous row's region was not popped. Begin starts over, so the regions do not
            // nest.
            stack.Begin(event);
            stack.Push(event, Rectf(10.0f, 10.0f, 100.0f, 50.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
            EXPECT_EQ(stack.IsMouseInside(), item.inside) << item.pointer.x << ", " << item.pointer.y;
        }
    }

    TEST(GUIClipTextureMatrix, TheRectCoversTheMasksInnerTexelsAndAnEmptyRectMapsOutsideThemWithFiniteValues)
    {
        // Across, u = 1/16 + (x - 10) / 100 * 14/16, so x = 10 gives 1/16 and x = 110 gives 15/16.
        const Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf(10.0f, 20.0f, 100.0f, 50.0f));
        const Vector3f topLeft = m.MultiplyPoint3(Vector3f(10.0f, 20.0f, 0.0f));
        const Vector3f bottomRight = m.MultiplyPoint3(Vector3f(110.0f, 70.0f, 0.0f));
        EXPECT_FLOAT_EQ(topLeft.x, 1.0f / 16.0f);
        EXPECT_FLOAT_EQ(topLeft.y, 1.0f / 16.0f);
        EXPECT_FLOAT_EQ(topLeft.z, 1.0f);
        EXPECT_FLOAT_EQ(bottomRight.x, 15.0f / 16.0f);
        EXPECT_FLOAT_EQ(bottomRight.y, 15.0f / 16.0f);

        // A width of 0 would divide by zero in that mapping, and a negative height counts as empty
        // too.
        for (const Rectf& empty : { Rectf(10.0f, 20.0f, 0.0f, 50.0f), Rectf(10.0f, 20.0f, 100.0f, -4.0f) })
        {
            const Matrix4x4f e = CalculateGUIClipTextureMatrix(empty);
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(std::isfinite(e[i])) << "element " << i;
            // The first point is the empty rect's own corner, the second would lie inside a rect
            // of 100 by 50.
            for (const Vector3f& point : { Vector3f(10.0f, 20.0f, 0.0f), Vector3f(60.0f, 40.0f, 0.0f) })
            {
                const Vector3f uv = e.MultiplyPoint3(point);
                // Texel 0 of the mask: outside its inner texels, which start at 1/16.
                EXPECT_LT(uv.x, 1.0f / 16.0f);
                EXPECT_LT(uv.y, 1.0f / 16.0f);
            }
        }
    }

    TEST(GUIClipProjection, ALocalPointLandsAtItsScrolledAndClippedPixel)
    {
        GUIClipEntry entry;
        entry.physicalRect = Rectf(100.0f, 50.0f, 200.0f, 100.0f);
        entry.rect = entry.physicalRect;
        entry.scrollOffset = Vector2f(-10.0f, 0.0f);
        // The entry has no parent here, so its global offset equals its own.
        entry.globalScrollOffset = entry.scrollOffset;
        entry.renderOffset = Vector2f(0.0f, 0.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        const Matrix4x4f projection = CalculateGUIClipProjection(entry, identity, 1.0f, 640.0f, 480.0f);
        // Local (10, 0) sits at the region's top-left pixel (100, 50): NDC of that pixel.
        Vector3f ndc;
        ASSERT_TRUE(projection.PerspectiveMultiplyPoint3(Vector3f(10.0f, 0.0f, 0.0f), ndc));
        // NDC runs from -1 to 1 with y upwards, while GUI rows count downwards, so y is flipped.
        // For x, -0.6875 gives 0.3125 * 0.5 * 640 = 100.
        EXPECT_NEAR((ndc.x + 1.0f) * 0.5f * 640.0f, 100.0f, 1e-3f);
        EXPECT_NEAR((1.0f - ndc.y) * 0.5f * 480.0f, 50.0f, 1e-3f);
    }
}

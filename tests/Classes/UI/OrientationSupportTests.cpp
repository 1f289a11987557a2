// Orientation rotations: the exact angles, the turned-orientation table, the value mapping and a
// view rotated to an orientation.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/OrvixAppController.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/OrvixViewController.h"
#include "Platform/Host/HostAssert.h"
#include "tests/Classes/UI/SystemVersionScope.h"

namespace
{
    // Takes over the bit pattern instead of converting the number, so a case can name one exact
    // float: 0x3F800000 gives 1.0f, while a plain conversion would give about 1.07 billion.
    float FloatFromBits(uint32_t bits)
    {
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    // Compares bytes with no tolerance, which is stricter than comparing floats: 0.0f and -0.0f
    // count as different. The expected transform therefore has to come from the same calculation
    // as the tested one.
    bool SameTransform(const HostAffineTransform& x, const HostAffineTransform& y)
    {
        return std::memcmp(&x, &y, sizeof(x)) == 0;
    }

    // Stands at file scope because the assertion handler is a plain function pointer and cannot
    // carry a test's own state. It keeps its entries between tests, so clear it before installing
    // the handler.
    std::vector<std::string> s_OrientationAssertions;
    void RecordAssertion(const char* text, const char*, int)
    {
        s_OrientationAssertions.push_back(text);
    }
}

TEST(OrientationSupport, TransformsAreRotationsByTheExactFloatAngles)
{
    struct Case
    {
        int32_t orientation;
        bool identity;
        uint32_t angleBits;
    };
    // Values outside 1..4 (0, 5 and -1) expect the identity, just as 1 does. In the identity rows
    // angleBits is not read.
    const Case cases[] = {
        {1, true, 0},
        {2, false, 0x40490FDBu},
        {3, false, 0x3FC90FDBu},
        {4, false, 0xBFC90FDBu},
        {0, true, 0},
        {5, true, 0},
        {-1, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        const HostAffineTransform t = TransformForOrientation(c.orientation);
        if (c.identity)
            EXPECT_TRUE(HostAffineTransformIsIdentity(t));
        else
            EXPECT_TRUE(SameTransform(t, HostAffineTransformMakeRotation(FloatFromBits(c.angleBits))));
    }
}

TEST(OrientationSupport, OrientationAfterTransformFollowsTheTurnTable)
{
    // The turns come from the function under test: orientation 3 stands for +90 degrees, 4 for -90
    // and 2 for the half turn.
    const HostAffineTransform plus90 = TransformForOrientation(3);
    const HostAffineTransform minus90 = TransformForOrientation(4);
    const HostAffineTransform half = TransformForOrientation(2);
    struct Case
    {
        int32_t from;
        int32_t afterPlus90;
        int32_t afterMinus90;
        int32_t afterHalf;
    };
    // The +90 column walks one cycle, 1 to 3 to 2 to 4 and back to 1. The -90 column walks it
    // backwards, and the half turn is two steps: from 1 over 3 to 2. A changed entry has to keep
    // all three columns in agreement.
    const Case cases[] = {
        {1, 3, 4, 2},
        {2, 4, 3, 1},
        {3, 2, 1, 4},
        {4, 1, 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(OrientationAfterTransform(c.from, plus90), c.afterPlus90);
        EXPECT_EQ(OrientationAfterTransform(c.from, minus90), c.afterMinus90);
        EXPECT_EQ(OrientationAfterTransform(c.from, half), c.afterHalf);
        EXPECT_EQ(OrientationAfterTransform(c.from, HostAffineTransformIdentity()), c.from);
        // A half turn the other way round (-pi) is the same turn.
        EXPECT_EQ(OrientationAfterTransform(c.from, HostAffineTransformMakeRotation(-3.14159274f)), c.afterHalf);
    }
    // The turn between two orientations leads from the one to the other.
    for (int32_t from = 1; from <= 4; ++from)
        for (int32_t to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to) << from << " -> " << to;
}

TEST(OrientationSupport, OrientationAfterTransformOutsideTheTable)
{
    // Values outside 1..4 with a quarter turn are reported and kept.
    testing::internal::CaptureStdout();
    EXPECT_EQ(OrientationAfterTransform(0, TransformForOrientation(3)), 0);
    EXPECT_EQ(OrientationAfterTransform(7, TransformForOrientation(4)), 7);
    // Reading the captured text also ends the capture, so the silent cases below start a new one.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\nrotation unhandled: -90\n");

    // No turn at all, also for an all-zero transform, keeps any value without a word.
    HostAffineTransform zero;
    zero.a = zero.d = 0.0f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(OrientationAfterTransform(0, zero), 0);
    EXPECT_EQ(OrientationAfterTransform(9, HostAffineTransformIdentity()), 9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // An angle the rotations never produce is a programming error.
    s_OrientationAssertions.clear();
    SetHostAssertionHandler(&RecordAssertion);
    // 0.785398 radians is 45 degrees, which is none of the five angles named in the assertion
    // text. The recording handler returns, so the call goes on and hands back the orientation it
    // was given.
    EXPECT_EQ(OrientationAfterTransform(1, HostAffineTransformMakeRotation(0.785398f)), 1);
    // Removed before the ASSERT below, which leaves the test when it fails and would otherwise
    // keep the recorder installed for later tests.
    SetHostAssertionHandler(nullptr);
    ASSERT_EQ(s_OrientationAssertions.size(), 1u);
    EXPECT_EQ(s_OrientationAssertions[0], "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
}

TEST(OrientationSupport, EngineAndInterfaceOrientationsPassOnlyKnownValues)
{
    // Each pair is input and expected result, and both directions share the table. 0 to 4 pass
    // unchanged; everything else, up to the limits of int, becomes 1.
    const int32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {-1, 1}, {INT_MIN, 1}, {INT_MAX, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(EngineToInterfaceOrientation(c[0]), c[1]) << c[0];
        EXPECT_EQ(InterfaceToEngineOrientation(c[0]), c[1]) << c[0];
    }
}

TEST(OrientationSupport, RotateViewToOrientationTurnsTransformAndBounds)
{
    HostViewController controller;
    controller.SetInterfaceOrientation(1);
    HostView view;
    HostRect portrait;
    portrait.width = 320;
    portrait.height = 480;

    SystemVersionScope version("8.0");
    view.SetBounds(portrait);
    // The controller shows 1, so the way to 3 is a quarter turn and 320x480 becomes 480x320. The
    // controller's orientation stays 1 for the next two calls as well, which makes the later
    // target 2 a half turn.
    RotateViewToOrientation(controller, &view, 3);
    EXPECT_TRUE(SameTransform(view.GetTransform(), TransformBetweenOrientations(1, 3)));
    EXPECT_FLOAT_EQ(view.GetBounds().width, 480);
    EXPECT_FLOAT_EQ(view.GetBounds().height, 320);
    // The same rotation again leaves the turned bounds as they are.
    RotateViewToOrientation(controller, &view, 3);
    EXPECT_FLOAT_EQ(view.GetBounds().width, 480);
    EXPECT_FLOAT_EQ(view.GetBounds().height, 320);
    // Back upright; a half turn keeps the shape.
    RotateViewToOrientation(controller, &view, 2);
    EXPECT_FLOAT_EQ(view.GetBounds().width, 320);
    EXPECT_FLOAT_EQ(view.GetBounds().height, 480);

    // Before system 8.0 the rotation is the target's own, whatever the interface shows.
    version.Set("7.1");
    // Chosen so that the two rules give different results. Measured from the shown orientation 3,
    // target 4 would be a half turn and the bounds would stay 320x480; taken alone, 4 is a quarter
    // turn and gives 480x320.
    controller.SetInterfaceOrientation(3);
    // The earlier calls left the view turned, so the transform and bounds start afresh.
    view.SetTransform(HostAffineTransformIdentity());
    view.SetBounds(portrait);
    RotateViewToOrientation(controller, &view, 4);
    EXPECT_TRUE(SameTransform(view.GetTransform(), TransformForOrientation(4)));
    EXPECT_FLOAT_EQ(view.GetBounds().width, 480);
    EXPECT_FLOAT_EQ(view.GetBounds().height, 320);
}

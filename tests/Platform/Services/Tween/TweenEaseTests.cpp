// The easing curves against the standard formulas' values at five points.
#include <gtest/gtest.h>

#include "Platform/Services/Tween/TweenEase.h"

namespace
{
    // One easing code with its expected results. Code 0 squares the time, for example, so its
    // entry for 0.25 is 0.0625.
    struct CurvePoints
    {
        int code;
        float values[5]; // at t = 0, 0.25, 0.5, 0.75, 1
    };

    // Computed independently from the published formulas (quadratic to quintic, sine, exponential,
    // circular, bounce with 7.5625 and 2.75, back with 1.70158 and 1.525 for in-out).
    const CurvePoints kCurves[] = {
        { 0, { 0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f } },
        { 1, { 0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f } },
        { 2, { 0.0f, 0.125f, 0.5f, 0.875f, 1.0f } },
        { 3, { 0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f } },
        { 4, { 0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f } },
        { 5, { 0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f } },
        { 6, { 0.0f, 0.00390625f, 0.0625f, 0.3164062f, 1.0f } },
        { 7, { 0.0f, 0.6835938f, 0.9375f, 0.9960938f, 1.0f } },
        { 8, { 0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f } },
        { 9, { 0.0f, 0.0009765625f, 0.03125f, 0.2373047f, 1.0f } },
        { 10, { 0.0f, 0.7626953f, 0.96875f, 0.9990234f, 1.0f } },
        { 11, { 0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f } },
        { 12, { 0.0f, 0.07612047f, 0.2928932f, 0.6173166f, 1.0f } },
        { 13, { 0.0f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0f } },
        { 14, { 0.0f, 0.1464466f, 0.5f, 0.8535534f, 1.0f } },
        { 15, { 0.0f, 0.005524272f, 0.03125f, 0.1767767f, 1.0f } },
        { 16, { 0.0f, 0.8232233f, 0.96875f, 0.9944757f, 1.0f } },
        { 17, { 0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f } },
        { 18, { 0.0f, 0.03175416f, 0.1339746f, 0.3385622f, 1.0f } },
        { 19, { 0.0f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0f } },
        { 20, { 0.0f, 0.0669873f, 0.5f, 0.9330127f, 1.0f } },
        { 21, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } },
        { 22, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } }, // no curve: linear
        { 23, { 0.0f, 0.02734375f, 0.234375f, 0.5273438f, 1.0f } },
        { 24, { 0.0f, 0.4726562f, 0.765625f, 0.9726562f, 1.0f } },
        { 25, { 0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f } },
        { 26, { 0.0f, -0.06413656f, -0.0876975f, 0.1825903f, 1.0f } },
        { 27, { 0.0f, 0.8174097f, 1.087697f, 1.064137f, 1.0f } },
        { 28, { 0.0f, -0.09968184f, 0.5f, 1.099682f, 1.0f } },
        { 29, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } },
        { -1, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } },
    };
}

TEST(TweenEaseTests, EveryCodeFollowsItsStandardCurve)
{
    // These must stay in the order of CurvePoints::values, because both arrays are read with the
    // same index.
    const float points[5] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    // The listed values are rounded to about seven digits (0.3164062 stands for 0.31640625), so
    // the comparison allows 2e-6. Codes without a curve expect the time itself back.
    for (const CurvePoints& curve : kCurves)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Tween::Ease(curve.code, points[i]), curve.values[i], 2e-6f) << "code " << curve.code << " at t = " << points[i];
}

TEST(TweenEaseTests, EndsAreExactAndOutsideValuesClamp)
{
    // The span takes in -1 and 30 to cover codes outside the table's curves. The ends are compared
    // exactly because a formula alone may miss them: 2^(10(t - 1)) gives about 0.001 at t = 0, not
    // 0.
    for (int code = -1; code <= 30; ++code)
    {
        EXPECT_EQ(Tween::Ease(code, 0.0f), 0.0f) << code;
        EXPECT_EQ(Tween::Ease(code, 1.0f), 1.0f) << code;
        // The time is clamped, not the result. Between the ends a curve may leave the range, as
        // code 27 does with 1.087697 at 0.5.
        EXPECT_EQ(Tween::Ease(code, 1.5f), 1.0f) << code;
        EXPECT_EQ(Tween::Ease(code, -0.5f), 0.0f) << code;
    }
    // 22 lies between known codes, so a plain range test would not do. Such codes still ease,
    // linearly, and a caller who wants to notice them has to ask here.
    EXPECT_FALSE(Tween::IsKnownEase(22));
    EXPECT_FALSE(Tween::IsKnownEase(29));
    EXPECT_FALSE(Tween::IsKnownEase(-1));
    EXPECT_TRUE(Tween::IsKnownEase(0));
    EXPECT_TRUE(Tween::IsKnownEase(28));
}

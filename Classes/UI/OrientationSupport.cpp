// Orientation rotations and their inverse.
#include "Classes/UI/OrientationSupport.h"

#include <cmath>
#include <cstdio>

#include "Platform/Host/HostAssert.h"

namespace
{
    // The float nearest pi and its half; their bit patterns are what the rotations are built from.
    const float kPi = 3.14159274f;
    const float kHalfPi = 1.57079637f;
}

HostAffineTransform TransformForOrientation(int32_t orientation)
{
    switch (orientation)
    {
        case 2:
            return HostAffineTransformMakeRotation(kPi);
        case 3:
            return HostAffineTransformMakeRotation(kHalfPi);
        case 4:
            return HostAffineTransformMakeRotation(-kHalfPi);
        default:
            return HostAffineTransformIdentity();
    }
}

HostAffineTransform TransformBetweenOrientations(int32_t from, int32_t to)
{
    // Undoes the turn of from, then applies that of to, so the angles subtract: from 3 to 2 gives
    // pi - pi/2, a quarter turn of +pi/2.
    return HostAffineTransformConcat(HostAffineTransformInvert(TransformForOrientation(from)), TransformForOrientation(to));
}

int32_t EngineToInterfaceOrientation(int32_t orientation)
{
    // The cast turns a negative value into a very large one, so one comparison refuses both ends:
    // -1 becomes 4294967295 and answers 1.
    return static_cast<uint32_t>(orientation) <= 4u ? orientation : 1;
}

int32_t InterfaceToEngineOrientation(int32_t orientation)
{
    return static_cast<uint32_t>(orientation) <= 4u ? orientation : 1;
}

int32_t OrientationAfterTransform(int32_t orientation, const HostAffineTransform& transform)
{
    const float degrees = static_cast<float>(std::atan2(transform.b, transform.a) * 57.29577951308232);
    // Rounding takes up the float error of the matrix, so the exact comparisons below work; a half
    // turn may come out as 180 or -180, depending on the sign of a tiny b.
    const int rotDeg = static_cast<int>(std::roundf(degrees));
    if (rotDeg == 0)
        return orientation;
    int column;
    if (rotDeg == 90)
        column = 0;
    else if (rotDeg == -90)
        column = 1;
    else if (rotDeg == 180 || rotDeg == -180)
        column = 2;
    else
    {
        HOST_ASSERT_FAILED("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return orientation;
    }
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    // Rows: orientation 1..4; columns: +90, -90, 180.
    static const int32_t kTurned[4][3] = {
        {3, 4, 2},
        {4, 3, 1},
        {2, 1, 4},
        {1, 2, 3},
    };
    // The angles add: orientation 3 (+90) turned by +90 reads row 2, column 0 and answers 2, the
    // half turn.
    return kTurned[orientation - 1][column];
}

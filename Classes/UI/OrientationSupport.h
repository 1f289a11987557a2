// Orientations turned into the rotations that keep content upright while the interface turns, and
// back. Orientation values: 0 none, 1 portrait, 2 portrait upside down, 3 landscape right,
// 4 landscape left; the interface mask of orientation o is 1 << o.
#pragma once

#include <cstdint>

#include "Platform/Host/HostViewController.h"

// 1: identity; 2: a half turn; 3: a quarter turn anticlockwise (+pi/2); 4: clockwise (-pi/2);
// anything else: identity.
HostAffineTransform TransformForOrientation(int32_t orientation);
HostAffineTransform TransformBetweenOrientations(int32_t from, int32_t to);
// 0..4 pass unchanged, anything else becomes 1 (portrait). The first is for values that go to the
// host, the second for values that come from it.
int32_t EngineToInterfaceOrientation(int32_t orientation);
int32_t InterfaceToEngineOrientation(int32_t orientation);
// The orientation reached by turning o by the transform's angle (whole degrees). A quarter or half
// turn of a value outside 1..4 prints "rotation unhandled: <degrees>" and answers o.
int32_t OrientationAfterTransform(int32_t orientation, const HostAffineTransform& transform);

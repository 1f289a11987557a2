// Barycentric weights of a point with respect to a triangle, for the light-probe interpolation
// outside the probes' hull.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

// Writes the weights of corners A, B and C (triangle[0..2]) for the point, in that order. The point
// is not projected first: off the triangle's plane it gets the weights of its projection along the
// axis the triangle's normal is largest on. A point outside the triangle gets negative weights, and
// the weights sum to 1. A degenerate triangle (zero area) or values
// that are not finite give each corner a third.
void TriangleBarycentricCoordinates(float weights[3], const Vector3f triangle[3], const Vector3f& point);

// Barycentric weights in the plane of the two axes the triangle's normal is smallest on.
#include "Runtime/Player/Graphics/TriangleBarycentricCoordinates.h"

#include <cmath>

void TriangleBarycentricCoordinates(float weights[3], const Vector3f triangle[3], const Vector3f& point)
{
    const Vector3f& a = triangle[0];
    const Vector3f& b = triangle[1];
    const Vector3f& c = triangle[2];
    const float e1x = b.x - a.x, e1y = b.y - a.y, e1z = b.z - a.z;
    const float e2x = c.x - a.x, e2y = c.y - a.y, e2z = c.z - a.z;
    const float nx = e1y * e2z - e1z * e2y;
    const float ny = e1z * e2x - e1x * e2z;
    const float nz = e1x * e2y - e1y * e2x;
    const float ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);

    // Drop the axis the normal is largest on; ties go to x, then y.
    int s = 0;
    int t = 0;
    float denominator = 0.0f;
    if (ax >= ay && ax >= az)
    {
        s = 1;
        t = 2;
        denominator = nx;
    }
    else if (ay >= ax && ay >= az)
    {
        s = 0;
        t = 2;
        denominator = -ny;
    }
    else
    {
        s = 0;
        t = 1;
        denominator = nz;
    }

    const float ps = point[s], pt = point[t];
    const float as = a[s], at = a[t];
    const float bs = b[s], bt = b[t];
    const float cs = c[s], ct = c[t];
    const float numeratorA = (ps - bs) * (bt - ct) - (pt - bt) * (bs - cs);
    const float numeratorB = (ps - cs) * (ct - at) - (pt - ct) * (cs - as);
    const float r = 1.0f / denominator;
    float wa = numeratorA * r;
    float wb = numeratorB * r;
    // A zero-area triangle has no plane to measure in: the reciprocal is infinite (so is that of a
    // denormal area) and the weights would be NaN, which the probe interpolation would spread into
    // the lighting. Its corners then share the weight equally.
    if (!std::isfinite(r) || !std::isfinite(wa) || !std::isfinite(wb))
    {
        wa = 1.0f / 3.0f;
        wb = 1.0f / 3.0f;
    }
    weights[0] = wa;
    weights[1] = wb;
    weights[2] = (1.0f - wa) - wb;
}

// Normalisation that stays accurate for very small and very large vectors by dividing by the largest component first.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

// Components with |c| <= 1e-5 count as zero; the zero vector gives (0, 1, 0). outInverseLength is the
// inverse length relative to the largest component (0 for the zero vector) and outMaxComponent that
// component's magnitude (1 for the zero vector).
Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength, float& outMaxComponent);

// The same, reporting the true inverse length of v.
Vector3f NormalizeRobustInverseLength(const Vector3f& v, float& outInverseLength);

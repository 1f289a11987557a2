// The root-motion record an animator sends with "OnAnimatorMoveBuiltin"; a receiver that moves the
// body itself (the 3D rigidbody) sets didApply so the animator leaves the transform alone.
#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation = Quaternionf::Identity();
    float gravityWeight = 0.0f;
    // The first receiver sets it; later receivers do nothing.
    bool didApply = false;
};

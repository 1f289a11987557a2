// Joint rotations and axes values: a humanoid joint is driven by up to three values, one per degree
// of freedom, which its node's Axes frame (pre and post rotations, signs, parametrisation type and
// limits) maps to and from a local rotation. Nothing allocates.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"

namespace kinetra
{
    struct Axes;
    struct Skeleton;
    struct SkeletonPose;

    // The node's frame, or null when it has none (or names an axes entry the skeleton lacks).
    const Axes* GetNodeAxes(const Skeleton& skeleton, int32_t index);

    // The three angles (radians, w = 0) of rotation q in the frame, before the limits scale them.
    float4 AxesAngles(const Axes& axes, const float4& q);

    // The axes values of the node's local rotation (w = 0).
    float4 RotationToAxes(const Skeleton& skeleton, const SkeletonPose& local, int32_t index);
    // Writes the node's local rotation for the values; t and s stay.
    void AxesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& values, int32_t index);
    // The rotation for the values in the frame (or without one when axes is null).
    float4 AxesValuesToRotation(const Axes* axes, const float4& values);

    // q becomes the reference followed by only the part of the change from the reference to q that
    // turns about the node's twist axis; a node without a frame keeps q.
    void RestrictToTwist(const Skeleton& skeleton, const float4& reference, float4& q, int32_t index);
}

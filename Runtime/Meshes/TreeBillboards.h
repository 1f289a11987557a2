// Tree billboards: the limits of a billboard batch and the camera-facing vectors that billboard
// shaders read for each camera.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f;
class ShaderPropertyBlock;

// Images a billboard, and a batch, may hold; entries a batch.
const int32_t kMaxBillboardImages = 32;
const int32_t kBillboardsPerBatch = 4;

struct BillboardCameraFacing
{
    Vector3f tangent;
    Vector3f normal;
    // atan2(-tangent.x, tangent.z) in [0, 2 pi).
    float xzAngle;
};

// From the camera-to-world matrix: the tangent is the normalised cross product of the camera's
// forward (third column) and world up; a camera looking straight up or down, where that product
// vanishes, takes its own x axis (first column). The normal is up x tangent, normalised.
BillboardCameraFacing ComputeBillboardCameraFacing(const Matrix4x4f& cameraToWorld);
// Sets "_BillboardTangent" (tangent, 0), "_BillboardNormal" (normal, 0) and "_CameraXZAngle".
void SetBillboardCameraFacingProperties(const Matrix4x4f& cameraToWorld, ShaderPropertyBlock& properties);

// The per-frame work of culling groups: each sphere's visibility against the culling camera's
// frustum and its distance band, split into jobs over all groups' spheres.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;

enum : uint8_t
{
    // State byte: bit 7 visible, bits 0-6 the distance band.
    kCullingGroupVisibleBit = 0x80,
    kCullingGroupBandMask = 0x7F,
};

enum : int32_t
{
    kCullingGroupMinSpheresPerJob = 256,
    kCullingGroupMaxPlanes = 12,
};

// The culling camera's planes as (normal, distance) with normals pointing inwards: a point p is
// on the inner side of a plane when dot(normal, p) + distance >= 0.
struct CullingGroupFrustum
{
    Vector4f planes[kCullingGroupMaxPlanes];
    int32_t planeCount = 0;
};

// What the jobs read of one culling group; the camera code fills one per group it culls.
struct CullingGroupInput
{
    // x, y, z, radius per sphere.
    const Vector4f* spheres = nullptr;
    int32_t sphereCount = 0;
    // One byte per sphere, written by the jobs.
    uint8_t* states = nullptr;
    // Visibility is computed only when this is the culling camera.
    const Camera* targetCamera = nullptr;
    // The position of the transform the group follows, else its stored position.
    Vector3f referencePoint;
    // One squared distance per band, repeated in all four lanes.
    const Vector4f* bandThresholds = nullptr;
    int32_t bandCount = 0;
    // Spheres beyond the last band stay visible.
    bool keepFarVisible = false;
};

enum CullingGroupWork : int32_t
{
    kCullingGroupClearVisibility = 0,
    kCullingGroupVisibility = 1,
    kCullingGroupDistance = 2,
    kCullingGroupVisibilityAndDistance = 3,
};

struct CullingGroupJobData;

// Schedules the jobs after dependency, or nothing (the fence stays empty) when the groups hold no
// spheres. The caller syncs the fence before it reads the states; the job data frees itself.
void ScheduleCullingGroupJobs(JobFence& fence, const CullingGroupFrustum& frustum, const Camera* camera,
    const CullingGroupInput* groups, int32_t groupCount, const JobFence& dependency);

// The work kind of a group for a culling camera.
CullingGroupWork GetCullingGroupWork(const CullingGroupInput& group, const Camera* cullingCamera);

// Sets the visible bit of each sphere in [first, end) that is inside every plane, clears it otherwise.
void CullSpheresAgainstFrustum(const CullingGroupFrustum& frustum, const Vector4f* spheres, int32_t first, int32_t end, uint8_t* states);
// The state byte of each sphere in [first, end) becomes its band: the number of thresholds that its
// squared distance to the reference point, less its squared radius, exceeds.
void ComputeCullingGroupBands(const Vector3f& referencePoint, const Vector4f* thresholds, int32_t bandCount,
    const Vector4f* spheres, int32_t first, int32_t end, uint8_t* states);

void CullingGroupJob(void* jobData, uint32_t jobIndex);
void CullingGroupJobCleanup(void* jobData);

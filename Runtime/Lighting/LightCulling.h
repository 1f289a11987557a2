// One camera's light culling and per-object light lists, run beside the scene cull by
// CullCameraAndLights: the data is attached to the cull output and goes with it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Lighting/LightManager.h"

class Camera;

struct LightScreenRect
{
    float x, y, width, height;
    uint8_t valid;
};

// What light culling needs of the camera, taken on the main thread before the jobs.
struct LightCullCamera
{
    Vector3f position;
    Vector3f forward;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Matrix4x4f worldToClip;
    int32_t renderingPath = 1;
    ShadowCullData shadow;
};

struct ObjectLight
{
    int32_t activeLightIndex;
    float importance;
};

struct ObjectLightLists
{
    std::vector<ObjectLight, LabelAllocator<ObjectLight, kMemTempJobAlloc>> pairs;
    std::vector<int32_t, LabelAllocator<int32_t, kMemTempJobAlloc>> offsets;
};

struct LightCullJobData;

// Everything of one cull's lights. The arrays are reserved once per cull with the manager's count.
// Deleting it waits for its local-light jobs and frees the shadow cull data.
struct CullLightData : CullAttachment
{
    ~CullLightData() override;

    typedef std::vector<Light*, LabelAllocator<Light*, kMemTempJobAlloc>> LightArray;
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemTempJobAlloc>> IndexArray;

    LightCullCamera camera;
    ActiveLights activeLights;
    ObjectLightLists objectLights;
    LightArray dirCandidates;
    LightArray localCandidates;
    std::vector<Sphere, LabelAllocator<Sphere, kMemTempJobAlloc>> spheres;
    std::vector<uint8_t, LabelAllocator<uint8_t, kMemTempJobAlloc>> shadowFlags;
    std::vector<LightScreenRect, LabelAllocator<LightScreenRect, kMemTempJobAlloc>> screenRects;
    IndexArray visible;
    IndexArray offscreen;
    std::vector<float, LabelAllocator<float, kMemTempJobAlloc>> offscreenFades;
    JobFence localJobs;
    LightCullJobData* jobData = nullptr;
    // The shadowed lights and their caster lists (Shadows.h), or null.
    struct CullShadowData* shadowData = nullptr;
};

// Light culling on its own (what CullCameraAndLights runs beside the scene cull): steps 1-3 and the local-light
// jobs, then, after their fence, the local active lights. planes are the camera's culling planes.
void ScheduleLightCulling(CullLightData& data, const Plane* planes, int32_t planeCount, uint32_t cullingMask);
void FinishLightCulling(CullLightData& data);
// Both at once.
void CullLights(CullLightData& data, const Plane* planes, int32_t planeCount, uint32_t cullingMask);

// The per-object lists of the visible renderers into data.objectLights, as jobs into fence.
void ScheduleObjectLightLists(CullLightData& data, const VisibleRenderer* renderers, int32_t count, int32_t renderingPath,
    JobFence& fence);
// The screen rectangle of a local light's volume; false when it is clipped away.
bool ComputeLightScreenRect(const Light& light, const LightCullCamera& camera, LightScreenRect& out);
// The camera values light culling reads, with a shadow region from the camera's shadow distance.
void FillLightCullCamera(Camera& camera, int32_t renderingPath, LightCullCamera& out);

// The cull's light data; null when the cull made none (lights not asked for).
CullLightData* GetCullLightData(const CullOutput& output);
const ActiveLights* GetActiveLights(const CullOutput& output);
// Light culling's job counts: 1 without workers, else min(ceil(count / 16), 2 x workers + 2, 16).
int32_t GetLightCullJobCount(int32_t localCount);

// The camera's cull with its lights: the camera's cull (Camera::Cull's steps) with, when the
// request asks for lighting (kCullFlagNeedsLighting), light culling started beside the scene's jobs
// and finished after the visible renderers are built, then their per-object light lists and the
// shadow casters.
bool CullCameraAndLights(Camera& camera, const CullRequest& request, CullOutput& output);
bool CullCameraAndLights(Camera& camera, CullOutput& output, uint8_t flags);
// The lighting library's shared drawing resources (the flare manager) go at the
// render settings' clean-up.
void ReleaseLightingResources();

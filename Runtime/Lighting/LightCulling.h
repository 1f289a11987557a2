// One camera's light culling and per-object light lists, as the culling core runs them through
// the lighting hooks: the data lives beside the cull output and goes with it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Lighting/LightManager.h"

class Camera;
struct CullOutput;
struct CullParams;
struct VisibleRenderer;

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
struct CullLightData
{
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

// Light culling on its own (what the culling core's two hooks run): steps 1-3 and the local-light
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

// Installs light culling, the per-object lists and the skybox into the camera library's hooks.
void InstallLightingHooks();
void UninstallLightingHooks();

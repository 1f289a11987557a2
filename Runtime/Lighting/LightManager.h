// The light manager (every enabled light, in the order they were enabled) and what one camera's
// light culling makes of it: the active lights in five groups (directional with the main light
// first, on-screen spot, on-screen point, off-screen spot, off-screen point).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Meshes/BoundsGeometry.h"

class Camera;
class Light;
struct CullParams;

class LightManager
{
public:
    typedef List<Light> LightList;

    // Appends at the tail; a light already linked moves there.
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    const LightList& GetAllLights() const { return m_Lights; }
    int32_t GetLightCount() const;

private:
    LightList m_Lights;
};

void InitializeLightManager();
void CleanupLightManager();
// Null outside start-up .. shut-down.
LightManager* GetLightManagerPtr();
LightManager& GetLightManager();

// The current quality level's pixelLightCount and shadows setting; 4 and 0 without the quality
// settings (a level change, a tool).
int32_t GetQualityPixelLightCount();
int32_t GetQualityShadows();

// The camera as shadows see it: its shadow region for light culling and the shadow receivers, and
// everything caster culling and the shadow map jobs need of it (filled by PrepareShadowCullData,
// copied into every shadow map job).
struct ShadowCullData
{
    Camera* camera = nullptr;
    Matrix4x4f shadowClipToWorld;
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f eyePosition;
    Vector3f viewDirection;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float layerCullDistances[32] = {};
    uint8_t layerCullSpherical = 0;
    float farPlaneBase = 0.0f;
    Plane cameraPlanes[6] = {};
    Plane shadowRangePlanes[6] = {};
    Vector3f fadeSphereCentre;
    float fadeSphereRadius = 0.0f;
    float fadeSphereRadiusSq = 0.0f;
    uint8_t useSphereFade = 0;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float shadowDistanceRatio = 0.0f;
    const CullParams* cullParams = nullptr;
    const void* replacementShader = nullptr;
    int32_t replacementTag = -1;
    // The plane at the shadow distance, facing the camera (inside is positive).
    Plane shadowRangePlane;
};

struct ActiveLight
{
    Light* light = nullptr;
    void* shadowedLight = nullptr;
    uint8_t insideShadowRange = 0;
    uint8_t visibleOnScreen = 0;
    int32_t lightmapBakeMode = 0;
    uint32_t cullingMask = 0;
    uint8_t intersectsNear = 0;
    uint8_t intersectsFar = 0;
    AABB bounds;
    float screenRect[4] = {};
    uint8_t hasCookie = 0;
    int32_t renderMode = 0;
    int32_t lightType = 0;
    int32_t localLightIndex = -1;
    Vector3f position;
    float range = 0.0f;
    float visibilityIntensity = 0.0f;
    uint8_t isOffscreen = 0;
    float fade = 1.0f;
};

struct ActiveLights
{
    std::vector<ActiveLight, LabelAllocator<ActiveLight, kMemTempJobAlloc>> lights;
    uint8_t hasMainLight = 0;
    int32_t numDirLights = 0;
    int32_t numSpotLights = 0;
    int32_t numPointLights = 0;
    int32_t numOffScreenSpotLights = 0;
    int32_t numOffScreenPointLights = 0;
    uint8_t dirLightsCastShadows = 0;

    void Reset();
};

// Step 1 of light culling: area lights, baked (not mixed) lights, lights outside the mask, dim
// lights and degenerate ranges or cones take no part.
bool IsLightCulledCandidate(const Light& light, uint32_t cullingMask);
// The brightest directional light by intensity x luminance (x16 with shadows), never one of
// render mode 2; ties keep the earlier. -1 when none qualifies.
int32_t FindMainDirectionalLight(Light* const* lights, int32_t count);
// The manager's main directional light (only candidates, with all layers, when asked).
Light* FindMainLightForSettings(bool candidatesOnly);
bool IsBoundsInShadowRange(const ShadowCullData& data, const AABB& bounds);
// intensity x (0.3 r + 0.59 g + 0.11 b) of the stored colour.
float GetLightVisibilityIntensity(const Light& light);
int32_t GetLightmapBakeMode(const Light& light);

// The camera's cull with its lights, the cull's light data, the lighting classes' registration and
// the release of the lighting library's shared drawing resources.
#include "Runtime/Lighting/LightingModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareLayer.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Lighting/Skybox.h"

namespace
{
    void ScheduleCameraLightCulling(CullParams& params, Camera& camera, CullOutput& output)
    {
        // The light data is created by the first cull of an output that needs it and reused if it
        // is already there.
        if (output.lightData == nullptr)
            output.lightData = ORVIX_NEW(CullLightData, kMemTempJobAlloc)();
        CullLightData& data = *static_cast<CullLightData*>(output.lightData);
        // The camera and shadow inputs must be complete before the culling is scheduled, since the
        // scheduled work is handed the same data object.
        FillLightCullCamera(camera, params.renderingPath, data.camera);
        PrepareShadowCullData(camera, params.cameraPosition, output.replacementShader, output.replacementTag, params, data.camera.shadow);
        ScheduleLightCulling(data, params.planes, params.planeCount, params.cullingMask);
    }

    void FinishCameraLightCulling(CullParams& params, CullOutput& output)
    {
        CullLightData& data = *static_cast<CullLightData*>(output.lightData);
        // Must come before the flags are read: the active lights are a result of the culling
        // scheduled by ScheduleCameraLightCulling.
        FinishLightCulling(data);
        output.hasMainLight = data.activeLights.hasMainLight;
        output.dirLightsCastShadows = data.activeLights.dirLightsCastShadows;
        // Takes a raw pointer into the visible renderer list, so the list must not be resized
        // until objectLightFence has been waited for.
        ScheduleObjectLightLists(data, output.visibleRenderers.data(), int32_t(output.visibleRenderers.size()), params.renderingPath,
            output.objectLightFence);
        ScheduleShadowCasterCulling(params, output);
    }
}

CullLightData::~CullLightData()
{
    // Waits for the jobs before the shadow data and then the members go away, since running jobs
    // could still use them.
    SyncFence(localJobs);
    ReleaseShadowCullData(*this);
}

// Starts light culling between the beginning and the end of the scene cull, so that both can
// overlap, and collects the lights only after FinishCullScene, when the visible renderers they are
// matched with are final. Returns false, with nothing scheduled, if the camera refuses the cull.
bool CullCameraAndLights(Camera& camera, const CullRequest& request, CullOutput& output)
{
    FrameTraceMark("CullCameraAndLights");
    if (!camera.BeginCull(request, output))
        return false;
    CullParams& params = output.params;
    // Read once, so that the schedule and the finish step take the same branch; finishing without
    // scheduling would use light data that may not exist.
    const bool cullLights = params.cullLightsAndShadows != 0;
    BeginCullScene(params, output);
    if (cullLights)
        ScheduleCameraLightCulling(params, camera, output);
    FinishCullScene(params, &camera, output);
    if (cullLights)
        FinishCameraLightCulling(params, output);
    EndCullScene();
    camera.EndCull(output);
    return true;
}

bool CullCameraAndLights(Camera& camera, CullOutput& output, uint8_t flags)
{
    CullRequest request;
    request.camera = &camera;
    request.flags = flags;
    return CullCameraAndLights(camera, request, output);
}

// Null if no cull with lights has filled this output, so callers must check it as GetActiveLights
// does.
CullLightData* GetCullLightData(const CullOutput& output)
{
    return static_cast<CullLightData*>(output.lightData);
}

const ActiveLights* GetActiveLights(const CullOutput& output)
{
    const CullLightData* data = GetCullLightData(output);
    return data != nullptr ? &data->activeLights : nullptr;
}

void ReleaseLightingResources()
{
    ReleaseFlareManager();
}

void RegisterLightingClasses(ClassRegistry& registry)
{
    RegisterSkyboxClass(registry);
    RegisterRenderSettingsClass(registry);
    RegisterLightClass(registry);
    RegisterReflectionProbeClass(registry);
    RegisterFlareClass(registry);
    RegisterFlareLayerClass(registry);
    RegisterLightmapSettingsClass(registry);
    RegisterLightProbesClass(registry);
}

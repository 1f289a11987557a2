// The lighting library's entry points into the camera library: light culling and per-object light
// lists through the culling core's hooks, the skybox through the camera's clear.
#include "Runtime/Lighting/LightingModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightingHooks.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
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
    void HookScheduleLightCulling(CullParams& params, Camera* camera, CullOutput& output)
    {
        if (output.lightData == nullptr)
            output.lightData = ORVIX_NEW(CullLightData, kMemTempJobAlloc)();
        CullLightData& data = *output.lightData;
        if (camera != nullptr)
        {
            FillLightCullCamera(*camera, params.renderingPath, data.camera);
            PrepareShadowCullData(*camera, params.cameraPosition, output.replacementShader, output.replacementTag, params, data.camera.shadow);
        }
        ScheduleLightCulling(data, params.planes, params.planeCount, params.cullingMask);
    }

    void HookFinishLightCulling(CullParams& params, Camera* camera, CullOutput& output)
    {
        CullLightData* data = output.lightData;
        if (data == nullptr)
            return;
        FinishLightCulling(*data);
        output.hasMainLight = data->activeLights.hasMainLight;
        output.dirLightsCastShadows = data->activeLights.dirLightsCastShadows;
        ScheduleObjectLightLists(*data, output.visibleRenderers.data(), int32_t(output.visibleRenderers.size()), params.renderingPath,
            output.objectLightFence);
        if (camera != nullptr)
            ScheduleShadowCasterCulling(params, output);
    }

    void HookReleaseLightData(CullOutput& output)
    {
        if (output.lightData == nullptr)
            return;
        SyncFence(output.objectLightFence);
        SyncFence(output.lightData->localJobs);
        ReleaseShadowCullData(*output.lightData);
        ORVIX_DELETE(output.lightData, kMemTempJobAlloc);
        output.lightData = nullptr;
    }

    void HookUpdateReflectionProbes()
    {
        if (ReflectionProbes* probes = GetReflectionProbesPtr())
            probes->Update();
    }

    void HookRenderSkybox(Camera& camera)
    {
        RenderSkybox(GetCameraSkyboxMaterial(camera), camera);
    }
}

CullLightData* GetCullLightData(const CullOutput& output)
{
    return output.lightData;
}

const ActiveLights* GetActiveLights(const CullOutput& output)
{
    return output.lightData != nullptr ? &output.lightData->activeLights : nullptr;
}

void InstallLightingHooks()
{
    LightingHooks hooks;
    hooks.scheduleLightCulling = &HookScheduleLightCulling;
    hooks.finishLightCulling = &HookFinishLightCulling;
    hooks.releaseLightData = &HookReleaseLightData;
    hooks.renderSkybox = &HookRenderSkybox;
    hooks.screenSpaceShadowsSupported = &ScreenSpaceShadowsSupported;
    hooks.updateReflectionProbes = &HookUpdateReflectionProbes;
    SetLightingHooks(hooks);
}

void UninstallLightingHooks()
{
    SetLightingHooks(LightingHooks());
    ReleaseSkyboxGeometry();
    CleanupScreenSpaceShadows();
}

void RegisterLightingClasses(ClassRegistry& registry)
{
    RegisterSkyboxClass(registry);
    RegisterRenderSettingsClass(registry);
    RegisterLightClass(registry);
    RegisterReflectionProbeClass(registry);
    RegisterLightmapSettingsClass(registry);
    RegisterLightProbesClass(registry);
}

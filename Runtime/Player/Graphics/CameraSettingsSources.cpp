// The settings the camera code reads, answered from the settings managers loaded now.
#include "Runtime/Player/Graphics/CameraSettingsSources.h"

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Meshes/BillboardBatchManager.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"

// A manager missing (a level change, a tool) answers what a fresh project would.
namespace
{
    // Shaped to fit the finder that lighting takes: class ID and name go straight to the built-in
    // resource manager, and its answer comes back unaltered.
    Object* FindBuiltinResource(int32_t classID, const char* name)
    {
        return GetBuiltinResourceManager().FindResource(classID, name);
    }

    // Copies the current quality level's shadow values into the caller's record. Without a
    // settings manager the record is left untouched, so whatever the caller put there beforehand
    // stands as the answer.
    void QualityShadowValues(ShadowQuality& out)
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        if (settings == nullptr)
            return;
        const QualitySetting& level = settings->GetCurrent();
        out.shadows = level.shadows;
        out.shadowResolution = level.shadowResolution;
        out.shadowProjection = level.shadowProjection;
        out.shadowCascades = level.shadowCascades;
        out.shadowDistance = level.shadowDistance;
        out.shadowNearPlaneOffset = level.shadowNearPlaneOffset;
        out.shadowCascade2Split = level.shadowCascade2Split;
        // The vector's x, y and z become elements 0, 1 and 2, in that order.
        out.shadowCascade4Split[0] = level.shadowCascade4Split.x;
        out.shadowCascade4Split[1] = level.shadowCascade4Split.y;
        out.shadowCascade4Split[2] = level.shadowCascade4Split.z;
    }

    // A missing manager counts as enabled here, whereas the billboard setting below counts as off
    // without one.
    bool DynamicBatchingEnabled()
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        return settings == nullptr || settings->enableDynamicBatching;
    }

    bool BillboardsFaceCameraPosition()
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        return settings != nullptr && settings->GetCurrent().billboardsFaceCameraPosition;
    }
}

// Only function pointers are handed over, no values. Each function looks its manager up again when
// called, so a replaced manager or changed quality level is seen without installing again.
void InstallCameraSettingsSources()
{
    SetShadowQualitySource(&QualityShadowValues);
    SetLightingBuiltinResourceFinder(&FindBuiltinResource);
    RenderNodeBatcher::SetDynamicBatchingSetting(&DynamicBatchingEnabled);
    BillboardBatchManager::SetFaceCameraPositionSource(&BillboardsFaceCameraPosition);
}

// Mirrors the installation one for one: a source added there needs its null here, or its reader
// keeps calling into this file after clean-up.
void RemoveCameraSettingsSources()
{
    SetShadowQualitySource(nullptr);
    SetLightingBuiltinResourceFinder(nullptr);
    RenderNodeBatcher::SetDynamicBatchingSetting(nullptr);
    BillboardBatchManager::SetFaceCameraPositionSource(nullptr);
}

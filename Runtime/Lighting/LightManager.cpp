// The light manager, the candidate and main-light rules, and the quality answers lighting reads.
#include "Runtime/Lighting/LightManager.h"

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Lighting/Light.h"

namespace
{
    // Set by InitializeLightManager and cleared by CleanupLightManager. GetLightManagerPtr hands
    // it out as it is, null included, while GetLightManager creates the manager when there is
    // none.
    LightManager* s_LightManager = nullptr;
}

int32_t GetQualityPixelLightCount()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().pixelLightCount : 4;
}

int32_t GetQualityShadows()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().shadows : 0;
}

void LightManager::AddLight(Light* light)
{
    m_Lights.PushBack(light->GetListNode());
}

void LightManager::RemoveLight(Light* light)
{
    light->GetListNode().RemoveFromList();
}

int32_t LightManager::GetLightCount() const
{
    // The count is taken by walking the list, so its cost grows with the number of lights; take it
    // once rather than inside a loop.
    int32_t count = 0;
    for (const LightList::Node* n = m_Lights.First(); n != m_Lights.End(); n = n->GetNext())
        ++count;
    return count;
}

void InitializeLightManager()
{
    if (s_LightManager == nullptr)
        s_LightManager = ORVIX_NEW(LightManager, kMemRenderer)();
}

void CleanupLightManager()
{
    if (s_LightManager != nullptr)
        ORVIX_DELETE(s_LightManager, kMemRenderer);
    s_LightManager = nullptr;
}

LightManager* GetLightManagerPtr()
{
    return s_LightManager;
}

LightManager& GetLightManager()
{
    InitializeLightManager();
    return *s_LightManager;
}

void ActiveLights::Reset()
{
    // Clearing a vector keeps its capacity, so space reserved for the lights survives a reset.
    lights.clear();
    hasMainLight = 0;
    numDirLights = numSpotLights = numPointLights = numOffScreenSpotLights = numOffScreenPointLights = 0;
    dirLightsCastShadows = 0;
}

bool IsLightCulledCandidate(const Light& light, uint32_t cullingMask)
{
    if (light.GetType() == kLightArea)
        return false;
    if (light.IsActuallyLightmapped() && light.GetLightmapping() != kLightmappingMixed)
        return false;
    if ((light.GetCullingMask() & cullingMask) == 0)
        return false;
    // The negated comparison also turns away a NaN intensity, which "< 0.001f" would let through.
    if (!(light.GetIntensity() >= 0.001f))
        return false;
    if (light.GetType() == kLightPoint)
        return light.GetRange() >= 1e-8f;
    if (light.GetType() == kLightSpot)
        return light.GetRange() >= 0.001f && light.GetSpotAngle() >= 0.001f;
    return true;
}

float GetLightVisibilityIntensity(const Light& light)
{
    const ColorRGBAf& c = light.GetColor();
    // The colour's alpha plays no part. Intensity 2 with colour (1, 0.5, 0) gives 2 x (0.3 +
    // 0.295) = 1.19.
    return light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

int32_t GetLightmapBakeMode(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    if (light.IsActuallyLightmapped())
        return light.GetLightmapping() == kLightmappingMixed ? 1 : 2;
    return 0;
}

int32_t FindMainDirectionalLight(Light* const* lights, int32_t count)
{
    // Starting below zero lets a black or zero-intensity light still win when nothing brighter is
    // in the array.
    float best = -1.0f;
    int32_t bestIndex = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const Light& light = *lights[i];
        if (light.GetRenderMode() == kLightRenderNotImportant)
            continue;
        float v = GetLightVisibilityIntensity(light);
        // A shadowed light of 0.1 counts as 1.6 and so beats an unshadowed one of 1.5.
        if (light.GetShadowType() != 0)
            v *= 16.0f;
        if (v > best)
        {
            best = v;
            bestIndex = i;
        }
    }
    return bestIndex;
}

Light* FindMainLightForSettings(bool candidatesOnly)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return nullptr;
    std::vector<Light*, LabelAllocator<Light*, kMemTempAlloc>> lights;
    const LightManager::LightList& list = manager->GetAllLights();
    for (const LightManager::LightList::Node* n = list.First(); n != list.End(); n = n->GetNext())
    {
        Light* light = n->GetData();
        if (light->GetType() != kLightDirectional)
            continue;
        // With every mask bit set, the layer test turns away only a light whose own culling mask
        // is 0.
        if (candidatesOnly && !IsLightCulledCandidate(*light, 0xFFFFFFFFu))
            continue;
        lights.push_back(light);
    }
    // The index refers to the filtered array, not to the manager's list. An empty array gives -1
    // and so a null result.
    const int32_t index = FindMainDirectionalLight(lights.data(), int32_t(lights.size()));
    return index >= 0 ? lights[size_t(index)] : nullptr;
}

bool IsBoundsInShadowRange(const ShadowCullData& data, const AABB& bounds)
{
    // The fade sphere and the range plane are alternatives: just one of them decides. A centre
    // inside the sphere settles the answer without the box test, which is left for boxes that may
    // reach in from outside. The stored radius and squared radius must agree, as each serves one
    // of the two tests.
    if (data.useSphereFade != 0)
    {
        const Vector3f d = bounds.m_Center - data.fadeSphereCentre;
        if (Dot(d, d) < data.fadeSphereRadiusSq)
            return true;
        Sphere sphere{ data.fadeSphereCentre, data.fadeSphereRadius };
        return SphereIntersectsAABB(bounds, sphere);
    }
    return AABBIntersectsPlanes(bounds, &data.shadowRangePlane, 1);
}

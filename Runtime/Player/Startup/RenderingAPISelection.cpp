// The once-only choice of the rendering API from the build settings' renderer list, and the
// capability rule the graphics device applies after it has filled the capabilities.
#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Startup/EngineStartup.h"

namespace
{
    // At most this many entries of the renderer list are considered.
    constexpr size_t kMaxRenderingAPICandidates = 3;
    constexpr int32_t kMinimumCapabilityShaderLevel = 30;
    constexpr int32_t kMinimumCapabilityMemoryMB = 450;

    // Kept apart from the stored API because a selection that found nothing also stores
    // kStartupRenderingAPINone, and that still counts as made.
    bool s_RenderingAPISelected = false;
    int s_SelectedRenderingAPI = kStartupRenderingAPINone;
    void* s_SelectedRenderingContext = nullptr;

    // Renderer ids 16, 11 and 8 of the build settings; every other id maps to none.
    int RendererToRenderingAPI(int32_t renderer)
    {
        // The ids come from data, so an unknown one is not an error: it becomes none, and
        // ChooseRenderingAPI leaves it out of the candidates.
        switch (renderer)
        {
            case 16: return kStartupRenderingAPIMetal;
            case 11: return kStartupRenderingAPIGLES3;
            case 8: return kStartupRenderingAPIGLES2;
            default: return kStartupRenderingAPINone;
        }
    }

    // The created object, or null when the candidate's condition fails or its creator does.
    void* TryRenderingAPI(int api, const RenderingAPIProbe& probe)
    {
        // Null is the only failure signal, and it covers an unmet system version, a missing
        // creator and a creator that failed; the caller treats them alike and moves to the next
        // candidate.
        switch (api)
        {
            case kStartupRenderingAPIGLES2:
                return probe.createGLESContext != nullptr ? probe.createGLESContext(kStartupRenderingAPIGLES2, probe.userData) : nullptr;
            case kStartupRenderingAPIGLES3:
                // The version is tested before the creator runs, so an older system is never asked
                // for an ES 3 context. The Metal case below does the same with 8.0.
                if (!probe.systemVersionAtLeast70 || probe.createGLESContext == nullptr)
                    return nullptr;
                return probe.createGLESContext(kStartupRenderingAPIGLES3, probe.userData);
            case kStartupRenderingAPIMetal:
                if (!probe.systemVersionAtLeast80 || probe.createMetalDevice == nullptr)
                    return nullptr;
                return probe.createMetalDevice(probe.userData);
            default:
                return nullptr;
        }
    }
}

// Works in two passes: the ids are first turned into candidates, then the candidates are tried in
// list order. With the list 16, 11, 8 on a system at 7.0 but below 8.0, Metal is refused without a
// creator call, and if the ES 3 context is made the answer is 3 and ES 2 is never tried.
int ChooseRenderingAPI(const int32_t* graphicsAPIs, size_t count, const RenderingAPIProbe& probe, void** createdObject)
{
    // Cleared up front so that a caller sees null, not an old pointer, when every candidate fails.
    if (createdObject != nullptr)
        *createdObject = nullptr;

    int candidates[kMaxRenderingAPICandidates];
    size_t candidateCount = 0;
    if (probe.hostRenderer != 0)
    {
        // Points into the caller's probe, which outlives this call, so the one-entry list needs no
        // copy.
        graphicsAPIs = &probe.hostRenderer;
        count = 1;
    }
    // The cap counts raw entries, before unknown ids are dropped: in 5, 7, 9, 16 the 16 is never
    // looked at. It also keeps the candidates array from overflowing, since each entry adds at
    // most one.
    const size_t considered = graphicsAPIs != nullptr ? std::min(count, kMaxRenderingAPICandidates) : 0;
    for (size_t i = 0; i < considered; ++i)
    {
        const int api = RendererToRenderingAPI(graphicsAPIs[i]);
        if (api != kStartupRenderingAPINone)
            candidates[candidateCount++] = api;
    }
    // The ES 2 fallback is for a list with no usable id, not for failed creators: a list of just
    // 16 on a system below 8.0 ends with none.
    if (candidateCount == 0)
        candidates[candidateCount++] = kStartupRenderingAPIGLES2;

    for (size_t i = 0; i < candidateCount; ++i)
    {
        void* created = TryRenderingAPI(candidates[i], probe);
        // The first object made wins and the loop stops there, so at most one context or device
        // comes out of a call.
        if (created == nullptr)
            continue;
        if (createdObject != nullptr)
            *createdObject = created;
        return candidates[i];
    }
    return kStartupRenderingAPINone;
}

int SelectRenderingAPI(const RenderingAPIProbe& probe)
{
    if (s_RenderingAPISelected)
    {
        AssertString("[OrvixAppController selectRenderingApi] called twice");
        return s_SelectedRenderingAPI;
    }
    // Set before the choice is made, so a selection that ends with none is final too and later
    // calls do not try again.
    s_RenderingAPISelected = true;

    const BuildSettings* buildSettings = GetBuildSettingsPtr();
    // Without build settings the list is null and empty, which leads to the ES 2 candidate unless
    // the probe names a host renderer.
    const int32_t* graphicsAPIs = buildSettings != nullptr ? buildSettings->m_GraphicsAPIs.data() : nullptr;
    const size_t count = buildSettings != nullptr ? buildSettings->m_GraphicsAPIs.size() : 0;
    s_SelectedRenderingAPI = ChooseRenderingAPI(graphicsAPIs, count, probe, &s_SelectedRenderingContext);
    return s_SelectedRenderingAPI;
}

int GetSelectedRenderingAPI()
{
    return s_SelectedRenderingAPI;
}

void* GetSelectedRenderingContext()
{
    return s_SelectedRenderingContext;
}

void ApplyCapabilityFlagsAfterDeviceCreation(const DeviceCapabilityInputs& inputs, DeviceCapabilityFlags& flags)
{
    const bool allFeatures = inputs.featureFlags[0] && inputs.featureFlags[1] && inputs.featureFlags[2] && inputs.featureFlags[3];
    // 0 MB means the memory size could not be read, which does not hold the flag back.
    const bool enoughMemory = inputs.physicalMemoryMB == 0 || inputs.physicalMemoryMB >= kMinimumCapabilityMemoryMB;
    // All three conditions must hold, and both limits are inclusive: level 30 with all features
    // passes at 450 MB and fails at 449 MB.
    flags.capabilityFlag = inputs.shaderLevel >= kMinimumCapabilityShaderLevel && allFeatures && enoughMemory;
    flags.secondFlag = false;
}

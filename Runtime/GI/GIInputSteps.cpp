// The realtime GI inputs: albedo and emission renders of each system, the ambient environment and
// the scene's lights, each sent to the kit only when it changed.
#include "Runtime/GI/EnlightenRuntimeManager.h"

#include <cstring>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/GI/GIFiles.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/RealtimeGIInput/GIAlbedoRendering.h"
#include "Runtime/RealtimeGIInput/GIEnvironment.h"
#include "Runtime/RealtimeGIInput/GIInputHashes.h"
#include "Runtime/RealtimeGIInput/GIKitCallTrace.h"
#include "Runtime/RealtimeGIInput/GILightConversion.h"
#include "Runtime/Renderers/Renderer.h"

namespace
{
    // The size_t on the first factor keeps the whole product in size_t. A resolution of 8 would
    // give 6 × 8 × 8 × 16 = 6144 bytes.
    constexpr size_t kEnvironmentBytes = size_t(6) * kGIEnvironmentResolution * kGIEnvironmentResolution * 16;

    Light* FindLight(int32_t instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        // The instance ID may no longer resolve, or may resolve to another kind of object; the
        // class ID check is what makes the static_cast valid.
        return object != nullptr && object->GetClassID() == Light::kClassID ? static_cast<Light*>(object) : nullptr;
    }

    // The "ecm" id map when it covers the rendered image (one id per texel), else none: the
    // values come from a file.
    const int32_t* IdMapFor(const GISystemData& data, int32_t width, int32_t height)
    {
        const EcmData* ecm = data.m_Ecm;
        if (ecm == nullptr || ecm->m_Values == nullptr)
            return nullptr;
        // The multiplication is done in 64 bits so that large counts cannot overflow an int32_t.
        const int64_t count = int64_t(ecm->m_CountA) * int64_t(ecm->m_CountB);
        return count == int64_t(width) * int64_t(height) ? reinterpret_cast<const int32_t*>(ecm->m_Values) : nullptr;
    }
}

// Renders the system's renderers into the albedo and emissive texels held by the data store. It
// only fills those buffers; IssueAlbedoUpdate is what hands them to the kit. A system without
// loaded data or texels returns false without an error message.
bool EnlightenRuntimeManager::RenderSystemAlbedo(GfxDevice* device, const Hash128& systemGuid, bool withEmission, bool dynamicOnly)
{
    auto hash = m_SystemDataHashes.find(systemGuid);
    if (hash == m_SystemDataHashes.end())
        return false;
    GISystemData* data = m_DataStore.FindSystem(hash->second);
    if (data == nullptr)
        return false;
    uint8_t* albedo = m_DataStore.GetAlbedoTexels(*data);
    uint8_t* emissive = m_DataStore.GetEmissiveTexels(*data);
    int32_t width = 0, height = 0;
    if (albedo == nullptr || emissive == nullptr || !m_DataStore.GetAlbedoSize(*data, width, height) || width <= 0 || height <= 0)
        return false;

    std::vector<GIRendererInfo> renderers;
    m_Source.GetSystemRenderers(systemGuid, renderers);
    GIDrawEntryList entries;
    entries.reserve(renderers.size());
    for (const GIRendererInfo& info : renderers)
    {
        GIDrawEntry entry;
        entry.renderer = dynamic_cast<Renderer*>(Object::IDToPointer(info.m_InstanceID));
        // Renderers that no longer exist, or whose object is not a Renderer, are left out, and the
        // rest are still drawn.
        if (entry.renderer == nullptr)
            continue;
        entry.scaleOffset = Vector4f(info.m_RealtimeLightmapST[0], info.m_RealtimeLightmapST[1], info.m_RealtimeLightmapST[2], info.m_RealtimeLightmapST[3]);
        entries.push_back(entry);
    }
    if (device == nullptr)
    {
        ErrorString(kGIAlbedoNeedsDeviceMessage);
        return false;
    }
    // The image is twice the albedo size in each direction: for 32 × 16 albedo texels it is 64 ×
    // 32, so the id map must hold 2048 ids to be used.
    const int32_t* ids = IdMapFor(*data, 2 * width, 2 * height);
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // The output has albedo size, 4 bytes per texel, so 32 × 16 needs 2048 bytes. Rendering goes
    // to this scratch buffer first, and a failed render leaves the matching stored texels as they
    // were.
    std::vector<uint8_t> rendered(bytes, 0);
    if (!RenderGIAlbedo(*device, 2 * width, 2 * height, entries, rendered.data(), 1, 1, kGIMetaAlbedo, 1, ids))
        return false;
    std::memcpy(albedo, rendered.data(), bytes);
    if (withEmission)
    {
        const uint32_t flags = dynamicOnly ? (kGIMetaRealtimeEmission | kGIMetaBakedEmission) : kGIMetaRealtimeEmission;
        if (!RenderGIEmission(*device, 2 * width, 2 * height, entries, rendered.data(), 1, 1, flags, 1, ids))
            return false;
        std::memcpy(emissive, rendered.data(), bytes);
    }
    else
    {
        // Clears what an earlier call with emission left behind, so that old emission does not
        // accompany the new albedo.
        std::memset(emissive, 0, bytes);
    }
    return true;
}

// Compares a hash of the current environment with the last one handled and returns early when they
// match. Otherwise it updates or removes the environment under the one fixed GUID, so a new
// environment takes the place of the old one.
void EnlightenRuntimeManager::UpdateEnvironment(GfxDevice* device)
{
    if (m_UpdateManager == nullptr)
        return;
    const GIRealtimeSettings settings = m_Source.GetSettings();
    Hash128 hash;
    // With baked lightmaps off the hash is computed whatever the other settings are. With them on,
    // it takes both mode 0 and realtime lightmaps. In the remaining cases the hash stays
    // default-constructed, and a zero hash takes the removal branch below.
    if ((settings.m_EnvironmentLightingMode == 0 && settings.m_EnableRealtimeLightmaps) || !settings.m_EnableBakedLightmaps)
        hash = ComputeEnvironmentHash();
    if (hash == m_EnvironmentHash)
        return;
    const Enlighten::GeoGuid guid = ToGuid(m_EnvironmentGuid);
    bool sent = true;
    if (hash.IsZero())
    {
        TraceGIKitCall("RemoveEnvironment", m_EnvironmentGuid);
        m_UpdateManager->RemoveEnvironment(guid);
    }
    else
    {
        // The buffer is kept between calls and allocated only when its recorded size differs. A
        // failed allocation records size 0, so the next attempt allocates again.
        if (m_EnvironmentBufferSize != kEnvironmentBytes)
        {
            Geo::AlignedFree(m_EnvironmentBuffer);
            m_EnvironmentBuffer = static_cast<float*>(Geo::AlignedMalloc(kEnvironmentBytes, 16));
            m_EnvironmentBufferSize = m_EnvironmentBuffer != nullptr ? kEnvironmentBytes : 0;
        }
        m_EnvironmentResolution = kGIEnvironmentResolution;
        // If there is no buffer or the fill fails, the environment is removed from the kit, so the
        // kit is not left with one that no longer matches the scene.
        sent = m_EnvironmentBuffer != nullptr && FillGIEnvironment(device, m_EnvironmentResolution, m_EnvironmentBuffer);
        TraceGIKitCall(sent ? "UpdateEnvironment" : "RemoveEnvironment", m_EnvironmentGuid);
        if (sent)
            m_UpdateManager->UpdateEnvironment(guid, m_EnvironmentResolution, m_EnvironmentBuffer);
        else
            m_UpdateManager->RemoveEnvironment(guid);
    }
    // Runs after an update and after a removal alike, once the kit has been given the change.
    m_UpdateManager->ApplyEnvironmentChange();
    // A failed fill keeps the old hash, so the next frame tries again instead of never sending
    // this environment.
    if (sent)
        m_EnvironmentHash = hash;
}

// Lights are known to the kit by the hash of their content, not by their instance. When a light's
// hash goes from A to B, A appears in the removed list and B in the added list, so the kit gets
// RemoveLight(A) and then UpdateLight(B). An unchanged light causes no call.
void EnlightenRuntimeManager::UpdateLights()
{
    if (m_UpdateManager == nullptr)
        return;
    const GIRealtimeSettings settings = m_Source.GetSettings();
    // The mask is 7 without baked lightmaps, 4 with baked and realtime lightmaps, and 0 with baked
    // ones alone.
    const int32_t mask = !settings.m_EnableBakedLightmaps ? 7 : settings.m_EnableRealtimeLightmaps ? 4 : 0;
    std::vector<Light*> lights;
    CollectGILights(lights, mask);
    GISortedSet<GILightElement> fresh;
    for (Light* light : lights)
        fresh.Insert(GILightElement{ ComputeLightHash(*light), light->GetInstanceID() });
    std::vector<GILightElement> added, removed;
    // The differences go into separate lists, so the loops below can change m_LightSet while they
    // walk them.
    m_LightSet.Difference(fresh, added, removed);
    if (added.empty() && removed.empty())
        return;
    for (const GILightElement& element : removed)
    {
        TraceGIKitCall("RemoveLight", element.m_Hash);
        m_UpdateManager->RemoveLight(ToGuid(element.m_Hash));
        m_LightSet.Remove(element.m_Hash);
    }
    const Enlighten::DefaultLightMethodSelector& selector = GetLightMethodSelector();
    for (const GILightElement& element : added)
    {
        // The element is recorded before the conversion is tried. A light that ConvertGILight
        // turns down is therefore not tried again each frame, but only once its hash changes.
        m_LightSet.Insert(element);
        Light* light = FindLight(element.m_InstanceID);
        Enlighten::InputLight record;
        if (light != nullptr && ConvertGILight(*light, &selector, record))
        {
            TraceGIKitCall("UpdateLight", element.m_Hash);
            m_UpdateManager->UpdateLight(ToGuid(element.m_Hash), record, 1, 0, 0, 1);
        }
    }
}

// Queues a command with the system's current albedo and emissive buffers. True means only that the
// command was queued, not that the kit has processed it.
bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128& systemGuid)
{
    auto hash = m_SystemDataHashes.find(systemGuid);
    if (hash == m_SystemDataHashes.end() || m_UpdateManager == nullptr)
        return false;
    GISystemData* data = m_DataStore.FindSystem(hash->second);
    // Both buffers must already be present, because this reads the stored pointers directly and
    // does not go through the data store's getters.
    if (data == nullptr || data->m_AlbedoTexels == nullptr || data->m_EmissiveTexels == nullptr)
        return false;
    Enlighten::SetParameterCommand command;
    command.kind = Enlighten::SetParameterCommand::kSystemAlbedo;
    command.target = ToGuid(systemGuid);
    command.albedo.m_Word0 = 0;
    // The command carries pointers into the system's data, not texels of its own.
    command.albedo.m_Albedo = data->m_AlbedoTexels;
    command.albedo.m_Emissive = data->m_EmissiveTexels;
    command.albedo.m_Word3 = 0x42C20000u;
    const float ninetySeven = 97.0f;
    std::memcpy(&command.albedo.m_Word4, &ninetySeven, sizeof(float));
    TraceGIKitCall("SetAlbedo", systemGuid);
    m_UpdateManager->EnqueueCommand(command);
    return true;
}

// Writes one renderer's emission colour straight into the texels of its system, without rendering
// the system again. False means that nothing was queued, for instance because the renderer belongs
// to no known system or its system's data is not loaded.
bool EnlightenRuntimeManager::UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& emission)
{
    Renderer* component = dynamic_cast<Renderer*>(&renderer);
    if (component == nullptr)
        return false;
    GIRendererInfo info;
    GISystemInfo system;
    // Two hashes are in play: the renderer's input system hash finds the system, and that system's
    // radiosity hash finds the loaded data.
    if (!m_Source.FindRendererInformation(component->GetInstanceID(), info) || !m_Source.FindSystem(info.m_InputSystemHash, system))
        return false;
    GISystemData* data = m_DataStore.FindSystem(system.m_RadiositySystemHash);
    int32_t width = 0, height = 0;
    if (data == nullptr || data->m_AlbedoWorkspace == nullptr || !m_DataStore.GetAlbedoSize(*data, width, height))
        return false;
    uint8_t* emissive = m_DataStore.GetEmissiveTexels(*data);
    if (emissive == nullptr)
        return false;
    // Only the three colour channels are converted to linear space; alpha passes through
    // unchanged.
    const float colour[4] = { GammaToLinearSpace(emission.r), GammaToLinearSpace(emission.g), GammaToLinearSpace(emission.b), emission.a };
    const uint32_t workspaceSize = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(data->m_AlbedoWorkspace);
    // The scratch memory is needed just for the call below and is freed before the result is
    // checked, so both outcomes release it. A required size of 0 passes null.
    void* workspace = workspaceSize != 0 ? Geo::AlignedMalloc(workspaceSize, 16) : nullptr;
    const bool written = Enlighten::UpdateMaterialInAlbedoTextures(data->m_AlbedoWorkspace, workspace, ToGuid(info.m_InstanceHash), colour, emissive,
        width, height);
    Geo::AlignedFree(workspace);
    if (!written)
        return false;
    // The kit is not called here. The system is listed for a later albedo update under its input
    // system hash, not under the radiosity hash that found the data.
    InsertSorted(m_PendingAlbedoIssues, system.m_InputSystemHash);
    return true;
}

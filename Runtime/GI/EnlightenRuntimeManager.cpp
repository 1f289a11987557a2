/*
 * Runs realtime GI by keeping the kit's update manager in step with the scene's systems, probe
 * sets, lights and settings. UpdateGIData loads what the scene wants into the data store, then
 * SyncWithStore adds and removes kit objects until they match it. Update does the work of a frame:
 * albedo, environment, lights and settings go in, the texels of the previous step are uploaded,
 * and the next step is queued. Systems write straight into shared atlas textures, whose records
 * count their users. The kit writes from its own thread, so data is flushed out of use before
 * memory is moved or freed.
 */
#include "Runtime/GI/EnlightenRuntimeManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/Hash128String.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIFiles.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    void GIError(const std::string& text) { LogMessage(text, 0, "", 0, kError, 0); }

    // An atlas texture's first upload makes its device texture; later ones replace its texels in
    // place, since a full upload would specify the (immutable) device storage a second time.
    void UploadAtlasTexture(GfxDevice* device, Texture2D& texture)
    {
        SharedTextureData* data = texture.GetTexData();
        // Apply is also the fallback when there is no device or no texel data to copy from.
        if (!texture.IsUploaded() || data == nullptr || data->GetData() == nullptr || device == nullptr)
        {
            texture.Apply(false, false);
            return;
        }
        device->UploadTextureSubData2D(texture.GetTextureID(), data->GetData(), int32_t(data->GetImageSize()), 0, 0, 0,
            texture.GetDataWidth(), texture.GetDataHeight(), texture.GetTextureFormat(), texture.GetActiveTextureColorSpace());
    }

    // Gives a missing lightmap a black texture, so it adds no light; 0 is returned only if there
    // is no black texture either.
    int32_t TextureIDOrBlack(Texture2D* texture)
    {
        if (texture != nullptr)
            return texture->GetTextureID();
        Texture2D* black = GetBlackTexture();
        return black != nullptr ? black->GetTextureID() : 0;
    }
}

EnlightenRuntimeManager::EnlightenRuntimeManager(GISceneSource& source) : m_Source(source)
{
    // This same guid is sent as the environment of each system and probe set added below, which
    // ties them all to one environment.
    m_EnvironmentGuid.m_First = 0;
    m_EnvironmentGuid.m_Second = 8;
    // Read once, so later changes of the worker count come from the CPU usage setting alone.
    m_ProcessorCount = Thread::GetUsableProcessorCount();
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    Shutdown();
}

// Keeps the pending lists sorted and free of duplicates, so a system asked for many times in a
// frame is handled once.
void EnlightenRuntimeManager::InsertSorted(std::vector<Hash128>& list, const Hash128& hash)
{
    auto it = std::lower_bound(list.begin(), list.end(), hash, &GIHashLess);
    if (it == list.end() || *it != hash)
        list.insert(it, hash);
}

// Queues the renderer's system for the next Update; nothing is rendered here. A zero hash means
// that the renderer belongs to no system, and false is returned.
bool EnlightenRuntimeManager::UpdateRendererAlbedo(int32_t rendererInstanceID)
{
    const Hash128 guid = m_Source.GetRendererInputSystemHash(rendererInstanceID);
    if (guid.IsZero())
        return false;
    InsertSorted(m_PendingAlbedoRenders, guid);
    return true;
}

void EnlightenRuntimeManager::UpdateAllAlbedo()
{
    for (const auto& entry : m_Systems)
        InsertSorted(m_PendingAlbedoRenders, entry.first);
}

// Puts the data beside the scene, in a folder named after it: "Levels/Town.scene" gives
// "Levels/GI/Town".
std::string BuildSceneGIFolder(const std::string& scenePath)
{
    return AppendPathName(AppendPathName(DeleteLastPathNameComponent(scenePath), "GI"), DeletePathNameExtension(GetLastPathNameComponent(scenePath)));
}

void EnlightenRuntimeManager::LoadSceneGI(int32_t sceneHandle)
{
    Scene* scene = GetSceneManager().FindSceneByHandle(sceneHandle);
    // An unknown handle leaves the GI data that is loaded now as it is.
    if (scene == nullptr)
        return;
    UpdateGIData(BuildSceneGIFolder(scene->m_Path));
}

void EnlightenRuntimeManager::FlushUpdateManager()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
}

// Brings store, probe output and kit in line with what the scene source lists now. The steps
// depend on their order: load, clear the probe output, commit, release, sync, publish. An empty
// folder loads nothing, but the steps after loading still run.
void EnlightenRuntimeManager::UpdateGIData(const std::string& folder)
{
    const bool hasProbes = m_Source.HasLightProbes();
    GISortedSet<Hash128> wantedSystems;
    const int32_t systemCount = m_Source.GetSystemCount();
    for (int32_t i = 0; i < systemCount; ++i)
    {
        GISystemInfo info;
        if (m_Source.GetSystem(i, info))
            wantedSystems.Insert(info.m_RadiositySystemHash);
    }
    std::vector<Hash128> probeSetHashes;
    GISortedSet<Hash128> wantedProbeSets;
    if (hasProbes)
    {
        m_Source.GetProbeSetHashes(probeSetHashes);
        for (const Hash128& hash : probeSetHashes)
            wantedProbeSets.Insert(hash);
    }

    if (!folder.empty())
    {
        for (const Hash128& hash : wantedSystems.GetElements())
        {
            if (m_DataStore.HasSystemEntry(hash))
                continue;
            // Every loader runs, so the entry keeps whatever could be read and is not read again.
            bool ok = m_DataStore.LoadInputWorkspace(folder, hash);
            // The loader stands left of the &&, so it runs even when ok is already false.
            ok = m_DataStore.LoadVisibility(folder, hash) && ok;
            ok = m_DataStore.LoadSystemCore(folder, hash) && ok;
            ok = m_DataStore.LoadAlbedoWorkspace(folder, hash) && ok;
            if (!ok)
                GIError(Format("Failed loading system data for hash: 0x%s", Hash128ToString(hash).c_str()));
        }
        // As with systems, a probe set that has an entry is not read again.
        for (const Hash128& hash : wantedProbeSets.GetElements())
            if (!m_DataStore.HasProbeSetEntry(hash))
                m_DataStore.LoadProbeSet(folder, hash);
    }

    const int32_t probeCount = hasProbes ? m_Source.GetProbeCount() : 0;
    // Compares with the sets committed by the previous call, which is why CommitLoaded comes
    // later. Any change of the probe count or of the probe sets starts the output afresh.
    if (size_t(probeCount) != m_ProbeOutput.size() || !wantedProbeSets.Equals(m_DataStore.m_LoadedProbeSets))
    {
        // The kit writes into the probe output from its own thread: every probe set leaves the kit
        // before the array moves, and the sync below adds them back at their new places.
        GISortedSet<GISetElement> none;
        if (m_UpdateManager != nullptr)
            SyncProbeSets(none, false);
        // The removals must have gone through before assign, which may reallocate the array and
        // overwrites its contents.
        FlushUpdateManager();
        m_ProbeOutput.assign(size_t(probeCount), RealtimeProbeCoefficients());
    }

    m_DataStore.CommitLoaded();
    FlushUpdateManager();
    m_DataStore.ReleaseSystemsNotIn(wantedSystems);
    m_DataStore.ReleaseProbeSetsNotIn(wantedProbeSets);

    // A new manager syncs with the store by itself, so only an existing one needs the call here.
    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();
    else
        SyncWithStore(hasProbes ? &probeSetHashes : nullptr, true);

    // Handed over again because the array may have a new size and address.
    if (hasProbes)
        m_Source.SetRealtimeProbeOutput(&m_ProbeOutput);
    // Overwrites the hash kept for the last environment, so that it no longer stands for the data
    // just replaced.
    m_EnvironmentHash.m_First = ~uint64_t(0);
    m_EnvironmentHash.m_Second = ~uint64_t(0);
    // Comes last because it finds textures through the systems that the sync has just registered.
    PublishRealtimeLightmaps();
}

// Builds the wanted sets from what the store holds, pairing each file hash with the guid inside
// its core. The probe set list serves only as a switch: null leaves the wanted set empty, which
// removes all probe sets from the kit.
void EnlightenRuntimeManager::SyncWithStore(const std::vector<Hash128>* probeSetHashes, bool releaseData)
{
    if (m_UpdateManager == nullptr)
        return;
    GISortedSet<GISetElement> systems;
    for (const Hash128& hash : m_DataStore.m_LoadedSystems.GetElements())
    {
        GISystemData* data = m_DataStore.FindSystem(hash);
        if (data != nullptr && data->m_SystemCore != nullptr)
            systems.Insert(GISetElement{ hash, ToHash(data->m_SystemCore->guid) });
    }
    SyncSystems(systems, releaseData);
    GISortedSet<GISetElement> probeSets;
    if (probeSetHashes != nullptr)
    {
        for (const Hash128& hash : m_DataStore.m_LoadedProbeSets.GetElements())
        {
            Enlighten::RadProbeSetCore* core = m_DataStore.FindProbeSet(hash);
            if (core != nullptr)
                probeSets.Insert(GISetElement{ hash, ToHash(core->guid) });
        }
    }
    SyncProbeSets(probeSets, releaseData);
}

// Removes the systems that are no longer wanted, then creates the new ones, keeping m_SystemSet
// and the two guid maps in step. Callers must make sure that m_UpdateManager exists. With
// releaseData the store's copy of each removed system goes as well; without it the system can be
// added again without reading files.
void EnlightenRuntimeManager::SyncSystems(GISortedSet<GISetElement>& wanted, bool releaseData)
{
    std::vector<GISetElement> added, removed;
    m_SystemSet.Difference(wanted, added, removed);
    if (added.empty() && removed.empty())
        return;
    // Removal goes first because the maps are keyed by guid. If new data arrives under the same
    // guid, erasing after the insert would throw away the new system.
    for (const GISetElement& element : removed)
    {
        m_UpdateManager->RemoveSystem(ToGuid(element.m_Guid));
        m_SystemDataHashes.erase(element.m_Guid);
        m_Systems.erase(element.m_Guid);
        m_SystemSet.Remove(element.m_DataHash);
    }
    for (const GISetElement& element : added)
    {
        GISystemData* data = m_DataStore.FindSystem(element.m_DataHash);
        // A skipped or failed element is not put into m_SystemSet, so the next sync finds it
        // missing and tries again.
        if (data == nullptr || data->m_SystemCore == nullptr)
            continue;
        const Hash128 guid = ToHash(data->m_SystemCore->guid);
        Enlighten::CpuSystem* system = m_UpdateManager->CreateSystem(data->m_InputWorkspace, data->m_Visibility, data->m_SystemCore);
        if (system == nullptr)
        {
            GIError("Error adding system: Failed to allocate system.");
            continue;
        }
        if (!m_UpdateManager->AddSystem(system))
        {
            m_UpdateManager->RemoveSystem(ToGuid(guid));
            GIError("Error adding system: Failed to add system to manager.");
            continue;
        }
        Enlighten::SetParameterCommand command;
        command.kind = Enlighten::SetParameterCommand::kSystemEnvironment;
        command.target = ToGuid(guid);
        command.environment = ToGuid(m_EnvironmentGuid);
        m_UpdateManager->EnqueueCommand(command);
        m_SystemSet.Insert(GISetElement{ element.m_DataHash, guid });
        // The cast relies on this manager's CreateSystem returning AtlasedSystem objects.
        m_Systems[guid] = static_cast<AtlasedSystem*>(system);
        m_SystemDataHashes[guid] = element.m_DataHash;
        // A new system has no albedo yet, so it is queued for the next Update.
        InsertSorted(m_PendingAlbedoRenders, guid);
    }
    // Reached only when something changed, because an unchanged set returns early above and causes
    // no recompute.
    m_UpdateManager->SetAllRequireRecompute();
    if (releaseData)
    {
        for (const GISetElement& element : removed)
        {
            // The kit may still be reading the data until the queued removal has been carried out,
            // so the flush comes before the release.
            FlushUpdateManager();
            m_DataStore.ReleaseSystem(element.m_DataHash);
        }
    }
}

// The counterpart of SyncSystems for probe sets, with the same order and the same rule for
// releaseData. Each set writes directly into m_ProbeOutput, so the array must keep its address
// while any set is in the kit.
void EnlightenRuntimeManager::SyncProbeSets(GISortedSet<GISetElement>& wanted, bool releaseData)
{
    std::vector<GISetElement> added, removed;
    m_ProbeSetSet.Difference(wanted, added, removed);
    if (added.empty() && removed.empty())
        return;
    for (const GISetElement& element : removed)
    {
        m_UpdateManager->RemoveProbeSet(ToGuid(element.m_Guid));
        m_ProbeSets.erase(element.m_Guid);
        m_ProbeSetDataHashes.erase(element.m_Guid);
        m_ProbeSetSet.Remove(element.m_DataHash);
    }
    const int32_t probeCount = int32_t(m_ProbeOutput.size());
    for (const GISetElement& element : added)
    {
        Enlighten::RadProbeSetCore* core = m_DataStore.FindProbeSet(element.m_DataHash);
        // The set's first light probe in the output array; a negative value means that the scene
        // does not have this set.
        const int32_t offset = m_Source.FindProbeSetOffset(element.m_DataHash);
        if (core == nullptr || offset < 0)
            continue;
        // The kit writes 12 floats for each of the core's probes from the offset on; a core with
        // more probes than the light probes hold there would write past the output.
        Enlighten::ProbeSet* probeSet = offset <= probeCount && core->probeCount <= uint32_t(probeCount - offset)
            ? m_UpdateManager->CreateProbeSet(core, m_ProbeOutput[size_t(offset)].values, 4)
            : nullptr;
        // Null covers both a refused range and a failed creation. With 100 probes and an offset of
        // 90, a core of 10 probes fits and one of 11 is refused. The offset is tested first, since
        // a negative difference would turn into a huge unsigned number.
        if (probeSet == nullptr)
        {
            GIError("Error adding probe set: Failed to allocate probe set.");
            continue;
        }
        const Hash128 guid = ToHash(core->guid);
        if (!m_UpdateManager->AddProbeSet(probeSet))
        {
            // The manager did not take the set, so it is given back here.
            m_UpdateManager->ReleaseProbeSet(probeSet);
            GIError("Error adding probe set: Failed to add probe set to manager.");
            continue;
        }
        Enlighten::SetParameterCommand command;
        command.kind = Enlighten::SetParameterCommand::kProbeSetEnvironment;
        command.target = ToGuid(guid);
        command.environment = ToGuid(m_EnvironmentGuid);
        m_UpdateManager->EnqueueCommand(command);
        m_ProbeSetSet.Insert(GISetElement{ element.m_DataHash, guid });
        m_ProbeSets[guid] = probeSet;
        m_ProbeSetDataHashes[guid] = element.m_DataHash;
    }
    m_UpdateManager->SetAllRequireRecompute();
    if (releaseData)
    {
        for (const GISetElement& element : removed)
        {
            FlushUpdateManager();
            m_DataStore.ReleaseProbeSet(element.m_DataHash);
        }
    }
}

// Turns the CPU usage percentage into a thread count, rounded down but at least 1: 8 processors at
// 25 percent give 2 threads, 2 processors give 0.5 and so 1. Without lightmap settings 25 percent
// is used.
int32_t EnlightenRuntimeManager::ComputeWorkerThreadCount(int32_t processorCount)
{
    const GIRealtimeSettings settings = m_Source.GetSettings();
    const float usage = settings.m_HasLightmapSettings ? settings.m_RuntimeCPUUsage : 25.0f;
    float fraction = usage / 100.0f;
    // Clamped so that a setting outside 0 to 100 cannot ask for more threads than there are
    // processors.
    fraction = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    const int32_t threads = int32_t(float(processorCount) * fraction);
    return std::max(1, std::min(threads, processorCount));
}

// Replaces the kit's manager, since the thread group is fixed when it is created. The old manager
// is emptied, flushed and its worker stopped before it is released.
void EnlightenRuntimeManager::RecreateUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        GISortedSet<GISetElement> none;
        // The data stays in the store, because the sync at the end adds the same systems to the
        // new manager.
        SyncSystems(none, false);
        SyncProbeSets(none, false);
        m_UpdateManager->Flush();
        m_UpdateManager->ShutdownWorker();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The new manager knows no lights and no environment, so what was recorded for the old one is
    // dropped.
    m_LightSet.Clear();
    m_EnvironmentHash.Clear();
    // Update compares against this count to notice a changed CPU usage setting.
    m_WorkerThreadCount = ComputeWorkerThreadCount(m_ProcessorCount);
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = &m_TextureAllocator;
    properties.m_ThreadGroup = CreateHLRTThreadGroup(m_WorkerThreadCount);
    m_UpdateManager = new HLRTManager(*this, properties);
    // Forced, because m_Settings may already equal the source's values although this manager has
    // not received them.
    PushUpdateSettings(true);
    std::vector<Hash128> probeSetHashes;
    const bool hasProbes = m_Source.HasLightProbes();
    if (hasProbes)
        m_Source.GetProbeSetHashes(probeSetHashes);
    SyncWithStore(hasProbes ? &probeSetHashes : nullptr, true);
}

// Sends the settings only when one differs from the last push, since each push makes everything
// recompute. Without lightmap settings all three scales are 1.
void EnlightenRuntimeManager::PushUpdateSettings(bool forced)
{
    if (m_UpdateManager == nullptr)
        return;
    const GIRealtimeSettings settings = m_Source.GetSettings();
    const float bounce = settings.m_HasLightmapSettings ? settings.m_BounceScale : 1.0f;
    const float indirect = settings.m_HasLightmapSettings ? settings.m_IndirectOutputScale : 1.0f;
    const float temporal = settings.m_HasLightmapSettings ? settings.m_TemporalCoherenceThreshold : 1.0f;
    if (!forced && bounce == m_Settings.m_BounceScale && indirect == m_Settings.m_IndirectOutputScale
        && temporal == m_Settings.m_TemporalCoherenceThreshold && m_Settings.m_Mode == 2)
        return;
    m_Settings.m_BounceScale = bounce;
    m_Settings.m_IndirectOutputScale = indirect;
    m_Settings.m_TemporalCoherenceThreshold = temporal;
    m_Settings.m_Float5 = 0.2f;
    m_Settings.m_Flags[0] = false;
    m_Settings.m_Flags[5] = false;
    m_Settings.m_Mode = 2;
    m_UpdateManager->SetUpdateSettings(&m_Settings);
    m_UpdateManager->SetAllRequireRecompute();
}

// One GI frame. It returns early while the kit is busy, and the pending lists keep their requests
// for a later call.
void EnlightenRuntimeManager::Update()
{
    if (m_UpdateManager == nullptr)
        return;
    if (ComputeWorkerThreadCount(m_ProcessorCount) != m_WorkerThreadCount)
        RecreateUpdateManager();
    if (m_UpdateManager->IsBusy())
        return;
    const GIRealtimeSettings settings = m_Source.GetSettings();
    // The frame's GI step is where the device comes in: the albedo renders, the environment's
    // skybox capture and the atlas uploads below all go to it.
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    std::vector<Hash128> renders;
    // Swapped out first, so that requests made while rendering go into a fresh list instead of
    // changing the one being walked.
    renders.swap(m_PendingAlbedoRenders);
    for (const Hash128& guid : renders)
        if (RenderSystemAlbedo(device, guid, settings.m_EnableRealtimeLightmaps, !settings.m_EnableBakedLightmaps))
            InsertSorted(m_PendingAlbedoIssues, guid);
    UpdateEnvironment(device);
    UpdateLights();
    PushUpdateSettings(false);
    if (!m_PendingAlbedoIssues.empty())
    {
        // Also holds guids that were queued for issue before this frame; a failed one is reported
        // and not kept.
        for (const Hash128& guid : m_PendingAlbedoIssues)
            if (!IssueAlbedoUpdate(guid))
                GIError("Failed to issue albedo update.");
        // Raised once per batch, however many systems it held.
        ++m_AlbedoVersion;
        m_PendingAlbedoIssues.clear();
    }
    // What the previous step wrote is uploaded before the next step is queued: once queued, the
    // kit's thread writes the same texel memory that the upload reads.
    UploadAndReleaseAtlases(device);
    m_UpdateManager->CommitProbeOutputs();
    m_UpdateManager->UpdateStep();
    ++m_UpdateCount;
}

// Takes everything out of the kit, then frees the records, the manager and last the data store.
// The destructor calls this too, so freed pointers are set to null and a second call finds the
// manager gone.
void EnlightenRuntimeManager::Shutdown()
{
    // Detached before the kit is taken down, so the source stops referring to an array that dies
    // with this object.
    if (m_Source.HasLightProbes())
        m_Source.SetRealtimeProbeOutput(nullptr);
    if (m_UpdateManager != nullptr)
    {
        // The systems give their atlas outputs back when the kit destroys them; only then may the
        // records go, or the kit's thread would write into freed textures.
        GISortedSet<GISetElement> none;
        SyncSystems(none, true);
        SyncProbeSets(none, true);
        // Runs one more step and flushes it, so the queued removals are carried out before the
        // atlas records are looked at.
        m_UpdateManager->UpdateStep();
        m_UpdateManager->Flush();
    }
    m_PendingAlbedoRenders.clear();
    m_PendingAlbedoIssues.clear();
    for (auto& entry : m_Atlases)
        ReleaseAtlasRecord(*entry.second);
    m_Atlases.clear();
    m_LightSet.Clear();
    m_EnvironmentHash.Clear();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->ShutdownWorker();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    Geo::AlignedFree(m_EnvironmentBuffer);
    m_EnvironmentBuffer = nullptr;
    m_EnvironmentBufferSize = 0;
    delete m_LightMethodSelector;
    m_LightMethodSelector = nullptr;
    m_Systems.clear();
    m_SystemDataHashes.clear();
    m_ProbeSets.clear();
    m_ProbeSetDataHashes.clear();
    m_SystemSet.Clear();
    m_ProbeSetSet.Clear();
    m_DataStore.ReleaseAll();
}

// Built on first use and kept until Shutdown.
const Enlighten::DefaultLightMethodSelector& EnlightenRuntimeManager::GetLightMethodSelector()
{
    if (m_LightMethodSelector == nullptr)
    {
        m_LightMethodSelector = new Enlighten::DefaultLightMethodSelector();
        m_LightMethodSelector->words[0] = 0;
        m_LightMethodSelector->words[1] = 0;
        for (int i = 0; i < 13; ++i)
        {
            // The curve of the built-in attenuation texture, so GI falloff matches the lights'.
            const float x = Enlighten::kFalloffSamplePositions[i];
            // The curve runs over the squared distance, where 1 is the light's range. From 0.64,
            // which is 0.8 of the range, a linear fade takes it to exactly 0 at the edge. For x =
            // 0.9, t is 0.81, the base is 1 / 21.25 = 0.047 and the fade 0.53, giving about 0.025.
            const float t = x * x;
            float value = 1.0f / (1.0f + 25.0f * t);
            if (t > 1.0f)
                value = 0.0f;
            else if (t >= 0.64f)
                value *= 1.0f - (t - 0.64f) / 0.36f;
            m_LightMethodSelector->falloff[i] = value;
        }
    }
    return *m_LightMethodSelector;
}

// Returns the address of a system's first texel inside its atlas texture and counts one user on
// the record. On failure the result and outRecord are null and no user stays counted. A caller
// that succeeds must give its user back, or the atlas is not released.
uint8_t* EnlightenRuntimeManager::GetSystemOutputTexels(const Hash128& systemGuid, AtlasRecord*& outRecord, int32_t outputIndex)
{
    outRecord = nullptr;
    const int32_t slot = outputIndex == 1 ? 1 : 0;
    GISystemInfo system;
    GIAtlasInfo atlas;
    if (!m_Source.FindSystem(systemGuid, system) || !m_Source.GetAtlas(system.m_AtlasIndex, atlas))
        return nullptr;
    GISystemData* data = m_DataStore.FindSystem(system.m_RadiositySystemHash);
    const Enlighten::RadSystemCore* core = data != nullptr ? data->m_SystemCore : nullptr;
    const RadiosityNormalTexture* normals = data != nullptr ? data->m_NormalTexture : nullptr;
    // The system's rectangle (its offsets plus its output or normal-texture size) must lie inside
    // its atlas, or the kit would write past the texture.
    auto fits = [&](int64_t width, int64_t height) {
        // The 64-bit sizes keep the sums from overflowing. In an atlas of 512, an offset of 448
        // takes a width of 64 but not 65.
        return system.m_AtlasOffsetX >= 0 && system.m_AtlasOffsetY >= 0 && atlas.m_AtlasSize > 0
            && system.m_AtlasOffsetX + width <= atlas.m_AtlasSize && system.m_AtlasOffsetY + height <= atlas.m_AtlasSize;
    };
    if (core == nullptr || !fits(core->outputWidth, core->outputHeight)
        || (slot == 1 && (normals == nullptr || !fits(normals->m_Width, normals->m_Height))))
    {
        GIError(Format("GI output of system %s does not fit its atlas of size %d at (%d, %d).", Hash128ToString(systemGuid).c_str(),
            atlas.m_AtlasSize, system.m_AtlasOffsetX, system.m_AtlasOffsetY));
        return nullptr;
    }
    // The first system of an atlas finds an empty pointer here. A new record already starts with
    // one user, this caller, so only an existing record is counted up.
    std::unique_ptr<AtlasRecord>& record = m_Atlases[atlas.m_AtlasHash];
    if (record == nullptr)
        record.reset(new AtlasRecord());
    else
        record->m_Users.fetch_add(1);
    Texture2D* texture = record->m_Textures[slot];
    if (texture == nullptr)
    {
        texture = CreateGITexture(atlas.m_AtlasSize, atlas.m_AtlasSize, kTexFormatRGBA32, 2, "Orvix GI SystemTex RGBM");
        record->m_Textures[slot] = texture;
        // Marked as written at once, so the new texture gets its device storage at the next
        // upload, even before the kit writes to it.
        record->m_TextureWritten[slot] = true;
    }
    // Output 1 also needs the directionality texture. It comes from the loaded normals rather than
    // from the kit, so it is filled here.
    if (slot == 1)
    {
        Texture2D* directionality = record->m_Textures[2];
        if (directionality == nullptr)
        {
            directionality = CreateGITexture(atlas.m_AtlasSize, atlas.m_AtlasSize, kTexFormatRGBA32, 0, "Orvix GI SystemTex Directionality");
            record->m_Textures[2] = directionality;
        }
        if (directionality != nullptr)
        {
            // Unshared before the data is fetched, so the pointer belongs to the texel data that
            // the texture keeps.
            directionality->UnshareTextureData();
            SharedTextureData* pixels = directionality->GetTexData();
            if (pixels != nullptr && pixels->GetData() != nullptr)
            {
                const size_t rowBytes = size_t(atlas.m_AtlasSize) * 4;
                // Copied row by row, because a row of the atlas is longer than a row of the
                // system's rectangle.
                for (int32_t y = 0; y < normals->m_Height; ++y)
                    std::memcpy(pixels->GetData() + size_t(system.m_AtlasOffsetY + y) * rowBytes + size_t(system.m_AtlasOffsetX) * 4,
                        normals->m_Texels + size_t(y) * normals->m_Width, size_t(normals->m_Width) * 4);
            }
            record->m_TextureWritten[2] = true;
        }
    }
    if (texture == nullptr)
    {
        // Gives the user back. A record left with none is dropped by UploadAndReleaseAtlases.
        record->m_Users.fetch_sub(1);
        return nullptr;
    }
    texture->UnshareTextureData();
    SharedTextureData* pixels = texture->GetTexData();
    if (pixels == nullptr || pixels->GetData() == nullptr)
    {
        record->m_Users.fetch_sub(1);
        return nullptr;
    }
    outRecord = record.get();
    // Whole atlas rows down, then texels across: in an atlas of 512 with offset (64, 32) that is
    // 32 * 2048 + 64 * 4 = 65792 bytes.
    return pixels->GetData() + size_t(system.m_AtlasOffsetY) * size_t(GetRowBytes(atlas.m_AtlasSize, kTexFormatRGBA32))
        + size_t(system.m_AtlasOffsetX) * 4;
}

// The pitch is that of the whole atlas, not of the system's rectangle, since the kit steps through
// atlas rows. An unknown system or atlas gives 0.
int32_t EnlightenRuntimeManager::GetSystemOutputRowBytes(const Hash128& systemGuid)
{
    GISystemInfo system;
    GIAtlasInfo atlas;
    if (!m_Source.FindSystem(systemGuid, system) || !m_Source.GetAtlas(system.m_AtlasIndex, atlas))
        return 0;
    return int32_t(GetRowBytes(atlas.m_AtlasSize, kTexFormatRGBA32));
}

// Takes the data hash, while m_Systems is keyed by guid, so the set of pairs is searched to get
// from one to the other. Null means that the system is not in the kit or has no atlas texture in
// that slot.
Texture2D* EnlightenRuntimeManager::GetSystemOutputTexture(const Hash128& systemDataHash, int32_t slot)
{
    if (slot < 0 || slot > 2)
        return nullptr;
    for (const GISetElement& element : m_SystemSet.GetElements())
    {
        if (element.m_DataHash != systemDataHash)
            continue;
        auto it = m_Systems.find(element.m_Guid);
        if (it == m_Systems.end() || it->second->GetAtlasRecord() == nullptr)
            return nullptr;
        return it->second->GetAtlasRecord()->m_Textures[slot];
    }
    return nullptr;
}

// Destroys the textures only when no output pointer into them is left; otherwise it reports an
// error and leaves the record untouched.
bool EnlightenRuntimeManager::ReleaseAtlasRecord(AtlasRecord& record)
{
    if (record.m_Users.load() > 0)
    {
        GIError("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (PPtr<Texture2D>& texture : record.m_Textures)
    {
        Texture2D* object = texture;
        if (object != nullptr)
            DestroySingleObject(object);
        texture = PPtr<Texture2D>();
    }
    return true;
}

// Uploads each texture marked as written, then drops the atlases without users. It must run while
// the kit is idle, as it does in Update, because it reads texels that the kit writes.
void EnlightenRuntimeManager::UploadAndReleaseAtlases(GfxDevice* device)
{
    bool written = false;
    for (auto& entry : m_Atlases)
    {
        AtlasRecord& record = *entry.second;
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            if (!record.m_TextureWritten[slot])
                continue;
            record.m_TextureWritten[slot] = false;
            written = true;
            Texture2D* texture = record.m_Textures[slot];
            if (texture != nullptr)
                UploadAtlasTexture(device, *texture);
        }
    }
    // Raised once for the whole pass, and not at all when nothing was uploaded.
    if (written)
        ++m_OutputVersion;
    for (auto it = m_Atlases.begin(); it != m_Atlases.end();)
    {
        if (it->second->m_Users.load() <= 0)
        {
            ReleaseAtlasRecord(*it->second);
            // Erase returns the next entry, so the loop advances only in the other branch.
            it = m_Atlases.erase(it);
        }
        else
            ++it;
    }
}

// Sends the source one triple of texture IDs per atlas.
void EnlightenRuntimeManager::PublishRealtimeLightmaps()
{
    std::vector<GIRealtimeLightmapIDs> ids;
    const int32_t atlasCount = m_Source.GetAtlasCount();
    for (int32_t a = 0; a < atlasCount; ++a)
    {
        GIAtlasInfo atlas;
        GISystemInfo system;
        Texture2D* textures[3] = { nullptr, nullptr, nullptr };
        // One system is enough to find the textures, because all systems of an atlas share its
        // record.
        if (m_Source.GetAtlas(a, atlas) && m_Source.GetSystem(atlas.m_FirstSystemId, system))
        {
            for (int32_t slot = 0; slot < 3; ++slot)
                textures[slot] = GetSystemOutputTexture(system.m_RadiositySystemHash, slot);
            if (textures[0] == nullptr)
                LogMessage(Format("GI output for inputsystem: %s (%s) is missing.", Hash128ToString(system.m_InputSystemHash).c_str(),
                               Hash128ToString(system.m_RadiositySystemHash).c_str()),
                    0, "", 0, kScriptingWarning, 0);
        }
        GIRealtimeLightmapIDs triple;
        for (int32_t slot = 0; slot < 3; ++slot)
            triple.m_Textures[slot] = TextureIDOrBlack(textures[slot]);
        // Added even when the atlas or its system was not found, so that a triple's position still
        // equals its atlas index.
        ids.push_back(triple);
    }
    m_Source.SetRealtimeLightmapTextureIDs(ids);
}

// The realtime GI module: it owns the kit's update manager, the store of loaded GI data and the
// output atlases, follows scene loads and unloads, and feeds the kit once a frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/GI/EnlightenDataStore.h"
#include "Runtime/GI/GISceneSource.h"
#include "Runtime/GI/GISortedSet.h"
#include "Runtime/GI/GITextures.h"
#include "Runtime/Lighting/IEnlighten.h"
#include "Runtime/Lighting/LightProbes.h"

struct AtlasRecord;
class AtlasedSystem;
class GfxDevice;
class HLRTManager;
class Texture2D;

struct GILightElement
{
    Hash128 m_Hash;
    int32_t m_InstanceID;
};

struct GISetElement
{
    Hash128 m_DataHash;
    Hash128 m_Guid;
};

class EnlightenRuntimeManager : public IEnlighten
{
public:
    explicit EnlightenRuntimeManager(GISceneSource& source);
    ~EnlightenRuntimeManager() override;
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    bool UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& emission) override;
    bool UpdateRendererAlbedo(int32_t rendererInstanceID) override;
    void LoadSceneGI(int32_t sceneHandle) override;
    void UpdateGIData(const std::string& folder) override;
    void UpdateAllAlbedo() override;

    // The frame hook.
    void Update();
    // The shutdown order: detach probes, remove everything from the kit, release atlases, the kit.
    void Shutdown();

    int32_t ComputeWorkerThreadCount(int32_t processorCount);
    void RecreateUpdateManager();
    void PushUpdateSettings(bool forced);
    void PublishRealtimeLightmaps();

    // Output atlases.
    uint8_t* GetSystemOutputTexels(const Hash128& systemGuid, AtlasRecord*& outRecord, int32_t outputIndex);
    int32_t GetSystemOutputRowBytes(const Hash128& systemGuid);
    Texture2D* GetSystemOutputTexture(const Hash128& systemDataHash, int32_t slot);
    // Uploads written slots to the device (none: through the textures' own apply) and releases
    // records without users (steps 10 and 11 of Update).
    void UploadAndReleaseAtlases(GfxDevice* device);
    // Destroys the record's textures when it has no users; false (logged) when it still has some.
    static bool ReleaseAtlasRecord(AtlasRecord& record);

    // The input steps of the realtime GI periphery (lights, environment, albedo), rendered on the
    // device Update hands them (null without one); see GIInputSteps.cpp.
    bool RenderSystemAlbedo(GfxDevice* device, const Hash128& systemGuid, bool withEmission, bool dynamicOnly);
    void UpdateEnvironment(GfxDevice* device);
    void UpdateLights();
    bool IssueAlbedoUpdate(const Hash128& systemGuid);
    const Enlighten::DefaultLightMethodSelector& GetLightMethodSelector();

    // Queries for the periphery and tests.
    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    EnlightenDataStore& GetDataStore() { return m_DataStore; }
    GISceneSource& GetSceneSource() { return m_Source; }
    const std::map<Hash128, std::unique_ptr<AtlasRecord>, GIHashLessOrder>& GetAtlases() const { return m_Atlases; }
    const std::map<Hash128, AtlasedSystem*, GIHashLessOrder>& GetSystems() const { return m_Systems; }
    size_t GetProbeSetCount() const { return m_ProbeSets.size(); }
    const std::vector<RealtimeProbeCoefficients>& GetProbeOutput() const { return m_ProbeOutput; }
    int32_t GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    uint64_t GetUpdateCount() const { return m_UpdateCount; }
    int32_t GetOutputVersion() const { return m_OutputVersion; }
    const Hash128& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    Hash128& GetEnvironmentHash() { return m_EnvironmentHash; }
    std::vector<Hash128>& GetPendingAlbedoRenders() { return m_PendingAlbedoRenders; }
    std::vector<Hash128>& GetPendingAlbedoIssues() { return m_PendingAlbedoIssues; }
    GISortedSet<GILightElement>& GetLightSet() { return m_LightSet; }
    std::map<Hash128, Hash128, GIHashLessOrder>& GetSystemDataHashes() { return m_SystemDataHashes; }
    void SetProcessorCountForTests(int32_t count) { m_ProcessorCount = count; }

    static Enlighten::GeoGuid ToGuid(const Hash128& hash) { return Enlighten::GeoGuid{ hash.m_First, hash.m_Second }; }
    static Hash128 ToHash(const Enlighten::GeoGuid& guid)
    {
        Hash128 hash;
        hash.m_First = guid.A;
        hash.m_Second = guid.B;
        return hash;
    }
    static void InsertSorted(std::vector<Hash128>& list, const Hash128& hash);

private:
    void SyncWithStore(const std::vector<Hash128>* probeSetHashes, bool releaseData);
    void SyncSystems(GISortedSet<GISetElement>& wanted, bool releaseData);
    void SyncProbeSets(GISortedSet<GISetElement>& wanted, bool releaseData);
    void FlushUpdateManager();

    GISceneSource& m_Source;
    std::vector<Hash128> m_PendingAlbedoRenders;
    std::vector<Hash128> m_PendingAlbedoIssues;
    int32_t m_AlbedoVersion = 0;
    int32_t m_OutputVersion = 0;
    EnlightenDataStore m_DataStore;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::UpdateManagerSettings m_Settings;
    OrvixGPUTextureAllocator m_TextureAllocator;
    std::map<Hash128, Hash128, GIHashLessOrder> m_SystemDataHashes;
    std::map<Hash128, AtlasedSystem*, GIHashLessOrder> m_Systems;
    std::map<Hash128, std::unique_ptr<AtlasRecord>, GIHashLessOrder> m_Atlases;
    GISortedSet<GILightElement> m_LightSet;
    std::map<Hash128, Enlighten::ProbeSet*, GIHashLessOrder> m_ProbeSets;
    std::map<Hash128, Hash128, GIHashLessOrder> m_ProbeSetDataHashes;
    std::vector<RealtimeProbeCoefficients> m_ProbeOutput;
    GISortedSet<GISetElement> m_SystemSet;
    GISortedSet<GISetElement> m_ProbeSetSet;
    Hash128 m_EnvironmentHash;
    int32_t m_EnvironmentResolution = 8;
    float* m_EnvironmentBuffer = nullptr;
    size_t m_EnvironmentBufferSize = 0;
    Hash128 m_EnvironmentGuid;
    uint64_t m_UpdateCount = 0;
    int32_t m_ProcessorCount = 1;
    Enlighten::DefaultLightMethodSelector* m_LightMethodSelector = nullptr;
};

// The GI folder beside a scene: its folder, "GI", then its file name without the extension.
std::string BuildSceneGIFolder(const std::string& scenePath);

void InitializeEnlightenModule();
void CleanupEnlightenModule();
// The realtime GI's frame step, called by name from the player loop after the renderers' update;
// nothing between CleanupEnlightenModule and the next InitializeEnlightenModule.
void EnlightenFrameHook();
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
bool HasEnlightenRuntimeManager();

// The realtime GI tests' world: GI files of small systems written into a temporary data folder, a
// scene source the tests fill by hand, and a manager over it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/GI/GISceneSource.h"
#include "Runtime/Lighting/LightProbes.h"

Hash128 MakeGITestHash(uint64_t first, uint64_t second);

// Writes the seven files of a system (iws, vis, rsc, taw, rnt, ecm) of width × height samples whose
// kit GUID is guid, named after dataHash, and, when probeCount > 0, the "rpc" file of a probe set
// named probeSetHash. Kinds listed in skip are left out.
void WriteGITestSystem(const std::string& folder, const Hash128& guid, const Hash128& dataHash, uint32_t width, uint32_t height,
    const std::vector<std::string>& skip = {});
void WriteGITestProbeSet(const std::string& folder, const Hash128& probeSetHash, uint32_t probeCount, const Hash128& sourceSystemGuid);
std::vector<uint8_t> MakeRntBytes(int32_t width, int32_t height, int32_t texelCount);
std::vector<uint8_t> MakeEcmBytes(int32_t a, int32_t b, int32_t valueCount);

struct GITestProbeSet
{
    Hash128 m_Hash;
    int32_t m_Offset;
};

class FakeGISource : public GISceneSource
{
public:
    GIRealtimeSettings GetSettings() override { return settings; }
    int32_t GetSystemCount() override { return int32_t(systems.size()); }
    bool GetSystem(int32_t index, GISystemInfo& out) override;
    bool FindSystem(const Hash128& inputSystemHash, GISystemInfo& out) override;
    Hash128 GetRendererInputSystemHash(int32_t rendererInstanceID) override
    {
        auto it = rendererSystems.find(rendererInstanceID);
        return it != rendererSystems.end() ? it->second : Hash128();
    }
    int32_t GetAtlasCount() override { return int32_t(atlases.size()); }
    bool GetAtlas(int32_t index, GIAtlasInfo& out) override;
    bool HasLightProbes() override { return hasLightProbes; }
    void GetProbeSetHashes(std::vector<Hash128>& out) override;
    int32_t GetProbeCount() override { return probeCount; }
    int32_t FindProbeSetOffset(const Hash128& probeSetHash) override;
    void SetRealtimeProbeOutput(const std::vector<RealtimeProbeCoefficients>* output) override
    {
        probeOutput = output;
        probeOutputCount = output != nullptr ? int32_t(output->size()) : -1;
    }
    void SetRealtimeLightmapTextureIDs(const std::vector<GIRealtimeLightmapIDs>& ids) override { published = ids; }

    GIRealtimeSettings settings;
    std::vector<GISystemInfo> systems;
    std::vector<GIAtlasInfo> atlases;
    std::map<int32_t, Hash128> rendererSystems;
    bool hasLightProbes = false;
    std::vector<GITestProbeSet> probeSets;
    int32_t probeCount = 0;
    const std::vector<RealtimeProbeCoefficients>* probeOutput = nullptr;
    int32_t probeOutputCount = -1;
    std::vector<GIRealtimeLightmapIDs> published;
};

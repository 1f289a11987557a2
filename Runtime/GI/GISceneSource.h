// What the realtime GI manager reads of the loaded scenes and writes back: the GI scene mapping's
// systems and atlases, the GI settings, the light probes' probe sets and the realtime lightmap
// slots of the lightmap settings. The engine's source reads the active lightmap settings; tests
// install their own.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Hash/Hash128.h"

struct RealtimeProbeCoefficients;

struct GISystemInfo
{
    Hash128 m_InputSystemHash;
    Hash128 m_RadiositySystemHash;
    int32_t m_AtlasIndex = -1;
    int32_t m_AtlasOffsetX = 0;
    int32_t m_AtlasOffsetY = 0;
};

struct GIAtlasInfo
{
    Hash128 m_AtlasHash;
    int32_t m_AtlasSize = 0;
    int32_t m_FirstSystemId = 0;
};

struct GIRealtimeSettings
{
    bool m_HasLightmapSettings = false;
    float m_RuntimeCPUUsage = 25.0f;
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    bool m_EnableRealtimeLightmaps = true;
    bool m_EnableBakedLightmaps = false;
    // 0 realtime, 1 baked.
    int32_t m_EnvironmentLightingMode = 0;
};

// A renderer of a realtime GI system, as the scene mapping records it.
struct GIRendererInfo
{
    int32_t m_InstanceID = 0;
    // The renderer's material GUID in its system's albedo data.
    Hash128 m_InstanceHash;
    Hash128 m_InputSystemHash;
    // Where the renderer lies in its system (scale x, y, offset x, y).
    float m_RealtimeLightmapST[4] = { 1.0f, 1.0f, 0.0f, 0.0f };
};

struct GIRealtimeLightmapIDs
{
    int32_t m_Textures[3];
};

class GISceneSource
{
public:
    virtual ~GISceneSource() {}
    virtual GIRealtimeSettings GetSettings() = 0;
    virtual int32_t GetSystemCount() = 0;
    virtual bool GetSystem(int32_t index, GISystemInfo& out) = 0;
    // The first system whose input system hash is the GUID.
    virtual bool FindSystem(const Hash128& inputSystemHash, GISystemInfo& out) = 0;
    // The input system hash of the renderer's system; zero when the renderer belongs to none.
    virtual Hash128 GetRendererInputSystemHash(int32_t rendererInstanceID) = 0;
    virtual int32_t GetAtlasCount() = 0;
    virtual bool GetAtlas(int32_t index, GIAtlasInfo& out) = 0;

    virtual bool HasLightProbes() = 0;
    // The probe-set hashes of the light probes; the probes' probe-set map is rebuilt first.
    virtual void GetProbeSetHashes(std::vector<Hash128>& out) = 0;
    virtual int32_t GetProbeCount() = 0;
    virtual int32_t FindProbeSetOffset(const Hash128& probeSetHash) = 0;
    // One record a probe, or null to detach.
    virtual void SetRealtimeProbeOutput(const std::vector<RealtimeProbeCoefficients>* output) = 0;
    virtual void SetRealtimeLightmapTextureIDs(const std::vector<GIRealtimeLightmapIDs>& ids) = 0;
    // The renderers of a system; none while the mapping has none.
    virtual void GetSystemRenderers(const Hash128& inputSystemHash, std::vector<GIRendererInfo>& out) { (void)inputSystemHash; out.clear(); }
    // The mapping's entry of a renderer; false for a renderer of no system.
    virtual bool FindRendererInformation(int32_t rendererInstanceID, GIRendererInfo& out)
    {
        (void)rendererInstanceID;
        (void)out;
        return false;
    }
};

// The source over the active lightmap settings.
GISceneSource& GetLightmapSettingsGISource();

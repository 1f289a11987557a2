// The per-scene lightmap settings: the baked lightmaps with their texture-ID table, the scene's
// light probes, the GI settings and the realtime-GI scene mapping. A single scene load replaces it;
// an additive load merges the loaded scene's lightmaps and mapping into the active one and shifts
// the loaded renderers' lightmap indices; an unload removes the scene's block and shifts the rest.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Lighting/LightProbes.h"

class AwakeFromLoadQueue;
class ClassRegistry;
class Texture;
class Texture2D;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
    static const char* GetTypeString() { return "LightmapData"; }
};

struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "GISettings"; }
};

// Two texture IDs per static lightmap, three per realtime atlas.
struct LightmapTextureIDs
{
    int32_t lightmap = 0;
    int32_t indirect = 0;
};

struct RealtimeLightmapTextureIDs
{
    int32_t lightmap = 0;
    int32_t directionality = 0;
    int32_t normal = 0;
};

class LightmapSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    static constexpr int32_t kClassID = 157;
    static constexpr const char* kClassName = "LightmapSettings";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kVersion = 5;
    // Appends never let the count reach 0xFFFE, the first of the two "no lightmap" values.
    static constexpr int32_t kMaxLightmaps = 0xFFFD;

    explicit LightmapSettings(MemLabelId label);
    ~LightmapSettings() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;

    void AppendLightmaps(int32_t sceneHandle, const std::vector<LightmapData>& lightmaps);
    // (first index after the removed block in the old numbering, signed shift); (-1, 0) when the
    // scene contributed none or its block was the last one.
    std::pair<int32_t, int32_t> RemoveLightmaps(int32_t sceneHandle);
    void RebuildLightmapTextureIDs();
    void SetRealtimeLightmapTextureIDs(const RealtimeLightmapTextureIDs* triples, int32_t count);
    void ClaimSceneData(int32_t sceneHandle);
    void MergeLoadedScene(int32_t sceneHandle, AwakeFromLoadQueue& loadQueue);
    void OnSceneLoaded(int32_t sceneHandle, AwakeFromLoadQueue& loadQueue, int32_t loadMode);
    void OnSceneUnloaded(int32_t sceneHandle);

    LightProbes* GetLightProbes() const;
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;
    void GetInterpolatedLightProbe(const Vector3f& position, int32_t& tetrahedronIndex, SphericalHarmonicsL2& sh) const;
    bool GetLightProbe(int32_t probeIndex, SphericalHarmonicsL2& sh) const;
    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    const std::vector<LightmapTextureIDs>& GetLightmapTextureIDs() const { return m_LightmapTextureIDs; }
    const std::vector<RealtimeLightmapTextureIDs>& GetRealtimeLightmapTextureIDs() const { return m_RealtimeLightmapTextureIDs; }
    const LightmapTextureIDs& GetNoLightmapTextureIDs() const { return m_NoLightmapTextureIDs; }
    const std::vector<SceneOwnerRange>& GetLightmapOwnerRanges() const { return m_LightmapOwnerRanges; }
    int32_t GetLightmapsMode() const { return m_LightmapsMode; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    int32_t GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }

    // For the data builder and tests.
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    void SetLightmapsMode(int32_t mode) { m_LightmapsMode = mode; }
    void SetLightProbes(LightProbes* probes) { m_LightProbes = PPtr<LightProbes>(probes); }
    GISettings& EditGISettings() { return m_GISettings; }

    static void InitializeClass();
    static void CleanupClass();

private:
    std::vector<LightmapTextureIDs> m_LightmapTextureIDs;
    std::vector<RealtimeLightmapTextureIDs> m_RealtimeLightmapTextureIDs;
    LightmapTextureIDs m_NoLightmapTextureIDs;
    PPtr<LightProbes> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    std::vector<SceneOwnerRange> m_LightmapOwnerRanges;
    int32_t m_LightmapsMode;
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    int32_t m_RuntimeCPUUsage;
};

// The active lightmap settings (manager slot 23), or null before any scene exists.
LightmapSettings* GetLightmapSettings();
// The scene loading's two lightmap steps, called by name from the player's scene-loading steps:
// after a loaded scene's objects woke the active settings claim its lightmaps (without settings the
// realtime GI still loads the scene's data), and an unloaded scene's block leaves them.
void LightmapsAfterSceneAwake(int32_t sceneHandle, AwakeFromLoadQueue& loadQueue, int32_t loadMode);
void LightmapsAfterSceneUnloaded(int32_t sceneHandle);
// The active instance's GI settings; the defaults without one.
const GISettings& GetGISettings();
// A texture's device ID, or the built-in black texture's for a null texture.
int32_t GetTextureIDOrBlack(Texture* texture);

void RegisterLightmapSettingsClass(ClassRegistry& registry);

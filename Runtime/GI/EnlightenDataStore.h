// The realtime GI data read from disk, per system and probe set, keyed by the hash that names its
// files; it remembers which hashes finished loading.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/GI/GISortedSet.h"

// Declared only, since the header stores nothing but pointers to these types.
struct RadiosityNormalTexture;
struct EcmData;
namespace Enlighten
{
    struct InputWorkspace;
    struct VisibilityData;
    struct AlbedoWorkspaceMaterialData;
    struct RadSystemCore;
    struct RadProbeSetCore;
}

// Gives the maps the same hash order that GIHashLess defines elsewhere.
struct GIHashLessOrder
{
    bool operator()(const Hash128& a, const Hash128& b) const { return GIHashLess(a, b); }
};

// Everything one system loads. The pointers are owned by the store, not by this struct: copying an
// entry copies bare pointers, and destroying it frees nothing.
struct GISystemData
{
    Enlighten::InputWorkspace* m_InputWorkspace = nullptr;
    Enlighten::VisibilityData* m_Visibility = nullptr;
    Enlighten::RadSystemCore* m_SystemCore = nullptr;
    Enlighten::AlbedoWorkspaceMaterialData* m_AlbedoWorkspace = nullptr;
    RadiosityNormalTexture* m_NormalTexture = nullptr;
    EcmData* m_Ecm = nullptr;
    // Working buffers of four bytes a texel, null until first requested and then allocated as a
    // pair.
    uint8_t* m_AlbedoTexels = nullptr;
    uint8_t* m_EmissiveTexels = nullptr;
};

class EnlightenDataStore
{
public:
    EnlightenDataStore() {}
    ~EnlightenDataStore();
    // A copy would free the same raw pointers a second time on destruction.
    EnlightenDataStore(const EnlightenDataStore&) = delete;
    EnlightenDataStore& operator=(const EnlightenDataStore&) = delete;

    GISystemData* FindSystem(const Hash128& hash);
    Enlighten::RadProbeSetCore* FindProbeSet(const Hash128& hash);

    bool LoadInputWorkspace(const std::string& folder, const Hash128& hash);
    bool LoadVisibility(const std::string& folder, const Hash128& hash);
    bool LoadAlbedoWorkspace(const std::string& folder, const Hash128& hash);
    bool LoadSystemCore(const std::string& folder, const Hash128& hash);
    bool LoadProbeSet(const std::string& folder, const Hash128& hash);

    // Call after a batch of loads and before the ReleaseNotIn methods, which see only committed
    // hashes.
    void CommitLoaded();
    void ReleaseSystem(const Hash128& hash);
    void ReleaseProbeSet(const Hash128& hash);
    void ReleaseSystemsNotIn(GISortedSet<Hash128>& wanted);
    void ReleaseProbeSetsNotIn(GISortedSet<Hash128>& wanted);
    void ReleaseAll();

    uint8_t* GetAlbedoTexels(GISystemData& entry);
    uint8_t* GetEmissiveTexels(GISystemData& entry);
    bool GetAlbedoSize(const GISystemData& entry, int32_t& width, int32_t& height) const;

    // True as soon as any part of a system was stored, even if its core failed to load;
    // m_LoadedSystems is the test for a complete core.
    bool HasSystemEntry(const Hash128& hash) const { return m_SystemData.count(hash) != 0; }
    bool HasProbeSetEntry(const Hash128& hash) const { return m_ProbeSetData.count(hash) != 0; }
    size_t GetSystemEntryCount() const { return m_SystemData.size(); }
    size_t GetProbeSetEntryCount() const { return m_ProbeSetData.size(); }

    GISortedSet<Hash128> m_LoadedSystems;
    // Hashes loaded since the last CommitLoaded.
    GISortedSet<Hash128> m_NewlyLoadedSystems;
    GISortedSet<Hash128> m_LoadedProbeSets;
    GISortedSet<Hash128> m_NewlyLoadedProbeSets;

private:
    bool AllocateTexelBuffers(GISystemData& entry);

    // Map nodes stay put, so pointers from FindSystem survive the loading of other systems.
    std::map<Hash128, GISystemData, GIHashLessOrder> m_SystemData;
    std::map<Hash128, Enlighten::RadProbeSetCore*, GIHashLessOrder> m_ProbeSetData;
};

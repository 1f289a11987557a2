/*
 * Owns the realtime GI data read from disk, one entry per system hash and one core per probe set
 * hash, and frees it through the kit's own free functions. Each loader reads into a local pointer
 * first and touches the maps only once the read has succeeded, replacing what the entry held.
 * Hashes with complete data go into the newly loaded sets, and CommitLoaded moves them to the
 * loaded sets, which the ReleaseNotIn methods compare with the caller's wanted set. Texel buffers
 * are not loaded but made on first request, sized from the system core.
 */
#include "Runtime/GI/EnlightenDataStore.h"

#include <cstring>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/GI/GIFiles.h"

namespace
{
    // Frees everything one system entry owns but leaves the map node in place; callers erase or
    // clear it afterwards.
    void FreeEntry(GISystemData& entry)
    {
        Enlighten::FreeInputWorkspace(entry.m_InputWorkspace);
        Enlighten::FreeVisibilityData(entry.m_Visibility);
        Enlighten::FreeRadSystemCore(entry.m_SystemCore);
        Enlighten::FreeAlbedoWorkspace(entry.m_AlbedoWorkspace);
        FreeRadiosityNormalTexture(entry.m_NormalTexture);
        FreeEcmData(entry.m_Ecm);
        Geo::AlignedFree(entry.m_AlbedoTexels);
        Geo::AlignedFree(entry.m_EmissiveTexels);
        // Resets the pointers to null, so that nothing in the entry refers to freed memory.
        entry = GISystemData();
    }
}

EnlightenDataStore::~EnlightenDataStore()
{
    ReleaseAll();
}

void EnlightenDataStore::ReleaseAll()
{
    // The maps hold raw pointers, so clearing them alone would leak; each value is freed before
    // its map is cleared.
    for (auto& entry : m_SystemData)
        FreeEntry(entry.second);
    m_SystemData.clear();
    for (auto& entry : m_ProbeSetData)
        Enlighten::FreeRadProbeSetCore(entry.second);
    m_ProbeSetData.clear();
    m_LoadedSystems.Clear();
    m_NewlyLoadedSystems.Clear();
    m_LoadedProbeSets.Clear();
    m_NewlyLoadedProbeSets.Clear();
}

// The pointer goes into the map node, so it holds until that hash is released; other inserts do
// not move it.
GISystemData* EnlightenDataStore::FindSystem(const Hash128& hash)
{
    auto it = m_SystemData.find(hash);
    return it != m_SystemData.end() ? &it->second : nullptr;
}

Enlighten::RadProbeSetCore* EnlightenDataStore::FindProbeSet(const Hash128& hash)
{
    auto it = m_ProbeSetData.find(hash);
    return it != m_ProbeSetData.end() ? it->second : nullptr;
}

bool EnlightenDataStore::LoadInputWorkspace(const std::string& folder, const Hash128& hash)
{
    Enlighten::InputWorkspace* data = nullptr;
    // A read that reports success but yields no data also counts as failure.
    if (!ReadInputWorkspaceFile(data, folder, hash, -1, false) || data == nullptr)
        return false;
    // The subscript creates the entry if this is the first part loaded for the hash. It comes
    // after the read, so a failed read adds no entry.
    GISystemData& entry = m_SystemData[hash];
    // On a reload the old workspace is freed before its pointer is overwritten.
    Enlighten::FreeInputWorkspace(entry.m_InputWorkspace);
    entry.m_InputWorkspace = data;
    return true;
}

bool EnlightenDataStore::LoadVisibility(const std::string& folder, const Hash128& hash)
{
    Enlighten::VisibilityData* data = nullptr;
    if (!ReadVisibilityDataFile(data, folder, hash, -1, false) || data == nullptr)
        return false;
    GISystemData& entry = m_SystemData[hash];
    Enlighten::FreeVisibilityData(entry.m_Visibility);
    entry.m_Visibility = data;
    return true;
}

bool EnlightenDataStore::LoadAlbedoWorkspace(const std::string& folder, const Hash128& hash)
{
    Enlighten::AlbedoWorkspaceMaterialData* data = nullptr;
    if (!ReadAlbedoWorkspaceFile(data, folder, hash, -1, false) || data == nullptr)
        return false;
    GISystemData& entry = m_SystemData[hash];
    Enlighten::FreeAlbedoWorkspace(entry.m_AlbedoWorkspace);
    entry.m_AlbedoWorkspace = data;
    return true;
}

// Reads the core and the two files that must accompany it. Only this loader marks a system as
// newly loaded, so a system whose core cannot be read does not reach the loaded set.
bool EnlightenDataStore::LoadSystemCore(const std::string& folder, const Hash128& hash)
{
    Enlighten::RadSystemCore* core = nullptr;
    if (!ReadRadSystemCoreFile(core, folder, hash, -1, false) || core == nullptr)
        return false;
    GISystemData& entry = m_SystemData[hash];
    Enlighten::FreeRadSystemCore(entry.m_SystemCore);
    entry.m_SystemCore = core;
    RadiosityNormalTexture* normals = nullptr;
    EcmData* ecm = nullptr;
    const bool haveNormals = ReadRadiosityNormalTextureFile(normals, folder, hash, -1, false) && normals != nullptr;
    // The old texture goes whether or not the read succeeded, so data from an earlier load is not
    // paired with the new core.
    FreeRadiosityNormalTexture(entry.m_NormalTexture);
    entry.m_NormalTexture = normals;
    // The short circuit skips the Ecm file when the normals are missing, since the system is
    // dropped in that case anyway.
    const bool haveEcm = haveNormals && ReadEcmDataFile(ecm, folder, hash, -1, false) && ecm != nullptr;
    FreeEcmData(entry.m_Ecm);
    entry.m_Ecm = ecm;
    if (haveNormals && haveEcm)
    {
        m_NewlyLoadedSystems.Insert(hash);
        return true;
    }
    // A core without both companions is unusable here, so the whole entry goes, including an input
    // workspace or visibility data loaded just before.
    ReleaseSystem(hash);
    return false;
}

bool EnlightenDataStore::LoadProbeSet(const std::string& folder, const Hash128& hash)
{
    Enlighten::RadProbeSetCore* core = nullptr;
    if (!ReadRadProbeSetCoreFile(core, folder, hash, -1, false) || core == nullptr)
        return false;
    // A reference to the map's own pointer, which is null for a new hash, so the assignment below
    // updates the map directly.
    Enlighten::RadProbeSetCore*& slot = m_ProbeSetData[hash];
    Enlighten::FreeRadProbeSetCore(slot);
    slot = core;
    m_NewlyLoadedProbeSets.Insert(hash);
    return true;
}

// Kept apart from loading so that a caller can still compare its wanted set with what was loaded
// before.
void EnlightenDataStore::CommitLoaded()
{
    m_LoadedSystems.Append(m_NewlyLoadedSystems);
    m_NewlyLoadedSystems.Clear();
    m_LoadedProbeSets.Append(m_NewlyLoadedProbeSets);
    m_NewlyLoadedProbeSets.Clear();
}

void EnlightenDataStore::ReleaseSystem(const Hash128& hash)
{
    auto it = m_SystemData.find(hash);
    if (it != m_SystemData.end())
    {
        FreeEntry(it->second);
        m_SystemData.erase(it);
    }
    // Runs even when no entry was found, so the hash is in neither set afterwards.
    m_LoadedSystems.Remove(hash);
    m_NewlyLoadedSystems.Remove(hash);
}

void EnlightenDataStore::ReleaseProbeSet(const Hash128& hash)
{
    auto it = m_ProbeSetData.find(hash);
    if (it != m_ProbeSetData.end())
    {
        Enlighten::FreeRadProbeSetCore(it->second);
        m_ProbeSetData.erase(it);
    }
    m_LoadedProbeSets.Remove(hash);
    m_NewlyLoadedProbeSets.Remove(hash);
}

// Looks only at committed hashes; what was just loaded needs CommitLoaded first to be considered.
void EnlightenDataStore::ReleaseSystemsNotIn(GISortedSet<Hash128>& wanted)
{
    std::vector<Hash128> added, removed;
    m_LoadedSystems.Difference(wanted, added, removed);
    // Walks the copied list, because ReleaseSystem removes from m_LoadedSystems on the way.
    for (const Hash128& hash : removed)
        ReleaseSystem(hash);
}

void EnlightenDataStore::ReleaseProbeSetsNotIn(GISortedSet<Hash128>& wanted)
{
    std::vector<Hash128> added, removed;
    m_LoadedProbeSets.Difference(wanted, added, removed);
    for (const Hash128& hash : removed)
        ReleaseProbeSet(hash);
}

bool EnlightenDataStore::GetAlbedoSize(const GISystemData& entry, int32_t& width, int32_t& height) const
{
    return Enlighten::GetTextureAlbedoSize(entry.m_SystemCore, width, height);
}

// Makes both buffers together, so that they exist as a pair or not at all.
bool EnlightenDataStore::AllocateTexelBuffers(GISystemData& entry)
{
    int32_t width = 0, height = 0;
    if (!GetAlbedoSize(entry, width, height))
        return false;
    Geo::AlignedFree(entry.m_AlbedoTexels);
    Geo::AlignedFree(entry.m_EmissiveTexels);
    // Four bytes a texel, widened to size_t before multiplying: 64 by 32 texels take 8192 bytes.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    entry.m_AlbedoTexels = static_cast<uint8_t*>(Geo::AlignedMalloc(bytes, 16));
    entry.m_EmissiveTexels = static_cast<uint8_t*>(Geo::AlignedMalloc(bytes, 16));
    if (entry.m_AlbedoTexels == nullptr || entry.m_EmissiveTexels == nullptr)
    {
        // One allocation may have succeeded, so both are freed and nulled, and a later request
        // tries again.
        Geo::AlignedFree(entry.m_AlbedoTexels);
        Geo::AlignedFree(entry.m_EmissiveTexels);
        entry.m_AlbedoTexels = entry.m_EmissiveTexels = nullptr;
        return false;
    }
    std::memset(entry.m_AlbedoTexels, 0, bytes);
    std::memset(entry.m_EmissiveTexels, 0, bytes);
    return true;
}

// Allocates zeroed texels on first use; the result is null if the size is unknown or memory runs
// out.
uint8_t* EnlightenDataStore::GetAlbedoTexels(GISystemData& entry)
{
    if (entry.m_AlbedoTexels == nullptr)
        AllocateTexelBuffers(entry);
    return entry.m_AlbedoTexels;
}

uint8_t* EnlightenDataStore::GetEmissiveTexels(GISystemData& entry)
{
    if (entry.m_EmissiveTexels == nullptr)
        AllocateTexelBuffers(entry);
    return entry.m_EmissiveTexels;
}

// The realtime-GI scene mapping.
#include "Runtime/Lighting/EnlightenSceneMapping.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    bool InRange(int64_t index, size_t count)
    {
        return index >= 0 && uint64_t(index) < count;
    }

    template<class T>
    void EraseRange(std::vector<T>& array, int64_t first, int64_t last)
    {
        first = std::clamp<int64_t>(first, 0, int64_t(array.size()));
        last = std::clamp<int64_t>(last, first, int64_t(array.size()));
        array.erase(array.begin() + first, array.begin() + last);
    }
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetSystemRenderers(int32_t systemIndex) const
{
    if (!InRange(systemIndex, m_Systems.size()))
        return nullptr;
    const uint32_t first = m_Systems[size_t(systemIndex)].rendererIndex;
    return first < m_Renderers.size() ? &m_Renderers[first] : nullptr;
}

int32_t EnlightenSceneMapping::GetSystemRendererCount(int32_t systemIndex) const
{
    return InRange(systemIndex, m_Systems.size()) ? int32_t(m_Systems[size_t(systemIndex)].rendererSize) : 0;
}

const EnlightenRendererInformation* EnlightenSceneMapping::FindRendererInformation(int32_t rendererInstanceID) const
{
    auto it = std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), rendererInstanceID,
        [](const std::pair<int32_t, int32_t>& entry, int32_t id) { return entry.first < id; });
    if (it == m_RendererLookup.end() || it->first != rendererInstanceID)
        return nullptr;
    return &m_Renderers[size_t(it->second)];
}

Hash128 EnlightenSceneMapping::GetRendererInputSystemHash(int32_t rendererInstanceID) const
{
    const EnlightenRendererInformation* entry = FindRendererInformation(rendererInstanceID);
    if (entry == nullptr || !InRange(entry->systemId, m_Systems.size()))
        return Hash128();
    return m_Systems[size_t(entry->systemId)].inputSystemHash;
}

void EnlightenSceneMapping::GetAllRadiositySystemHashes(std::vector<Hash128>& out) const
{
    out.resize(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        out[i] = m_Systems[i].radiositySystemHash;
}

int32_t EnlightenSceneMapping::FindSystemIndex(const Hash128& inputSystemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        if (m_Systems[i].inputSystemHash == inputSystemHash)
            return int32_t(i);
    }
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystem(const Hash128& inputSystemHash) const
{
    const int32_t index = FindSystemIndex(inputSystemHash);
    return index >= 0 ? &m_Systems[size_t(index)] : nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || !InRange(system->atlasIndex, m_SystemAtlases.size()))
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindSystemAtlas(const Hash128& inputSystemHash) const
{
    return GetSystemAtlas(FindSystem(inputSystemHash));
}

bool EnlightenSceneMapping::FindTerrainChunks(int32_t terrainInstanceID, int32_t& firstSystemId, int32_t* numChunksInX, int32_t* numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemRenderers(chunks.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != terrainInstanceID)
            continue;
        firstSystemId = chunks.firstSystemId;
        if (numChunksInX != nullptr)
            *numChunksInX = chunks.numChunksInX;
        if (numChunksInY != nullptr)
            *numChunksInY = chunks.numChunksInY;
        return true;
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkST(Vector4f& out, int32_t terrainInstanceID, const Hash128& systemHash) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemRenderers(chunks.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != terrainInstanceID)
            continue;
        const int32_t nx = chunks.numChunksInX;
        const int32_t ny = chunks.numChunksInY;
        // Validation keeps both counts above 0 for every stored record.
        if (nx <= 0 || ny <= 0)
            continue;
        const int64_t count = int64_t(nx) * ny;
        for (int64_t j = 0; j < count; ++j)
        {
            const int64_t system = chunks.firstSystemId + j;
            if (!InRange(system, m_Systems.size()) || m_Systems[size_t(system)].inputSystemHash != systemHash)
                continue;
            const float column = float(j % nx);
            const float row = float(j / nx);
            out = Vector4f(1.0f / float(nx), 1.0f / float(ny), column / float(nx), row / float(ny));
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::FindTerrainChunkCounts(const Hash128& systemHash, int32_t& numChunksInX, int32_t& numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        if (!InRange(chunks.firstSystemId, m_Systems.size()) || m_Systems[size_t(chunks.firstSystemId)].inputSystemHash != systemHash)
            continue;
        numChunksInX = chunks.numChunksInX;
        numChunksInY = chunks.numChunksInY;
        return true;
    }
    return false;
}

int32_t EnlightenSceneMapping::FindSystemOwnerRange(int32_t sceneHandle) const
{
    for (size_t i = 0; i < m_SystemOwnerRanges.size(); ++i)
    {
        if (m_SystemOwnerRanges[i].owner == sceneHandle)
            return int32_t(i);
    }
    return -1;
}

void EnlightenSceneMapping::ClaimAllSystems(int32_t sceneHandle)
{
    m_SystemOwnerRanges.clear();
    if (!m_Systems.empty())
        m_SystemOwnerRanges.push_back(SceneOwnerRange{ sceneHandle, 0, int32_t(m_Systems.size()) });
}

void EnlightenSceneMapping::Append(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    const size_t r = m_Renderers.size();
    const size_t s = m_Systems.size();
    const size_t a = m_SystemAtlases.size();
    const size_t t = m_TerrainChunks.size();
    m_SystemOwnerRanges.push_back(SceneOwnerRange{ sceneHandle, int32_t(s), int32_t(other.m_Systems.size()) });
    m_Renderers.insert(m_Renderers.end(), other.m_Renderers.begin(), other.m_Renderers.end());
    m_Systems.insert(m_Systems.end(), other.m_Systems.begin(), other.m_Systems.end());
    m_SystemAtlases.insert(m_SystemAtlases.end(), other.m_SystemAtlases.begin(), other.m_SystemAtlases.end());
    m_TerrainChunks.insert(m_TerrainChunks.end(), other.m_TerrainChunks.begin(), other.m_TerrainChunks.end());
    for (size_t i = r; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += int32_t(s);
    for (size_t i = s; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += uint32_t(r);
        m_Systems[i].atlasIndex += int32_t(a);
    }
    for (size_t i = a; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += int32_t(s);
    for (size_t i = t; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += int32_t(s);
    ValidateOrClear();
    RebuildRendererLookup();
}

std::pair<int32_t, int32_t> EnlightenSceneMapping::RemoveOwnerRange(int32_t rangeIndex)
{
    if (!InRange(rangeIndex, m_SystemOwnerRanges.size()))
        return { -1, 0 };
    const SceneOwnerRange range = m_SystemOwnerRanges[size_t(rangeIndex)];
    const bool wasLast = size_t(rangeIndex) + 1 == m_SystemOwnerRanges.size();
    const int64_t f = range.first;
    const int64_t c = range.count;
    if (c <= 0 || !InRange(f, m_Systems.size()) || !InRange(f + c - 1, m_Systems.size()))
    {
        // A range that no longer matches the systems cannot be cut out consistently.
        ErrorString("The realtime GI scene mapping does not match its scene ranges; it is cleared.");
        Clear();
        return { -1, 0 };
    }
    const EnlightenSystemInformation& firstSystem = m_Systems[size_t(f)];
    const EnlightenSystemInformation& lastSystem = m_Systems[size_t(f + c - 1)];
    const int64_t r0 = firstSystem.rendererIndex;
    const int64_t r1 = std::max<int64_t>(r0, int64_t(lastSystem.rendererIndex) + lastSystem.rendererSize);
    const int64_t a0 = firstSystem.atlasIndex;
    const int64_t a1 = std::max<int64_t>(a0, lastSystem.atlasIndex);

    EraseRange(m_Renderers, r0, r1);
    EraseRange(m_Systems, f, f + c);
    m_SystemOwnerRanges.erase(m_SystemOwnerRanges.begin() + rangeIndex);
    EraseRange(m_SystemAtlases, a0, a1 + 1);

    for (size_t i = size_t(std::min<int64_t>(r0, int64_t(m_Renderers.size()))); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= int32_t(c);
    for (size_t i = size_t(f); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= uint32_t(r1 - r0);
        m_Systems[i].atlasIndex -= int32_t(a1 - a0 + 1);
    }
    for (size_t i = size_t(rangeIndex); i < m_SystemOwnerRanges.size(); ++i)
        m_SystemOwnerRanges[i].first -= int32_t(c);
    for (size_t i = size_t(std::min<int64_t>(a0, int64_t(m_SystemAtlases.size()))); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= int32_t(c);
    for (size_t i = 0; i < m_TerrainChunks.size();)
    {
        EnlightenTerrainChunksInformation& chunks = m_TerrainChunks[i];
        if (chunks.firstSystemId < f)
        {
            ++i;
        }
        else if (chunks.firstSystemId >= f + c)
        {
            chunks.firstSystemId -= int32_t(c);
            ++i;
        }
        else
        {
            m_TerrainChunks.erase(m_TerrainChunks.begin() + int64_t(i));
        }
    }
    RebuildRendererLookup();
    if (wasLast)
        return { -1, 0 };
    return { int32_t(a1 + 1), int32_t(a0 - (a1 + 1)) };
}

void EnlightenSceneMapping::RebuildRendererLookup()
{
    m_RendererLookup.clear();
    m_RendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.emplace_back(m_Renderers[i].renderer.GetInstanceID(), int32_t(i));
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(),
        [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) { return a.first < b.first; });
    m_RendererLookup.erase(std::unique(m_RendererLookup.begin(), m_RendererLookup.end(),
                               [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) { return a.first == b.first; }),
        m_RendererLookup.end());
}

bool EnlightenSceneMapping::ValidateOrClear()
{
    const char* fault = nullptr;
    size_t at = 0;
    for (size_t i = 0; i < m_Renderers.size() && fault == nullptr; ++i)
    {
        if (!InRange(m_Renderers[i].systemId, m_Systems.size()))
            fault = "renderer", at = i;
    }
    for (size_t i = 0; i < m_Systems.size() && fault == nullptr; ++i)
    {
        const EnlightenSystemInformation& system = m_Systems[i];
        if (uint64_t(system.rendererIndex) + system.rendererSize > m_Renderers.size() || !InRange(system.atlasIndex, m_SystemAtlases.size()))
            fault = "system", at = i;
    }
    for (size_t i = 0; i < m_SystemAtlases.size() && fault == nullptr; ++i)
    {
        if (!InRange(m_SystemAtlases[i].firstSystemId, m_Systems.size()))
            fault = "atlas", at = i;
    }
    for (size_t i = 0; i < m_TerrainChunks.size() && fault == nullptr; ++i)
    {
        const EnlightenTerrainChunksInformation& chunks = m_TerrainChunks[i];
        const int64_t count = int64_t(chunks.numChunksInX) * chunks.numChunksInY;
        if (chunks.numChunksInX <= 0 || chunks.numChunksInY <= 0 || !InRange(chunks.firstSystemId, m_Systems.size())
            || chunks.firstSystemId + count > int64_t(m_Systems.size()))
            fault = "terrain chunk", at = i;
    }
    if (fault == nullptr)
        return true;
    ErrorString(Format("The realtime GI scene mapping is damaged (%s record %zu refers outside its arrays); it is cleared.", fault, at));
    Clear();
    return false;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_SystemOwnerRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererLookup.clear();
}

void GetRealtimeLightmapST(Vector4f& out, const BaseRenderer* renderer, const EnlightenRendererInformation& entry)
{
    const Vector4f& st = entry.dynamicLightmapSTInSystem;
    if (renderer == nullptr || renderer->GetStaticBatchMeshID() == 0)
    {
        out = st;
        return;
    }
    const Vector4f& own = renderer->m_LightmapTilingOffsetDynamic;
    out = Vector4f(st.x / own.x, st.y / own.y, st.z - st.x * own.z / own.x, st.w - st.y * own.w / own.y);
}

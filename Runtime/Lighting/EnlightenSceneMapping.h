// The realtime-GI scene mapping: which renderers belong to which GI system, where each renderer's
// rectangle lies in its system's output, which systems share an atlas and which are terrain chunks,
// with the owner ranges that let additive scene loads append and unloads remove their block.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/Vector4f.h"

class BaseRenderer;

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    // Scale in x, y and offset in z, w of the renderer's rectangle inside its system's output.
    Vector4f dynamicLightmapSTInSystem = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    int32_t systemId = 0;
    Hash128 instanceHash;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
};

// A terrain split into numChunksInX x numChunksInY systems that follow each other from firstSystemId.
struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
};

// Which loaded scene contributed a consecutive block of a list.
struct SceneOwnerRange
{
    int32_t owner = 0;
    int32_t first = 0;
    int32_t count = 0;
};

class EnlightenSceneMapping
{
public:
    // Queries. "Out of range" means negative or not below the count.
    const EnlightenRendererInformation* GetSystemRenderers(int32_t systemIndex) const;
    int32_t GetSystemRendererCount(int32_t systemIndex) const;
    const EnlightenRendererInformation* FindRendererInformation(int32_t rendererInstanceID) const;
    Hash128 GetRendererInputSystemHash(int32_t rendererInstanceID) const;
    void GetAllRadiositySystemHashes(std::vector<Hash128>& out) const;
    int32_t FindSystemIndex(const Hash128& inputSystemHash) const;
    const EnlightenSystemInformation* FindSystem(const Hash128& inputSystemHash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* FindSystemAtlas(const Hash128& inputSystemHash) const;
    bool FindTerrainChunks(int32_t terrainInstanceID, int32_t& firstSystemId, int32_t* numChunksInX = nullptr, int32_t* numChunksInY = nullptr) const;
    bool GetTerrainChunkST(Vector4f& out, int32_t terrainInstanceID, const Hash128& systemHash) const;
    bool FindTerrainChunkCounts(const Hash128& systemHash, int32_t& numChunksInX, int32_t& numChunksInY) const;
    int32_t FindSystemOwnerRange(int32_t sceneHandle) const;

    // Mutations.
    void ClaimAllSystems(int32_t sceneHandle);
    // Appends the other mapping's records re-based behind ours, owned by the scene. A result that
    // fails validation clears the whole mapping with an error.
    void Append(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Returns (first atlas index after the removed atlases in the old numbering, signed atlas
    // shift), or (-1, 0) when the removed range was the last (or the index is out of range).
    std::pair<int32_t, int32_t> RemoveOwnerRange(int32_t rangeIndex);
    void RebuildRendererLookup();
    // Every stored cross-index inside its array and every chunk count a usable divisor. On failure
    // the mapping is cleared with an error naming the record; answers whether it was valid.
    bool ValidateOrClear();
    void Clear();

    const std::vector<EnlightenRendererInformation>& GetRenderers() const { return m_Renderers; }
    const std::vector<EnlightenSystemInformation>& GetSystems() const { return m_Systems; }
    const std::vector<EnlightenSystemAtlasInformation>& GetSystemAtlases() const { return m_SystemAtlases; }
    const std::vector<EnlightenTerrainChunksInformation>& GetTerrainChunks() const { return m_TerrainChunks; }
    const std::vector<SceneOwnerRange>& GetSystemOwnerRanges() const { return m_SystemOwnerRanges; }
    bool HasSystems() const { return !m_Systems.empty(); }

    // For the writer and tests.
    std::vector<EnlightenRendererInformation>& EditRenderers() { return m_Renderers; }
    std::vector<EnlightenSystemInformation>& EditSystems() { return m_Systems; }
    std::vector<EnlightenSystemAtlasInformation>& EditSystemAtlases() { return m_SystemAtlases; }
    std::vector<EnlightenTerrainChunksInformation>& EditTerrainChunks() { return m_TerrainChunks; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Renderers, "m_Renderers");
        transfer.Transfer(m_Systems, "m_Systems");
        transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
        transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
        if constexpr (TransferFunction::IsReading())
        {
            // Stored indices are outside data: they are checked before anything indexes with them.
            ValidateOrClear();
            RebuildRendererLookup();
        }
    }
    static const char* GetTypeString() { return "EnlightenSceneMapping"; }

private:
    std::vector<EnlightenRendererInformation> m_Renderers;
    std::vector<EnlightenSystemInformation> m_Systems;
    std::vector<SceneOwnerRange> m_SystemOwnerRanges;
    std::vector<EnlightenSystemAtlasInformation> m_SystemAtlases;
    std::vector<EnlightenTerrainChunksInformation> m_TerrainChunks;
    std::vector<std::pair<int32_t, int32_t>> m_RendererLookup;
};

// The renderer's rectangle in its system's realtime output; a statically batched renderer (given
// only when it is a mesh renderer) has its own tiling and offset taken back out.
void GetRealtimeLightmapST(Vector4f& out, const BaseRenderer* renderer, const EnlightenRendererInformation& entry);

// What decides whether consecutive nodes may share a batch (the batch key), and the per-renderer
// lightmap scale-offset vectors written only when they change.
#pragma once

#include <cstdint>

class BaseRenderer;
class RenderNodeBatcher;
class Shader;
struct RenderNode;
namespace Orvix { class Material; }

enum : uint32_t
{
    // Beside the sub-shader word: the node receives shadows (forward draw states only).
    kBatchKeyReceivesShadows = 1u << 16,
};

struct BatchKey
{
    const Orvix::Material* material = nullptr;
    const Shader* shader = nullptr;
    uint32_t propertyHash = 0;
    // The node's sub-shader word with its odd-negative-scale bit.
    uint32_t subShaderWord = 0;
    uint32_t lightmapIndices = 0;
    float lodFade = -1.0f;
};

void MakeBatchKey(BatchKey& key, const RenderNode& node);
// Equal material, shader, property hash, sub-shader word and lightmap indices, and LOD fades
// that match: both negative within 1e-6, or both not negative in the same sixteenth.
bool CanShareBatch(const BatchKey& previous, const BatchKey& key);

class LightmapSTState
{
public:
    explicit LightmapSTState(RenderNodeBatcher& batcher);
    // Writes (1, 1, 0, 0) to both vectors.
    void Init();
    // Statically batched nodes and renderers without lightmaps take the defaults (written only
    // when others were written since); other renderers write their own vectors.
    void Apply(const BaseRenderer& renderer, int32_t staticBatchMeshID);
    bool AreDefaultsApplied() const { return m_DefaultsApplied; }

private:
    void Write(const float st[4], const float dynamicST[4]);

    RenderNodeBatcher& m_Batcher;
    bool m_DefaultsApplied;
};

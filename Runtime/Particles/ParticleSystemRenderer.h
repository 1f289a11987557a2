// The renderer component of particle systems: how particles are drawn (billboards of four kinds or
// meshes), their on-screen size limit, the stretch factors and the meshes of mesh mode.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/Renderer.h"

enum ParticleRenderMode : int32_t
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
};

struct ParticleCameraView;

class ParticleSystemRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int32_t kClassID = 199;
    static constexpr const char* kClassName = "ParticleSystemRenderer";
    static constexpr bool kIsAbstract = false;
    static constexpr int kMeshCount = 4;

    explicit ParticleSystemRenderer(MemLabelId label);
    ~ParticleSystemRenderer() override;

    int32_t GetClassIDVirtual() const override;
    void CheckConsistency() override;
    void Reset() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Render(const DrawContext& draw, int32_t subsetIndex, const VertexChannelBindings& channels) override;
    // Quads batch; meshes draw alone.
    bool SupportsBatching() const override { return CanBatch(); }
    bool CanBatch() const { return m_RenderMode != kParticleRenderMesh; }
    void RenderBatch(const DrawContext& draw, const RenderNodeBatch& batch, const VertexChannelBindings& channels) override;
    // Batches of up to kMaxParticlesPerChunk particles share one chunk; a node above that draws alone.
    static void RenderMultiple(const BatchedRenderNode* nodes, int32_t count, const VertexChannelBindings& channels,
        const ParticleCameraView& camera);
    void BecameVisible() override;
    void BecameInvisible() override;
    // The world matrix is the transform's rotation and position (scale ignored); a world-space
    // system's bounds are already in world space.
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    AABB GetWorldAABB();
    // A draw that found no chunk says so once for this renderer.
    void WarnChunkUnavailable();
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    // The usable meshes of m_Mesh, packed to the front, each with a triangle-list copy of its indices.
    void RebuildMeshCache();
    // A deleted mesh leaves every slot that caches it; its index copy stays until the next rebuild.
    void OnMeshDeleted(const Mesh* mesh);
    Mesh* GetCachedMesh(int slot) const { return m_CachedMesh[slot]; }
    const std::vector<uint16_t>& GetCachedMeshIndices(int slot) const { return m_CachedMeshIndices[slot]; }
    // The bounds an update of the system found, in the particles' space.
    void SetLocalAABB(const AABB& bounds);
    static void InitializeClass();

    int32_t GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int32_t mode) { m_RenderMode = mode; }
    float GetSortingFudge() const override { return m_SortingFudge; }

    int32_t m_RenderMode;
    int32_t m_SortMode;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    float m_NormalDirection;
    PPtr<Mesh> m_Mesh[kMeshCount];

private:
    void ClearMeshSlot(int slot);

    Mesh* m_CachedMesh[kMeshCount];
    UserListNode m_MeshListener[kMeshCount];
    std::vector<uint16_t> m_CachedMeshIndices[kMeshCount];
    bool m_ChunkWarned = false;
};

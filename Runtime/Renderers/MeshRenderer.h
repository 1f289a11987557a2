// The renderer of a mesh: it caches the mesh its filter (or the text mesh) gave it, sits on the
// mesh's user list to hear of changes, keeps its local bounds in step, and draws one sub-mesh per
// material, alone or batched with its neighbours.
#pragma once

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/Renderer.h"

class MeshRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int32_t kClassID = 23;
    static constexpr const char* kClassName = "MeshRenderer";
    static constexpr bool kIsAbstract = false;

    explicit MeshRenderer(MemLabelId label);
    ~MeshRenderer() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void UpdateLocalAABB() override;
    bool SupportsBatching() const override { return true; }
    void RenderBatch(const DrawContext& draw, const RenderNodeBatch& batch, const VertexChannelBindings& channels) override;
    void Render(const DrawContext& draw, int32_t subsetIndex, const VertexChannelBindings& channels) override;
    int32_t GetStaticBatchMeshID() const override;
    uint32_t GetMeshHandle() const override;

    // Stores the reference and refreshes the cached mesh.
    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMeshID() const { return m_MeshRef.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetAdditionalVertexStreams() const { return m_AdditionalVertexStreams.Dereference(); }
    int32_t GetAdditionalVertexStreamsID() const { return m_AdditionalVertexStreams.GetInstanceID(); }
    void SetAdditionalVertexStreams(Mesh* mesh) { m_AdditionalVertexStreams = PPtr<Mesh>(mesh); }

    // The three mesh message handlers.
    static void InitializeClass();

    void ClearCachedMeshFromDelete() { m_CachedMesh = nullptr; }

private:
    void UpdateCachedMesh();

    UserListNode m_MeshNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_MeshRef;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

// The mesh renderer's subset-index guard: the index clamped to the mesh's sub-meshes, with one
// warning per run for an index past them. False when the mesh has no sub-meshes.
bool ClampSubsetIndex(const Mesh& mesh, int32_t subsetIndex, uint32_t& outSubMesh, const BaseRenderer* renderer);

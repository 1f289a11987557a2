// The renderer component: a component with the renderer interface beside it, carrying the stored
// renderer settings (materials, lightmaps, probes, sorting). It joins the culling scene only through
// the update queue, which the culling pass and the frame's renderer update walk; it leaves at once.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class Renderer;
class Transform;
namespace Orvix { class Material; }

// Membership of a renderer in one of the two process-wide queues; linked exactly when previous is
// not null.
struct RendererQueueNode
{
    RendererQueueNode* previous = nullptr;
    RendererQueueNode* next = nullptr;
    Renderer* owner = nullptr;

    bool IsLinked() const { return previous != nullptr; }
};

// What a LOD group keeps of its renderers: per level the instance IDs of the renderers it shows, and
// the renderers that point back at the group.
struct RendererLODGroup
{
    uint16_t groupIndex = 0;
    std::vector<std::vector<int32_t>> levels;
    std::vector<Renderer*> renderers;
};

class Renderer : public Component, public BaseRenderer
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 25;
    static constexpr const char* kClassName = "Renderer";
    static constexpr bool kIsAbstract = true;

    Renderer(uint8_t rendererType, MemLabelId label);
    ~Renderer() override;

    // Object and component operations.
    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The renderer interface.
    void BecameVisible() override;
    void BecameInvisible() override;
    uint32_t GetLayer() const override;
    void UpdateTransformInfo() override;
    int32_t GetMaterialCount() const override { return int32_t(m_Materials.size()); }
    int32_t GetMaterial(int32_t index) const override { return m_Materials[size_t(index)].GetInstanceID(); }
    int32_t GetSubsetIndex(int32_t index) const override;
    void SetSceneHandle(RendererHandle handle) override { m_SceneHandle = handle; }

    // What renderer kinds refine.
    virtual void UpdateLocalAABB() {}
    virtual void SetSubsetIndex(int32_t index, int32_t subset);
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();

    // Scene membership.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled != 0; }
    void SetVisibleInScene(bool visible);
    bool ShouldBeInScene() const;
    bool IsInScene() const { return m_SceneHandle.IsValid(); }
    RendererHandle GetSceneHandle() const { return m_SceneHandle; }
    // True links the renderer at the front of the update queue unless it is already in either queue;
    // false unlinks it.
    void QueueForUpdate(bool queue);
    bool IsQueued() const { return m_ChangedNode.IsLinked(); }
    // The queue walk: with mergePending 1 the renderers waiting from an earlier pass are appended
    // first. Renderers queued during the walk wait in the pending queue.
    static void UpdateQueuedRenderers(int32_t mergePending);
    static size_t GetUpdateQueueLength();
    static size_t GetPendingQueueLength();

    // Materials.
    void SetMaterialCount(int32_t count);
    void SetMaterialSlot(int32_t materialInstanceID, int32_t index);
    Orvix::Material* GetUniqueMaterial(int32_t index, bool flag);
    const std::vector<uint32_t, LabelAllocator<uint32_t, kMemRenderer>>& GetSubsetIndices() const { return m_SubsetIndices; }
    void ClearSubsetIndices();
    void SetStaticBatchRoot(Transform* root);

    void SetBoundsDirty();
    void SetTransformDirty() { m_TransformDirty = 1; }
    Transform& GetStaticBatchRoot() const;
    ShaderPropertyBlock& GetOrCreatePropertyBlock();

    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingLayerID(int32_t id) { m_SortingLayerID = id; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    int32_t GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(int32_t usage) { m_LightProbeUsage = usage; }
    void SetLODGroup(RendererLODGroup* group) { m_LODGroup = group; }
    int32_t GetProbeAnchorID() const { return m_ProbeAnchor.GetInstanceID(); }

    // Class start-up: the message handlers; at graphics start the default static-batch root; at
    // shut-down its release.
    static void InitializeClass();
    static void InitializeGraphics();
    static void CleanupClass();
    static Transform* GetDefaultStaticBatchRoot();

protected:
    void UpdateSceneNode();

    RendererHandle m_SceneHandle;
    std::vector<PPtr<Orvix::Material>, LabelAllocator<PPtr<Orvix::Material>, kMemRenderer>> m_Materials;
    // Sub-mesh per material slot; non-empty only while statically batched.
    std::vector<uint32_t, LabelAllocator<uint32_t, kMemRenderer>> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    RendererLODGroup* m_LODGroup;
    RendererQueueNode m_ChangedNode;
    uint8_t m_Enabled;
    uint8_t m_VisibleInScene;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayerIndex;
};

// The first renderer's local bounds in its game object's space; false (zero box) without a renderer
// or with empty bounds. Colliders size themselves with it.
bool GetRendererBoundsInLocalSpace(GameObject& gameObject, AABB& outBounds);

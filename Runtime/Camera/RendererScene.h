// The culling scene: one node and one world box per renderer in the scene, in flat parallel arrays
// that culling walks, plus the frame's intermediate renderers. While a culling pass holds the scene
// locked, additions are refused and removals wait, so the arrays never change under it; otherwise a
// removal moves the last node into the gap and tells its renderer the new handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

struct CullIndexList;
struct CullNodeList;

struct SceneNode
{
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    // Index in the occlusion data's static object list; -1 for dynamic nodes.
    int32_t staticIndex = -1;
    uint16_t lodGroupSet = 0;
    uint16_t lodGroup = 0;
    uint32_t lodMask = 0;
    // The game object has a receiver of "OnWillRenderObject".
    uint8_t willRender = 0;
    // The bounds entry waits in the dirty-bounds list.
    uint8_t boundsDirty = 0;
    // Removed while the scene was locked; culling skips it.
    uint8_t pendingRemoval = 0;
    // The renderer's cast-shadows mode, copied when it joins and whenever it changes, so the caster
    // cull passes over renderers that cast nothing without reading them.
    uint8_t castShadows = 0;
};

// Renderers drawn for one frame (the scene's list) or one camera's next render (a camera's list):
// their nodes and world boxes. The list owns its renderers and destroys them when it shrinks.
class IntermediateRendererList
{
public:
    IntermediateRendererList() = default;
    ~IntermediateRendererList();
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Appends (renderer, its layer and cast-shadows mode, static index -1, flags 0) with the
    // renderer's world bounds.
    void Add(BaseRenderer* renderer);
    // Destroys every renderer at index count and above, then shrinks both arrays to count.
    void Resize(size_t count);
    size_t GetCount() const { return m_Nodes.size(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }

private:
    std::vector<SceneNode, LabelAllocator<SceneNode, kMemRenderer>> m_Nodes;
    std::vector<AABB, LabelAllocator<AABB, kMemRenderer>> m_Bounds;
};

// The optional occlusion-culling module's view of loaded occlusion data; the scene's static part
// is built from it when one is present.
// Not an upward call: the slot an occlusion-culling module would fill; no library of ours does (the
// scene culls by frustum only), tests fill it.
struct OcclusionModule
{
    int32_t (*getStaticObjectCount)(const void* data) = nullptr;
    // The renderer of static object i, or null when it does not resolve to a renderer component.
    BaseRenderer* (*getStaticRenderer)(const void* data, int32_t index) = nullptr;
    void* (*createVisibilityBuffer)(const void* data) = nullptr;
    void (*releaseVisibilityBuffer)(void* buffer) = nullptr;
};

class RendererScene
{
public:
    typedef RendererHandle Handle;
    static constexpr Handle kInvalidHandle = Handle();
    // The renderer module's update of queued renderers (mergePending 1 also takes the renderers that
    // waited from an earlier pass).
    typedef void (*QueuedRendererUpdate)(int32_t mergePending);

    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // Appends a node {renderer, layer, its cast-shadows mode, dynamic, LOD 0, flags 0} with the
    // bounds; never refused.
    Handle AddRenderer(BaseRenderer* renderer, uint32_t layer, const AABB& bounds);
    // A renderer component joining: kInvalidHandle while the scene is locked, else AddRenderer with
    // its world bounds and layer.
    Handle InsertRenderer(BaseRenderer& renderer);
    // Returns the removed node's renderer; an invalid or stale handle logs "Invalid SceneHandle" and
    // returns null. While locked the node only gets marked; ProcessDeferredRemovals removes it.
    BaseRenderer* RemoveRenderer(Handle handle);
    void ProcessDeferredRemovals();
    void Lock(bool lock) { m_LockCount += lock ? 1 : -1; }
    bool IsLocked() const { return m_LockCount > 0; }

    // Null for an invalid or stale handle.
    SceneNode* GetNode(Handle handle);
    AABB* GetBounds(Handle handle);
    Handle GetHandle(int32_t index) const;
    size_t GetNodeCount() const { return m_Nodes.size(); }
    // The first nodes, in occlusion-data order; 0 without occlusion data.
    size_t GetStaticNodeCount() const { return m_StaticCount; }
    const void* GetOcclusionData() const { return m_OcclusionData; }
    void* GetOcclusionVisibility() const { return m_OcclusionVisibility; }

    // Process-wide: the module (null: none) and the loaded data it reads (null: none). A change
    // of either asks for the static part to be rebuilt before the next camera renders.
    static void SetOcclusionModule(const OcclusionModule* module);
    static void SetOcclusionDataHolder(const void* data);
    void SetOcclusionDataChanged() { m_OcclusionDataChanged = 1; }
    void RebuildIfOcclusionDataChanged();
    // Drops the old static part (empty slots go), then, with data and a module, puts the node of
    // static object i at handle i; objects without a renderer in the scene get an empty node.
    void InitializeStaticNodes();
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBoundsArray() const { return m_Bounds.data(); }
    const uint8_t* GetVisibilityFlags() const { return m_VisibilityFlags.data(); }
    uint8_t* GetVisibilityFlagsForWriting() { return m_VisibilityFlags.data(); }

    // Puts the handle in the dirty-bounds list unless its node is already there.
    void QueueBoundsUpdate(Handle handle);
    size_t GetDirtyBoundsCount() const { return m_DirtyBounds.size(); }
    // Reads each listed node's world bounds that is still dirty, then empties the list.
    void UpdateDirtyBounds();

    // Start of a player frame: the became-invisible notices of nodes seen the frame before last and
    // not in the last one, and each node's visibility history moved on by a frame. A notice that
    // removes a renderer is completed at once, after the walk.
    void BeginFrame();

    IntermediateRendererList& GetIntermediateRenderers() { return m_Intermediate; }
    // Appends to a list (the scene's own when null).
    void AddIntermediateRenderer(IntermediateRendererList* list, BaseRenderer* renderer);
    void ClearIntermediateRenderers() { m_Intermediate.Resize(0); }

    // Process-wide: installed once by the renderer classes' start-up, kept across scenes.
    static void SetQueuedRendererUpdate(QueuedRendererUpdate function);
    // mergePending: kQueuedRenderersWithPending also takes the renderers that waited from an
    // earlier pass (the frame's update); kQueuedRenderersOnly (a camera's cull) leaves them.
    enum : int32_t
    {
        kQueuedRenderersOnly = 0,
        kQueuedRenderersWithPending = 1,
    };
    void UpdateQueuedRenderers(int32_t mergePending);

    // After each camera's culling jobs: the visible scene nodes are marked, and those newly
    // visible this frame get their became-visible notice.
    void UpdateVisibility(const CullIndexList* visible);

private:
    static void AfterCullJobs(const CullIndexList* visible, const CullNodeList* lists);
    void RemoveNow(int32_t index);
    void ReleaseOcclusionData();
    // Exchanges two nodes with their bounds and flags; both renderers learn their new handles.
    void SwapNodes(size_t a, size_t b);

    IntermediateRendererList m_Intermediate;
    std::vector<int32_t, LabelAllocator<int32_t, kMemRenderer>> m_PendingRemovals;
    std::vector<SceneNode, LabelAllocator<SceneNode, kMemRenderer>> m_Nodes;
    std::vector<AABB, LabelAllocator<AABB, kMemRenderer>> m_Bounds;
    std::vector<uint8_t, LabelAllocator<uint8_t, kMemRenderer>> m_VisibilityFlags;
    // Per index ever used, never shrinking: the generation of the index's current occupant.
    std::vector<uint32_t, LabelAllocator<uint32_t, kMemRenderer>> m_Generations;
    std::vector<int32_t, LabelAllocator<int32_t, kMemRenderer>> m_DirtyBounds;
    int32_t m_LockCount;
    uint8_t m_OcclusionDataChanged;
    size_t m_StaticCount;
    const void* m_OcclusionData;
    void* m_OcclusionVisibility;
};

// The one scene of the process, made on first use; DestroyRendererScene (shut-down) frees it and
// the next use makes a new one.
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();
void DestroyRendererScene();

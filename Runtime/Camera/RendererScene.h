// The scene's renderers as the culling sees them: each with its world bounds, which are refreshed
// only when the renderer marked them dirty, and the intermediate renderers that live for one frame.
// From BeginFrame the renderer list is locked: additions and removals made then take effect at
// EndFrame or the next BeginFrame, so culling never sees the list change under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class RendererScene;

// A renderer's place in a scene: the slot index and the generation the slot had when the renderer
// took it. A slot's generation advances each time it is freed, so a handle kept past its renderer's
// removal no longer matches the slot, whoever holds it now.
struct RendererHandle
{
    int32_t index = -1;
    uint32_t generation = 0;

    bool operator==(const RendererHandle&) const = default;
};

// Something in the scene that is drawn: the scene asks it for its world bounds.
class SceneRenderer
{
public:
    virtual ~SceneRenderer();
    virtual AABB GetWorldBounds() const = 0;
    // The per-frame renderer update (transform and material changes); true when the world bounds
    // changed and must be refreshed.
    virtual bool UpdateRenderer() = 0;

private:
    friend class RendererScene;
    // The scene the renderer was last added to and its handle there, so that adding it again is
    // caught without scanning the scene. A renderer belongs to one scene at a time.
    RendererScene* m_Scene = nullptr;
    RendererHandle m_SceneHandle;
};

// A draw request made for the current frame only (a mesh drawn from script, say).
struct IntermediateRenderer
{
    AABB bounds;
    int32_t layer;
    void* userData;
};

// What the last refresh of dirty bounds did: how many renderers it refreshed and the box around
// their new bounds (meaningless when the count is 0).
struct DirtyBoundsRecord
{
    size_t updatedCount = 0;
    AABB updatedBounds;
    // Refreshes done since the scene was made.
    uint64_t passCount = 0;
};

class RendererScene
{
public:
    typedef RendererHandle Handle;
    static constexpr Handle kInvalidHandle = Handle();

    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // Applies what the last frame changed, then locks the renderer list for this frame.
    void BeginFrame();
    // Applies the additions and removals made during the frame and unlocks the list.
    void EndFrame();
    bool IsInsideFrame() const { return m_InsideFrame; }

    // Adds the renderer with dirty bounds; during a frame it joins when the frame ends. Null, or a renderer
    // already in the scene, is refused (kInvalidHandle, logged).
    Handle AddRenderer(SceneRenderer* renderer);
    // Removes the renderer of the handle; during a frame it leaves when the frame ends (and is no
    // longer updated). A stale or unknown handle is logged and changes nothing; so for SetBoundsDirty.
    void RemoveRenderer(Handle handle);
    void SetBoundsDirty(Handle handle);
    // The queries answer false or null for a stale or unknown handle, without logging.
    bool IsBoundsDirty(Handle handle) const;
    // The stored world bounds of the handle's renderer (as of the last refresh).
    const AABB* GetRendererBounds(Handle handle) const;
    SceneRenderer* GetRenderer(Handle handle) const;
    size_t GetRendererCount() const;

    // Runs every renderer's UpdateRenderer (not those joining or leaving at the end of the frame);
    // those that report a change get dirty bounds.
    void UpdateAllRenderers();
    // Reads the world bounds of every renderer marked dirty and clears the marks (renderers that
    // have not joined yet wait for the end of the frame).
    void RecalculateDirtyBounds();
    const DirtyBoundsRecord& GetDirtyBoundsRecord() const { return m_DirtyBounds; }

    void AddIntermediateRenderer(const AABB& bounds, int32_t layer, void* userData);
    size_t GetIntermediateRendererCount() const { return m_Intermediate.size(); }
    const IntermediateRenderer& GetIntermediateRenderer(size_t index) const { return m_Intermediate[index]; }
    // End of every frame: the intermediate renderers are dropped.
    void ClearIntermediateRenderers();

private:
    struct Node
    {
        SceneRenderer* renderer;
        // Advanced when the slot is freed; a handle is valid only with the slot's current value.
        uint32_t generation;
        AABB bounds;
        bool dirty;
        // Added during the frame: joins when it ends.
        bool pendingAdd;
        // Scheduled to leave when the frame ends.
        bool pendingRemove;
    };
    typedef std::vector<Node, LabelAllocator<Node, kMemRenderer>> NodeArray;
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemRenderer>> SlotArray;
    typedef std::vector<IntermediateRenderer, LabelAllocator<IntermediateRenderer, kMemRenderer>> IntermediateArray;

    Node* FindNode(Handle handle);
    const Node* FindNode(Handle handle) const;
    bool Contains(const SceneRenderer* renderer) const;
    void Erase(size_t index);
    void ApplyPendingChanges();

    // Slot per handle; a removed slot holds a null renderer and is reused.
    NodeArray m_Nodes;
    SlotArray m_FreeSlots;
    // Renderers in the scene, not counting those leaving at the end of the frame.
    size_t m_RendererCount;
    IntermediateArray m_Intermediate;
    DirtyBoundsRecord m_DirtyBounds;
    bool m_InsideFrame;
};

// The one scene of the process, made on first use; DestroyRendererScene (shut-down) frees it and
// the next use makes a new one.
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();
void DestroyRendererScene();

// The renderer scene: the renderers' stored bounds, the frame lock, and the intermediate renderers.
#include "Runtime/Camera/RendererScene.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    RendererScene* s_RendererScene = nullptr;
}

SceneRenderer::~SceneRenderer()
{
}

RendererScene::RendererScene()
    : m_RendererCount(0)
    , m_InsideFrame(false)
{
}

RendererScene::~RendererScene()
{
}

void RendererScene::BeginFrame()
{
    // The player loop begins every frame but has no end step of its own: a new frame ends the
    // last one.
    ApplyPendingChanges();
    m_InsideFrame = true;
}

void RendererScene::EndFrame()
{
    ApplyPendingChanges();
    m_InsideFrame = false;
}

void RendererScene::ApplyPendingChanges()
{
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        Node& node = m_Nodes[i];
        if (node.renderer == nullptr)
            continue;
        if (node.pendingRemove)
            Erase(i);
        else
            node.pendingAdd = false;
    }
}

RendererScene::Handle RendererScene::AddRenderer(SceneRenderer* renderer)
{
    if (renderer == nullptr)
    {
        ErrorString("RendererScene::AddRenderer: null renderer");
        return kInvalidHandle;
    }
    if (Contains(renderer))
    {
        ErrorString("RendererScene::AddRenderer: the renderer is already in the scene");
        return kInvalidHandle;
    }
    size_t index;
    if (!m_FreeSlots.empty())
    {
        index = static_cast<size_t>(m_FreeSlots.back());
        m_FreeSlots.pop_back();
    }
    else
    {
        index = m_Nodes.size();
        Node fresh;
        fresh.renderer = nullptr;
        fresh.generation = 1;
        m_Nodes.push_back(fresh);
    }
    Node& node = m_Nodes[index];
    node.renderer = renderer;
    node.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    node.dirty = true;
    node.pendingAdd = m_InsideFrame;
    node.pendingRemove = false;
    ++m_RendererCount;

    Handle handle;
    handle.index = static_cast<int32_t>(index);
    handle.generation = node.generation;
    renderer->m_Scene = this;
    renderer->m_SceneHandle = handle;
    return handle;
}

void RendererScene::RemoveRenderer(Handle handle)
{
    Node* node = FindNode(handle);
    if (node == nullptr || node->pendingRemove)
    {
        ErrorString(Format("RendererScene::RemoveRenderer: no renderer has the handle %d (generation %u)",
                           static_cast<int>(handle.index), static_cast<unsigned>(handle.generation)));
        return;
    }
    // The renderer may be destroyed as soon as this returns, so it is let go of now, even when its
    // slot is freed only at the end of the frame.
    if (node->renderer->m_Scene == this && node->renderer->m_SceneHandle == handle)
        node->renderer->m_Scene = nullptr;
    --m_RendererCount;
    // One that never joined can leave at once: culling has not seen it.
    if (m_InsideFrame && !node->pendingAdd)
        node->pendingRemove = true;
    else
        Erase(static_cast<size_t>(handle.index));
}

void RendererScene::SetBoundsDirty(Handle handle)
{
    Node* node = FindNode(handle);
    if (node == nullptr)
    {
        ErrorString(Format("RendererScene::SetBoundsDirty: no renderer has the handle %d (generation %u)",
                           static_cast<int>(handle.index), static_cast<unsigned>(handle.generation)));
        return;
    }
    node->dirty = true;
}

bool RendererScene::IsBoundsDirty(Handle handle) const
{
    const Node* node = FindNode(handle);
    return node != nullptr && node->dirty;
}

const AABB* RendererScene::GetRendererBounds(Handle handle) const
{
    const Node* node = FindNode(handle);
    return node != nullptr ? &node->bounds : nullptr;
}

SceneRenderer* RendererScene::GetRenderer(Handle handle) const
{
    const Node* node = FindNode(handle);
    return node != nullptr ? node->renderer : nullptr;
}

size_t RendererScene::GetRendererCount() const
{
    return m_RendererCount;
}

void RendererScene::UpdateAllRenderers()
{
    // By index: a renderer's update may add renderers, which can grow the array.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_Nodes[i].renderer == nullptr || m_Nodes[i].pendingAdd || m_Nodes[i].pendingRemove)
            continue;
        if (m_Nodes[i].renderer->UpdateRenderer())
            m_Nodes[i].dirty = true;
    }
}

void RendererScene::RecalculateDirtyBounds()
{
    DirtyBoundsRecord record;
    record.passCount = m_DirtyBounds.passCount + 1;
    for (Node& node : m_Nodes)
    {
        if (node.renderer == nullptr || node.pendingAdd || node.pendingRemove || !node.dirty)
            continue;
        node.bounds = node.renderer->GetWorldBounds();
        node.dirty = false;
        if (record.updatedCount == 0)
        {
            record.updatedBounds = node.bounds;
        }
        else
        {
            record.updatedBounds.Encapsulate(node.bounds.GetMin());
            record.updatedBounds.Encapsulate(node.bounds.GetMax());
        }
        ++record.updatedCount;
    }
    m_DirtyBounds = record;
}

void RendererScene::AddIntermediateRenderer(const AABB& bounds, int32_t layer, void* userData)
{
    IntermediateRenderer renderer;
    renderer.bounds = bounds;
    renderer.layer = layer;
    renderer.userData = userData;
    m_Intermediate.push_back(renderer);
}

void RendererScene::ClearIntermediateRenderers()
{
    m_Intermediate.clear();
}

RendererScene::Node* RendererScene::FindNode(Handle handle)
{
    if (handle.index < 0 || static_cast<size_t>(handle.index) >= m_Nodes.size())
        return nullptr;
    Node& node = m_Nodes[static_cast<size_t>(handle.index)];
    if (node.renderer == nullptr || node.generation != handle.generation)
        return nullptr;
    return &node;
}

const RendererScene::Node* RendererScene::FindNode(Handle handle) const
{
    return const_cast<RendererScene*>(this)->FindNode(handle);
}

bool RendererScene::Contains(const SceneRenderer* renderer) const
{
    // The renderer carries its last membership; a record left by a scene since destroyed, or by a
    // removal, no longer resolves here to this renderer.
    if (renderer->m_Scene != this)
        return false;
    const Node* node = FindNode(renderer->m_SceneHandle);
    return node != nullptr && node->renderer == renderer && !node->pendingRemove;
}

void RendererScene::Erase(size_t index)
{
    // The renderer is not touched here: a removal made during the frame has let go of it already,
    // and it may be gone.
    Node& node = m_Nodes[index];
    node.renderer = nullptr;
    node.dirty = false;
    node.pendingAdd = false;
    node.pendingRemove = false;
    // Zero is never a slot's generation, so the default handle matches nothing even at index 0.
    if (++node.generation == 0)
        node.generation = 1;
    m_FreeSlots.push_back(static_cast<int32_t>(index));
}

RendererScene& GetRendererScene()
{
    if (s_RendererScene == nullptr)
        s_RendererScene = ORVIX_NEW(RendererScene, kMemRenderer)();
    return *s_RendererScene;
}

RendererScene* GetRendererScenePtr()
{
    return s_RendererScene;
}

void DestroyRendererScene()
{
    if (s_RendererScene == nullptr)
        return;
    ORVIX_DELETE(s_RendererScene, kMemRenderer);
    s_RendererScene = nullptr;
}

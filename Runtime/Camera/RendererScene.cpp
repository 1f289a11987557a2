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
    : m_InsideFrame(false)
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
            Erase(static_cast<Handle>(i));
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
    Node node;
    node.renderer = renderer;
    node.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    node.dirty = true;
    node.pendingAdd = m_InsideFrame;
    node.pendingRemove = false;
    if (!m_FreeHandles.empty())
    {
        const Handle handle = m_FreeHandles.back();
        m_FreeHandles.pop_back();
        m_Nodes[static_cast<size_t>(handle)] = node;
        return handle;
    }
    m_Nodes.push_back(node);
    return static_cast<Handle>(m_Nodes.size() - 1);
}

void RendererScene::RemoveRenderer(Handle handle)
{
    Node* node = FindNode(handle);
    if (node == nullptr)
    {
        ErrorString(Format("RendererScene::RemoveRenderer: no renderer has the handle %d", static_cast<int>(handle)));
        return;
    }
    // One that never joined can leave at once: culling has not seen it.
    if (m_InsideFrame && !node->pendingAdd)
        node->pendingRemove = true;
    else
        Erase(handle);
}

void RendererScene::SetBoundsDirty(Handle handle)
{
    if (Node* node = FindNode(handle))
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
    size_t count = 0;
    for (const Node& node : m_Nodes)
    {
        if (node.renderer != nullptr && !node.pendingRemove)
            ++count;
    }
    return count;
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
    if (handle < 0 || static_cast<size_t>(handle) >= m_Nodes.size() || m_Nodes[static_cast<size_t>(handle)].renderer == nullptr)
        return nullptr;
    return &m_Nodes[static_cast<size_t>(handle)];
}

const RendererScene::Node* RendererScene::FindNode(Handle handle) const
{
    return const_cast<RendererScene*>(this)->FindNode(handle);
}

bool RendererScene::Contains(const SceneRenderer* renderer) const
{
    for (const Node& node : m_Nodes)
    {
        if (node.renderer == renderer && !node.pendingRemove)
            return true;
    }
    return false;
}

void RendererScene::Erase(Handle handle)
{
    Node& node = m_Nodes[static_cast<size_t>(handle)];
    node.renderer = nullptr;
    node.dirty = false;
    node.pendingAdd = false;
    node.pendingRemove = false;
    m_FreeHandles.push_back(handle);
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

// The culling scene's nodes, bounds, deferred removals and intermediate renderers.
#include "Runtime/Camera/RendererScene.h"

#include <algorithm>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    RendererScene* s_RendererScene = nullptr;
    RendererScene::QueuedRendererUpdate s_QueuedRendererUpdate = nullptr;
    const OcclusionModule* s_OcclusionModule = nullptr;
    const void* s_OcclusionDataHolder = nullptr;
}

IntermediateRendererList::~IntermediateRendererList()
{
    Resize(0);
}

void IntermediateRendererList::Add(BaseRenderer* renderer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    node.castShadows = renderer->GetCastShadows();
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetWorldBounds());
}

void IntermediateRendererList::Resize(size_t count)
{
    if (count >= m_Nodes.size())
        return;
    // The renderers' own deleting destructors return pooled ones to their pool.
    for (size_t i = count; i < m_Nodes.size(); ++i)
        delete m_Nodes[i].renderer;
    m_Nodes.resize(count);
    m_Bounds.resize(count);
}

RendererScene::RendererScene()
    : m_LockCount(0)
    , m_OcclusionDataChanged(0)
    , m_StaticCount(0)
    , m_OcclusionData(nullptr)
    , m_OcclusionVisibility(nullptr)
{
    GetAfterCullJobsCallbacks().Register(&RendererScene::AfterCullJobs);
}

RendererScene::~RendererScene()
{
    GetAfterCullJobsCallbacks().Unregister(&RendererScene::AfterCullJobs);
    ReleaseOcclusionData();
}

void RendererScene::SetOcclusionModule(const OcclusionModule* module)
{
    s_OcclusionModule = module;
    if (s_RendererScene != nullptr)
        s_RendererScene->SetOcclusionDataChanged();
}

void RendererScene::SetOcclusionDataHolder(const void* data)
{
    s_OcclusionDataHolder = data;
    if (s_RendererScene != nullptr)
        s_RendererScene->SetOcclusionDataChanged();
}

void RendererScene::ReleaseOcclusionData()
{
    if (m_OcclusionVisibility != nullptr && s_OcclusionModule != nullptr && s_OcclusionModule->releaseVisibilityBuffer != nullptr)
        s_OcclusionModule->releaseVisibilityBuffer(m_OcclusionVisibility);
    m_OcclusionVisibility = nullptr;
    m_OcclusionData = nullptr;
}

void RendererScene::RebuildIfOcclusionDataChanged()
{
    if (m_OcclusionDataChanged == 0)
        return;
    m_OcclusionDataChanged = 0;
    InitializeStaticNodes();
}

void RendererScene::SwapNodes(size_t a, size_t b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_VisibilityFlags[a], m_VisibilityFlags[b]);
    for (size_t at : { a, b })
    {
        ++m_Generations[at];
        if (m_Nodes[at].renderer != nullptr)
            m_Nodes[at].renderer->SetSceneHandle(Handle{int32_t(at), m_Generations[at]});
    }
}

void RendererScene::InitializeStaticNodes()
{
    UpdateDirtyBounds();
    // The old static part: data released, every node dynamic, empty slots removed (highest first).
    ReleaseOcclusionData();
    m_StaticCount = 0;
    for (SceneNode& node : m_Nodes)
        node.staticIndex = -1;
    for (size_t i = m_Nodes.size(); i-- > 0;)
        if (m_Nodes[i].renderer == nullptr)
            RemoveNow(int32_t(i));

    const OcclusionModule* module = s_OcclusionModule;
    const void* data = s_OcclusionDataHolder;
    if (data == nullptr || module == nullptr || module->getStaticObjectCount == nullptr || module->getStaticRenderer == nullptr)
        return;
    const int32_t count = module->getStaticObjectCount(data);
    if (count <= 0)
        return;
    m_OcclusionData = data;
    for (int32_t i = 0; i < count; ++i)
    {
        BaseRenderer* renderer = module->getStaticRenderer(data, i);
        size_t at = m_Nodes.size();
        if (renderer != nullptr)
            for (size_t n = 0; n < m_Nodes.size(); ++n)
                if (m_Nodes[n].renderer == renderer && m_Nodes[n].staticIndex == -1 && m_Nodes[n].pendingRemoval == 0)
                {
                    at = n;
                    break;
                }
        if (at == m_Nodes.size())
            AddRenderer(nullptr, 0, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)));
        m_Nodes[at].staticIndex = i;
    }
    // Cycle swaps until the node of static object i sits at handle i.
    for (size_t i = 0; i < size_t(count); ++i)
    {
        while (m_Nodes[i].staticIndex != int32_t(i))
        {
            const int32_t target = m_Nodes[i].staticIndex;
            if (target < 0)
            {
                // A dynamic node in the static range: swap in the static node that belongs here.
                size_t owner = i + 1;
                while (m_Nodes[owner].staticIndex != int32_t(i))
                    ++owner;
                SwapNodes(i, owner);
                continue;
            }
            SwapNodes(i, size_t(target));
        }
    }
    m_StaticCount = size_t(count);
    if (module->createVisibilityBuffer != nullptr)
        m_OcclusionVisibility = module->createVisibilityBuffer(data);
}

void RendererScene::AfterCullJobs(const CullIndexList* visible, const CullNodeList* lists)
{
    // Only culls over this scene's own arrays are its visibility (a caller may cull lists of its own).
    RendererScene* scene = s_RendererScene;
    if (scene == nullptr || lists[kCullListDynamic].nodes != scene->m_Nodes.data() + scene->GetStaticNodeCount())
        return;
    scene->UpdateVisibility(visible);
}

void RendererScene::UpdateVisibility(const CullIndexList* visible)
{
    // Only the scene's own lists are tracked: intermediate and extension nodes live one frame.
    const size_t staticCount = GetStaticNodeCount();
    const CullIndexList& staticList = visible[kCullListStatic];
    for (int32_t k = 0; k < staticList.count; ++k)
        if (size_t(staticList.indices[k]) < staticCount)
            m_VisibilityFlags[size_t(staticList.indices[k])] |= 1;
    const CullIndexList& dynamicList = visible[kCullListDynamic];
    for (int32_t k = 0; k < dynamicList.count; ++k)
        if (staticCount + size_t(dynamicList.indices[k]) < m_VisibilityFlags.size())
            m_VisibilityFlags[staticCount + size_t(dynamicList.indices[k])] |= 1;
    // Visible now, not in the last frame and not yet told: one notice per frame, however many
    // cameras see the node. A notice that removes a renderer only marks it.
    Lock(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_VisibilityFlags[i] != 1)
            continue;
        m_VisibilityFlags[i] |= 4;
        if (m_Nodes[i].renderer != nullptr && m_Nodes[i].pendingRemoval == 0)
            m_Nodes[i].renderer->BecameVisible();
    }
    Lock(false);
}

void RendererScene::SetQueuedRendererUpdate(QueuedRendererUpdate function)
{
    s_QueuedRendererUpdate = function;
}

void RendererScene::UpdateQueuedRenderers(int32_t mergePending)
{
    if (s_QueuedRendererUpdate != nullptr)
        s_QueuedRendererUpdate(mergePending);
}

RendererScene::Handle RendererScene::AddRenderer(BaseRenderer* renderer, uint32_t layer, const AABB& bounds)
{
    const size_t index = m_Nodes.size();
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    node.castShadows = renderer != nullptr ? renderer->GetCastShadows() : 0;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_VisibilityFlags.push_back(0);
    if (m_Generations.size() <= index)
        m_Generations.push_back(1);
    return Handle{int32_t(index), m_Generations[index]};
}

RendererScene::Handle RendererScene::InsertRenderer(BaseRenderer& renderer)
{
    if (IsLocked())
        return kInvalidHandle;
    const AABB bounds = renderer.GetWorldBounds();
    return AddRenderer(&renderer, renderer.GetLayer(), bounds);
}

RendererScene::Handle RendererScene::GetHandle(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_Nodes.size())
        return kInvalidHandle;
    return Handle{index, m_Generations[size_t(index)]};
}

SceneNode* RendererScene::GetNode(Handle handle)
{
    if (handle.index < 0 || size_t(handle.index) >= m_Nodes.size() || m_Generations[size_t(handle.index)] != handle.generation)
        return nullptr;
    return &m_Nodes[size_t(handle.index)];
}

AABB* RendererScene::GetBounds(Handle handle)
{
    return GetNode(handle) != nullptr ? &m_Bounds[size_t(handle.index)] : nullptr;
}

BaseRenderer* RendererScene::RemoveRenderer(Handle handle)
{
    SceneNode* node = GetNode(handle);
    if (node == nullptr || node->pendingRemoval != 0)
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    BaseRenderer* renderer = node->renderer;
    if (IsLocked())
    {
        m_PendingRemovals.push_back(handle.index);
        node->pendingRemoval = 1;
        return renderer;
    }
    RemoveNow(handle.index);
    return renderer;
}

void RendererScene::RemoveNow(int32_t index)
{
    const size_t at = size_t(index);
    if (at < m_StaticCount)
    {
        // Static slots keep their place in the occlusion data's order.
        ++m_Generations[at];
        m_VisibilityFlags[at] = 0;
        m_Nodes[at].renderer = nullptr;
        m_Nodes[at].boundsDirty = 0;
        m_Nodes[at].pendingRemoval = 0;
        return;
    }
    const size_t last = m_Nodes.size() - 1;
    // The index gets a new occupant (or none): handles to it stop matching.
    ++m_Generations[at];
    if (at != last)
    {
        m_Nodes[at] = m_Nodes[last];
        m_Bounds[at] = m_Bounds[last];
        m_VisibilityFlags[at] = m_VisibilityFlags[last] != 0 ? 1 : 0;
        ++m_Generations[last];
        if (m_Nodes[at].boundsDirty != 0)
            m_DirtyBounds.push_back(index);
        if (m_Nodes[at].renderer != nullptr && m_Nodes[at].pendingRemoval == 0)
            m_Nodes[at].renderer->SetSceneHandle(Handle{index, m_Generations[at]});
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_VisibilityFlags.pop_back();
}

void RendererScene::ProcessDeferredRemovals()
{
    if (m_PendingRemovals.empty() || IsLocked())
        return;
    // Highest first, so that each move from the end never touches a handle still waiting.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    m_PendingRemovals.erase(std::unique(m_PendingRemovals.begin(), m_PendingRemovals.end()), m_PendingRemovals.end());
    for (size_t i = m_PendingRemovals.size(); i-- > 0;)
        RemoveNow(m_PendingRemovals[i]);
    m_PendingRemovals.clear();
}

void RendererScene::QueueBoundsUpdate(Handle handle)
{
    SceneNode* node = GetNode(handle);
    if (node == nullptr || node->boundsDirty != 0)
        return;
    node->boundsDirty = 1;
    m_DirtyBounds.push_back(handle.index);
}

void RendererScene::UpdateDirtyBounds()
{
    for (int32_t index : m_DirtyBounds)
    {
        if (size_t(index) >= m_Nodes.size())
            continue;
        SceneNode& node = m_Nodes[size_t(index)];
        if (node.boundsDirty == 0 || node.renderer == nullptr || node.pendingRemoval != 0)
            continue;
        m_Bounds[size_t(index)] = node.renderer->GetWorldBounds();
        node.boundsDirty = 0;
    }
    m_DirtyBounds.clear();
}

void RendererScene::BeginFrame()
{
    // A notice may disable its renderer: the removal waits until the walk is over.
    Lock(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_VisibilityFlags[i] == 2 && m_Nodes[i].renderer != nullptr && m_Nodes[i].pendingRemoval == 0)
            m_Nodes[i].renderer->BecameInvisible();
        m_VisibilityFlags[i] = uint8_t((m_VisibilityFlags[i] & 1) << 1);
    }
    Lock(false);
    ProcessDeferredRemovals();
}

void RendererScene::AddIntermediateRenderer(IntermediateRendererList* list, BaseRenderer* renderer)
{
    (list != nullptr ? *list : m_Intermediate).Add(renderer);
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

// The renderer component: scene membership through the update queue, transform information,
// materials and subset indices, sorting, visibility notices and the stored form.
#include "Runtime/Renderers/Renderer.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/GameObject/RendererLocalBounds.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

// Decides when a renderer enters or leaves the scene and copies its state into its scene node.
// Entering is deferred: the renderer's own queue node is linked into an update queue, and
// UpdateQueuedRenderers later calls UpdateRenderer, which inserts the renderer and fills the scene
// node. Leaving through deactivation or SetVisibleInScene happens at once. Stale flags for
// transform and bounds are consumed by UpdateTransformInfo, which derives the world box from the
// matrix and the local box. Materials and subset indices are parallel lists, and an empty index
// list means that slot i draws sub-mesh i.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Renderer)

namespace
{
    // A sentinel-headed circular list of queue nodes; an empty list's head points at itself.
    struct RendererQueue
    {
        RendererQueueNode head;
        RendererQueue() { head.previous = head.next = &head; }
        bool IsEmpty() const { return head.next == &head; }

        void PushFront(RendererQueueNode& node) { InsertAfter(node, head); }
        void PushBack(RendererQueueNode& node) { InsertAfter(node, *head.previous); }
        // The node must not be linked elsewhere. Its own links are set first, because at.next is
        // the only way to the old successor until that has been rewired. On an empty list PushBack
        // inserts after the head itself.
        static void InsertAfter(RendererQueueNode& node, RendererQueueNode& at)
        {
            node.previous = &at;
            node.next = at.next;
            at.next->previous = &node;
            at.next = &node;
        }
        static void Unlink(RendererQueueNode& node)
        {
            // Null links mean the node is in no queue, so unlinking twice does nothing. The caller
            // need not know which queue holds the node.
            if (!node.IsLinked())
                return;
            node.previous->next = node.next;
            node.next->previous = node.previous;
            node.previous = node.next = nullptr;
        }
        // Moves every node of other to the end of this list.
        void Append(RendererQueue& other)
        {
            // An empty list's first node is its own head, and splicing that would tie the two
            // lists together.
            if (other.IsEmpty())
                return;
            // The whole chain moves by rewiring its two ends, whatever its length: A, B plus C, D
            // becomes A, B, C, D. The other head is then pointed at itself so that it reads as
            // empty.
            RendererQueueNode* first = other.head.next;
            RendererQueueNode* last = other.head.previous;
            first->previous = head.previous;
            head.previous->next = first;
            last->next = &head;
            head.previous = last;
            other.head.previous = other.head.next = &other.head;
        }
        size_t Count() const
        {
            size_t count = 0;
            for (const RendererQueueNode* node = head.next; node != &head; node = node->next)
                ++count;
            return count;
        }
    };

    // The first queue holds renderers for the next pass, the second those that were queued during
    // a pass. A renderer has a single queue node, so it is in at most one queue at a time.
    RendererQueue s_UpdateQueue;
    RendererQueue s_PendingQueue;
    PPtr<Transform> s_DefaultStaticBatchRoot;

    enum
    {
        kRendererEventBecameVisible = 0,
        kRendererEventBecameInvisible = 1,
    };
    // Bit of a game object's supported messages that "OnWillRenderObject" sets.
    const uint32_t kWillRenderObjectBit = 1u << 4;

    void HandleTransformChanged(Component* receiver, int32_t, MessageData&)
    {
        Renderer& renderer = static_cast<Renderer&>(*receiver);
        renderer.SetTransformDirty();
        renderer.SetBoundsDirty();
    }

    void HandleLayersChanged(Component* receiver, int32_t, MessageData&)
    {
        Renderer& renderer = static_cast<Renderer&>(*receiver);
        // A renderer outside the scene has no node; UpdateSceneNode copies the layer when it
        // enters.
        if (SceneNode* node = GetRendererScene().GetNode(renderer.GetSceneHandle()))
            node->layer = renderer.GetLayer();
    }

    // The core's box transform (the centre moved, the extent through the absolute upper 3x3), the
    // same operations in the same order, written straight into the renderer's box. The call
    // returned its box through memory in pieces that the copy into the renderer then read back
    // whole, and each such read waits for the pieces to be written out first, once per renderer
    // of every queue walk and bounds refresh.
    void SetWorldBounds(const AABB& box, const Matrix4x4f& m, AABB& out)
    {
        const Vector3f& e = box.m_Extent;
        // The absolute values keep the box large enough under rotation. For a quarter turn about
        // z, extents (2, 1, 0.5) become (1, 2, 0.5); with signed terms the contributions could
        // cancel or turn negative.
        const float x = std::fabs(m.Get(0, 0)) * e.x + std::fabs(m.Get(0, 1)) * e.y + std::fabs(m.Get(0, 2)) * e.z;
        const float y = std::fabs(m.Get(1, 0)) * e.x + std::fabs(m.Get(1, 1)) * e.y + std::fabs(m.Get(1, 2)) * e.z;
        const float z = std::fabs(m.Get(2, 0)) * e.x + std::fabs(m.Get(2, 1)) * e.y + std::fabs(m.Get(2, 2)) * e.z;
        const Vector3f center = m.MultiplyPoint3(box.m_Center);
        out.m_Center = center;
        out.m_Extent = Vector3f(x, y, z);
    }

    bool RendererLocalBoundsSlot(GameObject& gameObject, AABB& outBounds)
    {
        return GetRendererBoundsInLocalSpace(gameObject, outBounds);
    }
}

Renderer::Renderer(uint8_t rendererType, MemLabelId label)
    : Component(label)
    , BaseRenderer(rendererType)
    , m_LODGroup(nullptr)
    , m_Enabled(1)
    , m_VisibleInScene(1)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_SortingLayerIndex(0)
{
    m_ReflectionProbeUsage = 1;
    m_LightProbeUsage = 1;
    // The queue walk gets from a node back to its renderer through this pointer.
    m_ChangedNode.owner = this;
}

Renderer::~Renderer()
{
    // A node left in a queue would make a later walk call UpdateRenderer on freed memory.
    RendererQueue::Unlink(m_ChangedNode);
    // Destroyed without being deactivated first: its node must not outlive it.
    if (IsInScene())
        if (RendererScene* scene = GetRendererScenePtr())
            scene->RemoveRenderer(m_SceneHandle);
}

int32_t Renderer::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The flag is a number in memory but a bool in the stored form, so it passes through a local
    // that is copied back only when reading. The order of the fields and the Align calls are part
    // of the binary layout: moving one changes how existing data is read.
    bool enabled = m_Enabled != 0;
    transfer.Transfer(enabled, "m_Enabled", 1);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    bool receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    // Only "interpolate" is stored: any other mode saves as off.
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
    if (transfer.IsReading())
    {
        m_Enabled = enabled ? 1 : 0;
        m_ReceiveShadows = receiveShadows ? 1 : 0;
    }
    // Reading and the remapping pass both write the reduced value back, so a mode of 2 becomes 0
    // there. Saving leaves the field in memory as it was.
    if (transfer.IsReading() || std::is_same_v<TransferFunction, RemapPPtrsTransfer>)
        m_LightProbeUsage = useLightProbes ? 1 : 0;
}

template void Renderer::Transfer(BinaryWriteTransfer&);
template void Renderer::Transfer(BinaryReadTransfer&);
template void Renderer::Transfer(SwappedBinaryReadTransfer&);
template void Renderer::Transfer(RemapPPtrsTransfer&);
template void Renderer::Transfer(TypeTreeTransfer&);
template void Renderer::Transfer(ConvertingReadTransfer&);

void Renderer::CleanupBeforeDestroy()
{
    RendererQueue::Unlink(m_ChangedNode);
    // The LOD group holds plain pointers, so this one has to go before the renderer does. The last
    // entry fills the gap, which avoids shifting the rest but does not keep the list's order.
    if (m_LODGroup != nullptr)
    {
        std::vector<Renderer*>& list = m_LODGroup->renderers;
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i] == this)
            {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        }
        m_LODGroup = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 1) == 0)
        SetVisibleInScene(m_VisibleInScene != 0);
    if ((mode & 0x0D) != 0)
    {
        // The layer's stored form is its unique ID; the index used for sorting is looked up from
        // it. Without a tag manager the index is 0.
        const TagManager* tags = GetTagManagerPtr();
        m_SortingLayerIndex = int16_t(tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(uint32_t(m_SortingLayerID)) : 0);
    }
    GameObject* owner = GetGameObjectPtr();
    QueueForUpdate(owner != nullptr && owner->IsActiveInHierarchy());
    // The key is built from the layer index, so it has to follow the look-up above.
    m_SortingKey = MakeSortingKey(m_SortingLayerIndex, m_SortingOrder);
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // An empty list is valid and stays empty. Otherwise it is brought to the material count: {4,
    // 5} with four materials becomes {4, 5, 2, 3}, and a longer list is cut.
    if (!m_SubsetIndices.empty() && m_SubsetIndices.size() != m_Materials.size())
    {
        const size_t old = m_SubsetIndices.size();
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = old; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
}

void Renderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    Super::SupportedMessagesDidChange(mask);
    // Out of the scene there is no node to update; UpdateSceneNode reads the same message bit
    // again on entry.
    if (SceneNode* node = GetRendererScene().GetNode(m_SceneHandle))
        node->willRender = (mask & kWillRenderObjectBit) != 0 ? 1 : 0;
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Leaving the scene can notify handlers through BecameInvisible. Unlinking comes after it, so
    // a request queued by such a handler is dropped as well.
    RemoveFromScene();
    RendererQueue::Unlink(m_ChangedNode);
}

namespace
{
    // Only renderer components are flagged for the message: intermediate renderers never are.
    void SendWillRenderObjectMessage(BaseRenderer& renderer)
    {
        MessageData data;
        static_cast<Renderer&>(renderer).SendMessage(kWillRenderObject, data);
    }
}

void Renderer::BecameVisible()
{
    // The flag changes before the event and the message go out, so handlers see the new state. The
    // event comes before the message here, and after it in BecameInvisible.
    m_IsVisible = 1;
    InvokeEvent(kRendererEventBecameVisible);
    MessageData data;
    SendMessage(kBecameVisible, data);
}

void Renderer::BecameInvisible()
{
    m_IsVisible = 0;
    MessageData data;
    SendMessage(kBecameInvisible, data);
    InvokeEvent(kRendererEventBecameInvisible);
}

uint32_t Renderer::GetLayer() const
{
    const GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? owner->GetLayer() : 0;
}

Transform* Renderer::GetDefaultStaticBatchRoot()
{
    return s_DefaultStaticBatchRoot.Dereference();
}

// Renderers sharing a combined mesh need a common matrix, because a static batch is drawn with its
// first node's. The order is the renderer's own batch root, then the shared default root, then its
// own transform. The last step needs a game object, which UpdateTransformInfo checks for
// beforehand.
Transform& Renderer::GetStaticBatchRoot() const
{
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot.Dereference())
            return *root;
        if (Transform* fallback = GetDefaultStaticBatchRoot())
            return *fallback;
    }
    // A game object's transform is the one component of a transform class: found by class ID,
    // without walking the class tree for every component before it.
    return *static_cast<Transform*>(GetGameObject().GetTransformPtr());
}

// The matrix and the local box are refreshed before the world box, which is computed from both.
// The world box is rebuilt on every call, even when neither flag is set.
void Renderer::UpdateTransformInfo()
{
    if (m_TransformDirty != 0)
    {
        // A renderer read from data but not yet on a game object has no transform: identity.
        if (GetGameObjectPtr() != nullptr)
            m_TransformType = int32_t(GetStaticBatchRoot().GetLocalToWorldMatrixInto(m_WorldMatrix));
        else
        {
            m_WorldMatrix.SetIdentity();
            m_TransformType = 0;
        }
    }
    if (m_BoundsDirty != 0)
        UpdateLocalAABB();
    SetWorldBounds(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
}

int32_t Renderer::GetSubsetIndex(int32_t index) const
{
    // The stored list may be shorter than the material list; the missing slots draw their own index.
    if (index < 0 || size_t(index) >= m_SubsetIndices.size())
        return index;
    return int32_t(m_SubsetIndices[size_t(index)]);
}

void Renderer::SetSubsetIndex(int32_t index, int32_t subset)
{
    // The first override creates the full list with each slot naming itself, so the other slots
    // draw as before. With three materials, setting slot 1 to 7 gives {0, 7, 2}. An index outside
    // the list changes no entry.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = uint32_t(subset);
    SetBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    // Clearing alone would keep the capacity. An empty list also ends static batching for a mesh
    // renderer, whose batch mesh ID then becomes 0.
    m_SubsetIndices.shrink_to_fit();
    SetBoundsDirty();
}

void Renderer::SetStaticBatchRoot(Transform* root)
{
    m_StaticBatchRoot = PPtr<Transform>(root);
    m_TransformDirty = 1;
    SetBoundsDirty();
}

bool Renderer::ShouldBeInScene() const
{
    if (m_Enabled == 0 || m_VisibleInScene == 0)
        return false;
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->IsActiveInHierarchy();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    // Passing the unchanged visibility flag makes that method weigh the new enabled state and
    // enter or leave the scene as needed.
    SetVisibleInScene(m_VisibleInScene != 0);
}

void Renderer::SetVisibleInScene(bool visible)
{
    m_VisibleInScene = visible ? 1 : 0;
    const bool should = ShouldBeInScene();
    // A renderer that is queued but not yet inserted stays queued when it is switched off;
    // UpdateRenderer tests again and leaves it out.
    if (should == IsInScene())
        return;
    if (should)
    {
        // Insertion waits for the next queue pass, while the removal below takes effect
        // immediately.
        QueueForUpdate(true);
        return;
    }
    RemoveFromScene();
    RendererQueue::Unlink(m_ChangedNode);
    InvokeEvent(kRendererEventBecameInvisible);
}

void Renderer::AddToScene()
{
    if (IsInScene())
        return;
    m_SceneHandle = GetRendererScene().InsertRenderer(*this);
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    // Visibility is noted before removal, and the handle is reset before the notice. Handlers
    // therefore find the renderer out of the scene, and a nested call returns early.
    const bool wasVisible = m_IsVisible != 0;
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = RendererHandle();
    if (wasVisible)
        BecameInvisible();
}

void Renderer::UpdateRenderer()
{
    if (ShouldBeInScene())
    {
        // Insertion comes first because UpdateSceneNode finds the node through the handle it
        // stores.
        AddToScene();
        UpdateSceneNode();
    }
    else
    {
        RemoveFromScene();
    }
}

void Renderer::UpdateSceneNode()
{
    RendererScene& scene = GetRendererScene();
    SceneNode* node = scene.GetNode(m_SceneHandle);
    if (node == nullptr)
        return;
    *scene.GetBounds(m_SceneHandle) = GetWorldBounds();
    // The node's box has just been written, so nothing is left for a bounds update to do.
    node->boundsDirty = 0;
    node->willRender = (GetGameObject().GetSupportedMessages() & kWillRenderObjectBit) != 0 ? 1 : 0;
    node->layer = GetLayer();
    node->castShadows = m_CastShadows;
    node->lodGroupSet = 0;
    if (m_LODGroup != nullptr)
    {
        node->lodGroup = m_LODGroup->groupIndex;
        // Bit n is set when the renderer belongs to level n, so membership in levels 0 and 2 gives
        // 5. Levels from 32 on are left out, as the mask has 32 bits and a wider shift is
        // undefined.
        uint32_t mask = 0;
        const int32_t id = GetInstanceID();
        for (size_t level = 0; level < m_LODGroup->levels.size() && level < 32; ++level)
            for (int32_t member : m_LODGroup->levels[level])
                if (member == id)
                    mask |= 1u << level;
        node->lodMask = mask;
    }
    else
    {
        node->lodGroup = 0;
        node->lodMask = 0;
    }
}

void Renderer::SetBoundsDirty()
{
    m_BoundsDirty = 1;
    // Outside the scene the flag is enough, since UpdateSceneNode writes fresh bounds on entry.
    if (IsInScene())
        GetRendererScene().QueueBoundsUpdate(m_SceneHandle);
}

void Renderer::QueueForUpdate(bool queue)
{
    if (!queue)
    {
        RendererQueue::Unlink(m_ChangedNode);
        return;
    }
    // A linked node keeps its place, be it in the update queue, the pending queue or a running
    // walk, so a renderer is not queued twice. A new one goes ahead of those already waiting.
    if (!m_ChangedNode.IsLinked())
        s_UpdateQueue.PushFront(m_ChangedNode);
}

void Renderer::UpdateQueuedRenderers(int32_t mergePending)
{
    if (mergePending == RendererScene::kQueuedRenderersWithPending)
        s_UpdateQueue.Append(s_PendingQueue);
    // The walk takes the queue as it stands; a renderer queued while it runs goes to the emptied
    // update queue and waits for the next pass, while one still in the walk stays where it is.
    RendererQueue walk;
    walk.Append(s_UpdateQueue);
    while (!walk.IsEmpty())
    {
        // The front is read anew each turn, so renderers unlinked or destroyed by an update do not
        // break the walk. Unlinking before the update lets the loop advance and lets the renderer
        // queue itself again.
        RendererQueueNode& node = *walk.head.next;
        RendererQueue::Unlink(node);
        node.owner->UpdateRenderer();
    }
    // If updating A queues C, then C ends up here and is handled by a later pass that merges the
    // pending queue. The update queue is empty after every pass.
    s_PendingQueue.Append(s_UpdateQueue);
}

size_t Renderer::GetUpdateQueueLength()
{
    return s_UpdateQueue.Count();
}

size_t Renderer::GetPendingQueueLength()
{
    return s_PendingQueue.Count();
}

void Renderer::SetMaterialCount(int32_t count)
{
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize(size_t(count));
    // The index list follows the material count: growing {5, 6} to three slots gives {5, 6, 2},
    // and shrinking cuts it. An empty list stays empty, as it already stands for slots naming
    // themselves.
    if (!m_SubsetIndices.empty())
    {
        const size_t old = m_SubsetIndices.size();
        m_SubsetIndices.resize(size_t(count));
        for (size_t i = old; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    SetBoundsDirty();
}

void Renderer::SetMaterialSlot(int32_t materialInstanceID, int32_t index)
{
    if (index >= 0 && size_t(index) < m_Materials.size())
        m_Materials[size_t(index)] = PPtr<Orvix::Material>(materialInstanceID);
}

Orvix::Material* Renderer::GetUniqueMaterial(int32_t index, bool flag)
{
    if (index < 0)
        return nullptr;
    Orvix::Material* shared = index < GetMaterialCount() ? m_Materials[size_t(index)].Dereference() : nullptr;
    // An empty entry (or one past the end) gets its own copy of the default material.
    if (shared == nullptr)
        shared = Orvix::Material::GetDefault();
    Orvix::Material* unique = Orvix::Material::GetInstantiated(shared, GetInstanceID(), flag);
    // When the given material itself comes back, no copy was made and the slot is left as it is.
    if (unique == shared && index < GetMaterialCount())
        return unique;
    // The list must grow before the write below. Index 4 on a renderer with two materials makes
    // five slots, and slots 2 and 3 stay empty.
    if (index >= GetMaterialCount())
        SetMaterialCount(index + 1);
    m_Materials[size_t(index)] = PPtr<Orvix::Material>(unique);
    return unique;
}

ShaderPropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    // Created on first use; a mesh renderer without a block skips applying one when it draws.
    if (m_CustomProperties == nullptr)
        m_CustomProperties = ORVIX_NEW(ShaderPropertyBlock, kMemRenderer)();
    return *m_CustomProperties;
}

void Renderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, HandleTransformChanged, kMessageParameterInt);
    GameObject::RegisterMessageHandler(kClassID, kLayersChanged, HandleLayersChanged, kLayersChanged.parameterClassID);
    // The scene and the game object code call back through these function slots, so they must be
    // set before a queue pass, a will-render notice or a local bounds request can reach renderers.
    RendererScene::SetQueuedRendererUpdate(&Renderer::UpdateQueuedRenderers);
    SetWillRenderObjectFunction(&SendWillRenderObjectMessage);
    SetRendererLocalBoundsFunction(&RendererLocalBoundsSlot);
    RegisterRendererAnimationBindings();
}

void Renderer::InitializeGraphics()
{
    const uint32_t kHideAndDontSave = 61;
    GameObject* root = CreateGameObjectWithHideFlags("Default Static Batch Root", true, kHideAndDontSave, "Transform", nullptr);
    // If creation fails the reference stays empty, and GetStaticBatchRoot falls through to the
    // renderer's own transform.
    s_DefaultStaticBatchRoot = root != nullptr ? PPtr<Transform>(root->QueryComponent<Transform>()) : PPtr<Transform>();
}

void Renderer::CleanupClass()
{
    s_DefaultStaticBatchRoot = PPtr<Transform>();
    DestroyIntermediateRendererPools();
}

bool GetRendererBoundsInLocalSpace(GameObject& gameObject, AABB& outBounds)
{
    Renderer* renderer = static_cast<Renderer*>(gameObject.FindComponentDerived(Renderer::kClassID));
    if (renderer == nullptr)
    {
        outBounds = kZeroAABB;
        return false;
    }
    // The world bounds refresh the transform information when it is stale.
    renderer->GetWorldBounds();
    // A box without extent counts as no bounds, and the caller gets false with a zero box.
    if (renderer->GetLocalAABB().m_Extent == Vector3f(0.0f, 0.0f, 0.0f))
    {
        outBounds = kZeroAABB;
        return false;
    }
    Transform* transform = gameObject.QueryComponent<Transform>();
    Matrix4x4f toLocal = transform->GetWorldToLocalMatrix();
    // This takes the local box to world space and then into the game object's space. For a
    // renderer using its own transform the two cancel out. With a batch root at the origin and the
    // object at x = 5, a box centred at x = 6 ends up at x = 1, given no rotation or scale.
    toLocal.MultiplyInto(renderer->GetWorldMatrix());
    outBounds = TransformAABB(renderer->GetLocalAABB(), toLocal);
    return true;
}

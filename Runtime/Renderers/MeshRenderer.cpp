// The mesh renderer: its cached mesh and user-list link, local bounds and the per-node draw.
#include "Runtime/Renderers/MeshRenderer.h"

#include <limits>
#include <string>

#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

// Tracks one mesh through a cached pointer and a node on that mesh's user list. A new reference,
// from loading or from SetSharedMesh, goes through UpdateCachedMesh, which swaps the pointer,
// moves the node and marks the transform and bounds stale. Messages from the mesh later set the
// same stale marks or drop the pointer. The local box is rebuilt from the whole mesh or from the
// chosen sub-meshes, and Render draws one subset with the cached mesh.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(MeshRenderer)

namespace
{
    // Serves both the mesh-modified and the bounds-modified message. SetBoundsDirty also queues a
    // bounds update with the scene when the renderer is in it.
    void HandleMeshChanged(Component* receiver, int32_t, MessageData&)
    {
        MeshRenderer& renderer = static_cast<MeshRenderer&>(*receiver);
        renderer.SetTransformDirty();
        renderer.SetBoundsDirty();
    }

    void HandleMeshDeleted(Component* receiver, int32_t, MessageData&)
    {
        // The mesh unlinks the user list itself.
        static_cast<MeshRenderer*>(receiver)->ClearCachedMeshFromDelete();
    }
}

// With 3 sub-meshes, index 1 gives 1, while 5 and -1 both give 2, since a negative index fails the
// range test too. On false outSubMesh is left untouched, so the caller must check the result
// first.
bool ClampSubsetIndex(const Mesh& mesh, int32_t subsetIndex, uint32_t& outSubMesh, const BaseRenderer* renderer)
{
    const uint32_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return false;
    if (subsetIndex >= 0 && uint32_t(subsetIndex) < count)
    {
        outSubMesh = uint32_t(subsetIndex);
        return true;
    }
    // The cast gives null for a null renderer and for one that is not an Object; the warning then
    // carries context 0.
    const Object* context = dynamic_cast<const Object*>(renderer);
    // Stored subset indices come from files: one that names a sub-mesh the mesh lacks is drawn as
    // its last sub-mesh, with one warning per distinct text.
    LogMessageOnce("Renderer subset index " + std::to_string(subsetIndex) + " is past the " + std::to_string(count)
            + " sub-meshes of mesh \"" + mesh.GetName() + "\"; the last sub-mesh is used",
        kScriptingWarning, context != nullptr ? context->GetInstanceID() : 0);
    outSubMesh = count - 1;
    return true;
}

MeshRenderer::MeshRenderer(MemLabelId label)
    : Renderer(kRendererMesh, label)
    , m_MeshNode(this)
    , m_CachedMesh(nullptr)
{
}

MeshRenderer::~MeshRenderer()
{
    // Also covers destruction without CleanupBeforeDestroy: the node is a member, so a link left
    // behind would leave the mesh's user list pointing into freed memory.
    m_MeshNode.Unlink();
}

int32_t MeshRenderer::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 1);
}

template void MeshRenderer::Transfer(BinaryWriteTransfer&);
template void MeshRenderer::Transfer(BinaryReadTransfer&);
template void MeshRenderer::Transfer(SwappedBinaryReadTransfer&);
template void MeshRenderer::Transfer(RemapPPtrsTransfer&);
template void MeshRenderer::Transfer(TypeTreeTransfer&);
template void MeshRenderer::Transfer(ConvertingReadTransfer&);

void MeshRenderer::CleanupBeforeDestroy()
{
    m_MeshNode.Unlink();
    Super::CleanupBeforeDestroy();
}

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(int32_t meshInstanceID)
{
    m_MeshRef = PPtr<Mesh>(meshInstanceID);
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_MeshRef.Dereference();
    if (mesh == m_CachedMesh)
        return;
    // The indices name sub-meshes of the old mesh and mean nothing for another one. When no mesh
    // was cached they are kept, so indices read from data survive the first assignment.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    m_TransformDirty = 1;
    SetBoundsDirty();
    // The node can sit on one user list at a time, so it leaves the old mesh before joining the
    // new one.
    m_MeshNode.Unlink();
    if (mesh != nullptr)
        mesh->GetUsers().Add(m_MeshNode);
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
    {
        m_LocalAABB = kZeroAABB;
        return;
    }
    if (m_SubsetIndices.empty())
    {
        m_LocalAABB = m_CachedMesh->GetLocalAABB();
        return;
    }
    const uint32_t subMeshCount = m_CachedMesh->GetSubMeshCount();
    const float inf = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first sub-mesh sets both corners. Sub-meshes spanning 0 to
    // 1 and 3 to 4 on x give 0 to 4.
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    const int32_t count = GetMaterialCount() == 1 ? 1 : GetMaterialCount();
    bool any = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t subset = GetSubsetIndex(i);
        // An index past the mesh's sub-meshes adds nothing to the bounds (drawing clamps it).
        if (subset < 0 || uint32_t(subset) >= subMeshCount)
        {
            // Called for its warning alone; the clamped index is not used.
            uint32_t clamped = 0;
            ClampSubsetIndex(*m_CachedMesh, subset, clamped, this);
            continue;
        }
        const AABB& box = m_CachedMesh->GetSubMesh(uint32_t(subset)).localAABB;
        lo = Min(lo, box.GetMin());
        hi = Max(hi, box.GetMax());
        any = true;
    }
    // Without a usable sub-mesh the corners are still infinite and must not reach the box.
    if (!any)
    {
        m_LocalAABB = kZeroAABB;
        return;
    }
    m_LocalAABB.SetMinMax(lo, hi);
}

void MeshRenderer::Render(const DrawContext& draw, int32_t subsetIndex, const VertexChannelBindings& channels)
{
    FrameTraceMark("MeshRenderer::Render");
    if (m_CachedMesh == nullptr)
        return;
    // The properties are set on the device before the draw that is to use them.
    if (m_CustomProperties != nullptr)
        draw.device.ApplyShaderPropertyBlock(*m_CustomProperties);
    DrawMeshWithVertexDeclaration(draw.device, channels, *m_CachedMesh, subsetIndex, GetAdditionalVertexStreams());
}

// Subset indices mark a renderer as part of a combined mesh. Without them, or without a mesh, the
// ID is 0 and the renderer has no static batch to join.
int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && !m_SubsetIndices.empty() ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshHandle() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshHandle() : 0;
}

void MeshRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMeshBounds, HandleMeshChanged, kDidModifyMeshBounds.parameterClassID);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, HandleMeshChanged, kDidModifyMesh.parameterClassID);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMeshDelete, HandleMeshDeleted, kDidModifyMeshDelete.parameterClassID);
}

// The particle renderer's settings: defaults, stored form and repairs.
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>

#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Utilities/TriangleStrips.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemModule.h"

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ParticleSystemRenderer)

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label)
    : Renderer(kRendererParticleSystem, label)
    , m_RenderMode(kParticleRenderBillboard)
    , m_SortMode(0)
    , m_MaxParticleSize(0.5f)
    , m_CameraVelocityScale(0.0f)
    , m_VelocityScale(0.0f)
    , m_LengthScale(2.0f)
    , m_SortingFudge(0.0f)
    , m_NormalDirection(1.0f)
    , m_CachedMesh{}
    , m_MeshListener{ UserListNode(this), UserListNode(this), UserListNode(this), UserListNode(this) }
{
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    for (UserListNode& listener : m_MeshListener)
        listener.Unlink();
}

int32_t ParticleSystemRenderer::GetClassIDVirtual() const
{
    return kClassID;
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = 0;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    m_LocalAABB = kZeroAABB;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    ParticleConsistencyContext context;
    context.objectName = GetName();
    context.instanceID = GetInstanceID();
    context.ReplaceNonFinite(m_MaxParticleSize, 0.5f, "renderer max particle size");
    context.ReplaceNonFinite(m_NormalDirection, 1.0f, "renderer normal direction");
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_NormalDirection = m_NormalDirection < 0.0f ? 0.0f : std::min(1.0f, m_NormalDirection);
}

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    static const char* const kMeshNames[kMeshCount] = { "m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3" };
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    for (int i = 0; i < kMeshCount; ++i)
        transfer.Transfer(m_Mesh[i], kMeshNames[i]);
}

template void ParticleSystemRenderer::Transfer(BinaryWriteTransfer&);
template void ParticleSystemRenderer::Transfer(BinaryReadTransfer&);
template void ParticleSystemRenderer::Transfer(SwappedBinaryReadTransfer&);
template void ParticleSystemRenderer::Transfer(RemapPPtrsTransfer&);
template void ParticleSystemRenderer::Transfer(TypeTreeTransfer&);
template void ParticleSystemRenderer::Transfer(ConvertingReadTransfer&);

void ParticleSystemRenderer::Render(int32_t, const VertexChannelBindings&)
{
    // Drawing reads the particle buffers only once no simulation job writes them.
    ParticleSystem::SyncJobs();
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    RebuildMeshCache();
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    for (int slot = 0; slot < kMeshCount; ++slot)
        ClearMeshSlot(slot);
    Super::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::ClearMeshSlot(int slot)
{
    m_CachedMesh[slot] = nullptr;
    m_MeshListener[slot].Unlink();
}

void ParticleSystemRenderer::RebuildMeshCache()
{
    for (int slot = 0; slot < kMeshCount; ++slot)
        ClearMeshSlot(slot);
    int slot = 0;
    for (const PPtr<Mesh>& reference : m_Mesh)
    {
        Mesh* mesh = reference.Dereference();
        // Mesh particles draw one sub-mesh; a mesh of several is not drawn at all.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        std::vector<uint16_t>& copy = m_CachedMeshIndices[slot];
        copy.clear();
        const SubMesh& subMesh = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshIndices(0);
        if (indices != nullptr && subMesh.topology == kMeshTriangles)
            copy.assign(indices, indices + subMesh.indexCount);
        else if (indices != nullptr && subMesh.topology == kMeshTriangleStrip)
        {
            copy.resize(size_t(CountStripTriangles(indices, subMesh.indexCount)) * 3);
            ConvertStripToList(indices, subMesh.indexCount, copy.data());
        }
        m_CachedMesh[slot] = mesh;
        mesh->GetUsers().Add(m_MeshListener[slot]);
        ++slot;
    }
}

void ParticleSystemRenderer::OnMeshDeleted(const Mesh* mesh)
{
    for (int slot = 0; slot < kMeshCount; ++slot)
    {
        if (mesh != nullptr && m_CachedMesh[slot] == mesh)
            ClearMeshSlot(slot);
    }
}

void ParticleSystemRenderer::SetLocalAABB(const AABB& bounds)
{
    m_LocalAABB = bounds;
    SetBoundsDirty();
}

namespace
{
    void HandleRendererMeshDeleted(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<ParticleSystemRenderer&>(*receiver).OnMeshDeleted(static_cast<const Mesh*>(data.GetData<Object*>()));
    }
}

void ParticleSystemRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMeshDelete, HandleRendererMeshDeleted, kDidModifyMeshDelete.parameterClassID);
}

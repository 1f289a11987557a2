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
#include "Runtime/Particles/ParticleSystemGeometry.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Vertex/VertexFormat.h"

// Holds how a particle system is drawn, repairs those settings after loading and turns particles
// into draw calls. Both draw entries wait for the simulation jobs and look the ParticleSystem up
// on the renderer's own game object, since no pointer to it is kept. Batched nodes are gathered
// into groups that fit one vertex chunk, and an oversized node is drawn alone. Meshes go through a
// separate cache, rebuilt on load and cleared when a mesh is deleted or the renderer goes away.
// Bounds arrive from the system's update and become world bounds in UpdateTransformInfo.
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
    // A linked node sits in the user list of a mesh that may outlive this renderer, so it has to
    // leave that list before its memory goes.
    for (UserListNode& listener : m_MeshListener)
        listener.Unlink();
}

int32_t ParticleSystemRenderer::GetClassIDVirtual() const
{
    return kClassID;
}

// The values repeat those of the constructor and must be changed together with them. The mesh
// references are cleared here, while the cached meshes and index copies follow at the next
// RebuildMeshCache.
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
    // Replacement comes before the clamps because they cannot do its work: an infinite size would
    // pass the lower limit below, and a NaN would end as 0 instead of the default 0.5.
    context.ReplaceNonFinite(m_MaxParticleSize, 0.5f, "renderer max particle size");
    context.ReplaceNonFinite(m_NormalDirection, 1.0f, "renderer normal direction");
    // The size has a lower limit and no upper one: -0.2 becomes 0 and 3 stays 3. The normal
    // direction is held within [0, 1].
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_NormalDirection = m_NormalDirection < 0.0f ? 0.0f : std::min(1.0f, m_NormalDirection);
}

// One body serves the transfer types instantiated below, so reading and writing visit the fields
// in the same order. Moving, renaming or adding a field here changes the stored form for both
// directions.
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

// The template's body lives in this source file, so a transfer type used from elsewhere needs its
// instantiation here or the program does not link.
template void ParticleSystemRenderer::Transfer(BinaryWriteTransfer&);
template void ParticleSystemRenderer::Transfer(BinaryReadTransfer&);
template void ParticleSystemRenderer::Transfer(SwappedBinaryReadTransfer&);
template void ParticleSystemRenderer::Transfer(RemapPPtrsTransfer&);
template void ParticleSystemRenderer::Transfer(TypeTreeTransfer&);
template void ParticleSystemRenderer::Transfer(ConvertingReadTransfer&);

namespace
{
    // Looked up afresh on each call. The result is null without a game object or without a system
    // on it, and the callers here handle both.
    ParticleSystem* SystemOf(const Renderer& renderer)
    {
        GameObject* gameObject = renderer.GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
    }

    // The casts are unchecked: a node handed to the batch functions must belong to a
    // ParticleSystemRenderer.
    ParticleSystemRenderer& RendererOfNode(const BatchedRenderNode& node)
    {
        return static_cast<ParticleSystemRenderer&>(static_cast<Renderer&>(*node.renderer));
    }
}

void ParticleSystemRenderer::Render(const DrawContext& draw, int32_t, const VertexChannelBindings& channels)
{
    // Drawing reads the particle buffers only once no simulation job writes them.
    ParticleSystem::SyncJobs();
    ParticleSystem* system = SystemOf(*this);
    ParticleCameraView camera;
    if (system == nullptr || !GetParticleCameraView(draw, camera))
        return;
    if (m_CustomProperties != nullptr)
        draw.device.ApplyShaderPropertyBlock(*m_CustomProperties);
    // The null output pointer makes RenderParticles issue the draw itself. The batch path passes a
    // place in its own chunk instead and draws afterwards.
    RenderParticles(*system, *this, camera, &channels, nullptr);
}

void ParticleSystemRenderer::RenderBatch(const DrawContext& draw, const RenderNodeBatch& batch, const VertexChannelBindings& channels)
{
    ParticleSystem::SyncJobs();
    ParticleCameraView camera;
    if (GetParticleCameraView(draw, camera))
        RenderMultiple(batch.nodes, batch.count, channels, camera);
}

namespace
{
    // Draws count consecutive nodes from one chunk. The particles argument is the sum
    // RenderMultiple counted for them and sizes the chunk. The first node's property block is
    // applied for the whole group.
    void DrawParticleBatch(const BatchedRenderNode* nodes, int32_t count, size_t particles, const ParticleCameraView& camera,
        const VertexChannelBindings& channels)
    {
        // An empty group is normal: RenderMultiple ends with a call that may have no nodes left,
        // and systems without particles add nothing to the sum.
        if (count == 0 || particles == 0 || camera.device == nullptr)
            return;
        GfxDevice& device = *camera.device;
        ParticleSystemRenderer& first = RendererOfNode(nodes[0]);
        ParticleSystem* firstSystem = SystemOf(first);
        if (particles > kMaxParticlesPerChunk)
        {
            // One node alone: the single path splits it into chunks.
            if (firstSystem != nullptr)
            {
                if (ShaderPropertyBlock* block = first.GetCustomProperties())
                    device.ApplyShaderPropertyBlock(*block);
                RenderParticles(*firstSystem, first, camera, &channels, nullptr);
            }
            return;
        }
        if (ShaderPropertyBlock* block = first.GetCustomProperties())
            device.ApplyShaderPropertyBlock(*block);
        DynamicVBO& vbo = device.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        // A particle takes four vertices and no indices, as the primitive is a quad: 10 particles
        // reserve 40 vertices. When no chunk is given, the whole group stays undrawn and the first
        // renderer reports it.
        if (!vbo.GetChunk(sizeof(ParticleVertex), uint32_t(particles * 4), 0, kPrimitiveQuads, chunk))
        {
            first.WarnChunkUnavailable();
            return;
        }
        ParticleVertex* out = static_cast<ParticleVertex*>(chunk.vertexData);
        // Counted in particles, so the output pointer and the released size multiply it by four.
        size_t written = 0;
        for (int32_t n = 0; n < count; ++n)
        {
            ParticleSystemRenderer& renderer = RendererOfNode(nodes[n]);
            ParticleSystem* system = SystemOf(renderer);
            // A node's count may not grow between counting and writing; it is bounded all the same.
            if (system != nullptr && CountDrawnParticles(*system) <= particles - written)
                written += RenderParticles(*system, renderer, camera, &channels, out + written * 4);
        }
        // The chunk is released with what was really written, which is less than reserved when a
        // node was skipped in the loop.
        vbo.ReleaseChunk(chunk, uint32_t(written * 4), 0);
        // One draw has one world matrix, while the nodes of a group may have different transforms.
        // The matrix is therefore the identity, and the vertices are taken as they were written.
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity.GetPtr());
        VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(kParticleQuadChannels);
        vbo.DrawChunk(chunk, channels, format != nullptr ? format->GetVertexDeclaration(kParticleQuadChannels, nullptr) : nullptr, 0, 0, 0, 0, 0);
        // Two triangles and four vertices per particle: 50 particles from 3 nodes report 100, 200
        // and 3. A lone node saves no draw call and is not reported.
        if (count >= 2)
            device.AddBatchingStats(int32_t(2 * written), int32_t(4 * written), count);
    }
}

// Gathers neighbouring nodes greedily and keeps their order. With a limit of 100, counts of 60,
// 250 and 10 give three draws: the group holding 60 is closed, 250 goes alone, and 10 is drawn by
// the last call.
void ParticleSystemRenderer::RenderMultiple(const BatchedRenderNode* nodes, int32_t count, const VertexChannelBindings& channels,
    const ParticleCameraView& camera)
{
    // RenderBatch has already done this, but the method can also be entered directly. With no jobs
    // in flight the call returns at once.
    ParticleSystem::SyncJobs();
    int32_t batchStart = 0;
    size_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ParticleSystem* system = SystemOf(RendererOfNode(nodes[i]));
        const size_t particles = system != nullptr ? CountDrawnParticles(*system) : 0;
        if (sum + particles <= kMaxParticlesPerChunk)
        {
            sum += particles;
            continue;
        }
        // When the group starts at this node the sum is still 0, so the node exceeds the limit by
        // itself and there is nothing gathered to draw first.
        if (i == batchStart)
        {
            DrawParticleBatch(nodes + i, 1, particles, camera, channels);
            batchStart = i + 1;
            sum = 0;
            continue;
        }
        // The gathered nodes are drawn without this one, which opens the next group. It may still
        // be too large for a group of its own, hence the second test.
        DrawParticleBatch(nodes + batchStart, i - batchStart, sum, camera, channels);
        batchStart = i;
        sum = particles;
        if (particles > kMaxParticlesPerChunk)
        {
            DrawParticleBatch(nodes + i, 1, particles, camera, channels);
            batchStart = i + 1;
            sum = 0;
        }
    }
    DrawParticleBatch(nodes + batchStart, count - batchStart, sum, camera, channels);
}

void ParticleSystemRenderer::WarnChunkUnavailable()
{
    if (m_ChunkWarned)
        return;
    m_ChunkWarned = true;
    WarningStringObject("No room in the dynamic vertex buffer for this particle renderer: its particles are not drawn", GetInstanceID());
}

void ParticleSystemRenderer::BecameVisible()
{
    Super::BecameVisible();
    if (ParticleSystem* system = SystemOf(*this))
        system->BecameVisible();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    if (ParticleSystem* system = SystemOf(*this))
        system->BecameInvisible();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    const ParticleSystem* system = SystemOf(*this);
    // A game object without a particle system takes the other branch and follows its transform.
    if (GetGameObjectPtr() == nullptr || (system != nullptr && !system->GetReadOnlyState().moveWithTransform))
    {
        m_WorldMatrix.SetIdentity();
        m_TransformType = 0;
    }
    else
    {
        m_WorldMatrix = GetStaticBatchRoot().GetLocalToWorldMatrixNoScale();
        m_TransformType = 0;
    }
    m_WorldAABB = TransformAABB(m_LocalAABB, m_WorldMatrix);
}

// Recomputes the matrix and box on each call, so the result reflects the transform and the local
// bounds of this moment.
AABB ParticleSystemRenderer::GetWorldAABB()
{
    UpdateTransformInfo();
    return m_WorldAABB;
}

void ParticleSystemRenderer::UpdateRenderer()
{
    // Without a particle system nothing keeps this renderer queued.
    if (SystemOf(*this) == nullptr)
        QueueForUpdate(false);
    Super::UpdateRenderer();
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

// The pointer and the listener belong together: a cached pointer without its link to the mesh's
// user list would not be cleared when the mesh is deleted.
void ParticleSystemRenderer::ClearMeshSlot(int slot)
{
    m_CachedMesh[slot] = nullptr;
    m_MeshListener[slot].Unlink();
}

// The slot index advances only when a mesh is accepted. References to A, nothing, a mesh of two
// sub-meshes and C therefore give A in slot 0, C in slot 1 and null in the rest.
void ParticleSystemRenderer::RebuildMeshCache()
{
    // The old links go first, because a mesh may land in another slot than before and the listener
    // nodes are about to be reused.
    for (int slot = 0; slot < kMeshCount; ++slot)
        ClearMeshSlot(slot);
    int slot = 0;
    uint32_t unusedStride = 0;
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
            // The conversion writes through a bare pointer, so the copy must already have three
            // entries for each triangle the count reports.
            copy.resize(size_t(CountStripTriangles(indices, subMesh.indexCount)) * 3);
            ConvertStripToList(indices, subMesh.indexCount, copy.data());
        }
        // The writers read a vertex per index: a mesh whose indices pass its vertices stays out.
        const uint32_t vertexCount = mesh->GetVertexCount();
        // An empty copy passes both tests. A mesh without indices, or with another topology, thus
        // still takes a slot and has no triangles to draw.
        if (std::any_of(copy.begin(), copy.end(), [vertexCount](uint16_t index) { return index >= vertexCount; }) ||
            (!copy.empty() && mesh->GetVertexData().GetChannelIteratorIfFormat(kShaderChannelVertex, kChannelFormatFloat, 3, unusedStride) == nullptr))
        {
            copy.clear();
            WarningStringObject(Format("Mesh '%s' has indices past its %u vertices: particles do not draw it", mesh->GetName(), vertexCount),
                GetInstanceID());
            continue;
        }
        m_CachedMesh[slot] = mesh;
        mesh->GetUsers().Add(m_MeshListener[slot]);
        ++slot;
    }
}

// The loop runs through to the end because several references may name the same mesh. Later slots
// keep their places, so a null slot can stand between used ones until the next rebuild.
void ParticleSystemRenderer::OnMeshDeleted(const Mesh* mesh)
{
    for (int slot = 0; slot < kMeshCount; ++slot)
    {
        if (mesh != nullptr && m_CachedMesh[slot] == mesh)
            ClearMeshSlot(slot);
    }
}

// Called at the end of a system's update. The world box is not computed here: marking the bounds
// dirty and queueing the renderer leaves that to its own update.
void ParticleSystemRenderer::SetLocalAABB(const AABB& bounds)
{
    m_LocalAABB = bounds;
    SetBoundsDirty();
    QueueForUpdate(true);
}

namespace
{
    // The casts rely on the registration in InitializeClass, which ties this handler to this class
    // and to the message's parameter class.
    void HandleRendererMeshDeleted(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<ParticleSystemRenderer&>(*receiver).OnMeshDeleted(static_cast<const Mesh*>(data.GetData<Object*>()));
    }
}

void ParticleSystemRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMeshDelete, HandleRendererMeshDeleted, kDidModifyMeshDelete.parameterClassID);
}

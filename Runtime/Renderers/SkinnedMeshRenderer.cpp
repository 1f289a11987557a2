// The skinned mesh renderer and the frame's skinning step.
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IAnimation.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinMeshInfo.h"
#include "Runtime/Meshes/SkinPreparation.h"
#include "Runtime/Meshes/SkinningKernels.h"
#include "Runtime/Renderers/AnimatorSkinning.h"

namespace
{
    typedef std::vector<SkinnedMeshRenderer*, LabelAllocator<SkinnedMeshRenderer*, kMemRenderer>> RendererArray;

    // Made on first registration, freed when the last renderer leaves, so nothing outlives the
    // memory manager in a static destructor.
    RendererArray* s_Registered = nullptr;
    // The walk of UpdateAllSkinning: removals during the walk move it back so that no renderer is
    // skipped or visited twice. The index itself may go below 0 when the renderers before it
    // leave, so the flag, not the index, tells whether a walk runs.
    bool s_Walking = false;
    int32_t s_WalkIndex = 0;
    int32_t s_WalkEnd = 0;

    // Vertex buffers rewritten every frame by the CPU.
    const int32_t kSkinBufferUsageCPU = 1;
    const int32_t kSkinBufferUsageGPU = 3;
    // The device's record array lives on the stack below this many bytes.
    const size_t kStackRecordBytes = 2000;

    // The device's buffer-write job: the mapping it made replaces the job's destination.
    void SkinWriteJob(void* jobData, GeometryJobOutput& output)
    {
        SkinMeshInfo* info = static_cast<SkinMeshInfo*>(jobData);
        info->mappedVertices = output.vertexData;
        info->mappedIndices = output.indexData;
        info->mappedVertexBytes = int32_t(output.vertexSize);
        info->mappedIndexBytes = int32_t(output.indexSize);
        // A mapping smaller than the vertices would be overrun: the job then writes nothing.
        const int64_t needed = int64_t(info->outStride) * int64_t(info->vertexCount);
        if (info->mappedVertices == nullptr || int64_t(info->mappedVertexBytes) < needed)
        {
            info->mappedVertices = nullptr;
            info->outVertices = nullptr;
        }
        DeformSkinnedMeshJob(info);
    }

    struct ClothJob
    {
        SkinnedMeshRenderer* renderer;
        SkinMeshInfo* info;
        JobFence fence;
        int32_t stride;
        int32_t normalOffset;
        int32_t tangentOffset;
        bool normals;
        bool tangents;
    };
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label)
    : Renderer(kSkinnedMeshRendererKind, label)
    , m_RegistryIndex(-1)
    , m_CachedMesh(nullptr)
    , m_BlendShapeCount(0)
    , m_Quality(0)
    , m_SkinVertexBuffer(nullptr)
    , m_SkinBufferUsage(-1)
    , m_SkinnedChannels(0)
    , m_Cloth(nullptr)
    , m_SkinWriteHandle(0)
    , m_HasClothAABB(0)
    , m_SkinAnimator(nullptr)
    , m_SkeletonRootIndex(0)
    , m_SkeletonBindFailed(0)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // A renderer the object model destroyed gave all of this up in CleanupBeforeDestroy, on the
    // main thread: the destructor may run on the batch-delete thread, where neither the skinning
    // list nor the device may be touched. Only a renderer deleted without that step still has any.
    UnregisterFromSkinning();
    ReleaseSkinVertexBuffer();
}

void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    UnregisterFromSkinning();
    ReleaseSkinVertexBuffer();
    ForgetAnimatorSkeleton();
    Super::CleanupBeforeDestroy();
}

void SkinnedMeshRenderer::ReleaseSkinVertexBuffer()
{
    CompleteSkinWrite();
    if (m_SkinVertexBuffer != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().DeleteVertexBuffer(m_SkinVertexBuffer);
    m_SkinVertexBuffer = nullptr;
}

void SkinnedMeshRenderer::Render(const DrawContext&, int32_t, const VertexChannelBindings&)
{
}

void SkinnedMeshRenderer::UpdateLocalAABB()
{
    if (m_Cloth != nullptr && m_HasClothAABB != 0)
        m_LocalAABB = m_ClothAABB;
    else if (Mesh* mesh = GetMesh())
        m_LocalAABB = mesh->GetLocalAABB();
    else
        m_LocalAABB = kZeroAABB;
}

void SkinnedMeshRenderer::CompleteSkinWrite()
{
    if (m_SkinWriteHandle == 0)
        return;
    if (IsGfxDeviceCreated())
        GetGfxDevice().EndGeometryJob(m_SkinWriteHandle);
    m_SkinWriteHandle = 0;
}

void SkinnedMeshRenderer::RegisterForSkinning()
{
    if (m_RegistryIndex >= 0)
        return;
    if (s_Registered == nullptr)
        s_Registered = ORVIX_NEW(RendererArray, kMemRenderer)();
    m_RegistryIndex = static_cast<int32_t>(s_Registered->size());
    s_Registered->push_back(this);
}

void SkinnedMeshRenderer::UnregisterFromSkinning()
{
    if (m_RegistryIndex < 0)
        return;
    RendererArray& registered = *s_Registered;
    // Removal keeps the order the others joined in, so the step's order stays stable.
    registered.erase(registered.begin() + m_RegistryIndex);
    if (s_Walking)
    {
        if (m_RegistryIndex <= s_WalkIndex)
            --s_WalkIndex;
        if (m_RegistryIndex < s_WalkEnd)
            --s_WalkEnd;
    }
    for (size_t i = static_cast<size_t>(m_RegistryIndex); i < registered.size(); ++i)
        registered[i]->m_RegistryIndex = static_cast<int32_t>(i);
    m_RegistryIndex = -1;
    if (registered.empty())
    {
        ORVIX_DELETE(s_Registered, kMemRenderer);
        s_Registered = nullptr;
    }
}

size_t SkinnedMeshRenderer::GetRegisteredCount()
{
    return s_Registered != nullptr ? s_Registered->size() : 0;
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    m_CachedMesh = mesh;
    ForgetAnimatorSkeleton();
}

bool SkinnedMeshRenderer::BindAnimatorSkeleton(Mesh& mesh)
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || AnimatorSkinMatricesHook == nullptr)
        return false;
    if (m_SkinAnimator != nullptr)
        return true;
    if (m_SkeletonBindFailed != 0)
        return false;
    const int32_t kAnimatorClassID = 95;
    Component* animator = nullptr;
    for (Transform* t = FindRootBoneTransform(); t != nullptr && animator == nullptr; t = t->GetParent())
    {
        GameObject* owner = t->GetGameObjectPtr();
        animator = owner != nullptr ? owner->FindComponentDerived(kAnimatorClassID) : nullptr;
    }
    const std::vector<uint32_t>& hashes = mesh.GetBoneNameHashes();
    const int32_t boneCount = static_cast<int32_t>(mesh.GetBindPose().size());
    if (animator == nullptr || int32_t(hashes.size()) < boneCount)
        return false;
    uint32_t rootHash = mesh.GetRootBoneNameHash();
    uint16_t rootIndex = 0;
    std::vector<uint16_t> indices(size_t(boneCount), 0);
    if (animation->GetSkeletonIndices(animator, &rootHash, 1, &rootIndex) == 0
        || animation->GetSkeletonIndices(animator, hashes.data(), boneCount, indices.data()) == 0)
    {
        m_SkeletonBindFailed = 1;
        return false;
    }
    m_SkinAnimator = animator;
    m_SkeletonIndices.swap(indices);
    m_SkeletonRootIndex = rootIndex;
    animator->AddEventListener(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    return true;
}

void SkinnedMeshRenderer::ForgetAnimatorSkeleton()
{
    if (m_SkinAnimator != nullptr)
        m_SkinAnimator->RemoveEventListener(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    m_SkinAnimator = nullptr;
    m_SkeletonIndices.clear();
    m_SkeletonRootIndex = 0;
    m_SkeletonBindFailed = 0;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int eventType)
{
    // 3: the animator drops its bindings; 2: it is being destroyed. Either way its skeleton goes.
    const int kAnimatorClearsBindings = 3;
    const int kObjectBeingDestroyed = 2;
    if (eventType != kAnimatorClearsBindings && eventType != kObjectBeingDestroyed)
        return;
    SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(userData);
    // The pending skin job reads matrices the animator's pose job writes: it ends first.
    renderer.CompleteSkinWrite();
    renderer.ForgetAnimatorSkeleton();
}

bool SkinnedMeshRenderer::ScheduleAnimatorSkinMatrices(Mesh& mesh, SkinMeshInfo& info)
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || AnimatorSkinMatricesHook == nullptr || m_SkinAnimator == nullptr
        || int32_t(m_SkeletonIndices.size()) < info.boneCount)
        return false;
    SkinMatricesJobData* job = AllocateSkinMatricesJobData(info.boneCount);
    if (job == nullptr)
        return false;
    job->animator = m_SkinAnimator;
    std::memcpy(job->boneIndices, m_SkeletonIndices.data(), size_t(info.boneCount) * sizeof(uint16_t));
    job->rootIndex = m_SkeletonRootIndex;
    job->bindPoses = mesh.AcquireSharedData();
    job->output = info.boneMatrices;
    JobFence* animatorFence = animation->GetAnimatorJobFence(m_SkinAnimator);
    if (animatorFence != nullptr)
    {
        ScheduleJobDepends(info.boneFence, AnimatorSkinMatricesHook, job, *animatorFence);
        // The animator waits for this job before it writes its pose again.
        *animatorFence = info.boneFence;
    }
    else
        AnimatorSkinMatricesHook(job);
    return true;
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh.Dereference();
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones)
{
    m_Bones.clear();
    for (Transform* bone : bones)
        m_Bones.push_back(PPtr<Transform>(bone));
}

void SkinnedMeshRenderer::SetRootBone(Transform* root)
{
    m_RootBone = PPtr<Transform>(root);
}

Transform& SkinnedMeshRenderer::GetRootBoneTransform() const
{
    if (Transform* root = m_RootBone.Dereference())
        return *root;
    return GetStaticBatchRoot();
}

Transform* SkinnedMeshRenderer::FindRootBoneTransform() const
{
    if (Transform* root = m_RootBone.Dereference())
        return root;
    // A renderer not on a game object has no transform of its own to fall back on.
    if (GetGameObjectPtr() == nullptr && m_SubsetIndices.empty())
        return nullptr;
    return &GetStaticBatchRoot();
}

void SkinnedMeshRenderer::SetBlendShapeWeights(const std::vector<float>& weights)
{
    m_BlendShapeWeights = weights;
}

bool SkinnedMeshRenderer::IsGPUSkinningEligible() const
{
    // The device's skinning needs a pose buffer, which nothing of this build creates, and a device
    // that reports it; every job is skinned on the CPU.
    return false;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(GfxDevice* onDevice, uint32_t flags)
{
    m_CachedMesh = GetMesh();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return nullptr;

    const bool fromSkeleton = m_Bones.empty() && BindAnimatorSkeleton(*mesh);

    // The bones' world matrices, one per bind pose; an unresolved bone stays null.
    std::vector<Matrix4x4f, LabelAllocator<Matrix4x4f, kMemTempAlloc>> world(m_Bones.size());
    std::vector<const Matrix4x4f*, LabelAllocator<const Matrix4x4f*, kMemTempAlloc>> bones(m_Bones.size(), nullptr);
    for (size_t i = 0; i < m_Bones.size(); ++i)
    {
        if (Transform* bone = m_Bones[i].Dereference())
        {
            world[i] = bone->GetLocalToWorldMatrix();
            bones[i] = &world[i];
        }
    }
    Transform* rootBone = FindRootBoneTransform();
    if (rootBone == nullptr && !fromSkeleton)
        return nullptr;
    Transform& root = rootBone != nullptr ? *rootBone : GetRootBoneTransform();
    const Matrix4x4f rootWorldToLocal = root.GetWorldToLocalMatrixNoScale();
    Matrix4x4f clothRoot;
    if (m_Cloth != nullptr)
    {
        const Matrix3x3f rotationAndScale = root.GetWorldRotationAndScale();
        clothRoot.SetIdentity();
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                clothRoot.m_Data[r + 4 * c] = rotationAndScale.m_Data[r + 3 * c];
    }

    const bool clothOutput = (flags & kPrepareClothVertices) != 0;
    SkinJobRequest request;
    request.bonesPerVertex = m_Quality == 1 || m_Quality == 2 ? m_Quality : 4;
    request.boneLocalToWorld = bones.empty() ? nullptr : bones.data();
    request.boneTransformCount = int32_t(m_Bones.size());
    request.rootWorldToLocalNoScale = &rootWorldToLocal;
    request.blendShapeWeights = m_BlendShapeWeights.data();
    request.blendShapeWeightCount = int32_t(m_BlendShapeWeights.size());
    request.blendShapeCount = m_BlendShapeCount;
    request.clothRootRotationAndScale = m_Cloth != nullptr ? &clothRoot : nullptr;
    request.matricesFromSkeleton = fromSkeleton;
    SkinMeshInfo* info = PrepareSkinJob(mesh, request, GetInstanceID());
    if (info == nullptr)
        return nullptr;
    if (fromSkeleton && info->boneCount > 0 && !ScheduleAnimatorSkinMatrices(*mesh, *info))
    {
        FreeSkinMeshInfo(info);
        return nullptr;
    }
    // A stored mesh may have a stream wider than the kernels' last-vertex buffers: the renderer is
    // skipped rather than handed a buffer that would stay unwritten.
    if ((info->boneCount > 0 || info->blendShapeCount > 0) && info->inStride > kMaxSkinVertexStride)
    {
        LogMessageOnce(Format("Skinning skipped: the vertex stride %d of mesh \"%s\" is above the %d bytes skinning takes",
            int(info->inStride), mesh->GetName(), int(kMaxSkinVertexStride)), kError, GetInstanceID());
        FreeSkinMeshInfo(info);
        return nullptr;
    }
    m_SkinnedChannels = mesh->GetAvailableChannels();
    info->gpuSkinning = (flags & kPrepareAllowGPUSkinning) != 0 && info->blendShapeCount == 0 && info->boneCount > 0
        && IsGPUSkinningEligible();

    const int32_t size = info->outStride * info->vertexCount;
    if ((flags & kPrepareKeepVertexBuffer) == 0 && onDevice != nullptr)
    {
        GfxDevice& device = *onDevice;
        if (m_SkinVertexBuffer == nullptr)
            m_SkinVertexBuffer = device.CreateVertexBuffer();
        const int32_t usage = info->gpuSkinning ? kSkinBufferUsageGPU : kSkinBufferUsageCPU;
        if (m_SkinVertexBuffer != nullptr && (usage != m_SkinBufferUsage || size != m_SkinVertexBuffer->GetBufferSize()))
        {
            // A pending write maps the buffer that is about to be reallocated.
            CompleteSkinWrite();
            device.UpdateVertexBuffer(m_SkinVertexBuffer, usage, 0, size, nullptr, 0);
            m_SkinBufferUsage = usage;
        }
    }
    if (clothOutput)
    {
        m_ClothVertices.resize(size_t(size));
        info->outVertices = m_ClothVertices.data();
    }
    return info;
}

void SkinnedMeshRenderer::PrepareDeviceSkin(SkinMeshInfo* info, GfxDevice& device, GeometryJobInstruction* instructions, int32_t& count)
{
    CompleteSkinWrite();
    if (m_SkinVertexBuffer == nullptr)
    {
        FreeSkinMeshInfo(info);
        return;
    }
    m_SkinWriteHandle = device.CreateGeometryJobFence();
    // The records are raw storage (on the stack or the heap) until each is made here.
    GeometryJobInstruction& instruction = *new (&instructions[count++]) GeometryJobInstruction();
    instruction.fence = m_SkinWriteHandle;
    instruction.output = &m_SkinWriteOutput;
    instruction.jobData = info;
    instruction.vertexBuffer = m_SkinVertexBuffer;
    instruction.vertexOffset = 0;
    instruction.vertexBytes = m_SkinVertexBuffer->GetBufferSize();
}

void SkinnedMeshRenderer::UpdateAllSkinning(int32_t normalPass, SkinnedRendererList* outList)
{
    // A renderer's preparation may start the step again only by mistake; the walk in progress
    // covers it.
    if (s_Registered == nullptr || s_Walking)
        return;
    const uint32_t flags = normalPass != 0 ? uint32_t(kPrepareAllowGPUSkinning) : uint32_t(kPrepareClothVertices);
    // The pass fetches the device once, for every renderer's buffers and the skin jobs.
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;

    std::vector<SkinnedMeshRenderer*, LabelAllocator<SkinnedMeshRenderer*, kMemTempAlloc>> kept;
    std::vector<SkinMeshInfo*, LabelAllocator<SkinMeshInfo*, kMemTempAlloc>> infos;
    kept.reserve(s_Registered->size());
    infos.reserve(s_Registered->size());
    s_Walking = true;
    // Renderers that join during the step wait for the next one.
    s_WalkEnd = static_cast<int32_t>(s_Registered->size());
    for (s_WalkIndex = 0; s_Registered != nullptr && s_WalkIndex < s_WalkEnd; ++s_WalkIndex)
    {
        SkinnedMeshRenderer* renderer = (*s_Registered)[static_cast<size_t>(s_WalkIndex)];
        if ((renderer->m_Cloth != nullptr) == (normalPass != 0))
            continue;
        if (SkinMeshInfo* info = renderer->PrepareSkinWithGPUData(device, flags))
        {
            kept.push_back(renderer);
            infos.push_back(info);
        }
    }
    s_Walking = false;
    s_WalkIndex = 0;
    s_WalkEnd = 0;

    if (normalPass == 0)
    {
        // Each cloth's vertices are skinned on the job system and handed over as each job ends.
        std::vector<ClothJob, LabelAllocator<ClothJob, kMemTempAlloc>> jobs;
        jobs.reserve(infos.size());
        JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kBatchSizeManual);
        for (size_t i = 0; i < infos.size(); ++i)
        {
            SkinMeshInfo* info = infos[i];
            jobs.push_back(ClothJob{ kept[i], info, JobFence(), info->outStride, info->normalOffset, info->tangentOffset,
                info->hasNormals != 0, info->hasTangents != 0 && info->hasNormals != 0 });
        }
        for (ClothJob& job : jobs)
            dispatcher.ScheduleJob(job.fence, &DeformSkinnedMeshJob, job.info);
        dispatcher.KickJobs();
        IPhysics* physics = GetIPhysics();
        for (ClothJob& job : jobs)
        {
            SyncFence(job.fence);
            uint8_t* vertices = job.renderer->m_ClothVertices.data();
            if (physics != nullptr && vertices != nullptr)
                physics->UpdateClothSkinning(job.renderer->m_Cloth, vertices, job.normals ? vertices + job.normalOffset : nullptr,
                    job.tangents ? vertices + job.tangentOffset : nullptr, job.stride, 0);
        }
    }
    else if (!infos.empty() && device != nullptr)
    {
        alignas(16) uint8_t stackRecords[kStackRecordBytes];
        const size_t bytes = infos.size() * sizeof(GeometryJobInstruction);
        const bool onStack = bytes + 15 < kStackRecordBytes;
        GeometryJobInstruction* records = onStack
            ? reinterpret_cast<GeometryJobInstruction*>(stackRecords)
            : static_cast<GeometryJobInstruction*>(AllocateLabeled(bytes, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        int32_t count = 0;
        for (size_t i = 0; i < infos.size(); ++i)
            kept[i]->PrepareDeviceSkin(infos[i], *device, records, count);
        if (count > 0)
            device->ScheduleGeometryJobs(&SkinWriteJob, records, count);
        if (!onStack)
            ORVIX_FREE(kMemTempAlloc, records);
    }
    else
    {
        for (SkinMeshInfo* info : infos)
            FreeSkinMeshInfo(info);
    }

    if (outList != nullptr)
        outList->assign(kept.begin(), kept.end());
}

void SkinnedMeshRenderer::FinishClothSkinning(const SkinnedRendererList& list)
{
    for (SkinnedMeshRenderer* renderer : list)
    {
        if (renderer == nullptr || renderer->m_ClothVertices.empty())
            continue;
        const int32_t size = int32_t(renderer->m_ClothVertices.size());
        if (renderer->m_SkinVertexBuffer != nullptr && IsGfxDeviceCreated())
        {
            GfxDevice& device = GetGfxDevice();
            renderer->CompleteSkinWrite();
            if (void* mapped = device.BeginVertexBufferWrite(renderer->m_SkinVertexBuffer, 0, size))
            {
                std::memcpy(mapped, renderer->m_ClothVertices.data(), size_t(size));
                device.EndVertexBufferWrite(renderer->m_SkinVertexBuffer, size);
            }
        }
        // The cloth's particles are in world space: their box, in the root bone's space.
        Mesh* mesh = renderer->m_CachedMesh;
        const int32_t stride = mesh != nullptr ? int32_t(mesh->GetVertexData().GetStream(0).stride) : 0;
        Transform* root = renderer->FindRootBoneTransform();
        if (stride >= 12 && root != nullptr)
        {
            Vector3f lo, hi;
            for (int32_t at = 0; at + 12 <= size; at += stride)
            {
                Vector3f p;
                std::memcpy(&p, renderer->m_ClothVertices.data() + at, sizeof(p));
                lo = at == 0 ? p : Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = at == 0 ? p : Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
            const AABB world((lo + hi) * 0.5f, (hi - lo) * 0.5f);
            renderer->m_ClothAABB = TransformAABB(world, root->GetWorldToLocalMatrix());
            renderer->m_HasClothAABB = 1;
        }
        renderer->SetBoundsDirty();
    }
}

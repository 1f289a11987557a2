// The skinned mesh renderer: a renderer that carries a mesh, a bone list, a root bone and
// blend-shape weights, and the frame's skinning step over every renderer in the process-wide list.
// The step prepares one skin job per renderer and hands the jobs to the device, which maps each
// renderer's skin vertex buffer and runs the job into it; the physics module runs a cloth-only pass
// that skins into the renderer's CPU array and hands the vertices to the linked cloth.
// No class is registered for it: nothing creates or loads one, and the step runs over an empty list
// unless code joins renderers to it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Renderers/Renderer.h"

class GfxDevice;
class Mesh;
class Object;
class Transform;
class VertexBuffer;
struct SkinMeshInfo;

class SkinnedMeshRenderer;
// The kind code a skinned renderer stores in its renderer interface; no draw path switches on it.
const uint8_t kSkinnedMeshRendererKind = 2;
typedef std::vector<SkinnedMeshRenderer*> SkinnedRendererList;

class SkinnedMeshRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int32_t kClassID = 137;
    static constexpr const char* kClassName = "SkinnedMeshRenderer";
    static constexpr bool kIsAbstract = false;

    // Preparation flags.
    enum
    {
        kPrepareKeepVertexBuffer = 1,
        kPrepareClothVertices = 2,
        kPrepareAllowGPUSkinning = 8,
    };

    explicit SkinnedMeshRenderer(MemLabelId label);
    ~SkinnedMeshRenderer() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    void CleanupBeforeDestroy() override;
    // Skins into the skin vertex buffer and issues no draw: no render path reads that buffer.
    void Render(const DrawContext& draw, int32_t subsetIndex, const VertexChannelBindings& channels) override;
    // A cloth's bounds once the cloth step wrote them, else the mesh's.
    void UpdateLocalAABB() override;

    // Joins the frame's skinning; joining twice keeps one entry. Destruction leaves the list.
    void RegisterForSkinning();
    void UnregisterFromSkinning();
    bool IsRegisteredForSkinning() const { return m_RegistryIndex >= 0; }
    static size_t GetRegisteredCount();

    // The frame's skinning. kSkinningPassRender (the player loop, once per rendered frame): every
    // listed renderer without a cloth is prepared and its job handed to the device as a buffer
    // write. kSkinningPassCloth (the physics module): every renderer with a cloth is skinned into its CPU array
    // and the vertices handed to the cloth. The renderers kept go to outList when given. Renderers
    // that join during the step wait for the next one; a renderer that leaves is not visited.
    static void UpdateAllSkinning(int32_t normalPass, SkinnedRendererList* outList);
    // UpdateAllSkinning's passes.
    enum : int32_t
    {
        kSkinningPassCloth = 0,
        kSkinningPassRender = 1,
    };
    // After the cloth step: each renderer's CPU vertices are written into its skin vertex buffer and
    // its bounds taken from the cloth's.
    static void FinishClothSkinning(const SkinnedRendererList& list);

    // The skin job for this frame, or null when the renderer is skipped (no mesh or sub-meshes, bone
    // influences past the bind poses (logged), bones that do not resolve, a stride the kernels cannot
    // take). Without flag 1 the skin vertex buffer is created or resized for the mesh on the device
    // (none without a device).
    SkinMeshInfo* PrepareSkin(GfxDevice* device, uint32_t flags);

    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const;
    void SetBones(const std::vector<Transform*>& bones);
    void SetRootBone(Transform* root);
    // The root bone's transform, else the static-batch root (the renderer's own transform).
    Transform& GetRootBoneTransform() const;
    // The same, or null for a renderer without a root bone that is not on a game object.
    Transform* FindRootBoneTransform() const;
    Transform& GetActualRootBone() const { return GetRootBoneTransform(); }
    void SetBlendShapeWeights(const std::vector<float>& weights);
    void SetBlendShapeCount(int32_t count) { m_BlendShapeCount = count; }
    // Bones per vertex: 1, 2 or 4; 0 takes four.
    void SetQuality(int32_t quality) { m_Quality = quality; }
    // The animator whose pose the renderer skins from (found above it, without a transform
    // hierarchy and with every bone in its skeleton), or null.
    Component* GetSkinAnimator() const { return m_SkinAnimator; }
    const std::vector<uint16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }
    // The cloth simulating this renderer's vertices (an object of the physics module), or null.
    void SetCloth(Object* cloth) { m_Cloth = cloth; }
    Object* GetCloth() const { return m_Cloth; }

    VertexBuffer* GetSkinVertexBuffer() const { return m_SkinVertexBuffer; }
    const std::vector<uint8_t>& GetClothVertices() const { return m_ClothVertices; }
    uint32_t GetSkinnedChannels() const { return m_SkinnedChannels; }
    GeometryJobFence GetSkinWriteHandle() const { return m_SkinWriteHandle; }
    const AABB& GetClothAABB() const { return m_ClothAABB; }
    // Ends the renderer's pending buffer write, waiting for its job.
    void CompleteSkinWrite();

protected:
    // The step's preparation of one renderer; kinds that skin in their own way refine it.
    virtual SkinMeshInfo* PrepareSkinWithGPUData(GfxDevice* device, uint32_t flags) { return PrepareSkin(device, flags); }

private:
    // Appends the renderer's device write for the prepared job.
    void PrepareDeviceSkin(SkinMeshInfo* info, GfxDevice& device, GeometryJobInstruction* instructions, int32_t& count);
    bool IsGPUSkinningEligible() const;
    // True when the renderer skins from an animator's skeleton: binds on first use (once: a bone
    // mismatch is logged by the module and not retried until the mesh or the animator changes).
    bool BindAnimatorSkeleton(Mesh& mesh);
    void ForgetAnimatorSkeleton();
    // Ends a pending write and hands the skin vertex buffer back to the device.
    void ReleaseSkinVertexBuffer();
    // Fills and hands on the matrices job of the prepared skin job; false when it cannot be made.
    bool ScheduleAnimatorSkinMatrices(Mesh& mesh, SkinMeshInfo& info);
    static void OnAnimatorEvent(void* userData, Object* animator, int eventType);

    int32_t m_RegistryIndex;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    int32_t m_BlendShapeCount;
    std::vector<float> m_BlendShapeWeights;
    int32_t m_Quality;
    VertexBuffer* m_SkinVertexBuffer;
    int32_t m_SkinBufferUsage;
    std::vector<uint8_t> m_ClothVertices;
    uint32_t m_SkinnedChannels;
    Object* m_Cloth;
    GeometryJobFence m_SkinWriteHandle;
    // Where the device puts the mapping of the pending write; read by the job when it starts.
    GeometryJobOutput m_SkinWriteOutput;
    AABB m_ClothAABB;
    uint8_t m_HasClothAABB;
    Component* m_SkinAnimator;
    std::vector<uint16_t> m_SkeletonIndices;
    int32_t m_SkeletonRootIndex;
    uint8_t m_SkeletonBindFailed;
};

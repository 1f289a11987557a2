// The animation module and the skin matrices from an animator's pose.
#include "Runtime/Animation/KinetraAnimation.h"

#include <new>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/FormatString.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/AnimatorSkinning.h"

namespace
{
    // Serves skinned renderers and other engine code through the animation module slot, and turns
    // an animator's pose into skin matrices. Callers pass plain components, which are resolved to
    // an animator or to null, and each entry point handles the null case. Creating the module also
    // installs the skin matrix job as a hook; destroying it removes both.
    Animator* AnimatorOf(Component* component)
    {
        return component != nullptr && component->IsDerivedFromClassID(Animator::kClassID) ? static_cast<Animator*>(component) : nullptr;
    }

    Matrix4x4f ToMatrix(const kinetra::xform& x)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
        return m;
    }
}

// Returns 1 when every bone hash was found in the avatar skeleton, else 0. Animators with a
// transform hierarchy are refused. The search stops at the first unknown bone, so on 0 the output
// may be partly filled.
int32_t KinetraAnimation::GetSkeletonIndices(Component* component, const uint32_t* boneHashes, int32_t count, uint16_t* outIndices)
{
    Animator* animator = AnimatorOf(component);
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return 0;
    const kinetra::AvatarConstant* constant = animator->GetBoundAvatarConstant();
    if (constant == nullptr)
        return 0;
    const kinetra::Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t index = skeleton != nullptr ? kinetra::FindIndex(*skeleton, boneHashes[i]) : -1;
        // A missing bone's -1 is stored as 65535 before the failure is reported.
        outIndices[i] = static_cast<uint16_t>(index);
        if (index != -1)
            continue;
        Avatar* avatar = animator->GetAvatar();
        std::string message;
        FormatString(message,
            "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
            avatar != nullptr ? avatar->GetName() : "NULL");
        ErrorStringObject(message, avatar != nullptr ? avatar->GetInstanceID() : 0);
        return 0;
    }
    return 1;
}

void KinetraAnimation::RegisterAnimationBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding)
{
    if (GenericAnimationBindingCache* cache = GenericAnimationBindingCache::Get())
        cache->RegisterIAnimationBinding(classID, bindingType, binding);
}

JobFence* KinetraAnimation::GetAnimatorJobFence(Component* component)
{
    Animator* animator = AnimatorOf(component);
    // The pointer refers to the animator's own fence, so it must not outlive the animator.
    return animator != nullptr ? &animator->GetEvaluationFence() : nullptr;
}

void CalculateAnimatorSkinMatrices(void* jobData)
{
    SkinMatricesJobData* data = static_cast<SkinMatricesJobData*>(jobData);
    Animator* animator = AnimatorOf(data->animator);
    bool temporary = false;
    kinetra::SkeletonPose* pose = animator != nullptr ? animator->GetGlobalSkeletonPose(temporary) : nullptr;
    const uint32_t nodes = pose != nullptr ? pose->m_X.size() : 0;
    // The negative test comes before the cast, which would otherwise turn -1 into a huge index.
    if (pose == nullptr || data->rootIndex < 0 || static_cast<uint32_t>(data->rootIndex) >= nodes)
    {
        // The output is still filled on failure, so the caller does not read unset matrices.
        ErrorString("no animated pose. thread failure.");
        for (int32_t i = 0; i < data->boneCount; ++i)
            data->output[i].SetIdentity();
    }
    else
    {
        const kinetra::xform root = pose->m_X[static_cast<uint32_t>(data->rootIndex)];
        const std::vector<Matrix4x4f>* bindPoses = data->bindPoses != nullptr ? &data->bindPoses->m_BindPose : nullptr;
        for (int32_t i = 0; i < data->boneCount; ++i)
        {
            const uint32_t node = data->boneIndices[i];
            if (node >= nodes)
            {
                data->output[i].SetIdentity();
                continue;
            }
            // Expresses the node relative to the root bone: with no rotation or scale, a root at x
            // = 2 and a node at x = 5 give x = 3.
            Matrix4x4f m = ToMatrix(kinetra::math::XformInvMul(root, pose->m_X[node]));
            // Bones beyond the end of the bind pose list keep the matrix without a bind pose.
            if (bindPoses != nullptr && size_t(i) < bindPoses->size())
                m.MultiplyInto((*bindPoses)[size_t(i)]);
            data->output[i] = m;
        }
    }
    // Released only after the last read of the pose. The flag starts false and only the animator's
    // call can set it, so animator is not null here.
    if (temporary)
        animator->ReleaseTemporaryPose(pose);
    FreeSkinMatricesJobData(data);
}

namespace
{
    // The module this file made; a module someone else installed (a test's stand-in) is theirs to free.
    KinetraAnimation* s_CreatedModule = nullptr;
}

void CreateAnimationModule()
{
    // An installed module is kept, which makes a second call harmless. The hook is not touched in
    // that case either.
    if (GetIAnimation() != nullptr)
        return;
    void* memory = ORVIX_MALLOC_ALIGNED(kMemAnimation, sizeof(KinetraAnimation), 16);
    if (memory == nullptr)
        return;
    AnimatorSkinMatricesHook = &CalculateAnimatorSkinMatrices;
    s_CreatedModule = new (memory) KinetraAnimation();
    SetIAnimation(s_CreatedModule);
}

void DestroyAnimationModule()
{
    KinetraAnimation* module = s_CreatedModule;
    if (module == nullptr)
        return;
    // Cleared first, so a repeated call returns early.
    s_CreatedModule = nullptr;
    AnimatorSkinMatricesHook = nullptr;
    // The slot is emptied only if it still holds this module; another one installed meanwhile
    // stays.
    if (GetIAnimation() == module)
        SetIAnimation(nullptr);
    // The object was built by placement new in raw memory, so its destructor is called by hand
    // before the memory goes back under the same label.
    module->~KinetraAnimation();
    ORVIX_FREE(kMemAnimation, module);
}

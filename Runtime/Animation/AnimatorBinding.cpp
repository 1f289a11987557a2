// The animator's bindings: built from the avatar and the controller (or the handed graph), torn down
// when either changes, tested every frame; the transform it follows; and visibility culling over
// the renderers below it.
#include "Runtime/Animation/Animator.h"

#include <algorithm>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AvatarEvaluation.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/AnimationBindings/AnimationSet.h"
#include "Runtime/AnimationBindings/AnimationSetBindings.h"
#include "Runtime/AnimationBindings/AnimatorBindings.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Renderers/Renderer.h"

namespace
{
    const int32_t kRendererClassID = 25;
    // Event codes OnRendererEvent receives through its listener. They have to match what the
    // sender raises; a code other than these three is ignored there.
    const int kRendererBecameVisible = 0;
    const int kRendererBecameInvisible = 1;
    const int kObjectBeingDestroyed = 2;

    // Reads the world position, rotation and lossy scale in the layout the avatar memory uses: the
    // fourth lane is 0 for the translation and 1 for the scale. OnTransformChanged fills the same
    // lanes piecewise, so the two must stay in step.
    kinetra::xform WorldXform(const Transform& transform)
    {
        Vector3f position;
        Quaternionf rotation;
        transform.GetPositionAndRotation(position, rotation);
        const Vector3f scale = transform.GetLossyScale();
        kinetra::xform x;
        x.t = kinetra::float4(position.x, position.y, position.z, 0.0f);
        x.q = kinetra::float4(rotation.x, rotation.y, rotation.z, rotation.w);
        x.s = kinetra::float4(scale.x, scale.y, scale.z, 1.0f);
        return x;
    }
}

// Tears everything down and builds it again in a fixed order: avatar bindings first, because the
// controller bindings need the avatar constant and put their value arrays in the avatar output,
// then the playable, then the renderer list, which reads the finished generic bindings. On an
// inactive game object it returns without touching anything, so a caller can't assume that
// bindings exist afterwards.
void Animator::Rebind()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ClearBindings();
    kinetra::AvatarConstant* constant = nullptr;
    if (Avatar* avatar = m_Avatar.Dereference())
    {
        constant = avatar->GetAvatarConstant();
        // Enters this animator in the avatar's user list; ClearBindings takes it out again.
        SingleLink::Set(m_AvatarUserNode, avatar->GetUserList());
    }
    CreateAvatarBindings(constant);
    BindController();
    SetupControllerPlayable();
    CollectAnimatedRenderers();
}

// Makes all the avatar records or none. Without a constant from an avatar it creates a default one
// that this animator owns and must destroy; a constant passed in stays borrowed.
void Animator::CreateAvatarBindings(kinetra::AvatarConstant* constant)
{
    AnimatorAvatarBindings& b = m_AvatarBindings;
    kinetra::memory::Allocator& allocator = b.m_Allocator;
    if (constant == nullptr)
    {
        constant = kinetra::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, kinetra::xform(), allocator);
        b.m_OwnsAvatarConstant = constant != nullptr;
    }
    if (constant == nullptr)
        return;
    // Has to be set before FindAvatarRoot is called below, which reads the constant and the
    // ownership flag from the bindings.
    b.m_AvatarConstant = constant;
    b.m_AvatarMemory = kinetra::CreateAvatarMemory(allocator);
    b.m_AvatarInput = kinetra::CreateAvatarInput(allocator);
    b.m_AvatarWorkspace = kinetra::CreateAvatarWorkspace(*constant, allocator);
    const bool human = kinetra::IsHumanAvatar(*constant);
    // True only for a non-human avatar with a transform hierarchy. A human avatar gets its pose
    // output in either case, and so does any avatar without the hierarchy.
    const bool skipPose = m_HasTransformHierarchy && !human;
    b.m_AvatarOutput = kinetra::CreateAvatarOutput(*constant, skipPose, m_ApplyRootMotion, allocator);
    Transform* root = FindAvatarRoot();
    if (root != nullptr)
        b.m_SkeletonBindings = m_HasTransformHierarchy ? CreateAvatarSkeletonBindings(*root, *constant, allocator) : CreateExposedTransforms(*root, *constant, allocator);
    // One missing record undoes the rest, including when no root transform was found and the
    // skeleton bindings stayed null. m_AvatarBound is then false, so the next IsBound tries a
    // rebind again.
    if (b.m_AvatarMemory == nullptr || b.m_AvatarInput == nullptr || b.m_AvatarWorkspace == nullptr || b.m_AvatarOutput == nullptr || b.m_SkeletonBindings == nullptr)
    {
        DestroyAvatarBindings();
        return;
    }
    // Gives the avatar memory its starting world transform. OnTransformChanged ignores changes
    // until m_AvatarBound is set, so whatever moved before this point is picked up here.
    if (Transform* own = GetGameObjectPtr()->GetTransformPtr() != nullptr ? static_cast<Transform*>(GetGameObjectPtr()->GetTransformPtr()) : nullptr)
        b.m_AvatarMemory->m_AvatarX = WorldXform(*own);
    b.m_AvatarBound = true;
}

// Searches below the own transform for the root of the avatar's skeleton. It falls back to the own
// transform when there is no constant, when the constant is the default one, when that has no
// skeleton, or when the search finds nothing. The result is null only if the game object has no
// transform.
Transform* Animator::FindAvatarRoot()
{
    Transform* own = static_cast<Transform*>(GetGameObjectPtr()->GetTransformPtr());
    const kinetra::AvatarConstant* constant = m_AvatarBindings.m_AvatarConstant;
    if (own == nullptr || constant == nullptr || m_AvatarBindings.m_OwnsAvatarConstant || constant->m_AvatarSkeleton.IsNull())
        return own;
    const uint32_t* names = constant->m_SkeletonNameIDArray.empty() ? nullptr : constant->m_SkeletonNameIDArray.begin();
    Transform* found = FindSkeletonRoot(*constant->m_AvatarSkeleton, names, *own, m_HasTransformHierarchy);
    return found != nullptr ? found : own;
}

void Animator::DestroyAvatarBindings()
{
    AnimatorAvatarBindings& b = m_AvatarBindings;
    kinetra::memory::Allocator& allocator = b.m_Allocator;
    // A constant that came from an avatar asset is only borrowed, so just the pointer is dropped
    // in that case.
    if (b.m_OwnsAvatarConstant)
        kinetra::DestroyAvatarConstant(b.m_AvatarConstant, allocator);
    kinetra::DestroyAvatarInput(b.m_AvatarInput, allocator);
    kinetra::DestroyAvatarOutput(b.m_AvatarOutput, allocator);
    // Playback replaces the avatar memory with a single copied block from m_PlaybackAllocator,
    // marked by a size other than 0. That block must go back whole to the allocator it came from,
    // while the original record is destroyed through the bindings' allocator.
    if (b.m_AvatarMemorySize != 0)
        m_PlaybackAllocator->Deallocate(b.m_AvatarMemory);
    else
        kinetra::DestroyAvatarMemory(b.m_AvatarMemory, allocator);
    kinetra::DestroyAvatarWorkspace(b.m_AvatarWorkspace, allocator);
    DestroyAvatarSkeletonBindings(b.m_SkeletonBindings, allocator);
    b.m_AvatarConstant = nullptr;
    b.m_AvatarInput = nullptr;
    b.m_AvatarOutput = nullptr;
    b.m_AvatarMemory = nullptr;
    b.m_AvatarWorkspace = nullptr;
    b.m_SkeletonBindings = nullptr;
    // Back to 0 with the memory, or the next record made by CreateAvatarBindings would be returned
    // to the playback allocator.
    b.m_AvatarMemorySize = 0;
    b.m_OwnsAvatarConstant = false;
    b.m_AvatarBound = false;
}

// A handed graph wins over the controller: its clips are collected from the playables. Otherwise
// the controller's clips are dereferenced one by one, and a reference that resolves to nothing
// stays in the list as null, so users must test the entries.
void Animator::GatherAnimationClips()
{
    m_AnimationClips.clear();
    if (m_Playable != nullptr && m_Playable != m_ControllerPlayable)
    {
        m_Playable->CollectAnimationClips(m_AnimationClips);
        return;
    }
    if (RuntimeAnimatorController* controller = m_Controller.Dereference())
    {
        for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
            m_AnimationClips.push_back(clip.Dereference());
    }
}

// Picks the set bindings and builds the controller bindings from them. A controller brings its own
// set; a handed graph gets one built here from its clips and kept in m_OwnSetBindings. The
// animator links itself to the users of the controller, or of each clip, and ClearBindings drops
// those links.
void Animator::BindController()
{
    GatherAnimationClips();
    const AnimationSetBindings* set = nullptr;
    const kinetra::ControllerConstant* controllerConstant = nullptr;
    if (RuntimeAnimatorController* controller = m_Controller.Dereference())
    {
        controllerConstant = controller->GetControllerConstant();
        set = controller->GetAnimationSetBindings();
        TwoWayLinkArray::Link(m_Users, controller->GetUsers());
    }
    else if (m_Playable != nullptr)
    {
        if (m_AnimationClips.empty())
            GatherAnimationClips();
        std::vector<const AnimationClip*> clips(m_AnimationClips.begin(), m_AnimationClips.end());
        DestroyAnimationSetBindings(m_OwnSetBindings, m_EvaluationAllocator);
        m_OwnSetBindings = CreateAnimationSetBindingsForClips(clips.data(), static_cast<uint32_t>(clips.size()), m_EvaluationAllocator);
        set = m_OwnSetBindings;
        for (AnimationClip* clip : m_AnimationClips)
        {
            if (clip != nullptr)
                TwoWayLinkArray::Link(m_Users, clip->GetUsers());
        }
    }
    else
        return;
    if (set == nullptr || set->m_AnimationSet == nullptr)
        return;
    // Must precede the creation: CreateControllerBindings overwrites the pointers, including the
    // value arrays in the avatar output, without freeing what they held. It also empties
    // m_AnimationClips, which is no longer needed at this point.
    DestroyControllerBindings();
    CreateControllerBindings(*set, controllerConstant);
    // Runs whether or not the creation succeeded. After a failure m_GenericBindings is null and
    // the constants are set to their unbound state.
    FillEvaluationConstants();
}

// Builds the generic bindings, the clip memory and the output value arrays. It needs the avatar
// constant and output, so CreateAvatarBindings has to succeed first. When it returns false, no
// controller bindings are left behind.
bool Animator::CreateControllerBindings(const AnimationSetBindings& set, const void* controllerConstantPointer)
{
    const kinetra::ControllerConstant* controllerConstant = static_cast<const kinetra::ControllerConstant*>(controllerConstantPointer);
    AnimatorControllerBindings& c = m_ControllerBindings;
    kinetra::memory::Allocator& allocator = c.m_Allocator;
    const kinetra::AvatarConstant* avatar = m_AvatarBindings.m_AvatarConstant;
    Transform* root = FindAvatarRoot();
    if (root == nullptr || avatar == nullptr || m_AvatarBindings.m_AvatarOutput == nullptr)
        return false;
    const bool defaultAvatar = m_AvatarBindings.m_OwnsAvatarConstant;
    // With a transform hierarchy the curves are bound to transforms under the root, and the
    // default avatar is passed as null since it describes no real skeleton. Without the hierarchy
    // they are bound through the skeleton bindings instead.
    if (m_HasTransformHierarchy || m_AvatarBindings.m_SkeletonBindings == nullptr)
        c.m_GenericBindings = ::CreateControllerBindings(set, *root, defaultAvatar ? nullptr : avatar, controllerConstant, m_AllowConstantClipSamplingOptimization, allocator);
    else
        c.m_GenericBindings = CreateControllerBindingsOptimized(set, *root, *avatar, controllerConstant, *m_AvatarBindings.m_SkeletonBindings, m_AllowConstantClipSamplingOptimization, allocator);
    if (c.m_GenericBindings == nullptr || c.m_GenericBindings->m_SkeletonValueMap == nullptr)
    {
        DestroyControllerBindings();
        return false;
    }
    c.m_AnimationSetBindings = &set;
    const kinetra::AnimationSet& animationSet = *set.m_AnimationSet;
    std::vector<const kinetra::ClipMuscleConstant*> muscles(animationSet.m_ClipCount, nullptr);
    // A clip without a valid muscle constant keeps its null entry rather than being left out, so
    // index i means the same clip here as in the animation set.
    for (uint32_t i = 0; i < animationSet.m_ClipCount; ++i)
        muscles[i] = animationSet.m_Clips[i].m_Clip != nullptr ? GetMuscleClipIfValid(*animationSet.m_Clips[i].m_Clip) : nullptr;
    c.m_ClipMemory = kinetra::animator::CreateControllerBindings(muscles.data(), nullptr, animationSet.m_ClipCount, false, allocator);

    kinetra::AvatarOutput& output = *m_AvatarBindings.m_AvatarOutput;
    kinetra::memory::Allocator& avatarAllocator = m_AvatarBindings.m_Allocator;
    if (animationSet.m_Values != nullptr)
    {
        // The arrays belong to the avatar output and so come from the avatar's allocator, not the
        // controller's; DestroyControllerBindings frees them with that same one.
        output.m_Values = kinetra::CreateValueArray(*animationSet.m_Values, avatarAllocator);
        output.m_ValueMask = kinetra::CreateValueArrayMask(*animationSet.m_Values, avatarAllocator);
        // Starts the output from the default values, so that it holds defined values before the
        // first evaluation.
        if (output.m_Values != nullptr && c.m_GenericBindings->m_SkeletonValueMap->m_Values != nullptr)
            kinetra::CopyValueArray(*c.m_GenericBindings->m_SkeletonValueMap->m_Values, *output.m_Values);
    }
    // Also reached when the set has no value constant at all: both arrays are then still null and
    // the binding counts as failed.
    if (output.m_Values == nullptr || output.m_ValueMask == nullptr)
    {
        DestroyControllerBindings();
        return false;
    }
    return true;
}

// Frees the controller side, along with the value arrays that sit in the avatar output. It must
// therefore run before DestroyAvatarBindings, which destroys that output. The evaluation constants
// still point at the freed data afterwards, so FillEvaluationConstants has to follow before they
// are used.
void Animator::DestroyControllerBindings()
{
    AnimatorControllerBindings& c = m_ControllerBindings;
    m_AnimationClips.clear();
    kinetra::animator::DestroyControllerBindings(c.m_ClipMemory, c.m_Allocator);
    ::DestroyControllerBindings(c.m_GenericBindings, c.m_Allocator);
    c.m_ClipMemory = nullptr;
    c.m_GenericBindings = nullptr;
    c.m_AnimationSetBindings = nullptr;
    if (m_AvatarBindings.m_AvatarOutput != nullptr)
    {
        kinetra::AvatarOutput& output = *m_AvatarBindings.m_AvatarOutput;
        kinetra::DestroyValueArray(output.m_Values, m_AvatarBindings.m_Allocator);
        kinetra::DestroyValueArrayMask(output.m_ValueMask, m_AvatarBindings.m_Allocator);
        output.m_Values = nullptr;
        output.m_ValueMask = nullptr;
    }
}

// Points the shared evaluation constants at data owned by the set, the generic bindings and the
// avatar. Nothing is copied, so it must run again whenever one of these is built or destroyed.
void Animator::FillEvaluationConstants()
{
    const ControllerBindings* generic = m_ControllerBindings.m_GenericBindings;
    const AnimationSetBindings* set = m_ControllerBindings.m_AnimationSetBindings;
    const kinetra::AvatarConstant* avatar = m_AvatarBindings.m_AvatarConstant;
    if (generic == nullptr || set == nullptr)
    {
        m_EvaluationConstants.m_ValueConstant = nullptr;
        m_EvaluationConstants.m_DefaultValues = nullptr;
        m_EvaluationConstants.m_Avatar = avatar;
        m_PlayableBindings = AnimationPlayableBindings();
        m_PlayableBindings.m_Constant = &m_EvaluationConstants;
        return;
    }
    const bool human = avatar != nullptr && kinetra::IsHumanAvatar(*avatar);
    m_EvaluationConstants.m_ValueConstant = set->m_AnimationSet->m_Values;
    m_EvaluationConstants.m_DefaultValues = generic->m_SkeletonValueMap->m_Values;
    m_EvaluationConstants.m_Avatar = avatar;
    m_EvaluationConstants.m_BindingDescriptions = generic;
    m_EvaluationConstants.m_IsHuman = human;
    // For a non-human avatar, bone index 0 counts as root motion and -1 means there is none. A
    // human avatar leaves this flag false whatever its index.
    m_EvaluationConstants.m_HasRootMotion = !human && avatar != nullptr && avatar->m_RootMotionBoneIndex != -1;
    m_EvaluationConstants.m_HasSecondHumanPose = human;
    m_PlayableBindings.m_Constant = &m_EvaluationConstants;
    m_PlayableBindings.m_Clips = set->m_AnimationSet->m_Clips;
    m_PlayableBindings.m_ClipCount = set->m_AnimationSet->m_ClipCount;
}

// Creates the controller playable on first use and reuses it on later rebinds, since
// ReleasePlayables empties it but keeps the object. With a handed graph and no controller, only
// the shared steps at the end apply.
void Animator::SetupControllerPlayable()
{
    if (RuntimeAnimatorController* controller = m_Controller.Dereference())
    {
        if (m_ControllerPlayable == nullptr)
            m_ControllerPlayable = AnimationPlayable::Create<AnimatorControllerPlayable>(m_EvaluationAllocator);
        if (m_ControllerPlayable != nullptr)
        {
            m_ControllerPlayable->SetController(controller);
            m_ControllerPlayable->RebindIfChanged();
            m_Playable = m_ControllerPlayable;
            // Plays only while the animator is in the manager and the playable isn't already the
            // first root, so a rebind doesn't start it a second time.
            if (IsAddedToManager() && (m_PlayerData == nullptr || m_PlayerData->m_Roots.empty() || m_PlayerData->m_Roots[0] != m_ControllerPlayable))
                Play(m_ControllerPlayable, nullptr);
        }
    }
    // Repeated because BindController can return early, before it reaches its own call.
    FillEvaluationConstants();
    if (m_Playable != nullptr)
    {
        m_Playable->CreateStateMachineBehaviours(static_cast<kinetra::IStateMachineOwner*>(this));
        AllocatePlayableMemory();
    }
}

// Lists the renderers that have float curves bound to them, skipping bindings without a target.
void Animator::CollectAnimatedRenderers()
{
    m_AnimatedRenderers.clear();
    const ControllerBindings* generic = m_ControllerBindings.m_GenericBindings;
    if (generic == nullptr)
        return;
    const uint32_t kRendererBindingType = 22;
    for (uint32_t i = 0; i < generic->m_FloatBindingCount; ++i)
    {
        const BoundCurve& bound = generic->m_FloatBindings[i];
        if (bound.kind != static_cast<int32_t>(kRendererBindingType) || bound.targetObject == nullptr)
            continue;
        Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
        // Compares with the last entry only. Targets A, A, B give A, B, but A, B, A keeps all
        // three, so a renderer can appear more than once if its bindings aren't adjacent.
        if (m_AnimatedRenderers.empty() || m_AnimatedRenderers.back() != renderer)
            m_AnimatedRenderers.push_back(renderer);
    }
}

// Frees the playables' memory but keeps both pointers. The controller playable is left with a null
// controller, which makes OnGraphTopologyChanged return early until SetupControllerPlayable sets
// one again.
void Animator::ReleasePlayables()
{
    if (m_Playable != nullptr)
        m_Playable->DeallocateMemory();
    if (m_ControllerPlayable != nullptr)
    {
        ReleaseRecursive(m_ControllerPlayable);
        m_ControllerPlayable->SetController(nullptr);
    }
}

// Undoes Rebind. m_Playable survives, so a later rebind can collect the clips of a handed graph
// again.
void Animator::ClearBindings()
{
    InvokeEvent(kAnimatorEventClearBindings);
    // Jobs of the last evaluation may still be using the bindings, so they have to finish before
    // any of that memory is freed.
    if (!m_EvaluationFence.IsEmpty())
        SyncFence(m_EvaluationFence);
    DestroyControllerBindings();
    DestroyAvatarBindings();
    ReleasePlayables();
    if (m_Playable != nullptr)
        m_Playable->DestroyStateMachineBehaviours();
    m_ControllerPlayables.clear();
    m_AnimationEvents.clear();
    // While the animator stays in the manager its graph keeps playing through a rebind;
    // SetupControllerPlayable then finds its playable still in place as the first root.
    if (!IsAddedToManager())
        Stop();
    TwoWayLinkArray::Clear(m_Users);
    SingleLink::Clear(m_AvatarUserNode);
    FillEvaluationConstants();
}

// More than a test: it rebinds when either half of the bindings is missing and passes m_Speed on
// to the controller's input at every call. The answer comes from HasBindings at the end, because
// Rebind may have done nothing or failed.
bool Animator::IsBound()
{
    if (!m_AvatarBindings.m_AvatarBound || m_ControllerBindings.m_GenericBindings == nullptr)
        Rebind();
    if (m_Controller.GetInstanceID() != 0 && m_ControllerPlayable != nullptr)
    {
        if (kinetra::ControllerInput* input = m_ControllerPlayable->GetMemory().m_Input)
            input->m_Speed = m_Speed;
    }
    return HasBindings();
}

bool Animator::HasAvatar() const
{
    return m_Avatar.Dereference() != nullptr;
}

// Binds on demand. The result is null if the game object is inactive or the avatar bindings
// couldn't be made.
const kinetra::AvatarConstant* Animator::GetBoundAvatarConstant()
{
    if (!m_AvatarBindings.m_AvatarBound)
        Rebind();
    return m_AvatarBindings.m_AvatarConstant;
}

// Puts values into the scene before the bindings that hold them are destroyed. Float and object
// reference values come from the last output; the bound transforms and the root come from the
// skeleton value map, the same array the evaluation constants offer as default values. A human
// avatar's skeleton pose is written as well, if there is one.
void Animator::WriteValuesBack()
{
    const ControllerBindings* generic = m_ControllerBindings.m_GenericBindings;
    const kinetra::AvatarOutput* output = m_AvatarBindings.m_AvatarOutput;
    if (generic == nullptr || output == nullptr || output->m_Values == nullptr)
        return;
    ApplyFloatValues(*generic, *output->m_Values);
    ApplyPPtrValues(*generic, *output->m_Values);
    const AvatarSkeletonBindings* skeleton = m_AvatarBindings.m_SkeletonBindings;
    if (m_AvatarBindings.m_AvatarConstant != nullptr && kinetra::IsHumanAvatar(*m_AvatarBindings.m_AvatarConstant) && skeleton != nullptr
        && skeleton->m_SkeletonPose != nullptr)
        WriteSkeletonPoseToTransforms(skeleton->m_NodeTransforms, skeleton->m_NodeCount, *skeleton->m_SkeletonPose, 0);
    if (generic->m_SkeletonValueMap->m_Values != nullptr)
    {
        Transform* own = static_cast<Transform*>(GetGameObjectPtr()->GetTransformPtr());
        if (own != nullptr)
        {
            WriteBoundTransforms(*generic, *generic->m_SkeletonValueMap->m_Values, *own);
            WriteRootTransform(*generic, *own, *generic->m_SkeletonValueMap->m_Values, false);
        }
    }
}

void Animator::OnGraphTopologyChanged(FrameData&, Playable*, int32_t)
{
    if ((m_ControllerPlayable != nullptr && m_ControllerPlayable->GetController() == nullptr) || m_Playable == nullptr)
        return;
    // The own controller's state machines add and drop state playables every few frames: its
    // bindings cover every clip of the controller already, so only missing bindings are made again.
    // A rebind there would restart the state machines each time.
    const bool ownController = m_Playable == m_ControllerPlayable;
    // Only the controller side is rebuilt for a changed handed graph. The avatar bindings stay, so
    // the clear event isn't raised and renderers bound to the skeleton keep that binding.
    if (!ownController && m_Playable->IsGraphChanged())
    {
        // Has to come first, as the next call frees the output values it reads.
        WriteValuesBack();
        DestroyControllerBindings();
        ReleasePlayables();
        BindController();
        SetupControllerPlayable();
    }
    else if (!m_AvatarBindings.m_AvatarBound || m_ControllerBindings.m_GenericBindings == nullptr)
    {
        WriteValuesBack();
        Rebind();
    }
    AllocatePlayableMemory();
}

// Keeps the avatar's world transform current. Bit 1 of the mask stands for position, 2 for
// rotation and 8 for scale: 3 fetches position and rotation in one call, 9 updates position and
// scale, and 4 alone changes nothing.
void Animator::OnTransformChanged(int32_t mask)
{
    if (!m_AvatarBindings.m_AvatarBound || m_AvatarBindings.m_AvatarMemory == nullptr)
        return;
    Transform* own = GetGameObjectPtr() != nullptr ? static_cast<Transform*>(GetGameObjectPtr()->GetTransformPtr()) : nullptr;
    if (own == nullptr)
        return;
    kinetra::xform& x = m_AvatarBindings.m_AvatarMemory->m_AvatarX;
    if ((mask & 3) == 3)
    {
        Vector3f position;
        Quaternionf rotation;
        own->GetPositionAndRotation(position, rotation);
        x.t = kinetra::float4(position.x, position.y, position.z, 0.0f);
        x.q = kinetra::float4(rotation.x, rotation.y, rotation.z, rotation.w);
    }
    else if ((mask & 1) != 0)
    {
        const Vector3f position = own->GetPosition();
        x.t = kinetra::float4(position.x, position.y, position.z, 0.0f);
    }
    else if ((mask & 2) != 0)
    {
        const Quaternionf rotation = own->GetRotation();
        x.q = kinetra::float4(rotation.x, rotation.y, rotation.z, rotation.w);
    }
    // Tested apart from the chain above, so scale can change together with any of its cases.
    if ((mask & 8) != 0)
    {
        const Vector3f scale = own->GetLossyScale();
        x.s = kinetra::float4(scale.x, scale.y, scale.z, 1.0f);
    }
}

void Animator::RemoveCullingListeners()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEventListener(&Animator::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

// Rebuilds the list of renderers that decide visibility. Old listeners go first, so no renderer is
// registered twice. With AlwaysAnimate no listeners are needed and the animator simply counts as
// visible.
void Animator::InitializeVisibility()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    RemoveCullingListeners();
    if (m_CullingMode == kAnimatorCullAlwaysAnimate)
    {
        m_Visible = true;
        return;
    }
    std::vector<Transform*> transforms;
    if (Transform* own = static_cast<Transform*>(gameObject->GetTransformPtr()))
        CollectTransformSubtree(*own, transforms);
    for (Transform* transform : transforms)
    {
        GameObject* owner = transform->GetGameObjectPtr();
        // Yields one component per game object, so each object in the subtree adds at most one
        // renderer.
        Component* found = owner != nullptr ? owner->FindComponentDerived(kRendererClassID) : nullptr;
        if (found == nullptr)
            continue;
        Renderer* renderer = static_cast<Renderer*>(found);
        m_CullingRenderers.push_back(renderer);
        renderer->AddEventListener(&Animator::OnRendererEvent, this);
    }
    // Without renderers no event could ever report visibility. If some were found, m_Visible keeps
    // its value until an event changes it. The field is set directly, so SetVisible's extra frame
    // doesn't run.
    if (m_CullingRenderers.empty())
        m_Visible = false;
}

void Animator::OnDidAddComponent(Component* component)
{
    if (component != nullptr && component->IsDerivedFromClassID(kRendererClassID))
        InitializeVisibility();
}

bool Animator::IsAnyRendererVisible() const
{
    for (const Renderer* renderer : m_CullingRenderers)
    {
        if (renderer->IsInScene() && renderer->IsVisibleInScene())
            return true;
    }
    return false;
}

// One renderer becoming visible is enough to show the animator; one becoming invisible means
// asking the others.
void Animator::OnRendererEvent(void* userData, Object* object, int eventType)
{
    Animator& animator = *static_cast<Animator*>(userData);
    if (eventType == kRendererBecameVisible)
        animator.SetVisible(true);
    else if (eventType == kRendererBecameInvisible)
        animator.SetVisible(animator.IsAnyRendererVisible());
    else if (eventType == kObjectBeingDestroyed)
    {
        // The renderer leaves the list before visibility is asked again, so the one being
        // destroyed isn't queried or kept. The last entry fills the gap: destroying A in A, B, C
        // leaves C, B.
        std::vector<Renderer*>& list = animator.m_CullingRenderers;
        auto at = std::find(list.begin(), list.end(), static_cast<Renderer*>(object));
        if (at != list.end())
        {
            *at = list.back();
            list.pop_back();
        }
        animator.SetVisible(animator.IsAnyRendererVisible());
    }
}

// Stores the flag and, on a change from hidden to visible, runs a frame at once so the animator
// doesn't appear in the pose it had when it was hidden.
void Animator::SetVisible(bool visible)
{
    const bool wasVisible = m_Visible;
    m_Visible = visible;
    if (wasVisible || !visible)
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // With no time step, no player data or no bindings, only the flag changes.
    if (delta == 0.0f || m_PlayerData == nullptr || !IsBound())
        return;
    kinetra::AvatarMemory& memory = *m_AvatarBindings.m_AvatarMemory;
    // Read before the next line sets m_FirstEval, or it would be true every time. In the other
    // culling modes only the writing phase runs, unless a first evaluation is still due.
    const bool evaluate = m_CullingMode == kAnimatorCullCompletely || memory.m_FirstEval;
    memory.m_FirstEval = true;
    memory.m_SkeletonPoseOutputReady = false;
    if (m_ControllerPlayable == nullptr)
        return;
    FrameData& frame = m_PlayerData->m_FrameData;
    // Advances the player by one step by hand: at time 2.0 with a delta of 0.02, the last time
    // becomes 2.0 and the time 2.02.
    frame.m_LastTime = frame.m_Time;
    frame.m_Time += delta;
    PhaseRecordArray records;
    records.push_back(PhaseRecord{ m_PlayerData, this, 0, m_ControllerPlayable, 0 });
    // The last argument forces the update, so the player prepares its frame here and a disabled
    // animator isn't skipped.
    UpdateAnimators(records, evaluate, true, true);
}

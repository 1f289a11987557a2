// The Animator: the scene component that plays an animator controller (or a graph handed to it)
// against the objects under its game object. It owns the bindings that tie the shared constants to
// one hierarchy, its own controller playable, the root motion of the last evaluation and the lists
// it keeps for culling, events and state machine behaviours. The frame update lives in
// AnimatorUpdate.cpp, the binding and culling in AnimatorBinding.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationEvaluation.h"
#include "Runtime/Animation/AnimationClipBindings.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Utilities/TwoWayLinkArray.h"

class AnimationClip;
class AnimatorControllerPlayable;
class Avatar;
class ClassRegistry;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimationSetBindings;
struct AvatarSkeletonBindings;
struct ControllerBindings;
struct MessageData;

namespace kinetra
{
    struct AvatarConstant;
    struct AvatarMemory;
    struct AvatarOutput;
    struct AvatarWorkspace;
    struct SkeletonPose;
namespace animator
{
    struct ControllerBindings;
}
}

// The avatar evaluation records of one animator, all from the record's own allocator.
struct AnimatorAvatarBindings
{
    kinetra::AvatarConstant* m_AvatarConstant = nullptr;
    AvatarInput* m_AvatarInput = nullptr;
    kinetra::AvatarOutput* m_AvatarOutput = nullptr;
    kinetra::AvatarMemory* m_AvatarMemory = nullptr;
    kinetra::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    AvatarSkeletonBindings* m_SkeletonBindings = nullptr;
    // The byte size of the avatar memory while it is one copied block of the evaluation allocator
    // (playback); 0 while it is the record made with the bindings.
    uint32_t m_AvatarMemorySize = 0;
    bool m_OwnsAvatarConstant = false;
    bool m_AvatarBound = false;
    kinetra::memory::KinetraAllocator m_Allocator{ kMemAnimation };
};

// The generic bindings of the controller's values, the set they were built from and the clip memory.
struct AnimatorControllerBindings
{
    ControllerBindings* m_GenericBindings = nullptr;
    const AnimationSetBindings* m_AnimationSetBindings = nullptr;
    kinetra::animator::ControllerBindings* m_ClipMemory = nullptr;
    kinetra::memory::KinetraAllocator m_Allocator{ kMemAnimation };
};

enum AnimatorUpdateMode : int32_t
{
    kAnimatorUpdateNormal = 0,
    kAnimatorUpdateAnimatePhysics = 1,
    kAnimatorUpdateUnscaledTime = 2,
};

enum AnimatorCullingMode : int32_t
{
    kAnimatorCullAlwaysAnimate = 0,
    kAnimatorCullUpdateTransforms = 1,
    kAnimatorCullCompletely = 2,
};

enum AnimatorRecorderMode : int32_t
{
    kAnimatorRecorderNormal = 0,
    kAnimatorRecorderPlayback = 1,
    kAnimatorRecorderRecord = 2,
};

// The setters' extra answers beside the controller playable's codes.
enum : uint32_t
{
    kAnimatorParameterNoPlayable = 64,
    kAnimatorParameterNoControllerPlayable = 0,
};

// The object event an animator raises before its bindings go; skinned renderers bound to its
// skeleton drop that binding on it.
const int kAnimatorEventClearBindings = 3;

class Animator : public DirectorPlayer, public kinetra::IStateMachineOwner
{
public:
    typedef DirectorPlayer Super;
    static constexpr int32_t kClassID = 95;
    static constexpr const char* kClassName = "Animator";
    static constexpr bool kIsAbstract = false;
    static constexpr int16_t kVersion = 3;
    // Job pairs of up to this many animators live on the stack during a frame update.
    static constexpr size_t kMaxStackJobs = 248;

    explicit Animator(MemLabelId label);
    ~Animator() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // DirectorPlayer.
    void GetFrameCallbacks(std::vector<DirectorFrameCallbackRequest>& requests) override;
    void OnGraphTopologyChanged(FrameData& data, Playable* root, int32_t outputIndex) override;
    int32_t GetTimeUpdateMode() const override;
    void ApplyEvaluationPhase() override;

    // IStateMachineOwner: behaviours may destroy the animator while they run.
    bool IsStillValid() const override;
    Object* GetOwnerObject() const override;

    // Parameters by ID; the codes of AnimationParameterResult, 64 and 0 above.
    uint32_t SetFloat(uint32_t id, float value);
    uint32_t SetBool(uint32_t id, bool value);
    uint32_t SetTrigger(uint32_t id);
    uint32_t ResetTrigger(uint32_t id);
    uint32_t GetFloat(uint32_t id, float& value);
    uint32_t GetBool(uint32_t id, bool& value);
    // Logs each failing parameter once per controller as a warning: a failed set changes nothing,
    // and without a word a typo in a script would go unseen.
    void ReportParameterError(uint32_t code, const char* name);
    static uint32_t StringToHash(const char* utf8, size_t length);

    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);

    // Bindings (AnimatorBinding.cpp).
    void Rebind();
    void ClearBindings();
    bool IsBound();
    bool HasAvatar() const;
    const kinetra::AvatarConstant* GetBoundAvatarConstant();
    void OnTransformChanged(int32_t mask);
    void OnDidAddComponent(Component* component);
    void InitializeVisibility();
    void SetVisible(bool visible);
    bool IsAnyRendererVisible() const;
    static void OnRendererEvent(void* userData, Object* renderer, int eventType);

    // The played graph: a graph other than the own controller playable's drops the controller.
    void SetPlayable(AnimationPlayable* playable);
    AnimationPlayable* GetPlayable() const { return m_Playable; }
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    typedef std::vector<AnimationPlayable*, LabelAllocator<AnimationPlayable*, kMemTempJobAlloc>> ControllerPlayableList;
    const ControllerPlayableList& GetControllerPlayables() const { return m_ControllerPlayables; }

    // The global skeleton pose of the last written frame, or one made now from the avatar's default
    // pose with the root at m_AvatarX (outTemporary set; give it back with ReleaseTemporaryPose).
    // Null without avatar bindings or skeleton.
    kinetra::SkeletonPose* GetGlobalSkeletonPose(bool& outTemporary);
    void ReleaseTemporaryPose(kinetra::SkeletonPose* pose);
    JobFence& GetEvaluationFence() { return m_EvaluationFence; }

    // The frame update (AnimatorUpdate.cpp): the evaluation phase, the writing phase or both over
    // the players of the list; forcing takes disabled animators in and makes each prepare its frame.
    static void UpdateAnimators(PhaseRecordArray& records, bool evaluate, bool write, bool forcing);
    // The job bodies, each on one animator.
    static void EvaluateJob(void* animator);
    static void RetargetJob(void* animator);
    static void IKJob(void* animator);
    static void WritePoseJob(void* animator);

    // Recorder (AvatarPlayback.cpp).
    void RecordStep(float deltaTime);
    void SetPlaybackTime(float time);
    AvatarPlayback& GetRecorder() { return m_Recorder; }

    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode);
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool value) { m_HasTransformHierarchy = value; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    bool IsVisible() const { return m_Visible; }
    float GetSpeed() const { return m_Speed; }
    uint32_t GetCallbackFlags() const { return m_CallbackFlags; }
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const AnimatorAvatarBindings& GetAvatarBindings() const { return m_AvatarBindings; }
    const AnimatorControllerBindings& GetControllerBindings() const { return m_ControllerBindings; }
    const AnimationEvaluationConstant& GetEvaluationConstants() const { return m_EvaluationConstants; }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }

    // Nothing in the engine selects a recorder mode or changes the speed; tests reach them here.
    struct TestAccess;

    static void InitializeClass();
    static void CleanupClass();

private:
    friend struct AnimatorUpdate;
    friend struct TestAccess;

    // Binding steps.
    void CreateAvatarBindings(kinetra::AvatarConstant* constant);
    void DestroyAvatarBindings();
    void DestroyControllerBindings();
    Transform* FindAvatarRoot();
    void BindController();
    void GatherAnimationClips();
    bool CreateControllerBindings(const AnimationSetBindings& set, const void* controllerConstant);
    void FillEvaluationConstants();
    void SetupControllerPlayable();
    void CollectAnimatedRenderers();
    void ReleasePlayables();
    void ReleaseControllerPlayable();
    void WriteValuesBack();
    void GatherControllerPlayables();
    void RemoveCullingListeners();
    bool HasBindings() const;
    void AllocatePlayableMemory();

    AnimationEvaluationConstant m_EvaluationConstants;
    AnimationPlayableBindings m_PlayableBindings;
    bool m_Visible;
    int32_t m_CullingMode;
    int32_t m_UpdateMode;
    uint32_t m_CallbackFlags;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    kinetra::memory::KinetraAllocator m_EvaluationAllocator;
    // Where playback's avatar memory blocks come from: the evaluation allocator, or a test's.
    kinetra::memory::Allocator* m_PlaybackAllocator;
    AnimatorAvatarBindings m_AvatarBindings;
    AnimatorControllerBindings m_ControllerBindings;
    // Set bindings this animator built for a handed graph (the controller owns its own).
    AnimationSetBindings* m_OwnSetBindings;
    JobFence m_EvaluationFence;
    Vector3f m_DeltaPosition;
    Quaternionf m_DeltaRotation;
    Vector3f m_Velocity;
    Vector3f m_AngularVelocity;
    float m_MatchStartTime;
    bool m_ApplyRootMotion;
    bool m_LinearVelocityBlending;
    float m_Speed;
    bool m_FireEvents;
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<Renderer*> m_AnimatedRenderers;
    SingleLink m_AvatarUserNode;
    TwoWayLinkArray m_Users;
    AvatarPlayback m_Recorder;
    int32_t m_RecorderMode;
    float m_PlaybackDeltaTime;
    float m_RecorderTime;
    bool m_AllowConstantClipSamplingOptimization;
    bool m_HasTransformHierarchy;
    std::vector<AnimationEventRecord, LabelAllocator<AnimationEventRecord, kMemTempJobAlloc>> m_AnimationEvents;
    ControllerPlayableList m_ControllerPlayables;
    std::vector<AnimationClip*> m_AnimationClips;
    AnimatorControllerPlayable* m_ControllerPlayable;
    AnimationPlayable* m_Playable;
    // Parameter names reported for the current controller (each failing name is logged once).
    std::vector<uint32_t> m_ReportedParameters;
    int32_t m_ReportedControllerID;
};

// The seam through which tests set what nothing in the engine sets.
struct Animator::TestAccess
{
    static void SetRecorderMode(Animator& animator, int32_t mode) { animator.m_RecorderMode = mode; }
    static void SetSpeed(Animator& animator, float speed) { animator.m_Speed = speed; }
    static void SetRecorderFrameCount(Animator& animator, int32_t count) { animator.m_Recorder.SetFrameCount(count); }
    static float GetRecorderTime(const Animator& animator) { return animator.m_RecorderTime; }
    static float GetPlaybackDeltaTime(const Animator& animator) { return animator.m_PlaybackDeltaTime; }
    static void SetPlaybackAllocator(Animator& animator, kinetra::memory::Allocator* allocator)
    {
        animator.m_PlaybackAllocator = allocator != nullptr ? allocator : &animator.m_EvaluationAllocator;
    }
};

void RegisterAnimatorClass(ClassRegistry& registry);

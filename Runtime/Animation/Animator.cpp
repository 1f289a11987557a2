// The animator component: its fields and stored form, its class start-up, its parameter setters and
// its life as a director player.
#include "Runtime/Animation/Animator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/KinetraFieldRenames.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/FormatString.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    const uint32_t kStoredBoolFlags = 0x800000;

    // The cast in these handlers is unchecked. It holds because InitializeClass registers them
    // under Animator's own class ID, so the receiver is an Animator.
    void HandleTransformChanged(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<Animator*>(receiver)->OnTransformChanged(data.GetData<int32_t>());
    }

    // One handler serves four messages: controller modified, motion modified, motion deleted and
    // avatar modified. The message data is ignored, because the answer is the same for each: drop
    // the bindings.
    void HandleClearBindings(Component* receiver, int32_t, MessageData&)
    {
        static_cast<Animator*>(receiver)->ClearBindings();
    }

    void HandleDidAddComponent(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<Animator*>(receiver)->OnDidAddComponent(data.GetData<Component*>());
    }

    void RegisterAnimator(ClassRegistry& registry)
    {
        RegisterObjectClass<Animator>(registry);
        // StringToHash goes through Crc32, so the table is set up together with the class
        // registration.
        InitializeCrc32Table();
    }
}

// Both playable pointers start null, and the parameter setters and getters answer
// kAnimatorParameterNoPlayable for as long as m_Playable stays null. m_AvatarUserNode and m_Users
// are handed this object's address here, which is why CleanupBeforeDestroy has to clear them.
Animator::Animator(MemLabelId label)
    : DirectorPlayer(label)
    , m_Visible(false)
    , m_CullingMode(kAnimatorCullAlwaysAnimate)
    , m_UpdateMode(kAnimatorUpdateNormal)
    , m_CallbackFlags(0)
    , m_EvaluationAllocator(kMemAnimation)
    , m_PlaybackAllocator(&m_EvaluationAllocator)
    , m_OwnSetBindings(nullptr)
    , m_DeltaPosition(0.0f, 0.0f, 0.0f)
    , m_DeltaRotation(Quaternionf::Identity())
    , m_Velocity(0.0f, 0.0f, 0.0f)
    , m_AngularVelocity(0.0f, 0.0f, 0.0f)
    , m_MatchStartTime(-1.0f)
    , m_ApplyRootMotion(false)
    , m_LinearVelocityBlending(false)
    , m_Speed(1.0f)
    , m_FireEvents(true)
    , m_AvatarUserNode(this)
    , m_Users(this, kMemDynamicArray)
    , m_Recorder(label)
    , m_RecorderMode(kAnimatorRecorderNormal)
    , m_PlaybackDeltaTime(0.0f)
    , m_RecorderTime(0.0f)
    , m_AllowConstantClipSamplingOptimization(true)
    , m_HasTransformHierarchy(true)
    , m_ControllerPlayable(nullptr)
    , m_Playable(nullptr)
    , m_ReportedControllerID(0)
{
}

Animator::~Animator()
{
    // CleanupBeforeDestroy ran for every object the object model destroys; a bare delete still
    // must not leave blocks behind.
    ClearBindings();
    // After CleanupBeforeDestroy this returns at once, because the first release left
    // m_ControllerPlayable null.
    ReleaseControllerPlayable();
}

int32_t Animator::GetClassIDVirtual() const
{
    return kClassID;
}

void Animator::Reset()
{
    Super::Reset();
    // These values repeat the constructor's defaults, so a changed default has to be changed in
    // both places.
    m_CullingMode = kAnimatorCullAlwaysAnimate;
    m_ApplyRootMotion = false;
    m_UpdateMode = kAnimatorUpdateNormal;
    m_HasTransformHierarchy = true;
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    Super::Transfer(transfer);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    // A pass that remaps references needs only the avatar and controller above, and the rest is
    // discarded at compile time. A new object reference therefore belongs above this line and a
    // new plain value below it.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kStoredBoolFlags);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kStoredBoolFlags);
        // Aligns the stream after the pair of bools, as the second Align does for the next pair.
        // Moving a bool across either call changes the stored layout.
        transfer.Align();
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kStoredBoolFlags);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kStoredBoolFlags);
        transfer.Align();
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // Older data said "animate physics" with a bool; its value is the update mode.
            if (transfer.IsStoredVersionAtMost(2))
            {
                // This runs after m_UpdateMode has been transferred, so the old bool decides the
                // result. Data of version 2 with true ends as kAnimatorUpdateAnimatePhysics and
                // with false as kAnimatorUpdateNormal; data of version 3 never gets here.
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
                m_UpdateMode = animatePhysics ? kAnimatorUpdateAnimatePhysics : kAnimatorUpdateNormal;
            }
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Animator)

void Animator::InitializeClass()
{
    // The last argument declares the message's payload and has to agree with what the handler
    // reads: an int for HandleTransformChanged, nothing for HandleClearBindings, a Component
    // pointer for HandleDidAddComponent.
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &HandleTransformChanged, kMessageParameterInt);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyAnimatorController, &HandleClearBindings, kMessageParameterNone);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMotion, &HandleClearBindings, kMessageParameterNone);
    GameObject::RegisterMessageHandler(kClassID, kDidDeleteMotion, &HandleClearBindings, kMessageParameterNone);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyAvatar, &HandleClearBindings, kMessageParameterNone);
    GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &HandleDidAddComponent, Component::kClassID);
    kinetra::RegisterConstantFieldRenames();
    kinetra::InitHumanCurveNameTable();
}

void Animator::CleanupClass()
{
}

void RegisterAnimatorClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Animator::kClassID, &RegisterAnimator, &Animator::InitializeClass, nullptr, &Animator::CleanupClass);
}

// The length is explicit, so a part of a longer string can be hashed. Null or empty input gives 0
// without calling Crc32.
uint32_t Animator::StringToHash(const char* utf8, size_t length)
{
    if (utf8 == nullptr || length == 0)
        return 0;
    return Crc32(utf8, length);
}

bool Animator::IsStillValid() const
{
    return HasBindings();
}

Object* Animator::GetOwnerObject() const
{
    return const_cast<Animator*>(this);
}

// Avatar and controller bindings must both be present; one half alone counts as unbound.
// IsStillValid reports exactly this.
bool Animator::HasBindings() const
{
    return m_AvatarBindings.m_AvatarBound && m_ControllerBindings.m_GenericBindings != nullptr;
}

// Fills the list on first use by walking the tree from m_Playable, then keeps it. The entries are
// raw pointers, so code that destroys the graph must also clear the list, as
// ReleaseControllerPlayable and SetPlayable do. A tree without controller playables leaves the
// list empty and is walked again on the next call.
void Animator::GatherControllerPlayables()
{
    if (m_Playable == nullptr || !m_ControllerPlayables.empty())
        return;
    std::vector<AnimationPlayable*> found;
    m_Playable->CollectControllerPlayables(found);
    m_ControllerPlayables.assign(found.begin(), found.end());
}

uint32_t Animator::SetFloat(uint32_t id, float value)
{
    if (m_Playable == nullptr)
        return kAnimatorParameterNoPlayable;
    GatherControllerPlayables();
    if (m_ControllerPlayables.empty())
        return kAnimatorParameterNoControllerPlayable;
    // The results are combined by OR, so 0 means that every playable returned 0. If one returns 0
    // and another kParameterMissing, the caller gets kParameterMissing.
    uint32_t result = 0;
    for (AnimationPlayable* playable : m_ControllerPlayables)
        result |= playable->SetFloat(id, value);
    return result;
}

uint32_t Animator::SetBool(uint32_t id, bool value)
{
    if (m_Playable == nullptr)
        return kAnimatorParameterNoPlayable;
    GatherControllerPlayables();
    if (m_ControllerPlayables.empty())
        return kAnimatorParameterNoControllerPlayable;
    uint32_t result = 0;
    for (AnimationPlayable* playable : m_ControllerPlayables)
        result |= playable->SetBool(id, value);
    return result;
}

uint32_t Animator::SetTrigger(uint32_t id)
{
    if (m_Playable == nullptr)
        return kAnimatorParameterNoPlayable;
    GatherControllerPlayables();
    if (m_ControllerPlayables.empty())
        return kAnimatorParameterNoPlayable;
    // Only the first playable gets the trigger, whereas SetFloat and SetBool write to every one in
    // the list.
    return m_ControllerPlayables.front()->SetTrigger(id);
}

uint32_t Animator::ResetTrigger(uint32_t id)
{
    if (m_Playable == nullptr)
        return kAnimatorParameterNoPlayable;
    GatherControllerPlayables();
    if (m_ControllerPlayables.empty())
        return kAnimatorParameterNoPlayable;
    return m_ControllerPlayables.front()->ResetTrigger(id);
}

// Reads from the first playable only. On both early returns the value is left as the caller set
// it.
uint32_t Animator::GetFloat(uint32_t id, float& value)
{
    if (m_Playable == nullptr)
        return kAnimatorParameterNoPlayable;
    GatherControllerPlayables();
    if (m_ControllerPlayables.empty())
        return kAnimatorParameterNoControllerPlayable;
    return m_ControllerPlayables.front()->GetFloat(id, value);
}

uint32_t Animator::GetBool(uint32_t id, bool& value)
{
    if (m_Playable == nullptr)
        return kAnimatorParameterNoPlayable;
    GatherControllerPlayables();
    if (m_ControllerPlayables.empty())
        return kAnimatorParameterNoControllerPlayable;
    return m_ControllerPlayables.front()->GetBool(id, value);
}

void Animator::ReportParameterError(uint32_t code, const char* name)
{
    const char* format = nullptr;
    if (code == kParameterDrivenByCurve)
        format = "Parameter '%s' is controlled by a curve.";
    else if (code == kParameterMissing)
        format = "Parameter '%s' does not exist.";
    else if (code == kParameterWrongType)
        format = "Parameter type '%s' does not match.";
    // The code is compared as a whole, so 0 or a code not listed above leaves the format null and
    // nothing is logged.
    if (format == nullptr || name == nullptr)
        return;
    // Once per name and controller: scripts set parameters every frame.
    const int32_t controllerID = m_Controller.GetInstanceID();
    // A different controller empties the list, so a name already reported for the previous one can
    // warn again.
    if (controllerID != m_ReportedControllerID)
    {
        m_ReportedParameters.clear();
        m_ReportedControllerID = controllerID;
    }
    // Mixing the code into the hash keeps the errors of one name apart: a name reported as missing
    // can still be reported once as having the wrong type.
    const uint32_t key = StringToHash(name, std::strlen(name)) ^ code;
    if (std::find(m_ReportedParameters.begin(), m_ReportedParameters.end(), key) != m_ReportedParameters.end())
        return;
    m_ReportedParameters.push_back(key);
    std::string message;
    FormatString(message, format, name);
    WarningStringObject(message, GetInstanceID());
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.Dereference();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    // Assigning the controller already in use changes nothing and keeps the bindings.
    if (m_Controller == PPtr<RuntimeAnimatorController>(controller))
        return;
    m_Controller = controller;
    ClearBindings();
    // An existing controller playable is kept and given the new controller instead of being
    // rebuilt, after the old bindings are gone.
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetController(controller);
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Dereference();
}

void Animator::SetAvatar(Avatar* avatar)
{
    if (m_Avatar == PPtr<Avatar>(avatar))
        return;
    m_Avatar = avatar;
    ClearBindings();
}

void Animator::SetCullingMode(int32_t mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    InitializeVisibility();
}

void Animator::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    m_Playable = nullptr;
    Rebind();
    // Loading writes m_CullingMode directly, without SetCullingMode, so visibility has to be set
    // up here as well.
    InitializeVisibility();
}

void Animator::AddToManager()
{
    Super::AddToManager();
    if (m_ControllerPlayable != nullptr)
        Play(m_ControllerPlayable, nullptr);
    AllocatePlayableMemory();
}

void Animator::RemoveFromManager()
{
    Super::RemoveFromManager();
    Stop();
}

// Drops the bindings and the culling listeners but does not itself release the controller
// playable; CleanupBeforeDestroy does that.
void Animator::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Renderers keep no animation side data in this engine: forgetting them is all there is to do.
    m_AnimatedRenderers.clear();
    ClearBindings();
    RemoveCullingListeners();
}

void Animator::CleanupBeforeDestroy()
{
    SingleLink::Clear(m_AvatarUserNode);
    TwoWayLinkArray::Clear(m_Users);
    ClearBindings();
    ReleaseControllerPlayable();
    RemoveCullingListeners();
    // The base class goes last, because ReleaseControllerPlayable still calls Stop on the player.
    Super::CleanupBeforeDestroy();
}

void Animator::ReleaseControllerPlayable()
{
    if (m_ControllerPlayable == nullptr)
        return;
    // The root may be this same object, and the pointer must not outlive it. A different root set
    // through SetPlayable is left in place.
    if (m_Playable == m_ControllerPlayable)
        m_Playable = nullptr;
    // The director's player data points at the root; it goes before the root does.
    Stop();
    // ReleaseRecursive visits the nodes, so it has to run before DestroyGraph takes them away.
    ReleaseRecursive(m_ControllerPlayable);
    m_ControllerPlayable->DestroyGraph(m_EvaluationAllocator);
    m_ControllerPlayable = nullptr;
    m_ControllerPlayables.clear();
}

void Animator::SetPlayable(AnimationPlayable* playable)
{
    // The null test matters: without it, an animator with neither playable would match null
    // against null and go on to destroy a null graph. Passing null while the controller's playable
    // is the root does enter this branch, and so drops the controller.
    if (playable != m_Playable && m_Playable != nullptr && m_Playable == m_ControllerPlayable)
    {
        m_Controller = PPtr<RuntimeAnimatorController>();
        ClearBindings();
        // The members are cleared before the graph goes, so nothing running during the release
        // finds it through them.
        AnimatorControllerPlayable* own = m_ControllerPlayable;
        m_ControllerPlayable = nullptr;
        m_Playable = nullptr;
        ReleaseRecursive(own);
        own->DestroyGraph(m_EvaluationAllocator);
        m_ControllerPlayables.clear();
    }
    // A previous root that was not the controller's playable is simply replaced; it is not
    // destroyed here.
    m_Playable = playable;
}

void Animator::GetFrameCallbacks(std::vector<DirectorFrameCallbackRequest>& requests)
{
    // Physics mode uses phases 0 and 1, the other modes 3 and 4. ApplyEvaluationPhase repeats the
    // first of each pair, 0 or 3, so the two methods must change together. The lambdas capture
    // nothing; the animators to update arrive in the records.
    const bool physics = m_UpdateMode == kAnimatorUpdateAnimatePhysics;
    requests.push_back(DirectorFrameCallbackRequest{ [](PhaseRecordArray& records) { UpdateAnimators(records, true, false, false); }, physics ? 0 : 3 });
    requests.push_back(DirectorFrameCallbackRequest{ [](PhaseRecordArray& records) { UpdateAnimators(records, false, true, false); }, physics ? 1 : 4 });
}

int32_t Animator::GetTimeUpdateMode() const
{
    // Only the unscaled mode leaves scaled time; physics mode runs on scaled time like the normal
    // one.
    return m_UpdateMode == kAnimatorUpdateUnscaledTime ? kDirectorTimeUnscaled : kDirectorTimeScaled;
}

void Animator::ApplyEvaluationPhase()
{
    if (m_PlayerData != nullptr)
        m_PlayerData->SetEvaluationPhase(m_UpdateMode == kAnimatorUpdateAnimatePhysics ? 0 : 3);
}

void Animator::AllocatePlayableMemory()
{
    if (m_Playable != nullptr)
        AllocateMemoryRecursive(m_Playable, &m_PlayableBindings);
}

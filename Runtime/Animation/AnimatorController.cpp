// The controller assets: stored form, name table, clip dependencies, set bindings and the change
// notices that reach the animators.
#include "Runtime/Animation/AnimatorController.h"

#include <new>
#include <string>

#include "Runtime/AnimationBindings/AnimationSetBindings.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/KinetraFieldRenames.h"
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/FormatString.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"

namespace
{
    // Keeps a controller asset usable across loads, clip changes and destruction. Transfer reads
    // the stored constant into the asset's own allocator, EndRead checks it, and AwakeFromLoad
    // then links the clips and builds the set bindings. The bindings live in that same allocator,
    // so whoever resets it has to drop both pointers as well. When a clip changes or is deleted,
    // HandleMotionChange leads to OnClipChanged, which relinks, rebuilds and last notifies the
    // users through this callback. Users that are null or not components are passed over.
    void DeliverDidModifyAnimatorController(Object* receiver, void*)
    {
        if (receiver == nullptr || !IsDerivedFrom(receiver->GetClassIDVirtual(), Component::kClassID))
            return;
        MessageData data;
        SendMessageToComponent(*static_cast<Component*>(receiver), kDidModifyAnimatorController, data);
    }

    // Messages are told apart by the address of their identifier. A deleted clip is passed on so
    // that it can be left out; for a changed clip, or a motion of another class, null is passed
    // and the whole list is used.
    void HandleMotionChange(Object& receiver, const MessageIdentifier& message, Motion& motion)
    {
        if (receiver.GetClassIDVirtual() != AnimatorController::kClassID)
            return;
        AnimationClip* deleted = nullptr;
        if (&message == &kDidDeleteMotion && motion.GetClassIDVirtual() == AnimationClip::kClassID)
            deleted = static_cast<AnimationClip*>(&motion);
        static_cast<AnimatorController&>(receiver).OnClipChanged(deleted);
    }

    void RegisterControllers(ClassRegistry& registry)
    {
        RegisterObjectClass<AnimatorController>(registry);
        RegisterMotionAssetUserHandler(AnimatorController::kClassID, &HandleMotionChange);
    }
}

template<class TransferFunction>
void StateKey::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateID, "m_StateID");
    transfer.Transfer(m_LayerIndex, "m_LayerIndex");
}

template<class TransferFunction>
void StateRange::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StartIndex, "m_StartIndex");
    transfer.Transfer(m_Count, "m_Count");
}

// Orders by state first and layer second, the strict order the range map needs: (5, 1) comes
// before (5, 2), and both before (6, 0).
bool operator<(const StateKey& a, const StateKey& b)
{
    if (a.m_StateID != b.m_StateID)
        return a.m_StateID < b.m_StateID;
    return a.m_LayerIndex < b.m_LayerIndex;
}

template<class TransferFunction>
void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
    transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
}

// Gives a half-open span into the index list, cut to the list's present size. A state without an
// entry gives {0, 0}, which is empty.
std::pair<uint32_t, uint32_t> StateMachineBehaviourVectorDescription::FindRange(uint32_t stateID, int32_t layerIndex) const
{
    StateKey key;
    key.m_StateID = stateID;
    key.m_LayerIndex = layerIndex;
    RangeTable::const_iterator found = m_StateMachineBehaviourRanges.find(key);
    if (found == m_StateMachineBehaviourRanges.end())
        return { 0u, 0u };
    const uint32_t size = static_cast<uint32_t>(m_StateMachineBehaviourIndices.size());
    // The start is cut first so that size - start cannot wrap below zero. With 5 indices, start 3
    // and count 4 give {3, 5}; start 7 and count 1 give {5, 5}.
    const uint32_t start = std::min(found->second.m_StartIndex, size);
    const uint32_t count = std::min(found->second.m_Count, size - start);
    return { start, start + count };
}

// Applies the cut of FindRange to the stored ranges themselves and returns false if one had to
// change, which Transfer turns into a warning.
bool StateMachineBehaviourVectorDescription::ClampRanges()
{
    bool unchanged = true;
    const uint32_t size = static_cast<uint32_t>(m_StateMachineBehaviourIndices.size());
    for (RangeTable::iterator it = m_StateMachineBehaviourRanges.begin(); it != m_StateMachineBehaviourRanges.end(); ++it)
    {
        StateRange& range = it->second;
        const uint32_t start = std::min(range.m_StartIndex, size);
        const uint32_t count = std::min(range.m_Count, size - start);
        unchanged = unchanged && start == range.m_StartIndex && count == range.m_Count;
        range.m_StartIndex = start;
        range.m_Count = count;
    }
    return unchanged;
}

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelId label)
    : NamedObject(label)
    , m_Users(this, kMemDynamicArray)
    , m_Dependencies(this, kMemDynamicArray)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    TwoWayLinkArray::Clear(m_Dependencies);
    TwoWayLinkArray::Clear(m_Users);
}

int32_t RuntimeAnimatorController::GetClassIDVirtual() const
{
    return kClassID;
}

const void* RuntimeAnimatorController::GetExtraInput() const
{
    return nullptr;
}

void RuntimeAnimatorController::NotifyUsers()
{
    TwoWayLinkArray::SendMessage(m_Users, &DeliverDidModifyAnimatorController, nullptr);
}

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    // The notice has to go out while m_Users is still filled; after the Clear below there would be
    // nobody to tell.
    NotifyUsers();
    TwoWayLinkArray::Clear(m_Dependencies);
    TwoWayLinkArray::Clear(m_Users);
    Super::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::RegisterClipDependencies()
{
    LinkClipDependencies(nullptr);
}

// Starts from an empty list, so repeated calls do not pile up links. The excluded clip is compared
// by address, since it can still resolve during its own deletion.
void RuntimeAnimatorController::LinkClipDependencies(const AnimationClip* excluded)
{
    TwoWayLinkArray::Clear(m_Dependencies);
    const AnimationClipList clips = CollectAnimationClips();
    for (const PPtr<AnimationClip>& reference : clips)
    {
        AnimationClip* clip = reference.Dereference();
        if (clip != nullptr && clip != excluded)
            clip->LinkUser(m_Dependencies);
    }
}

AnimatorController::AnimatorController(MemLabelId label)
    : RuntimeAnimatorController(label)
    , m_Allocator(kBlobBlockSize)
    , m_Controller(nullptr)
    , m_ControllerSize(0)
    , m_AnimationSetBindings(nullptr)
{
}

AnimatorController::~AnimatorController()
{
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_Allocator.Reset();
}

int32_t AnimatorController::GetClassIDVirtual() const
{
    return kClassID;
}

const AnimationClipList& AnimatorController::GetAnimationClips() const
{
    GetControllerConstant();
    return m_AnimationClips;
}

AnimationClipList AnimatorController::CollectAnimationClips() const
{
    return AnimationClipList(m_AnimationClips);
}

EngineString AnimatorController::StringFromID(uint32_t id) const
{
    NameTable::const_iterator found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : EngineString();
}

// Empties the asset before the base class notifies the users, so a user that looks at the
// controller on that notice finds null pointers, not pointers into memory that was reset.
void AnimatorController::CleanupBeforeDestroy()
{
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    m_AnimationClips.clear();
    m_StateMachineBehaviours.clear();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear();
    Super::CleanupBeforeDestroy();
}

void AnimatorController::CheckConsistency()
{
    Super::CheckConsistency();
}

// Replaces the set bindings; without a constant the controller is left with none. Users may still
// hold the old bindings, so a caller that replaces live ones must notify them afterwards, as
// OnClipChanged does.
void AnimatorController::BuildBindings(const AnimationClip* excluded)
{
    if (m_AnimationSetBindings != nullptr)
        DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
    if (m_Controller == nullptr)
        return;
    // Works on a copy, so the stored list keeps its reference. The excluded entry is nulled and
    // not erased, which keeps positions: clips A, B, C without B reach the builder as A, null, C.
    AnimationClipList clips(m_AnimationClips);
    // A clip that is being deleted still resolves while its users hear of it; it counts as missing.
    for (PPtr<AnimationClip>& clip : clips)
    {
        if (excluded != nullptr && clip.GetInstanceID() == excluded->GetInstanceID())
            clip = PPtr<AnimationClip>();
    }
    m_AnimationSetBindings = CreateAnimationSetBindingsForController(*m_Controller, clips.data(), static_cast<uint32_t>(clips.size()), m_Allocator);
}

void AnimatorController::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    RegisterClipDependencies();
    BuildBindings(nullptr);
}

void AnimatorController::OnClipChanged(AnimationClip* deletedClip)
{
    // Users rebind to the bindings when they hear of the change, so the bindings go first.
    if (m_Controller != nullptr)
    {
        if (deletedClip != nullptr)
            LinkClipDependencies(deletedClip);
        else
            RegisterClipDependencies();
        BuildBindings(deletedClip);
    }
    NotifyUsers();
}

// Takes a constant built in GetBlobAllocator. Bindings of the former constant are dropped; the
// next AwakeFromLoad or clip change builds new ones.
void AnimatorController::SetControllerConstant(kinetra::ControllerConstant* constant, uint32_t byteSize)
{
    m_Controller = constant;
    m_ControllerSize = byteSize;
    m_AnimationSetBindings = nullptr;
}

// Makes an empty constant in m_Allocator for a transfer to fill or write. When bounded, the stored
// size is held against the data left, so a wrong size cannot cause a huge reservation.
bool AnimatorController::CreateDefaultConstant(uint64_t bytesLeft, bool bounded)
{
    // With 100 bytes left the size may reach 100 times kMaxBlobBytesPerStoredByte. A larger one
    // brings a warning and skips Reserve, but the read still goes on.
    if (bounded && m_ControllerSize > bytesLeft * kinetra::kMaxBlobBytesPerStoredByte)
    {
        std::string message;
        FormatString(message, "AnimatorController '%s' stores a controller size of %u bytes, more than its %llu bytes of data can hold; it is read without reserving that size", GetName(), m_ControllerSize, static_cast<unsigned long long>(bytesLeft));
        WarningStringObject(message.c_str(), GetInstanceID());
    }
    else if (m_ControllerSize != 0)
    {
        m_Allocator.Reserve(m_ControllerSize);
    }
    void* memory = m_Allocator.Allocate(sizeof(kinetra::ControllerConstant), alignof(kinetra::ControllerConstant));
    m_Controller = memory != nullptr ? new (memory) kinetra::ControllerConstant() : nullptr;
    return m_Controller != nullptr;
}

// Takes the first fault of the read, or else checks the finished constant. A faulty constant is
// cleared and kept as an empty controller; if clearing fails too, the pointer becomes null.
void AnimatorController::EndRead(const char* fault)
{
    if (fault == nullptr && m_Controller != nullptr)
        fault = kinetra::CheckControllerConstant(*m_Controller);
    if (fault == nullptr || m_Controller == nullptr)
        return;
    std::string message;
    FormatString(message, "AnimatorController '%s' is invalid (%s); it is loaded as an empty controller", GetName(), fault);
    ErrorStringObject(message.c_str(), GetInstanceID());
    if (!kinetra::ClearControllerConstant(*m_Controller, m_Allocator))
        m_Controller = nullptr;
}

// The order of the fields is the stored format. Reading, writing, type tree generation and
// reference remapping share this body and part ways at compile time.
template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    std::string name(GetName());
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    transfer.Align();
    // While this is set, the constant's arrays are taken from m_Allocator and so live as long as
    // the constant. The former allocator is put back before the name table and the lists.
    kinetra::memory::Allocator* previous = transfer.SetBlobAllocator(&m_Allocator);
    if constexpr (TransferFunction::IsTypeTreeGenerator())
    {
        transfer.Transfer(m_ControllerSize, "m_ControllerSize");
        kinetra::ControllerConstant defaults;
        transfer.Transfer(m_Controller != nullptr ? *m_Controller : defaults, "m_Controller");
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if constexpr (TransferFunction::IsReading())
        {
            m_ControllerSize = 0;
            transfer.Transfer(m_ControllerSize, "m_ControllerSize");
            // The pointers into the allocator are dropped before it is reset, since a read may run
            // on an object that already holds a constant.
            m_AnimationSetBindings = nullptr;
            m_Controller = nullptr;
            m_Allocator.Reset();
            uint64_t bytesLeft = 0;
            if constexpr (TransferFunction::IsConvertingRead())
            {
                const CachedReader& reader = transfer.GetCachedReader();
                const uint64_t at = transfer.GetActivePosition();
                // A position past the end must give 0; the unsigned difference would wrap to a
                // huge count and defeat the size limit.
                bytesLeft = reader.GetReadEnd() > at ? reader.GetReadEnd() - at : 0;
            }
            else
            {
                bytesLeft = transfer.GetCachedReader().GetRemaining();
            }
            const char* fault = nullptr;
            if (CreateDefaultConstant(bytesLeft, true))
            {
                kinetra::BlobReadScope scope;
                transfer.Transfer(*m_Controller, "m_Controller");
                fault = scope.GetFirstFault();
            }
            EndRead(fault);
        }
        else
        {
            transfer.Transfer(m_ControllerSize, "m_ControllerSize");
            // The stored form contains a constant in any case, so an asset without one writes an
            // empty constant, or a local one if the allocator gives no memory.
            if (m_Controller == nullptr)
                CreateDefaultConstant(0, false);
            if (m_Controller != nullptr)
            {
                transfer.Transfer(*m_Controller, "m_Controller");
            }
            else
            {
                kinetra::ControllerConstant defaults;
                transfer.Transfer(defaults, "m_Controller");
            }
        }
    }
    transfer.SetBlobAllocator(previous);
    if constexpr (TransferFunction::IsReading())
        m_TOS.clear();
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (!m_StateMachineBehaviourVectorDescription.ClampRanges())
        {
            std::string message;
            FormatString(message, "AnimatorController '%s' has behaviour ranges past its behaviour index list; they are cut to the list", GetName());
            WarningStringObject(message.c_str(), GetInstanceID());
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AnimatorController)

void RegisterAnimatorControllerClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(AnimatorController::kClassID, &RegisterControllers, nullptr, nullptr, nullptr);
}

// The controller assets that animators play: the abstract RuntimeAnimatorController with its users
// and clip dependencies, and AnimatorController, which owns the controller constant in a chained
// allocator, the name table, the clip list, the behaviours and the set bindings of its clips.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Strings/EngineString.h"
#include "Runtime/Core/Utilities/TwoWayLinkArray.h"

class AnimationClip;
class ClassRegistry;
struct AnimationSetBindings;

namespace kinetra
{
    struct ControllerConstant;
}

typedef std::vector<PPtr<AnimationClip>, LabelAllocator<PPtr<AnimationClip>, kMemDynamicArray>> AnimationClipList;

class RuntimeAnimatorController : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 93;
    static constexpr const char* kClassName = "RuntimeAnimatorController";
    static constexpr bool kIsAbstract = true;

    explicit RuntimeAnimatorController(MemLabelId label);
    ~RuntimeAnimatorController() override;

    int32_t GetClassIDVirtual() const override;
    // Tells the users "OnDidModifyAnimatorController", then drops both lists.
    void CleanupBeforeDestroy() override;

    virtual kinetra::ControllerConstant* GetControllerConstant() const = 0;
    virtual const AnimationSetBindings* GetAnimationSetBindings() const = 0;
    virtual const AnimationClipList& GetAnimationClips() const = 0;
    virtual EngineString StringFromID(uint32_t id) const = 0;
    virtual const StateMachineBehaviourList& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    virtual const void* GetExtraInput() const;
    // Relinks the dependency list to the clips that resolve, in list order.
    virtual void RegisterClipDependencies();
    virtual AnimationClipList CollectAnimationClips() const = 0;

    TwoWayLinkArray& GetUsers() { return m_Users; }
    // RegisterClipDependencies leaving out one clip (one that is being deleted).
    void LinkClipDependencies(const AnimationClip* excluded);
    TwoWayLinkArray& GetDependencies() { return m_Dependencies; }
    // "OnDidModifyAnimatorController" to every user, last first.
    void NotifyUsers();

private:
    TwoWayLinkArray m_Users;
    TwoWayLinkArray m_Dependencies;
};

class AnimatorController : public RuntimeAnimatorController
{
public:
    typedef RuntimeAnimatorController Super;
    static constexpr int32_t kClassID = 91;
    static constexpr const char* kClassName = "AnimatorController";
    static constexpr bool kIsAbstract = false;
    static constexpr size_t kBlobBlockSize = 4096;

    typedef std::map<uint32_t, EngineString, std::less<uint32_t>, LabelAllocator<std::pair<const uint32_t, EngineString>, kMemAnimation>> NameTable;

    explicit AnimatorController(MemLabelId label);
    ~AnimatorController() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    // Builds the dependencies and the set bindings once, when there is a constant.
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void CheckConsistency() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    kinetra::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    const AnimationSetBindings* GetAnimationSetBindings() const override { return m_AnimationSetBindings; }
    const AnimationClipList& GetAnimationClips() const override;
    EngineString StringFromID(uint32_t id) const override;
    const StateMachineBehaviourList& GetStateMachineBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override { return m_StateMachineBehaviourVectorDescription; }
    AnimationClipList CollectAnimationClips() const override;

    // A clip changed or goes away: the dependencies and the set bindings are rebuilt (without the
    // clip that goes), then the users hear "OnDidModifyAnimatorController".
    void OnClipChanged(AnimationClip* deletedClip);

    // Builders make a constant in this allocator and hand it over with its byte size.
    kinetra::memory::ChainedAllocator& GetBlobAllocator() { return m_Allocator; }
    void SetControllerConstant(kinetra::ControllerConstant* constant, uint32_t byteSize);
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    NameTable& GetTOS() { return m_TOS; }
    AnimationClipList& GetClipList() { return m_AnimationClips; }
    StateMachineBehaviourList& GetBehaviourList() { return m_StateMachineBehaviours; }
    StateMachineBehaviourVectorDescription& GetDescription() { return m_StateMachineBehaviourVectorDescription; }

private:
    bool CreateDefaultConstant(uint64_t bytesLeft, bool bounded);
    void EndRead(const char* fault);
    void BuildBindings(const AnimationClip* excluded);

    AnimationClipList m_AnimationClips;
    kinetra::memory::ChainedAllocator m_Allocator;
    kinetra::ControllerConstant* m_Controller;
    uint32_t m_ControllerSize;
    AnimationSetBindings* m_AnimationSetBindings;
    NameTable m_TOS;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    StateMachineBehaviourList m_StateMachineBehaviours;
};

// Hands classes 93 and 91 to the registry, with the clip-change handler of class 91.
void RegisterAnimatorControllerClasses(ClassRegistry& registry);

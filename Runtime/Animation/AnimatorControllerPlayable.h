// The playable that runs one controller for one animator: its memory, input and workspace, the
// layer mixer and motion-set mixers below it, every state machine once a frame, parameters by ID,
// state queries, and the animator's own instances of the controller's state machine behaviours.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class AnimationLayerMixerPlayable;
class AnimationMixerPlayable;
class RuntimeAnimatorController;
class TwoWayLinkArray;

namespace kinetra
{
    struct BlendTreeClipTable;
    struct ClipMuscleConstant;
    struct ControllerConstant;
    struct ControllerInput;
    struct ControllerMemory;
    struct ControllerWorkspace;
    struct StateMachineMemory;
}

class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    struct Memory
    {
        virtual ~Memory() = default;
        const kinetra::ControllerConstant* m_Constant = nullptr;
        kinetra::ControllerInput* m_Input = nullptr;
        kinetra::ControllerMemory* m_Memory = nullptr;
        kinetra::ControllerWorkspace* m_Workspace = nullptr;
        // 0 for a tree of records; else the bytes of the one allocation that holds an image.
        uint32_t m_ImageSize = 0;
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    void PrepareFrame(const FrameData& data) override;
    void ReleaseScriptHandle() override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void CollectAnimationClips(std::vector<AnimationClip*>& clips) override;
    void PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void CollectControllerPlayables(std::vector<AnimationPlayable*>& playables) override;
    // owner: the kinetra::IStateMachineOwner that receives the messages as their animator.
    void CreateStateMachineBehaviours(void* owner) override;
    void DestroyStateMachineBehaviours() override;
    void DeallocateMemory() override;
    uint32_t SetFloat(uint32_t id, float value) override;
    uint32_t GetFloat(uint32_t id, float& value) override;
    uint32_t SetInteger(uint32_t id, int32_t value) override;
    uint32_t GetInteger(uint32_t id, int32_t& value) override;
    uint32_t SetBool(uint32_t id, bool value) override;
    uint32_t GetBool(uint32_t id, bool& value) override;
    uint32_t ResetTrigger(uint32_t id) override;
    uint32_t SetTrigger(uint32_t id) override;
    const void* GetAnimationAsset() const override;
    void Destroy(kinetra::memory::Allocator& allocator) override;

    // IStateMachineBehaviourSender
    bool IsInitialized() const override;
    bool HasStateMachineBehaviours() const override;
    const StateMachineBehaviourList& GetStateMachineBehaviours() const override;
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override;

    // Links the controller's users with the given list.
    void AddUser(TwoWayLinkArray& userList);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    void SetController(RuntimeAnimatorController* controller);
    void Rebuild();
    void RebindIfChanged();
    void UpdateController(const FrameData& data, bool forced);
    // One frame of every state machine; false when a behaviour took the controller away.
    bool EvaluateController(float deltaTime);
    void AdvanceFirstEvaluation();

    bool ValidateLayerIndex(int32_t index) const;
    int32_t GetLayerCount() const;
    bool IsInTransition(int32_t layer) const;
    const kinetra::StateMachineMemory* GetStateMachineMemory(int32_t layer) const;
    // which: 0 current, 1 next (only while in transition), 2 the state last left. 1 when filled.
    int32_t GetAnimatorStateInfo(int32_t layer, int32_t which, AnimationStateInformation& out) const;
    int32_t GetStateInfo(int32_t layer, uint32_t stateIndex, AnimationStateInformation& out) const;
    float GetLayerWeight(int32_t layer) const;
    void SetLayerWeight(int32_t layer, float weight);

    // The memory becomes one allocation of the playable's allocator (an image) when it is a tree.
    void MakeMemoryImage();
    // Plays a recorded memory back: copied into the current image when it fits, else into a new
    // one; the state playables go so that the run recreates them for the restored states.
    void SetMemoryImage(const kinetra::ControllerMemory& source);

    const Memory& GetMemory() const { return m_Memory; }
    AnimationLayerMixerPlayable* GetLayerMixer() const;
    // The motion-set mixer of a state machine; null when absent.
    AnimationMixerPlayable* GetMotionSetMixer(uint32_t stateMachine, uint32_t motionSet) const;
    const kinetra::StateMachineMessageSender& GetSender() const { return m_Sender; }

private:
    void Cleanup();
    void BuildGraph();
    void FreeMixers();
    // The value entry of a parameter, with the answer code when there is none to use.
    uint32_t FindParameter(uint32_t id, uint32_t type1, uint32_t type2, bool setter, uint32_t& slot) const;

    RuntimeAnimatorController* m_Controller = nullptr;
    Memory m_Memory;
    StateMachineBehaviourList m_Behaviours;
    kinetra::StateMachineMessageSender m_Sender;
    typedef std::vector<AnimationMixerPlayable*, LabelAllocator<AnimationMixerPlayable*, kMemAnimation>> MotionSetMixers;
    // Per state machine, one mixer per motion set.
    std::vector<MotionSetMixers, LabelAllocator<MotionSetMixers, kMemAnimation>> m_StateMachineMixers;
    // The muscle constants of the set bindings' clips, for the blend trees' durations.
    std::vector<const kinetra::ClipMuscleConstant*, LabelAllocator<const kinetra::ClipMuscleConstant*, kMemAnimation>> m_MuscleClips;
};

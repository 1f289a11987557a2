// The base of every playable that produces animation: per-instance evaluation memory, evaluation
// into an output record, gathering of clips, events and controller playables, controller parameters,
// and destruction of a subgraph through the kinetra allocator that made it. Unless a class says
// otherwise an operation visits the connected inputs in port order and combines their answers.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationEvaluation.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"

class AnimationClip;
class AnimationPlayable;
struct AnimationPlayableBindings;

// The nine words of a state that an event record carries.
struct AnimationStateInformation
{
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    float m_NormalizedTime = 0.0f;
    float m_Duration = 0.0f;
    float m_Speed = 0.0f;
    float m_SpeedModifier = 0.0f;
    uint32_t m_TagID = 0;
    uint32_t m_Loop = 0;
};
static_assert(sizeof(AnimationStateInformation) == 36, "the state information is nine words");

// One clip's events to fire this frame: the range passed, normalised by the clip's length.
struct AnimationEventRecord
{
    AnimationClip* m_Clip = nullptr;
    float m_RangeStart = 0.0f;
    float m_RangeEnd = 0.0f;
    AnimationStateInformation m_State;
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;
    float m_Speed = 0.0f;
};
// Fourteen words beside the clip pointer: 60 bytes with 32-bit pointers.
static_assert(sizeof(AnimationEventRecord) == 14 * 4 + sizeof(void*), "event record layout");

// Parameter answers: bit codes, 0 when no playable of the graph handles the parameters.
enum AnimationParameterResult : uint32_t
{
    kParameterDone = 1,
    kParameterWrongType = 2,
    kParameterMissing = 4,
    kParameterNotInitialised = 8,
    kParameterDrivenByCurve = 16,
};

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override;

    double GetTime() const override;
    // False: animation graphs evaluate clips and controllers that the main thread owns, so the
    // director checks them on the main thread.
    bool CanPrepareOnWorkerThread() const override;
    // Clears the memory-allocated flag, then releases the script handle.
    void ReleaseScriptHandle() override;
    // Sets the graph-changed flag when the connection is made.
    bool SetInputConnection(Playable* source, int32_t index) override;

    // Sets the memory-allocated flag; the subclasses allocate here. Answers 1.
    virtual int32_t AllocateMemory(const AnimationPlayableBindings* bindings);
    // Every input into the same output, in order. Allocates nothing.
    virtual void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);
    virtual void CollectAnimationClips(std::vector<AnimationClip*>& clips);
    // Clears the graph-changed flag, then visits the inputs.
    virtual void PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);
    // Input i receives weight × its input weight.
    virtual void CollectAnimationEvents(float weight, std::vector<AnimationEventRecord>& events);
    virtual void CollectControllerPlayables(std::vector<AnimationPlayable*>& playables);
    virtual void CreateStateMachineBehaviours(void* owner);
    virtual void DestroyStateMachineBehaviours();
    // Own flag or any input's.
    virtual bool IsGraphChanged() const;
    virtual void DeallocateMemory();

    // Each answers the OR of the inputs' answers, 0 without inputs: only a controller playable
    // answers a code of its own, so a graph without one reports that nothing was set.
    virtual uint32_t SetFloat(uint32_t id, float value);
    virtual uint32_t GetFloat(uint32_t id, float& value);
    virtual uint32_t SetInteger(uint32_t id, int32_t value);
    virtual uint32_t GetInteger(uint32_t id, int32_t& value);
    virtual uint32_t SetBool(uint32_t id, bool value);
    virtual uint32_t GetBool(uint32_t id, bool& value);
    virtual uint32_t ResetTrigger(uint32_t id);
    virtual uint32_t SetTrigger(uint32_t id);

    // The clip of a clip playable, the controller of a controller playable; null here.
    virtual const void* GetAnimationAsset() const;
    virtual void SetMessageKinds(uint32_t kinds);
    // Every input's subgraph first, each disconnected before it goes, then this playable: no
    // destructor sees a freed input through its ports.
    virtual void DestroyGraph(kinetra::memory::Allocator& allocator);
    // Runs the destructor, then returns the memory to the allocator.
    virtual void Destroy(kinetra::memory::Allocator& allocator);

    bool IsMemoryAllocated() const { return m_MemoryAllocated; }
    void SetGraphChanged(bool changed) { m_GraphChanged = changed; }
    // The input at the port when it is an animation playable, else null.
    AnimationPlayable* GetAnimationInput(int32_t index) const;

    // Placement in a kinetra allocator; null when it refuses.
    template<class T>
    static T* Create(kinetra::memory::Allocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(T), alignof(T));
        return memory != nullptr ? new (memory) T() : nullptr;
    }

protected:
    kinetra::memory::KinetraAllocator m_Allocator;
    bool m_MemoryAllocated = false;

private:
    bool m_GraphChanged = false;
};

// Connects, then clears both graph-changed flags.
bool ConnectAnimationPlayables(AnimationPlayable* source, AnimationPlayable* destination, int32_t sourcePort, int32_t destinationPort);
// Disconnects, then clears the playable's graph-changed flag.
void DisconnectAnimationInput(AnimationPlayable* playable, int32_t port);
// The playable, then each input recursively in order.
void AllocateMemoryRecursive(AnimationPlayable* playable, const AnimationPlayableBindings* bindings);
// Each input recursively in order, then the playable.
void ReleaseRecursive(AnimationPlayable* playable);

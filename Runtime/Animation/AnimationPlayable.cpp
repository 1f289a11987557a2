// The animation playable base: default broadcasts to the inputs and the graph operations.
#include "Runtime/Animation/AnimationPlayable.h"

#include "Runtime/Core/Memory/MemLabel.h"

// Supplies the behaviour that animation nodes share: an operation walks the input ports in order,
// skips those that hold no animation playable, and repeats itself on the rest, so one call at the
// root reaches the graph below it. The walks keep no list of visited nodes, so a node reachable by
// two paths is visited twice. Two flags travel with each node: one guards the evaluation memory
// against being allocated twice, the other reports changed connections until PrepareEvaluation
// clears it. Subclasses do their own work and then call the base method where the inputs must
// still be reached.
AnimationPlayable::AnimationPlayable() : Playable(nullptr), m_Allocator(kMemAnimation)
{
}

AnimationPlayable::~AnimationPlayable() = default;

// An input of another playable type fails the dynamic_cast and comes back as null, just like a
// port without a connection. The walks in this file therefore need a single null test.
AnimationPlayable* AnimationPlayable::GetAnimationInput(int32_t index) const
{
    Playable* input = GetInput(index);
    return IsPlayableConnection(input) ? dynamic_cast<AnimationPlayable*>(input) : nullptr;
}

double AnimationPlayable::GetTime() const
{
    return 0.0;
}

bool AnimationPlayable::CanPrepareOnWorkerThread() const
{
    return false;
}

void AnimationPlayable::ReleaseScriptHandle()
{
    // Only the flag changes here. A subclass with memory of its own has to free it before it calls
    // this method.
    m_MemoryAllocated = false;
    Playable::ReleaseScriptHandle();
}

bool AnimationPlayable::SetInputConnection(Playable* source, int32_t index)
{
    // A refused connection leaves the flag as it was, so an earlier change is still reported.
    if (!Playable::SetInputConnection(source, index))
        return false;
    m_GraphChanged = true;
    return true;
}

int32_t AnimationPlayable::AllocateMemory(const AnimationPlayableBindings*)
{
    m_MemoryAllocated = true;
    return 1;
}

// Input weights play no part here. With two inputs the second overwrites whatever both write;
// blending is left to the mixers.
void AnimationPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* source = GetAnimationInput(i))
            source->Evaluate(constant, input, output);
    }
}

void AnimationPlayable::CollectAnimationClips(std::vector<AnimationClip*>& clips)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* source = GetAnimationInput(i))
            source->CollectAnimationClips(clips);
    }
}

void AnimationPlayable::PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    // An override that does not call this base method leaves its flag set, and IsGraphChanged then
    // keeps answering true for its ancestors too.
    m_GraphChanged = false;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* source = GetAnimationInput(i))
            source->PrepareEvaluation(constant, output);
    }
}

// Weights multiply on the way down: a call with 0.5 reaches an input of weight 0.4 as 0.2. An
// input of weight 0 is still visited, because a clip can fire entry and exit events at zero
// weight.
void AnimationPlayable::CollectAnimationEvents(float weight, std::vector<AnimationEventRecord>& events)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* source = GetAnimationInput(i))
            source->CollectAnimationEvents(weight * GetInputWeight(i), events);
    }
}

void AnimationPlayable::CollectControllerPlayables(std::vector<AnimationPlayable*>& playables)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* source = GetAnimationInput(i))
            source->CollectControllerPlayables(playables);
    }
}

void AnimationPlayable::CreateStateMachineBehaviours(void* owner)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* source = GetAnimationInput(i))
            source->CreateStateMachineBehaviours(owner);
    }
}

void AnimationPlayable::DestroyStateMachineBehaviours()
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* source = GetAnimationInput(i))
            source->DestroyStateMachineBehaviours();
    }
}

// The search stops at the first set flag and clears nothing, so asking repeatedly gives the same
// answer.
bool AnimationPlayable::IsGraphChanged() const
{
    if (m_GraphChanged)
        return true;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (const AnimationPlayable* source = GetAnimationInput(i))
        {
            if (source->IsGraphChanged())
                return true;
        }
    }
    return false;
}

// Frees nothing itself; it is the step that carries the call on to the inputs after a subclass has
// released its own memory.
void AnimationPlayable::DeallocateMemory()
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* source = GetAnimationInput(i))
            source->DeallocateMemory();
    }
}

// Expands to a whole method body, including the return. The walk does not stop at the first
// answer, so several controllers can receive the same parameter: answers 1 and 4 combine to 5,
// done in one and missing in another.
#define ORVIX_ANIMATION_PARAMETER_BROADCAST(call)                \
    uint32_t result = 0;                                          \
    for (int32_t i = 0; i < GetInputCount(); ++i)                 \
    {                                                             \
        if (AnimationPlayable* source = GetAnimationInput(i))     \
            result |= source->call;                               \
    }                                                             \
    return result

uint32_t AnimationPlayable::SetFloat(uint32_t id, float value)
{
    ORVIX_ANIMATION_PARAMETER_BROADCAST(SetFloat(id, value));
}

// Each input gets the same reference, so when several of them write it the last in port order
// decides the value.
uint32_t AnimationPlayable::GetFloat(uint32_t id, float& value)
{
    ORVIX_ANIMATION_PARAMETER_BROADCAST(GetFloat(id, value));
}

uint32_t AnimationPlayable::SetInteger(uint32_t id, int32_t value)
{
    ORVIX_ANIMATION_PARAMETER_BROADCAST(SetInteger(id, value));
}

uint32_t AnimationPlayable::GetInteger(uint32_t id, int32_t& value)
{
    ORVIX_ANIMATION_PARAMETER_BROADCAST(GetInteger(id, value));
}

uint32_t AnimationPlayable::SetBool(uint32_t id, bool value)
{
    ORVIX_ANIMATION_PARAMETER_BROADCAST(SetBool(id, value));
}

uint32_t AnimationPlayable::GetBool(uint32_t id, bool& value)
{
    ORVIX_ANIMATION_PARAMETER_BROADCAST(GetBool(id, value));
}

uint32_t AnimationPlayable::ResetTrigger(uint32_t id)
{
    ORVIX_ANIMATION_PARAMETER_BROADCAST(ResetTrigger(id));
}

uint32_t AnimationPlayable::SetTrigger(uint32_t id)
{
    ORVIX_ANIMATION_PARAMETER_BROADCAST(SetTrigger(id));
}

#undef ORVIX_ANIMATION_PARAMETER_BROADCAST

const void* AnimationPlayable::GetAnimationAsset() const
{
    return nullptr;
}

void AnimationPlayable::SetMessageKinds(uint32_t)
{
}

void AnimationPlayable::DestroyGraph(kinetra::memory::Allocator& allocator)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* source = GetAnimationInput(i);
        // A port without an animation playable is passed over and stays connected as it is.
        if (source == nullptr)
            continue;
        // Leave the port empty first: the node keeps no address of a freed input.
        Playable::DisconnectInput(this, i);
        source->DestroyGraph(allocator);
    }
    // Nothing may touch this object after the call, as its memory is gone.
    Destroy(allocator);
}

void AnimationPlayable::Destroy(kinetra::memory::Allocator& allocator)
{
    // The destructor is virtual, so the most derived one runs and can still release its evaluation
    // memory. The allocator has to be the one given to Create.
    this->~AnimationPlayable();
    allocator.Deallocate(this);
}

bool ConnectAnimationPlayables(AnimationPlayable* source, AnimationPlayable* destination, int32_t sourcePort, int32_t destinationPort)
{
    // A successful connection can set the destination's flag through SetInputConnection, so the
    // flags have to be cleared after this call. They are cleared when the connection is refused as
    // well.
    const bool connected = Playable::Connect(source, destination, sourcePort, destinationPort);
    if (source != nullptr)
        source->SetGraphChanged(false);
    if (destination != nullptr)
        destination->SetGraphChanged(false);
    return connected;
}

void DisconnectAnimationInput(AnimationPlayable* playable, int32_t port)
{
    Playable::DisconnectInput(playable, port);
    if (playable != nullptr)
        playable->SetGraphChanged(false);
}

// Null ends the recursion, so ports without an animation playable need no test in the loop. A node
// that already has its memory can return early from AllocateMemory, yet its inputs are still
// visited.
void AllocateMemoryRecursive(AnimationPlayable* playable, const AnimationPlayableBindings* bindings)
{
    if (playable == nullptr)
        return;
    playable->AllocateMemory(bindings);
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
        AllocateMemoryRecursive(playable->GetAnimationInput(i), bindings);
}

// Inputs go first because the walk reads them through this playable's ports, which must still be
// intact.
void ReleaseRecursive(AnimationPlayable* playable)
{
    if (playable == nullptr)
        return;
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
        ReleaseRecursive(playable->GetAnimationInput(i));
    playable->ReleaseScriptHandle();
}

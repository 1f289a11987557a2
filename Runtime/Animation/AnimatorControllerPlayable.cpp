// The controller playable: per-instance controller state, its graph, the per-frame run of the state
// machines, parameters, state queries and behaviour instances.
#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include <cstring>
#include <string>

#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/AnimationBindings/AnimationSet.h"
#include "Runtime/AnimationBindings/AnimationSetBindings.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Animation/StateMachineEvaluation.h"
#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Memory/InPlaceAllocator.h"
#include "Runtime/Kinetra/MemoryBlob.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/FormatString.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

using namespace kinetra;

namespace
{
    // Runs one instance of a controller. Rebuild makes the input, memory and workspace for the
    // controller's constant, and BuildGraph the layer mixer with a motion set mixer below it for
    // each layer. On each frame PrepareFrame evaluates the state machines and sets the layer
    // weights, and Evaluate writes animated values back into the parameters. The constant is
    // borrowed from the asset, which may replace it, so RebindIfChanged compares the pointers and
    // rebuilds before old memory meets a new constant. Parameter and state queries read the same
    // memory, which may also be a one-block image for playback.
    const uint32_t kClonedBehaviourHideFlags = 61;

    const kinetra::AnimationSet* SetOf(const RuntimeAnimatorController* controller)
    {
        const AnimationSetBindings* bindings = controller != nullptr ? controller->GetAnimationSetBindings() : nullptr;
        return bindings != nullptr ? bindings->m_AnimationSet : nullptr;
    }

    // Shared or cloned is decided by the script, not noted on the instance. Creation and
    // destruction both ask here and must get the same answer, or a shared instance of the asset
    // would be destroyed or a clone left behind.
    bool IsSharedBehaviour(const TarmicBehaviour& behaviour)
    {
        const TarmicScriptCache* cache = behaviour.GetScriptCache();
        return cache != nullptr && cache->IsSharedBetweenAnimators();
    }
}

AnimatorControllerPlayable::AnimatorControllerPlayable()
{
    m_Sender.m_Controller = this;
    m_Sender.m_Interface = static_cast<IStateMachineBehaviourSender*>(this);
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // The clones are this playable's own; shared instances stay with the asset.
    DestroyStateMachineBehaviours();
    // The layer mixer and everything below it came from this playable's allocator.
    for (int32_t i = GetInputCount() - 1; i >= 0; --i)
    {
        AnimationPlayable* input = GetAnimationInput(i);
        if (input == nullptr)
            continue;
        DisconnectAnimationInput(this, i);
        ReleaseRecursive(input);
        input->DestroyGraph(m_Allocator);
    }
    Cleanup();
}

void AnimatorControllerPlayable::Destroy(kinetra::memory::Allocator& allocator)
{
    FreeMixers();
    AnimationPlayable::Destroy(allocator);
}

void AnimatorControllerPlayable::FreeMixers()
{
    m_StateMachineMixers.clear();
    m_StateMachineMixers.shrink_to_fit();
}

// The controller memory stands for the whole set, since Rebuild keeps memory, input and workspace
// together or drops them all.
bool AnimatorControllerPlayable::IsInitialized() const
{
    return m_Memory.m_Memory != nullptr;
}

bool AnimatorControllerPlayable::HasStateMachineBehaviours() const
{
    return !m_Behaviours.empty();
}

const StateMachineBehaviourList& AnimatorControllerPlayable::GetStateMachineBehaviours() const
{
    return m_Behaviours;
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetStateMachineBehaviourVectorDescription() const
{
    return m_Controller != nullptr ? &m_Controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

const void* AnimatorControllerPlayable::GetAnimationAsset() const
{
    return m_Controller;
}

// Links the caller's list to the controller's users, so that its owner is reached by NotifyUsers
// when the asset changes or goes.
void AnimatorControllerPlayable::AddUser(TwoWayLinkArray& userList)
{
    if (m_Controller != nullptr)
        TwoWayLinkArray::Link(m_Controller->GetUsers(), userList);
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller)
        return;
    m_Controller = controller;
    Rebuild();
}

// Frees the per-instance state and leaves its pointers null. m_ImageSize tells how the memory was
// made: nonzero is one block from MakeMemoryImage or SetMemoryImage, returned with a single
// Deallocate; zero is a memory that DestroyControllerMemory has to take down.
void AnimatorControllerPlayable::Cleanup()
{
    DestroyControllerInput(m_Memory.m_Input, m_Allocator);
    if (m_Memory.m_ImageSize != 0)
    {
        if (m_Memory.m_Memory != nullptr)
            m_Allocator.Deallocate(m_Memory.m_Memory);
    }
    else
    {
        DestroyControllerMemory(m_Memory.m_Memory, m_Allocator);
    }
    DestroyControllerWorkspace(m_Memory.m_Workspace, m_Allocator);
    m_Memory.m_Constant = nullptr;
    m_Memory.m_Input = nullptr;
    m_Memory.m_Memory = nullptr;
    m_Memory.m_Workspace = nullptr;
    m_Memory.m_ImageSize = 0;
    FreeMixers();
    m_MuscleClips.clear();
}

// Starts over from the asset: old state away, new state from the constant, then the graph.
// Parameter values, layer weights and state times of the old memory are not carried over. Without
// a controller or a constant the playable ends up uninitialised, and BuildGraph still runs to take
// down the old graph.
void AnimatorControllerPlayable::Rebuild()
{
    Cleanup();
    if (m_Controller != nullptr)
    {
        const ControllerConstant* constant = m_Controller->GetControllerConstant();
        if (constant != nullptr)
        {
            m_Memory.m_Constant = constant;
            m_Memory.m_Input = CreateControllerInput(*constant, m_Allocator);
            m_Memory.m_Memory = CreateControllerMemory(*constant, m_Allocator);
            m_Memory.m_Workspace = CreateControllerWorkspace(*constant, m_Allocator);
            // All or nothing: if one of the three could not be made, the others are freed too, so
            // later code can take a non-null memory as proof of the rest.
            if (m_Memory.m_Input == nullptr || m_Memory.m_Memory == nullptr || m_Memory.m_Workspace == nullptr)
                Cleanup();
        }
        const kinetra::AnimationSet* set = SetOf(m_Controller);
        if (set != nullptr)
        {
            // Kept index for index with set->m_Clips, with null for a clip that is missing or has
            // no valid muscle clip, so one clip index serves for both tables.
            m_MuscleClips.resize(set->m_ClipCount, nullptr);
            for (uint32_t i = 0; i < set->m_ClipCount; ++i)
            {
                const AnimationClip* clip = set->m_Clips[i].m_Clip;
                m_MuscleClips[i] = clip != nullptr ? GetMuscleClipIfValid(*clip) : nullptr;
            }
        }
    }
    BuildGraph();
}

// Detects a replaced constant by its address. After a Rebuild the former memory, workspace and
// mixers are gone, so callers must fetch those pointers again.
void AnimatorControllerPlayable::RebindIfChanged()
{
    const ControllerConstant* current = m_Controller != nullptr ? m_Controller->GetControllerConstant() : nullptr;
    if (current != m_Memory.m_Constant)
        Rebuild();
}

// Takes down the old inputs, last port first, then builds the layer mixer on input 0 with one
// motion set mixer per layer below it. Without a constant and memory the playable is left with no
// graph. If a mixer cannot be made, it returns with the layers built so far.
void AnimatorControllerPlayable::BuildGraph()
{
    for (int32_t i = GetInputCount() - 1; i >= 0; --i)
    {
        AnimationPlayable* input = GetAnimationInput(i);
        if (input == nullptr)
            continue;
        DisconnectAnimationInput(this, i);
        ReleaseRecursive(input);
        input->DestroyGraph(m_Allocator);
    }
    const ControllerConstant* constant = m_Memory.m_Constant;
    if (constant == nullptr || m_Memory.m_Memory == nullptr)
        return;
    AnimationLayerMixerPlayable* layerMixer = AnimationPlayable::Create<AnimationLayerMixerPlayable>(m_Allocator);
    if (layerMixer == nullptr)
        return;
    ConnectAnimationPlayables(layerMixer, this, 0, GetInputCount() > 0 ? 0 : -1);
    const uint32_t machines = constant->m_StateMachineArray.size();
    if (m_StateMachineMixers.empty())
    {
        m_StateMachineMixers.resize(machines);
        for (uint32_t j = 0; j < machines; ++j)
        {
            const StateMachineConstant* machine = constant->m_StateMachineArray[j].Get();
            m_StateMachineMixers[j].assign(machine != nullptr ? machine->m_MotionSetCount : 0, nullptr);
        }
    }
    for (uint32_t i = 0; i < constant->m_LayerArray.size(); ++i)
    {
        const LayerConstant* layer = constant->m_LayerArray[i].Get();
        AnimationMixerPlayable* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(m_Allocator);
        if (mixer == nullptr)
            return;
        // A mixer is connected even for a layer that is null or has a machine index out of range,
        // because input i of the layer mixer must stand for layer i; EvaluateController sets the
        // weights by that number.
        ConnectAnimationPlayables(mixer, layerMixer, 0, -1);
        // Two empty ports, 0 and 1, are made ahead for the states of this motion set;
        // SetMemoryImage empties the same two.
        mixer->SetInputConnection(nullptr, -1);
        mixer->SetInputConnection(nullptr, -1);
        mixer->SetGraphChanged(false);
        if (layer == nullptr || layer->m_StateMachineIndex >= machines)
            continue;
        MotionSetMixers& sets = m_StateMachineMixers[layer->m_StateMachineIndex];
        if (layer->m_StateMachineMotionSetIndex < sets.size())
            sets[layer->m_StateMachineMotionSetIndex] = mixer;
    }
}

AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    // Input 0 is only ever the layer mixer BuildGraph made.
    Playable* input = GetInput(0);
    return IsPlayableConnection(input) ? static_cast<AnimationLayerMixerPlayable*>(input) : nullptr;
}

AnimationMixerPlayable* AnimatorControllerPlayable::GetMotionSetMixer(uint32_t stateMachine, uint32_t motionSet) const
{
    if (stateMachine >= m_StateMachineMixers.size() || motionSet >= m_StateMachineMixers[stateMachine].size())
        return nullptr;
    return m_StateMachineMixers[stateMachine][motionSet];
}

void AnimatorControllerPlayable::PrepareFrame(const FrameData& data)
{
    UpdateController(data, false);
}

// Steps the controller by the time between the last frame and this one. In playback, after
// SetMemoryImage, an ordinary frame leaves the memory alone; forced overrides that.
void AnimatorControllerPlayable::UpdateController(const FrameData& data, bool forced)
{
    if (m_Controller == nullptr || GetInputCount() == 0 || m_Memory.m_Memory == nullptr)
        return;
    RebindIfChanged();
    // The memory is tested again because RebindIfChanged may have dropped it, when the new
    // constant is null or the build failed.
    if (m_Memory.m_Memory == nullptr || (!forced && m_Memory.m_Memory->m_InPlayback))
        return;
    const float delta = static_cast<float>(data.m_Time - data.m_LastTime);
    // m_FirstEval goes from 0 to 1 when time first moves, and from 1 to 2 in
    // AdvanceFirstEvaluation, so the state machines see 1 for the first real step. With deltas 0,
    // 0 and 0.02 it becomes 1 at the third.
    if (m_Memory.m_Memory->m_FirstEval == 0 && delta != 0.0f)
        m_Memory.m_Memory->m_FirstEval = 1;
    EvaluateController(delta);
}

void AnimatorControllerPlayable::AdvanceFirstEvaluation()
{
    if (m_Controller != nullptr && m_Memory.m_Memory != nullptr && m_Memory.m_Memory->m_FirstEval == 1)
        m_Memory.m_Memory->m_FirstEval = 2;
}

// Runs the state machines in order, then resets used triggers, then gives the layer mixer its
// weights. Returns false when state is missing or an evaluation was aborted, and true otherwise,
// even with no layer mixer to weight.
bool AnimatorControllerPlayable::EvaluateController(float deltaTime)
{
    const ControllerConstant* constant = m_Memory.m_Constant;
    ControllerMemory* memory = m_Memory.m_Memory;
    ControllerWorkspace* workspace = m_Memory.m_Workspace;
    if (constant == nullptr || memory == nullptr || workspace == nullptr)
        return false;
    ValueArray* values = memory->m_Values.Get();
    const uint32_t boolCount = values != nullptr ? values->m_BoolValues.size() : 0;
    // One flag for each bool value; the state machines get the array to mark used triggers, and
    // the loop further down resets those.
    if (workspace->m_TriggerResetFlags != nullptr)
        std::memset(workspace->m_TriggerResetFlags, 0, boolCount);
    workspace->m_CombinedOutputFlag = false;

    const kinetra::AnimationSet* set = SetOf(m_Controller);
    BlendTreeClipTable clipTable;
    clipTable.m_MuscleClips = m_MuscleClips.data();
    clipTable.m_Count = static_cast<uint32_t>(m_MuscleClips.size());
    const uint32_t machines = workspace->m_StateMachineCount;
    const uint32_t layers = constant->m_LayerArray.size();
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant* machine = constant->m_StateMachineArray[i].Get();
        if (machine == nullptr)
            continue;
        StateMachineInput input;
        input.m_DeltaTime = deltaTime;
        input.m_ExtraInput = m_Controller->GetExtraInput();
        input.m_Clips = set != nullptr ? set->m_Clips : nullptr;
        input.m_ClipCount = set != nullptr ? set->m_ClipCount : 0;
        input.m_MuscleClips = &clipTable;
        input.m_ControllerSpeed = m_Memory.m_Input->m_Speed;
        input.m_Values = values;
        // One weight array serves the state machines in turn, so it is zeroed for each before its
        // layers fill it.
        float* weights = workspace->m_MotionSetWeights;
        for (uint32_t m = 0; weights != nullptr && m < machine->m_MotionSetCount; ++m)
            weights[m] = 0.0f;
        for (uint32_t j = 0; j < layers; ++j)
        {
            const LayerConstant* layer = constant->m_LayerArray[j].Get();
            if (layer == nullptr || layer->m_StateMachineIndex != i || layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
                continue;
            const uint32_t set = layer->m_StateMachineMotionSetIndex;
            // Motion set 0 is the layer that drives the machine: it gets full weight and supplies
            // the layer index and the request. A further set counts with its layer weight if it
            // affects timing, else with 0. With sets 1 and 2 at layer weights 0.5 and 0.8, the
            // second without timing, the weights are 1, 0.5, 0.
            if (set == 0)
            {
                if (weights != nullptr)
                    weights[0] = 1.0f;
                input.m_LayerRequest = m_Memory.m_Input->m_LayerRequests != nullptr ? &m_Memory.m_Input->m_LayerRequests[j] : nullptr;
                input.m_LayerIndex = static_cast<int32_t>(j);
            }
            else if (weights != nullptr)
            {
                weights[set] = layer->m_SyncedLayerAffectsTiming ? memory->m_LayerWeights[j] : 0.0f;
            }
        }
        input.m_MotionSetWeights = weights;
        input.m_FirstEval = memory->m_FirstEval;
        // Without an owner there is nobody to message and nobody who could go away.
        input.m_Sender = m_Sender.m_Owner != nullptr ? &m_Sender : nullptr;
        input.m_Allocator = &m_Allocator;

        StateMachineWorkspace& machineWorkspace = *workspace->m_StateMachineWorkspace[i];
        machineWorkspace.m_ValueConstant = constant->m_Values.Get();
        machineWorkspace.m_TriggerResetFlags = &workspace->m_TriggerResetFlags;
        StateMachineOutput& output = *workspace->m_StateMachineOutput[i];
        output.m_MotionSetMixers = m_StateMachineMixers[i].empty() ? nullptr : m_StateMachineMixers[i].data();
        StateMachineMemory* machineMemory = memory->m_StateMachineMemory[i].Get();
        if (machineMemory == nullptr)
            continue;
        const bool aborted = EvaluateStateMachine(*machine, input, output, *machineMemory, machineWorkspace);
        // After an abort nothing more of this evaluation is touched: the remaining machines, the
        // trigger reset and the layer weights are all skipped, since the state may have gone away
        // during the callbacks.
        if (aborted || IsEvaluationAborted(input.m_Sender))
            return false;
        workspace->m_CombinedOutputFlag = workspace->m_CombinedOutputFlag || output.m_IKOnFeet;
    }

    // Triggers reset only now, so every state machine saw the same triggers this frame.
    for (uint32_t i = 0; workspace->m_TriggerResetFlags != nullptr && i < boolCount; ++i)
    {
        // values is not null here: with no value array boolCount is 0 and the loop does not run.
        if (workspace->m_TriggerResetFlags[i])
            values->m_BoolValues[i] = false;
    }

    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (layerMixer == nullptr)
        return true;
    for (uint32_t i = 0; i < layers; ++i)
    {
        const LayerConstant* layer = constant->m_LayerArray[i].Get();
        float weight = 1.0f;
        // Layer 0 has weight 1 whatever m_LayerWeights says. Another layer gets the automatic
        // weight of its motion set times its own: 0.5 and 0.8 give 0.4. Without a layer, machine
        // memory or matching set the automatic weight is 0, which mutes the layer.
        if (i != 0)
        {
            const StateMachineMemory* machineMemory = layer != nullptr && layer->m_StateMachineIndex < machines ? memory->m_StateMachineMemory[layer->m_StateMachineIndex].Get() : nullptr;
            const uint32_t set = layer != nullptr ? layer->m_StateMachineMotionSetIndex : 0;
            const float autoWeight = machineMemory != nullptr && set < machineMemory->m_MotionSetAutoWeightArray.size() ? machineMemory->m_MotionSetAutoWeightArray[set] : 0.0f;
            weight = autoWeight * memory->m_LayerWeights[i];
        }
        layerMixer->SetInputWeight(static_cast<int32_t>(i), weight);
        if (AnimationLayerRecord* record = layerMixer->GetLayer(static_cast<int32_t>(i)))
            record->m_Additive = layer != nullptr && layer->m_LayerBlendingMode == kLayerBlendingAdditive;
    }
    return true;
}

// Lets go of the controller before the base class does its part; Rebuild with a null controller
// frees the state and the graph.
void AnimatorControllerPlayable::ReleaseScriptHandle()
{
    if (IsMemoryAllocated() && m_Controller != nullptr)
    {
        m_Controller = nullptr;
        Rebuild();
    }
    AnimationPlayable::ReleaseScriptHandle();
}

// Once the base class has evaluated, animated values are copied into the parameters they are
// mapped to, for the state machines to read on their next run. Those are the parameters that
// FindParameter refuses to setters.
void AnimatorControllerPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    AnimationPlayable::Evaluate(constant, input, output);
    const kinetra::AnimationSet* set = SetOf(m_Controller);
    if (set == nullptr || m_Memory.m_Memory == nullptr || m_Memory.m_Constant == nullptr || output.m_Values == nullptr)
        return;
    const ValueArrayConstant* parameters = m_Memory.m_Constant->m_Values.Get();
    ValueArray* values = m_Memory.m_Memory->m_Values.Get();
    if (set->m_Values == nullptr || parameters == nullptr || values == nullptr || set->m_ParameterToValue == nullptr)
        return;
    CopyValueArrayFromMapped(*set->m_Values, *output.m_Values, *parameters, *values, set->m_ParameterToValue);
}

// Adds one entry for each reference in the controller's list, null for one that does not resolve,
// so callers must test the entries.
void AnimatorControllerPlayable::CollectAnimationClips(std::vector<AnimationClip*>& clips)
{
    if (m_Controller == nullptr || m_Memory.m_Memory == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
        clips.push_back(clip.Dereference());
}

// Clears the graph-changed marks, then prepares each layer's mixer with that layer's own output;
// the output passed in stays unused.
void AnimatorControllerPlayable::PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput&)
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (m_Controller == nullptr || layerMixer == nullptr || m_Memory.m_Constant == nullptr)
        return;
    SetGraphChanged(false);
    layerMixer->SetGraphChanged(false);
    for (uint32_t i = 0; i < m_Memory.m_Constant->m_LayerArray.size(); ++i)
    {
        AnimationPlayable* input = layerMixer->GetAnimationInput(static_cast<int32_t>(i));
        const AnimationEvaluationOutput* layerOutput = layerMixer->GetLayerOutput(static_cast<int32_t>(i));
        if (input != nullptr && layerOutput != nullptr)
            input->PrepareEvaluation(constant, *const_cast<AnimationEvaluationOutput*>(layerOutput));
        const LayerConstant* layer = m_Memory.m_Constant->m_LayerArray[i].Get();
        // The mask points into the controller constant, so the record must not be used after that
        // constant is gone.
        if (AnimationLayerRecord* record = layerMixer->GetLayer(static_cast<int32_t>(i)))
            record->m_HumanPoseMask = layer != nullptr ? &layer->m_BodyMask : nullptr;
    }
}

void AnimatorControllerPlayable::CollectControllerPlayables(std::vector<AnimationPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectControllerPlayables(playables);
}

// Makes this playable's behaviour instances and tells the sender its owner; with a non-null owner
// EvaluateController passes the sender along from then on. owner must point to an
// IStateMachineOwner, since it comes as void* and is cast unchecked. A filled list is not made
// again, but the call still goes on to the base class.
void AnimatorControllerPlayable::CreateStateMachineBehaviours(void* owner)
{
    if (m_Controller != nullptr && m_Behaviours.empty() && m_Controller->GetControllerConstant() != nullptr)
    {
        const StateMachineBehaviourList& stored = m_Controller->GetStateMachineBehaviours();
        // Same length and order as the asset's list, with null for a behaviour without a usable
        // script, because the asset's index table refers to positions: if entry 1 of 3 is missing,
        // entry 2 must stay 2.
        m_Behaviours.resize(stored.size());
        m_Sender.m_Owner = static_cast<const IStateMachineOwner*>(owner);
        m_Sender.m_Controller = this;
        for (size_t i = 0; i < stored.size(); ++i)
        {
            TarmicBehaviour* behaviour = stored[i].Dereference();
            if (behaviour == nullptr || behaviour->GetScriptCache() == nullptr || behaviour->GetScriptCache()->GetClass() == nullptr)
                continue;
            if (IsSharedBehaviour(*behaviour))
            {
                m_Behaviours[i] = PPtr<TarmicBehaviour>(behaviour);
                continue;
            }
            Object* clone = CloneObject(behaviour);
            if (clone != nullptr && clone->GetClassIDVirtual() == TarmicBehaviour::kClassID)
            {
                m_Behaviours[i] = PPtr<TarmicBehaviour>(static_cast<TarmicBehaviour*>(clone));
                clone->SetHideFlags(kClonedBehaviourHideFlags);
            }
        }
    }
    AnimationPlayable::CreateStateMachineBehaviours(owner);
}

// Destroys the clones and just forgets the shared instances. The emptied list lets
// CreateStateMachineBehaviours run again.
void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    for (const PPtr<TarmicBehaviour>& reference : m_Behaviours)
    {
        TarmicBehaviour* behaviour = reference.Dereference();
        if (behaviour != nullptr && !IsSharedBehaviour(*behaviour))
            DestroyObjectImmediately(behaviour);
    }
    m_Behaviours.clear();
}

void AnimatorControllerPlayable::DeallocateMemory()
{
    RebindIfChanged();
    AnimationPlayable::DeallocateMemory();
}

// Finds the parameter behind an id; slot is written only on kParameterDone. The tests run in
// order: state present, id known, not driven by a curve (for setters), type right. So setting a
// curve-driven parameter with the wrong type reports the curve.
uint32_t AnimatorControllerPlayable::FindParameter(uint32_t id, uint32_t type1, uint32_t type2, bool setter, uint32_t& slot) const
{
    if (m_Memory.m_Memory == nullptr || m_Memory.m_Constant == nullptr)
        return kParameterNotInitialised;
    const ValueArrayConstant* parameters = m_Memory.m_Constant->m_Values.Get();
    const int32_t index = m_Memory.m_Workspace != nullptr ? FindValueIndex(m_Memory.m_Workspace->m_ParameterIndex, id) : FindValueIndex(parameters, id);
    if (index < 0)
        return kParameterMissing;
    if (setter)
    {
        const kinetra::AnimationSet* set = SetOf(m_Controller);
        // An entry of -1 means that no animated value feeds the parameter, so it may be set.
        if (set != nullptr && set->m_ParameterToValue != nullptr && static_cast<uint32_t>(index) < set->m_ParameterCount && set->m_ParameterToValue[index] != -1)
            return kParameterDrivenByCurve;
    }
    const ValueConstant& value = parameters->m_ValueArray[static_cast<uint32_t>(index)];
    if (value.m_Type != type1 && value.m_Type != type2)
        return kParameterWrongType;
    // m_Index counts within the array of its type, not among all parameters: with float, bool,
    // float, the third has index 2 but float slot 1.
    slot = value.m_Index;
    return kParameterDone;
}

namespace
{
    template<class T>
    bool InRange(const BlobArray<T>& array, uint32_t slot)
    {
        return slot < array.size();
    }

    // One parameter's value in the controller memory's typed array, when the search found its slot.
    template<class Member, class T>
    void StoreParameter(ValueArray* values, Member member, uint32_t slot, T value)
    {
        if (values != nullptr && InRange(values->*member, slot))
            (values->*member)[slot] = value;
    }

    // Leaves value untouched when there is no array or the slot is out of range, so the getters
    // set their default first.
    template<class Member, class T>
    void LoadParameter(ValueArray* values, Member member, uint32_t slot, T& value)
    {
        if (values != nullptr && InRange(values->*member, slot))
            value = (values->*member)[slot];
    }
}

uint32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    uint32_t slot = 0;
    const uint32_t result = FindParameter(id, kValueTypeFloat, kValueTypeFloat, true, slot);
    // The array stays null unless the search succeeded. slot is still 0 after a failed search, and
    // without this guard the first float would be overwritten.
    ValueArray* values = result == kParameterDone ? m_Memory.m_Memory->m_Values.Get() : nullptr;
    StoreParameter(values, &ValueArray::m_FloatValues, slot, value);
    return result;
}

uint32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value)
{
    uint32_t slot = 0;
    value = 0.0f;
    const uint32_t result = FindParameter(id, kValueTypeFloat, kValueTypeFloat, false, slot);
    ValueArray* values = result == kParameterDone ? m_Memory.m_Memory->m_Values.Get() : nullptr;
    LoadParameter(values, &ValueArray::m_FloatValues, slot, value);
    return result;
}

uint32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    uint32_t slot = 0;
    const uint32_t result = FindParameter(id, kValueTypeInt, kValueTypeInt, true, slot);
    ValueArray* values = result == kParameterDone ? m_Memory.m_Memory->m_Values.Get() : nullptr;
    StoreParameter(values, &ValueArray::m_IntValues, slot, value);
    return result;
}

uint32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value)
{
    uint32_t slot = 0;
    value = 0;
    const uint32_t result = FindParameter(id, kValueTypeInt, kValueTypeInt, false, slot);
    ValueArray* values = result == kParameterDone ? m_Memory.m_Memory->m_Values.Get() : nullptr;
    LoadParameter(values, &ValueArray::m_IntValues, slot, value);
    return result;
}

// Accepts bools and triggers, as both are kept in m_BoolValues; SetTrigger and ResetTrigger come
// through here.
uint32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    uint32_t slot = 0;
    const uint32_t result = FindParameter(id, kValueTypeBool, kValueTypeTrigger, true, slot);
    ValueArray* values = result == kParameterDone ? m_Memory.m_Memory->m_Values.Get() : nullptr;
    StoreParameter(values, &ValueArray::m_BoolValues, slot, value);
    return result;
}

uint32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value)
{
    uint32_t slot = 0;
    value = false;
    const uint32_t result = FindParameter(id, kValueTypeBool, kValueTypeTrigger, false, slot);
    ValueArray* values = result == kParameterDone ? m_Memory.m_Memory->m_Values.Get() : nullptr;
    LoadParameter(values, &ValueArray::m_BoolValues, slot, value);
    return result;
}

uint32_t AnimatorControllerPlayable::ResetTrigger(uint32_t id)
{
    return SetBool(id, false);
}

// The trigger stays true until a state machine uses it and EvaluateController resets it, or until
// ResetTrigger.
uint32_t AnimatorControllerPlayable::SetTrigger(uint32_t id)
{
    return SetBool(id, true);
}

// Before initialisation the layer count is 0, so any index fails, and no warning is logged then.
bool AnimatorControllerPlayable::ValidateLayerIndex(int32_t index) const
{
    if (index >= 0 && index < GetLayerCount())
        return true;
    if (IsInitialized())
    {
        std::string message;
        FormatString(message, "Invalid Layer Index '%d'", index);
        WarningStringObject(message.c_str(), m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
    }
    return false;
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsInitialized() && m_Memory.m_Constant != nullptr ? static_cast<int32_t>(m_Memory.m_Constant->m_LayerArray.size()) : 0;
}

// Layers on the same state machine get the same memory, so a layer with a further motion set
// reports the states of the layer that drives the machine.
const StateMachineMemory* AnimatorControllerPlayable::GetStateMachineMemory(int32_t layer) const
{
    if (!IsInitialized() || layer < 0 || layer >= GetLayerCount())
        return nullptr;
    const LayerConstant* constant = m_Memory.m_Constant->m_LayerArray[static_cast<uint32_t>(layer)].Get();
    if (constant == nullptr || constant->m_StateMachineIndex >= m_Memory.m_Memory->m_StateMachineMemory.size())
        return nullptr;
    return m_Memory.m_Memory->m_StateMachineMemory[constant->m_StateMachineIndex].Get();
}

bool AnimatorControllerPlayable::IsInTransition(int32_t layer) const
{
    const StateMachineMemory* memory = GetStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

float AnimatorControllerPlayable::GetLayerWeight(int32_t layer) const
{
    if (!ValidateLayerIndex(layer))
        return 0.0f;
    return m_Memory.m_Memory->m_LayerWeights[static_cast<uint32_t>(layer)];
}

void AnimatorControllerPlayable::SetLayerWeight(int32_t layer, float weight)
{
    if (ValidateLayerIndex(layer))
        m_Memory.m_Memory->m_LayerWeights[static_cast<uint32_t>(layer)] = weight;
}

// which selects the current (0), next (1) or exit (2) state. Outside a transition there is no next
// state; that case and any other value give 0xFFFFFFFF, which GetStateInfo turns down as past the
// state array. Returns 1 if out was filled, else 0 with out untouched.
int32_t AnimatorControllerPlayable::GetAnimatorStateInfo(int32_t layer, int32_t which, AnimationStateInformation& out) const
{
    if (!ValidateLayerIndex(layer))
        return 0;
    const StateMachineMemory* memory = GetStateMachineMemory(layer);
    if (memory == nullptr)
        return 0;
    uint32_t index = 0xFFFFFFFFu;
    if (which == 0)
        index = memory->m_CurrentStateIndex;
    else if (which == 1)
        index = memory->m_InTransition ? memory->m_NextStateIndex : 0xFFFFFFFFu;
    else if (which == 2)
        index = memory->m_ExitStateIndex;
    return GetStateInfo(layer, index, out);
}

int32_t AnimatorControllerPlayable::GetStateInfo(int32_t layer, uint32_t stateIndex, AnimationStateInformation& out) const
{
    const StateMachineMemory* memory = GetStateMachineMemory(layer);
    if (memory == nullptr)
        return 0;
    const LayerConstant* layerConstant = m_Memory.m_Constant->m_LayerArray[static_cast<uint32_t>(layer)].Get();
    const StateMachineConstant* machine = m_Memory.m_Constant->m_StateMachineArray[layerConstant->m_StateMachineIndex].Get();
    if (machine == nullptr || stateIndex >= machine->m_StateConstantArray.size())
        return 0;
    const StateConstant* state = machine->m_StateConstantArray[stateIndex].Get();
    if (state == nullptr)
        return 0;
    out.m_NameID = state->m_NameID;
    out.m_PathID = state->m_PathID;
    out.m_FullPathID = state->m_FullPathID;
    if (stateIndex == memory->m_CurrentStateIndex)
    {
        out.m_NormalizedTime = memory->m_CurrentStatePreviousTime;
        out.m_Duration = memory->m_CurrentStateDuration;
        out.m_SpeedModifier = memory->m_CurrentStateSpeedModifier;
    }
    else if (stateIndex == memory->m_NextStateIndex)
    {
        out.m_NormalizedTime = memory->m_NextStatePreviousTime;
        out.m_Duration = memory->m_NextStateDuration;
        out.m_SpeedModifier = memory->m_NextStateSpeedModifier;
    }
    else
    {
        // A state that is neither current nor next counts as played to the end, 1.0, with the exit
        // state's duration and speed modifier.
        out.m_NormalizedTime = 1.0f;
        out.m_Duration = memory->m_ExitStateDuration;
        out.m_SpeedModifier = memory->m_ExitStateSpeedModifier;
    }
    out.m_Speed = state->m_Speed;
    out.m_TagID = state->m_TagID;
    out.m_Loop = state->m_Loop ? 1u : 0u;
    return 1;
}

// Swaps the memory for a copy in a single block and notes its size, which from then on marks it as
// an image for Cleanup and SetMemoryImage. A memory that is already an image is left alone.
void AnimatorControllerPlayable::MakeMemoryImage()
{
    if (m_Memory.m_Memory == nullptr || m_Memory.m_ImageSize != 0)
        return;
    size_t size = 0;
    ControllerMemory* image = CopyControllerMemoryToBlock(*m_Memory.m_Memory, m_Allocator, &size);
    if (image == nullptr)
        return;
    // The old memory goes only after the copy exists, so a failed copy leaves the playable as it
    // was.
    DestroyControllerMemory(m_Memory.m_Memory, m_Allocator);
    m_Memory.m_Memory = image;
    m_Memory.m_ImageSize = static_cast<uint32_t>(size);
}

// Replaces the running memory by a copy of source and puts the playable into playback. An existing
// image block is used again if the copy fits; otherwise a new block is taken and the old memory is
// freed in the way it was made.
void AnimatorControllerPlayable::SetMemoryImage(const ControllerMemory& source)
{
    if (m_Memory.m_Memory == nullptr)
        return;
    ControllerMemory* copy = nullptr;
    size_t size = 0;
    if (m_Memory.m_ImageSize != 0)
    {
        // The image of a memory of the same controller has the same size, so it fits in place.
        kinetra::memory::InPlaceAllocator inPlace(m_Memory.m_Memory, m_Memory.m_ImageSize);
        copy = CopyControllerMemoryToBlock(source, inPlace, &size);
        // Keeps the size of the block, not of the copy: 80 bytes put into a 100-byte block leave
        // 100, so the next image can use the whole block.
        if (copy != nullptr)
            size = m_Memory.m_ImageSize;
    }
    if (copy == nullptr)
    {
        copy = CopyControllerMemoryToBlock(source, m_Allocator, &size);
        if (copy == nullptr)
            return;
        if (m_Memory.m_ImageSize != 0)
            m_Allocator.Deallocate(m_Memory.m_Memory);
        else
            DestroyControllerMemory(m_Memory.m_Memory, m_Allocator);
    }
    m_Memory.m_Memory = copy;
    m_Memory.m_ImageSize = static_cast<uint32_t>(size);
    // From here on PrepareFrame does not advance the controller while the flag is set; a forced
    // update still does.
    copy->m_InPlayback = true;
    for (MotionSetMixers& sets : m_StateMachineMixers)
    {
        for (AnimationMixerPlayable* mixer : sets)
        {
            if (mixer == nullptr)
                continue;
            // Both ports are emptied: states connected for the replaced memory would otherwise
            // stay in the graph beside the restored state.
            for (int32_t port = 1; port >= 0; --port)
            {
                AnimationPlayable* state = port < mixer->GetInputCount() ? mixer->GetAnimationInput(port) : nullptr;
                if (state == nullptr)
                    continue;
                DisconnectAnimationInput(mixer, port);
                ReleaseRecursive(state);
                state->DestroyGraph(m_Allocator);
            }
        }
    }
}

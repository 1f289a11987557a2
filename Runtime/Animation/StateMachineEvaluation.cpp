// The per-frame run of one state machine over its motion-set mixers.
#include "Runtime/Animation/StateMachineEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/AnimationBindings/AnimationSet.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace kinetra
{
namespace
{
    // Stands for the duration of a state whose speed is 0. Code that divides by a duration or
    // scales by one tests for it with isinf first, because 0 times infinity is NaN and a NaN would
    // spread into the times and weights kept in memory.
    const float kInfinity = std::numeric_limits<float>::infinity();

    // The two inputs of a motion-set mixer. Port 0 plays the current state or, after an
    // interruption, a captured pose; port 1 plays the destination of a transition.
    enum Port : int32_t
    {
        kPortCurrent = 0,
        kPortNext = 1,
    };

    // Every playable below a motion-set mixer is one this run created, so the ports hold animation
    // playables only; the checked cast would dominate the run's cost.
    AnimationPlayable* Input(const Playable* playable, int32_t port)
    {
        Playable* input = playable->GetInput(port);
        return IsPlayableConnection(input) ? static_cast<AnimationPlayable*>(input) : nullptr;
    }

    // The mixer table arrives untyped and is not bounds-checked here: it must hold an entry for
    // each of the constant's motion sets. A missing table gives null like a missing mixer, so
    // callers need one test for both.
    AnimationMixerPlayable* MotionSetMixer(const StateMachineOutput& output, uint32_t motionSet)
    {
        AnimationMixerPlayable* const* mixers = static_cast<AnimationMixerPlayable* const*>(output.m_MotionSetMixers);
        return mixers != nullptr ? mixers[motionSet] : nullptr;
    }

    AnimationPlayable* PortPlayable(const StateMachineOutput& output, uint32_t motionSet, int32_t port)
    {
        AnimationMixerPlayable* mixer = MotionSetMixer(output, motionSet);
        return mixer != nullptr ? Input(mixer, port) : nullptr;
    }

    // Null for an index past the array, so an index of 0xFFFFFFFF or one kept from a larger state
    // machine ends in the callers' null checks instead of a read out of bounds.
    const StateConstant* State(const StateMachineConstant& constant, uint32_t index)
    {
        return index < constant.m_StateConstantArray.size() ? constant.m_StateConstantArray[index].Get() : nullptr;
    }

    // Uses floor rather than a cast, so negative times wrap upwards too: 2.25 gives 0.25 and -0.25
    // gives 0.75.
    float Fraction(float t)
    {
        return t - std::floor(t);
    }

    // An index past the table and an entry without a clip both give null. CreateStatePlayable and
    // LeafInput use this same test, which keeps their idea of a present clip identical.
    const AnimationClip* TableClip(const StateMachineInput& input, uint32_t clipIndex)
    {
        if (input.m_Clips == nullptr || clipIndex >= input.m_ClipCount)
            return nullptr;
        return input.m_Clips[clipIndex].m_Clip;
    }

    // The state playable's input that plays the leaf with this ordinal, or -1: only leaves whose
    // clip exists have an input, in leaf order.
    int32_t LeafInput(const BlendTreeConstant& tree, const StateMachineInput& input, uint32_t leafOrdinal)
    {
        // Two counters run side by side: ordinal counts the tree's leaves, port just those with a
        // clip. With leaves A, B and C where B has no clip, ordinal 2 gives port 1 and ordinal 1
        // gives -1. The walk must skip the same nodes as CreateStatePlayable, or weights land on
        // the wrong clips.
        int32_t port = 0;
        uint32_t ordinal = 0;
        for (uint32_t i = 0; i < tree.m_NodeArray.size(); ++i)
        {
            const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
            if (node == nullptr || node->m_ClipID == 0xFFFFFFFFu)
                continue;
            const bool present = TableClip(input, node->m_ClipID) != nullptr;
            if (ordinal == leafOrdinal)
                return present ? port : -1;
            if (present)
                ++port;
            ++ordinal;
        }
        return -1;
    }

    // Looks a parameter up by ID and accepts it when its type matches. The slot is the position in
    // the value array of that type, not in the constant's list, and callers still compare it with
    // that array's size. An ID of 0 means that no parameter is bound; on false the slot is left
    // untouched.
    bool FindParameter(const StateMachineWorkspace& workspace, uint32_t id, uint32_t type, uint32_t& slot)
    {
        if (id == 0)
            return false;
        const int32_t index = FindValueIndex(workspace.m_ValueConstant, id);
        if (index < 0)
            return false;
        const ValueConstant& value = workspace.m_ValueConstant->m_ValueArray[static_cast<uint32_t>(index)];
        if (value.m_Type != type)
            return false;
        slot = value.m_Index;
        return true;
    }

    // Empties a port and destroys the whole tree below it; a port that is already empty is left
    // alone. The mixer is disconnected before the tree is released and destroyed, so it does not
    // keep an input that points at freed memory.
    void DestroyPort(AnimationMixerPlayable& mixer, int32_t port, memory::Allocator& allocator)
    {
        AnimationPlayable* playable = Input(&mixer, port);
        if (playable == nullptr)
            return;
        DisconnectAnimationInput(&mixer, port);
        ReleaseRecursive(playable);
        playable->DestroyGraph(allocator);
    }

    // Clips with no weight get kStateMessagesNone whatever the caller asks for, so a clip that is
    // not heard in the blend does not report the state's events. The result depends on the weights
    // at the time of the call, which EvaluateStateBlendTrees rewrites later in the frame.
    void SetClipMessageKinds(AnimationPlayable* statePlayable, uint32_t kinds)
    {
        if (statePlayable == nullptr)
            return;
        for (int32_t i = 0; i < statePlayable->GetInputCount(); ++i)
        {
            AnimationPlayable* clip = Input(statePlayable, i);
            if (clip == nullptr)
                continue;
            clip->SetMessageKinds(statePlayable->GetInputWeight(i) > 0.0f ? kinds : kStateMessagesNone);
        }
    }

    // Every clip playable of the port, over every motion set.
    void SetStateClipEventFlags(const StateMachineConstant& constant, const StateMachineOutput& output, int32_t port, uint32_t kinds)
    {
        for (uint32_t m = 0; m < constant.m_MotionSetCount; ++m)
            SetClipMessageKinds(PortPlayable(output, m, port), kinds);
    }

    // Builds a mixer with one paused clip playable per leaf that has a clip, in node order. A
    // state with no blend tree for this motion set still gets a mixer, with no inputs, which
    // EvaluateState treats as nothing to play.
    AnimationMixerPlayable* CreateStatePlayable(const StateConstant& state, uint32_t motionSet, const StateMachineInput& input)
    {
        AnimationMixerPlayable* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(*input.m_Allocator);
        if (mixer == nullptr)
            return nullptr;
        const BlendTreeConstant* tree = GetStateBlendTree(state, motionSet);
        for (uint32_t i = 0; tree != nullptr && i < tree->m_NodeArray.size(); ++i)
        {
            const BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
            if (node == nullptr || node->m_ClipID == 0xFFFFFFFFu)
                continue;
            AnimationClip* clip = const_cast<AnimationClip*>(TableClip(input, node->m_ClipID));
            if (clip == nullptr)
                continue;
            AnimationClipPlayable* clipPlayable = AnimationPlayable::Create<AnimationClipPlayable>(*input.m_Allocator);
            // Stops instead of going on to the next leaf: a gap here would shift the later clips
            // to lower ports than LeafInput computes. The leaves left over then map past the input
            // count, which EvaluateStateBlendTrees checks for.
            if (clipPlayable == nullptr)
                break;
            clipPlayable->SetClip(clip);
            // The state machine drives the time; the clip must not advance it on its own.
            clipPlayable->SetPlayState(Playable::kPlayStatePaused);
            ConnectAnimationPlayables(clipPlayable, mixer, 0, -1);
        }
        return mixer;
    }

    // Replaces what the port plays in each motion set that has a mixer. With no such state or no
    // allocator nothing is touched, and the port keeps its old playables.
    void CreateStatePlayables(const StateMachineConstant& constant, uint32_t stateIndex, int32_t port, const StateMachineInput& input, const StateMachineOutput& output)
    {
        const StateConstant* state = State(constant, stateIndex);
        if (state == nullptr || input.m_Allocator == nullptr)
            return;
        for (uint32_t m = 0; m < constant.m_MotionSetCount; ++m)
        {
            AnimationMixerPlayable* mixer = MotionSetMixer(output, m);
            if (mixer == nullptr)
                continue;
            // The old tree goes first, so the port is free for the new one. If creation fails, the
            // port stays empty and a later run can try again.
            DestroyPort(*mixer, port, *input.m_Allocator);
            AnimationMixerPlayable* playable = CreateStatePlayable(*state, m, input);
            if (playable != nullptr)
                ConnectAnimationPlayables(playable, mixer, 0, port);
        }
    }

    // Moves the destination's playables from port 1 to port 0 without rebuilding them, so the
    // clips go on with the state they hold.
    void PromoteNextStatePlayables(const StateMachineConstant& constant, const StateMachineOutput& output, memory::Allocator& allocator)
    {
        for (uint32_t m = 0; m < constant.m_MotionSetCount; ++m)
        {
            AnimationMixerPlayable* mixer = MotionSetMixer(output, m);
            // A mixer with fewer than two inputs has not yet had a destination connected, so there
            // is no port 1 to read.
            if (mixer == nullptr || mixer->GetInputCount() < 2)
                continue;
            // Happens before the destination is looked up, so a motion set without one ends with
            // port 0 empty instead of still playing the state that was left.
            DestroyPort(*mixer, kPortCurrent, allocator);
            AnimationPlayable* next = Input(mixer, kPortNext);
            if (next == nullptr)
                continue;
            // The playable has to leave port 1 before it joins port 0, or it would hang on the
            // mixer twice. The emptied port 1 is also what stops a second promotion on the next
            // run.
            DisconnectAnimationInput(mixer, kPortNext);
            ConnectAnimationPlayables(next, mixer, 0, kPortCurrent);
        }
    }

    // Freezes what the current side blended so far: the interrupted transition becomes the source.
    void FreezeCurrentSide(const StateMachineConstant& constant, const StateMachineOutput& output, memory::Allocator& allocator)
    {
        for (uint32_t m = 0; m < constant.m_MotionSetCount; ++m)
        {
            AnimationMixerPlayable* mixer = MotionSetMixer(output, m);
            if (mixer == nullptr)
                continue;
            // The source state's own clips are dropped here. While m_InInterruptedTransition is
            // set, EvaluateStateMachine does not evaluate the current state, so nothing expects
            // clip playables in this port.
            DestroyPort(*mixer, kPortCurrent, allocator);
            AnimationPosePlayable* pose = AnimationPlayable::Create<AnimationPosePlayable>(allocator);
            if (pose == nullptr)
                continue;
            pose->m_Capture = true;
            ConnectAnimationPlayables(pose, mixer, 0, kPortCurrent);
        }
    }

    // Without a weight array the first motion set counts fully and the others not at all. A given
    // array needs an entry for each motion set, as the index is not checked.
    float MotionSetWeight(const StateMachineInput& input, uint32_t motionSet)
    {
        if (input.m_MotionSetWeights != nullptr)
            return input.m_MotionSetWeights[motionSet];
        return motionSet == 0 ? 1.0f : 0.0f;
    }

    // Evaluates the state's blend tree in each motion set, passes leaf weights and state data to
    // the clip playables in the port, and returns the duration blended over the motion sets. The
    // duration is computed even when the port has no playable. It is 0 when there are no records
    // or no trees, which EvaluateState replaces by 1.
    float EvaluateStateBlendTrees(const StateConstant& state, const StateMachineConstant& constant, const StateMachineInput& input, const StateMachineWorkspace& workspace, const StateMachineOutput& output, int32_t port)
    {
        bool mirror = state.m_Mirror;
        float cycleOffset = state.m_CycleOffset;
        uint32_t slot = 0;
        const ValueArray& values = *input.m_Values;
        // A bound parameter replaces the state's own value; if it is missing, of another type or
        // past the values, the constant from the state stays in force.
        if (FindParameter(workspace, state.m_MirrorParamID, kValueTypeBool, slot) && slot < values.m_BoolValues.size())
            mirror = values.m_BoolValues[slot];
        if (FindParameter(workspace, state.m_CycleOffsetParamID, kValueTypeFloat, slot) && slot < values.m_FloatValues.size())
            cycleOffset = values.m_FloatValues[slot];
        // The clamp comes before the half-cycle shift, so a mirrored state has an offset between
        // 0.5 and 1.5. An offset of 0.7 becomes 1.2 when mirrored, and is not wrapped here.
        cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);
        if (mirror)
            cycleOffset += 0.5f;

        const BlendTreeRecords* records = workspace.m_BlendTreeRecords;
        // The records may have been made for fewer motion sets than the constant has; the smaller
        // count keeps the reads of inputs, outputs and workspaces in bounds.
        const uint32_t motionSets = records != nullptr ? std::min(constant.m_MotionSetCount, records->m_MotionSetCount) : 0;
        const BlendTreeClipTable noClips;
        for (uint32_t m = 0; m < motionSets; ++m)
        {
            const BlendTreeConstant* tree = GetStateBlendTree(state, m);
            if (tree == nullptr)
                continue;
            BlendTreeInput& treeInput = *records->m_Inputs[m];
            treeInput.m_ValueConstant = workspace.m_ValueConstant;
            treeInput.m_Values = input.m_Values;
            BlendTreeOutput& treeOutput = *records->m_Outputs[m];
            EvaluateBlendTree(*tree, treeInput, treeOutput, *records->m_Workspaces[m], input.m_MuscleClips != nullptr ? *input.m_MuscleClips : noClips);

            AnimationPlayable* statePlayable = PortPlayable(output, m, port);
            if (statePlayable == nullptr)
                continue;
            // The output lists the leaves that take part this time, so a leaf that dropped out
            // would otherwise keep the weight of the last frame.
            for (int32_t i = 0; i < statePlayable->GetInputCount(); ++i)
                statePlayable->SetInputWeight(i, 0.0f);
            // A clip index of -1 ends the list before its capacity. The capacity is tested first,
            // so a completely full list needs no end mark.
            for (uint32_t l = 0; l < treeOutput.m_Capacity && treeOutput.m_Leaves[l].m_ClipIndex != -1; ++l)
            {
                const BlendTreeLeaf& leaf = treeOutput.m_Leaves[l];
                const int32_t inputIndex = LeafInput(*tree, input, leaf.m_LeafIndex);
                if (inputIndex < 0 || inputIndex >= statePlayable->GetInputCount())
                    continue;
                statePlayable->SetInputWeight(inputIndex, leaf.m_Weight);
                AnimationPlayable* leafInput = Input(statePlayable, inputIndex);
                // This test is what permits the cast below it: a captured pose can also be an
                // input of the state playable, and it has no asset.
                if (leafInput == nullptr || leafInput->GetAnimationAsset() == nullptr)
                    continue;
                AnimationClipPlayable* clip = static_cast<AnimationClipPlayable*>(leafInput);
                // The sign of the state's speed survives here, whereas EvaluateState uses its
                // absolute value to advance time. A speed of -2 on a leaf with a reciprocal
                // duration of 0.5 gives -1.
                clip->m_StateSpeed = state.m_Speed * leaf.m_ReciprocalDuration;
                // Two mirrors cancel out: a mirrored leaf in a mirrored state plays unmirrored.
                clip->m_Mirror = leaf.m_Mirror != mirror;
                clip->m_CycleOffset = leaf.m_CycleOffset + cycleOffset;
                clip->m_StateInformation.m_NameID = state.m_NameID;
                clip->m_StateInformation.m_PathID = state.m_PathID;
                clip->m_StateInformation.m_FullPathID = state.m_FullPathID;
                clip->m_StateInformation.m_TagID = state.m_TagID;
                clip->m_StateInformation.m_Loop = state.m_Loop ? 1u : 0u;
            }
        }
        // Later motion sets override earlier ones by their weight; the durations are in the outputs.
        float blended = 0.0f;
        for (uint32_t m = 0; m < motionSets; ++m)
        {
            if (GetStateBlendTree(state, m) == nullptr)
                continue;
            // Each duration is scaled by its own weight and by what the later sets leave over.
            // With weights 1 and 0.25 and durations 2 and 4, the first term is 2 * 0.75 = 1.5, the
            // second 0.25 * 4 = 1, and the result is 2.5. A set without a tree neither adds a term
            // nor dims the earlier ones.
            float term = MotionSetWeight(input, m) * records->m_Outputs[m]->m_Duration;
            for (uint32_t k = m + 1; k < motionSets; ++k)
            {
                if (GetStateBlendTree(state, k) != nullptr)
                    term *= 1.0f - MotionSetWeight(input, k);
            }
            blended += term;
        }
        return blended;
    }

    // Advances the state in the given port by one step and returns its new normalized time, which
    // is also stored in memory. The blend trees run first because the step length depends on their
    // duration. Normalized time is not wrapped: 2.25 means a quarter into the third cycle. For a
    // state that does not exist, the stored time is returned unchanged.
    float EvaluateState(const StateMachineConstant& constant, uint32_t stateIndex, const StateMachineInput& input, StateMachineMemory& memory, StateMachineWorkspace& workspace, StateMachineOutput& output, int32_t port, bool gotoStarted)
    {
        const StateConstant* state = State(constant, stateIndex);
        const bool next = port == kPortNext;
        // A reference, since the same field gives the start of the step and receives its end at
        // the bottom of the method.
        float& previous = next ? memory.m_NextStatePreviousTime : memory.m_CurrentStatePreviousTime;
        if (state == nullptr)
            return previous;
        float d = EvaluateStateBlendTrees(*state, constant, input, workspace, output, port);
        // An empty state has no length of its own; a length of 1 avoids the division by zero and
        // lets its normalized time go on, so that exit times can still be reached.
        if (d == 0.0f)
            d = 1.0f;
        float modifier = 1.0f;
        uint32_t slot = 0;
        if (FindParameter(workspace, state->m_SpeedParamID, kValueTypeFloat, slot) && slot < input.m_Values->m_FloatValues.size())
            modifier = input.m_Values->m_FloatValues[slot];
        (next ? memory.m_NextStateSpeedModifier : memory.m_CurrentStateSpeedModifier) = modifier;
        // The state's own sign is dropped, so its normalized time moves forward even if the clip
        // plays backwards. A negative modifier or controller speed does turn the advance negative.
        const float speed = modifier * std::fabs(state->m_Speed) * input.m_ControllerSpeed;
        float& duration = next ? memory.m_NextStateDuration : memory.m_CurrentStateDuration;
        // The real time of one cycle. With d = 2 and speed 0.5 it is 4, and a delta time of 0.1
        // advances the normalized time by 0.5 * 0.1 / 2 = 0.025.
        duration = speed == 0.0f ? kInfinity : d / std::fabs(speed);
        const float advance = speed * input.m_DeltaTime / d;

        float t = previous + advance;
        float previousTime = previous;
        if (input.m_LayerRequest != nullptr)
        {
            LayerRequestView request = ReadLayerRequest(*input.m_LayerRequest);
            // The request's time offset is in the unit of the duration, and dividing makes it
            // normalized. A state that does not advance has no such conversion, so the offset is
            // dropped.
            const float offset = std::isinf(duration) ? 0.0f : request.m_TimeOffset / duration;
            // A pending request without a state ID moves the state evaluated now. StartTransition
            // leaves one to place the destination: with a transition offset of 0.5, a time offset
            // of 0.2 and a duration of 4, the state starts at 0.5 + 0.05 = 0.55. Clearing the flag
            // and the offset makes the jump happen once.
            if (memory.m_ActiveGotoState && request.m_StateID == 0)
            {
                t = request.m_NormalizedTime + offset;
                previousTime = t - advance;
                memory.m_ActiveGotoState = false;
                request.m_TimeOffset = 0.0f;
                WriteLayerRequest(*input.m_LayerRequest, request);
            }
            else if (gotoStarted)
            {
                // EvaluateStateMachine has already stored the requested start time and cleared the
                // pending flag, so the branch above does not apply. The stored time is taken
                // without this frame's advance; previousTime is set back by it, so the clips still
                // see a step of the usual length.
                t = memory.m_NextStatePreviousTime + offset;
                previousTime = t - advance;
                request.m_TimeOffset = 0.0f;
                WriteLayerRequest(*input.m_LayerRequest, request);
            }
        }

        uint32_t& portKinds = next ? output.m_NextStateMessages : output.m_CurrentStateMessages;
        const uint32_t updated = input.m_FirstEval == 1 ? kStateMessagesEntered : kStateMessagesUpdated;
        for (uint32_t m = 0; m < constant.m_MotionSetCount; ++m)
        {
            AnimationPlayable* statePlayable = PortPlayable(output, m, port);
            if (statePlayable == nullptr)
                continue;
            // Runs once per state playable: the connected pose makes the input count non-zero, so
            // the next run passes this branch and does not stack up further poses.
            if (statePlayable->GetInputCount() == 0 && !state->m_WriteDefaultValues)
            {
                // Nothing to play and nothing to restore: the layer keeps the pose it had.
                AnimationPosePlayable* pose = input.m_Allocator != nullptr ? AnimationPlayable::Create<AnimationPosePlayable>(*input.m_Allocator) : nullptr;
                if (pose != nullptr)
                {
                    pose->m_Capture = true;
                    ConnectAnimationPlayables(pose, static_cast<AnimationPlayable*>(statePlayable), 0, -1);
                }
                continue;
            }
            // Inside this loop the name input means the clip playable and hides the method's
            // parameter; anything needed from the parameter has to be read before it.
            for (int32_t i = 0; i < statePlayable->GetInputCount(); ++i)
            {
                // Only clip playables name an asset (their clip).
                AnimationPlayable* input = Input(statePlayable, i);
                if (input == nullptr || input->GetAnimationAsset() == nullptr)
                    continue;
                AnimationClipPlayable* clip = static_cast<AnimationClipPlayable*>(input);
                // kStateMessagesNone is a flag to test, not an absence of bits. A clip already
                // marked as entered in this run keeps that mark and is not turned into a plain
                // update.
                if ((clip->m_MessageKinds & kStateMessagesNone) != 0 && statePlayable->GetInputWeight(i) > 0.0f)
                    clip->SetMessageKinds(updated);
                const float length = clip->GetClip()->GetMuscleClipLength();
                // Converts normalized time to the clip's own time: at t = 0.25 a clip of length 2
                // stands at 0.5. Clips of different lengths thereby stay in phase with each other.
                clip->m_Time = t * length;
                clip->m_PreviousTime = previousTime * length;
                clip->m_StateMachineMemory = &memory;
                clip->m_WriteDefaultValues = state->m_WriteDefaultValues;
                clip->m_StateInformation.m_NormalizedTime = t;
                clip->m_StateInformation.m_Duration = duration;
                clip->m_StateInformation.m_Speed = state->m_Speed;
                clip->m_StateInformation.m_SpeedModifier = modifier;
            }
        }
        // The same rule for the port as a whole: an Entered set by StartTransition or by a
        // requested state stands, and an untouched port becomes the ordinary message kind.
        if ((portKinds & kStateMessagesNone) != 0)
            portKinds = updated;
        previous = t;
        return t;
    }

    // The span of normalized time in which exit times are looked for, together with the origin
    // that StartTransition records in memory.
    struct TransitionTimes
    {
        float m_Previous;
        float m_Current;
        // The state whose list is tested; -1 for the any-state transitions.
        int32_t m_Source;
    };

    // Starts the transition: the memory, the layer request and the next state's message kinds.
    bool StartTransition(const StateMachineConstant& constant, const TransitionConstant& transition, uint32_t index, const TransitionResult& result, const TransitionTimes& times, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
    {
        // The conditions held a moment ago, so their triggers are used up by this transition.
        // ResolveDestinationState adds those of the selectors it passes through.
        MarkConsumedTriggers(transition.m_ConditionConstantArray.begin(), transition.m_ConditionConstantArray.size(), *workspace.m_ValueConstant, workspace);
        // Must read m_InTransition before the next line sets it: starting a transition while
        // another runs is what makes it an interruption.
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        // Set before the destination is resolved, because each selector on the way adds its bit to
        // this value: one entry selector gives 1 | 2 = 3.
        memory.m_TransitionType = 1;
        memory.m_NextStateIndex = ResolveDestinationState(constant, input, memory, workspace, transition.m_DestinationState);
        if (IsEvaluationAborted(input.m_Sender))
            return false;
        memory.m_TransitionIndex = static_cast<int32_t>(index);
        memory.m_TransitionSourceStateIndex = times.m_Source;
        memory.m_TransitionDuration = transition.m_TransitionDuration;
        memory.m_TransitionOffset = transition.m_TransitionOffset;
        memory.m_TransitionTime = 0.0f;
        // With an exit time the transition counts from that exact point, not from where the frame
        // happened to land beyond it.
        memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : times.m_Current;
        // Together with the request written below, this flag makes EvaluateState place the
        // destination at the transition offset when it runs for port 1 later in the same frame.
        memory.m_ActiveGotoState = true;
        memory.m_FixedTransition = transition.m_HasFixedDuration;
        if (input.m_LayerRequest != nullptr)
        {
            LayerRequestView request = ReadLayerRequest(*input.m_LayerRequest);
            request.m_StateID = 0;
            request.m_NormalizedTime = memory.m_TransitionOffset;
            // The exit offset is a fraction of the source state's cycle, while the destination may
            // have another duration, so it travels as time. An overshoot of 0.1 in a cycle of 2 is
            // passed on as 0.2. An infinite duration is kept out, as 0 times infinity would be
            // NaN.
            request.m_TimeOffset = std::isinf(memory.m_CurrentStateDuration) ? 0.0f : result.m_ExitOffset * memory.m_CurrentStateDuration;
            WriteLayerRequest(*input.m_LayerRequest, request);
        }
        output.m_NextStateMessages = kStateMessagesEntered;
        return true;
    }

    // The first transition of the list that is taken starts; first index limits the search to the
    // transitions before it (ordered interruption), -1 tests them all.
    bool EvaluateTransitionList(const StateMachineConstant& constant, const BlobArray<OffsetPtr<TransitionConstant>>& transitions, uint32_t limit, const TransitionTimes& times, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace, TransitionResult& started)
    {
        // A limit of 0xFFFFFFFF leaves the list's full length, and a limit of 0 tests nothing.
        const uint32_t count = std::min(limit, transitions.size());
        for (uint32_t i = 0; i < count; ++i)
        {
            const TransitionConstant* transition = transitions[i].Get();
            if (transition == nullptr)
                continue;
            TransitionResult result = EvaluateTransition(*transition, *workspace.m_ValueConstant, times.m_Previous, times.m_Current, *input.m_Values);
            if (!result.m_Taken)
                continue;
            // Holds back a transition into the state that is already current, and the search goes
            // on with the next one. The comparison uses the destination as stored, before
            // selectors are resolved, and it does not apply while a transition is running.
            if (transition->m_DestinationState == memory.m_CurrentStateIndex && !memory.m_InTransition && !transition->m_CanTransitionToSelf)
                continue;
            started = result;
            // The return value is not used: this method reports true once a transition was taken,
            // and SearchTransitions asks for an abort itself before it looks at the result.
            StartTransition(constant, *transition, i, result, times, input, output, memory, workspace);
            return true;
        }
        return false;
    }

    enum ListKind
    {
        kListAny,
        kListCurrent,
        kListNext,
    };

    // How many transition lists are searched. With nothing running these are the any-state list
    // and the current state's. A running transition decides by its interruption source; a source
    // outside the four cases gives 0, so that not even any-state transitions can interrupt it.
    uint32_t PassCount(const TransitionConstant* running)
    {
        if (running == nullptr)
            return 2;
        switch (running->m_InterruptionSource)
        {
            case kInterruptionSource:
            case kInterruptionDestination:
                return 2;
            case kInterruptionSourceThenDestination:
            case kInterruptionDestinationThenSource:
                return 3;
            default:
                return 0;
        }
    }

    // The list searched in a given pass, in order of priority. The any-state list comes first; for
    // kInterruptionSourceThenDestination the current state's list follows in pass 1 and the next
    // state's in pass 2. Its cases must agree with those of PassCount.
    ListKind PassList(const TransitionConstant* running, uint32_t pass)
    {
        if (pass == 0)
            return kListAny;
        if (running == nullptr)
            return kListCurrent;
        switch (running->m_InterruptionSource)
        {
            case kInterruptionDestination:
                return kListNext;
            case kInterruptionSourceThenDestination:
                return pass == 1 ? kListCurrent : kListNext;
            case kInterruptionDestinationThenSource:
                return pass == 1 ? kListNext : kListCurrent;
            default:
                return kListCurrent;
        }
    }

    // True when a transition started; aborted reports an owner that went away.
    bool SearchTransitions(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace, float currentBefore, float currentAfter, TransitionResult& started, bool& aborted)
    {
        const TransitionConstant* running = memory.m_InTransition ? GetActiveTransition(constant, memory) : nullptr;
        const uint32_t passes = PassCount(running);
        const bool ordered = running != nullptr && running->m_OrderedInterruption;
        // The pass that holds the running transition: the any-state pass, or the list of its source.
        int32_t runningPass = -1;
        bool runningFromNext = false;
        // With ordered interruption, finds the list the running transition came from by comparing
        // the source recorded at its start. If no pass matches, runningPass stays -1 and no order
        // is enforced.
        for (uint32_t pass = 0; ordered && pass < passes && runningPass < 0; ++pass)
        {
            const ListKind kind = PassList(running, pass);
            const int32_t source = kind == kListAny ? -1 : static_cast<int32_t>(kind == kListCurrent ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
            if (source == memory.m_TransitionSourceStateIndex)
            {
                runningPass = static_cast<int32_t>(pass);
                runningFromNext = kind == kListNext;
            }
        }
        for (uint32_t pass = 0; pass < passes; ++pass)
        {
            // Lists after the running transition's own have lower priority and may not interrupt
            // it.
            if (runningPass >= 0 && static_cast<int32_t>(pass) > runningPass)
                break;
            const ListKind kind = PassList(running, pass);
            TransitionTimes times;
            const BlobArray<OffsetPtr<TransitionConstant>>* list = nullptr;
            if (kind == kListNext)
            {
                const StateConstant* next = State(constant, memory.m_NextStateIndex);
                if (next == nullptr)
                    continue;
                // The next state is evaluated after this search, so the span ends at its stored
                // time and reaches back from there. A zero or infinite duration gives an empty
                // span instead of a division by zero, and an empty span meets no exit time.
                const float a = std::isinf(memory.m_NextStateDuration) || memory.m_NextStateDuration == 0.0f ? 0.0f : input.m_DeltaTime * input.m_ControllerSpeed / memory.m_NextStateDuration;
                times = { memory.m_NextStatePreviousTime - a, memory.m_NextStatePreviousTime, static_cast<int32_t>(memory.m_NextStateIndex) };
                list = &next->m_TransitionConstantArray;
            }
            else
            {
                // The any-state list is tested against the current state's times, but records -1
                // as its source.
                times = { currentBefore, currentAfter, kind == kListAny ? -1 : static_cast<int32_t>(memory.m_CurrentStateIndex) };
                if (kind == kListAny)
                {
                    list = &constant.m_AnyStateTransitionConstantArray;
                }
                else
                {
                    const StateConstant* current = State(constant, memory.m_CurrentStateIndex);
                    if (current == nullptr)
                        continue;
                    list = &current->m_TransitionConstantArray;
                }
            }
            uint32_t limit = 0xFFFFFFFFu;
            // In its own list, a running transition yields to those before it: at index 3 the
            // entries 0, 1 and 2 are tested, at index 0 none. If the matching list is the next
            // state's, it is searched in full.
            if (static_cast<int32_t>(pass) == runningPass && !runningFromNext && memory.m_TransitionIndex >= 0)
                limit = static_cast<uint32_t>(memory.m_TransitionIndex);
            const bool found = EvaluateTransitionList(constant, *list, limit, times, input, output, memory, workspace, started);
            // Asked before the result is used, because a transition can be reported as found
            // although StartTransition stopped halfway when a behaviour's message ended the owner.
            if (IsEvaluationAborted(input.m_Sender))
            {
                aborted = true;
                return false;
            }
            if (found)
                return true;
        }
        return false;
    }
}

    // The words carry the raw bits of the floats, so they are copied with memcpy; a numeric
    // conversion would change the values and a pointer cast would break the aliasing rules. Of the
    // last word the low byte alone decides the flag.
    LayerRequestView ReadLayerRequest(const ControllerLayerRequest& request)
    {
        LayerRequestView view;
        view.m_StateID = request.m_Words[0];
        std::memcpy(&view.m_NormalizedTime, &request.m_Words[1], 4);
        std::memcpy(&view.m_TransitionDuration, &request.m_Words[2], 4);
        std::memcpy(&view.m_TransitionTime, &request.m_Words[3], 4);
        std::memcpy(&view.m_TimeOffset, &request.m_Words[4], 4);
        view.m_FixedDuration = (request.m_Words[5] & 0xFFu) != 0;
        return view;
    }

    // Writes the whole request, including fields the caller did not change. Callers therefore read
    // a view, alter it and write it back; the word order must match ReadLayerRequest.
    void WriteLayerRequest(ControllerLayerRequest& request, const LayerRequestView& view)
    {
        request.m_Words[0] = view.m_StateID;
        std::memcpy(&request.m_Words[1], &view.m_NormalizedTime, 4);
        std::memcpy(&request.m_Words[2], &view.m_TransitionDuration, 4);
        std::memcpy(&request.m_Words[3], &view.m_TransitionTime, 4);
        std::memcpy(&request.m_Words[4], &view.m_TimeOffset, 4);
        request.m_Words[5] = view.m_FixedDuration ? 1u : 0u;
    }

    // Tests one condition against the parameter's current value. An unknown parameter, a slot past
    // the values or a mode that does not fit the type makes it false, so broken data blocks a
    // transition instead of letting it through.
    bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& constant, const ValueArray& values)
    {
        const int32_t index = FindValueIndex(&constant, condition.m_EventID);
        if (index < 0)
            return false;
        const ValueConstant& value = constant.m_ValueArray[static_cast<uint32_t>(index)];
        const uint32_t mode = condition.m_ConditionMode;
        switch (value.m_Type)
        {
            case kValueTypeBool:
            case kValueTypeTrigger:
            {
                if (value.m_Index >= values.m_BoolValues.size())
                    return false;
                const bool set = values.m_BoolValues[value.m_Index];
                // Both modes are spelled out, so any other mode is false whether the value is set
                // or not.
                return (mode == kConditionTrue && set) || (mode == kConditionFalse && !set);
            }
            case kValueTypeInt:
            {
                if (value.m_Index >= values.m_IntValues.size())
                    return false;
                // Integers are compared as floats because the threshold is one. Beyond 16777216
                // neighbouring integers can share a float, so 16777217 equals a threshold of
                // 16777216.
                const float v = static_cast<float>(values.m_IntValues[value.m_Index]);
                switch (mode)
                {
                    case kConditionEquals:
                        return v == condition.m_EventThreshold;
                    case kConditionNotEqual:
                        return v != condition.m_EventThreshold;
                    case kConditionGreater:
                        return v > condition.m_EventThreshold;
                    case kConditionLess:
                        return v < condition.m_EventThreshold;
                    default:
                        return false;
                }
            }
            case kValueTypeFloat:
            {
                if (value.m_Index >= values.m_FloatValues.size())
                    return false;
                const float v = values.m_FloatValues[value.m_Index];
                // Floats know greater and less but no equality, and a value exactly at the
                // threshold satisfies neither.
                if (mode == kConditionGreater)
                    return v > condition.m_EventThreshold;
                if (mode == kConditionLess)
                    return v < condition.m_EventThreshold;
                return false;
            }
            default:
                return false;
        }
    }

    // Decides whether a transition is taken in the step from p to c, both in normalized time. The
    // exit time must be crossed, if there is one, and then each condition must hold. The exit
    // offset tells how far past the exit time the step ended.
    TransitionResult EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant& constant, float p, float c, const ValueArray& values)
    {
        TransitionResult result;
        const uint32_t conditions = transition.m_ConditionConstantArray.size();
        // Without conditions and without an exit time there is nothing to start the transition, so
        // it is not taken.
        result.m_Taken = conditions != 0;
        if (transition.m_HasExitTime)
        {
            result.m_Taken = false;
            const float e = transition.m_ExitTime;
            bool reached = false;
            if (e > 1.0f)
            {
                // An exit time above 1 is a point in total time and is not repeated in later
                // cycles: 2.5 is reached going from 2.4 to 2.6, with an offset of 0.1. The start
                // is excluded and the end included, so two adjoining steps do not both reach it.
                reached = p < e && e <= c;
                result.m_ExitOffset = c - e;
            }
            else
            {
                const float fp = Fraction(p);
                const float fc = Fraction(c);
                // An exit time up to 1 recurs in each cycle, so a step over the cycle's end is
                // unrolled to both sides. From 0.9 to 1.1, fp is 0.9, fc 0.1, a -0.1 and b 1.1. An
                // exit time of 0.05 is met in the first test with offset 0.05, and one of 0.95 in
                // the second with offset 0.15. Without a wrap both tests are the same.
                const float a = fp > fc ? fp - 1.0f : fp;
                const float b = fp > fc ? fc + 1.0f : fc;
                if (a < e && e <= fc)
                {
                    reached = true;
                    result.m_ExitOffset = fc - e;
                }
                else if (fp < e && e <= b)
                {
                    reached = true;
                    result.m_ExitOffset = b - e;
                }
            }
            if (!reached)
            {
                // The branch above 1 sets the offset before it knows the outcome, so it is cleared
                // for a transition that is not taken.
                result.m_ExitOffset = 0.0f;
                return result;
            }
            result.m_Taken = true;
        }
        // Conditions are joined by AND, and the first that fails ends the loop. With an exit time
        // and no conditions, the crossing alone is enough.
        for (uint32_t i = 0; i < conditions && result.m_Taken; ++i)
        {
            const ConditionConstant* condition = transition.m_ConditionConstantArray[i].Get();
            result.m_Taken = condition != nullptr && EvaluateCondition(*condition, constant, values);
        }
        return result;
    }

    // Follows selector states until a plain state index comes out. Values from
    // kSelectorStateIndexBase upwards denote selectors. Each one passed sends its enter or exit
    // message, adds to the transition type and uses up the triggers of the way taken. Dead ends
    // and missing references lead to state 0.
    uint32_t ResolveDestinationState(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory, StateMachineWorkspace& workspace, uint32_t destination)
    {
        // The loop allows one step more than there are selectors: with two of them, steps 0 and 1
        // can visit both and step 2 still returns the state they lead to.
        const uint32_t selectors = constant.m_SelectorStateConstantArray.size();
        // Each step visits one selector; more steps than selectors can only be a cycle.
        for (uint32_t step = 0; step <= selectors; ++step)
        {
            if (IsEvaluationAborted(input.m_Sender))
                return 0;
            if (destination == kNoStateReference)
                return 0;
            // The index is returned without a range check; State gives null later if it lies past
            // the array.
            if (destination < kSelectorStateIndexBase)
                return destination;
            const uint32_t index = destination - kSelectorStateIndexBase;
            const SelectorStateConstant* selector = index < selectors ? constant.m_SelectorStateConstantArray[index].Get() : nullptr;
            if (selector == nullptr)
            {
                ErrorString("A state machine transition leads to a selector state that does not exist; it goes to the first state instead");
                return 0;
            }
            memory.m_TransitionType |= selector->m_IsEntry ? 2 : 4;
            if (input.m_Sender != nullptr)
            {
                // Sent before the selector's own transitions are tested, so a behaviour hears of a
                // selector even if none of its transitions holds. The call runs script, which is
                // why the owner is checked again right after it.
                SendStateMachineMessage(*input.m_Sender, selector->m_FullPathID, input.m_LayerIndex, selector->m_IsEntry ? kStateMachineMessageEnter : kStateMachineMessageExit);
                if (IsEvaluationAborted(input.m_Sender))
                    return 0;
            }
            const uint32_t count = selector->m_TransitionConstantArray.size();
            const SelectorTransitionConstant* chosen = nullptr;
            // The first transition whose conditions hold wins, so order is priority. One without
            // conditions holds at once and hides those after it.
            for (uint32_t i = 0; i < count && chosen == nullptr; ++i)
            {
                const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[i].Get();
                if (transition == nullptr)
                    continue;
                bool holds = true;
                for (uint32_t k = 0; k < transition->m_ConditionConstantArray.size() && holds; ++k)
                {
                    const ConditionConstant* condition = transition->m_ConditionConstantArray[k].Get();
                    holds = condition != nullptr && EvaluateCondition(*condition, *workspace.m_ValueConstant, *input.m_Values);
                }
                if (holds)
                    chosen = transition;
            }
            if (chosen == nullptr)
                return 0;
            MarkConsumedTriggers(chosen->m_ConditionConstantArray.begin(), chosen->m_ConditionConstantArray.size(), *workspace.m_ValueConstant, workspace);
            destination = chosen->m_Destination;
        }
        ErrorString("State machine selectors lead to each other in a cycle; the transition goes to the first state instead");
        return 0;
    }

    // Tells whether a state contributes anything: inputs without a playable or with weight 0 do
    // not count. The weights must be this frame's, so callers run it after EvaluateState.
    uint32_t CountWeightedStateInputs(const AnimationPlayable* statePlayable)
    {
        if (statePlayable == nullptr)
            return 0;
        uint32_t count = 0;
        for (int32_t i = 0; i < statePlayable->GetInputCount(); ++i)
        {
            if (statePlayable->GetInput(i) != nullptr && statePlayable->GetInputWeight(i) != 0.0f)
                ++count;
        }
        return count;
    }

    // Runs one step: resets messages, puts the current state in port 0 and advances it, takes a
    // requested state or searches for a transition, then advances and fades in the destination.
    // The return value is true when the owner went away during the transition search, and the
    // caller must then stop; it does not tell whether a transition is running.
    bool EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
    {
        output.m_Interrupted = false;
        if (constant.m_StateConstantArray.size() == 0 || input.m_Values == nullptr || workspace.m_ValueConstant == nullptr)
        {
            // With nothing to evaluate, the automatic weights must not keep the values of an
            // earlier run.
            for (uint32_t m = 0; m < memory.m_MotionSetAutoWeightArray.size(); ++m)
                memory.m_MotionSetAutoWeightArray[m] = 0.0f;
            return false;
        }
        memory::Allocator* allocator = input.m_Allocator;
        // Reset first, because later steps replace a message kind when it is still None and leave
        // it alone otherwise.
        output.m_CurrentStateMessages = kStateMessagesNone;
        output.m_NextStateMessages = kStateMessagesNone;
        SetStateClipEventFlags(constant, output, kPortCurrent, kStateMessagesNone);
        SetStateClipEventFlags(constant, output, kPortNext, kStateMessagesNone);

        // A transition that ended last frame left its destination in port 1.
        if (!memory.m_InTransition && PortPlayable(output, 0, kPortNext) != nullptr && allocator != nullptr)
            PromoteNextStatePlayables(constant, output, *allocator);
        // True on a first run, or when the promotion found no destination to move. Motion set 0 is
        // tested for them all, as ports are filled for every motion set together.
        if (PortPlayable(output, 0, kPortCurrent) == nullptr)
            CreateStatePlayables(constant, memory.m_CurrentStateIndex, kPortCurrent, input, output);
        for (uint32_t m = 0; m < constant.m_MotionSetCount; ++m)
        {
            if (AnimationMixerPlayable* mixer = MotionSetMixer(output, m))
                mixer->SetInputWeight(kPortCurrent, 1.0f);
        }

        // Kept before EvaluateState overwrites the stored time; the two values form the step in
        // which exit times are searched. In an interrupted transition the state does not advance,
        // both are equal, and no exit time of the source can be reached.
        const float currentBefore = memory.m_CurrentStatePreviousTime;
        float currentAfter = currentBefore;
        if (!memory.m_InInterruptedTransition)
            currentAfter = EvaluateState(constant, memory.m_CurrentStateIndex, input, memory, workspace, output, kPortCurrent, false);
        const StateConstant* current = State(constant, memory.m_CurrentStateIndex);
        output.m_IKOnFeet = current != nullptr && current->m_IKOnFeet;
        // In an interrupted transition port 0 holds the frozen pose, which counts as weighted.
        for (uint32_t m = 0; m < memory.m_MotionSetAutoWeightArray.size() && m < constant.m_MotionSetCount; ++m)
            memory.m_MotionSetAutoWeightArray[m] = memory.m_InInterruptedTransition || CountWeightedStateInputs(PortPlayable(output, m, kPortCurrent)) != 0 ? 1.0f : 0.0f;

        bool gotoStarted = false;
        if (memory.m_ActiveGotoState && input.m_LayerRequest != nullptr)
        {
            const LayerRequestView request = ReadLayerRequest(*input.m_LayerRequest);
            // An ID of 0 is a jump within a state, which EvaluateState handles. For an ID the
            // machine does not have, nothing is changed and the pending flag stays set.
            const uint32_t target = request.m_StateID != 0 ? FindStateIndex(constant, request.m_StateID) : 0xFFFFFFFFu;
            if (target != 0xFFFFFFFFu)
            {
                gotoStarted = true;
                memory.m_ActiveGotoState = false;
                output.m_Interrupted = memory.m_InTransition;
                // Like the line above it, reads m_InTransition before it is set, so a request
                // during a transition counts as an interruption.
                memory.m_InInterruptedTransition = memory.m_InTransition;
                memory.m_InTransition = true;
                memory.m_InDynamicTransition = true;
                memory.m_NextStateIndex = target;
                // A requested state follows no stored transition, so there is no index. Duration,
                // offset and the fixed flag come from the request.
                memory.m_TransitionIndex = -1;
                memory.m_TransitionSourceStateIndex = -1;
                memory.m_TransitionDuration = request.m_TransitionDuration;
                memory.m_TransitionOffset = request.m_NormalizedTime;
                memory.m_TransitionTime = request.m_TransitionTime;
                memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
                // The destination starts at the requested time plus the part of the fade that the
                // request treats as already done. EvaluateState reads this value as its start.
                memory.m_NextStatePreviousTime = request.m_NormalizedTime + request.m_TransitionTime;
                memory.m_FixedTransition = request.m_FixedDuration;
                output.m_NextStateMessages = kStateMessagesEntered;
            }
        }

        // The current state has already advanced at this point; the transition search and any fade
        // are left out, unless a requested transition is under way.
        if (input.m_FirstEval == 0 && !memory.m_InDynamicTransition)
            return false;

        // Sampled before the search, since StartTransition sets m_InTransition and an interruption
        // could then no longer be told from a fresh start.
        const bool wasInTransition = memory.m_InTransition;
        bool searchStarted = false;
        TransitionResult started;
        // A transition to a requested state is not interrupted by the machine's own transitions.
        if (!memory.m_InDynamicTransition && !gotoStarted)
        {
            bool aborted = false;
            searchStarted = SearchTransitions(constant, input, output, memory, workspace, currentBefore, currentAfter, started, aborted);
            if (aborted)
                return true;
            if (searchStarted && wasInTransition && allocator != nullptr)
            {
                output.m_Interrupted = true;
                FreezeCurrentSide(constant, output, *allocator);
            }
        }

        if (!memory.m_InTransition)
            return false;
        const bool startedNow = searchStarted || gotoStarted;
        // A new start replaces whatever port 1 played, such as the destination of the interrupted
        // transition. An empty port during a running transition is filled again too.
        if (startedNow || PortPlayable(output, 0, kPortNext) == nullptr)
        {
            CreateStatePlayables(constant, memory.m_NextStateIndex, kPortNext, input, output);
            SetStateClipEventFlags(constant, output, kPortNext, kStateMessagesEntered);
        }
        const TransitionConstant* running = GetActiveTransition(constant, memory);
        const bool fixed = memory.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
        float unit = 1.0f;
        float exitScale = 1.0f;
        if (fixed)
        {
            // A fixed transition is measured in time, so the exit offset is converted from a
            // fraction of the cycle. With an offset of 0.1, a cycle of 2 and a transition of 0.5,
            // the fade begins at 0.2 / 0.5 = 0.4.
            exitScale = std::isinf(memory.m_CurrentStateDuration) ? 1.0f : memory.m_CurrentStateDuration;
        }
        else
        {
            // A state that does not advance (speed 0) has an infinite duration; as a unit it would
            // keep the transition from ever ending.
            unit = memory.m_CurrentStateDuration == 0.0f || std::isinf(memory.m_CurrentStateDuration) ? 1.0f : memory.m_CurrentStateDuration;
        }
        if (memory.m_TransitionDuration == 0.0f)
        {
            // Without a duration the transition ends in this run, and the division in the other
            // branch is avoided.
            memory.m_TransitionTime += 1.0f;
        }
        else
        {
            // In the frame that starts a stored transition, just the part past the exit time
            // counts, not the whole frame. Later frames advance normally: at controller speed 1, a
            // delta of 0.1 in a cycle of 2 with a transition of 0.25 adds 0.05 / 0.25 = 0.2.
            const float advance = searchStarted ? 0.0f : input.m_DeltaTime * input.m_ControllerSpeed / unit;
            const float exitOffset = searchStarted ? started.m_ExitOffset : 0.0f;
            memory.m_TransitionTime += (advance + exitOffset * exitScale) / memory.m_TransitionDuration;
        }
        EvaluateState(constant, memory.m_NextStateIndex, input, memory, workspace, output, kPortNext, gotoStarted);
        const StateConstant* next = State(constant, memory.m_NextStateIndex);
        output.m_IKOnFeet = output.m_IKOnFeet || (next != nullptr && next->m_IKOnFeet);

        // The stored time may run past 1 in the last frame, and the weights must not.
        const float w = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
        for (uint32_t m = 0; m < constant.m_MotionSetCount; ++m)
        {
            AnimationMixerPlayable* mixer = MotionSetMixer(output, m);
            if (mixer == nullptr)
                continue;
            // An interrupted source counts as one input without a look at the port, whose pose has
            // no inputs of its own.
            const uint32_t currentInputs = memory.m_InInterruptedTransition ? 1u : CountWeightedStateInputs(Input(mixer, kPortCurrent));
            const uint32_t nextInputs = CountWeightedStateInputs(Input(mixer, kPortNext));
            float* autoWeight = m < memory.m_MotionSetAutoWeightArray.size() ? &memory.m_MotionSetAutoWeightArray[m] : nullptr;
            if (currentInputs == 0 && nextInputs != 0)
            {
                // Fading in from nothing: the layer's weight does the fade.
                mixer->SetInputWeight(kPortCurrent, 0.0f);
                mixer->SetInputWeight(kPortNext, 1.0f);
                if (autoWeight != nullptr)
                    *autoWeight = w;
            }
            else if (currentInputs != 0 && nextInputs == 0)
            {
                // The reverse case: the source keeps its full weight and fades out through the
                // automatic weight, since blending with an empty destination would not lower the
                // layer's influence.
                mixer->SetInputWeight(kPortCurrent, 1.0f);
                mixer->SetInputWeight(kPortNext, 0.0f);
                if (autoWeight != nullptr)
                    *autoWeight = 1.0f - w;
            }
            else
            {
                // An ordinary cross-fade: at w = 0.3 the weights are 0.7 and 0.3. The automatic
                // weight keeps the value set before the search.
                mixer->SetInputWeight(kPortCurrent, 1.0f - w);
                mixer->SetInputWeight(kPortNext, w);
            }
        }

        if (memory.m_TransitionTime >= 1.0f)
        {
            // The state being left is recorded before its fields are overwritten by the
            // destination's further down.
            memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
            memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
            memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
            output.m_CurrentStateMessages = kStateMessagesExited;
            // The clips in port 0 still belong to the state being left, as the playables have not
            // moved yet, so the exit messages reach the right ones.
            SetStateClipEventFlags(constant, output, kPortCurrent, kStateMessagesExited);
            memory.m_InTransition = false;
            memory.m_InInterruptedTransition = false;
            memory.m_InDynamicTransition = false;
            memory.m_TransitionTime = 0.0f;
            memory.m_TransitionOffset = 0.0f;
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            // The destination's index, time, duration and speed modifier move over together, so
            // the next run continues it from where it stands.
            memory.m_CurrentStateIndex = memory.m_NextStateIndex;
            memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
            memory.m_CurrentStateDuration = memory.m_NextStateDuration;
            memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
            // The next frame promotes port 1 to port 0 (the destination still plays in port 1 now).
        }
        return false;
    }
}

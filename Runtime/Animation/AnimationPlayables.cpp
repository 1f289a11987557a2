// Clip, mixer, layer mixer and pose playables.
#include "Runtime/Animation/AnimationPlayables.h"

#include <algorithm>

#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ClipRootMotion.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanPoseBlend.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/NodeNameTable.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayBlend.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/ValueArrays.h"

using namespace kinetra;

namespace
{
    // The nearest single-precision values on either side of the clip's ends.
    constexpr float kJustBeforeStart = -1.0e-6f;
    // 8 / 8388608 is 2 to the power -20, about 9.5e-7. That is eight float steps above 1, so the
    // sum does not round back to 1 and compares greater than it.
    constexpr float kJustAfterEnd = 1.0f + 8.0f / 8388608.0f;

    // The same condition under which CreateEvaluationOutput makes a motion output. Callers still
    // test the pointer, because the output they receive may have been shaped by other flags.
    bool HasMotion(const AnimationEvaluationConstant& constant)
    {
        return constant.m_HasRootMotion || constant.m_IsHuman;
    }

    // What an output holds when nothing was evaluated into it.
    void ResetOutput(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
    {
        // The values keep their old contents; with the mask cleared, finishing the evaluation
        // replaces them with defaults.
        PrepareEvaluationOutput(constant, output);
    }

    // Values, mask and motion start; human poses as an accumulation starts.
    void ClearForAccumulation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
    {
        // The mask is used without a null test, so callers must have checked the output with
        // Usable first.
        ClearValueArrayMask(*output.m_ValueMask);
        if (HasMotion(constant) && output.m_MotionOutput != nullptr)
            ClearMotionOutput(*output.m_MotionOutput);
        if (!constant.m_IsHuman)
            return;
        if (output.m_HumanPose != nullptr)
            ClearHumanPoseSum(*output.m_HumanPose);
        if (output.m_SecondHumanPose != nullptr)
            ClearHumanPoseSum(*output.m_SecondHumanPose);
    }

    // An output shaped for the constant, or null when there is no constant to shape it by.
    AnimationEvaluationOutput* OutputFor(const AnimationPlayableBindings* bindings, memory::Allocator& allocator)
    {
        if (bindings == nullptr || bindings->m_Constant == nullptr || bindings->m_Constant->m_ValueConstant == nullptr)
            return nullptr;
        const AnimationEvaluationConstant& constant = *bindings->m_Constant;
        // The constant says whether a second pose exists and the parameter asks whether to leave
        // it out, hence the negation.
        AnimationEvaluationOutput* output = CreateEvaluationOutput(*constant.m_ValueConstant, constant.m_HasRootMotion, constant.m_IsHuman, !constant.m_HasSecondHumanPose, allocator);
        // Creation returns either a complete output or null, so m_Values needs no test of its own.
        if (output != nullptr && constant.m_DefaultValues != nullptr)
            CopyValueArray(*constant.m_DefaultValues, *output->m_Values);
        return output;
    }

    // A clip's root motion is a velocity over its own time step; the graph blends steps, which
    // finishing the evaluation turns into velocities over the frame's time. Left a velocity, it
    // would be divided by the frame's time twice.
    void VelocityToStep(MotionOutput& motion)
    {
        // A velocity of 3 over a clip step of 0.02 becomes a step of 0.06, and a frame of 0.02
        // later turns it back into 3. m_DeltaTime must still be the clip's own here, as finishing
        // overwrites it.
        motion.m_Velocity = kinetra::math::Scale(motion.m_Velocity, motion.m_DeltaTime);
        motion.m_AngularVelocity = kinetra::math::Scale(motion.m_AngularVelocity, motion.m_DeltaTime);
    }

    // The minimum that evaluation relies on. Motion and poses are optional and are tested where
    // they are used.
    bool Usable(const AnimationEvaluationOutput& output)
    {
        return output.m_Values != nullptr && output.m_ValueMask != nullptr;
    }
}

// ---- Clip ----

AnimationClipPlayable::AnimationClipPlayable() = default;

AnimationClipPlayable::~AnimationClipPlayable()
{
    // Works from a destructor because m_Allocator belongs to the base class and outlives this
    // body.
    FreeMemory();
}

void AnimationClipPlayable::PrepareFrame(const FrameData& data)
{
    // A state's clip has its times from its state machine, which ran before the director reaches
    // it: advancing it again here would make its previous time its current one, and its events
    // would never fire.
    if (GetPlayState() == kPlayStatePaused || data.m_UpdateID == m_LastFrameID || m_StateMachineMemory != nullptr)
        return;
    // The old time has to be saved before the advance: the pair is the range in which
    // CollectAnimationEvents looks for events.
    m_PreviousTime = m_Time;
    // The difference is taken before narrowing to float, so a long-running clock costs no
    // precision. At speed 0.5, a frame from 10.0 to 10.2 advances the clip by 0.1.
    m_Time += m_PlayableSpeed * static_cast<float>(data.m_Time - data.m_LastTime);
    // Remembering the update keeps a clip that is reached twice in one frame from advancing twice.
    m_LastFrameID = data.m_UpdateID;
}

// The jump becomes the event range: setting 1.0 and then 1.5 leaves a range from 1.0 to 1.5.
// Setting the same time twice leaves an empty one.
void AnimationClipPlayable::SetTime(double seconds)
{
    m_PreviousTime = m_Time;
    m_Time = static_cast<float>(seconds);
}

double AnimationClipPlayable::GetTime() const
{
    return m_Time;
}

// Shared by the destructor, the handle release and DeallocateMemory, which may follow one another.
// The pointers are nulled so that a later call does not free them again.
void AnimationClipPlayable::FreeMemory()
{
    if (m_Memory.m_ClipMemory != nullptr)
        DestroyClipMemory(m_Memory.m_ClipMemory, m_Allocator);
    if (m_ClipOutput != nullptr)
        DestroyClipOutput(m_ClipOutput, m_Allocator);
    DestroyValueArray(m_Reference, m_Allocator);
    m_Memory.m_ClipMemory = nullptr;
    m_ClipOutput = nullptr;
    m_Reference = nullptr;
    // The index points into the clip output that was just freed, so it must not survive it.
    m_GravityCurve = -1;
    // The muscle clip and the binding are borrowed, so they are forgotten and not freed.
    m_Memory.m_MuscleClip = nullptr;
    m_Memory.m_Binding = nullptr;
    m_MemoryAllocated = false;
}

void AnimationClipPlayable::ReleaseScriptHandle()
{
    // Must come before the base call, which drops the handle.
    FreeMemory();
    AnimationPlayable::ReleaseScriptHandle();
}

// The flag is set even when the clip has nothing to sample and the method returns early. Evaluate
// recognises that case by the missing clip memory.
int32_t AnimationClipPlayable::AllocateMemory(const AnimationPlayableBindings* bindings)
{
    if (m_MemoryAllocated)
        return 1;
    AnimationPlayable::AllocateMemory(bindings);
    m_Memory.m_Binding = bindings != nullptr ? FindClipBinding(*bindings, m_Clip) : nullptr;
    // Without bindings an empty table replaces whatever an earlier binding left behind.
    m_Integers = bindings != nullptr ? bindings->m_Integers : ClipIntegerTable();
    m_Memory.m_MuscleClip = m_Clip != nullptr ? GetMuscleClipIfValid(*m_Clip) : nullptr;
    const ClipMuscleConstant* muscle = m_Memory.m_MuscleClip;
    if (muscle == nullptr || muscle->m_Clip.IsNull())
        return 1;
    const Clip& clip = *muscle->m_Clip;
    const uint32_t bound = m_Memory.m_Binding != nullptr ? m_Memory.m_Binding->m_Values.m_CurveCount : 0;
    // The curve count comes from the binding when it has one: 12 bound curves give 12. With no
    // binding, or one of zero curves, the clip's own count is used.
    m_Memory.m_ClipMemory = CreateClipMemory(clip, bound != 0 ? bound : GetClipCurveCount(clip), m_Allocator);
    m_ClipOutput = CreateClipOutput(clip, m_Allocator);
    const int32_t gravity = FindValueIndex(clip.m_Binding.Get(), NodeNameTable::GetHash(NodeNameTable::kGravityWeight));
    // The index is accepted only inside the sampled output: with 40 values, 39 is kept and 40
    // becomes -1. Evaluate relies on this and reads the value without another range check.
    m_GravityCurve = m_ClipOutput != nullptr && gravity >= 0 && static_cast<uint32_t>(gravity) < m_ClipOutput->m_Count ? gravity : -1;
    // Only additive layers use the reference, but whether the layer is additive is known only at
    // evaluation, which must not allocate.
    if (bindings != nullptr && bindings->m_Constant != nullptr && bindings->m_Constant->m_ValueConstant != nullptr)
        m_Reference = CreateValueArray(*bindings->m_Constant->m_ValueConstant, m_Allocator);
    return 1;
}

void AnimationClipPlayable::DeallocateMemory()
{
    FreeMemory();
    AnimationPlayable::DeallocateMemory();
}

// Adds its own clip before those of its inputs. Duplicates are kept, so two playables of one clip
// list it twice.
void AnimationClipPlayable::CollectAnimationClips(std::vector<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectAnimationClips(clips);
}

const void* AnimationClipPlayable::GetAnimationAsset() const
{
    return m_Clip;
}

void AnimationClipPlayable::SetMessageKinds(uint32_t kinds)
{
    // Replaces the previous set of kinds, not adding to it. CollectAnimationEvents reads the bits
    // and leaves them in place.
    m_MessageKinds = kinds;
}

// Applies the same state speed and cycle offset as Evaluate, so event ranges and sampled poses
// agree on the clip's time. Without muscle data the input comes back unchanged.
float AnimationClipPlayable::ClipTimeOfNormalised(float t) const
{
    // Looked up from the clip and not from m_Memory, so the answer does not depend on
    // AllocateMemory having run.
    const ClipMuscleConstant* muscle = m_Clip != nullptr ? GetMuscleClipIfValid(*m_Clip) : nullptr;
    if (muscle == nullptr)
        return t;
    ClipMotionInput motion;
    motion.m_Speed = m_StateSpeed;
    motion.m_ExtraCycleOffset = m_CycleOffset;
    float fraction = 0.0f;
    float whole = 0.0f;
    return ClipTimeOf(*muscle, motion, t, fraction, whole);
}

void AnimationClipPlayable::CollectAnimationEvents(float weight, std::vector<AnimationEventRecord>& events)
{
    const bool entered = (m_MessageKinds & kMessageEntered) != 0;
    const bool exited = (m_MessageKinds & kMessageExited) != 0;
    // A clip of zero weight normally fires nothing. Entry and exit are the exceptions, because a
    // state can have weight 0 in the very frame in which it starts or ends.
    if (m_Clip != nullptr && !m_Clip->m_Events.empty() && (weight > 0.0f || entered || exited))
    {
        float length = m_Clip->GetMuscleClipLength();
        // A clip without length would divide by zero below; with 1 the times pass through as they
        // are.
        if (length == 0.0f)
            length = 1.0f;
        // With a length of 2, times 0.5 and 0.6 become 0.25 and 0.3.
        float previous = m_PreviousTime / length;
        float current = m_Time / length;
        // On entry the clip's ends count as passed, so events placed exactly there fire.
        if (entered)
        {
            // A clip entered at 0 and now at 0.1 gets a range from -1e-6 to 0.1, so an event at
            // exactly 0 lies inside it. The second case does the same for a clip that starts at
            // its end and plays backwards.
            if (previous == 0.0f || current == 0.0f)
                previous = kJustBeforeStart;
            else if (previous == 1.0f || current == 1.0f)
                previous = kJustAfterEnd;
        }
        AnimationEventRecord record;
        record.m_Clip = m_Clip;
        record.m_State = m_StateInformation;
        record.m_ClipInstanceID = m_Clip->GetInstanceID();
        record.m_Weight = weight;
        record.m_Speed = m_StateSpeed * m_StateInformation.m_SpeedModifier;
        // Only the entry's marks just outside the clip stay unwrapped; a looping state's time runs
        // past 1 after its first loop, and unwrapped it would make every frame's range cross the
        // whole clip.
        record.m_RangeStart = entered && (previous < 0.0f || previous > 1.0f) ? previous * length : ClipTimeOfNormalised(previous);
        // The end is mapped into the clip even on entry; only the start can carry a mark outside
        // it.
        record.m_RangeEnd = ClipTimeOfNormalised(current);
        const ClipMuscleConstant* muscle = GetMuscleClipIfValid(*m_Clip);
        if (exited && m_StateMachineMemory != nullptr && muscle != nullptr && muscle->m_LoopTime)
        {
            // The time at which the transition out of the state ends, measured in the looping
            // clip. A start that maps to 0.7 with a duration of 0.2 gives 0.9.
            const float t = ClipTimeOfNormalised(m_StateMachineMemory->m_TransitionStartTime) + m_StateMachineMemory->m_TransitionDuration;
            // Past the stop time the transition's end lies in another loop, so the range is left
            // alone.
            if (t <= muscle->m_StopTime)
            {
                record.m_RangeEnd = t;
                // The start is pulled back when it lies beyond the new end: with an end of 0.9, a
                // start of 0.95 becomes 0.9 and the range is empty, not reversed.
                record.m_RangeStart = std::min(record.m_RangeStart, t);
            }
        }
        events.push_back(record);
    }
    // The weight goes on unscaled, because the base method multiplies it by each input's weight.
    AnimationPlayable::CollectAnimationEvents(weight, events);
}

// Samples the clip once into m_ClipOutput and derives the rest from it: values and mask, human
// root motion and pose, and the gravity weight. The memory must come from AllocateMemory
// beforehand; without it the output is filled with neutral contents.
void AnimationClipPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (!Usable(output))
        return;
    const ClipMuscleConstant* muscle = m_Memory.m_MuscleClip;
    // Both are needed: the state must want the layer's values, and the layer mixer must have
    // stored some. Otherwise the defaults serve as the base.
    const bool keepLayerValues = !m_WriteDefaultValues && input.m_LayerValues != nullptr;
    if (muscle == nullptr || m_Memory.m_ClipMemory == nullptr || m_ClipOutput == nullptr)
    {
        // Nothing to sample: a state that keeps what its layer had passes those values on.
        if (keepLayerValues)
        {
            // A layer that keeps its output evaluates into the very values it passes down.
            if (input.m_LayerValues != output.m_Values)
                CopyValueArray(*input.m_LayerValues, *output.m_Values);
            // Marked as written, or the finishing step would replace the values just kept with
            // defaults.
            SetValueArrayMask(*output.m_ValueMask, 1);
        }
        else
            ClearValueArrayMask(*output.m_ValueMask);
        if (HasMotion(constant) && output.m_MotionOutput != nullptr)
            ResetMotionOutput(*output.m_MotionOutput);
        if (constant.m_IsHuman && output.m_HumanPose != nullptr)
            ResetHumanPose(*output.m_HumanPose);
        return;
    }
    const float length = muscle->m_StopTime - muscle->m_StartTime;
    ClipMotionInput motion;
    // The clip's time is turned into a fraction of its length: a clip from 1 to 3 at time 0.5
    // gives 0.25. A clip of zero length stays at 0 and avoids the division.
    motion.m_Time = length != 0.0f ? m_Time / length : 0.0f;
    motion.m_PreviousTime = length != 0.0f ? m_PreviousTime / length : 0.0f;
    const AvatarInput* frame = input.m_FrameInput;
    // The frame input's default index of -1 means no target and is clamped to 0, so the value
    // passed on lies within 0 to 5.
    motion.m_TargetIndex = frame != nullptr ? std::clamp(frame->m_TargetIndex, 0, 5) : 0;
    motion.m_TargetTime = frame != nullptr ? frame->m_TargetTime : 1.0f;
    motion.m_Speed = m_StateSpeed;
    motion.m_Mirror = m_Mirror;
    motion.m_ExtraCycleOffset = m_CycleOffset;
    float fraction = 0.0f;
    float whole = 0.0f;
    ClipInput sample;
    sample.m_Time = ClipTimeOf(*muscle, motion, motion.m_Time, fraction, whole);

    // Without a human the root motion does not need the sampled curves, so it can run before
    // EvaluateClip. The human case further down reads them and has to wait.
    if (!constant.m_IsHuman && constant.m_HasRootMotion && output.m_MotionOutput != nullptr)
    {
        EvaluateClipRootMotion(*muscle, motion, *output.m_MotionOutput, *m_Memory.m_ClipMemory);
        VelocityToStep(*output.m_MotionOutput);
    }
    // Fills m_ClipOutput, which the value conversion, the human root motion and the gravity weight
    // below all read. It cannot move below them.
    EvaluateClip(*muscle->m_Clip, sample, *m_Memory.m_ClipMemory, *m_ClipOutput);

    const ValueArray* base = keepLayerValues ? input.m_LayerValues : constant.m_DefaultValues;
    // An empty binding stands in when the clip has none, so the calls below can take a reference
    // without a special case.
    static const ClipValueBinding kNoBinding;
    const ClipValueBinding& binding = m_Memory.m_Binding != nullptr ? m_Memory.m_Binding->m_Values : kNoBinding;
    // With neither layer values nor defaults there is no base to build on, so the mask reports
    // that nothing was written.
    if (base != nullptr)
        ValuesFromClipOutput(*base, *m_ClipOutput, binding, m_Integers, *output.m_Values, *output.m_ValueMask, keepLayerValues ? 1 : 0);
    else
        ClearValueArrayMask(*output.m_ValueMask);
    // An additive layer plays what the clip changes from its first frame on.
    if (input.m_Additive && m_Reference != nullptr)
    {
        // The source comes first in this call: the fresh sample goes into m_Reference. A value
        // that the next call leaves alone is then equal in both arrays when they reach
        // MakeValueArrayAdditive.
        CopyValueArray(*output.m_Values, *m_Reference);
        ValueDeltasFromClip(*muscle, binding, *output.m_ValueMask, m_Reference, nullptr);
        MakeValueArrayAdditive(*m_Reference, *output.m_Values, *output.m_ValueMask);
    }

    // The human path writes motion and pose together, so it needs both parts of the output.
    if (constant.m_IsHuman && output.m_MotionOutput != nullptr && output.m_HumanPose != nullptr)
    {
        SamplePreviousClipMotion(*muscle, motion, *output.m_MotionOutput, *m_Memory.m_ClipMemory);
        EvaluateHumanClipRootMotion(*muscle, motion, m_ClipOutput->m_Values, m_ClipOutput->m_Count, *output.m_MotionOutput, *output.m_HumanPose, *m_Memory.m_ClipMemory);
        // The graph blends steps here too, so the human motion gets the same conversion as the
        // generic one.
        VelocityToStep(*output.m_MotionOutput);
        // The second pose starts out equal to the first.
        if (output.m_SecondHumanPose != nullptr)
            CopyHumanPose(*output.m_SecondHumanPose, *output.m_HumanPose, false);
    }
    // Runs after the root motion calls, so the weight set here is the one that stays. A clip
    // without a gravity curve counts as full weight, 1.
    if (HasMotion(constant) && output.m_MotionOutput != nullptr)
        output.m_MotionOutput->m_GravityWeight = m_GravityCurve >= 0 ? m_ClipOutput->m_Values[m_GravityCurve] : 1.0f;
}

// ---- Mixer ----

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    FreeMemory();
}

// The destructor can run after ReleaseScriptHandle or DeallocateMemory has already freed both
// blocks, which is why the pointers are nulled.
void AnimationMixerPlayable::FreeMemory()
{
    DestroyValueArrayWeight(m_Weights, m_Allocator);
    DestroyEvaluationOutput(m_Scratch, m_Allocator);
    m_Weights = nullptr;
    m_Scratch = nullptr;
    m_MemoryAllocated = false;
}

void AnimationMixerPlayable::ReleaseScriptHandle()
{
    FreeMemory();
    AnimationPlayable::ReleaseScriptHandle();
}

int32_t AnimationMixerPlayable::AllocateMemory(const AnimationPlayableBindings* bindings)
{
    if (m_MemoryAllocated)
        return 1;
    AnimationPlayable::AllocateMemory(bindings);
    m_Scratch = OutputFor(bindings, m_Allocator);
    // A non-null scratch output proves that the bindings, the constant and its value constant
    // exist, so this chain of pointers needs no further test.
    if (m_Scratch != nullptr)
        m_Weights = CreateValueArrayWeight(*bindings->m_Constant->m_ValueConstant, m_Allocator);
    return 1;
}

void AnimationMixerPlayable::DeallocateMemory()
{
    FreeMemory();
    AnimationPlayable::DeallocateMemory();
}

// Takes one of three ways: nothing weighted resets the output, a single input at full weight
// writes straight into it, and anything else is summed through the scratch output and then
// finished with the total weight.
void AnimationMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (!Usable(output))
        return;
    // Counts the inputs that matter and remembers the last one. The index is meaningful only when
    // the count is exactly 1.
    int32_t weighted = 0;
    int32_t only = -1;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (GetAnimationInput(i) != nullptr && GetInputWeight(i) > 0.0f)
        {
            ++weighted;
            only = i;
        }
    }
    if (weighted == 0)
    {
        ResetOutput(constant, output);
        return;
    }
    // The comparison is exact on purpose: a lone input at 0.5 still takes the blending path, where
    // the finishing calls receive a total of 0.5. At 1 the copy through the scratch output would
    // add nothing.
    if (weighted == 1 && GetInputWeight(only) == 1.0f)
    {
        GetAnimationInput(only)->Evaluate(constant, input, output);
        return;
    }
    // Blending needs the memory given when the graph was bound; without it nothing was written.
    if (m_Scratch == nullptr || m_Weights == nullptr || !Usable(*m_Scratch))
    {
        ResetOutput(constant, output);
        return;
    }
    ClearForAccumulation(constant, output);
    // Both sides must have the part, since it is read from the scratch output and summed into the
    // caller's.
    const bool motion = HasMotion(constant) && output.m_MotionOutput != nullptr && m_Scratch->m_MotionOutput != nullptr;
    const bool human = constant.m_IsHuman && output.m_HumanPose != nullptr && m_Scratch->m_HumanPose != nullptr;
    float total = 0.0f;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* source = GetAnimationInput(i);
        const float w = GetInputWeight(i);
        if (source == nullptr || w <= 0.0f)
            continue;
        // Only inputs that are really summed add to the total: weights 0.3, 0 and 0.5 give 0.8.
        total += w;
        // One scratch output serves each input in turn, so its contents must be summed before the
        // next input overwrites them.
        source->Evaluate(constant, input, *m_Scratch);
        AccumulateValueArray(*output.m_Values, *m_Weights, *output.m_ValueMask, *m_Scratch->m_Values, *m_Scratch->m_ValueMask, w);
        if (motion)
            AccumulateMotionOutput(*output.m_MotionOutput, *m_Scratch->m_MotionOutput, w, constant.m_HasRootMotion, constant.m_IsHuman, input.m_HumanPoseMask);
        if (human)
        {
            AddHumanPoseWeighted(*output.m_HumanPose, *m_Scratch->m_HumanPose, w);
            if (output.m_SecondHumanPose != nullptr && m_Scratch->m_SecondHumanPose != nullptr)
                AddHumanPoseWeighted(*output.m_SecondHumanPose, *m_Scratch->m_SecondHumanPose, w);
        }
    }
    // Turns the running sums into final values. It must wait until the loop is done, because the
    // weights are still being collected there.
    FinishValueArrayBlend(*output.m_Values, *output.m_ValueMask, *m_Weights, constant.m_DefaultValues);
    if (motion)
        FinishMotionOutput(*output.m_MotionOutput, total, constant.m_HasRootMotion, constant.m_IsHuman, input.m_HumanPoseMask);
    if (human)
    {
        FinishHumanPoseSum(*output.m_HumanPose, total);
        // The second pose is summed only when the scratch output has one too, but it was cleared
        // as a sum in either case and so has to be finished.
        if (output.m_SecondHumanPose != nullptr)
            FinishHumanPoseSum(*output.m_SecondHumanPose, total);
    }
}

// ---- Layer mixer ----

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    FreeMemory();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int32_t index)
{
    if (!AnimationPlayable::SetInputConnection(source, index))
        return false;
    // Records only grow, so a layer's settings survive when inputs come and go. Growing can move
    // them, so a pointer from GetLayer must not be held across a connection.
    if (m_Layers.size() < static_cast<size_t>(GetInputCount()))
        m_Layers.resize(static_cast<size_t>(GetInputCount()));
    return true;
}

// Answers null for a negative or too large index, which Evaluate treats as a layer without
// settings.
AnimationLayerRecord* AnimationLayerMixerPlayable::GetLayer(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < m_Layers.size() ? &m_Layers[static_cast<size_t>(index)] : nullptr;
}

// Without kept layer outputs the list is empty and each index answers null. Evaluate then falls
// back on the scratch output.
const AnimationEvaluationOutput* AnimationLayerMixerPlayable::GetLayerOutput(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_LayerOutputs.size() ? m_LayerOutputs[static_cast<size_t>(index)] : nullptr;
}

void AnimationLayerMixerPlayable::FreeMemory()
{
    for (AnimationEvaluationOutput* output : m_LayerOutputs)
        DestroyEvaluationOutput(output, m_Allocator);
    // The entries were just freed, so the list is emptied and GetLayerOutput cannot hand out a
    // dead pointer.
    m_LayerOutputs.clear();
    DestroyEvaluationOutput(m_Scratch, m_Allocator);
    m_Scratch = nullptr;
    m_MemoryAllocated = false;
}

void AnimationLayerMixerPlayable::ReleaseScriptHandle()
{
    FreeMemory();
    AnimationPlayable::ReleaseScriptHandle();
}

int32_t AnimationLayerMixerPlayable::AllocateMemory(const AnimationPlayableBindings* bindings)
{
    if (m_MemoryAllocated)
        return 1;
    // Has to come before the base call: it clears the memory flag that the base call sets, and in
    // the other order the next AllocateMemory would do everything again.
    FreeMemory();
    AnimationPlayable::AllocateMemory(bindings);
    m_Scratch = OutputFor(bindings, m_Allocator);
    if (m_KeepLayerOutputs && m_Scratch != nullptr)
    {
        // One output for each input port present now. An input beyond this count uses the scratch
        // output until the memory is allocated again.
        m_LayerOutputs.resize(static_cast<size_t>(GetInputCount()), nullptr);
        for (AnimationEvaluationOutput*& output : m_LayerOutputs)
            output = OutputFor(bindings, m_Allocator);
    }
    return 1;
}

void AnimationLayerMixerPlayable::DeallocateMemory()
{
    FreeMemory();
    AnimationPlayable::DeallocateMemory();
}

// Builds what one layer sees from a copy, so the caller's input and the other layers stay
// untouched. The additive flag is replaced by the layer's own, while the pose mask is inherited
// when the layer has none.
AnimationEvaluationInput AnimationLayerMixerPlayable::LayerInput(const AnimationEvaluationInput& input, int32_t layer) const
{
    AnimationEvaluationInput result = input;
    const AnimationLayerRecord* record = layer >= 0 && static_cast<size_t>(layer) < m_Layers.size() ? &m_Layers[static_cast<size_t>(layer)] : nullptr;
    result.m_Additive = record != nullptr && record->m_Additive;
    if (record != nullptr && record->m_HumanPoseMask != nullptr)
        result.m_HumanPoseMask = *record->m_HumanPoseMask;
    const AnimationEvaluationOutput* stored = GetLayerOutput(layer);
    // The layer's output from earlier evaluations, which a state without default values uses as
    // its base. It is null when outputs are not kept.
    result.m_LayerValues = stored != nullptr ? stored->m_Values : nullptr;
    return result;
}

// Stacks the inputs in port order, each over the result of those before it. A single input has
// nothing beneath it and is evaluated straight into the output, without its weight being
// consulted.
void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (!Usable(output))
        return;
    const int32_t count = GetInputCount();
    if (count == 1)
    {
        AnimationPlayable* source = GetAnimationInput(0);
        if (source == nullptr)
        {
            ResetOutput(constant, output);
            return;
        }
        const AnimationEvaluationInput layerInput = LayerInput(input, 0);
        source->Evaluate(constant, layerInput, output);
        const AnimationLayerRecord* record = GetLayer(0);
        // Values outside the layer's mask lose their written flag, so finishing the evaluation
        // gives them their defaults.
        if (record != nullptr && record->m_ValueMask != nullptr)
            AndValueArrayMask(*output.m_ValueMask, *record->m_ValueMask);
        if (constant.m_IsHuman && output.m_HumanPose != nullptr)
            ResetHumanPoseByMask(*output.m_HumanPose, layerInput.m_HumanPoseMask);
        // Stored after the masks were applied, so the next evaluation hands the layer its masked
        // result as its layer values.
        if (AnimationEvaluationOutput* stored = m_LayerOutputs.empty() ? nullptr : m_LayerOutputs[0])
            CopyEvaluationOutput(output, *stored, constant.m_HasRootMotion, constant.m_IsHuman, layerInput.m_HumanPoseMask);
        return;
    }
    // Every value starts pending (reading the defaults) until a layer writes it.
    SetValueArrayMask(*output.m_ValueMask, 1);
    // Motion and poses start from their reset state, so the first layer has something defined to
    // blend onto.
    if (HasMotion(constant) && output.m_MotionOutput != nullptr)
        ResetMotionOutput(*output.m_MotionOutput);
    if (constant.m_IsHuman)
    {
        if (output.m_HumanPose != nullptr)
            ResetHumanPose(*output.m_HumanPose);
        if (output.m_SecondHumanPose != nullptr)
            ResetHumanPose(*output.m_SecondHumanPose);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationPlayable* source = GetAnimationInput(i);
        const float w = GetInputWeight(i);
        if (source == nullptr || w <= 0.0f)
            continue;
        // A kept output is evaluated in place and needs no copy afterwards. The scratch output is
        // shared by the layers that have none, which works because each is blended before the next
        // is evaluated.
        AnimationEvaluationOutput* layerOutput = GetLayerOutput(i) != nullptr ? m_LayerOutputs[static_cast<size_t>(i)] : m_Scratch;
        // The defaults are the base of the value blend below, so without them no layer
        // contributes.
        if (layerOutput == nullptr || !Usable(*layerOutput) || constant.m_DefaultValues == nullptr)
            continue;
        AnimationEvaluationInput layerInput = LayerInput(input, i);
        // A hand the avatar does not have is never blended.
        const Human* human = constant.m_Avatar != nullptr ? constant.m_Avatar->m_Human.Get() : nullptr;
        // The bit is cleared in this layer's copy of the mask, not in the record, which keeps its
        // setting for another avatar.
        if (human != nullptr && !human->m_HasLeftHand)
            MaskSetBit(layerInput.m_HumanPoseMask, kMaskLeftHandIndex, false);
        if (human != nullptr && !human->m_HasRightHand)
            MaskSetBit(layerInput.m_HumanPoseMask, kMaskRightHandIndex, false);
        source->Evaluate(constant, layerInput, *layerOutput);
        const AnimationLayerRecord* record = GetLayer(i);
        // Must precede the blend, which would otherwise take in values the layer is not meant to
        // touch.
        if (record != nullptr && record->m_ValueMask != nullptr)
            AndValueArrayMask(*layerOutput->m_ValueMask, *record->m_ValueMask);
        const bool additive = layerInput.m_Additive;
        // The output's mask still holds pending flags here, while the layer's mask holds written
        // flags. The two must not be confused.
        BlendValueArrayLayer(*constant.m_DefaultValues, *layerOutput->m_Values, *layerOutput->m_ValueMask, w, additive ? kValueArrayBlendAdditive : kValueArrayBlendOverride, *output.m_Values, *output.m_ValueMask);
        // Additive layers leave the motion output alone; only override layers blend into it.
        if (!additive && HasMotion(constant) && output.m_MotionOutput != nullptr && layerOutput->m_MotionOutput != nullptr)
        {
            // Root motion needs the layer's consent as well as the constant's; a layer without a
            // record gives none.
            const bool rootMotion = record != nullptr && record->m_RootMotion && constant.m_HasRootMotion;
            BlendMotionOutput(*output.m_MotionOutput, *layerOutput->m_MotionOutput, w, rootMotion, constant.m_IsHuman, layerInput.m_HumanPoseMask);
        }
        if (constant.m_IsHuman && output.m_HumanPose != nullptr && layerOutput->m_HumanPose != nullptr)
        {
            if (additive)
                BlendHumanPoseAdditive(*output.m_HumanPose, *layerOutput->m_HumanPose, w, layerInput.m_HumanPoseMask);
            else
                BlendHumanPoseOverride(*output.m_HumanPose, *layerOutput->m_HumanPose, w, layerInput.m_HumanPoseMask);
        }
    }
    // Pending flags back to written flags: what a layer wrote is set, the rest is left to defaults.
    InvertValueArrayMask(*output.m_ValueMask);
}

// ---- Pose ----

AnimationPosePlayable::~AnimationPosePlayable()
{
    FreeMemory();
}

// Clearing the flag lets a later AllocateMemory create the stored output again.
void AnimationPosePlayable::FreeMemory()
{
    DestroyEvaluationOutput(m_Stored, m_Allocator);
    m_Stored = nullptr;
    m_MemoryAllocated = false;
}

void AnimationPosePlayable::ReleaseScriptHandle()
{
    FreeMemory();
    AnimationPlayable::ReleaseScriptHandle();
}

int32_t AnimationPosePlayable::AllocateMemory(const AnimationPlayableBindings* bindings)
{
    if (m_MemoryAllocated)
        return 1;
    AnimationPlayable::AllocateMemory(bindings);
    // Starts with the default values when the constant has them, so there is something to play
    // before the first capture.
    m_Stored = OutputFor(bindings, m_Allocator);
    return 1;
}

void AnimationPosePlayable::DeallocateMemory()
{
    FreeMemory();
    AnimationPlayable::DeallocateMemory();
}

void AnimationPosePlayable::PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    // A request made before the memory exists stays pending, because m_Capture is cleared only
    // after a copy was made.
    if (m_Capture && m_Stored != nullptr)
    {
        HumanPoseMask everything;
        // The copy passes human poses through a mask, so a full one is needed to store the whole
        // pose.
        InitFullHumanPoseMask(everything);
        // Takes what the output holds on entry, before the evaluation that follows writes into it.
        CopyEvaluationOutput(output, *m_Stored, constant.m_HasRootMotion, constant.m_IsHuman, everything);
        m_Capture = false;
    }
    AnimationPlayable::PrepareEvaluation(constant, output);
}

// Plays back the stored output and does not evaluate the inputs. Without a stored output the
// caller gets a reset one, and an output lacking values or a mask is left untouched.
void AnimationPosePlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (m_Stored == nullptr || !Usable(output))
    {
        if (Usable(output))
            ResetOutput(constant, output);
        return;
    }
    // The stored pose is complete, so the restriction to the caller's body parts happens here, at
    // playback. One capture can thus serve different masks.
    CopyEvaluationOutput(*m_Stored, output, constant.m_HasRootMotion, constant.m_IsHuman, input.m_HumanPoseMask);
}

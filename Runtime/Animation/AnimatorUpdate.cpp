// The animators' frame update: the evaluation phase (state machines, clip sampling and root motion
// on worker jobs; events, behaviour messages and the move on the main thread) and the writing phase
// (retargeting, IK and pose writing on jobs; values and transforms on the main thread).
#include "Runtime/Animation/Animator.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AvatarEvaluation.h"
#include "Runtime/AnimationBindings/AnimatorBindings.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/AnimationClips/AnimationEventFiring.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/RootMotion.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/GameObject/RootMotionData.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"

using namespace kinetra::math;

namespace
{
    // Tested against the game object's supported messages before a move or IK message goes out, so
    // an object without a receiver is not sent one.
    const uint32_t kSupportsAnimatorMove = 64;
    const uint32_t kSupportsAnimatorIK = 128;
    // Bits of m_CallbackFlags that mark a running callback: the first is up while ApplyRootMotion
    // works and ApplyBuiltinRootMotion refuses to run without it, the second while the IK messages
    // go out.
    const uint32_t kCallbackRootMotion = 2;
    const uint32_t kCallbackIK = 4;
    // One bit per message kind, matched against the message fields of a state machine's output.
    // SendStateMachineMessages walks the bits upwards and stops after kStateIK, so the values fix
    // the sending order (enter, exit, update) and a new kind above 16 would need a new loop bound.
    const uint32_t kStateEnter = 1;
    const uint32_t kStateExit = 2;
    const uint32_t kStateUpdate = 4;
    const uint32_t kStateMove = 8;
    const uint32_t kStateIK = 16;

    // Restores the previous setting on every way out.
    struct ImmediateDestructionOff
    {
        // The initializer reads the setting before the constructor body changes it. A guard nested
        // in another one therefore restores true, and the outer guard stays in force.
        bool previous = GetDisableImmediateDestruction();
        ImmediateDestructionOff() { SetDisableImmediateDestruction(true); }
        ~ImmediateDestructionOff() { SetDisableImmediateDestruction(previous); }
    };

    // The batch's job list: on the stack up to the size the stack takes, else one heap block. Each
    // entry is a job function and a user pointer, so the stack's byte bound follows from the pointer
    // size; with 32-bit pointers it holds 248 entries.
    class JobList
    {
    public:
        // 1984 bytes. An entry of two 8-byte pointers takes 16 bytes, which gives 124 entries;
        // with 4-byte pointers an entry takes 8 bytes, which gives the 248 that the assertion
        // checks.
        static constexpr size_t kStackBytes = 124 * 16;
        static constexpr size_t kStackEntries = kStackBytes / sizeof(JobEntry);
        static_assert(sizeof(void*) != 4 || kStackEntries == Animator::kMaxStackJobs, "the 32-bit stack list holds 248 jobs");

        explicit JobList(size_t capacity)
        {
            // The comparison is strict, so a batch of exactly kStackEntries still uses the stack.
            // With 64-bit pointers 124 animators stay there and 125 take the heap.
            if (capacity > kStackEntries)
                m_Heap = static_cast<JobEntry*>(ORVIX_MALLOC_ALIGNED(kMemTempAlloc, capacity * sizeof(JobEntry), alignof(JobEntry)));
        }
        ~JobList()
        {
            if (m_Heap != nullptr)
                ORVIX_FREE(kMemTempAlloc, m_Heap);
        }
        // A copy would hold the same heap block and both destructors would free it.
        JobList(const JobList&) = delete;
        JobList& operator=(const JobList&) = delete;

        JobEntry* Data() { return m_Heap != nullptr ? m_Heap : m_Stack; }
        bool OnHeap() const { return m_Heap != nullptr; }

    private:
        JobEntry m_Stack[kStackEntries];
        JobEntry* m_Heap = nullptr;
    };

    // Batches up to these sizes run on the calling thread, in the animators' order. An animator's
    // evaluation takes a few microseconds and the other passes a fraction of one: the wait below
    // takes its group back at once and runs it before a woken worker reaches it, and each worker
    // woken that way is a system call and a wake-up that find nothing left to run.
    constexpr size_t kCallerEvaluateMaxAnimators = 4;
    // Default limit for the retarget, IK and pose passes: 16 animators run on the caller, 17
    // become 17 jobs. Evaluation passes its own lower limit.
    constexpr size_t kCallerPassMaxAnimators = 16;

    // One batch of one job per animator, waited for; every animator's fence is left clear.
    void RunBatch(JobFunc job, std::vector<Animator*>& animators, size_t callerMax = kCallerPassMaxAnimators)
    {
        // Returning here means that callers need not check for an empty list, which is common for
        // the human passes.
        if (animators.empty())
            return;
        // Jobs run here follow list order, while scheduled ones may overlap in any order. A job
        // function must therefore write nothing but its own animator's records and must not depend
        // on another animator of the same batch.
        if (animators.size() <= callerMax && JobSchedulerExists())
        {
            for (Animator* animator : animators)
                job(animator);
            return;
        }
        JobList list(animators.size());
        JobEntry* entries = list.Data();
        if (entries == nullptr)
        {
            for (Animator* animator : animators)
                job(animator);
            return;
        }
        for (size_t i = 0; i < animators.size(); ++i)
            entries[i] = JobEntry{ job, animators[i] };
        JobFence fence;
        ScheduleDifferentJobs(fence, entries, static_cast<int32_t>(animators.size()));
        // The wait has to come before list leaves scope, because the entries live in its stack
        // array or heap block. It is also what lets callers treat the passes as strictly ordered,
        // such as IK after retargeting.
        if (!fence.IsEmpty())
            SyncFence(fence);
    }

    // One delta serves the whole batch and comes from the first record alone. Times of 2.50 and
    // 2.48 give 0.02; an empty batch, or a first record without player data, gives 0, which later
    // steps treat as no time passed.
    float FrameDelta(const PhaseRecordArray& records)
    {
        if (records.empty() || records[0].playerData == nullptr)
            return 0.0f;
        const FrameData& frame = records[0].playerData->m_FrameData;
        return static_cast<float>(frame.m_Time - frame.m_LastTime);
    }

    Vector3f ToVector3(const kinetra::float4& v) { return Vector3f(v.x, v.y, v.z); }
    Quaternionf ToQuaternion(const kinetra::float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

    Transform* TransformOf(Animator& animator)
    {
        GameObject* gameObject = animator.GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformPtr()) : nullptr;
    }
}

// The frame update's access to the animator's records.
struct AnimatorUpdate
{
    // Answers false when there is no avatar constant, so callers may ask before they know that an
    // avatar is present.
    static bool AvatarIsHuman(const Animator& a)
    {
        return a.m_AvatarBindings.m_AvatarConstant != nullptr && kinetra::IsHumanAvatar(*a.m_AvatarBindings.m_AvatarConstant);
    }

    // Both phases call this, so an animator on unscaled time gets its delta by the same rule when
    // it is evaluated and when it is written. Without a time manager it falls back to the batch's
    // delta.
    static float DeltaFor(const Animator& a, float frameDelta)
    {
        if (a.m_UpdateMode == kAnimatorUpdateUnscaledTime)
        {
            if (TimeManager* time = GetTimeManagerPtr())
                return static_cast<float>(time->GetUnscaledDeltaTime());
        }
        return frameDelta;
    }

    // Recording with a negative speed counts as playback too. In this state the delta comes from
    // the recorder's side, no move messages are sent and the root is placed directly from the
    // avatar memory.
    static bool InPlaybackState(const Animator& a)
    {
        return a.m_RecorderMode == kAnimatorRecorderPlayback || (a.m_RecorderMode == kAnimatorRecorderRecord && a.m_Speed < 0.0f);
    }

    // Must run before PrepareFrame and the evaluation job, which take their delta from the input
    // filled here. The input is used without a null check, so the animator must be bound.
    static void SetDeltaTime(Animator& a, float delta)
    {
        AvatarInput& input = *a.m_AvatarBindings.m_AvatarInput;
        if (a.m_RecorderMode == kAnimatorRecorderRecord && a.m_Speed < 0.0f)
            a.SetPlaybackTime(a.m_Recorder.GetCursorTime() + delta);
        input.m_DeltaTime = delta;
        if (InPlaybackState(a))
        {
            // The playback step replaces the frame's delta and is used up by the zeroing. Unless a
            // new step is stored before the next update, that update runs with a delta of 0 and
            // the pose holds still.
            input.m_DeltaTime = a.m_PlaybackDeltaTime;
            a.m_PlaybackDeltaTime = 0.0f;
        }
        input.m_LinearVelocityBlending = a.m_LinearVelocityBlending ? 1 : 0;
    }

    // Steps the state machines on the calling thread for forced updates and playback, ahead of the
    // evaluation job, which reads the controller's workspace. The result of EvaluateController is
    // not looked at here: the caller tests HasBindings afterwards and drops an animator that lost
    // its bindings.
    static void PrepareFrame(Animator& a, float delta)
    {
        AnimatorControllerPlayable* playable = a.m_ControllerPlayable;
        if (playable == nullptr)
            return;
        if (kinetra::ControllerMemory* memory = playable->GetMemory().m_Memory)
        {
            // A delta of 0 on an enabled animator leaves the flag at 0, and
            // SendStateMachineMessages passes over controllers whose flag is 0. A disabled
            // animator, which gets here through a forced update, is marked even without time
            // passing.
            if (memory->m_FirstEval == 0 && (delta != 0.0f || !a.GetEnabled()))
                memory->m_FirstEval = 1;
        }
        playable->EvaluateController(delta);
        a.AllocatePlayableMemory();
    }

    // Job body for one animator. The playables fill the avatar output, the root motion is derived
    // from it and integrated, and the events and controller playables are collected for the
    // calling thread, which does the sending. Input, output, memory and constant are dereferenced
    // unchecked, so the caller must have tested HasBindings.
    static void Evaluate(Animator& a)
    {
        // Cleared first because the root motion branch below may be skipped.
        // ApplyBuiltinRootMotion compares the velocities with zero, and values left from the
        // previous frame would make a still animator look as if it moved.
        a.m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
        a.m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
        a.m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        a.m_DeltaRotation = Quaternionf::Identity();
        AnimatorAvatarBindings& b = a.m_AvatarBindings;
        AvatarInput& input = *b.m_AvatarInput;
        kinetra::AvatarOutput& avatarOutput = *b.m_AvatarOutput;
        kinetra::AvatarMemory& memory = *b.m_AvatarMemory;
        const kinetra::AvatarConstant& avatar = *b.m_AvatarConstant;

        // Reset each time so that an animator whose controller was removed does not keep the flag
        // of its last evaluation.
        input.m_IKOnFeet = 0;
        if (a.m_Controller.GetInstanceID() != 0 && a.m_ControllerPlayable != nullptr && a.m_ControllerPlayable->GetMemory().m_Workspace != nullptr)
            input.m_IKOnFeet = a.m_ControllerPlayable->GetMemory().m_Workspace->m_CombinedOutputFlag ? 1 : 0;

        // The controller's playable is evaluated directly when there is one; the general root is
        // used otherwise. Events and controller playables are still collected from m_Playable
        // further down.
        AnimationPlayable* root = a.m_ControllerPlayable != nullptr ? a.m_ControllerPlayable : a.m_Playable;
        const AnimationEvaluationConstant& constant = a.m_EvaluationConstants;
        AnimationEvaluationOutput output;
        // These are the avatar output's own buffers, not copies. What the playables write through
        // them is what the root motion step and the writing phase read later.
        output.m_Values = avatarOutput.m_Values;
        output.m_ValueMask = avatarOutput.m_ValueMask;
        output.m_MotionOutput = avatarOutput.m_MotionOutput;
        output.m_HumanPose = avatarOutput.m_HumanPose;
        output.m_SecondHumanPose = avatarOutput.m_SecondHumanPose;
        AnimationEvaluationInput evaluationInput;
        evaluationInput.m_FrameInput = &input;
        // The four calls belong together in this order: the output is prepared before the
        // playables evaluate into it and finished after. With no root, values or mask the block is
        // skipped, but the root motion step below still runs.
        if (root != nullptr && output.m_Values != nullptr && output.m_ValueMask != nullptr)
        {
            root->PrepareEvaluation(constant, output);
            PrepareEvaluationOutput(constant, output);
            root->Evaluate(constant, evaluationInput, output);
            FinishEvaluationOutput(constant, evaluationInput, output);
        }
        kinetra::EvaluateAvatarRootMotion(avatar, memory, *b.m_AvatarWorkspace, avatarOutput);

        const bool human = AvatarIsHuman(a);
        // A human avatar has root motion in any case. Another avatar needs a root motion bone (an
        // index other than -1) or bindings that carry root motion.
        const bool rootMotion = human || avatar.m_RootMotionBoneIndex != -1 || constant.m_HasRootMotion;
        if (rootMotion && avatarOutput.m_MotionOutput != nullptr)
        {
            const kinetra::MotionOutput& motion = *avatarOutput.m_MotionOutput;
            const kinetra::float4 q = QuatNormalize(memory.m_AvatarX.q);
            const kinetra::float4 s = memory.m_AvatarX.s;
            // The velocity is in the avatar's own axes: it is scaled per component, then turned by
            // the avatar's rotation. With velocity (0, 0, 2), scale 1, a delta of 0.02 and a
            // quarter turn about y, the local step (0, 0, 0.04) becomes a delta position of (0.04,
            // 0, 0).
            const kinetra::float4 velocity = Mul(motion.m_Velocity, s);
            a.m_DeltaPosition = ToVector3(QuatRotate(q, Scale(velocity, motion.m_DeltaTime)));
            // Unlike the position, the rotation step is not turned by q: it stays relative to the
            // avatar's current rotation.
            a.m_DeltaRotation = ToQuaternion(QuatNormalize(kinetra::DeltaXFromVelocity(motion).q));
            a.m_Velocity = ToVector3(QuatRotate(q, velocity));
            a.m_AngularVelocity = ToVector3(QuatRotate(q, motion.m_AngularVelocity));
            // Kept last because the deltas above are measured from the avatar's rotation and scale
            // as they were before this step.
            kinetra::IntegrateRootMotion(avatar, avatarOutput, memory);
        }

        if (a.m_Playable != nullptr)
        {
            // Nothing is fired here. An event or message can run code that rebinds the animator,
            // which must not happen inside a job, so both lists wait for the calling thread.
            std::vector<AnimationEventRecord> events;
            a.m_Playable->CollectAnimationEvents(1.0f, events);
            a.m_AnimationEvents.assign(events.begin(), events.end());
            std::vector<AnimationPlayable*> playables;
            a.m_Playable->CollectControllerPlayables(playables);
            a.m_ControllerPlayables.assign(playables.begin(), playables.end());
        }
    }

    static void FireAnimationEvents(Animator& a)
    {
        // The events are dropped, not kept, so switching firing back on does not release a burst
        // of old ones.
        if (!a.m_FireEvents || a.m_Playable == nullptr)
        {
            a.m_AnimationEvents.clear();
            return;
        }
        // Copied: a fired event may rebind the animator, which empties the list.
        std::vector<AnimationEventRecord> events(a.m_AnimationEvents.begin(), a.m_AnimationEvents.end());
        a.m_AnimationEvents.clear();
        for (const AnimationEventRecord& record : events)
        {
            // Tested for each record because the event before it may have removed the bindings;
            // the remaining events are then given up.
            if (!a.HasBindings() || record.m_Clip == nullptr)
                break;
            AnimatorStateInfo state;
            // The unsigned IDs become signed hashes with the same bits: 0xFFFFFFFF turns into -1.
            state.nameHash = static_cast<int32_t>(record.m_State.m_NameID);
            state.pathHash = static_cast<int32_t>(record.m_State.m_PathID);
            state.fullPathHash = static_cast<int32_t>(record.m_State.m_FullPathID);
            state.normalizedTime = record.m_State.m_NormalizedTime;
            state.length = record.m_State.m_Duration;
            state.speed = record.m_State.m_Speed;
            state.speedMultiplier = record.m_State.m_SpeedModifier;
            state.tagHash = static_cast<int32_t>(record.m_State.m_TagID);
            state.loop = static_cast<int32_t>(record.m_State.m_Loop);
            AnimatorClipInfo clip;
            clip.clip = record.m_Clip;
            clip.weight = record.m_Weight;
            // The sign of the speed goes along with the range. std::signbit is also true for
            // -0.0f, where a test for less than zero would be false.
            FireEvents(*record.m_Clip, record.m_RangeStart, record.m_RangeEnd, a, &state, &clip, std::signbit(record.m_Speed));
        }
    }

    // Sends the messages that the last state machine step left in the workspace, limited to the
    // given kinds. The result is true when at least one send returned true, and ApplyRootMotion
    // uses that to decide whether the move was handled. HasBindings is tested again in the loops
    // because a behaviour may unbind the animator and take the memory away.
    static bool SendStateMachineMessages(Animator& a, uint32_t kinds)
    {
        if (a.m_Playable == nullptr)
            return false;
        bool result = false;
        // A copy, because a behaviour may change the animator's own list while this loop walks it.
        std::vector<AnimationPlayable*> playables(a.m_ControllerPlayables.begin(), a.m_ControllerPlayables.end());
        for (AnimationPlayable* p : playables)
        {
            if (!a.HasBindings())
                break;
            AnimatorControllerPlayable& playable = static_cast<AnimatorControllerPlayable&>(*p);
            const AnimatorControllerPlayable::Memory& m = playable.GetMemory();
            // Controllers without complete memory or without behaviours have nothing to send or no
            // one to receive it. A flag of 0 means that the controller has not yet been marked as
            // stepped.
            if (m.m_Constant == nullptr || m.m_Memory == nullptr || m.m_Workspace == nullptr || !playable.HasStateMachineBehaviours() || m.m_Memory->m_FirstEval == 0)
                continue;
            const kinetra::ControllerConstant& constant = *m.m_Constant;
            for (uint32_t machine = 0; machine < constant.m_StateMachineArray.size() && a.HasBindings(); ++machine)
            {
                const kinetra::StateMachineMemory* memory = m.m_Memory->m_StateMachineMemory[machine].Get();
                const kinetra::StateMachineOutput* output = m.m_Workspace->m_StateMachineOutput[machine];
                if (memory == nullptr || output == nullptr)
                    continue;
                for (uint32_t layer = 0; layer < constant.m_LayerArray.size() && a.HasBindings(); ++layer)
                {
                    const kinetra::LayerConstant* layerConstant = constant.m_LayerArray[layer].Get();
                    // Layers can share a state machine, and each of them gets the messages with
                    // its own index. If layers 0 and 2 both use machine 0, an enter message of
                    // that machine goes out twice, once for each layer.
                    if (layerConstant == nullptr || layerConstant->m_StateMachineIndex != machine)
                        continue;
                    // An exit means that the transition has ended and the memory has already moved
                    // on. After a transition from state 3 to state 5 the memory holds exit 3 and
                    // current 5, so the first field belongs to state 3 and the second to state 5.
                    // Without the switch state 5 would be told that it exits.
                    const bool exiting = (output->m_CurrentStateMessages & kStateExit) != 0;
                    const uint32_t fields[2] = { output->m_CurrentStateMessages, output->m_NextStateMessages };
                    const uint32_t states[2] = { exiting ? memory->m_ExitStateIndex : memory->m_CurrentStateIndex,
                        exiting ? memory->m_CurrentStateIndex : memory->m_NextStateIndex };
                    for (int k = 0; k < 2 && a.HasBindings(); ++k)
                    {
                        const uint32_t shared = fields[k] & kinds;
                        if (shared == 0)
                            continue;
                        AnimationStateInformation info;
                        // Zero means that no information was filled in for this index, and the
                        // messages for it are skipped.
                        if (playable.GetStateInfo(static_cast<int32_t>(layer), states[k], info) == 0)
                            continue;
                        for (uint32_t bit = 1; bit <= kStateIK; bit <<= 1)
                        {
                            // The call stands left of the || on purpose. With result first, the
                            // first true answer would short-circuit the expression and the later
                            // messages would never be sent.
                            if ((shared & bit) != 0)
                                result = SendStateMessage(playable.GetSender(), info, static_cast<int32_t>(layer), bit) || result;
                        }
                    }
                }
            }
        }
        return result;
    }

    // Offers the move to the game object's own components first and sets the transform only when
    // none of them took it. Does nothing in playback, or outside ApplyRootMotion, which raises the
    // flag tested here.
    static void ApplyBuiltinRootMotion(Animator& a, Transform& transform)
    {
        if (InPlaybackState(a) || (a.m_CallbackFlags & kCallbackRootMotion) == 0)
            return;
        const kinetra::AvatarMemory* memory = a.m_AvatarBindings.m_AvatarMemory;
        const kinetra::xform x = memory != nullptr ? memory->m_AvatarX : kinetra::xform();
        const kinetra::float4 q = a.m_AvatarBindings.m_AvatarBound ? QuatNormalize(x.q) : QuatIdentity();
        RootMotionData motion;
        motion.deltaPosition = a.m_DeltaPosition;
        motion.targetRotation = ToQuaternion(q);
        const kinetra::AvatarOutput* output = a.m_AvatarBindings.m_AvatarOutput;
        motion.gravityWeight = output != nullptr && output->m_MotionOutput != nullptr ? output->m_MotionOutput->m_GravityWeight : 0.0f;
        MessageData data;
        // The receiver gets a pointer to this local and answers through it by setting didApply.
        // The pointer is good only for the duration of the send.
        data.SetData(&motion, kMessageParameterRootMotion);
        a.SendMessage(kAnimatorMoveBuiltin, data);
        if (motion.didApply)
            return;
        const ControllerBindings* generic = a.m_ControllerBindings.m_GenericBindings;
        const bool rect = generic != nullptr && generic->m_HasRectTransform != 0;
        // An object with a rect transform and no motion this frame is left alone, so the avatar's
        // root does not overwrite a position set by something else.
        const bool still = a.m_Velocity == Vector3f(0.0f, 0.0f, 0.0f) && a.m_AngularVelocity == Vector3f(0.0f, 0.0f, 0.0f);
        if (rect && still)
            return;
        // The absolute root from the avatar memory is written, not a delta added to the transform.
        // This works because ApplyRootMotion copies the transform back into the memory after each
        // move.
        transform.SetPositionAndRotation(ToVector3(x.t), ToQuaternion(q));
    }

    static void WriteRootValues(Animator& a, Transform& transform, bool rootMotionApplied)
    {
        const ControllerBindings* generic = a.m_ControllerBindings.m_GenericBindings;
        const kinetra::AvatarOutput* output = a.m_AvatarBindings.m_AvatarOutput;
        if (generic == nullptr || output == nullptr || output->m_Values == nullptr)
            return;
        if (IsRootTransformAnimated(*generic, rootMotionApplied))
            WriteRootTransform(*generic, transform, *output->m_Values, rootMotionApplied);
    }

    // In playback the root is placed directly. Otherwise the object's move message and the
    // behaviours come first, and the built-in move and the root values follow only if neither
    // handled it. On both paths the transform's final place then goes back into the avatar memory.
    static void ApplyRootMotion(Animator& a)
    {
        Transform* transform = TransformOf(a);
        if (transform == nullptr)
            return;
        // Raised after the early return above, so an animator without a transform cannot leave the
        // flag set. It is lowered again on the last line.
        a.m_CallbackFlags |= kCallbackRootMotion;
        GameObject& gameObject = *a.GetGameObjectPtr();
        if (InPlaybackState(a))
        {
            if (a.m_ApplyRootMotion)
            {
                const kinetra::xform x = a.m_AvatarBindings.m_AvatarMemory != nullptr ? a.m_AvatarBindings.m_AvatarMemory->m_AvatarX : kinetra::xform();
                transform->SetPositionAndRotation(ToVector3(x.t), ToQuaternion(a.m_AvatarBindings.m_AvatarBound ? QuatNormalize(x.q) : QuatIdentity()));
            }
            WriteRootValues(a, *transform, a.m_ApplyRootMotion);
        }
        else
        {
            bool handled = false;
            if ((gameObject.GetSupportedMessages() & kSupportsAnimatorMove) != 0)
            {
                MessageData data;
                a.SendMessage(kAnimatorMove, data);
                // Having a receiver is enough: the move counts as handled whether or not the
                // receiver changed the transform.
                handled = true;
            }
            {
                ImmediateDestructionOff off;
                // The send comes first in the expression so that behaviours get their move message
                // even when the object's own receiver has already handled it.
                handled = SendStateMachineMessages(a, kStateMove) || handled;
            }
            if (!handled)
            {
                if (a.m_ApplyRootMotion)
                    ApplyBuiltinRootMotion(a, *transform);
                WriteRootValues(a, *transform, a.m_ApplyRootMotion);
            }
        }
        // Callbacks or other components may have put the object somewhere else than the integrated
        // root. If the root was stepped to x = 1.04 but the object ended at 1.00, the memory takes
        // 1.00 and the next step starts there; otherwise the two would drift apart. The scale is
        // left as it is.
        if (a.m_AvatarBindings.m_AvatarBound && a.m_AvatarBindings.m_AvatarMemory != nullptr)
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            kinetra::xform& x = a.m_AvatarBindings.m_AvatarMemory->m_AvatarX;
            x.t = kinetra::float4(position.x, position.y, position.z, 0.0f);
            x.q = kinetra::float4(rotation.x, rotation.y, rotation.z, rotation.w);
        }
        a.m_CallbackFlags &= ~kCallbackRootMotion;
    }

    // The highest layer count among the animator's controllers, not their sum: controllers with 2
    // and 3 layers give 3. One that is not initialized counts as 0.
    static int32_t IKLayerCount(Animator& a)
    {
        int32_t count = 0;
        for (AnimationPlayable* p : a.m_ControllerPlayables)
        {
            AnimatorControllerPlayable& playable = static_cast<AnimatorControllerPlayable&>(*p);
            const int32_t layers = playable.IsInitialized() ? playable.GetLayerCount() : 0;
            count = layers > count ? layers : count;
        }
        return count;
    }

    static bool WantsIKPass(Animator& a, int32_t layer)
    {
        if (!a.HasBindings())
            return false;
        for (AnimationPlayable* p : a.m_ControllerPlayables)
        {
            AnimatorControllerPlayable& playable = static_cast<AnimatorControllerPlayable&>(*p);
            // Controllers on one animator can differ in layer count. This test keeps the layer
            // index inside the array of the shorter ones.
            if (!playable.IsInitialized() || layer >= playable.GetLayerCount())
                continue;
            const kinetra::LayerConstant* constant = playable.GetMemory().m_Constant->m_LayerArray[static_cast<uint32_t>(layer)].Get();
            if (constant != nullptr && constant->m_IKPass)
                return true;
        }
        return false;
    }

    // Runs between two rounds of jobs: receivers change the IK goals, and the IK and pose jobs
    // that follow use them. The flag is up only during the sends.
    static void SendAnimatorIK(Animator& a, int32_t layer)
    {
        a.m_CallbackFlags |= kCallbackIK;
        GameObject* gameObject = a.GetGameObjectPtr();
        if (gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportsAnimatorIK) != 0)
        {
            MessageData data;
            data.SetData(layer, kMessageParameterInt);
            a.SendMessage(kAnimatorIK, data);
        }
        {
            ImmediateDestructionOff off;
            SendStateMachineMessages(a, kStateIK);
        }
        a.m_CallbackFlags &= ~kCallbackIK;
    }

    // The last step for a visible animator, on the calling thread. Bound floats and object
    // references are applied first. With a transform hierarchy WritePoseJob has already written
    // the transforms and their changes are only announced; without one the exposed transforms are
    // set from the skeleton's global pose. An inactive object is skipped entirely, recording
    // included.
    static void WriteValues(Animator& a, float delta)
    {
        GameObject* gameObject = a.GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
            return;
        const ControllerBindings* generic = a.m_ControllerBindings.m_GenericBindings;
        const kinetra::AvatarOutput* output = a.m_AvatarBindings.m_AvatarOutput;
        if (generic != nullptr && output != nullptr && output->m_Values != nullptr)
        {
            ApplyFloatValues(*generic, *output->m_Values);
            ApplyPPtrValues(*generic, *output->m_Values);
        }
        Transform* transform = TransformOf(a);
        if (!a.m_HasTransformHierarchy)
        {
            bool temporary = false;
            if (kinetra::SkeletonPose* pose = a.GetGlobalSkeletonPose(temporary))
            {
                const AvatarSkeletonBindings* skeleton = a.m_AvatarBindings.m_SkeletonBindings;
                if (skeleton != nullptr && transform != nullptr)
                {
                    for (uint32_t i = 0; i < skeleton->m_ExposedTransformCount; ++i)
                    {
                        const ExposedTransform& exposed = skeleton->m_ExposedTransforms[i];
                        // An exposed entry may have lost its transform or have no node in this
                        // skeleton; it is skipped and the others are still written.
                        if (exposed.transform == nullptr || exposed.skeletonIndex < 0 || static_cast<uint32_t>(exposed.skeletonIndex) >= pose->m_X.size())
                            continue;
                        const kinetra::xform& x = pose->m_X[static_cast<uint32_t>(exposed.skeletonIndex)];
                        exposed.transform->SetPositionAndRotation(ToVector3(x.t), ToQuaternion(x.q));
                    }
                }
                // Only a pose built for this call is given back. The other kind belongs to the
                // avatar output and must stay.
                if (temporary)
                    a.ReleaseTemporaryPose(pose);
            }
        }
        else if (transform != nullptr)
        {
            // A marked transform sends its change for its whole subtree; unmarked ones pass the walk on.
            transform->SendPendingChanges();
        }
        a.RecordStep(delta);
        // A step without time does not end the first evaluation. While this flag is set,
        // UpdateAnimators evaluates a completely culled animator even though it is not visible.
        if (delta != 0.0f && a.m_AvatarBindings.m_AvatarMemory != nullptr)
            a.m_AvatarBindings.m_AvatarMemory->m_FirstEval = false;
    }
};

// Gives the evaluation the plain function and untyped pointer that a job entry takes.
void Animator::EvaluateJob(void* animator)
{
    AnimatorUpdate::Evaluate(*static_cast<Animator*>(animator));
}

void Animator::RetargetJob(void* pointer)
{
    Animator& a = *static_cast<Animator*>(pointer);
    AnimatorAvatarBindings& b = a.m_AvatarBindings;
    if (!a.HasBindings())
        return;
    // Having no controller counts as a single layer. The tests stop at the first true one, so the
    // constant is reached only through a playable that exists, and the layer count below can be
    // read without further checks: 1 layer gives true, 3 give false.
    bool singleLayer = b.m_AvatarInput->m_Flag1 != 0 || a.m_Controller.GetInstanceID() == 0 || a.m_ControllerPlayable == nullptr
        || a.m_ControllerPlayable->GetMemory().m_Constant == nullptr;
    if (!singleLayer)
        singleLayer = a.m_ControllerPlayable->GetMemory().m_Constant->m_LayerArray.size() == 1;
    kinetra::EvaluateHumanPose(*b.m_AvatarConstant, *b.m_AvatarInput, *b.m_AvatarOutput, *b.m_AvatarMemory, *b.m_AvatarWorkspace, singleLayer);
}

// Every human animator is in the batch of each layer, and m_RunIK picks those that asked for it.
// Retargeting comes second so that it works on the pose as IK left it.
void Animator::IKJob(void* pointer)
{
    Animator& a = *static_cast<Animator*>(pointer);
    AnimatorAvatarBindings& b = a.m_AvatarBindings;
    if (!a.HasBindings() || b.m_AvatarWorkspace->m_RunIK == 0)
        return;
    kinetra::EvaluateHumanIK(*b.m_AvatarConstant, *b.m_AvatarOutput, *b.m_AvatarMemory, *b.m_AvatarWorkspace, b.m_AvatarWorkspace->m_FirstIKPass != 0);
    kinetra::RetargetHumanToAvatar(*b.m_AvatarConstant, *b.m_AvatarOutput, *b.m_AvatarMemory, *b.m_AvatarWorkspace);
}

// Has two ways out. With a transform hierarchy the values go straight to the transforms; without
// one they become a global skeleton pose, from which WriteValues later sets the exposed
// transforms.
void Animator::WritePoseJob(void* pointer)
{
    Animator& a = *static_cast<Animator*>(pointer);
    AnimatorAvatarBindings& b = a.m_AvatarBindings;
    if (!a.HasBindings() || b.m_AvatarWorkspace->m_PoseMustBeWritten == 0)
        return;
    // Lowered at once so that one request gives one write. Human animators are also in the final
    // batch over all visible ones, and this keeps them from being written again there.
    b.m_AvatarWorkspace->m_PoseMustBeWritten = 0;
    const ControllerBindings& generic = *a.m_ControllerBindings.m_GenericBindings;
    kinetra::AvatarOutput& output = *b.m_AvatarOutput;
    const kinetra::AvatarConstant& avatar = *b.m_AvatarConstant;
    const bool human = AnimatorUpdate::AvatarIsHuman(a);
    if (a.m_HasTransformHierarchy)
    {
        const AvatarSkeletonBindings* skeleton = b.m_SkeletonBindings;
        // The human skeleton is written first and the generically bound values after it. An avatar
        // that is not human has only the second step.
        if (human && output.m_SkeletonPose != nullptr && skeleton != nullptr)
            WriteSkeletonPoseToTransforms(skeleton->m_NodeTransforms, skeleton->m_NodeCount, *output.m_SkeletonPose, 1);
        Transform* own = TransformOf(a);
        if (own != nullptr && output.m_Values != nullptr)
            WriteBoundTransforms(generic, *output.m_Values, *own);
        return;
    }
    const kinetra::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || output.m_SkeletonPose == nullptr || output.m_Values == nullptr)
        return;
    const kinetra::SkeletonPose* defaults = avatar.m_AvatarSkeletonPose.Get();
    const SkeletonValueMap* map = generic.m_SkeletonValueMap;
    // The table is read by skeleton node, so its count has to match the skeleton's exactly;
    // otherwise the pose keeps what it already holds.
    if (defaults != nullptr && map != nullptr && map->m_NodeValueIndices != nullptr && map->m_NodeCount == skeleton->m_Count)
    {
        // Guards the cast below. If a field were added to the binding, the build would stop here
        // instead of every node reading shifted indices.
        static_assert(sizeof(kinetra::SkeletonNodeBinding) == sizeof(int32_t[3]), "node bindings are three value indices");
        const kinetra::SkeletonNodeBinding* nodes = reinterpret_cast<const kinetra::SkeletonNodeBinding*>(map->m_NodeValueIndices);
        // Marks the nodes that the human skeleton drives, so that generic values do not overwrite
        // the retargeted pose. Bytes are used because std::vector<bool> packs its flags and cannot
        // hand out a bool array. For a non-human avatar the list stays empty and no node is
        // excluded.
        std::vector<uint8_t> excluded;
        if (human)
        {
            excluded.assign(skeleton->m_Count, 0);
            for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexArray.size(); ++i)
            {
                const int32_t n = avatar.m_HumanSkeletonIndexArray[i];
                // A human bone without a node in this skeleton has a negative index and is passed
                // over.
                if (n >= 0 && static_cast<uint32_t>(n) < skeleton->m_Count)
                    excluded[static_cast<uint32_t>(n)] = 1;
            }
        }
        kinetra::ValuesToSkeletonPose(*skeleton, *defaults, *output.m_Values, nodes, *output.m_SkeletonPose,
            excluded.empty() ? nullptr : reinterpret_cast<const bool*>(excluded.data()), 1);
    }
    // Has to come before the global pass, which carries the root's place down to its children.
    // Setting it later would move node 0 alone.
    if (!human && !output.m_SkeletonPose->m_X.empty())
        output.m_SkeletonPose->m_X[0] = b.m_AvatarMemory->m_AvatarX;
    // Source and target are the same pose, so the local values are gone afterwards. For this
    // reason UpdateAnimators raises m_RunIK together with the write request: retargeting fills the
    // human pose again before the next conversion.
    kinetra::SkeletonPoseComputeGlobal(*skeleton, *output.m_SkeletonPose, *output.m_SkeletonPose);
    b.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

// Returns null without a bound avatar, a skeleton or any default pose. Otherwise it is the output
// pose that WritePoseJob finished in this update, which the caller must not free, or a temporary
// one built from the defaults, which the caller must hand to ReleaseTemporaryPose. outTemporary
// tells the two apart.
kinetra::SkeletonPose* Animator::GetGlobalSkeletonPose(bool& outTemporary)
{
    outTemporary = false;
    AnimatorAvatarBindings& b = m_AvatarBindings;
    if (!b.m_AvatarBound || b.m_AvatarConstant == nullptr || b.m_AvatarMemory == nullptr)
        return nullptr;
    const kinetra::Skeleton* skeleton = b.m_AvatarConstant->m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return nullptr;
    if (b.m_AvatarMemory->m_SkeletonPoseOutputReady && b.m_AvatarOutput != nullptr && b.m_AvatarOutput->m_SkeletonPose != nullptr)
        return b.m_AvatarOutput->m_SkeletonPose;
    const kinetra::SkeletonPose* defaults = b.m_AvatarConstant->m_DefaultPose.Get();
    if (defaults == nullptr)
        defaults = b.m_AvatarConstant->m_AvatarSkeletonPose.Get();
    if (defaults == nullptr)
        return nullptr;
    kinetra::memory::KinetraAllocator temp(kMemTempAlloc);
    kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(*skeleton, temp);
    if (pose == nullptr)
        return nullptr;
    // The defaults belong to the avatar constant, so the root is placed and the global pass is run
    // on a copy.
    kinetra::CopySkeletonPose(*defaults, *pose);
    if (!pose->m_X.empty())
        pose->m_X[0] = b.m_AvatarMemory->m_AvatarX;
    kinetra::SkeletonPoseComputeGlobal(*skeleton, *pose, *pose);
    outTemporary = true;
    return pose;
}

// Takes only poses that came with outTemporary set, and uses the same memory label they were
// created with.
void Animator::ReleaseTemporaryPose(kinetra::SkeletonPose* pose)
{
    kinetra::memory::KinetraAllocator temp(kMemTempAlloc);
    kinetra::DestroySkeletonPose(pose, temp);
}

// Runs either phase or both. Each phase picks its animators from the records anew, since callbacks
// in the first may disable, unbind or destroy some. forcing lets disabled animators in and makes
// the evaluation phase step the state machines itself.
void Animator::UpdateAnimators(PhaseRecordArray& records, bool evaluate, bool write, bool forcing)
{
    const float frameDelta = FrameDelta(records);
    const size_t count = records.size();
    if (evaluate)
    {
        std::vector<Animator*> evaluated;
        evaluated.reserve(count);
        for (PhaseRecord& record : records)
        {
            // Checked before the player pointer is used, because the record of a destroyed player
            // may no longer point to an animator.
            if (record.playerData != nullptr && record.playerData->m_Destroyed != 0)
                continue;
            Animator& a = *static_cast<Animator*>(record.player);
            // Done before the tests below, so disabled and unbound animators get their current
            // root as well.
            a.SetPlayable(static_cast<AnimationPlayable*>(record.root));
            if (!(a.GetEnabled() || forcing) || !a.IsBound())
                continue;
            // A completely culled animator that is out of view is skipped, except until its first
            // evaluation is finished.
            if (a.m_CullingMode == kAnimatorCullCompletely && !a.m_AvatarBindings.m_AvatarMemory->m_FirstEval && !a.m_Visible)
                continue;
            evaluated.push_back(&a);
        }
        for (Animator* a : evaluated)
        {
            AnimatorUpdate::SetDeltaTime(*a, AnimatorUpdate::DeltaFor(*a, frameDelta));
            if (!a->m_EvaluationFence.IsEmpty())
                SyncFence(a->m_EvaluationFence);
            // The pose of the last update is stale from here on. Until WritePoseJob sets the flag
            // again, GetGlobalSkeletonPose builds one from the defaults.
            a->m_AvatarBindings.m_AvatarMemory->m_SkeletonPoseOutputReady = false;
            if (forcing || AnimatorUpdate::InPlaybackState(*a))
                AnimatorUpdate::PrepareFrame(*a, a->m_AvatarBindings.m_AvatarInput->m_DeltaTime);
        }
        // A second list is needed because stepping the state machines above can run behaviours,
        // and one of them may have taken the bindings that the job dereferences.
        std::vector<Animator*> jobs;
        jobs.reserve(evaluated.size());
        for (Animator* a : evaluated)
        {
            if (a->HasBindings())
                jobs.push_back(a);
        }
        RunBatch(&Animator::EvaluateJob, jobs, kCallerEvaluateMaxAnimators);
        {
            // Events and behaviours run arbitrary code. Holding back immediate destruction keeps
            // the raw pointers in evaluated usable through the loop.
            ImmediateDestructionOff off;
            for (Animator* a : evaluated)
            {
                if (!a->HasBindings())
                    continue;
                AnimatorUpdate::FireAnimationEvents(*a);
                // Tested again because one of the events just fired may have unbound the animator.
                if (a->HasBindings())
                    AnimatorUpdate::SendStateMachineMessages(*a, kStateEnter | kStateExit | kStateUpdate);
            }
        }
        // A loop of its own: all animators have had their events and state messages before the
        // first one is moved.
        for (Animator* a : evaluated)
        {
            if (!a->HasBindings())
                continue;
            AnimatorUpdate::ApplyRootMotion(*a);
            for (AnimationPlayable* playable : a->m_ControllerPlayables)
                static_cast<AnimatorControllerPlayable*>(playable)->AdvanceFirstEvaluation();
        }
    }
    if (!write)
        return;

    std::vector<Animator*> visible;
    std::vector<Animator*> human;
    visible.reserve(count);
    human.reserve(count);
    int32_t ikLayers = 0;
    for (PhaseRecord& record : records)
    {
        if (record.playerData != nullptr && record.playerData->m_Destroyed != 0)
            continue;
        Animator& a = *static_cast<Animator*>(record.player);
        if (!(a.GetEnabled() || forcing) || !a.IsBound() || !a.m_Visible)
            continue;
        visible.push_back(&a);
        // The list is gathered again here because this call may run the writing phase alone,
        // without an evaluation that would have filled it.
        a.GatherControllerPlayables();
        const int32_t layers = AnimatorUpdate::IKLayerCount(a);
        ikLayers = layers > ikLayers ? layers : ikLayers;
        kinetra::AvatarWorkspace& workspace = *a.m_AvatarBindings.m_AvatarWorkspace;
        if (AnimatorUpdate::AvatarIsHuman(a))
        {
            human.push_back(&a);
            workspace.m_FirstIKPass = 1;
            workspace.m_RunIK = 1;
        }
        workspace.m_PoseMustBeWritten = 1;
    }
    // Each batch is waited for before the next starts, so retargeting, IK and writing keep their
    // order for every animator. The pose is written once before the IK callbacks, which therefore
    // find this frame's pose in place.
    RunBatch(&Animator::RetargetJob, human);
    RunBatch(&Animator::IKJob, human);
    RunBatch(&Animator::WritePoseJob, human);
    if (!human.empty())
    {
        // One round per layer up to the highest count found. With 3 layers and IK wanted on layer
        // 1 alone, an animator has both requests lowered in rounds 0 and 2, where its jobs return
        // at once, and is solved and written again in round 1.
        for (int32_t layer = 0; layer < ikLayers; ++layer)
        {
            for (Animator* a : human)
            {
                // Repeated in each round because the callback of an earlier layer may have changed
                // the animator's controllers.
                a->GatherControllerPlayables();
                const bool wanted = AnimatorUpdate::WantsIKPass(*a, layer);
                if (wanted)
                    AnimatorUpdate::SendAnimatorIK(*a, layer);
                // The IK callback may have removed the bindings, and the workspace used below
                // would be gone with them.
                if (!a->HasBindings())
                    continue;
                kinetra::AvatarWorkspace& workspace = *a->m_AvatarBindings.m_AvatarWorkspace;
                workspace.m_FirstIKPass = 0;
                workspace.m_RunIK = wanted ? 1 : 0;
                workspace.m_PoseMustBeWritten = wanted ? 1 : 0;
            }
            RunBatch(&Animator::IKJob, human);
            RunBatch(&Animator::WritePoseJob, human);
        }
    }
    // Mainly for the animators that are not human: a human one has had its request answered or
    // lowered above, and its job returns without writing.
    RunBatch(&Animator::WritePoseJob, visible);
    ImmediateDestructionOff off;
    for (Animator* a : visible)
    {
        // The delta is worked out from the frame again, not read from the input, so in playback
        // RecordStep does not get the playback step.
        if (a->HasBindings())
            AnimatorUpdate::WriteValues(*a, AnimatorUpdate::DeltaFor(*a, frameDelta));
    }
}

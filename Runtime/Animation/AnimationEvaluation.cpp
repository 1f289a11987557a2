// Evaluation outputs: creation, copies, and the animator's steps around a graph evaluation.
#include "Runtime/Animation/AnimationEvaluation.h"

#include <new>

#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrays.h"

namespace kinetra
{
    namespace
    {
        // Creates, frees and copies the output records of a graph evaluation, and supplies the
        // steps that run before and after one. An output owns its parts through separate pointers,
        // so creation builds them one by one and hands a half-built record to
        // DestroyEvaluationOutput when a part fails. The value mask carries state between the
        // steps: PrepareEvaluationOutput clears it, playables mark what they write, and
        // FinishEvaluationOutput fills the unmarked values with defaults and divides the motion's
        // step by the frame time. The order prepare, evaluate, finish therefore has to hold.
        HumanPose* NewHumanPose(memory::Allocator& allocator)
        {
            HumanPose* pose = memory::Construct<HumanPose>(allocator);
            if (pose != nullptr)
                InitHumanPose(*pose);
            return pose;
        }
    }

    AnimationEvaluationOutput* CreateEvaluationOutput(const ValueArrayConstant& constant, bool hasRootMotion, bool isHuman, bool noSecondPose, memory::Allocator& allocator)
    {
        AnimationEvaluationOutput* output = memory::Construct<AnimationEvaluationOutput>(allocator);
        if (output == nullptr)
            return nullptr;
        output->m_Values = CreateValueArray(constant, allocator);
        output->m_ValueMask = CreateValueArrayMask(constant, allocator);
        // From here on ok carries the first failure forward: each later stage is skipped once it
        // is false, and the cleanup sits in one place.
        bool ok = output->m_Values != nullptr && output->m_ValueMask != nullptr;
        if (ok && (hasRootMotion || isHuman))
        {
            output->m_MotionOutput = memory::Construct<MotionOutput>(allocator);
            ok = output->m_MotionOutput != nullptr;
        }
        if (ok && isHuman)
        {
            output->m_HumanPose = NewHumanPose(allocator);
            ok = output->m_HumanPose != nullptr;
            if (ok && !noSecondPose)
            {
                output->m_SecondHumanPose = NewHumanPose(allocator);
                ok = output->m_SecondHumanPose != nullptr;
            }
        }
        if (!ok)
        {
            // The record's pointers start null, so the parts that were not reached are still null
            // here.
            DestroyEvaluationOutput(output, allocator);
            return nullptr;
        }
        return output;
    }

    // Needs the allocator that created the output. The motion output and poses go back without a
    // destructor call, so those types must not come to own anything themselves.
    void DestroyEvaluationOutput(AnimationEvaluationOutput* output, memory::Allocator& allocator)
    {
        if (output == nullptr)
            return;
        DestroyValueArray(output->m_Values, allocator);
        DestroyValueArrayMask(output->m_ValueMask, allocator);
        if (output->m_MotionOutput != nullptr)
            allocator.Deallocate(output->m_MotionOutput);
        if (output->m_HumanPose != nullptr)
            allocator.Deallocate(output->m_HumanPose);
        if (output->m_SecondHumanPose != nullptr)
            allocator.Deallocate(output->m_SecondHumanPose);
        // The record goes last, because the pointers freed above are read out of it.
        allocator.Deallocate(output);
    }

    void CopyEvaluationOutput(const AnimationEvaluationOutput& source, AnimationEvaluationOutput& destination, bool hasRootMotion, bool isHuman, const HumanPoseMask& mask)
    {
        // Mind the argument order: CopyValueArray takes the source first, while the other copies
        // in this method take the destination first.
        if (source.m_Values != nullptr && destination.m_Values != nullptr)
            CopyValueArray(*source.m_Values, *destination.m_Values);
        if (source.m_ValueMask != nullptr && destination.m_ValueMask != nullptr)
            CopyValueArrayMask(*destination.m_ValueMask, *source.m_ValueMask);
        if (source.m_MotionOutput != nullptr && destination.m_MotionOutput != nullptr)
            CopyMotionOutput(*destination.m_MotionOutput, *source.m_MotionOutput, hasRootMotion, isHuman, mask);
        if (!isHuman || source.m_HumanPose == nullptr)
            return;
        if (destination.m_HumanPose != nullptr)
            CopyHumanPoseMasked(*destination.m_HumanPose, *source.m_HumanPose, mask);
        // When the source has no second pose, its first one stands in, so the destination's second
        // pose does not keep an older frame.
        if (destination.m_SecondHumanPose != nullptr)
            CopyHumanPoseMasked(*destination.m_SecondHumanPose, source.m_SecondHumanPose != nullptr ? *source.m_SecondHumanPose : *source.m_HumanPose, mask);
    }
}

void PrepareEvaluationOutput(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    // The values themselves are left as they were; only the mask says that they no longer count.
    if (output.m_ValueMask != nullptr)
        kinetra::ClearValueArrayMask(*output.m_ValueMask);
    if ((constant.m_HasRootMotion || constant.m_IsHuman) && output.m_MotionOutput != nullptr)
        kinetra::ResetMotionOutput(*output.m_MotionOutput);
    if (!constant.m_IsHuman)
        return;
    if (output.m_HumanPose != nullptr)
        kinetra::ResetHumanPose(*output.m_HumanPose);
    if (output.m_SecondHumanPose != nullptr)
        kinetra::ResetHumanPose(*output.m_SecondHumanPose);
}

void FinishEvaluationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    if (output.m_ValueMask != nullptr)
    {
        // Inverted, the mask selects what was not written: flags 1, 0, 1 become 0, 1, 0, and only
        // the middle value takes its default. The mask stays inverted after the return.
        kinetra::InvertValueArrayMask(*output.m_ValueMask);
        if (constant.m_DefaultValues != nullptr && output.m_Values != nullptr)
            kinetra::CopyValueArrayMasked(*constant.m_DefaultValues, *output.m_Values, *output.m_ValueMask);
    }
    if (!(constant.m_HasRootMotion || constant.m_IsHuman) || output.m_MotionOutput == nullptr)
        return;
    kinetra::MotionOutput& motion = *output.m_MotionOutput;
    // Without a frame input the time counts as zero, which leads to the zero velocities below.
    const float dt = input.m_FrameInput != nullptr ? input.m_FrameInput->m_DeltaTime : 0.0f;
    motion.m_DeltaTime = dt;
    if (input.m_FrameInput != nullptr && input.m_FrameInput->m_LinearVelocityBlending != 0)
        return;
    // No time passed, so a division would give infinities or NaN; the velocities become zero
    // instead.
    if (dt == 0.0f)
    {
        motion.m_Velocity = kinetra::float4(0.0f, 0.0f, 0.0f, 0.0f);
        motion.m_AngularVelocity = kinetra::float4(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    kinetra::float4& v = motion.m_Velocity;
    kinetra::float4& a = motion.m_AngularVelocity;
    // A step of 0.05 over a frame of 0.02 becomes a velocity of 2.5.
    v = kinetra::float4(v.x / dt, v.y / dt, v.z / dt, v.w / dt);
    a = kinetra::float4(a.x / dt, a.y / dt, a.z / dt, a.w / dt);
}

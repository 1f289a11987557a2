// The muscle clip's stored form, its human curve slots and the poses read from them.
#include "Runtime/Kinetra/ClipMuscleConstant.h"

#include <cmath>
#include <cstring>

#include "Runtime/Kinetra/Memory/BlobTransfer.h"

namespace kinetra
{
    template<class TransferFunction>
    void ValueDelta::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }

    ClipMuscleConstant::ClipMuscleConstant()
    {
        // -1 marks a slot that no curve drives. Left at 0, a slot would read curve 0 instead of
        // its fallback.
        for (int32_t& index : m_IndexArray)
            index = -1;
    }

    template<class TransferFunction>
    void ClipMuscleConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(m_StartX, "m_StartX");
        transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
        transfer.Transfer(m_Clip, "m_Clip");
        transfer.Transfer(m_StartTime, "m_StartTime");
        transfer.Transfer(m_StopTime, "m_StopTime");
        transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
        TransferStaticArray(transfer, m_IndexArray, "m_IndexArray");
        TransferBlobArray(transfer, m_ValueArrayDelta, "m_ValueArrayDelta");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
        transfer.Align();
    }

    KINETRA_INSTANTIATE_TRANSFERS(ValueDelta)
    KINETRA_INSTANTIATE_TRANSFERS(ClipMuscleConstant)

    namespace
    {
        bool AnySlot(const ClipMuscleConstant& constant, uint32_t first, uint32_t count)
        {
            // One bound slot is enough, so a transform with a few curves counts as present even
            // though its other components come from fallbacks.
            for (uint32_t i = first; i < first + count; ++i)
            {
                if (constant.m_IndexArray[i] != -1)
                    return true;
            }
            return false;
        }

        float RefinedReciprocalSqrt(float x)
        {
            // The estimate stands in for a hardware approximation; two Newton steps refine it.
            float r = 1.0f / std::sqrt(x);
            // For 0 the estimate is infinity, and a Newton step would multiply 0 by infinity and
            // turn it into a value that is not a number.
            if (x == 0.0f)
                return r;
            // Each step pulls r towards 1 / sqrt(x) and leaves an exact value in place: for x = 4
            // and r = 0.5, the factor is 1.5 - 0.5 * 4 * 0.25 = 1.
            for (int i = 0; i < 2; ++i)
                r = r * (1.5f - 0.5f * x * r * r);
            return r;
        }

        // The value of a slot's curve through get(curve number), or fallback.
        template<class Get>
        float SlotValue(const ClipMuscleConstant& constant, uint32_t slot, uint32_t limit, float fallback, const Get& get)
        {
            const int32_t curve = constant.m_IndexArray[slot];
            // The sign is tested before the cast to unsigned. Past this line the curve number is
            // below the limit, so get may index its array without a check of its own.
            if (curve < 0 || static_cast<uint32_t>(curve) >= limit)
                return fallback;
            return get(static_cast<uint32_t>(curve));
        }

        template<class Get>
        void ToHumanPose(const ClipMuscleConstant& constant, uint32_t count, HumanPose& pose, const Get& get)
        {
            const uint32_t clipCurves = GetClipCurveCount(constant);
            // The smaller count rules: with 120 clip curves but 100 values, a slot bound to curve
            // 105 takes its fallback. Without a clip the limit is 0 and every slot falls back.
            const uint32_t limit = clipCurves < count ? clipCurves : count;
            auto v = [&](uint32_t slot, float fallback) { return SlotValue(constant, slot, limit, fallback, get); };
            auto readTransform = [&](uint32_t first, xform& x) {
                // Seven consecutive slots form a transform: position x, y, z, then rotation x, y,
                // z, w. Only w falls back to 1, so a transform without curves becomes the identity
                // rotation at the origin.
                x.t = float4(v(first, 0.0f), v(first + 1, 0.0f), v(first + 2, 0.0f), 0.0f);
                // The four components are sampled as separate curves, so their interpolated values
                // need not have unit length.
                x.q = NormalizeQuaternion(float4(v(first + 3, 0.0f), v(first + 4, 0.0f), v(first + 5, 0.0f), v(first + 6, 1.0f)));
            };
            readTransform(kRootCurveStart, pose.m_RootX);
            // No slot carries scale, so the root's is set to one here. The scales of the goal
            // transforms are not written and keep what the caller's pose held.
            pose.m_RootX.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
            for (uint32_t k = 0; k < kGoalCount; ++k)
                readTransform(kGoalCurveStart + 7 * k, pose.m_GoalArray[k].m_X);
            for (uint32_t i = 0; i < kMuscleCount; ++i)
                pose.m_DoFArray[i] = v(kMuscleCurveStart + i, 0.0f);
            for (uint32_t i = 0; i < kHandMuscleCount; ++i)
            {
                pose.m_LeftHandPose.m_DoFArray[i] = v(kLeftHandCurveStart + i, 0.0f);
                pose.m_RightHandPose.m_DoFArray[i] = v(kRightHandCurveStart + i, 0.0f);
            }
            for (uint32_t k = 0; k < kTDoFCount; ++k)
            {
                // Three slots per entry, so entry 4 starts 12 slots after the first. The fourth
                // component is fixed at 0.
                const uint32_t first = kTDoFCurveStart + 3 * k;
                pose.m_TDoFArray[k] = float4(v(first, 0.0f), v(first + 1, 0.0f), v(first + 2, 0.0f), 0.0f);
            }
        }
    }

    float4 NormalizeQuaternion(const float4& q)
    {
        const float dot = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        const float r = RefinedReciprocalSqrt(dot);
        return float4(q.x * r, q.y * r, q.z * r, q.w * r);
    }

    bool HasMotionCurves(const ClipMuscleConstant& constant)
    {
        // The seven slots match the layout of one transform: three for position and four for
        // rotation.
        return AnySlot(constant, kMotionCurveStart, 7);
    }

    bool HasRootCurves(const ClipMuscleConstant& constant)
    {
        return AnySlot(constant, kRootCurveStart, 7);
    }

    uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
    {
        // A muscle clip without a compiled clip counts as having no curves, which makes the pose
        // readers fall back for every slot.
        const Clip* clip = constant.m_Clip.Get();
        return clip != nullptr ? GetClipCurveCount(*clip) : 0;
    }

    void ClipValuesToHumanPose(const ClipMuscleConstant& constant, const float* values, uint32_t count, HumanPose& pose)
    {
        // A null array is passed on as count 0, so the lambda is never called and the pose gets
        // its fallbacks. The array is indexed by curve number, the order in which EvaluateClip
        // writes.
        ToHumanPose(constant, values != nullptr ? count : 0, pose, [values](uint32_t curve) { return values[curve]; });
    }

    void ClipStartValuesToHumanPose(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t count, HumanPose& pose)
    {
        // The same slot mapping as for sampled values, but reading each curve's start value; the
        // stop values play no part. The deltas must therefore also be ordered by curve number.
        ToHumanPose(constant, deltas != nullptr ? count : 0, pose, [deltas](uint32_t curve) { return deltas[curve].m_Start; });
    }
}

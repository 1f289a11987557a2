// The clip compiled for the runtime: start transforms, the delta pose, loop settings, the slot of
// each human curve among the clip's curves, per-curve start and stop values, and the Clip itself.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Math/Xform.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"

namespace kinetra
{
    struct ValueDelta
    {
        float m_Start = 0.0f;
        float m_Stop = 0.0f;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "ValueDelta"; }
    };

    struct ClipMuscleConstant
    {
        HumanPose m_DeltaPose;
        xform m_StartX;
        xform m_LeftFootStartX;
        xform m_RightFootStartX;
        float4 m_AverageSpeed;
        OffsetPtr<Clip> m_Clip;
        float m_StartTime = 0.0f;
        float m_StopTime = 1.0f;
        float m_OrientationOffsetY = 0.0f;
        float m_Level = 0.0f;
        float m_CycleOffset = 0.0f;
        float m_AverageAngularSpeed = 0.0f;
        // Curve number of each human curve slot, -1 for none.
        int32_t m_IndexArray[kHumanCurveCount];
        BlobArray<ValueDelta> m_ValueArrayDelta;
        bool m_Mirror = false;
        bool m_LoopTime = false;
        bool m_LoopBlend = false;
        bool m_LoopBlendOrientation = false;
        bool m_LoopBlendPositionY = false;
        bool m_LoopBlendPositionXZ = false;
        bool m_KeepOriginalOrientation = false;
        bool m_KeepOriginalPositionY = true;
        bool m_KeepOriginalPositionXZ = false;
        bool m_HeightFromFeet = false;

        ClipMuscleConstant();
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "ClipMuscleConstant"; }
    };
    // The record's size follows the pointer size through its offset pointers; with 32-bit pointers
    // it is 1920 bytes.
    static_assert(sizeof(void*) != 4 || sizeof(ClipMuscleConstant) == 1920, "muscle clip layout with 32-bit pointers");
    constexpr size_t kClipMuscleConstantAlignment = 16;

    bool HasMotionCurves(const ClipMuscleConstant& constant);
    bool HasRootCurves(const ClipMuscleConstant& constant);
    // S + D + C of the constant's clip; 0 without one.
    uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);
    // The pose fields the human curve slots name, from values indexed by curve number (count of
    // them); a slot whose curve is absent, at or past the clip's curve count or past count takes its
    // default. Other pose fields keep their values.
    void ClipValuesToHumanPose(const ClipMuscleConstant& constant, const float* values, uint32_t count, HumanPose& pose);
    // The same from each curve's start value.
    void ClipStartValuesToHumanPose(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t count, HumanPose& pose);
    // q over its length: the reciprocal square root estimate refined twice, unrefined at length 0.
    float4 NormalizeQuaternion(const float4& q);
}

// The compiled curves of an animation clip (streamed Hermite keys, dense samples, constants) and
// their evaluation at a time into one float per curve. Curve numbers run streamed, dense, constant.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Memory/OffsetPtr.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}

    // A sequence of frames: time (f32), key count k (u32), then k keys of curve index (u32) and the
    // cubic c0..c3 (f32) in d = t - frame time, c3 being the value at the key.
    struct StreamedClip
    {
        BlobArray<uint32_t> data;
        uint32_t curveCount = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "StreamedClip"; }
    };

    enum : uint32_t
    {
        kStreamedFrameHeaderWords = 2,
        kStreamedKeyWords = 5,
    };

    // m_FrameCount rows of m_CurveCount samples, frame-major.
    struct DenseClip
    {
        int32_t m_FrameCount = 0;
        uint32_t m_CurveCount = 0;
        float m_SampleRate = 0.0f;
        float m_BeginTime = 0.0f;
        BlobArray<float> m_SampleArray;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "DenseClip"; }
    };

    struct ConstantClip
    {
        BlobArray<float> data;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "ConstantClip"; }
    };

    struct Clip
    {
        StreamedClip m_StreamedClip;
        DenseClip m_DenseClip;
        ConstantClip m_ConstantClip;
        OffsetPtr<ValueArrayConstant> m_Binding;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Clip"; }
    };

    struct StreamedCacheKey
    {
        float time = 0.0f;
        float coeff[4] = {};
    };

    struct ClipMemory
    {
        StreamedCacheKey* m_Keys = nullptr;
        uint32_t m_StreamedCount = 0;
        float m_CachedTime = 0.0f;
        // In 32-bit words from the start of the key stream.
        uint32_t m_ReadPosition = 0;
        uint32_t m_ConstantCount = 0;
    };

    struct ClipOutput
    {
        float* m_Values = nullptr;
        uint32_t m_Count = 0;
    };

    struct ClipInput
    {
        float m_Time = 0.0f;
    };

    // S + D + C of the clip.
    uint32_t GetClipCurveCount(const Clip& clip);

    // totalCurveCount sets how many constants are copied (clamped to what the clip holds). Null when
    // the allocator refuses.
    ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
    void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
    ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator);
    // Count 0 gives an output without values.
    ClipOutput* CreateClipOutputForCount(uint32_t count, memory::Allocator& allocator);
    void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

    // Writes at most output.m_Count values. Damaged data (a stream cut short, a key of a curve past
    // the streamed count, too few dense samples) never reads outside the clip.
    void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output);
    // One curve; 0 past the last.
    float EvaluateClipCurve(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t curveIndex);
}

// Sampling a compiled clip: the incremental streamed key cache, dense row blending and constants.
#include "Runtime/Kinetra/Clip.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/Memory/BlobTransfer.h"

namespace kinetra
{
    template<class TransferFunction>
    void StreamedClip::Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, data, "data");
        transfer.Transfer(curveCount, "curveCount");
    }

    template<class TransferFunction>
    void DenseClip::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TransferBlobArray(transfer, m_SampleArray, "m_SampleArray");
    }

    template<class TransferFunction>
    void ConstantClip::Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, data, "data");
    }

    template<class TransferFunction>
    void Clip::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        transfer.Transfer(m_Binding, "m_Binding");
        // This runs after the four members are transferred because it compares the counts with the
        // arrays that back them. It is compiled for reading transfers only, so writing a clip
        // leaves its counts as they are.
        if constexpr (TransferFunction::IsReading())
        {
            // Curve counts are plain numbers: one the stored samples cannot back would size every
            // clip memory and output after it.
            const uint32_t streamedLimit = (m_StreamedClip.data.m_Data.IsNull() ? 0 : m_StreamedClip.data.m_Count) / kStreamedKeyWords;
            // Each streamed curve needs at least one key of five words, so the stream's word count
            // divided by five is an upper bound. A stream of 23 words can back at most 4 curves.
            // Frame headers are not subtracted, which makes the bound generous.
            if (m_StreamedClip.curveCount > streamedLimit)
            {
                ReportBlobReadFault("A streamed clip counts more curves than its key stream holds keys");
                m_StreamedClip.curveCount = streamedLimit;
            }
            const uint32_t samples = m_DenseClip.m_SampleArray.m_Data.IsNull() ? 0 : m_DenseClip.m_SampleArray.m_Count;
            // A frame count of zero or below counts as one row, which keeps the division below
            // from dividing by zero and still bounds the curve count by the stored samples.
            const uint64_t rows = m_DenseClip.m_FrameCount > 0 ? static_cast<uint64_t>(m_DenseClip.m_FrameCount) : 1;
            // The product is taken in 64 bits so that two large counts cannot wrap to a small
            // number and pass. With 100 curves, 50 rows and 4200 samples, 5000 exceeds 4200 and
            // the curve count drops to 4200 / 50 = 84.
            if (static_cast<uint64_t>(m_DenseClip.m_CurveCount) * rows > samples)
            {
                ReportBlobReadFault("A dense clip counts more samples than it stores");
                m_DenseClip.m_CurveCount = static_cast<uint32_t>(samples / rows);
            }
        }
    }

    KINETRA_INSTANTIATE_TRANSFERS(StreamedClip)
    KINETRA_INSTANTIATE_TRANSFERS(DenseClip)
    KINETRA_INSTANTIATE_TRANSFERS(ConstantClip)
    KINETRA_INSTANTIATE_TRANSFERS(Clip)

    namespace
    {
        // Stands for "nothing read yet" as a cached time: it lies below every finite time, so the
        // next seek runs forward from the first frame.
        const float kNegativeInfinity = -std::numeric_limits<float>::infinity();

        uint32_t ConstantDataCount(const Clip& clip)
        {
            return clip.m_ConstantClip.data.m_Data.IsNull() ? 0 : clip.m_ConstantClip.data.m_Count;
        }

        // The dense curve count when the sample array holds every row, else 0.
        uint32_t UsableDenseCurves(const DenseClip& dense)
        {
            if (dense.m_FrameCount <= 0 || dense.m_CurveCount == 0 || dense.m_SampleArray.m_Data.IsNull())
                return 0;
            // Multiplied in 64 bits for the same reason as on reading. The answer is all or
            // nothing, so callers can use a nonzero result directly as the row stride.
            const uint64_t needed = static_cast<uint64_t>(dense.m_FrameCount) * dense.m_CurveCount;
            return needed <= dense.m_SampleArray.m_Count ? dense.m_CurveCount : 0;
        }

        float WordAsFloat(uint32_t word)
        {
            // Copying the bytes reinterprets the bits as a float without breaking the aliasing
            // rules, as a pointer cast would.
            float value;
            std::memcpy(&value, &word, sizeof(value));
            return value;
        }

        // Brings the key cache to the given time, leaving in each curve's entry the last key read
        // at or before it. Playing forward reads just the frames passed since the last call, so
        // the memory must stay with the clip it was created for.
        void SeekStreamed(const StreamedClip& streamed, ClipMemory& memory, float time)
        {
            if (time == memory.m_CachedTime)
                return;
            // The cache keeps one key per curve and a frame overwrites the older one, so earlier
            // keys cannot be recovered. Going from 2.0 back to 0.5 replays the stream from word 0.
            if (memory.m_CachedTime > time)
            {
                memory.m_CachedTime = kNegativeInfinity;
                memory.m_ReadPosition = 0;
                // Without this reset, a curve whose first key lies after the new time would keep a
                // key from the future. A cleared key has zero coefficients and evaluates to 0.
                for (uint32_t i = 0; i < memory.m_StreamedCount; ++i)
                    memory.m_Keys[i] = StreamedCacheKey();
            }
            const uint32_t* words = streamed.data.m_Data.Get();
            const uint32_t size = words != nullptr ? streamed.data.m_Count : 0;
            uint32_t at = memory.m_ReadPosition;
            // A frame that does not fit in the words left ends the stream as a closing frame would.
            while (at <= size && size - at >= kStreamedFrameHeaderWords)
            {
                const float frameTime = WordAsFloat(words[at]);
                // Written as a negation so that a frame time that is not a number also stops the
                // walk. The frame stays unread, and the next seek tests it again.
                if (!(frameTime <= time))
                    break;
                const uint32_t keys = words[at + 1];
                // Computed in 64 bits because the key count comes from the data and times five
                // could wrap. A frame of 3 keys takes 2 + 3 * 5 = 17 words.
                const uint64_t frameWords = kStreamedFrameHeaderWords + static_cast<uint64_t>(keys) * kStreamedKeyWords;
                // Comparing with the words left, rather than adding to the position, cannot
                // overflow, since the loop condition keeps the position within the size.
                if (frameWords > size - at)
                    break;
                const uint32_t* key = words + at + kStreamedFrameHeaderWords;
                for (uint32_t k = 0; k < keys; ++k, key += kStreamedKeyWords)
                {
                    // A key for a curve outside the cache is skipped on its own; the frame's other
                    // keys still apply.
                    if (key[0] >= memory.m_StreamedCount)
                        continue;
                    StreamedCacheKey& cached = memory.m_Keys[key[0]];
                    cached.time = frameTime;
                    for (uint32_t c = 0; c < 4; ++c)
                        cached.coeff[c] = WordAsFloat(key[1 + c]);
                }
                at += static_cast<uint32_t>(frameWords);
            }
            // The position rests on the header of the first frame not yet applied. It must be
            // stored together with the time, as the next call relies on both describing the same
            // cache.
            memory.m_ReadPosition = at;
            memory.m_CachedTime = time;
        }

        float EvaluateKey(const StreamedCacheKey& key, float time)
        {
            // Horner's form of the cubic, in time since the key. A key at 1.0 with coefficients 0,
            // 2, 1, 3 gives at 1.5, with d = 0.5: ((0 * 0.5 + 2) * 0.5 + 1) * 0.5 + 3 = 4.
            const float d = time - key.time;
            return ((key.coeff[0] * d + key.coeff[1]) * d + key.coeff[2]) * d + key.coeff[3];
        }

        // Row indices a, b and the blend u for a time.
        void DenseRows(const DenseClip& dense, float time, uint32_t& a, uint32_t& b, float& u)
        {
            // Callers come here only with a usable clip, so there is at least one row. With begin
            // time 0 and rate 30, time 0.25 gives f = 7.5: rows 7 and 8 with u = 0.5. If the clip
            // has just 8 rows, both indices become 7 and the last row holds.
            const float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
            float whole = 0.0f;
            u = std::modf(f, &whole);
            const int64_t last = static_cast<int64_t>(dense.m_FrameCount) - 1;
            // Times far outside the rows (or not a number) clamp without an undefined conversion.
            int64_t i = 0;
            if (whole >= static_cast<float>(last))
                i = last;
            else if (whole > -2.0f)
                i = static_cast<int64_t>(whole);
            else
                i = -2;
            // Equal rows alone would not help here: their zero difference times a u that is not a
            // number is still not a number.
            if (!(f == f))
                u = 0.0f;
            // Both indices are clamped separately. An i of -2 gives row 0 twice, and i equal to
            // the last row gives that row twice.
            int64_t ra = i < 0 ? 0 : i;
            int64_t rb = i + 1 < 0 ? 0 : i + 1;
            ra = ra > last ? last : ra;
            rb = rb > last ? last : rb;
            a = static_cast<uint32_t>(ra);
            b = static_cast<uint32_t>(rb);
        }
    }

    uint32_t GetClipCurveCount(const Clip& clip)
    {
        return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + ConstantDataCount(clip);
    }

    ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
    {
        void* record = allocator.Allocate(sizeof(ClipMemory), alignof(ClipMemory));
        if (record == nullptr)
            return nullptr;
        ClipMemory* memory = new (record) ClipMemory();
        memory->m_StreamedCount = clip.m_StreamedClip.curveCount;
        // Together with read position 0, this makes the first evaluation walk the stream from its
        // start.
        memory->m_CachedTime = kNegativeInfinity;
        if (memory->m_StreamedCount != 0)
        {
            void* keys = allocator.Allocate(sizeof(StreamedCacheKey) * memory->m_StreamedCount, alignof(StreamedCacheKey));
            if (keys == nullptr)
            {
                // The record is given back when the keys cannot be allocated, so a null result
                // leaves nothing for the caller to free.
                allocator.Deallocate(record);
                return nullptr;
            }
            memory->m_Keys = static_cast<StreamedCacheKey*>(keys);
            for (uint32_t i = 0; i < memory->m_StreamedCount; ++i)
                new (memory->m_Keys + i) StreamedCacheKey();
        }
        // A total below S + D copies no constants rather than wrapping around.
        const uint64_t leading = static_cast<uint64_t>(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount;
        // With 10 streamed and 4 dense curves, a total of 20 asks for 6 constants; a clip holding
        // 5 gives 5. A total of 12 gives none.
        const uint64_t wanted = totalCurveCount > leading ? totalCurveCount - leading : 0;
        const uint32_t held = ConstantDataCount(clip);
        memory->m_ConstantCount = static_cast<uint32_t>(wanted < held ? wanted : held);
        return memory;
    }

    void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
    {
        if (memory == nullptr)
            return;
        // The keys go first because their pointer lives in the record. The same allocator that
        // created the memory must be passed.
        if (memory->m_Keys != nullptr)
            allocator.Deallocate(memory->m_Keys);
        allocator.Deallocate(memory);
    }

    ClipOutput* CreateClipOutputForCount(uint32_t count, memory::Allocator& allocator)
    {
        void* record = allocator.Allocate(sizeof(ClipOutput), alignof(ClipOutput));
        if (record == nullptr)
            return nullptr;
        ClipOutput* output = new (record) ClipOutput();
        if (count != 0)
        {
            void* values = allocator.Allocate(sizeof(float) * count, alignof(float));
            if (values == nullptr)
            {
                allocator.Deallocate(record);
                return nullptr;
            }
            output->m_Values = static_cast<float*>(values);
            std::memset(output->m_Values, 0, sizeof(float) * count);
            // The count is set only once the array exists, so a nonzero count implies a values
            // pointer.
            output->m_Count = count;
        }
        return output;
    }

    ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator)
    {
        const uint64_t count = static_cast<uint64_t>(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount + ConstantDataCount(clip);
        // Summed in 64 bits above, then limited so that the array's byte size fits in 32 bits: at
        // most 1,073,741,823 curves.
        if (count > 0xFFFFFFFFu / sizeof(float))
            return nullptr;
        return CreateClipOutputForCount(static_cast<uint32_t>(count), allocator);
    }

    void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
    {
        if (output == nullptr)
            return;
        if (output->m_Values != nullptr)
            allocator.Deallocate(output->m_Values);
        allocator.Deallocate(output);
    }

    // One running index fills the output in curve number order, and each loop stops when the
    // output is full. Entries past the last one written keep their former values.
    void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output)
    {
        const float time = input.m_Time;
        uint32_t written = 0;
        const uint32_t streamed = clip.m_StreamedClip.curveCount;
        if (streamed != 0)
        {
            SeekStreamed(clip.m_StreamedClip, memory, time);
            // Curves without a cache entry still write 0, which keeps the dense and constant
            // curves at their own numbers.
            const uint32_t cached = memory.m_StreamedCount < streamed ? memory.m_StreamedCount : streamed;
            for (uint32_t i = 0; i < streamed && written < output.m_Count; ++i)
                output.m_Values[written++] = i < cached ? EvaluateKey(memory.m_Keys[i], time) : 0.0f;
        }
        const DenseClip& dense = clip.m_DenseClip;
        if (dense.m_CurveCount != 0)
        {
            const uint32_t usable = UsableDenseCurves(dense);
            uint32_t a = 0, b = 0;
            float u = 0.0f;
            if (usable != 0)
                DenseRows(dense, time, a, b, u);
            const float* rowA = usable != 0 ? dense.m_SampleArray.begin() + static_cast<size_t>(a) * usable : nullptr;
            const float* rowB = usable != 0 ? dense.m_SampleArray.begin() + static_cast<size_t>(b) * usable : nullptr;
            // Unusable dense data writes zeros for its full curve count rather than being skipped,
            // as skipping would shift the constants down.
            for (uint32_t i = 0; i < dense.m_CurveCount && written < output.m_Count; ++i)
                output.m_Values[written++] = usable != 0 ? rowA[i] + (rowB[i] - rowA[i]) * u : 0.0f;
        }
        const uint32_t held = ConstantDataCount(clip);
        const uint32_t constants = memory.m_ConstantCount < held ? memory.m_ConstantCount : held;
        for (uint32_t i = 0; i < constants && written < output.m_Count; ++i)
            output.m_Values[written++] = clip.m_ConstantClip.data[i];
    }

    // Shares the memory with EvaluateClip and moves the whole streamed cache, so reading several
    // curves at one time walks the stream once. Constants are bounded here by what the clip holds,
    // not by the memory's constant count.
    float EvaluateClipCurve(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t curveIndex)
    {
        const uint32_t streamed = clip.m_StreamedClip.curveCount;
        if (curveIndex < streamed)
        {
            SeekStreamed(clip.m_StreamedClip, memory, input.m_Time);
            return curveIndex < memory.m_StreamedCount ? EvaluateKey(memory.m_Keys[curveIndex], input.m_Time) : 0.0f;
        }
        // Each subtraction follows a test that returned for smaller indices, so neither wraps.
        // With 10 streamed and 4 dense curves, curve 12 is dense curve 2, and curve 15 is constant
        // 1.
        const uint32_t denseIndex = curveIndex - streamed;
        const DenseClip& dense = clip.m_DenseClip;
        if (denseIndex < dense.m_CurveCount)
        {
            const uint32_t usable = UsableDenseCurves(dense);
            if (usable == 0)
                return 0.0f;
            uint32_t a = 0, b = 0;
            float u = 0.0f;
            DenseRows(dense, input.m_Time, a, b, u);
            const float va = dense.m_SampleArray[static_cast<size_t>(a) * usable + denseIndex];
            const float vb = dense.m_SampleArray[static_cast<size_t>(b) * usable + denseIndex];
            return va + (vb - va) * u;
        }
        const uint32_t constantIndex = denseIndex - dense.m_CurveCount;
        return constantIndex < ConstantDataCount(clip) ? clip.m_ConstantClip.data[constantIndex] : 0.0f;
    }
}

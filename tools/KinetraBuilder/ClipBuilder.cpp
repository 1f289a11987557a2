// The clip compiler.
#include "tools/KinetraBuilder/ClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/Memory/ResizeOffsetPtrArray.h"

namespace kinetra
{
namespace builder
{
    namespace
    {
        // Splits a vector or quaternion curve into N scalar curves, one per component in memory
        // order, all with the same key times, kind and ids. A quaternion curve of two keys becomes
        // four curves of two keys each. N must not exceed the number of floats behind GetPtr.
        template<class T, int N>
        void AppendComponents(ClipDescription& description, const AnimationCurveTpl<T>& curve, ClipCurveKind kind, uint32_t id, uint32_t typeID)
        {
            for (int c = 0; c < N; ++c)
            {
                ClipCurveDescription component;
                std::vector<Keyframe> keys;
                for (int k = 0; k < curve.GetKeyCount(); ++k)
                {
                    const KeyframeTpl<T>& key = curve.GetKey(k);
                    Keyframe scalar(key.time, key.value.GetPtr()[c]);
                    scalar.inSlope = key.inSlope.GetPtr()[c];
                    scalar.outSlope = key.outSlope.GetPtr()[c];
                    keys.push_back(scalar);
                }
                component.curve.Assign(keys.data(), keys.data() + keys.size());
                // The infinity modes matter because the compiler also evaluates a curve outside
                // its own keys, at the clip's start and stop and at dense frames.
                component.curve.SetPreInfinity(curve.GetPreInfinity());
                component.curve.SetPostInfinity(curve.GetPostInfinity());
                component.kind = kind;
                component.id = id;
                component.typeID = typeID;
                // Ties the later components to the first, so the compiler never spreads one vector
                // over different storages.
                component.continuesGroup = c != 0;
                description.curves.push_back(component);
            }
        }

        // True when the first key's value can stand for the whole curve. The comparison is exact,
        // and a curve without keys counts as constant.
        bool IsConstant(const AnimationCurve& curve)
        {
            for (int k = 0; k < curve.GetKeyCount(); ++k)
            {
                const Keyframe& key = curve.GetKey(k);
                // Equal values are not enough with several keys: two keys of value 1 with slope
                // 0.5 still bend the curve between them. A single key's slopes are ignored.
                if (key.value != curve.GetKey(0).value || (curve.GetKeyCount() > 1 && (key.inSlope != 0.0f || key.outSlope != 0.0f)))
                    return false;
            }
            return true;
        }

        // Copies the float's bits without converting the number: 1.0f becomes 0x3F800000. The
        // streamed data mixes floats and counts in one array of words.
        uint32_t FloatWord(float value)
        {
            uint32_t word;
            std::memcpy(&word, &value, sizeof(word));
            return word;
        }

        // One cubic piece waiting to be sorted by time. The curve is its place in the streamed
        // list, not in the description, and the coefficients run from the cubic term down to the
        // value at the key.
        struct StreamedKey
        {
            float time;
            uint32_t curve;
            uint32_t order;
            float coeff[4];
        };

        // Sizes the array from the allocator and copies the values in; false means the allocation
        // failed.
        template<class T>
        bool FillArray(BlobArray<T>& array, const std::vector<T>& values, memory::Allocator& allocator)
        {
            if (!ResizeOffsetPtrArray(array, static_cast<uint32_t>(values.size()), allocator))
                return false;
            for (size_t i = 0; i < values.size(); ++i)
                array[i] = values[i];
            return true;
        }
    }

    void AppendComponentCurves(ClipDescription& description, const AnimationCurveVec3& curve, ClipCurveKind kind, uint32_t id, uint32_t typeID)
    {
        AppendComponents<Vector3f, 3>(description, curve, kind, id, typeID);
    }

    void AppendComponentCurves(ClipDescription& description, const AnimationCurveQuat& curve, ClipCurveKind kind, uint32_t id, uint32_t typeID)
    {
        AppendComponents<Quaternionf, 4>(description, curve, kind, id, typeID);
    }

    // Finds the clip's time range, sorts the curve groups into streamed, dense and constant
    // storage, numbers the curves in that order and fills the arrays from the allocator. When
    // memory runs out the returned constant is not set, though the curve numbers are already
    // filled in.
    BuiltClip BuildClipMuscleConstant(const ClipDescription& description, memory::Allocator& allocator)
    {
        BuiltClip built;
        const size_t count = description.curves.size();
        std::vector<uint32_t> streamed, dense, constant;
        // Starting from opposite infinities leaves start above stop when no curve has a key, which
        // the check after the grouping turns into the range 0 to 0.
        float start = std::numeric_limits<float>::infinity();
        float stop = -std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < count; ++i)
        {
            const ClipCurveDescription& source = description.curves[i];
            if (source.curve.GetKeyCount() != 0)
            {
                start = std::min(start, source.curve.GetKey(0).time);
                stop = std::max(stop, source.curve.GetKey(source.curve.GetKeyCount() - 1).time);
            }
        }
        for (size_t first = 0; first < count;)
        {
            // A group is its first curve plus the directly following ones that continue it.
            size_t end = first + 1;
            while (end < count && description.curves[end].continuesGroup)
                ++end;
            // One moving component keeps the whole group out of constant storage. A position that
            // moves only in x stores y and z beside it, so its three numbers stay consecutive.
            bool allConstant = true;
            for (size_t i = first; i < end; ++i)
                allConstant = allConstant && IsConstant(description.curves[i].curve);
            // Being constant wins over the requested kind, and the kind is read from the group's
            // first curve only.
            std::vector<uint32_t>& target = allConstant ? constant : description.curves[first].kind == kClipCurveDense ? dense : streamed;
            for (size_t i = first; i < end; ++i)
                target.push_back(static_cast<uint32_t>(i));
            first = end;
        }
        if (!(start <= stop))
            start = stop = 0.0f;

        built.curveNumbers.assign(count, 0);
        // Lists the source curves by final number; curveNumbers is the inverse. If curves 0 to 2
        // are constant and 3 to 5 streamed, the order is 3, 4, 5, 0, 1, 2 and source curve 0 gets
        // number 3.
        std::vector<uint32_t> order;
        order.insert(order.end(), streamed.begin(), streamed.end());
        order.insert(order.end(), dense.begin(), dense.end());
        order.insert(order.end(), constant.begin(), constant.end());
        for (size_t n = 0; n < order.size(); ++n)
            built.curveNumbers[order[n]] = static_cast<uint32_t>(n);

        void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), kClipMuscleConstantAlignment);
        if (memory == nullptr)
            return built;
        ClipMuscleConstant* muscle = new (memory) ClipMuscleConstant();
        void* clipMemory = allocator.Allocate(sizeof(Clip), alignof(Clip));
        void* bindingMemory = allocator.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant));
        if (clipMemory == nullptr || bindingMemory == nullptr)
            return built;
        Clip* clip = new (clipMemory) Clip();
        muscle->m_Clip.Set(clip);
        muscle->m_StartTime = start;
        muscle->m_StopTime = stop;
        uint64_t bytes = sizeof(ClipMuscleConstant) + sizeof(Clip) + sizeof(ValueArrayConstant);

        // Streamed: each segment's cubic at its left key; a curve that starts after the clip holds
        // its first value from the clip's start, and its last key holds its value for good.
        std::vector<StreamedKey> keys;
        for (uint32_t s = 0; s < streamed.size(); ++s)
        {
            const AnimationCurve& curve = description.curves[streamed[s]].curve;
            const int n = curve.GetKeyCount();
            // A keyless curve lands here only beside a moving one of its group. It adds no
            // streamed key but keeps its number and its place in the curve count.
            if (n == 0)
                continue;
            uint32_t at = 0;
            if (curve.GetKey(0).time > start)
                keys.push_back({start, s, at++, {0.0f, 0.0f, 0.0f, curve.GetKey(0).value}});
            for (int k = 0; k + 1 < n; ++k)
            {
                AnimationCurve::Cache cache;
                curve.CalculateCacheData(cache, k, k + 1, 0.0f);
                // The cubic counts time from its left key. A line from 0.2 with slope 0.78 is
                // stored as 0, 0, 0.78, 0.2.
                keys.push_back({curve.GetKey(k).time, s, at++, {cache.coeff[0], cache.coeff[1], cache.coeff[2], cache.coeff[3]}});
            }
            keys.push_back({curve.GetKey(n - 1).time, s, at++, {0.0f, 0.0f, 0.0f, curve.GetKey(n - 1).value}});
        }
        // Keys were pushed curve by curve, so a stable sort leaves those with equal times in
        // ascending curve order.
        std::stable_sort(keys.begin(), keys.end(), [](const StreamedKey& a, const StreamedKey& b) { return a.time < b.time; });
        std::vector<uint32_t> words;
        for (size_t i = 0; i < keys.size();)
        {
            size_t end = i;
            // Keys share a frame only when their times are exactly equal.
            while (end < keys.size() && keys[end].time == keys[i].time)
                ++end;
            // A frame is its time, its key count and five words per key: the curve and four
            // coefficients. Two curves with keys at 0 and 1 take 2 * (2 + 2 * 5) = 24 words, and
            // the closing frame adds 2.
            words.push_back(FloatWord(keys[i].time));
            words.push_back(static_cast<uint32_t>(end - i));
            for (; i < end; ++i)
            {
                words.push_back(keys[i].curve);
                for (float c : keys[i].coeff)
                    words.push_back(FloatWord(c));
            }
        }
        // A closing frame at infinity without keys follows the last real one. It is written even
        // when nothing is streamed, so the data is never empty.
        words.push_back(FloatWord(std::numeric_limits<float>::infinity()));
        words.push_back(0);
        clip->m_StreamedClip.curveCount = static_cast<uint32_t>(streamed.size());
        bool ok = FillArray(clip->m_StreamedClip.data, words, allocator);
        bytes += words.size() * sizeof(uint32_t);

        DenseClip& denseClip = clip->m_DenseClip;
        if (!dense.empty())
        {
            const float rate = description.sampleRate;
            // Rounds up and adds one so that the frames cover both ends. One second at rate 30
            // gives 31 frames; 1.01 seconds gives 32, the last at about 1.033, past the stop. The
            // rate must be above 0.
            const int32_t frames = static_cast<int32_t>(std::ceil((stop - start) * rate)) + 1;
            std::vector<float> samples;
            for (int32_t f = 0; f < frames; ++f)
            {
                // Computed from the frame number instead of adding up steps, so rounding errors do
                // not pile up.
                const float time = start + static_cast<float>(f) / rate;
                // Samples are stored frame by frame: curve d of frame f sits at f * m_CurveCount +
                // d.
                for (uint32_t d : dense)
                    samples.push_back(description.curves[d].curve.EvaluateWithoutCache(time));
            }
            denseClip.m_FrameCount = frames;
            denseClip.m_CurveCount = static_cast<uint32_t>(dense.size());
            denseClip.m_SampleRate = rate;
            denseClip.m_BeginTime = start;
            ok = ok && FillArray(denseClip.m_SampleArray, samples, allocator);
            bytes += samples.size() * sizeof(float);
        }

        std::vector<float> constants;
        for (uint32_t c : constant)
            constants.push_back(description.curves[c].curve.GetKeyCount() != 0 ? description.curves[c].curve.GetKey(0).value : 0.0f);
        ok = ok && FillArray(clip->m_ConstantClip.data, constants, allocator);
        bytes += constants.size() * sizeof(float);

        ValueArrayConstant* binding = new (bindingMemory) ValueArrayConstant();
        clip->m_Binding.Set(binding);
        std::vector<ValueConstant> values(order.size());
        std::vector<ValueDelta> deltas(order.size());
        for (size_t n = 0; n < order.size(); ++n)
        {
            const ClipCurveDescription& source = description.curves[order[n]];
            values[n].m_ID = source.id;
            values[n].m_TypeID = source.typeID;
            values[n].m_Type = kValueTypeFloat;
            values[n].m_Index = static_cast<uint32_t>(n);
            // The curve's values at the ends of the whole clip, not at its own first and last key.
            deltas[n].m_Start = source.curve.EvaluateWithoutCache(start);
            deltas[n].m_Stop = source.curve.EvaluateWithoutCache(stop);
            // Slots outside the range are passed over. If two curves name one slot, the one with
            // the higher number stays.
            if (source.humanSlot >= 0 && source.humanSlot < static_cast<int32_t>(kHumanCurveCount))
                muscle->m_IndexArray[source.humanSlot] = static_cast<int32_t>(n);
        }
        ok = ok && FillArray(binding->m_ValueArray, values, allocator) && FillArray(muscle->m_ValueArrayDelta, deltas, allocator);
        bytes += values.size() * sizeof(ValueConstant) + deltas.size() * sizeof(ValueDelta);
        if (!ok)
            return built;
        // Set only after every array was filled, so a constant that is not null is complete.
        built.constant = muscle;
        built.byteSize = static_cast<uint32_t>(bytes);
        return built;
    }
}
}

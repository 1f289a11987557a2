// Value array, mask and weight records and the copies between value arrays.
#include "Runtime/Kinetra/ValueArrays.h"

#include <cstring>
#include <new>

#include "Runtime/Kinetra/Math/Float4.h"
#include "Runtime/Kinetra/Memory/Allocator.h"

namespace kinetra
{
    namespace
    {
        // One counter for each storage list of a value array, not for each value type.
        struct TypeCounts
        {
            uint32_t bools = 0;
            uint32_t ints = 0;
            uint32_t floats = 0;
            uint32_t positions = 0;
            uint32_t quaternions = 0;
            uint32_t scales = 0;
        };

        // Sizes the lists by counting entries: Float, Trigger, Float, Bool gives 2 floats and 2
        // bools. Unset and unknown types are not counted and so get no storage. The slots in
        // m_Index are not looked at, so they are expected to run from 0 to one below the count of
        // their list.
        TypeCounts CountTypes(const ValueArrayConstant& constant)
        {
            TypeCounts counts;
            for (const ValueConstant& entry : constant.m_ValueArray)
            {
                switch (entry.m_Type)
                {
                    case kValueTypeBool:
                    case kValueTypeTrigger: ++counts.bools; break;
                    case kValueTypeInt: ++counts.ints; break;
                    case kValueTypeFloat: ++counts.floats; break;
                    case kValueTypePosition: ++counts.positions; break;
                    case kValueTypeQuaternion: ++counts.quaternions; break;
                    case kValueTypeScale: ++counts.scales; break;
                    default: break;
                }
            }
            return counts;
        }

        // count elements of fill, aligned as T needs (1 for flags, 4 for 32-bit values, 16 for
        // float4); an empty part has no block.
        template<class T>
        bool AllocatePart(BlobArray<T>& part, uint32_t count, const T& fill, memory::Allocator& allocator)
        {
            // Emptied before anything can fail, so a part whose allocation was refused can be
            // passed to FreePart like any other.
            part.m_Count = 0;
            part.m_Data.Reset();
            if (count == 0)
                return true;
            T* elements = static_cast<T*>(allocator.Allocate(static_cast<size_t>(count) * sizeof(T), alignof(T)));
            if (elements == nullptr)
                return false;
            // The block is raw memory, so each element is copy-constructed from fill rather than
            // assigned.
            for (uint32_t i = 0; i < count; ++i)
                new (elements + i) T(fill);
            part.m_Data.Set(elements);
            part.m_Count = count;
            return true;
        }

        template<class T>
        void FreePart(BlobArray<T>& part, memory::Allocator& allocator)
        {
            if (!part.m_Data.IsNull())
                allocator.Deallocate(part.m_Data.Get());
            // Clearing the pointer and the count makes a second call on the same part harmless.
            part.m_Data.Reset();
            part.m_Count = 0;
        }

        // A part without a block counts as empty whatever its stored count says. The copy helpers
        // take their bounds from here, so they do not read through a null pointer.
        template<class T>
        uint32_t PartCount(const BlobArray<T>& part)
        {
            return part.m_Data.IsNull() ? 0 : part.m_Count;
        }

        // Copies the common prefix: from 5 elements into 3 it copies the first 3, and from 3 into
        // 5 it leaves the last 2 as they were. The destination is not resized, and the two blocks
        // must not overlap.
        template<class T>
        void CopyPart(const BlobArray<T>& source, BlobArray<T>& destination)
        {
            const uint32_t s = PartCount(source);
            const uint32_t d = PartCount(destination);
            const uint32_t n = s < d ? s : d;
            if (n != 0)
                std::memcpy(destination.begin(), source.begin(), static_cast<size_t>(n) * sizeof(T));
        }

        // A slot outside either part makes this do nothing, so a constant that does not fit its
        // array loses the value instead of touching other memory.
        template<class T>
        void CopyOne(const BlobArray<T>& source, uint32_t from, BlobArray<T>& destination, uint32_t to)
        {
            if (from < PartCount(source) && to < PartCount(destination))
                destination[to] = source[from];
        }

        // Both positions are slots within the list that the type selects, not positions in a
        // constant. A type without storage copies nothing.
        void CopyValue(uint32_t type, const ValueArray& source, uint32_t from, ValueArray& destination, uint32_t to)
        {
            switch (type)
            {
                case kValueTypeBool:
                case kValueTypeTrigger: CopyOne(source.m_BoolValues, from, destination.m_BoolValues, to); break;
                case kValueTypeInt: CopyOne(source.m_IntValues, from, destination.m_IntValues, to); break;
                case kValueTypeFloat: CopyOne(source.m_FloatValues, from, destination.m_FloatValues, to); break;
                case kValueTypePosition: CopyOne(source.m_PositionValues, from, destination.m_PositionValues, to); break;
                case kValueTypeQuaternion: CopyOne(source.m_QuaternionValues, from, destination.m_QuaternionValues, to); break;
                case kValueTypeScale: CopyOne(source.m_ScaleValues, from, destination.m_ScaleValues, to); break;
                default: break;
            }
        }

        // Bounded by the shortest of the three parts, so elements beyond the end of the mask count
        // as unmasked. With 4 source values, 3 destination values and mask {1, 0}, only element 0
        // is copied.
        template<class T>
        void CopyPartMasked(const BlobArray<T>& source, BlobArray<T>& destination, const BlobArray<uint8_t>& mask)
        {
            const uint32_t n = PartCount(destination);
            const uint32_t s = PartCount(source);
            const uint32_t m = PartCount(mask);
            for (uint32_t i = 0; i < n && i < s && i < m; ++i)
            {
                if (mask[i] != 0)
                    destination[i] = source[i];
            }
        }

        // The five masked parts in one visit; masks and weights never touch the boolean part.
        template<class Record, class Visit>
        void ForMaskedParts(Record& record, const Visit& visit)
        {
            // All five parts of a mask hold uint8_t and all five of a weight record hold float, so
            // a visitor for one kind of record can name its element type.
            visit(record.m_PositionValues);
            visit(record.m_QuaternionValues);
            visit(record.m_ScaleValues);
            visit(record.m_FloatValues);
            visit(record.m_IntValues);
        }

        // Sizes the parts with the same counts as CreateValueArray, so for one constant flag or
        // weight i belongs to value i of the same list. The boolean part gets no block: 2 floats
        // and 1 bool give 2 float elements and nothing else.
        template<class Record, class Element>
        Record* CreateMaskShaped(const ValueArrayConstant& constant, memory::Allocator& allocator, Element fill)
        {
            void* memory = allocator.Allocate(sizeof(Record), alignof(Record));
            if (memory == nullptr)
                return nullptr;
            Record* record = new (memory) Record();
            const TypeCounts counts = CountTypes(constant);
            const Element value = fill;
            // The chain stops at the first refusal, leaving the later parts as the constructor
            // made them. The cleanup relies on that state being empty.
            const bool ok = AllocatePart(record->m_IntValues, counts.ints, value, allocator)
                && AllocatePart(record->m_FloatValues, counts.floats, value, allocator)
                && AllocatePart(record->m_PositionValues, counts.positions, value, allocator)
                && AllocatePart(record->m_QuaternionValues, counts.quaternions, value, allocator)
                && AllocatePart(record->m_ScaleValues, counts.scales, value, allocator);
            if (!ok)
            {
                ForMaskedParts(*record, [&](auto& part) { FreePart(part, allocator); });
                allocator.Deallocate(record);
                return nullptr;
            }
            return record;
        }

        // Accepts null. The allocator must be the one the record was created with.
        template<class Record>
        void DestroyMaskShaped(Record* record, memory::Allocator& allocator)
        {
            if (record == nullptr)
                return;
            // ForMaskedParts leaves out the boolean part, so it is freed separately. For a record
            // from CreateMaskShaped there is no block and this does nothing.
            FreePart(record->m_BoolValues, allocator);
            ForMaskedParts(*record, [&](auto& part) { FreePart(part, allocator); });
            allocator.Deallocate(record);
        }
    }

    // Builds the record and one list for each storage type, or returns null with everything
    // released. A list the constant has no entries for stays without a block.
    ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(ValueArray), alignof(ValueArray));
        if (memory == nullptr)
            return nullptr;
        ValueArray* values = new (memory) ValueArray();
        const TypeCounts counts = CountTypes(constant);
        // Values start neutral: false, zero, the identity rotation (w is the last component) and a
        // scale of one. An all-zero quaternion would not be a rotation, and a zero scale would
        // collapse whatever it is applied to.
        const bool ok = AllocatePart(values->m_BoolValues, counts.bools, false, allocator)
            && AllocatePart(values->m_IntValues, counts.ints, int32_t(0), allocator)
            && AllocatePart(values->m_FloatValues, counts.floats, 0.0f, allocator)
            && AllocatePart(values->m_PositionValues, counts.positions, float4(0.0f, 0.0f, 0.0f, 0.0f), allocator)
            && AllocatePart(values->m_QuaternionValues, counts.quaternions, float4(0.0f, 0.0f, 0.0f, 1.0f), allocator)
            && AllocatePart(values->m_ScaleValues, counts.scales, float4(1.0f, 1.0f, 1.0f, 1.0f), allocator);
        if (!ok)
        {
            // DestroyValueArray also handles a half-built array, since FreePart skips parts
            // without a block.
            DestroyValueArray(values, allocator);
            return nullptr;
        }
        return values;
    }

    void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
    {
        if (values == nullptr)
            return;
        FreePart(values->m_BoolValues, allocator);
        FreePart(values->m_IntValues, allocator);
        FreePart(values->m_FloatValues, allocator);
        FreePart(values->m_PositionValues, allocator);
        FreePart(values->m_QuaternionValues, allocator);
        FreePart(values->m_ScaleValues, allocator);
        allocator.Deallocate(values);
    }

    // Copies list by list and slot by slot, booleans included, without consulting IDs. It is meant
    // for arrays laid out by the same constant; with different layouts slot i may stand for
    // different values. CopyValueArrayFromMapped and CopyValueArrayToMapped handle those.
    void CopyValueArray(const ValueArray& source, ValueArray& destination)
    {
        CopyPart(source.m_BoolValues, destination.m_BoolValues);
        CopyPart(source.m_IntValues, destination.m_IntValues);
        CopyPart(source.m_FloatValues, destination.m_FloatValues);
        CopyPart(source.m_PositionValues, destination.m_PositionValues);
        CopyPart(source.m_QuaternionValues, destination.m_QuaternionValues);
        CopyPart(source.m_ScaleValues, destination.m_ScaleValues);
    }

    // The map has one element for each destination entry and gives the position of its source
    // entry. Map {2, -1} fills destination entry 0 from source entry 2 and leaves entry 1
    // unchanged. Several destination entries may read the same source.
    void CopyValueArrayFromMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
    {
        const uint32_t sourceCount = PartCount(sourceConstant.m_ValueArray);
        const uint32_t count = PartCount(destinationConstant.m_ValueArray);
        for (uint32_t i = 0; i < count; ++i)
        {
            // The map holds positions in the constants; the place of the value itself comes from
            // the m_Index of the entry found there.
            const int32_t j = map[i];
            if (j < 0 || static_cast<uint32_t>(j) >= sourceCount)
                continue;
            const ValueConstant& from = sourceConstant.m_ValueArray[static_cast<uint32_t>(j)];
            const ValueConstant& to = destinationConstant.m_ValueArray[i];
            // The types must be identical. A bool is not copied to a trigger, although both are
            // stored in the same list.
            if (from.m_Type == to.m_Type)
                CopyValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
        }
    }

    // The reverse direction: the map has one element for each source entry and gives a position in
    // the destination. If two sources name the same destination entry, the later one wins, so map
    // {1, 1} leaves source entry 1 there, provided the types match.
    void CopyValueArrayToMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
    {
        const uint32_t count = PartCount(sourceConstant.m_ValueArray);
        const uint32_t destinationCount = PartCount(destinationConstant.m_ValueArray);
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t j = map[i];
            if (j < 0 || static_cast<uint32_t>(j) >= destinationCount)
                continue;
            const ValueConstant& from = sourceConstant.m_ValueArray[i];
            const ValueConstant& to = destinationConstant.m_ValueArray[static_cast<uint32_t>(j)];
            if (from.m_Type == to.m_Type)
                CopyValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
        }
    }

    // Booleans and triggers are left alone because masks have no flags for them; a caller that
    // needs them must copy them some other way, such as with CopyValueArray.
    void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
    {
        CopyPartMasked(source.m_IntValues, destination.m_IntValues, mask.m_IntValues);
        CopyPartMasked(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues);
        CopyPartMasked(source.m_PositionValues, destination.m_PositionValues, mask.m_PositionValues);
        CopyPartMasked(source.m_QuaternionValues, destination.m_QuaternionValues, mask.m_QuaternionValues);
        CopyPartMasked(source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues);
    }

    // Every flag starts at 0, so a new mask selects nothing.
    ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
    {
        return CreateMaskShaped<ValueArrayMask, uint8_t>(constant, allocator, 0);
    }

    void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
    {
        DestroyMaskShaped(mask, allocator);
    }

    // Writes the byte as given into each flag. CopyPartMasked takes any nonzero flag as set, but
    // InvertValueArrayMask only swaps 0 and 1, so 1 is the value to use for a set flag.
    void SetValueArrayMask(ValueArrayMask& mask, uint8_t flag)
    {
        ForMaskedParts(mask, [flag](BlobArray<uint8_t>& part) {
            if (PartCount(part) != 0)
                std::memset(part.begin(), flag, part.m_Count);
        });
    }

    void ClearValueArrayMask(ValueArrayMask& mask)
    {
        SetValueArrayMask(mask, 0);
    }

    // The destination comes first here, the reverse of CopyValueArray. Flags beyond the shorter
    // mask keep their old value.
    void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
    {
        CopyPart(source.m_IntValues, destination.m_IntValues);
        CopyPart(source.m_FloatValues, destination.m_FloatValues);
        CopyPart(source.m_PositionValues, destination.m_PositionValues);
        CopyPart(source.m_QuaternionValues, destination.m_QuaternionValues);
        CopyPart(source.m_ScaleValues, destination.m_ScaleValues);
    }

    namespace
    {
        // Flags the source does not reach are cleared, unlike in CopyPart, which leaves them: {1,
        // 1, 1} with {1, 0} becomes {1, 0, 0}. The result is written as 0 or 1 even if the inputs
        // held other nonzero bytes.
        void AndPart(BlobArray<uint8_t>& destination, const BlobArray<uint8_t>& source)
        {
            const uint32_t d = PartCount(destination);
            const uint32_t s = PartCount(source);
            for (uint32_t i = 0; i < d; ++i)
                destination[i] = (i < s && destination[i] != 0 && source[i] != 0) ? 1 : 0;
        }
    }

    // Narrows the destination in place: a flag stays set only where both masks have it. Its size
    // does not change, and the source is only read.
    void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
    {
        AndPart(destination.m_IntValues, source.m_IntValues);
        AndPart(destination.m_FloatValues, source.m_FloatValues);
        AndPart(destination.m_PositionValues, source.m_PositionValues);
        AndPart(destination.m_QuaternionValues, source.m_QuaternionValues);
        AndPart(destination.m_ScaleValues, source.m_ScaleValues);
    }

    // Flips the lowest bit, which turns 0 into 1 and 1 into 0. Inverting twice restores the mask.
    void InvertValueArrayMask(ValueArrayMask& mask)
    {
        ForMaskedParts(mask, [](BlobArray<uint8_t>& part) {
            for (uint32_t i = 0; i < PartCount(part); ++i)
                part[i] = static_cast<uint8_t>(part[i] ^ 1u);
        });
    }

    // A weight of 0 means that nothing has been accumulated, so completing a blend with defaults
    // adds (1 − 0) × default, the whole default value.
    ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator)
    {
        return CreateMaskShaped<ValueArrayWeight, float>(constant, allocator, 0.0f);
    }

    void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator)
    {
        DestroyMaskShaped(weights, allocator);
    }

    // Gives every weight the same value; 0 returns the record to its newly created state, ready
    // for another accumulation.
    void SetValueArrayWeight(ValueArrayWeight& weights, float value)
    {
        ForMaskedParts(weights, [value](BlobArray<float>& part) {
            for (uint32_t i = 0; i < PartCount(part); ++i)
                part[i] = value;
        });
    }
}

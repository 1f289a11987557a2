// Value arrays made from their constants with each type's default, the masks that say which values
// a stage wrote and the weights a blend gathers per value, and the copies between value arrays:
// whole, through an index map between two constants, and under a mask.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Memory/OffsetPtr.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}

    // One flag byte (0 or 1) per value, shaped like a value array. Masks never cover booleans: the
    // boolean part is always empty.
    struct ValueArrayMask
    {
        BlobArray<uint8_t> m_BoolValues;
        BlobArray<uint8_t> m_IntValues;
        BlobArray<uint8_t> m_FloatValues;
        BlobArray<uint8_t> m_PositionValues;
        BlobArray<uint8_t> m_QuaternionValues;
        BlobArray<uint8_t> m_ScaleValues;
    };

    // One weight per value, shaped like a value array, without a boolean part.
    struct ValueArrayWeight
    {
        BlobArray<float> m_BoolValues;
        BlobArray<float> m_IntValues;
        BlobArray<float> m_FloatValues;
        BlobArray<float> m_PositionValues;
        BlobArray<float> m_QuaternionValues;
        BlobArray<float> m_ScaleValues;
    };

    // Every creator answers null when the allocator refuses, after returning what it had taken.
    // A value of a type without storage (such as the unset 10) gets no slot.
    ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
    void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
    // Per type, the first min(source, destination) values.
    void CopyValueArray(const ValueArray& source, ValueArray& destination);
    // For every entry i of the destination constant with j = map[i] not -1 and of the same type as
    // the source constant's entry j: destination value of entry i = source value of entry j.
    void CopyValueArrayFromMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
    // The map indexed by the source: destination entry map[i] takes source entry i.
    void CopyValueArrayToMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
    // Each value whose flag is set; booleans are left alone, as masks do not cover them.
    void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

    // All flags clear.
    ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
    void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
    void SetValueArrayMask(ValueArrayMask& mask, uint8_t flag);
    void ClearValueArrayMask(ValueArrayMask& mask);
    // Per part, the destination's count of flags.
    void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
    // 1 where both flags are non-zero, else 0.
    void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
    void InvertValueArrayMask(ValueArrayMask& mask);

    // All weights 0.
    ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator);
    void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);
    void SetValueArrayWeight(ValueArrayWeight& weights, float value);
}

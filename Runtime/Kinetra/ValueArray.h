// Typed values: the parameters' defaults of a controller constant and, at run time, every value an
// animator evaluates. Each list is a blob array; bools and triggers share the bool list.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"

namespace kinetra
{
    struct ValueArray
    {
        BlobArray<bool> m_BoolValues;
        BlobArray<int32_t> m_IntValues;
        BlobArray<float> m_FloatValues;
        BlobArray<float4> m_PositionValues;
        BlobArray<float4> m_QuaternionValues;
        BlobArray<float4> m_ScaleValues;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "ValueArray"; }
    };
}

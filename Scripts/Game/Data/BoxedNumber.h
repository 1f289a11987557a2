// A boxed primitive number of any width as a double, for the game's loosely typed arguments (JSON
// values, tween options).
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicTypeCodes.h"

// False for null and for anything but a boxed primitive number.
inline bool BoxedNumberOf(TarmicObject* value, double& number)
{
    if (value == nullptr || !value->m_Class->IsValueType() || (value->m_Class->m_Kind & Tarmic::kClassIsPrimitive) == 0)
        return false;
    const void* data = Tarmic::ObjectUnbox(value);
    switch (value->m_Class->m_TypeCode)
    {
        case kTarmicTypeI1: number = *static_cast<const int8_t*>(data); return true;
        case kTarmicTypeU1: number = *static_cast<const uint8_t*>(data); return true;
        case kTarmicTypeI2: number = *static_cast<const int16_t*>(data); return true;
        case kTarmicTypeU2: number = *static_cast<const uint16_t*>(data); return true;
        case kTarmicTypeI4: number = *static_cast<const int32_t*>(data); return true;
        case kTarmicTypeU4: number = *static_cast<const uint32_t*>(data); return true;
        case kTarmicTypeI8: number = static_cast<double>(*static_cast<const int64_t*>(data)); return true;
        case kTarmicTypeU8: number = static_cast<double>(*static_cast<const uint64_t*>(data)); return true;
        case kTarmicTypeR4: number = *static_cast<const float*>(data); return true;
        case kTarmicTypeR8: number = *static_cast<const double*>(data); return true;
        default: return false;
    }
}

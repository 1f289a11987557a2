// The built-in parameter block and the names of the slots the shader runtime writes.
#include "Runtime/Shaders/BuiltinShaderValues.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace
{
    BuiltinShaderValues* s_Values = nullptr;

    const Vector4f kZeroVector(0.0f, 0.0f, 0.0f, 0.0f);

    // The slots the shader runtime writes itself; their names are the built-in parameter names.
    const int32_t kWrittenSlots[] = {
        kShaderVecTime,
        kShaderVecSinTime,
        kShaderVecCosTime,
        kShaderVecPiTime,
        kShaderVecDeltaTime,
        kShaderVecColorSpaceGrey,
        kShaderVecColorSpaceDouble,
        kShaderVecColorSpaceLuminance,
        kShaderVecLightGammaCorrectionConsts,
        kShaderVecColorSpaceDielectricSpec,
    };

    bool InRange(int32_t slot)
    {
        return slot >= 0 && slot < kBuiltinShaderVectorSlotCount;
    }
}

BuiltinShaderValues::BuiltinShaderValues()
{
    Reset();
}

const Vector4f& BuiltinShaderValues::GetVector(int32_t slot) const
{
    return InRange(slot) ? m_Vectors[slot] : kZeroVector;
}

void BuiltinShaderValues::SetVector(int32_t slot, const Vector4f& value)
{
    if (InRange(slot))
        m_Vectors[slot] = value;
}

void BuiltinShaderValues::Reset()
{
    for (Vector4f& vector : m_Vectors)
        vector = kZeroVector;
}

BuiltinShaderValues* GetBuiltinShaderValuesPtr()
{
    return s_Values;
}

BuiltinShaderValues& GetBuiltinShaderValues()
{
    if (s_Values == nullptr)
        s_Values = ORVIX_NEW(BuiltinShaderValues, kMemShader)();
    return *s_Values;
}

void DestroyBuiltinShaderValues()
{
    if (s_Values == nullptr)
        return;
    ORVIX_DELETE(s_Values, kMemShader);
    s_Values = nullptr;
}

int32_t FindBuiltinShaderVectorSlot(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int32_t slot : kWrittenSlots)
    {
        const char* slotName = GetBuiltinVectorParamName(slot);
        if (slotName != nullptr && std::strcmp(slotName, name) == 0)
            return slot;
    }
    return -1;
}

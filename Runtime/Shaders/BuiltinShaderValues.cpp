// The built-in parameter block and the names of the slots the shader runtime writes.
#include "Runtime/Shaders/BuiltinShaderValues.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace
{
    // Created by the first GetBuiltinShaderValues call; after DestroyBuiltinShaderValues the next
    // such call creates a fresh object.
    BuiltinShaderValues* s_Values = nullptr;

    // GetVector hands this out by reference for a bad slot, so it needs static lifetime; a local
    // would dangle.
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
    // This check guards the index into both the device's array and the own one.
    if (!InRange(slot))
        return kZeroVector;
    // The device's block is what programs read; without a device the own copy stands in.
    if (GfxDevice* device = GetGfxDevicePtr())
        return device->GetBuiltinParamValues().vectors[slot];
    return m_Block.vectors[slot];
}

void BuiltinShaderValues::SetVector(int32_t slot, const Vector4f& value)
{
    if (!InRange(slot))
        return;
    // The own copy is written even while a device exists, so GetVector still finds the last value
    // written here once the device is gone.
    m_Block.vectors[slot] = value;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->GetBuiltinParamValues().vectors[slot] = value;
}

void BuiltinShaderValues::Reset()
{
    // The zeroing has to follow the initialisation, so that whatever it put in the vectors is
    // overwritten. Only the own block changes; a device's block keeps its values.
    InitBuiltinShaderParamValues(m_Block);
    for (Vector4f& vector : m_Block.vectors)
        vector = kZeroVector;
}

BuiltinShaderParamValues& BuiltinShaderValues::GetBlock()
{
    // The choice is made anew on each call, so a reference kept from before a device change may
    // name the wrong block.
    if (GfxDevice* device = GetGfxDevicePtr())
        return device->GetBuiltinParamValues();
    return m_Block;
}

BuiltinShaderParamValues& GetActiveBuiltinParamValues()
{
    return GetBuiltinShaderValues().GetBlock();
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
    // Only the listed slots are searched, by exact, case-sensitive comparison. The name of slot 70
    // gives 70, while a built-in vector outside the list gives -1 although it has a slot.
    for (int32_t slot : kWrittenSlots)
    {
        const char* slotName = GetBuiltinVectorParamName(slot);
        if (slotName != nullptr && std::strcmp(slotName, name) == 0)
            return slot;
    }
    return -1;
}

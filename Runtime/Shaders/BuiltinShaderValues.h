// The writer of the device's built-in parameter block: the vector values the engine itself writes
// for every shader (time, colour-space constants, lights ...), one slot per built-in vector
// parameter. Writes reach the installed device's block and an own copy that stands in while no
// device exists.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

enum BuiltinShaderVectorSlot : int32_t
{
    kShaderVecTime = 70,
    kShaderVecSinTime = 71,
    kShaderVecCosTime = 72,
    kShaderVecPiTime = 73,
    kShaderVecDeltaTime = 74,
    kShaderVecColorSpaceGrey = 84,
    kShaderVecColorSpaceDouble = 85,
    kShaderVecColorSpaceLuminance = 86,
    kShaderVecLightGammaCorrectionConsts = 87,
    kShaderVecColorSpaceDielectricSpec = 98,
    kBuiltinShaderVectorSlotCount = kBuiltinVectorCount,
};

class BuiltinShaderValues
{
public:
    BuiltinShaderValues();

    // Out-of-range slots read (0, 0, 0, 0) and are not written.
    const Vector4f& GetVector(int32_t slot) const;
    void SetVector(int32_t slot, const Vector4f& value);
    void Reset();

    // The whole block programs read: the installed device's, else the own one.
    BuiltinShaderParamValues& GetBlock();

private:
    BuiltinShaderParamValues m_Block;
};

// The block of the installed device, or the stand-in block while there is none.
BuiltinShaderParamValues& GetActiveBuiltinParamValues();

// Null before CreateBuiltinShaderTables (or the first SetTimeShaderProperties) and after clean-up.
BuiltinShaderValues* GetBuiltinShaderValuesPtr();
BuiltinShaderValues& GetBuiltinShaderValues();
void DestroyBuiltinShaderValues();

// The slot of a built-in vector parameter the shader runtime writes, by its name; -1 for others.
int32_t FindBuiltinShaderVectorSlot(const char* name);

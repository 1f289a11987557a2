// The block of built-in shader parameter values every device keeps.
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

#include <cstring>

namespace
{
    // GetVector returns a reference, so the zero for an out-of-range slot must be an object that
    // outlives the call.
    const Vector4f kZeroVector(0.0f, 0.0f, 0.0f, 0.0f);

    // A default-constructed Matrix4x4f is the identity, so the zeros have to be written
    // explicitly.
    Matrix4x4f ZeroMatrix()
    {
        Matrix4x4f m;
        std::memset(m.m_Data, 0, sizeof(m.m_Data));
        return m;
    }

    const Matrix4x4f kZeroMatrix = ZeroMatrix();
}

// The scales start at 1 and the offsets at 0, which leaves texture coordinates unchanged. The two
// -1 values stand for no _ST vector and no default texture name.
void PassForge::TexEnv::Init()
{
    dimension = 0;
    declaredDimension = 5;
    textureID = 0;
    effectiveTextureID = 0;
    owner = nullptr;
    stOffset = -1;
    uvScale[0] = uvScale[1] = 1.0f;
    scale[0] = scale[1] = 1.0f;
    offset[0] = offset[1] = 0.0f;
    defaultTextureName = -1;
}

const Vector4f& BuiltinShaderParamValues::GetVector(int32_t slot) const
{
    // Valid slots are 0 to 115; a negative slot or 116 reads the shared zero vector.
    return (slot >= 0 && slot < kBuiltinVectorCount) ? vectors[slot] : kZeroVector;
}

void BuiltinShaderParamValues::SetVector(int32_t slot, const Vector4f& value)
{
    if (slot >= 0 && slot < kBuiltinVectorCount)
        vectors[slot] = value;
}

const Matrix4x4f& BuiltinShaderParamValues::GetMatrix(int32_t slot) const
{
    return (slot >= 0 && slot < kBuiltinMatrixCount) ? matrices[slot] : kZeroMatrix;
}

void BuiltinShaderParamValues::SetMatrix(int32_t slot, const Matrix4x4f& value)
{
    if (slot >= 0 && slot < kBuiltinMatrixCount)
        matrices[slot] = value;
}

void InitBuiltinShaderParamValues(BuiltinShaderParamValues& block)
{
    for (Vector4f& v : block.vectors)
        v = kZeroVector;
    // Runs after the clearing loop, which would otherwise wipe it. It writes slots 8 to 15 and
    // leaves their y, z and w at zero.
    for (int32_t i = 0; i < 8; ++i)
        block.vectors[kBuiltinVecLightPosition0 + i].x = 1.0f;
    for (Matrix4x4f& m : block.matrices)
        m = kZeroMatrix;
    for (PassForge::TexEnv& t : block.textures)
        t.Init();
}

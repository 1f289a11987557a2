// The block of built-in shader parameter values every device keeps: 116 vectors, 17 matrices and
// 24 texture environments, in the slot order of the built-in parameter name tables.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Texture;
struct GfxTextureParam;

namespace PassForge
{
    class PropertySheet;

    // A texture binding of a shader property: what is bound, how it is scaled and offset, and the
    // derived _ST vector's place. The operations past Init are defined by the shaders library,
    // which resolves default texture names through property sheets and the built-in block.
    struct TexEnv
    {
        int32_t dimension;
        // 5: any dimension.
        int32_t declaredDimension;
        int32_t textureID;
        int32_t effectiveTextureID;
        // The sheet whose _ST vector this environment keeps current; null for none.
        PropertySheet* owner;
        int32_t stOffset;
        float uvScale[2];
        float scale[2];
        float offset[2];
        int32_t defaultTextureName;

        // The initial binding: nothing bound, any dimension, unit scales, no default texture.
        void Init();

        // Draws one texture by ID (no owner, no _ST vector).
        void Init(int32_t texture, float u, float v);
        // Binds a texture (0: none, then the default texture name decides what is used); logs a
        // dimension mismatch against the declared dimension and keeps the binding.
        void SetTexture(int32_t texture, int32_t textureDimension, const Texture* object, int32_t stOffsetBytes);
        // Values within 1e-6 of (1, 1) or (0, 0) are stored as exactly those.
        void SetScale(float x, float y);
        void SetOffset(float x, float y);
        void SetUVScale(float u, float v);
        // Falls back to the default texture of the declared dimension when nothing is in use.
        int32_t GetTextureBinding(int32_t textureUnit, int32_t samplerIndex, GfxTextureParam& out);
    };
}

enum BuiltinShaderParamCountsDevice : int32_t
{
    kBuiltinVectorCount = 116,
    kBuiltinMatrixCount = 17,
    kBuiltinTextureCount = 24,
};

// Slots the device itself writes.
enum BuiltinVectorSlot : int32_t
{
    kBuiltinVecLightPosition0 = 8,
    kBuiltinVecProjectionParams = 38,
    kBuiltinVecLODFade = 60,
};

enum BuiltinMatrixSlot : int32_t
{
    kBuiltinMatView = 0,
    kBuiltinMatProj = 1,
    kBuiltinMatViewProj = 2,
};

struct BuiltinShaderParamValues
{
    Vector4f vectors[kBuiltinVectorCount];
    // Column-major.
    Matrix4x4f matrices[kBuiltinMatrixCount];
    PassForge::TexEnv textures[kBuiltinTextureCount];

    // Out-of-range slots read zero and are not written.
    const Vector4f& GetVector(int32_t slot) const;
    void SetVector(int32_t slot, const Vector4f& value);
    const Matrix4x4f& GetMatrix(int32_t slot) const;
    void SetMatrix(int32_t slot, const Matrix4x4f& value);
};

// Every vector and matrix zero, except x of the eight light positions (1.0); every texture
// environment at its initial binding.
void InitBuiltinShaderParamValues(BuiltinShaderParamValues& block);

// Resolving a shader parameter by name: the device's built-in block, the material's sheet, then
// the global sheet, with the defaults when none holds it; and the shader runtime's start-up.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"

struct ShaderPassContext;

namespace PassForge
{
    class PropertySheet;

    enum ParameterSource : int32_t
    {
        kSourceMaterial = 0,
        kSourceGlobal = 1,
        kSourceBuiltin = 2,
        kSourceNoName = 3,
        kSourceNotFound = 4,
    };

    // Where a value came from: the built-in slot for the built-in block, the byte offset in the
    // sheet's value buffer for sheets, -1 otherwise.
    struct ParameterIndex
    {
        int32_t index = -1;
        ParameterSource source = kSourceNotFound;
    };

    // Dimension 5 accepts any bound dimension.
    const TexEnv& ResolveTextureParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, int32_t dimension, ParameterIndex& out);
    float ResolveFloatParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, ParameterIndex& out);
    const Vector4f& ResolveVectorParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, ParameterIndex& out);
    const Matrix4x4f& ResolveMatrixParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, ParameterIndex& out);
    const int32_t& ResolveBufferParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, ParameterIndex& out);

    // Once until CleanupRuntime: the global maximum LOD and the default environment of every
    // texture dimension.
    void InitializeRuntime();
    void CleanupRuntime();
    int32_t GetGlobalMaximumLOD();
    void SetGlobalMaximumLOD(int32_t lod);
    // The default environment of a dimension 0..5 (nothing bound).
    const TexEnv& GetDefaultTexEnv(int32_t dimension);

    // The parser's state stack, created by the runtime start-up step and freed by its clean-up;
    // the parser installs how.
    typedef void (*ParserStateStackHook)();
    void SetParserStateStackHooks(ParserStateStackHook create, ParserStateStackHook destroy);
    // The start-up step (also registered with the static-initialiser registry): keywords, tags,
    // the pass context and the parser's state stack; and its clean-up.
    void StartShaderRuntimeStep();
    void CleanupShaderRuntimeStep();
}

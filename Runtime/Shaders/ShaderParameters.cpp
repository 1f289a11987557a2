// Parameter resolution and the shader runtime's globals.
#include "Runtime/Shaders/ShaderParameters.h"

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
    // One default environment per texture dimension, indexed by the dimension itself, plus the LOD
    // limit.
    struct RuntimeGlobals
    {
        PassForge::TexEnv defaultTexEnvs[6];
        int32_t maximumLOD;
    };

    // Null outside the span between InitializeRuntime and CleanupRuntime; the functions that read
    // it test for that.
    RuntimeGlobals* s_Runtime = nullptr;
    // Stands in for the defaults while the runtime is not initialised, so resolvers never fail.
    PassForge::TexEnv s_FallbackTexEnv;
    // These live at file scope because the vector, matrix and buffer resolvers return references,
    // which must stay valid after the call.
    const Vector4f kDefaultVector(0.0f, 0.0f, 0.0f, 0.0f);
    const Matrix4x4f kDefaultMatrix;
    const int32_t kDefaultBuffer = 0;

    PassForge::ParserStateStackHook s_CreateStateStack = nullptr;
    PassForge::ParserStateStackHook s_DestroyStateStack = nullptr;

    // The unsigned comparison is true as soon as a bit above the index mask is set. The "no name"
    // index -1 becomes the largest unsigned value and would pass as well, which is why the
    // resolvers test for -1 before calling this.
    bool IsBuiltin(FastPropertyName name)
    {
        return static_cast<uint32_t>(name.index) > FastPropertyName::kIndexMask;
    }

    // Drops the tag bits and leaves the position within the built-in block.
    int32_t BuiltinSlot(FastPropertyName name)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(name.index) & FastPropertyName::kIndexMask);
    }

    uint32_t BuiltinTag(FastPropertyName name)
    {
        return static_cast<uint32_t>(name.index) & FastPropertyName::kTagMask;
    }

    // A texture must be bound and, unless 5 is asked for, have the requested dimension. With a
    // bound environment of dimension 2, requests for 2 and 5 succeed and a request for 3 fails.
    bool Usable(const PassForge::TexEnv& env, int32_t dimension)
    {
        return env.textureID != 0 && (dimension == 5 || env.dimension == dimension);
    }

    // Looks a name up in one sheet and fills out only on a hit, so callers can chain sheets and
    // still have untouched output after a miss. A null sheet counts as a miss. T has to be the
    // type stored for kind, because the bytes at the offset are reinterpreted without a check.
    template<class T>
    const T* FindInSheet(const PassForge::PropertySheet* sheet, FastPropertyName name, int32_t kind, PassForge::ParameterSource source, PassForge::ParameterIndex& out)
    {
        if (sheet == nullptr)
            return nullptr;
        const int32_t offset = sheet->FindPropertyOffset(name, kind);
        if (offset < 0)
            return nullptr;
        out.index = offset;
        out.source = source;
        return reinterpret_cast<const T*>(sheet->GetValueData(offset));
    }

    // Adapts the step to the registry's callback signature; the argument is not used.
    void InitCallback(void*)
    {
        PassForge::StartShaderRuntimeStep();
    }

    void CleanupCallback(void*)
    {
        PassForge::CleanupShaderRuntimeStep();
    }

    // After the property names (order 0), so the built-in tables exist.
    InitCleanupRegistration s_RuntimeRegistration(&InitCallback, &CleanupCallback, 1, nullptr);
}

namespace PassForge
{
    // The search runs through the built-in block, the material sheet, the built-in texture named
    // as default by the material's own entry, the global sheet and last the default environment.
    // An entry that is found but not usable does not end the search. The result is a reference
    // into whichever store answered, so it must not outlive that store.
    const TexEnv& ResolveTextureParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, int32_t dimension, ParameterIndex& out)
    {
        out = ParameterIndex();
        if (name.index == -1)
        {
            out.source = kSourceNoName;
            return GetDefaultTexEnv(dimension);
        }
        BuiltinShaderParamValues& block = GetActiveBuiltinParamValues();
        // The slot is checked against the texture count before it indexes the array. A built-in
        // name whose texture is unbound or of another dimension goes on to the sheets.
        if (IsBuiltin(name) && BuiltinTag(name) == FastPropertyName::kBuiltinTextureTag && BuiltinSlot(name) < kBuiltinTextureCount)
        {
            const TexEnv& env = block.textures[BuiltinSlot(name)];
            if (Usable(env, dimension))
            {
                out.index = BuiltinSlot(name);
                out.source = kSourceBuiltin;
                return env;
            }
        }
        if (props != nullptr)
        {
            const int32_t offset = props->FindPropertyOffset(name, kPropertyTexture);
            if (offset >= 0)
            {
                const TexEnv& env = *props->GetTextureAt(offset).texEnv;
                if (Usable(env, dimension))
                {
                    out.index = offset;
                    out.source = kSourceMaterial;
                    return env;
                }
                // The material has the property but nothing usable in it, so its default texture
                // name gets a chance before the global sheet. If that name is built-in slot 3 and
                // the texture there fits, out reports index 3 with the built-in source, not the
                // material's offset.
                FastPropertyName fallback;
                fallback.index = env.defaultTextureName;
                if (fallback.index != -1 && BuiltinTag(fallback) == FastPropertyName::kBuiltinTextureTag && BuiltinSlot(fallback) < kBuiltinTextureCount)
                {
                    const TexEnv& builtin = block.textures[BuiltinSlot(fallback)];
                    if (Usable(builtin, dimension))
                    {
                        out.index = BuiltinSlot(fallback);
                        out.source = kSourceBuiltin;
                        return builtin;
                    }
                }
            }
        }
        // The global sheet is asked when the material lacks the name, and also when both its
        // texture and its named default were unusable.
        const int32_t offset = context.properties.FindPropertyOffset(name, kPropertyTexture);
        if (offset >= 0)
        {
            const TexEnv& env = *context.properties.GetTextureAt(offset).texEnv;
            if (Usable(env, dimension))
            {
                out.index = offset;
                out.source = kSourceGlobal;
                return env;
            }
        }
        out.index = -1;
        out.source = kSourceNotFound;
        return GetDefaultTexEnv(dimension);
    }

    // Unlike textures, a built-in name is answered from the built-in block at once and the sheets
    // are not consulted. Other names take the material's value before the global one.
    float ResolveFloatParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, ParameterIndex& out)
    {
        out = ParameterIndex();
        if (name.index == -1)
        {
            out.source = kSourceNoName;
            return 0.0f;
        }
        if (IsBuiltin(name))
        {
            // A float named like a built-in vector reads its first component.
            out.index = BuiltinSlot(name);
            out.source = kSourceBuiltin;
            return GetActiveBuiltinParamValues().GetVector(BuiltinSlot(name)).x;
        }
        // props may be null here, since FindInSheet treats that as a miss.
        if (const float* value = FindInSheet<float>(props, name, kPropertyFloat, kSourceMaterial, out))
            return *value;
        if (const float* value = FindInSheet<float>(&context.properties, name, kPropertyFloat, kSourceGlobal, out))
            return *value;
        out.source = kSourceNotFound;
        return 0.0f;
    }

    // Same order as for floats, but the result is a reference into the built-in block, a sheet or
    // the shared zero vector.
    const Vector4f& ResolveVectorParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, ParameterIndex& out)
    {
        out = ParameterIndex();
        if (name.index == -1)
        {
            out.source = kSourceNoName;
            return kDefaultVector;
        }
        if (IsBuiltin(name))
        {
            out.index = BuiltinSlot(name);
            out.source = kSourceBuiltin;
            return GetActiveBuiltinParamValues().GetVector(BuiltinSlot(name));
        }
        if (const Vector4f* value = FindInSheet<Vector4f>(props, name, kPropertyVector, kSourceMaterial, out))
            return *value;
        if (const Vector4f* value = FindInSheet<Vector4f>(&context.properties, name, kPropertyVector, kSourceGlobal, out))
            return *value;
        out.source = kSourceNotFound;
        return kDefaultVector;
    }

    // The matrix counterpart of the vector lookup; a missing name or value yields the shared
    // default matrix.
    const Matrix4x4f& ResolveMatrixParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, ParameterIndex& out)
    {
        out = ParameterIndex();
        if (name.index == -1)
        {
            out.source = kSourceNoName;
            return kDefaultMatrix;
        }
        if (IsBuiltin(name))
        {
            out.index = BuiltinSlot(name);
            out.source = kSourceBuiltin;
            return GetActiveBuiltinParamValues().GetMatrix(BuiltinSlot(name));
        }
        if (const Matrix4x4f* value = FindInSheet<Matrix4x4f>(props, name, kPropertyMatrix, kSourceMaterial, out))
            return *value;
        if (const Matrix4x4f* value = FindInSheet<Matrix4x4f>(&context.properties, name, kPropertyMatrix, kSourceGlobal, out))
            return *value;
        out.source = kSourceNotFound;
        return kDefaultMatrix;
    }

    // Buffers have no built-in step. A stored value of 0 counts as not set, so a material entry
    // holding 0 lets the global sheet answer.
    const int32_t& ResolveBufferParameterValue(const PropertySheet* props, const ShaderPassContext& context, FastPropertyName name, ParameterIndex& out)
    {
        out = ParameterIndex();
        if (name.index == -1)
        {
            out.source = kSourceNoName;
            return kDefaultBuffer;
        }
        // FindInSheet fills its output even when the value turns out to be 0, so a local takes the
        // result and out is written only on acceptance. With 0 in the material at offset 16 and 7
        // in the global sheet at offset 32, found is first {16, material}, then {32, global}, and
        // only the latter reaches out.
        ParameterIndex found;
        if (const int32_t* value = FindInSheet<int32_t>(props, name, kPropertyBuffer, kSourceMaterial, found); value != nullptr && *value != 0)
        {
            out = found;
            return *value;
        }
        if (const int32_t* value = FindInSheet<int32_t>(&context.properties, name, kPropertyBuffer, kSourceGlobal, found); value != nullptr && *value != 0)
        {
            out = found;
            return *value;
        }
        out.source = kSourceNotFound;
        return kDefaultBuffer;
    }

    // A repeated call returns early, so it does not reset a limit set through SetGlobalMaximumLOD.
    void InitializeRuntime()
    {
        if (s_Runtime != nullptr)
            return;
        s_Runtime = ORVIX_NEW(RuntimeGlobals, kMemShader)();
        // The largest int32_t, the same value GetGlobalMaximumLOD reports when there is no
        // runtime.
        s_Runtime->maximumLOD = 2147483647;
        for (int32_t d = 0; d < 6; ++d)
        {
            TexEnv& env = s_Runtime->defaultTexEnvs[d];
            env.Init();
            // Assigned after Init so that these are the values that remain; each environment then
            // reports the dimension it is indexed by.
            env.dimension = d;
            env.declaredDimension = d;
        }
    }

    void CleanupRuntime()
    {
        ORVIX_DELETE(s_Runtime, kMemShader);
        // Clearing the pointer sends the accessors back to their fallbacks and lets
        // InitializeRuntime build the globals again.
        s_Runtime = nullptr;
    }

    int32_t GetGlobalMaximumLOD()
    {
        return s_Runtime != nullptr ? s_Runtime->maximumLOD : 2147483647;
    }

    // Takes effect only while the runtime exists; otherwise the value is dropped.
    void SetGlobalMaximumLOD(int32_t lod)
    {
        if (s_Runtime != nullptr)
            s_Runtime->maximumLOD = lod;
    }

    const TexEnv& GetDefaultTexEnv(int32_t dimension)
    {
        // The range test protects the six-element array. The fallback is one shared object, reset
        // on each such call, and it does not take on the requested dimension.
        if (s_Runtime == nullptr || dimension < 0 || dimension > 5)
        {
            s_FallbackTexEnv.Init();
            return s_FallbackTexEnv;
        }
        return s_Runtime->defaultTexEnvs[dimension];
    }

    // The start-up step reads the create hook when it runs, so the hooks have to be installed
    // before it. Null hooks are skipped.
    void SetParserStateStackHooks(ParserStateStackHook create, ParserStateStackHook destroy)
    {
        s_CreateStateStack = create;
        s_DestroyStateStack = destroy;
    }

    // Does not call InitializeRuntime; the LOD limit and default environments have their own start
    // and end.
    void StartShaderRuntimeStep()
    {
        InitShaderKeywords();
        InitShaderTags();
        CreateShaderPassContext();
        if (s_CreateStateStack != nullptr)
            s_CreateStateStack();
    }

    // The state stack and the pass context go first, before the keyword and tag tables that were
    // set up ahead of them.
    void CleanupShaderRuntimeStep()
    {
        if (s_DestroyStateStack != nullptr)
            s_DestroyStateStack();
        DestroyShaderPassContext();
        CleanupShaderKeywords();
        CleanupShaderTags();
    }
}

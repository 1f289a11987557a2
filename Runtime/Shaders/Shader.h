// The shader object: its source text as loaded from a serialized file, the name it was stored
// under, the shaders it depends on, and the process-wide error shader every unusable shader falls
// back to. A shader is usable as loaded, and is switched to the error shader once it is queued for a
// fallback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class Shader : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 48;
    static constexpr const char* kClassName = "Shader";
    static constexpr bool kIsAbstract = false;
    // The built-in resource the error shader is loaded from.
    static constexpr const char* kErrorShaderName = "Internal-ErrorShader.shader";

    typedef std::vector<PPtr<Shader>, LabelAllocator<PPtr<Shader>, kMemShader>> DependencyArray;

    explicit Shader(MemLabelId label);
    ~Shader() override;

    int32_t GetClassIDVirtual() const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // Stored as "m_Name", "m_Script", "m_PathName", "m_Dependencies", "m_ShaderIsBaked" (aligned).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const std::string& GetScript() const { return m_Script; }
    // Stores the source text; a shader that had fallen back to the error shader is usable again.
    void SetScript(const std::string& script);
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }
    const DependencyArray& GetDependencies() const { return m_Dependencies; }
    DependencyArray& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    // False once the shader draws with the error shader instead of its own passes.
    bool IsSupported() const { return !m_UsesErrorShader; }

    // The built-in error shader. Loaded on the first call through the built-in shader lookup
    // (SetBuiltinShaderLookup); while it could not be loaded every call tries again and answers
    // null, and the first failure of such a run logs an error.
    static Shader* GetErrorShader();
    // Graphics start-up, once: loads the error shader.
    static void LoadErrorShader();

    // Appends the shader to the shaders waiting for a fallback (null is ignored; a shader queued
    // twice is resolved once).
    static void QueueForFallback(Shader* shader);
    static size_t GetQueuedFallbackCount();
    // Once per loop pass: every queued shader that still exists falls back to the error shader;
    // the queue is emptied. Destroyed shaders are skipped.
    static void ResolveAllFallbacks();

    // The shader runtime's clean-up: forgets the error shader and the fallback queue.
    static void CleanupShaderClass();

private:
    std::string m_Script;
    std::string m_PathName;
    DependencyArray m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_UsesErrorShader;
};

// The shader object: its source text as loaded from a serialized file, the runtime form parsed
// from it, the name its source declares, the shaders it depends on, and the process-wide error
// shader whose runtime form every unusable shader shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

namespace PassForge
{
    class Pass;
    class RuntimeShader;
    class SubShader;
}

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
    // Stores and parses the text; true when the shader is usable afterwards.
    bool SetScript(const std::string& script);
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }
    const DependencyArray& GetDependencies() const { return m_Dependencies; }
    DependencyArray& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    // Parses the text once loaded.
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void CleanupBeforeDestroy() override;

    // Replaces the runtime form by one parsed from the text; text that gives nothing usable prints
    // "WARNING: Shader " and "Unsupported: '<name>' - Setting to default shader." and leaves the
    // shader on the error shader's runtime form.
    void Parse(const char* text, size_t length);
    // Runs the runtime form's post-load step and finds the first shadow-caster pass.
    void CacheShadowCasterPass();
    // Null only while no error shader could be loaded and this shader's own text was unusable.
    PassForge::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    // The name the source declares (the object's name is what it was stored under).
    const std::string& GetParsedName() const { return m_ParsedName; }
    bool NeedsParse() const { return m_NeedsParse; }
    // Drops the runtime form so the next use parses again.
    void UnloadRuntimeShader();

    // False while the shader draws with the error shader's runtime form (or with none).
    bool IsSupported() const;
    int32_t GetActiveSubShaderIndex() const;
    // The sub-shader draws use; null while there is no runtime form or it has no sub-shader.
    const PassForge::SubShader* GetActiveSubShader() const;
    PassForge::Pass* GetShadowCasterPass(int32_t subShaderIndex, int32_t& passIndex) const;
    bool IsBatchingDisabled(float lodFade) const;
    int32_t FindSubShaderByTagValue(int32_t tag, int32_t value) const;

    // The built-in error shader. Loaded on the first call through the built-in shader lookup
    // (SetBuiltinShaderLookup); its runtime form becomes the one unusable shaders share. While it
    // could not be loaded every call tries again and answers null, and the first failure of such a
    // run logs an error.
    static Shader* GetErrorShader();
    // Graphics start-up, once: loads the error shader.
    static void LoadErrorShader();
    // The built-in shader that clears parts of a render target by drawing; loaded once.
    static Shader* GetClearShader();
    static PassForge::RuntimeShader* GetSharedDefaultRuntimeShader();

    // Parses a shader whose runtime form was dropped, keeping the parser's current shader name.
    static void EnsureParsed(Shader* shader);

    // Shaders whose variants failed at draw time: the support check drops their unsupported
    // sub-shaders (and queues those left with none for the error shader); the error shader list
    // switches them to the error shader. Null is queued as instance ID 0 and skipped.
    static void QueueForErrorShader(Shader* shader);
    static void QueueForSupportCheck(Shader* shader);
    static size_t GetQueuedShaderCheckCount();
    // Once per loop pass: resolves both lists; destroyed shaders are skipped.
    static void ProcessQueuedShaderChecks();
    // Every loaded shader except the error shader parses its text again.
    static void ReloadAllShaders();

    // The shader runtime's clean-up: forgets the error and clear shaders and the lists, deletes
    // the shared runtime form.
    static void CleanupShaderClass();

private:
    std::string m_Script;
    std::string m_PathName;
    DependencyArray m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParse;
    PassForge::RuntimeShader* m_RuntimeShader;
    PassForge::Pass* m_ShadowCasterPass;
    int32_t m_ShadowCasterPassIndex;
    std::string m_ParsedName;
};

// The shader of that name for the parser's fallbacks, dependencies and used passes. Baked: only
// the dependency list (by parsed name, or an old built-in name's replacement); otherwise the
// shader-name map, and the found shader joins the list. Keeps the parser's current shader name.
Shader* FindShaderByName(const std::string& name, Shader::DependencyArray* dependencies, bool baked);

// The replacement shader's sub-shader for a material's shader: without a replacement the shader's
// active sub-shader; 0 without a tag; else the first whose tag value equals the material's (or,
// when the material has none, its shader's active sub-shader's); -1 when nothing matches (not
// drawn). The node builder, the depth passes and the shadow casters all choose with it.
int32_t GetReplacementSubShaderIndex(Shader* materialShader, Shader* replacement, int32_t tag, int32_t materialTagValue);

// The global manager that finds the build's shaders by the names their sources declare, with
// retired built-in names translated to the shaders that replaced them.
#pragma once

#include <map>
#include <string>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

class Shader;

// Shaders by reference (stored) and by name (rebuilt from the former, never stored).
struct NameToObjectMap
{
    typedef std::map<PPtr<Shader>, std::string> ObjectToName;
    typedef std::multimap<std::string, PPtr<Shader>> NameToObject;

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    }
    static const char* GetTypeString() { return "NameToObjectMap"; }
};

class ScriptMapper : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 94;
    static constexpr const char* kClassName = "ScriptMapper";
    static constexpr bool kIsAbstract = false;
    // With this option bit the shader map is stored only while shaders are preloaded.
    static constexpr uint32_t kSkipShadersUnlessPreloadingOption = 0x2000000;

    explicit ScriptMapper(MemLabelId label);
    ~ScriptMapper() override;

    int32_t GetClassIDVirtual() const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // "m_Shaders" (unless skipped), then "m_PreloadShaders" (aligned).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // By exact name, then through the legacy name table; null when neither finds a live shader.
    Shader* FindShader(const std::string& name) const;
    // The last live shader of the name, unless it is hidden and not saved (hide flags 61) and an
    // earlier one was found.
    Shader* FindShaderByExactName(const std::string& name) const;

    // Registers the shader under the name (a shader has one name; adding it again renames it).
    void AddShader(const PPtr<Shader>& shader, const std::string& name);
    void RebuildNameToShaderMap();

    const NameToObjectMap& GetShaders() const { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

private:
    bool m_PreloadShaders;
    NameToObjectMap m_Shaders;
};

// The manager in slot 4 of the manager context; null before it is loaded.
ScriptMapper* GetScriptMapperPtr();
ScriptMapper& GetScriptMapper();

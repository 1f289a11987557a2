// The shader-name map: its stored form, the rebuilt name lookup and the legacy name fallback.
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Hidden in the hierarchy and never saved: an internal shader that an ordinary one replaces.
    constexpr uint32_t kInternalShaderHideFlags = 61;
}

ScriptMapper::ScriptMapper(MemLabelId label)
    : GlobalGameManager(label)
    , m_PreloadShaders(false)
{
}

ScriptMapper::~ScriptMapper() = default;

int32_t ScriptMapper::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    // The global-manager part stores nothing. For reads the flag is the value before this read.
    const bool skipShaders = (transfer.GetFlags() & kSkipShadersUnlessPreloadingOption) != 0 && !m_PreloadShaders;
    if (!skipShaders)
    {
        transfer.Transfer(m_Shaders, "m_Shaders");
        // Remapping may have changed the references the name lookup holds.
        if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
            RebuildNameToShaderMap();
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
    transfer.Align();
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ScriptMapper)

void ScriptMapper::RebuildNameToShaderMap()
{
    m_Shaders.m_NameToObject.clear();
    for (const auto& entry : m_Shaders.m_ObjectToName)
        m_Shaders.m_NameToObject.emplace(entry.second, entry.first);
}

void ScriptMapper::AddShader(const PPtr<Shader>& shader, const std::string& name)
{
    m_Shaders.m_ObjectToName[shader] = name;
    RebuildNameToShaderMap();
}

Shader* ScriptMapper::FindShaderByExactName(const std::string& name) const
{
    Shader* result = nullptr;
    const auto range = m_Shaders.m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Dereference();
        if (shader == nullptr)
            continue;
        if (result != nullptr && (shader->GetHideFlags() & kInternalShaderHideFlags) == kInternalShaderHideFlags)
            continue;
        result = shader;
    }
    return result;
}

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* shader = FindShaderByExactName(name))
        return shader;
    const char* currentName = FindLegacyShaderName(name.c_str());
    if (currentName == nullptr)
        return nullptr;
    return FindShaderByExactName(currentName);
}

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerFromContext(kScriptMapperSlot));
}

ScriptMapper& GetScriptMapper()
{
    return *GetScriptMapperPtr();
}

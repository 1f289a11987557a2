// The shader property-name registry's state, start and clean-up.
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
    ShaderPropertyNameRegistry s_Registry;

    void InitializePropertyNamesCallback(void*)
    {
        InitializePropertyNames();
    }

    void CleanupPropertyNamesCallback(void*)
    {
        CleanupPropertyNames();
    }

    InitCleanupRegistration s_PropertyNamesRegistration(&InitializePropertyNamesCallback, &CleanupPropertyNamesCallback, 0, nullptr);
}

ShaderPropertyNameRegistry& GetShaderPropertyNameRegistry()
{
    return s_Registry;
}

void InitializePropertyNames()
{
    // The built-in lists come first: every new name is classified by them.
    InitBuiltinShaderParamNames();
    if (s_Registry.nameMap == nullptr)
        s_Registry.nameMap = ORVIX_NEW(PropertyNameMap, kMemShader)();
    if (s_Registry.nameTable == nullptr)
        s_Registry.nameTable = ORVIX_NEW(PropertyNameTable, kMemShader)();
    // The count is read at every step; the list is kept.
    for (int32_t i = 0; i < s_Registry.pendingCount; ++i)
        s_Registry.pending[i].object->Init(s_Registry.pending[i].name);
}

void CleanupPropertyNames()
{
    if (s_Registry.nameMap != nullptr)
    {
        for (const auto& entry : *s_Registry.nameMap)
            ORVIX_FREE(kMemShader, const_cast<char*>(entry.first));
        ORVIX_DELETE(s_Registry.nameMap, kMemShader);
    }
    s_Registry.nameMap = nullptr;
    ORVIX_DELETE(s_Registry.nameTable, kMemShader);
    s_Registry.nameTable = nullptr;
    CleanupBuiltinShaderParamNames();
}

// The shader property-name registry's state, start and clean-up.
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"

#include <atomic>
#include <mutex>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
    ShaderPropertyNameRegistry s_Registry;
    // Constant-initialised (std::mutex's constructor is constexpr), so names interned from static
    // constructors of any translation unit find it ready, as they find the registry.
    std::mutex s_RegistryLock;
    std::atomic<uint32_t> s_Epoch{ 0 };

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

std::mutex& GetShaderPropertyNameLock()
{
    return s_RegistryLock;
}

void InitializePropertyNames()
{
    std::lock_guard<std::mutex> lock(s_RegistryLock);
    StartPropertyNamesLocked();
}

void StartPropertyNamesLocked()
{
    // The built-in lists come first: every new name is classified by them.
    InitBuiltinShaderParamNames();
    if (s_Registry.nameMap == nullptr)
    {
        s_Registry.nameMap = ORVIX_NEW(PropertyNameMap, kMemShader)();
        s_Epoch.fetch_add(1, std::memory_order_release);
    }
    if (s_Registry.nameTable == nullptr)
        s_Registry.nameTable = ORVIX_NEW(PropertyNameTable, kMemShader)();
    // The count is read at every step; the list is kept.
    for (int32_t i = 0; i < s_Registry.pendingCount; ++i)
        InternPropertyNameLocked(*s_Registry.pending[i].object, s_Registry.pending[i].name);
}

void CleanupPropertyNames()
{
    std::lock_guard<std::mutex> lock(s_RegistryLock);
    if (s_Registry.nameMap != nullptr)
    {
        for (const auto& entry : *s_Registry.nameMap)
            ORVIX_FREE(kMemShader, const_cast<char*>(entry.first));
        ORVIX_DELETE(s_Registry.nameMap, kMemShader);
    }
    s_Registry.nameMap = nullptr;
    s_Epoch.fetch_add(1, std::memory_order_release);
    ORVIX_DELETE(s_Registry.nameTable, kMemShader);
    s_Registry.nameTable = nullptr;
    CleanupBuiltinShaderParamNames();
}

uint32_t PropertyNamesEpoch()
{
    return s_Epoch.load(std::memory_order_acquire);
}

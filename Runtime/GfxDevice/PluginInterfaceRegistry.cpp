// The native plugin interface registry and the engine's graphics interface.
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

#include <map>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Ordered by the operator< below through std::less. The map holds bare pointers and owns none
    // of the interfaces behind them.
    typedef std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
        LabelAllocator<std::pair<const PluginInterfaceGUID, void*>, kMemGfxDevice>> InterfaceMap;

    // No locks: the engine's own registrations happen during static start-up on the main thread.
    InterfaceMap* s_Interfaces = nullptr;
    int32_t s_Renderer = 4;

    // The first s_DeviceEventCallbackCount entries are in use, in registration order without gaps;
    // registering and unregistering both keep it that way.
    enum { kMaxDeviceEventCallbacks = 32 };
    PluginGraphicsDeviceEventCallback s_DeviceEventCallbacks[kMaxDeviceEventCallbacks] = {};
    int32_t s_DeviceEventCallbackCount = 0;

    const PluginInterfaceRegistryOps kRegistryOps = { &PluginInterfaceRegistry::GetInterface, &PluginInterfaceRegistry::RegisterInterface };
    // Static because the registry stores only its address, which plugins then hold. The members
    // are null until RegisterPluginGraphicsInterface fills them.
    PluginGraphicsInterface s_GraphicsInterface = {};

    void CreateRegistry(void*)
    {
        PluginInterfaceRegistry::Create();
    }

    void DestroyRegistry(void*)
    {
        PluginInterfaceRegistry::Destroy();
    }

    void RegisterGraphics(void*)
    {
        RegisterPluginGraphicsInterface();
    }

    // The order values matter: the registry (-1) has to exist before the graphics interface (0) is
    // registered, or RegisterInterface logs an error and drops it.
    InitCleanupRegistration s_RegistryRegistration(&CreateRegistry, &DestroyRegistry, -1);
    // No clean-up call is needed, since the interface is a static object and freeing the registry
    // drops the entry that points to it.
    InitCleanupRegistration s_GraphicsRegistration(&RegisterGraphics, nullptr, 0);
}

bool operator<(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b)
{
    // {1, 9} sorts before {2, 0}, and {1, 2} before {1, 3}. Two identifiers with both halves equal
    // are neither less nor greater, so the map treats them as one key.
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

void PluginInterfaceRegistry::Create()
{
    if (s_Interfaces == nullptr)
        s_Interfaces = ORVIX_NEW(InterfaceMap, kMemGfxDevice)();
}

void PluginInterfaceRegistry::Destroy()
{
    // Frees the map alone; the registered interfaces stay with whoever made them. The null pointer
    // afterwards makes lookups return null again and lets Create build a new map.
    ORVIX_DELETE(s_Interfaces, kMemGfxDevice);
    s_Interfaces = nullptr;
}

void* PluginInterfaceRegistry::GetInterface(PluginInterfaceGUID guid)
{
    if (s_Interfaces == nullptr)
        return nullptr;
    InterfaceMap::const_iterator found = s_Interfaces->find(guid);
    return found != s_Interfaces->end() ? found->second : nullptr;
}

void PluginInterfaceRegistry::RegisterInterface(PluginInterfaceGUID guid, void* pluginInterface)
{
    if (s_Interfaces == nullptr)
    {
        ErrorString("A plugin interface was registered before the plugin interface registry exists");
        return;
    }
    // emplace leaves an existing entry untouched, and a refused duplicate is not logged.
    s_Interfaces->emplace(guid, pluginInterface);
}

const PluginInterfaceRegistryOps* GetPluginInterfaceRegistry()
{
    return &kRegistryOps;
}

void RegisterPluginGraphicsInterface()
{
    s_GraphicsInterface.GetRenderer = &PluginGraphicsGetRenderer;
    s_GraphicsInterface.RegisterDeviceEventCallback = &PluginGraphicsRegisterDeviceEventCallback;
    s_GraphicsInterface.UnregisterDeviceEventCallback = &PluginGraphicsUnregisterDeviceEventCallback;
    // Published only after its function pointers are set, so a plugin that finds the interface
    // never sees a null member.
    PluginInterfaceRegistry::RegisterInterface(kPluginGraphicsInterfaceGUID, &s_GraphicsInterface);
}

int32_t PluginGraphicsGetRenderer()
{
    return s_Renderer;
}

void SetPluginGraphicsRenderer(int32_t renderer)
{
    s_Renderer = renderer;
}

void PluginGraphicsRegisterDeviceEventCallback(PluginGraphicsDeviceEventCallback callback)
{
    if (s_DeviceEventCallbackCount >= kMaxDeviceEventCallbacks)
    {
        ErrorString("Callback registration failed. Increase kMaxCallback.");
        return;
    }
    s_DeviceEventCallbacks[s_DeviceEventCallbackCount++] = callback;
}

void PluginGraphicsUnregisterDeviceEventCallback(PluginGraphicsDeviceEventCallback callback)
{
    for (int32_t i = 0; i < s_DeviceEventCallbackCount; ++i)
    {
        if (s_DeviceEventCallbacks[i] != callback)
            continue;
        // Closes the gap and keeps the order: removing A from A, B, C gives B, C, C, and clearing
        // the last slot leaves B, C with a count of 2. A caller walking by index finds the next
        // callback at the index just removed.
        for (int32_t j = i + 1; j < s_DeviceEventCallbackCount; ++j)
            s_DeviceEventCallbacks[j - 1] = s_DeviceEventCallbacks[j];
        s_DeviceEventCallbacks[--s_DeviceEventCallbackCount] = nullptr;
        return;
    }
}

int32_t GetPluginDeviceEventCallbackCount()
{
    return s_DeviceEventCallbackCount;
}

PluginGraphicsDeviceEventCallback GetPluginDeviceEventCallback(int32_t index)
{
    // An index outside 0..count-1 gives null, so a stale index after a removal reads no leftover
    // slot.
    return index >= 0 && index < s_DeviceEventCallbackCount ? s_DeviceEventCallbacks[index] : nullptr;
}

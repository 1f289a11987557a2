// The registry of interfaces native plugins look up by a 128-bit identifier, and the engine's own
// graphics interface in it: the renderer in use and the device-event callback list.
#pragma once

#include <cstdint>

struct PluginInterfaceGUID
{
    uint64_t first;
    uint64_t second;
};

// Unsigned order of the first half, then the second.
bool operator<(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b);

// What plugins receive: plain function pointers, in this order.
// Not an upward call: the registry's calls as native plugins receive them, a fixed binary
// interface.
struct PluginInterfaceRegistryOps
{
    void* (*GetInterface)(PluginInterfaceGUID guid);
    void (*RegisterInterface)(PluginInterfaceGUID guid, void* pluginInterface);
};

typedef void (*PluginGraphicsDeviceEventCallback)(int32_t eventType);

// Not an upward call: the graphics calls as native plugins receive them, a fixed binary interface.
struct PluginGraphicsInterface
{
    int32_t (*GetRenderer)();
    void (*RegisterDeviceEventCallback)(PluginGraphicsDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(PluginGraphicsDeviceEventCallback callback);
};

constexpr PluginInterfaceGUID kPluginGraphicsInterfaceGUID = { 0xe6d1335e87ab591eULL, 0xb2161622ac669278ULL };

namespace PluginInterfaceRegistry
{
    // Static start-up at order -1 creates the empty registry; clean-up frees it.
    void Create();
    void Destroy();
    // Null for an identifier never registered (and before Create).
    void* GetInterface(PluginInterfaceGUID guid);
    // The first registration of an identifier stays; later ones are ignored.
    void RegisterInterface(PluginInterfaceGUID guid, void* pluginInterface);
}

const PluginInterfaceRegistryOps* GetPluginInterfaceRegistry();
// Static start-up at order 0: registers the graphics interface under its identifier.
void RegisterPluginGraphicsInterface();

// 4 (no device) until a device is installed; the device set-up keeps it equal to the running
// device's renderer.
int32_t PluginGraphicsGetRenderer();
void SetPluginGraphicsRenderer(int32_t renderer);
// Up to 32 callbacks; the 33rd is refused with a logged error. Duplicates are kept.
void PluginGraphicsRegisterDeviceEventCallback(PluginGraphicsDeviceEventCallback callback);
// Removes the first equal entry; an unknown callback changes nothing.
void PluginGraphicsUnregisterDeviceEventCallback(PluginGraphicsDeviceEventCallback callback);
int32_t GetPluginDeviceEventCallbackCount();
PluginGraphicsDeviceEventCallback GetPluginDeviceEventCallback(int32_t index);

// Creation, lookup and destruction of the process's graphics device, the API device factories the
// device libraries register.
#pragma once

#include <cstdint>

class GfxDevice;

// Creates the device for the selected rendering API (RenderingAPI) and installs it. API 0 gives the
// null device when batchMode is set (no window output); outside batch mode it means no API could be
// created, which fails. APIs 2, 3 and 4 map to renderers 8, 11 and 16 and reach the factories the
// GLES and Metal libraries registered; any other number maps to renderer 4, for which no API device
// exists, so creation fails. Runs the engine's graphics-device start-up callbacks first and creates
// the texture-ID map. Null, after a logged error, when nothing was created; a device already
// installed stays and is returned.
GfxDevice* InitializeGfxDevice(int api, bool batchMode);

// Creation flags of CreateGfxDevice.
enum GfxDeviceCreationFlags : uint32_t
{
    kGfxCreateThreaded = 1,
    kGfxCreateFactoryFlag = 2,
    kGfxCreateDirect = 4,
    kGfxCreateNoRealDevice = 8,
    // With kGfxCreateThreaded: the worker starts no thread of its own.
    kGfxCreateWorkerWithoutThread = 16,
};

// With kGfxCreateDirect the real device itself; otherwise a client device in front of one, made by
// the client factory the threaded device library registers. Without that factory any other
// request fails (logged) and the threading mode becomes 0.
GfxDevice* CreateGfxDevice(int32_t renderer, uint32_t flags);
typedef GfxDevice* (*GfxDeviceClientFactory)(int32_t renderer, uint32_t flags);
void SetGfxDeviceClientFactory(GfxDeviceClientFactory factory);
// Renderers 8, 11 and 17 reach the GLES factory, 16 the Metal factory; null for every other
// renderer and for a renderer whose factory is not registered.
GfxDevice* CreateRealGfxDevice(int32_t renderer, bool factoryFlag);

// A factory creates its device under kMemGfxDevice and fills the capability record; null when the
// API device cannot start.
typedef GfxDevice* (*GfxDeviceFactory)(int32_t renderer, bool factoryFlag);
void SetGLESDeviceFactory(GfxDeviceFactory factory);
void SetMetalDeviceFactory(GfxDeviceFactory factory);

// Installs a device created under kMemGfxDevice and takes ownership; the one installed before is
// destroyed. Null leaves no device. Installing also routes texture sampler settings to the device
// and tells plugins the renderer in use.
void SetGfxDevice(GfxDevice* device);
// Destroys the installed device, if any, the texture-ID map, and resets the capabilities record.
void DestroyGfxDevice();

bool IsGfxDeviceCreated();
// The device the engine talks to; only valid while IsGfxDeviceCreated.
GfxDevice& GetGfxDevice();
// Null when there is none.
GfxDevice* GetGfxDevicePtr();
// The registered real device, else the global one.
GfxDevice& GetRealGfxDevice();
// Registers the real device a render thread owns and records the calling thread as its owner.
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwnership();
bool IsRealGfxDeviceThread();
void DestroyRealGfxDevice();
void SetGfxThreadingMode(int32_t mode);
int32_t GetGfxThreadingMode();


// Creation, lookup and destruction of the process's graphics device.
#pragma once

class GfxDevice;

// Creates the device for the selected rendering API (RenderingAPI) and installs it. API 0 gives the
// null device when batchMode is set (no window output); outside batch mode it means no API could be
// created, which fails. APIs 2, 3 and 4 map to renderers 8, 11 and 16. Rendering is never threaded:
// no threaded client exists, so GetGfxDevice and GetRealGfxDevice answer the same device. Null, after
// a logged error, when nothing was created; a device already installed stays and is returned.
GfxDevice* InitializeGfxDevice(int api, bool batchMode);

// Installs a device created under kMemGfxDevice and takes ownership; the one installed before is
// destroyed. Null leaves no device. Installing also routes texture sampler settings to the device.
void SetGfxDevice(GfxDevice* device);
// Destroys the installed device, if any, and resets the capabilities record.
void DestroyGfxDevice();

bool IsGfxDeviceCreated();
// The device the engine talks to; only valid while IsGfxDeviceCreated.
GfxDevice& GetGfxDevice();
// Null when there is none.
GfxDevice* GetGfxDevicePtr();
// The device that carries out the work (a worker-side device when rendering is threaded).
GfxDevice& GetRealGfxDevice();

// Creation, lookup and destruction of the process's graphics device.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <pthread.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Vertex/VertexFormat.h"

namespace
{
    // Created and destroyed on the main thread; other threads only read them while they live.
    GfxDevice* s_GfxDevice = nullptr;
    GfxDevice* s_RealGfxDevice = nullptr;
    pthread_t s_DeviceThread;
    // Needed beside s_DeviceThread because pthread_t has no portable "no thread" value; until this
    // is true, s_DeviceThread holds nothing meaningful.
    bool s_HasDeviceThread = false;
    int32_t s_ThreadingMode = 0;
    GfxDeviceFactory s_GLESFactory = nullptr;
    GfxDeviceFactory s_MetalFactory = nullptr;

    GfxDevice* CreateNullGfxDevice()
    {
        // The record is reset before FillCaps writes to it, so the null device's values go into a
        // cleared record and not over those of an earlier device.
        ResetGraphicsCaps();
        NullGfxDevice::FillCaps(GetGraphicsCaps());
        return ORVIX_NEW(NullGfxDevice, kMemGfxDevice)();
    }
}

GfxDevice* InitializeGfxDevice(int api, bool batchMode)
{
    // Returning here also skips TextureIdMap::Create, so the map is created once per installed
    // device.
    if (s_GfxDevice != nullptr)
    {
        ErrorString("InitializeGfxDevice called while a graphics device exists");
        return s_GfxDevice;
    }
    GfxDevice* device = nullptr;
    if (api == kRenderingAPINone)
    {
        if (batchMode)
            device = CreateNullGfxDevice();
        else
            ErrorString("No rendering API could be selected; a graphics device needs one outside batch mode");
    }
    else
    {
        // An unmapped API comes back negative and is passed on as the null renderer, which
        // CreateRealGfxDevice has no factory for, so creation yields null. The raw value is kept
        // in mapped so that the error below can tell an unknown API from a device that failed to
        // start.
        const int mapped = GfxRendererFromRenderingAPI(api);
        const int32_t renderer = mapped < 0 ? kGfxRendererNull : mapped;
        // The direct bit: the engine holds the API device itself; a threaded client is made only on request.
        device = CreateGfxDevice(renderer, kGfxCreateDirect);
        if (device == nullptr)
        {
            if (mapped < 0)
                ErrorString(Format("Unknown rendering API %d", api));
            else
                ErrorString(Format("The graphics device for renderer %d could not be created", renderer));
        }
    }

    if (device == nullptr)
        return nullptr;
    // From here the global owns the device. A failed creation has already returned, so neither the
    // installed device nor the texture map is touched in that case.
    SetGfxDevice(device);
    TextureIdMap::Create();
    return device;
}

namespace
{
    GfxDeviceClientFactory s_ClientFactory = nullptr;
}

void SetGfxDeviceClientFactory(GfxDeviceClientFactory factory)
{
    s_ClientFactory = factory;
}

GfxDevice* CreateGfxDevice(int32_t renderer, uint32_t flags)
{
    // The direct bit is tested first and wins over the threading bits. For example, flags 6 (4 +
    // 2) build the real device with factoryFlag true, while flags 1 go on to the client factory,
    // which receives the flags unchanged.
    if ((flags & kGfxCreateDirect) != 0)
        return CreateRealGfxDevice(renderer, (flags & kGfxCreateFactoryFlag) != 0);
    if (s_ClientFactory != nullptr)
        return s_ClientFactory(renderer, flags);
    ErrorString("A threaded graphics client was requested, but no client factory is installed");
    // Callers of GetGfxThreadingMode must not go on seeing a threaded mode when no client device
    // exists.
    s_ThreadingMode = 0;
    return nullptr;
}

GfxDevice* CreateRealGfxDevice(int32_t renderer, bool factoryFlag)
{
    GfxDeviceFactory factory = nullptr;
    if (IsGLESRenderer(renderer))
        factory = s_GLESFactory;
    else if (renderer == kGfxRendererMetal)
        factory = s_MetalFactory;
    // Null has two causes, no registered factory for the renderer or a factory that failed, and
    // the caller cannot tell them apart.
    return factory != nullptr ? factory(renderer, factoryFlag) : nullptr;
}

void SetGLESDeviceFactory(GfxDeviceFactory factory)
{
    s_GLESFactory = factory;
}

void SetMetalDeviceFactory(GfxDeviceFactory factory)
{
    s_MetalFactory = factory;
}

void SetGfxDevice(GfxDevice* device)
{
    // Without this check, installing the current device again would delete it below while the
    // global still pointed to it.
    if (device == s_GfxDevice)
        return;
    // The global is switched before the old device is deleted, so code that runs during its
    // destruction and asks for the device gets the new one, or null, and not the one being torn
    // down.
    GfxDevice* previous = s_GfxDevice;
    s_GfxDevice = device;
    // The meshes' vertex formats cache the declarations of the device that made them.
    ForgetCachedVertexDeclarations();
    // Plugins see the renderer of the device that runs, and "no device" only while none does.
    SetPluginGraphicsRenderer(device != nullptr ? device->GetRenderer() : kGfxRendererNull);
    ORVIX_DELETE(previous, kMemGfxDevice);
}

void DestroyGfxDevice()
{
    // The device goes first, so the texture map still exists while its destructor runs. With no
    // device installed this call returns at once, but the map and the capabilities are still
    // cleared.
    SetGfxDevice(nullptr);
    TextureIdMap::Destroy();
    ResetGraphicsCaps();
}

bool IsGfxDeviceCreated()
{
    return s_GfxDevice != nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *s_GfxDevice;
}

GfxDevice* GetGfxDevicePtr()
{
    return s_GfxDevice;
}

GfxDevice& GetRealGfxDevice()
{
    // Falls back to the installed device when no separate real one is registered; one of the two
    // must exist, as the result is dereferenced unchecked.
    return s_RealGfxDevice != nullptr ? *s_RealGfxDevice : *s_GfxDevice;
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealGfxDevice = device;
    // The caller becomes the owner, so this has to run on the thread that will drive the device.
    SetRealGfxDeviceThreadOwnership();
}

void SetRealGfxDeviceThreadOwnership()
{
    s_DeviceThread = pthread_self();
    s_HasDeviceThread = true;
}

bool IsRealGfxDeviceThread()
{
    return s_HasDeviceThread && pthread_equal(s_DeviceThread, pthread_self()) != 0;
}

void DestroyRealGfxDevice()
{
    if (s_RealGfxDevice == nullptr)
        return;
    ORVIX_DELETE(s_RealGfxDevice, kMemGfxDevice);
    // Clearing the pointer makes a second call do nothing and sends GetRealGfxDevice back to the
    // installed device.
    s_RealGfxDevice = nullptr;
}

void SetGfxThreadingMode(int32_t mode)
{
    s_ThreadingMode = mode;
}

int32_t GetGfxThreadingMode()
{
    return s_ThreadingMode;
}


// Creation, lookup and destruction of the process's graphics device.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/TextureSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"

namespace
{
    // Created and destroyed on the main thread; other threads only read it while it lives.
    GfxDevice* s_GfxDevice = nullptr;

    void ForwardTextureParams(GfxDevice& device, uint32_t textureID, int32_t dimension, int32_t filterMode,
        int32_t wrapMode, int32_t anisoLevel, float mipBias, bool flag1, bool flag2)
    {
        device.SetTextureParams(textureID, dimension, filterMode, wrapMode, anisoLevel, mipBias, flag1, flag2);
    }

    GfxDevice* CreateNullGfxDevice()
    {
        ResetGraphicsCaps();
        NullGfxDevice::FillCaps(GetGraphicsCaps());
        return ORVIX_NEW(NullGfxDevice, kMemGfxDevice)();
    }
}

GfxDevice* InitializeGfxDevice(int api, bool batchMode)
{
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
        const int renderer = GfxRendererFromRenderingAPI(api);
        if (renderer < 0)
            ErrorString(Format("Unknown rendering API %d", api));
        else
            ErrorString(Format("The graphics device for renderer %d is not part of this build", renderer));
    }

    if (device != nullptr)
        SetGfxDevice(device);
    return device;
}

void SetGfxDevice(GfxDevice* device)
{
    if (device == s_GfxDevice)
        return;
    GfxDevice* previous = s_GfxDevice;
    s_GfxDevice = device;
    if (device != nullptr)
    {
        const TextureParameterHooks hooks = { &GetGfxDevicePtr, &ForwardTextureParams };
        SetTextureParameterHooks(&hooks);
    }
    else
    {
        SetTextureParameterHooks(nullptr);
    }
    ORVIX_DELETE(previous, kMemGfxDevice);
}

void DestroyGfxDevice()
{
    SetGfxDevice(nullptr);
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
    return *s_GfxDevice;
}

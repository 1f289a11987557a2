// The headless host's Metal display over the device's main display.
#include "Classes/HeadlessMetalDisplay.h"

#include "Classes/Orvix/DisplaySurface.h"
#include "Classes/Orvix/MetalHelper.h"
#include "Platform/Metal/MetalCommands.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"

namespace
{
    MetalPresentCallback s_Present = nullptr;
    void (*s_Timing)(uint32_t words[kFrameTimingWords]) = nullptr;

    void NotifyPresent(const uint32_t deviceRecord[kPresentRecordWords])
    {
        // The frame-timing words: 0-13 the seven 64-bit tick counts, 18 the fixed-step count.
        uint32_t record[kPresentRecordWords];
        for (int i = 0; i < kPresentRecordWords; ++i)
            record[i] = deviceRecord[i];
        uint32_t timing[kFrameTimingWords] = {};
        if (s_Timing != nullptr)
            s_Timing(timing);
        for (int i = 0; i < 14; ++i)
            record[i] = timing[i];
        record[18] = timing[14];
        // The main display's present preparation: a pending screen capture is taken from the frame's
        // drawable, as the display manager's present takes it on a display surface.
        OrvixDisplaySurfaceMTL surface = {};
        surface.allowScreenCapture = 1;
        surface.engineColorBuffer = GetMainDisplayColorSurface();
        surface.engineDepthBuffer = GetMainDisplayDepthSurface();
        surface.drawable = GetMainDisplayDrawable();
        PreparePresentMTL(&surface);
        if (s_Present != nullptr)
            s_Present(record);
    }
}

mtl::Device* CreateHeadlessMetal(uint32_t width, uint32_t height)
{
    if (IsMetalMainDisplayCreated())
        return GetMetalDeviceObject();
    mtl::Device* device = CreateMetalMainDisplay(width, height);
    MetalShellCalls calls;
    calls.notifyPresent = &NotifyPresent;
    SetMetalShellCalls(&calls);
    return device;
}

void DestroyHeadlessMetal()
{
    if (!IsMetalMainDisplayCreated())
        return;
    SetMetalShellCalls(nullptr);
    DestroyMetalMainDisplay();
}

bool IsHeadlessMetalCreated()
{
    return IsMetalMainDisplayCreated();
}

mtl::MetalLayer* GetHeadlessMetalLayer()
{
    return GetMetalMainDisplayLayer();
}

void SetMetalPresentCallback(MetalPresentCallback callback)
{
    s_Present = callback;
}

int32_t GetMetalPresentCount()
{
    return GetMainDisplayPresentCount();
}

void SetMetalFrameTimingSource(void (*source)(uint32_t words[kFrameTimingWords]))
{
    s_Timing = source;
}

void StartHeadlessMetalFrame()
{
    if (IsMetalMainDisplayCreated())
        SetRenderSurfaceMetal(GetMainDisplayColorSurface(), GetMainDisplayDepthSurface());
}

void EndHeadlessMetalFrame()
{
    if (!IsMetalMainDisplayCreated())
        return;
    mtl::Send(GetCurrentCommandBufferMetal(), &mtl::CommandBuffer::PresentDrawable, GetMainDisplayDrawable());
    mtl::Send(FinishCommandBufferMetal(), &mtl::CommandBuffer::Commit);
    mtl::DrainAutoreleasePool();
}

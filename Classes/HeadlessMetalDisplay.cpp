// The headless host's Metal display over the device's main display.
#include "Classes/HeadlessMetalDisplay.h"

#include "Platform/Metal/MetalCommands.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"

// Puts a create-once guard and a frame bracket over the device's main display, which holds all the
// state. A second create ignores its size and answers the existing device object. Both ends of the
// bracket do nothing while no main display exists.
mtl::Device* CreateHeadlessMetal(uint32_t width, uint32_t height)
{
    if (IsMetalMainDisplayCreated())
        return GetMetalDeviceObject();
    return CreateMetalMainDisplay(width, height);
}

void DestroyHeadlessMetal()
{
    if (!IsMetalMainDisplayCreated())
        return;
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

int32_t GetMetalPresentCount()
{
    return GetMainDisplayPresentCount();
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
    // The present has to go into the current command buffer first, since FinishCommandBufferMetal
    // then ends that buffer and hands it over for the commit.
    mtl::Send(GetCurrentCommandBufferMetal(), &mtl::CommandBuffer::PresentDrawable, GetMainDisplayDrawable());
    mtl::Send(FinishCommandBufferMetal(), &mtl::CommandBuffer::Commit);
    mtl::DrainAutoreleasePool();
}

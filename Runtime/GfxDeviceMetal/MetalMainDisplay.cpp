// The Metal device's main display over the software Metal layer.
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"

#include "Platform/Metal/MetalCommands.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"

namespace
{
    // Everything the display owns sits in this one static record. A non-null device means that the
    // display exists: CreateMetalMainDisplay fills the record, InitMainDisplayRendering adds the
    // surfaces, StartDisplayFrameRendering swaps the drawable, and DestroyMetalMainDisplay
    // releases the objects and resets the record, so the getters answer null or 0 before creation
    // and after destruction.
    struct MainDisplay
    {
        mtl::Device* device = nullptr;
        mtl::Bundle* bundle = nullptr;
        mtl::CommandQueue* queue = nullptr;
        mtl::MetalLayer* layer = nullptr;
        mtl::Drawable* drawable = nullptr;
        // Held here as well as by the depth surface: destruction releases the depth and stencil
        // textures once through ReleaseSurface and once through these two fields.
        mtl::Texture* depthTexture = nullptr;
        mtl::Texture* stencilTexture = nullptr;
        RenderSurfaceMetal* color = nullptr;
        RenderSurfaceMetal* depth = nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t presentCount = 0;
        uint32_t presentRecord[kPresentRecordWords] = {};
    };
    MainDisplay s_Display;
    // Kept outside MainDisplay, so destroying and recreating the display leaves the value as it
    // was set.
    bool s_OSVersionAtLeast81 = true;

    mtl::Texture* MakeTexture(uint32_t format)
    {
        mtl::TextureDescriptor d;
        d.pixelFormat = format;
        d.width = s_Display.width;
        d.height = s_Display.height;
        return s_Display.device->NewTextureWithDescriptor(&d);
    }

    // Takes the pointer by reference and nulls it, so a second call does nothing. The texture ID
    // is unregistered first, while the surface still exists to supply it.
    void ReleaseSurface(RenderSurfaceMetal*& surface)
    {
        if (surface == nullptr)
            return;
        UnregisterTextureMetal(surface->textureID);
        mtl::Release(surface->texture);
        mtl::Release(surface->extra);
        FreeRenderSurfaceMetal(surface);
        surface = nullptr;
    }
}

mtl::Device* CreateMetalMainDisplay(uint32_t width, uint32_t height)
{
    // A repeated call ignores its width and height; a new size needs DestroyMetalMainDisplay
    // first.
    if (s_Display.device != nullptr)
        return s_Display.device;
    s_Display.width = width;
    s_Display.height = height;
    s_Display.device = mtl::CreateSystemDefaultDevice();
    s_Display.bundle = mtl::LoadFrameworkBundle();
    s_Display.queue = s_Display.device->NewCommandQueue();
    s_Display.layer = new mtl::MetalLayer(s_Display.device, width, height, mtl::kPixelFormatBGRA8Unorm);
    s_Display.presentCount = 0;
    return s_Display.device;
}

void DestroyMetalMainDisplay()
{
    if (s_Display.device == nullptr)
        return;
    // Completions are flushed while the surfaces, queue and device still exist, and the device is
    // released after the objects made from it.
    mtl::FlushCompletions();
    ReleaseSurface(s_Display.color);
    ReleaseSurface(s_Display.depth);
    mtl::Release(s_Display.depthTexture);
    mtl::Release(s_Display.stencilTexture);
    mtl::Release(s_Display.drawable);
    mtl::Release(s_Display.layer);
    mtl::Release(s_Display.queue);
    mtl::Release(s_Display.bundle);
    mtl::Release(s_Display.device);
    mtl::DrainAutoreleasePool();
    s_Display = MainDisplay();
}

bool IsMetalMainDisplayCreated()
{
    return s_Display.device != nullptr;
}

mtl::MetalLayer* GetMetalMainDisplayLayer()
{
    return s_Display.layer;
}

mtl::Device* GetMetalDeviceObject()
{
    return s_Display.device;
}

mtl::Bundle* GetMetalBundle()
{
    return s_Display.bundle;
}

mtl::CommandQueue* GetMetalCommandQueue()
{
    return s_Display.queue;
}

void GetMainDisplayScreenSize(uint32_t* width, uint32_t* height)
{
    *width = s_Display.width;
    *height = s_Display.height;
}

void InitMainDisplayRendering()
{
    if (s_Display.device == nullptr)
        return;
    const RenderSurfaceMetalDesc desc = {int32_t(s_Display.width), int32_t(s_Display.height), 1, true};
    // Each surface is made only if it is missing, so repeated calls keep the existing pair. This
    // function attaches no texture to the colour surface; StartDisplayFrameRendering does that
    // with each drawable.
    if (s_Display.color == nullptr)
        s_Display.color = InitRenderSurfaceMetal(nullptr, true, 0, 0, desc);
    if (s_Display.depth == nullptr)
    {
        s_Display.depth = InitRenderSurfaceMetal(nullptr, false, 0, 0, desc);
        s_Display.depthTexture = MakeTexture(mtl::kPixelFormatDepth32Float);
        s_Display.stencilTexture = MakeTexture(mtl::kPixelFormatStencil8);
        mtl::Assign(s_Display.depth->texture, s_Display.depthTexture);
        mtl::Assign(s_Display.depth->extra, s_Display.stencilTexture);
    }
}

void StartDisplayFrameRendering()
{
    if (s_Display.layer == nullptr)
        return;
    mtl::Drawable* next = s_Display.layer->NextDrawable();
    // With no next drawable the held one becomes null, while the colour surface keeps the texture
    // it had.
    mtl::Assign(s_Display.drawable, next);
    if (s_Display.color != nullptr && next != nullptr)
        SetSurfaceTextureMetal(s_Display.color, next->GetTexture());
}

RenderSurfaceBase* GetMainDisplayColorSurface()
{
    return s_Display.color;
}

RenderSurfaceBase* GetMainDisplayDepthSurface()
{
    return s_Display.depth;
}

mtl::Drawable* GetMainDisplayDrawable()
{
    return s_Display.drawable;
}

void NotifyMainDisplayPresent(const uint32_t record[kPresentRecordWords])
{
    ++s_Display.presentCount;
    // The words are copied, so the caller's array need only live for this call. Count and record
    // are already updated when the capture runs.
    for (int i = 0; i < kPresentRecordWords; ++i)
        s_Display.presentRecord[i] = record[i];
    CapturePendingScreenFromSurfaces(s_Display.color, s_Display.depth);
}

int32_t GetMainDisplayPresentCount()
{
    return s_Display.presentCount;
}

const uint32_t* GetMainDisplayPresentRecord()
{
    // The same array is handed out each time: the next present overwrites it in place and
    // destruction zeroes it.
    return s_Display.presentRecord;
}

void CapturePendingScreenFromSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!IsScreenCapturePending())
        return;
    // The threaded client is the global device while the worker presents: it keeps its own target.
    GfxDevice* device = GetGfxDevicePtr();
    // The target changes only when the global device is the real one. The colour surface goes into
    // slot 0 with the depth surface beside it, and the pair stays the current target after the
    // capture. Without a colour surface the capture runs on whatever target is current.
    if (device != nullptr && device == &GetRealGfxDevice() && color != nullptr)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        setup.cubeFace = -1;
        device->SetRenderTargets(setup);
    }
    CaptureScreen();
}

void SetMetalOSVersionAtLeast81(bool value)
{
    s_OSVersionAtLeast81 = value;
}

bool IsMetalOSVersionAtLeast81()
{
    return s_OSVersionAtLeast81;
}

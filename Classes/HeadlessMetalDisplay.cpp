// The headless host's Metal display over the software layer.
#include "Classes/HeadlessMetalDisplay.h"

#include "Classes/Orvix/DisplaySurface.h"
#include "Classes/Orvix/MetalHelper.h"
#include "Platform/Metal/MetalCommands.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

namespace
{
    struct HeadlessMetal
    {
        mtl::Device* device = nullptr;
        mtl::Bundle* bundle = nullptr;
        mtl::CommandQueue* queue = nullptr;
        mtl::MetalLayer* layer = nullptr;
        mtl::Drawable* drawable = nullptr;
        mtl::Texture* depthTexture = nullptr;
        mtl::Texture* stencilTexture = nullptr;
        RenderSurfaceMetal* color = nullptr;
        RenderSurfaceMetal* depth = nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
        MetalPresentCallback present = nullptr;
        void (*timing)(uint32_t words[kFrameTimingWords]) = nullptr;
        int32_t presentCount = 0;
    };
    HeadlessMetal s_Metal;

    mtl::Device* GetDevice() { return s_Metal.device; }
    mtl::Bundle* GetBundle() { return s_Metal.bundle; }
    mtl::CommandQueue* GetQueue() { return s_Metal.queue; }

    void GetScreenSize(uint32_t* width, uint32_t* height)
    {
        *width = s_Metal.width;
        *height = s_Metal.height;
    }

    mtl::Texture* MakeTexture(uint32_t format)
    {
        mtl::TextureDescriptor d;
        d.pixelFormat = format;
        d.width = s_Metal.width;
        d.height = s_Metal.height;
        return s_Metal.device->NewTextureWithDescriptor(&d);
    }

    void InitMainDisplayRendering()
    {
        const RenderSurfaceMetalDesc desc = {int32_t(s_Metal.width), int32_t(s_Metal.height), 1, true};
        if (s_Metal.color == nullptr)
            s_Metal.color = InitRenderSurfaceMetal(nullptr, true, 0, 0, desc);
        if (s_Metal.depth == nullptr)
        {
            s_Metal.depth = InitRenderSurfaceMetal(nullptr, false, 0, 0, desc);
            s_Metal.depthTexture = MakeTexture(mtl::kPixelFormatDepth32Float);
            s_Metal.stencilTexture = MakeTexture(mtl::kPixelFormatStencil8);
            mtl::Assign(s_Metal.depth->texture, s_Metal.depthTexture);
            mtl::Assign(s_Metal.depth->extra, s_Metal.stencilTexture);
        }
    }

    void StartDisplayFrameRendering()
    {
        mtl::Drawable* next = s_Metal.layer->NextDrawable();
        mtl::Assign(s_Metal.drawable, next);
        if (s_Metal.color != nullptr && next != nullptr)
            SetSurfaceTextureMetal(s_Metal.color, next->GetTexture());
    }

    RenderSurfaceBase* GetColorSurface() { return s_Metal.color; }
    RenderSurfaceBase* GetDepthSurface() { return s_Metal.depth; }

    void NotifyPresent(const uint32_t record[kPresentRecordWords])
    {
        ++s_Metal.presentCount;
        // The main display's present preparation: a pending screen capture is taken from the frame's
        // drawable, as the display manager's present takes it on a display surface.
        OrvixDisplaySurfaceMTL surface = {};
        surface.allowScreenCapture = 1;
        surface.engineColorBuffer = s_Metal.color;
        surface.engineDepthBuffer = s_Metal.depth;
        surface.drawable = s_Metal.drawable;
        PreparePresentMTL(&surface);
        if (s_Metal.present != nullptr)
            s_Metal.present(record);
    }

    void GetTimingWords(uint32_t words[kFrameTimingWords])
    {
        if (s_Metal.timing != nullptr)
            s_Metal.timing(words);
    }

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

mtl::Device* CreateHeadlessMetal(uint32_t width, uint32_t height)
{
    if (s_Metal.device != nullptr)
        return s_Metal.device;
    s_Metal.width = width;
    s_Metal.height = height;
    s_Metal.device = mtl::CreateSystemDefaultDevice();
    s_Metal.bundle = mtl::LoadFrameworkBundle();
    s_Metal.queue = s_Metal.device->NewCommandQueue();
    s_Metal.layer = new mtl::MetalLayer(s_Metal.device, width, height, mtl::kPixelFormatBGRA8Unorm);
    s_Metal.presentCount = 0;
    MetalShellCalls calls;
    calls.getMetalDeviceObject = &GetDevice;
    calls.getMetalBundle = &GetBundle;
    calls.getMetalCommandQueue = &GetQueue;
    calls.initMainDisplayRendering = &InitMainDisplayRendering;
    calls.getScreenSize = &GetScreenSize;
    calls.startDisplayFrameRendering = &StartDisplayFrameRendering;
    calls.getMainDisplayColorSurface = &GetColorSurface;
    calls.getMainDisplayDepthSurface = &GetDepthSurface;
    calls.notifyPresentCallback = &NotifyPresent;
    calls.getFrameTimingWords = &GetTimingWords;
    calls.osVersionAtLeast81 = true;
    SetMetalShellCalls(&calls);
    return s_Metal.device;
}

void DestroyHeadlessMetal()
{
    if (s_Metal.device == nullptr)
        return;
    mtl::FlushCompletions();
    SetMetalShellCalls(nullptr);
    ReleaseSurface(s_Metal.color);
    ReleaseSurface(s_Metal.depth);
    mtl::Release(s_Metal.depthTexture);
    mtl::Release(s_Metal.stencilTexture);
    mtl::Release(s_Metal.drawable);
    mtl::Release(s_Metal.layer);
    mtl::Release(s_Metal.queue);
    mtl::Release(s_Metal.bundle);
    mtl::Release(s_Metal.device);
    mtl::DrainAutoreleasePool();
    const MetalPresentCallback present = s_Metal.present;
    const auto timing = s_Metal.timing;
    s_Metal = HeadlessMetal();
    s_Metal.present = present;
    s_Metal.timing = timing;
}

bool IsHeadlessMetalCreated()
{
    return s_Metal.device != nullptr;
}

mtl::MetalLayer* GetHeadlessMetalLayer()
{
    return s_Metal.layer;
}

void SetMetalPresentCallback(MetalPresentCallback callback)
{
    s_Metal.present = callback;
}

int32_t GetMetalPresentCount()
{
    return s_Metal.presentCount;
}

void SetMetalFrameTimingSource(void (*source)(uint32_t words[kFrameTimingWords]))
{
    s_Metal.timing = source;
}

void StartHeadlessMetalFrame()
{
    if (s_Metal.device != nullptr)
        SetRenderSurfaceMetal(s_Metal.color, s_Metal.depth);
}

void EndHeadlessMetalFrame()
{
    if (s_Metal.device == nullptr)
        return;
    mtl::Send(GetCurrentCommandBufferMetal(), &mtl::CommandBuffer::PresentDrawable, s_Metal.drawable);
    mtl::Send(FinishCommandBufferMetal(), &mtl::CommandBuffer::Commit);
    mtl::DrainAutoreleasePool();
}

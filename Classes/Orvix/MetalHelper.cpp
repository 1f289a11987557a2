// The Metal side of a display's rendering surface.
#include "Classes/Orvix/MetalHelper.h"

#include "Classes/Orvix/GlesHelper.h"
#include "Platform/Host/Metal/HostMetalLayer.h"
#include "Platform/Metal/MetalCommands.h"
#include "Platform/Metal/MetalDescriptors.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"

namespace
{
    // Shared by all surfaces. While it is null, PresentMTL takes the buffer from
    // GetCurrentCommandBufferMetal.
    mtl::CommandBuffer* (*s_CommandBufferSource)() = nullptr;

    // The layer and the off-screen colour textures both take their format from here, which keeps
    // them in agreement. A changed srgb flag has no effect on them until they are created again.
    uint32_t ColorFormatFor(const OrvixDisplaySurfaceMTL* surface)
    {
        return surface->srgb ? mtl::kPixelFormatBGRA8Unorm_sRGB : mtl::kPixelFormatBGRA8Unorm;
    }

    // The caller owns the returned reference and drops it through ReleaseSlot. The size is that of
    // the target, not of the system surface, and the result can be null, in which case no label is
    // set.
    mtl::Texture* NewTexture(OrvixDisplaySurfaceMTL* surface, uint32_t format, bool multisampled, const char* label)
    {
        mtl::TextureDescriptor* descriptor = new mtl::TextureDescriptor();
        descriptor->textureType = multisampled ? mtl::kTextureType2DMultisample : mtl::kTextureType2D;
        descriptor->width = surface->targetWidth;
        descriptor->height = surface->targetHeight;
        descriptor->pixelFormat = format;
        // Callers ask for multisampling only when msaaSampleCount is above 1, so a record with 0
        // or 1 gets a plain texture with one sample.
        descriptor->sampleCount = multisampled ? uint32_t(surface->msaaSampleCount) : 1;
        mtl::Texture* texture = mtl::Send(surface->device, &mtl::Device::NewTextureWithDescriptor, descriptor);
        mtl::Release(descriptor);
        if (texture != nullptr && label != nullptr)
            texture->SetLabel(label);
        return texture;
    }

    // Points an engine colour surface at a texture and, for multisampling, at the texture it
    // resolves into. With an existing surface the record is handed back to InitRenderSurfaceMetal,
    // which lets StartFrameRenderingMTL swap in a new drawable's texture; with null a new record
    // is made.
    RenderSurfaceMetal* ColorSurface(RenderSurfaceBase* existing, mtl::Texture* texture, mtl::Texture* resolve, uint32_t width,
        uint32_t height, int32_t samples)
    {
        const RenderSurfaceMetalDesc desc = {int32_t(width), int32_t(height), samples, false};
        RenderSurfaceMetal* surface = InitRenderSurfaceMetal(static_cast<RenderSurfaceMetal*>(existing), true, 0, 0, desc);
        // The surface holds references of its own, which DestroySurface gives back, so both fields
        // are set through Assign and not by a plain store.
        mtl::Assign(surface->texture, texture);
        mtl::Assign(surface->extra, resolve);
        return surface;
    }

    // A surface with a size and one sample but no texture. StartFrameRenderingMTL later passes the
    // colour ones to ColorSurface, once a drawable's texture is known.
    RenderSurfaceMetal* Placeholder(bool isColor, uint32_t width, uint32_t height)
    {
        const RenderSurfaceMetalDesc desc = {int32_t(width), int32_t(height), 1, false};
        RenderSurfaceMetal* surface = InitRenderSurfaceMetal(nullptr, isColor, 0, 0, desc);
        surface->createFlags = 64;
        return surface;
    }

    // Takes the slot by reference and clears it, so destroying the same slot again does nothing.
    void DestroySurface(RenderSurfaceBase*& surface)
    {
        if (surface == nullptr)
            return;
        RenderSurfaceMetal* metal = static_cast<RenderSurfaceMetal*>(surface);
        mtl::Release(metal->texture);
        mtl::Release(metal->extra);
        // The texture references are given up and the fields cleared before the record is freed,
        // so the freed record no longer names them.
        metal->texture = metal->extra = nullptr;
        FreeRenderSurfaceMetal(metal);
        surface = nullptr;
    }

    void ReleaseSlot(mtl::Texture*& slot)
    {
        mtl::Release(slot);
        // Clearing the slot keeps a later create or destroy call from releasing the same reference
        // twice.
        slot = nullptr;
    }
}

void InitRenderingMTL()
{
    // The first and last arguments hand the current values back unchanged; only the middle flag is
    // forced.
    SetRenderingFlagsGLES(IsDiscardSupportedGLES(), true, IsPackedDepthStencilSupportedGLES());
}

void CreateSystemSurfaceMTL(OrvixDisplaySurfaceMTL* surface)
{
    // A texture left from an earlier drawable belongs to the layer's former configuration, so it
    // goes before the layer is set up again.
    ReleaseSlot(surface->systemColorTexture);
    HostMetalLayer* layer = surface->layer;
    // Without a layer the function stops here and colorFormat keeps its former value.
    if (layer == nullptr)
        return;
    layer->SetPresentsWithTransaction(false);
    layer->SetDrawsAsynchronously(true);
    layer->SetDevice(surface->device);
    layer->SetPixelFormat(ColorFormatFor(surface));
    // Metal lets the textures of a framebuffer-only layer serve as render targets and little else;
    // copying into or reading from the drawable needs this off.
    layer->SetFramebufferOnly(false);
    layer->SetSize(surface->systemWidth, surface->systemHeight);
    surface->colorFormat = ColorFormatFor(surface);
}

void DestroySystemSurfaceMTL(OrvixDisplaySurfaceMTL* surface)
{
    ReleaseSlot(surface->systemColorTexture);
}

// Decides where the frame is drawn. With a 1920x1080 system surface, a 1280x720 target and 4
// samples, both textures are made. With equal sizes, 1 sample and no video cache, neither is made
// and drawing goes straight into the drawable. CreateEngineBuffersMTL picks its surfaces by which
// textures exist, so it has to run after this.
void CreateTargetSurfaceMTL(OrvixDisplaySurfaceMTL* surface)
{
    DestroyTargetSurfaceMTL(surface);
    // CPU-readable targets would come from the video texture cache, which this host lacks: an
    // ordinary texture stands in.
    if (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight || surface->useVideoTextureCache)
        surface->targetColorTexture = NewTexture(surface, ColorFormatFor(surface), false, "targetColorRT");
    // Independent of the texture above: a multisampled target of the system's size has no
    // off-screen colour texture and resolves into the drawable.
    if (surface->msaaSampleCount > 1)
        surface->targetMSAAColorTexture = NewTexture(surface, ColorFormatFor(surface), true, "targetAAColorRT");
}

void DestroyTargetSurfaceMTL(OrvixDisplaySurfaceMTL* surface)
{
    ReleaseSlot(surface->targetColorTexture);
    ReleaseSlot(surface->targetMSAAColorTexture);
    surface->videoCacheTexture = surface->videoPixelBuffer = surface->videoTextureCache = nullptr;
}

void CreateDepthBufferMTL(OrvixDisplaySurfaceMTL* surface)
{
    ReleaseSlot(surface->depthTexture);
    ReleaseSlot(surface->stencilTexture);
    // The same test as for the colour target, because the attachments of one Metal render pass
    // must agree on their sample count.
    const bool multisampled = surface->msaaSampleCount > 1;
    surface->depthTexture = NewTexture(surface, mtl::kPixelFormatDepth32Float, multisampled, nullptr);
    surface->stencilTexture = NewTexture(surface, mtl::kPixelFormatStencil8, multisampled, nullptr);
}

void DestroyDepthBufferMTL(OrvixDisplaySurfaceMTL* surface)
{
    ReleaseSlot(surface->depthTexture);
    ReleaseSlot(surface->stencilTexture);
}

// Wraps the textures in engine surfaces, so the target and depth textures must already be there.
// If those textures are made again, the surfaces go on holding the old ones until this runs again.
void CreateEngineBuffersMTL(OrvixDisplaySurfaceMTL* surface)
{
    DestroyEngineBuffersMTL(surface);
    // A count of 0 or 1 both mean one sample.
    const int32_t samples = surface->msaaSampleCount > 1 ? surface->msaaSampleCount : 1;
    // The multisampled texture is the one drawn into when it exists, and the off-screen texture is
    // then its resolve. That resolve is null when the drawable is to take its place, which
    // StartFrameRenderingMTL fills in.
    if (surface->targetMSAAColorTexture != nullptr)
        surface->engineColorBuffer = ColorSurface(nullptr, surface->targetMSAAColorTexture, surface->targetColorTexture,
            surface->targetWidth, surface->targetHeight, samples);
    else if (surface->targetColorTexture != nullptr)
        surface->engineColorBuffer = ColorSurface(nullptr, surface->targetColorTexture, nullptr, surface->targetWidth, surface->targetHeight, 1);
    else
        surface->engineColorBuffer = Placeholder(true, surface->systemWidth, surface->systemHeight);
    const RenderSurfaceMetalDesc desc = {int32_t(surface->targetWidth), int32_t(surface->targetHeight), samples, false};
    RenderSurfaceMetal* depth = InitRenderSurfaceMetal(nullptr, false, 0, 0, desc);
    // Depth and stencil are separate textures, so the stencil travels in the extra field that
    // holds the resolve on a colour surface.
    mtl::Assign(depth->texture, surface->depthTexture);
    mtl::Assign(depth->extra, surface->stencilTexture);
    surface->engineDepthBuffer = depth;
    // With an off-screen target the drawable is a second destination and needs its own pair of
    // surfaces; otherwise the engine's colour buffer stands for the drawable itself.
    if (surface->targetColorTexture != nullptr)
    {
        surface->systemColorBuffer = Placeholder(true, surface->systemWidth, surface->systemHeight);
        surface->systemDepthBuffer = Placeholder(false, surface->systemWidth, surface->systemHeight);
    }
}

void DestroyEngineBuffersMTL(OrvixDisplaySurfaceMTL* surface)
{
    DestroySurface(surface->engineColorBuffer);
    DestroySurface(surface->systemColorBuffer);
    DestroySurface(surface->engineDepthBuffer);
    DestroySurface(surface->systemDepthBuffer);
}

void StartFrameRenderingMTL(OrvixDisplaySurfaceMTL* surface)
{
    // Drops a drawable still held because the last frame was never ended.
    mtl::Release(surface->drawable);
    surface->drawable = mtl::Retain(surface->layer != nullptr ? surface->layer->NextDrawable() : nullptr);
    // On this return and the next one the engine surfaces stay as the previous frame or
    // CreateEngineBuffersMTL left them.
    if (surface->drawable == nullptr)
        return;
    mtl::Assign(surface->systemColorTexture, surface->drawable->GetTexture());
    if (surface->systemColorTexture == nullptr)
        return;
    const int32_t samples = surface->msaaSampleCount > 1 ? surface->msaaSampleCount : 1;
    // The drawable's texture has three possible roles: the copy destination beside an off-screen
    // target, the resolve of a multisampled target, or the surface drawn into directly. The tests
    // follow the choices made in CreateEngineBuffersMTL.
    if (surface->targetColorTexture != nullptr)
        surface->systemColorBuffer = ColorSurface(surface->systemColorBuffer, surface->systemColorTexture, nullptr, surface->systemWidth,
            surface->systemHeight, 1);
    else if (surface->targetMSAAColorTexture != nullptr)
        surface->engineColorBuffer = ColorSurface(surface->engineColorBuffer, surface->targetMSAAColorTexture, surface->systemColorTexture,
            surface->targetWidth, surface->targetHeight, samples);
    else
        surface->engineColorBuffer = ColorSurface(surface->engineColorBuffer, surface->systemColorTexture, nullptr, surface->targetWidth,
            surface->targetHeight, 1);
}

// Has to come after PresentMTL, which does nothing once the drawable is gone. The engine surfaces
// are not touched here and keep their own texture references.
void EndFrameRenderingMTL(OrvixDisplaySurfaceMTL* surface)
{
    ReleaseSlot(surface->systemColorTexture);
    mtl::Release(surface->drawable);
    surface->drawable = nullptr;
}

void PreparePresentMTL(OrvixDisplaySurfaceMTL* surface)
{
    if (surface->allowScreenCapture)
        CapturePendingScreenFromSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
    if (surface->targetColorTexture != nullptr && (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr))
        AssertString("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
    // The copy of an off-screen target into the drawable is the Metal device's blit, which the shell
    // reaches only with a device running.
}

void PresentMTL(OrvixDisplaySurfaceMTL* surface)
{
    if (surface->drawable == nullptr)
        return;
    // The present is only recorded on this buffer; committing the buffer is left to its owner.
    mtl::CommandBuffer* buffer = s_CommandBufferSource != nullptr ? s_CommandBufferSource() : GetCurrentCommandBufferMetal();
    mtl::Send(buffer, &mtl::CommandBuffer::PresentDrawable, surface->drawable);
}

void ReleaseSurfaceMTL(OrvixDisplaySurfaceMTL* surface)
{
    // The frame's drawable and the textures go before the queue and the device they came from. The
    // layer pointer stays in the record, but NewTexture needs the device, so one must be set
    // before textures are created again.
    EndFrameRenderingMTL(surface);
    DestroyTargetSurfaceMTL(surface);
    DestroyDepthBufferMTL(surface);
    DestroyEngineBuffersMTL(surface);
    mtl::Release(surface->commandQueue);
    mtl::Release(surface->device);
    surface->commandQueue = nullptr;
    surface->device = nullptr;
}

void SetPresentCommandBufferSourceMTL(mtl::CommandBuffer* (*source)())
{
    s_CommandBufferSource = source;
}

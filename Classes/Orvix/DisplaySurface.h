// A display's rendering-surface record: the common head, the OpenGL ES and Metal records, and the six
// parameters a surface is built from.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class HostEAGLContext;
class HostEAGLLayer;
class HostMetalLayer;
namespace mtl
{
    class CommandQueue;
    class Device;
    class Drawable;
    class Texture;
}

enum
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

struct OrvixDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorBuffer;
    RenderSurfaceBase* engineDepthBuffer;
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;
    void* videoTextureCache;
    void* videoCacheTexture;
    void* videoPixelBuffer;
    uint32_t targetWidth, targetHeight;
    uint32_t systemWidth, systemHeight;
    int32_t msaaSampleCount;
    int32_t useVideoTextureCache;
    int32_t srgb;
    int32_t noDepthAndStencil;
    int32_t allowScreenCapture;
    int32_t api;
};

struct OrvixDisplaySurfaceGLES : OrvixDisplaySurfaceBase
{
    HostEAGLLayer* layer;
    HostEAGLContext* context;
    uint32_t systemFramebuffer;
    uint32_t systemColorRenderbuffer;
    uint32_t targetFramebuffer;
    uint32_t targetColorTexture;
    uint32_t msaaFramebuffer;
    uint32_t msaaColorRenderbuffer;
    RenderSurfaceBase* resolvedColorBuffer;
    uint32_t depthRenderbuffer;
    uint32_t colorFormat;
    uint32_t depthFormat;
    // Set by the present's preparation: the multisampled frame is left unresolved for the present to
    // resolve straight onto the layer's drawable.
    uint8_t resolveAtPresent;
};

struct OrvixDisplaySurfaceMTL : OrvixDisplaySurfaceBase
{
    HostMetalLayer* layer;
    mtl::Device* device;
    mtl::CommandQueue* commandQueue;
    mtl::Drawable* drawable;
    mtl::Texture* systemColorTexture;
    mtl::Texture* targetColorTexture;
    mtl::Texture* targetMSAAColorTexture;
    mtl::Texture* depthTexture;
    mtl::Texture* stencilTexture;
    uint32_t colorFormat;
    uint32_t unused;
};

struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderW;
    int32_t renderH;
    int32_t srgb;
    int32_t noDepthAndStencil;
    int32_t useVideoTextureCache;
};

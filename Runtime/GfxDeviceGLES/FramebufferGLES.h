// Render surfaces and framebuffers of the OpenGL ES device: the surface record with its GL storage,
// the framebuffer cache keyed by a render-target setup, and the per-context framebuffer state that
// keeps the requested (pending) and the bound (current) targets with their viewport and scissor and
// binds lazily. Load and discard marks become invalidations or clears as the GPU's vendor flags say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GLESEntryPoints;
class GfxDeviceGLES;
struct ImageView;

enum RenderSurfaceFlagsGLES : uint32_t
{
    kSurfaceHasMips = 0x2,
    kSurfaceSRGB = 0x4,
    kSurfaceShadowCompare = 0x8,
    kSurfaceRecordOnly = 0x40,
    kSurfaceAutoMips = 0x80,
    kSurfaceVRStorage = 0x400,
};

struct RenderSurfaceGLES : RenderSurfaceBase
{
    uint32_t renderbuffer;
    uint32_t internalFormat;
    int32_t dimension;
};

// The window's two surface records (colour and depth), shared by every context's back-buffer setup.
RenderSurfaceGLES& GetWindowColorSurfaceGLES();
RenderSurfaceGLES& GetWindowDepthSurfaceGLES();

// Setup order of the cache: colour count, colour pointers, depth pointer, mip level, cube face.
struct RenderTargetSetupLess
{
    bool operator()(const RenderTargetSetup& a, const RenderTargetSetup& b) const;
};

// One colour surface and a depth surface, mip 0, face -1, everything else 0.
RenderTargetSetup MakeRenderTargetSetup(RenderSurfaceHandle color, RenderSurfaceHandle depth);

class FramebufferStateGLES
{
public:
    enum Which
    {
        kBackBuffer = 0,
        kPending = 1,
        kCurrent = 2,
    };

    void Init(GLESEntryPoints& api, uint32_t defaultFramebuffer);
    void SetBackBuffer(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth, uint32_t defaultFramebuffer);
    void SelectTargets(int which, bool markDontCare);
    void SetActiveTargets(const RenderTargetSetup& setup);
    bool Bind(int which);
    void Apply(GfxDeviceGLES& device);
    void Clear(GfxDeviceGLES& device, uint32_t flags, const float color[4], float depth, int stencil);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    void DiscardContents(RenderSurfaceGLES& surface);
    void InvalidateState();
    // Deletes the cached framebuffers that use the surface and moves the targets off it.
    void EvictSurface(RenderSurfaceGLES& surface);
    // Forgets the cache without deleting names (after a context loss).
    void ForgetCache();

    uint32_t GetOrCreateFramebuffer(const RenderTargetSetup& setup);
    const RenderTargetSetup& GetPending() const { return m_Pending; }
    const RenderTargetSetup& GetCurrent() const { return m_Current; }
    const RenderTargetSetup& GetBackBufferSetup() const { return m_BackBuffer; }
    uint32_t GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    uint32_t GetPendingFramebuffer() const { return m_PendingFramebuffer; }
    size_t GetCacheSize() const { return m_Cache.size(); }
    bool IsApplied() const { return m_Applied; }
    void* GetContextHandle() const { return m_ContextHandle; }
    // Invalidates the attachments (GL_COLOR_ATTACHMENT0 + i for colour i, or depth and stencil when
    // colour is -1) of the bound framebuffer where the context can.
    void InvalidateAttachments(const int* colors, int colorCount, bool depthStencil);

private:
    void RunDiscardStep(const RenderTargetSetup& incoming);
    void LabelLikeItsSurfaces(const RenderTargetSetup& setup, uint32_t framebuffer);
    void SendViewportAndScissor();

    GLESEntryPoints* m_API = nullptr;
    std::map<RenderTargetSetup, uint32_t, RenderTargetSetupLess> m_Cache;
    RenderTargetSetup m_BackBuffer = {};
    RenderTargetSetup m_Current = {};
    RenderTargetSetup m_Pending = {};
    uint32_t m_CurrentFramebuffer = 0;
    uint32_t m_PendingFramebuffer = 0;
    RectInt m_PendingViewport;
    RectInt m_PendingScissor;
    RectInt m_SentViewport;
    RectInt m_SentScissor;
    bool m_ViewportValid = false;
    bool m_ScissorValid = false;
    bool m_Applied = false;
    void* m_ContextHandle = nullptr;
};

// The GL internal format of a render-texture format (colour) or depth format (depth) on this context.
uint32_t GetColorSurfaceInternalFormat(GLESEntryPoints& api, int format, bool sRGB);
uint32_t GetDepthSurfaceInternalFormat(GLESEntryPoints& api, int depthFormat);
// Whether a surface must be resolved into a single-sample copy before it can be read.
bool SurfaceNeedsResolve(GLESEntryPoints& api, const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination);

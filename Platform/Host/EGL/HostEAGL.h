// The host kit's stand-ins for the platform's screen, GL layer and GL context, over the EGL layer: a
// screen has a size in points and a scale; a GL layer has bounds and a drawable (a pbuffer of its
// pixel size, or the window's drawable); a GL context is an OpenGL ES context that can give the bound
// renderbuffer storage for a layer and present it. The drawable owns framebuffer 0, so a layer's
// renderbuffer is an ordinary RGBA8 renderbuffer, and presenting copies it to framebuffer 0 and swaps;
// a framebuffer of the drawable's size (a multisampled one included) can be presented straight.
#pragma once

#include <cstdint>

class HostEAGLLayer;

// One screen: the headless host has one, the windowed host one per display.
struct HostScreen
{
    float widthPoints = 640.0f;
    float heightPoints = 360.0f;
    float scale = 1.0f;
    // The window system's index of the display; -1 for a screen of no window system (headless).
    int32_t systemDisplay = -1;
};

class HostEAGLLayer
{
public:
    // Presents on the window's drawable through swap; null means the layer makes its own pbuffer.
    typedef void (*SwapFunction)(void* userData);

    HostEAGLLayer(float widthPoints, float heightPoints, float contentsScale);
    ~HostEAGLLayer();
    HostEAGLLayer(const HostEAGLLayer&) = delete;
    HostEAGLLayer& operator=(const HostEAGLLayer&) = delete;

    float BoundsWidth() const { return m_Width; }
    float BoundsHeight() const { return m_Height; }
    float ContentsScale() const { return m_Scale; }
    // A new size drops the pbuffer; the next storage or present makes one of the new pixel size.
    void SetBounds(float widthPoints, float heightPoints);
    void SetContentsScale(float scale);
    // Bounds × scale, truncated.
    int32_t PixelWidth() const;
    int32_t PixelHeight() const;

    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    bool IsOpaque() const { return m_Opaque; }
    void SetDrawableProperties(bool retainedBacking, bool rgba8)
    {
        m_RetainedBacking = retainedBacking;
        m_RGBA8 = rgba8;
    }
    bool HasRGBA8Drawable() const { return m_RGBA8; }

    // The window's drawable: its EGL surface (null for a surfaceless context with a window that
    // swaps itself) and the swap. Without it the layer is backed by a pbuffer.
    void AttachWindowDrawable(void* eglSurface, SwapFunction swap, void* userData);
    void* WindowSurface() const { return m_WindowSurface; }
    SwapFunction WindowSwap() const { return m_Swap; }
    void* WindowSwapUserData() const { return m_SwapUserData; }
    // The EGL surface that owns framebuffer 0 for this layer (made on demand); null when none can be.
    void* Drawable();
    // The drawable (made on demand) is width × height pixels.
    bool HasDrawableOfSize(int32_t width, int32_t height);
    void Swap();
    int32_t PresentCount() const { return m_PresentCount; }

private:
    friend class HostEAGLContext;
    float m_Width;
    float m_Height;
    float m_Scale;
    bool m_Opaque = false;
    bool m_RetainedBacking = false;
    bool m_RGBA8 = true;
    void* m_Pbuffer = nullptr;
    int32_t m_PbufferWidth = 0;
    int32_t m_PbufferHeight = 0;
    void* m_WindowSurface = nullptr;
    SwapFunction m_Swap = nullptr;
    void* m_SwapUserData = nullptr;
    int32_t m_PresentCount = 0;
};

class HostEAGLContext
{
public:
    // API 2 or 3 with no share group, or, with a parent, the parent's API and share group. Null when
    // EGL cannot make one.
    static HostEAGLContext* Create(int api, HostEAGLContext* parent);
    // Takes an EGL context made elsewhere (the engine's master context); it is not destroyed here.
    static HostEAGLContext* Wrap(void* eglContext, void* eglSurface, int api);
    static void Release(HostEAGLContext* context);

    static bool SetCurrent(HostEAGLContext* context);
    // The context current on this thread when it is one of ours; null otherwise.
    static HostEAGLContext* Current();

    int API() const { return m_API; }
    void* Native() const { return m_Context; }
    // The surface SetCurrent makes the context current with; when the context is current, it is now
    // current with that surface.
    void SetOwnSurface(void* eglSurface);

    // Gives the renderbuffer bound to GL_RENDERBUFFER an RGBA8 storage of the layer's pixel size (a
    // null layer releases it to an empty storage). False when the layer has no size or GL refuses.
    bool RenderbufferStorageFromDrawable(HostEAGLLayer* layer);
    // Copies the bound renderbuffer into framebuffer 0 of the layer it was made for and swaps. False
    // when the renderbuffer has no layer storage.
    bool PresentRenderbuffer();
    // Copies the colour of a framebuffer of the drawable's size (resolving it when multisampled) into
    // framebuffer 0 of the layer's drawable and swaps. False, with nothing done, when the layer has no
    // drawable of that size.
    bool PresentFramebuffer(HostEAGLLayer* layer, uint32_t framebuffer, int32_t width, int32_t height);

private:
    HostEAGLContext() = default;
    ~HostEAGLContext() = default;
    // The blit of the framebuffer's width × height onto the layer's drawable at the destination
    // size, and the swap, with the caller's surfaces, bindings and scissor put back.
    void BlitToDrawableAndSwap(HostEAGLLayer& layer, uint32_t framebuffer, int32_t width, int32_t height, int32_t destinationWidth,
        int32_t destinationHeight);
    void* m_Context = nullptr;
    void* m_OwnSurface = nullptr;
    int m_API = 0;
    bool m_Owned = false;
};

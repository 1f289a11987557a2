// The host's screen, GL layer and GL context over EGL and OpenGL ES.
#include "Platform/Host/EGL/HostEAGL.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "Platform/Host/EGL/HostEGL.h"
#include "Platform/Host/EGL/HostEGLLibrary.h"

namespace
{
    // The registries outlive every layer and context, even those that static destructors end at
    // exit, so they are never destroyed.
    struct Registry
    {
        // Current() searches this list. Create() and Wrap() add to it, and Release() must remove a
        // context before deleting it, because the search dereferences each entry.
        std::vector<HostEAGLContext*> contexts;
        // Which layer gave a renderbuffer its storage, by share group root and renderbuffer name.
        std::map<std::pair<void*, GLuint>, HostEAGLLayer*> layerStorage;
        // Holds only contexts created with a parent. The value is the native context at the top of
        // the share chain, and a context without an entry counts as its own root.
        std::map<HostEAGLContext*, void*> shareRoot;
    };

    Registry& GetRegistry()
    {
        // Built on first use, so static initialisers elsewhere can create contexts in whatever
        // order they run.
        static Registry* s_Registry = new Registry();
        return *s_Registry;
    }

    // Contexts that share objects see the same renderbuffer names, so they need one common key. If
    // B is created from A and C from B, B stores A's native context and C copies that value, so
    // all three give the same root.
    void* ShareRootOf(HostEAGLContext* context)
    {
        auto found = GetRegistry().shareRoot.find(context);
        return found != GetRegistry().shareRoot.end() ? found->second : context->Native();
    }

    void ForgetLayer(HostEAGLLayer* layer)
    {
        auto& storage = GetRegistry().layerStorage;
        // One layer may back several renderbuffers, so the whole map is walked. Erasing returns
        // the next iterator, which is why the loop advances only when an entry is kept.
        for (auto it = storage.begin(); it != storage.end();)
            it = it->second == layer ? storage.erase(it) : std::next(it);
    }
}

HostEAGLLayer::HostEAGLLayer(float widthPoints, float heightPoints, float contentsScale)
    : m_Width(widthPoints), m_Height(heightPoints), m_Scale(contentsScale)
{
}

HostEAGLLayer::~HostEAGLLayer()
{
    // The map holds raw pointers. An entry left behind would make a later PresentRenderbuffer()
    // use a destroyed layer.
    ForgetLayer(this);
    HostEGL::DestroySurface(m_Pbuffer);
}

// Nothing is reallocated here. Drawable() notices the new pixel size on its next call, while a
// renderbuffer keeps its old storage until RenderbufferStorageFromDrawable() runs again.
void HostEAGLLayer::SetBounds(float widthPoints, float heightPoints)
{
    m_Width = widthPoints;
    m_Height = heightPoints;
}

void HostEAGLLayer::SetContentsScale(float scale)
{
    m_Scale = scale;
}

int32_t HostEAGLLayer::PixelWidth() const
{
    // The product is truncated, not rounded: 375.5 points at scale 1.5 is 563.25, giving 563
    // pixels. Negative sizes become 0, for which Drawable() creates no pbuffer.
    return std::max(0, int32_t(m_Width * m_Scale));
}

int32_t HostEAGLLayer::PixelHeight() const
{
    return std::max(0, int32_t(m_Height * m_Scale));
}

// The swap function, not the surface, selects window mode: with a null swap the layer falls back
// to its own pbuffer.
void HostEAGLLayer::AttachWindowDrawable(void* eglSurface, SwapFunction swap, void* userData)
{
    m_WindowSurface = eglSurface;
    m_Swap = swap;
    m_SwapUserData = userData;
}

void* HostEAGLLayer::Drawable()
{
    if (m_Swap != nullptr)
        return m_WindowSurface;
    const int32_t width = PixelWidth(), height = PixelHeight();
    // Going from 320x480 at scale 1 to scale 2 asks for 640x960, which no longer matches, so the
    // old pbuffer is dropped and a new one is made below.
    if (m_Pbuffer != nullptr && (width != m_PbufferWidth || height != m_PbufferHeight))
    {
        // A pbuffer current on this thread stays alive until it is released; the context is put back
        // on no surface first.
        if (Egl().eglGetCurrentSurface(EGL_DRAW) == m_Pbuffer)
            Egl().eglMakeCurrent(Egl().eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, Egl().eglGetCurrentContext());
        HostEGL::DestroySurface(m_Pbuffer);
        m_Pbuffer = nullptr;
    }
    // With a zero width or height the layer has no drawable and null is returned. While m_Pbuffer
    // stays null, each later call tries again.
    if (m_Pbuffer == nullptr && width > 0 && height > 0)
    {
        m_Pbuffer = HostEGL::CreatePbuffer(width, height, HostEGL::kColorRGBA8888);
        m_PbufferWidth = width;
        m_PbufferHeight = height;
    }
    return m_Pbuffer;
}

bool HostEAGLLayer::HasDrawableOfSize(int32_t width, int32_t height)
{
    int drawableWidth = 0, drawableHeight = 0;
    // Drawable() runs first, so a stale pbuffer is replaced before it is measured. The size comes
    // from the surface itself, which for a window can differ from the layer's bounds times scale.
    return HostEGL::GetSurfaceSize(Drawable(), drawableWidth, drawableHeight) && drawableWidth == width && drawableHeight == height;
}

void HostEAGLLayer::Swap()
{
    ++m_PresentCount;
    if (m_Swap != nullptr)
        m_Swap(m_SwapUserData);
    else
        HostEGL::SwapBuffers(m_Pbuffer);
}

HostEAGLContext* HostEAGLContext::Create(int api, HostEAGLContext* parent)
{
    if (!HostEGL::OpenDisplay())
        return nullptr;
    // A parent's version overrides the argument: asking for 2 with a version 3 parent gives a
    // version 3 context.
    const int version = parent != nullptr ? parent->m_API : api;
    if (version != 2 && version != 3)
        return nullptr;
    void* native = HostEGL::CreateContext(version, parent != nullptr ? parent->m_Context : nullptr, HostEGL::kColorRGBA8888);
    if (native == nullptr)
        return nullptr;
    HostEAGLContext* context = new HostEAGLContext();
    context->m_Context = native;
    context->m_API = version;
    context->m_Owned = true;
    GetRegistry().contexts.push_back(context);
    // The root is copied now, so later lookups don't depend on the parent still existing.
    if (parent != nullptr)
        GetRegistry().shareRoot[context] = ShareRootOf(parent);
    return context;
}

// The native context stays the caller's: m_Owned is not set here, so Release() deletes only the
// wrapper. The wrapper gets no share root entry and is therefore its own root.
HostEAGLContext* HostEAGLContext::Wrap(void* eglContext, void* eglSurface, int api)
{
    if (eglContext == nullptr)
        return nullptr;
    HostEAGLContext* context = new HostEAGLContext();
    context->m_Context = eglContext;
    context->m_OwnSurface = eglSurface;
    context->m_API = api;
    GetRegistry().contexts.push_back(context);
    return context;
}

void HostEAGLContext::Release(HostEAGLContext* context)
{
    if (context == nullptr)
        return;
    // A wrapped context is left current, since its owner may still be using it.
    if (HostEGL::GetCurrentContext() == context->m_Context && context->m_Owned)
        HostEGL::ClearCurrent();
    std::vector<HostEAGLContext*>& contexts = GetRegistry().contexts;
    contexts.erase(std::remove(contexts.begin(), contexts.end(), context), contexts.end());
    GetRegistry().shareRoot.erase(context);
    if (context->m_Owned)
        HostEGL::DestroyContext(context->m_Context);
    delete context;
}

bool HostEAGLContext::SetCurrent(HostEAGLContext* context)
{
    if (context == nullptr)
    {
        HostEGL::ClearCurrent();
        return true;
    }
    return HostEGL::MakeCurrent(context->m_OwnSurface, context->m_Context);
}

void HostEAGLContext::SetOwnSurface(void* eglSurface)
{
    m_OwnSurface = eglSurface;
    // EGL takes the surface when a context is made current, so a current context must be bound
    // again. Otherwise the new surface waits for the next SetCurrent().
    if (m_Context != nullptr && HostEGL::GetCurrentContext() == m_Context)
        HostEGL::MakeCurrent(m_OwnSurface, m_Context);
}

HostEAGLContext* HostEAGLContext::Current()
{
    void* native = HostEGL::GetCurrentContext();
    if (native == nullptr)
        return nullptr;
    // A native context made current by other code but never wrapped yields null. If two wrappers
    // hold the same one, the earlier registered is returned.
    for (HostEAGLContext* context : GetRegistry().contexts)
        if (context->m_Context == native)
            return context;
    return nullptr;
}

// This context must be current: the GL calls act on the current context, while the registry key
// comes from this object.
bool HostEAGLContext::RenderbufferStorageFromDrawable(HostEAGLLayer* layer)
{
    // A context wrapped from outside may exist without the layer having opened the GL libraries.
    if (GetHostEGLFunctions() == nullptr || GetHostGLESFunctions() == nullptr)
        return false;
    GLint bound = 0;
    Gles().glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    if (bound == 0)
        return false;
    const std::pair<void*, GLuint> key(ShareRootOf(this), GLuint(bound));
    // A null layer only breaks the link, so the renderbuffer can no longer be presented; its GL
    // storage is untouched.
    if (layer == nullptr)
    {
        GetRegistry().layerStorage.erase(key);
        return true;
    }
    const int32_t width = layer->PixelWidth(), height = layer->PixelHeight();
    if (width <= 0 || height <= 0)
        return false;
    // Errors left by earlier calls are drained so that the check below reports only this
    // allocation.
    while (Gles().glGetError() != GL_NO_ERROR)
    {
    }
    Gles().glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    if (Gles().glGetError() != GL_NO_ERROR)
        return false;
    GetRegistry().layerStorage[key] = layer;
    return true;
}

bool HostEAGLContext::PresentRenderbuffer()
{
    // A context wrapped from outside may exist without the layer having opened the GL libraries.
    if (GetHostEGLFunctions() == nullptr || GetHostGLESFunctions() == nullptr)
        return false;
    GLint bound = 0;
    Gles().glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    auto& storage = GetRegistry().layerStorage;
    auto found = storage.find(std::make_pair(ShareRootOf(this), GLuint(bound)));
    if (bound == 0 || found == storage.end())
        return false;
    GLint width = 0, height = 0;
    // The size is read from the renderbuffer because the layer may have changed since allocation.
    // A 640x960 buffer shown on a 1280x1920 layer is scaled up twofold by the blit.
    Gles().glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    Gles().glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    GLint readFramebuffer = 0;
    Gles().glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    GLuint source = 0;
    // A blit reads from a framebuffer, so the renderbuffer is attached to a temporary one.
    Gles().glGenFramebuffers(1, &source);
    Gles().glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    Gles().glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, GLuint(bound));
    // The caller's binding returns before the blit helper saves it; otherwise the helper would
    // restore the temporary framebuffer, and deleting that would leave the read binding at 0.
    Gles().glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    HostEAGLLayer& layer = *found->second;
    BlitToDrawableAndSwap(layer, source, width, height, layer.PixelWidth(), layer.PixelHeight());
    Gles().glDeleteFramebuffers(1, &source);
    return true;
}

bool HostEAGLContext::PresentFramebuffer(HostEAGLLayer* layer, uint32_t framebuffer, int32_t width, int32_t height)
{
    if (GetHostEGLFunctions() == nullptr || GetHostGLESFunctions() == nullptr || layer == nullptr)
        return false;
    // A multisampled source resolves only into a destination of its own size.
    if (!layer->HasDrawableOfSize(width, height))
        return false;
    BlitToDrawableAndSwap(*layer, framebuffer, width, height, width, height);
    return true;
}

void HostEAGLContext::BlitToDrawableAndSwap(HostEAGLLayer& layer, uint32_t framebuffer, int32_t width, int32_t height, int32_t destinationWidth,
    int32_t destinationHeight)
{
    EGLDisplay display = Egl().eglGetCurrentDisplay();
    const EGLSurface previousDraw = Egl().eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = Egl().eglGetCurrentSurface(EGL_READ);
    void* drawable = layer.Drawable();
    // Framebuffer 0 means the surface that is current for drawing, so the layer's drawable must be
    // current before the blit. Framebuffer bindings belong to the context and survive the switch.
    if (drawable != nullptr && drawable != previousDraw)
        Egl().eglMakeCurrent(display, drawable, drawable, m_Context);

    GLint readFramebuffer = 0, drawFramebuffer = 0;
    Gles().glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    Gles().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    Gles().glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(framebuffer));
    Gles().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scissor and colour mask would clip or mask the copy.
    const GLboolean scissor = Gles().glIsEnabled(GL_SCISSOR_TEST);
    Gles().glDisable(GL_SCISSOR_TEST);
    Gles().glBlitFramebuffer(0, 0, width, height, 0, 0, destinationWidth, destinationHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor)
        Gles().glEnable(GL_SCISSOR_TEST);
    Gles().glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    Gles().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
    // The swap comes while the drawable is still current, as EGL expects, and after the caller's
    // bindings are back, so a swap callback sees them.
    layer.Swap();
    // Draw and read surfaces are restored separately because the caller may have had two different
    // ones.
    if (drawable != nullptr && drawable != previousDraw)
        Egl().eglMakeCurrent(display, previousDraw, previousRead, m_Context);
}

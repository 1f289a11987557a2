// The OpenGL ES side of a display's rendering surface.
#include "Classes/Orvix/GlesHelper.h"
#include "Classes/Orvix/ShellSurfaceGLES.h"

#include <cstdio>

#include "Platform/Host/EGL/HostEAGL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/GfxDevice/GLES/GLESBlitter.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"

// Casts the table entry to the type of the GL prototype of the same name. It expands to a use of a
// variable called api, so a GLESEntryPoints reference of that name must be in scope, and it does
// not test the entry for null before the call.
#define GLF(name) reinterpret_cast<decltype(&::name)>(api.GetFunction(kGLES_##name))
// Put after each GL call so that an error is printed with the line that raised it. It reports and
// changes nothing else; the code that must react to a failure asks IsComplete.
#define GLCHECK() CheckGLESError(__FILE__, __LINE__)

namespace
{
    bool s_DiscardSupported = false;
    // Multisampled needs this flag as well as the sample count, so while it is false a surface
    // that asks for 4 samples is built and presented with one.
    bool s_MSAASupported = false;
    bool s_PackedDepthStencilSupported = false;
    // A plain pointer that this code does not delete. PreparePresentGLES makes the scaling blit in
    // this context and falls back to the surface's own while it is null.
    HostEAGLContext* s_MainDisplayContext = nullptr;
    // One blitter serves all displays, and PreparePresentGLES prepares it again before each draw.
    GLESBlitter s_Blitter;
    // Set by a present that went any way but the straight resolve; see TakePresentStateChangeGLES.
    bool s_PresentChangedState = true;

    // A storage or completeness failure is logged once per kind, then only the fallback is taken.
    bool s_LoggedMultisampleFailure = false;
    bool s_LoggedTargetFailure = false;
    bool s_LoggedSystemFailure = false;

    // The flag is passed by reference and stays set, so a surface rebuilt many times with the same
    // failure logs one line until ResetSurfaceFailureMessagesGLES clears it.
    void LogOnce(bool& logged, const char* text)
    {
        if (logged)
            return;
        logged = true;
        ErrorString(text);
    }

    GLESEntryPoints* Table()
    {
        return GetGLESEntryPoints();
    }

    // Judges the framebuffer bound for drawing at this moment, so the callers bind the new
    // framebuffer and attach its colour before they ask.
    bool IsComplete(GLESEntryPoints& api)
    {
        const GLenum status = GLF(glCheckFramebufferStatus)(GL_FRAMEBUFFER);
        GLCHECK();
        return status == GL_FRAMEBUFFER_COMPLETE;
    }

    // Zeroes the caller's name after the deletion, which makes a second destroy do nothing and
    // lets the other functions read 0 as "not there". The deleter comes in as an argument because
    // GLF needs the literal function name at the call.
    void Delete(GLESEntryPoints& api, uint32_t& name, void (*deleter)(GLsizei, const GLuint*))
    {
        if (name == 0)
            return;
        deleter(1, &name);
        CheckGLESError(__FILE__, __LINE__);
        name = 0;
        (void)api;
    }

    void DeleteFramebufferName(GLESEntryPoints& api, uint32_t& name)
    {
        if (name == 0)
            return;
        // Through the table so that its record of bound framebuffers forgets the name.
        int32_t signedName = int32_t(name);
        api.DeleteFramebuffer(signedName);
        GLCHECK();
        name = 0;
    }

    // Multisampled storage for the bound renderbuffer: the core call on ES3, the extension's call
    // (in the same table slot) on ES2; the flag guarantees the call exists.
    void MultisampleStorage(GLESEntryPoints& api, int samples, uint32_t format, uint32_t width, uint32_t height)
    {
        GLF(glRenderbufferStorageMultisample)(GL_RENDERBUFFER, samples, format, GLsizei(width), GLsizei(height));
        GLCHECK();
    }

    // Sample counts 0 and 1 both mean no multisampling. CreateTargetSurfaceGLES sets the count to
    // 0 when its buffers fail, so later callers of this test follow the fallback too.
    bool Multisampled(const OrvixDisplaySurfaceGLES* surface)
    {
        return s_MSAASupported && surface->msaaSampleCount >= 2;
    }

    // Tells the driver that the attachments' contents are no longer needed; they are undefined
    // afterwards. It is an optimisation, so a table without the call just skips it and the picture
    // is the same.
    void Discard(GLESEntryPoints& api, GLenum target, const GLenum* attachments, int count)
    {
        if (api.GetFunction(kGLES_glInvalidateFramebuffer) == nullptr)
            return;
        GLF(glInvalidateFramebuffer)(target, count, attachments);
        GLCHECK();
    }

    // Given an existing record, it resets it in place, so the address stays the same and a pointer
    // taken earlier still reaches a live record. With null it allocates one, which
    // DestroySurfaceRecord frees.
    ShellSurfaceGLES* NewSurfaceRecord(RenderSurfaceBase* existing)
    {
        ShellSurfaceGLES* surface = existing != nullptr ? static_cast<ShellSurfaceGLES*>(existing) : new ShellSurfaceGLES();
        *surface = ShellSurfaceGLES();
        return surface;
    }

    void FillFromDesc(ShellSurfaceGLES& surface, bool isColor, uint32_t width, uint32_t height, int32_t samples)
    {
        surface.width = int32_t(width);
        surface.height = int32_t(height);
        surface.depth = 1;
        // A count of 0 is stored as 1, so the record holds at least one sample.
        surface.samples = samples > 1 ? samples : 1;
        surface.isColor = isColor;
        surface.dimension = 2;
    }

    // An engine surface over a GL texture or renderbuffer of the shell.
    RenderSurfaceBase* WrapSurface(RenderSurfaceBase* existing, bool isColor, uint32_t texture, uint32_t renderbuffer,
        uint32_t format, uint32_t width, uint32_t height, int32_t samples)
    {
        ShellSurfaceGLES* surface = NewSurfaceRecord(existing);
        FillFromDesc(*surface, isColor, width, height, samples);
        surface->glTexture = texture;
        surface->renderbuffer = renderbuffer;
        surface->internalFormat = format;
        surface->hasStorage = true;
        return surface;
    }

    // Stands where the engine expects a buffer but the display has none, such as the depth of a
    // surface built with noDepthAndStencil. The pointer is then not null, while hasStorage is
    // false and no GL name is filled in.
    RenderSurfaceBase* PlaceholderSurface(bool isColor, uint32_t width, uint32_t height, int32_t samples)
    {
        ShellSurfaceGLES* surface = NewSurfaceRecord(nullptr);
        FillFromDesc(*surface, isColor, width, height, samples);
        surface->createFlags = 64;
        surface->hasStorage = false;
        return surface;
    }

    // The cast gives delete the type that NewSurfaceRecord allocated. The GL objects named in the
    // record are deleted by the Destroy functions of the system, target and depth surfaces.
    void DestroySurfaceRecord(RenderSurfaceBase*& surface)
    {
        delete static_cast<ShellSurfaceGLES*>(surface);
        surface = nullptr;
    }
}

// ---- context calls ----

HostEAGLContext* CreateEAGLContext(HostEAGLContext* parent, int api)
{
    return HostEAGLContext::Create(api, parent);
}

bool MakeCurrentEAGLContext(HostEAGLContext* context)
{
    return HostEAGLContext::SetCurrent(context);
}

HostEAGLContext* GetCurrentEAGLContextGLES()
{
    return HostEAGLContext::Current();
}

// The layer's storage goes to the renderbuffer bound in the context, so the caller binds it first.
// A null context gives false, which CreateSystemSurfaceGLES treats as a failed allocation.
bool AllocateRenderbufferStorageFromLayer(HostEAGLContext* context, HostEAGLLayer* layer)
{
    return context != nullptr && context->RenderbufferStorageFromDrawable(layer);
}

// A null drawable takes the layer's storage away from the bound renderbuffer, so here too the
// right one must be bound beforehand.
void DeallocateRenderbufferStorageFromLayer(HostEAGLContext* context)
{
    if (context != nullptr)
        context->RenderbufferStorageFromDrawable(nullptr);
}

// Returns quietly when there is no table or no glGetError in it, so it can be called while the
// device is down. One call takes one error flag; if GL holds several, the next check prints the
// next one under its own line.
void CheckGLESError(const char* file, int line)
{
    GLESEntryPoints* table = Table();
    if (table == nullptr || table->GetFunction(kGLES_glGetError) == nullptr)
        return;
    GLESEntryPoints& api = *table;
    const GLenum error = GLF(glGetError)();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", unsigned(error), file, line);
}

// Makes the context current for the life of the object. A null context, or one that is current
// already, causes no switch here and none in the destructor.
ScopedEAGLContext::ScopedEAGLContext(HostEAGLContext* context)
{
    m_Old = HostEAGLContext::Current();
    m_New = context;
    if (m_New != nullptr && m_Old != m_New)
        HostEAGLContext::SetCurrent(m_New);
}

// The context field belongs to the OpenGL ES record, so a Metal surface passes null instead of
// being cast. Both pointers are then cleared, and the destructor leaves the current context alone.
ScopedEAGLContext::ScopedEAGLContext(const OrvixDisplaySurfaceBase* surface)
    : ScopedEAGLContext(surface->api == apiMetal ? nullptr : static_cast<const OrvixDisplaySurfaceGLES*>(surface)->context)
{
    if (surface->api == apiMetal)
        m_Old = m_New = nullptr;
}

ScopedEAGLContext::~ScopedEAGLContext()
{
    // If no context was current at construction, the new one stays current, because there is
    // nothing to go back to.
    if (m_New != nullptr && m_Old != m_New && m_Old != nullptr)
        HostEAGLContext::SetCurrent(m_Old);
}

// ---- capability flags ----

void InitRenderingGLES(int selectedApi)
{
    // Another API leaves the three flags as they were.
    if (selectedApi != apiOpenGLES2 && selectedApi != apiOpenGLES3)
    {
        AssertString("api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    if (selectedApi == apiOpenGLES3)
    {
        // These features are core in OpenGL ES 3, so no extension is looked up.
        s_DiscardSupported = s_MSAASupported = s_PackedDepthStencilSupported = true;
        return;
    }
    // On ES2 each flag follows its extension, and without a table all three become false.
    // Multisampling also needs the resolve call, since ResolveMultisampled uses it on contexts
    // below version 3.
    GLESEntryPoints* api = Table();
    s_DiscardSupported = api != nullptr && api->HasExtension("GL_EXT_discard_framebuffer");
    // Without the storage call the multisampled renderbuffers would have no storage.
    s_MSAASupported = api != nullptr && api->HasExtension("GL_APPLE_framebuffer_multisample") &&
        api->GetFunction(kGLES_glRenderbufferStorageMultisample) != nullptr &&
        api->GetFunction(kGLES_glResolveMultisampleFramebufferAPPLE) != nullptr;
    s_PackedDepthStencilSupported = api != nullptr && api->HasExtension("GL_OES_packed_depth_stencil");
}

bool IsDiscardSupportedGLES() { return s_DiscardSupported; }
bool IsMSAASupportedGLES() { return s_MSAASupported; }
bool IsPackedDepthStencilSupportedGLES() { return s_PackedDepthStencilSupported; }

// Replaces what InitRenderingGLES found, until that function runs again. Surfaces already built
// keep their buffers, so change the flags before the surfaces are made.
void SetRenderingFlagsGLES(bool discard, bool msaa, bool packedDepthStencil)
{
    s_DiscardSupported = discard;
    s_MSAASupported = msaa;
    s_PackedDepthStencilSupported = packedDepthStencil;
}

void SetMainDisplayContextGLES(HostEAGLContext* context)
{
    s_MainDisplayContext = context;
}

HostEAGLContext* GetMainDisplayContextGLES()
{
    return s_MainDisplayContext;
}

// ---- surface objects ----

void CreateSystemSurfaceGLES(OrvixDisplaySurfaceGLES* surface)
{
    if (Table() == nullptr || surface->context == nullptr)
        return;
    ScopedEAGLContext scope(surface->context);
    // Releases the old objects first, so calling this again for a new layer size does not leak
    // names or keep the old storage attached.
    DestroySystemSurfaceGLES(surface);
    GLESEntryPoints& api = *Table();
    surface->layer->SetOpaque(true);
    surface->layer->SetDrawableProperties(false, true);
    // CreateTargetSurfaceGLES uses this format for the multisampled colour storage, and a resolve
    // needs matching formats on both sides. The system surface must therefore be created before
    // the target.
    surface->colorFormat = GL_RGBA8_OES;

    GLF(glGenRenderbuffers)(1, &surface->systemColorRenderbuffer);
    GLCHECK();
    GLF(glBindRenderbuffer)(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    GLCHECK();
    // Works on the renderbuffer bound just above. The result is kept until the framebuffer is
    // made, so that one message covers both missing storage and an incomplete framebuffer.
    const bool stored = AllocateRenderbufferStorageFromLayer(surface->context, surface->layer);
    GLCHECK();
    GLF(glGenFramebuffers)(1, &surface->systemFramebuffer);
    GLCHECK();
    api.BindFramebuffer(kGLESFramebufferDraw, surface->systemFramebuffer);
    GLCHECK();
    GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    GLCHECK();
    // A failure is only logged; the names stay in the record and the later steps still run with
    // them.
    if (!stored || !IsComplete(api))
        LogOnce(s_LoggedSystemFailure, "The layer's renderbuffer has no storage; the display shows nothing");
}

void ResetSurfaceFailureMessagesGLES()
{
    s_LoggedMultisampleFailure = false;
    s_LoggedTargetFailure = false;
    s_LoggedSystemFailure = false;
}

void DestroySystemSurfaceGLES(OrvixDisplaySurfaceGLES* surface)
{
    if (Table() == nullptr)
    {
        // The context is gone with the device; its objects went with it.
        surface->systemColorRenderbuffer = surface->systemFramebuffer = 0;
        return;
    }
    ScopedEAGLContext scope(surface->context);
    GLESEntryPoints& api = *Table();
    GLF(glBindRenderbuffer)(GL_RENDERBUFFER, 0);
    GLCHECK();
    api.BindFramebuffer(kGLESFramebufferDraw, 0);
    GLCHECK();
    if (surface->systemColorRenderbuffer != 0)
    {
        // Bound again because the layer's storage is taken from the bound renderbuffer. Doing this
        // after the deletion would leave nothing to detach it from.
        GLF(glBindRenderbuffer)(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
        GLCHECK();
        DeallocateRenderbufferStorageFromLayer(surface->context);
        GLF(glBindRenderbuffer)(GL_RENDERBUFFER, 0);
        GLCHECK();
        Delete(api, surface->systemColorRenderbuffer, GLF(glDeleteRenderbuffers));
    }
    // With neither a target nor a multisampled framebuffer, the depth buffer is attached to the
    // system framebuffer and goes with it. If either exists, depth belongs to that one and is
    // kept. Destroying the target first zeroes both names, so depth is then deleted here.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0 && surface->depthRenderbuffer != 0)
        Delete(api, surface->depthRenderbuffer, GLF(glDeleteRenderbuffers));
    DeleteFramebufferName(api, surface->systemFramebuffer);
}

void CreateTargetSurfaceGLES(OrvixDisplaySurfaceGLES* surface)
{
    if (Table() == nullptr || surface->context == nullptr)
        return;
    ScopedEAGLContext scope(surface->context);
    // The old target goes first, so a changed resolution or sample count starts from zeroed names.
    // The system size and colour format must already be set, as the steps below compare and use
    // them.
    DestroyTargetSurfaceGLES(surface);
    GLESEntryPoints& api = *Table();
    // CPU-readable targets come from the video texture cache, which this host does not have: the
    // target is an ordinary texture then.
    if (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
        surface->useVideoTextureCache)
    {
        GLF(glGenTextures)(1, &surface->targetColorTexture);
        GLCHECK();
        // Remembers the texture on the active unit, or 0 if no unit is recorded as active. It is
        // bound back below through the table, so the engine's binding and the table's record still
        // agree.
        const uint32_t previous = api.GetActiveTextureUnit() >= 0 ? api.GetBoundTexture(api.GetActiveTextureUnit()) : 0;
        api.BindTextureOnActiveUnit(surface->targetColorTexture, 2);
        GLCHECK();
        // The texture has one level and may have any size. The default minifying filter expects
        // mipmaps, which would make it incomplete when the blitter samples it, and ES2 also
        // requires clamped edges for sizes that are not powers of two.
        GLF(glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLCHECK();
        GLF(glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GLCHECK();
        GLF(glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GLCHECK();
        GLF(glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GLCHECK();
        // Null data reserves the storage without an upload. On a 2048x1536 screen with a 1024x768
        // request this is a 1024x768 texture, which the present later stretches to the screen.
        GLF(glTexImage2D)(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->targetWidth), GLsizei(surface->targetHeight), 0, GL_RGBA,
            GL_UNSIGNED_BYTE, nullptr);
        GLCHECK();
        GLF(glGenFramebuffers)(1, &surface->targetFramebuffer);
        GLCHECK();
        api.BindFramebuffer(kGLESFramebufferDraw, surface->targetFramebuffer);
        GLCHECK();
        GLF(glFramebufferTexture2D)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorTexture, 0);
        GLCHECK();
        api.BindTextureOnActiveUnit(previous, 2);
        GLCHECK();
        // The target size goes back to the system size along with the names. In the 1024x768
        // example it becomes 2048x1536, so the multisampled and depth buffers made afterwards fit
        // the system framebuffer that now takes the frame.
        if (!IsComplete(api))
        {
            LogOnce(s_LoggedTargetFailure, "The off-screen rendering target is incomplete; rendering at the screen's size");
            Delete(api, surface->targetColorTexture, GLF(glDeleteTextures));
            DeleteFramebufferName(api, surface->targetFramebuffer);
            surface->targetWidth = surface->systemWidth;
            surface->targetHeight = surface->systemHeight;
        }
    }
    // Comes after the target, because the fallback above may have changed the size used for this
    // storage.
    if (Multisampled(surface))
    {
        GLF(glGenRenderbuffers)(1, &surface->msaaColorRenderbuffer);
        GLCHECK();
        GLF(glBindRenderbuffer)(GL_RENDERBUFFER, surface->msaaColorRenderbuffer);
        GLCHECK();
        GLF(glGenFramebuffers)(1, &surface->msaaFramebuffer);
        GLCHECK();
        api.BindFramebuffer(kGLESFramebufferDraw, surface->msaaFramebuffer);
        GLCHECK();
        MultisampleStorage(api, surface->msaaSampleCount, surface->colorFormat, surface->targetWidth, surface->targetHeight);
        GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->msaaColorRenderbuffer);
        GLCHECK();
        // Setting the count to 0 makes Multisampled false, so CreateDepthBufferGLES allocates
        // plain storage. Multisampled depth beside single-sampled colour would make the
        // framebuffer incomplete.
        if (!IsComplete(api))
        {
            LogOnce(s_LoggedMultisampleFailure, "Multisampled rendering buffers could not be made; rendering with one sample");
            Delete(api, surface->msaaColorRenderbuffer, GLF(glDeleteRenderbuffers));
            DeleteFramebufferName(api, surface->msaaFramebuffer);
            surface->msaaSampleCount = 0;
        }
    }
}

void DestroyTargetSurfaceGLES(OrvixDisplaySurfaceGLES* surface)
{
    if (Table() == nullptr)
    {
        surface->targetColorTexture = surface->targetFramebuffer = surface->msaaColorRenderbuffer = surface->msaaFramebuffer = 0;
        return;
    }
    ScopedEAGLContext scope(surface->context);
    GLESEntryPoints& api = *Table();
    // A texture that came from a video texture cache is not deleted by name; only the name is
    // forgotten on the next line.
    if (surface->targetColorTexture != 0 && surface->videoTextureCache == nullptr)
        Delete(api, surface->targetColorTexture, GLF(glDeleteTextures));
    surface->targetColorTexture = 0;
    // Both bindings are cleared before the framebuffers are deleted, so neither still refers to
    // one of them. The depth renderbuffer is left for DestroyDepthBufferGLES.
    api.BindFramebuffer(kGLESFramebufferDraw, 0);
    GLCHECK();
    api.BindFramebuffer(kGLESFramebufferRead, 0);
    GLCHECK();
    surface->videoCacheTexture = surface->videoPixelBuffer = surface->videoTextureCache = nullptr;
    DeleteFramebufferName(api, surface->targetFramebuffer);
    Delete(api, surface->msaaColorRenderbuffer, GLF(glDeleteRenderbuffers));
    DeleteFramebufferName(api, surface->msaaFramebuffer);
}

void CreateDepthBufferGLES(OrvixDisplaySurfaceGLES* surface)
{
    if (Table() == nullptr || surface->context == nullptr)
        return;
    ScopedEAGLContext scope(surface->context);
    // Runs before the test for noDepthAndStencil, so a surface switched to no depth loses its old
    // buffer. The name is then 0 and CreateEngineBuffersGLES puts a placeholder in its place.
    DestroyDepthBufferGLES(surface);
    if (surface->noDepthAndStencil)
        return;
    GLESEntryPoints& api = *Table();
    // Without the packed format there is a 24-bit depth buffer and no stencil at all.
    surface->depthFormat = s_PackedDepthStencilSupported ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT24_OES;
    GLF(glGenRenderbuffers)(1, &surface->depthRenderbuffer);
    GLCHECK();
    GLF(glBindRenderbuffer)(GL_RENDERBUFFER, surface->depthRenderbuffer);
    GLCHECK();
    // Size and sample count must match the colour buffer it is used with, so this runs after
    // CreateTargetSurfaceGLES, whose fallbacks can change both.
    if (!Multisampled(surface))
    {
        GLF(glRenderbufferStorage)(GL_RENDERBUFFER, surface->depthFormat, GLsizei(surface->targetWidth), GLsizei(surface->targetHeight));
        GLCHECK();
    }
    else
        MultisampleStorage(api, surface->msaaSampleCount, surface->depthFormat, surface->targetWidth, surface->targetHeight);
    const uint32_t framebuffer = GetEngineFramebufferGLES(surface);
    api.BindFramebuffer(kGLESFramebufferDraw, framebuffer);
    GLCHECK();
    GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
    GLCHECK();
    // The same renderbuffer is attached at both points, since ES2 has no combined depth-stencil
    // attachment point.
    if (s_PackedDepthStencilSupported)
    {
        GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
        GLCHECK();
    }
}

void DestroyDepthBufferGLES(OrvixDisplaySurfaceGLES* surface)
{
    if (Table() == nullptr)
    {
        surface->depthRenderbuffer = 0;
        return;
    }
    ScopedEAGLContext scope(surface->context);
    GLESEntryPoints& api = *Table();
    Delete(api, surface->depthRenderbuffer, GLF(glDeleteRenderbuffers));
}

// Picks the framebuffer the engine draws into: the multisampled one, else the off-screen target,
// else the system one. With 4 samples and a smaller target both of the first two exist; the engine
// draws into the multisampled one and the resolve fills the target.
uint32_t GetEngineFramebufferGLES(const OrvixDisplaySurfaceGLES* surface)
{
    return surface->msaaFramebuffer != 0 ? surface->msaaFramebuffer
        : surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer;
}

// Must follow the system, target and depth steps, because it wraps the names they left. The colour
// comes from the multisampled renderbuffer, else the target texture, else the layer's
// renderbuffer, in the same order as GetEngineFramebufferGLES.
void CreateEngineBuffersGLES(OrvixDisplaySurfaceGLES* surface)
{
    const bool msaa = surface->msaaFramebuffer != 0;
    const bool target = surface->targetFramebuffer != 0;
    const uint32_t texture = !msaa && target ? surface->targetColorTexture : 0;
    const uint32_t renderbuffer = msaa ? surface->msaaColorRenderbuffer : target ? 0 : surface->systemColorRenderbuffer;
    const int32_t samples = msaa ? surface->msaaSampleCount : 1;
    // The colour record is reused at its old address; the other records below are deleted and made
    // anew, so pointers to those do not survive this call.
    surface->engineColorBuffer = WrapSurface(surface->engineColorBuffer, true, texture, renderbuffer, surface->colorFormat,
        surface->targetWidth, surface->targetHeight, samples);
    if (surface->engineDepthBuffer != nullptr)
        DestroySurfaceRecord(surface->engineDepthBuffer);
    surface->engineDepthBuffer = surface->depthRenderbuffer != 0
        ? WrapSurface(nullptr, false, 0, surface->depthRenderbuffer, surface->depthFormat, surface->targetWidth, surface->targetHeight, samples)
        : PlaceholderSurface(false, surface->targetWidth, surface->targetHeight, samples);

    if (surface->systemColorBuffer != nullptr)
        DestroySurfaceRecord(surface->systemColorBuffer);
    if (surface->systemDepthBuffer != nullptr)
        DestroySurfaceRecord(surface->systemDepthBuffer);
    if (surface->resolvedColorBuffer != nullptr)
        DestroySurfaceRecord(surface->resolvedColorBuffer);
    // Here the engine draws straight into the layer's renderbuffer, which the engine colour record
    // already wraps. The system and resolved records stay null, and the present needs no blit.
    if (!msaa && !target)
        return;
    surface->systemColorBuffer = WrapSurface(nullptr, true, 0, surface->systemColorRenderbuffer, surface->colorFormat,
        surface->systemWidth, surface->systemHeight, 1);
    surface->systemDepthBuffer = PlaceholderSurface(false, surface->systemWidth, surface->systemHeight, 1);
    // With both, the engine's colour is a renderbuffer, which cannot be sampled. This record names
    // the texture that receives the resolve, and the blitter reads it from here.
    if (msaa && target)
        surface->resolvedColorBuffer = WrapSurface(nullptr, true, surface->targetColorTexture, 0, surface->colorFormat,
            surface->targetWidth, surface->targetHeight, 1);
}

void DestroyEngineBuffersGLES(OrvixDisplaySurfaceGLES* surface)
{
    for (RenderSurfaceBase** slot : {&surface->engineColorBuffer, &surface->systemColorBuffer, &surface->engineDepthBuffer,
             &surface->systemDepthBuffer, &surface->resolvedColorBuffer})
        if (*slot != nullptr)
            DestroySurfaceRecord(*slot);
}

// Nothing to do per frame for OpenGL ES; the surface's work is in PreparePresentGLES and
// PresentGLES.
void StartFrameRenderingGLES(OrvixDisplaySurfaceGLES*)
{
}

void EndFrameRenderingGLES(OrvixDisplaySurfaceGLES*)
{
}

namespace
{
    // Leaves the multisampled framebuffer bound for reading and the destination for drawing, so
    // callers that go on must bind what they need.
    void ResolveMultisampled(GLESEntryPoints& api, OrvixDisplaySurfaceGLES* surface)
    {
        const uint32_t destination = surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer;
        api.BindFramebuffer(kGLESFramebufferRead, surface->msaaFramebuffer);
        GLCHECK();
        api.BindFramebuffer(kGLESFramebufferDraw, destination);
        GLCHECK();
        // The scissor test also clips a resolve. If the engine left it on with a small rectangle,
        // only that part of the frame would arrive, so it is switched off and then put back.
        const GLboolean scissor = GLF(glIsEnabled)(GL_SCISSOR_TEST);
        if (scissor)
            GLF(glDisable)(GL_SCISSOR_TEST);
        // The ES2 extension call takes no arguments and works on the two bound framebuffers. The
        // ES3 blit gets the same rectangle for source and destination, because a multisampled
        // source cannot be scaled.
        if (surface->context->API() < 3)
            GLF(glResolveMultisampleFramebufferAPPLE)();
        else
            GLF(glBlitFramebuffer)(0, 0, GLint(surface->targetWidth), GLint(surface->targetHeight), 0, 0, GLint(surface->targetWidth),
                GLint(surface->targetHeight), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        GLCHECK();
        if (scissor)
            GLF(glEnable)(GL_SCISSOR_TEST);
    }

    // A multisampled frame of the layer's drawable's size is resolved by the present itself, straight
    // onto the drawable, so it is copied once. A smaller target (scaled by the blitter), a capture
    // (read from a framebuffer of ours) or a drawable of another size takes the resolve into the
    // layer's renderbuffer and the copy from there.
    bool CanResolveAtPresent(const OrvixDisplaySurfaceGLES* surface)
    {
        // The drawable's size is only asked when all the other conditions hold. ES2 contexts fail
        // here because their resolve is a separate call.
        return Multisampled(surface) && surface->msaaFramebuffer != 0 && surface->targetFramebuffer == 0 && surface->context->API() >= 3 &&
            !(surface->allowScreenCapture && IsScreenCapturePending()) &&
            surface->layer->HasDrawableOfSize(int32_t(surface->targetWidth), int32_t(surface->targetHeight));
    }
}

// Must run before PresentGLES for each frame: it brings the picture into the system framebuffer,
// or sets resolveAtPresent and leaves that to the present.
void PreparePresentGLES(OrvixDisplaySurfaceGLES* surface)
{
    FrameTraceMark("PreparePresentGLES");
    if (Table() == nullptr || surface->context == nullptr)
        return;
    // The calls below go through the table, whose caches then describe the surface's context if that
    // is another one.
    if (HostEAGLContext::Current() != surface->context)
        s_PresentChangedState = true;
    {
        ScopedEAGLContext scope(surface->context);
        GLESEntryPoints& api = *Table();
        // Decided once at the top, since the resolve, the discards and PresentGLES all follow this
        // flag and must agree on where the colour is.
        surface->resolveAtPresent = CanResolveAtPresent(surface) ? 1 : 0;
        if (surface->resolveAtPresent == 0)
            s_PresentChangedState = true;
        if (Multisampled(surface) && surface->msaaFramebuffer != 0)
        {
            api.BindFramebuffer(kGLESFramebufferRead, surface->msaaFramebuffer);
            GLCHECK();
            // Only colour is resolved, so depth and stencil are dropped beforehand, which can
            // spare the GPU from writing them out to memory.
            const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            if (surface->context->API() >= 3 || s_DiscardSupported)
                Discard(api, GL_READ_FRAMEBUFFER, depthStencil, 2);
            if (surface->resolveAtPresent == 0)
                ResolveMultisampled(api, surface);
        }
        // The resolved frame, before the blit scales it to the layer: the capture reads through the
        // device, and the bind goes through the table so that the device's record of bound
        // framebuffers stays right.
        if (surface->allowScreenCapture && IsScreenCapturePending())
        {
            api.BindFramebuffer(kGLESFramebufferRead, surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer);
            GLCHECK();
            CaptureScreen();
        }
    }
    if (surface->targetColorTexture != 0)
    {
        // The blitter's draw sets its viewport and program state past the device.
        s_PresentChangedState = true;
        // A target texture needs the system records from CreateEngineBuffersGLES. Without them the
        // function stops here, before the blit and the discards.
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        {
            AssertString("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            return;
        }
        ScopedEAGLContext scope(GetMainDisplayContextGLES() != nullptr ? GetMainDisplayContextGLES() : surface->context);
        GLESEntryPoints& api = *Table();
        // With multisampling the source is the resolved record; without it the engine draws into
        // the target texture itself, so the engine colour record names it.
        const ShellSurfaceGLES* source = static_cast<const ShellSurfaceGLES*>(
            surface->resolvedColorBuffer != nullptr ? surface->resolvedColorBuffer : surface->engineColorBuffer);
        api.BindFramebuffer(kGLESFramebufferDraw, surface->systemFramebuffer);
        GLCHECK();
        // The viewport covers the whole system framebuffer, which is what scales the picture: a
        // 1024x768 texture fills 2048x1536. If Prepare fails, nothing is drawn.
        GLF(glViewport)(0, 0, GLsizei(surface->systemWidth), GLsizei(surface->systemHeight));
        GLCHECK();
        if (s_Blitter.Prepare(api, GLESBlitter::kModeOpaque))
            s_Blitter.Blit(api, source->glTexture);
        GLCHECK();
    }
    if (s_DiscardSupported)
    {
        ScopedEAGLContext scope(surface->context);
        GLESEntryPoints& api = *Table();
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        // A frame the present resolves keeps its colour until then. The capture may have left the
        // resolved frame bound for reading, which must not be discarded.
        if (surface->msaaFramebuffer != 0 && surface->resolveAtPresent == 0)
        {
            api.BindFramebuffer(kGLESFramebufferRead, surface->msaaFramebuffer);
            GLCHECK();
            Discard(api, GL_READ_FRAMEBUFFER, all, 3);
        }
        // The target's colour can go too, because by now the blit has copied it to the system
        // framebuffer.
        if (surface->targetFramebuffer != 0)
        {
            api.BindFramebuffer(kGLESFramebufferDraw, surface->targetFramebuffer);
            GLCHECK();
            Discard(api, GL_FRAMEBUFFER, all, 3);
        }
        api.BindFramebuffer(kGLESFramebufferDraw, surface->systemFramebuffer);
        GLCHECK();
        // Starting at the second entry skips the colour attachment, which is the picture about to
        // be shown; only depth and stencil are dropped.
        Discard(api, GL_FRAMEBUFFER, all + 1, 2);
    }
}

void PresentGLES(OrvixDisplaySurfaceGLES* surface)
{
    FrameTraceMark("PresentGLES");
    if (Table() == nullptr || surface->context == nullptr || surface->systemColorRenderbuffer == 0)
        return;
    if (HostEAGLContext::Current() != surface->context)
        s_PresentChangedState = true;
    ScopedEAGLContext scope(surface->context);
    GLESEntryPoints& api = *Table();
    if (surface->resolveAtPresent != 0)
    {
        // Cleared before use, so one preparation allows one direct resolve. A second present
        // without a new preparation takes the renderbuffer path.
        surface->resolveAtPresent = 0;
        // On success it returns before the state flag is set, so a frame resolved directly reports
        // no change unless something earlier did.
        if (surface->context->PresentFramebuffer(surface->layer, surface->msaaFramebuffer, int32_t(surface->targetWidth), int32_t(surface->targetHeight)))
        {
            GLCHECK();
            return;
        }
        // The drawable changed size since the preparation: the frame takes the long way.
        ResolveMultisampled(api, surface);
    }
    s_PresentChangedState = true;
    // The present shows whichever renderbuffer is bound, so the layer's one is bound here; the
    // engine may have left another.
    GLF(glBindRenderbuffer)(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    GLCHECK();
    surface->context->PresentRenderbuffer();
}

// Reading clears the flag, so each change is reported once. It starts as true, so the first call
// reports a change even before any present.
bool TakePresentStateChangeGLES()
{
    const bool changed = s_PresentChangedState;
    s_PresentChangedState = false;
    return changed;
}

// Switches no context, so the blitter's objects are released in the one that is current. Without a
// table it does nothing.
void ReleaseSurfaceBlitterGLES()
{
    if (GLESEntryPoints* api = Table())
        s_Blitter.Release(*api);
}

// GLF reads this file's own entry-point table; files compiled after it in a batch name theirs.
#undef GLF

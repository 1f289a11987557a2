// Framebuffer cache and per-context framebuffer state of the OpenGL ES device.
#include "Runtime/GfxDeviceGLES/FramebufferGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

// Turns a requested set of render surfaces into a bound GL framebuffer, building each distinct
// combination once and keeping its name in a map. Selecting targets records the setup as pending
// and looks up or builds its framebuffer; Apply later binds it, makes it current and handles
// contents that need not be loaded. Viewport and scissor follow the same split: they are stored
// first and sent when the targets are applied. Setups hold plain surface pointers, so a surface
// must go through EvictSurface before it is destroyed or gets different GL storage. The two window
// surfaces are file-level records shared by every state object here.
#define GLF(name) reinterpret_cast<decltype(&::name)>(m_API->GetFunction(kGLES_##name))
// Free functions have no m_API member to read, so this form takes the entry-point table as an
// argument. Both macros take the function's type from the GL header's declaration, so arguments
// are still checked by the compiler.
#define GLA(api, name) reinterpret_cast<decltype(&::name)>((api).GetFunction(kGLES_##name))

namespace
{
    // Width, height and GL names stay zero here; real dimensions arrive with SetBackBuffer.
    RenderSurfaceGLES MakeWindowSurface(bool color)
    {
        RenderSurfaceGLES s;
        std::memset(&s, 0, sizeof(s));
        s.samples = 1;
        s.isColor = color;
        s.isBackBuffer = true;
        s.dimension = 2;
        return s;
    }
    // Setups and cache keys store the addresses of these two records, so a new window surface is
    // copied into them and the pointers already held remain valid.
    RenderSurfaceGLES s_WindowColor = MakeWindowSurface(true);
    RenderSurfaceGLES s_WindowDepth = MakeWindowSurface(false);

    RenderSurfaceGLES* AsGLES(RenderSurfaceHandle handle)
    {
        return static_cast<RenderSurfaceGLES*>(handle);
    }

    // A null handle answers false, so callers that go on to use the surface need their own null
    // check.
    bool IsRecordOnly(RenderSurfaceHandle handle)
    {
        return handle != nullptr && (handle->createFlags & kSurfaceRecordOnly) != 0;
    }

    bool IsPackedDepthStencil(uint32_t format)
    {
        return format == GL_DEPTH_STENCIL_OES || format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
    }

    // Compares addresses only. Pass a real surface: a null argument would match a setup that has
    // no depth.
    bool UsesSurface(const RenderTargetSetup& setup, const RenderSurfaceGLES* surface)
    {
        if (setup.depth == surface)
            return true;
        for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
            if (setup.color[i] == surface)
                return true;
        return false;
    }

    // The range covers the four consecutive enum values R16F, R32F, RG16F and RG32F; the three-
    // and four-channel formats lie outside it and are tested one by one.
    bool IsFloatFormat(uint32_t f)
    {
        return (f >= GL_R16F && f <= GL_RG32F) || f == GL_RGBA32F || f == GL_RGB32F || f == GL_RGBA16F || f == GL_RGB16F;
    }
}

RenderSurfaceGLES& GetWindowColorSurfaceGLES()
{
    return s_WindowColor;
}

RenderSurfaceGLES& GetWindowDepthSurfaceGLES()
{
    return s_WindowDepth;
}

// Strict ordering for the cache map. Load actions are left out, so two setups that differ only in
// them share one framebuffer, while another mip level or cube face gets its own. Pointers are
// compared as integers because the built-in less-than on unrelated objects has no specified order.
bool RenderTargetSetupLess::operator()(const RenderTargetSetup& a, const RenderTargetSetup& b) const
{
    if (a.colorCount != b.colorCount)
        return a.colorCount < b.colorCount;
    for (int i = 0; i < a.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (a.color[i] != b.color[i])
            return uintptr_t(a.color[i]) < uintptr_t(b.color[i]);
    if (a.depth != b.depth)
        return uintptr_t(a.depth) < uintptr_t(b.depth);
    if (a.mipLevel != b.mipLevel)
        return a.mipLevel < b.mipLevel;
    return a.cubeFace < b.cubeFace;
}

RenderTargetSetup MakeRenderTargetSetup(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    RenderTargetSetup setup;
    std::memset(&setup, 0, sizeof(setup));
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    // No face selected. If the colour surface is a cube map, framebuffer creation clamps -1 to 0
    // and attaches the positive X face.
    setup.cubeFace = -1;
    return setup;
}

// An sRGB request takes the device's single sRGB format and ignores the format index, provided the
// device has one; otherwise the table decides. Zero means there is no usable format, both for an
// index out of range and for an unsupported table entry.
uint32_t GetColorSurfaceInternalFormat(GLESEntryPoints& api, int format, bool sRGB)
{
    if (sRGB && api.GetCaps().gles.sRGBFormat != 0)
        return api.GetCaps().gles.sRGBFormat;
    if (format < 0 || format >= kGLESImageFormatCount)
        return 0;
    const uint32_t gl = api.GetTables().imageFormats[format];
    return gl == kGLESUnsupported ? 0 : gl;
}

uint32_t GetDepthSurfaceInternalFormat(GLESEntryPoints& api, int depthFormat)
{
    // Only depth formats 1 and 2 reach the table; 0 and negative values give 0, the same answer as
    // an unsupported format.
    if (depthFormat <= 0 || depthFormat > 2)
        return 0;
    const uint32_t gl = api.GetTables().depthFormats[depthFormat];
    return gl == kGLESUnsupported ? 0 : gl;
}

// The capability test comes first, so a device without multisampled targets, or one that resolves
// implicitly, answers false even when the formats differ.
bool SurfaceNeedsResolve(GLESEntryPoints& api, const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination)
{
    const GraphicsCaps& caps = api.GetCaps();
    if (!caps.hasMSAARenderTargets || caps.hasImplicitMSAAResolve)
        return false;
    // With framebuffer blit available, a float source and a non-float destination, or the reverse,
    // ask for a resolve whatever the sample count. RGBA16F to RGBA8 is such a pair.
    if (destination != nullptr && caps.gles.hasFramebufferBlit &&
        IsFloatFormat(source.internalFormat) != IsFloatFormat(destination->internalFormat))
        return true;
    // The window's sample count is read from GL rather than from its record. GL_SAMPLES describes
    // the framebuffer bound at that moment, so the window framebuffer has to be bound when this is
    // asked.
    if (source.isBackBuffer)
    {
        GLint samples = 0;
        GLA(api, glGetIntegerv)(GL_SAMPLES, &samples);
        return samples > 0;
    }
    return source.samples > 1;
}

// ---- FramebufferStateGLES ----

void FramebufferStateGLES::Init(GLESEntryPoints& api, uint32_t defaultFramebuffer)
{
    m_API = &api;
    // Drops the names without deleting any GL framebuffer.
    m_Cache.clear();
    m_BackBuffer = MakeRenderTargetSetup(&s_WindowColor, &s_WindowDepth);
    m_Cache[m_BackBuffer] = defaultFramebuffer;
    m_Current = m_Pending = m_BackBuffer;
    m_CurrentFramebuffer = m_PendingFramebuffer = defaultFramebuffer;
    m_PendingViewport = RectInt{0, 0, s_WindowColor.width, s_WindowColor.height};
    m_PendingScissor = m_PendingViewport;
    // Nothing is known about the context's viewport and scissor yet, so the first bind sends both
    // even if they equal the remembered values.
    m_ViewportValid = m_ScissorValid = false;
    m_Applied = false;
    m_ContextHandle = nullptr;
}

void FramebufferStateGLES::SetBackBuffer(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth, uint32_t defaultFramebuffer)
{
    m_Cache.erase(m_BackBuffer);
    s_WindowColor = color;
    s_WindowDepth = depth;
    // The shell's surface records do not know they are the screen: cameras that draw into these
    // would otherwise count as off-screen and render in the off-screen loop.
    s_WindowColor.isBackBuffer = true;
    s_WindowDepth.isBackBuffer = true;
    m_BackBuffer = MakeRenderTargetSetup(&s_WindowColor, &s_WindowDepth);
    m_Cache[m_BackBuffer] = defaultFramebuffer;
    // The pending framebuffer name was looked up earlier, so a setup that draws to the window has
    // to be given the new name here; the next Bind picks it up.
    if (UsesSurface(m_Pending, &s_WindowColor))
        m_PendingFramebuffer = defaultFramebuffer;
}

void FramebufferStateGLES::SelectTargets(int which, bool markDontCare)
{
    // A value other than kBackBuffer or kPending selects the current targets. This is a copy, so
    // the load actions set below do not alter the stored setup, but the surfaces are reached
    // through pointers and their loadState really changes.
    RenderTargetSetup setup = which == kBackBuffer ? m_BackBuffer : which == kPending ? m_Pending : m_Current;
    if (markDontCare)
    {
        setup.colorLoadAction[0] = 2;
        setup.depthLoadAction = 2;
        if (setup.color[0] != nullptr)
            setup.color[0]->loadState = 2;
        if (setup.depth != nullptr)
            setup.depth->loadState = 2;
    }
    SetActiveTargets(setup);
}

// Carries out the discards requested by DiscardContents. It acts on the framebuffer still bound,
// so it must run before the switch to new targets; afterwards the invalidate would hit the wrong
// attachments. Each flag is cleared as it is collected, so one request leads to at most one
// invalidate.
void FramebufferStateGLES::RunDiscardStep(const RenderTargetSetup& incoming)
{
    (void)incoming;
    int colors[kMaxSupportedRenderTargets];
    int colorCount = 0;
    for (int i = 0; i < m_Current.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceHandle surface = m_Current.color[i];
        if (surface != nullptr && surface->discardPending)
        {
            surface->discardPending = 0;
            colors[colorCount++] = i;
        }
    }
    bool depth = false;
    if (m_Current.depth != nullptr && m_Current.depth->discardPending)
    {
        m_Current.depth->discardPending = 0;
        depth = true;
    }
    if (colorCount > 0 || depth)
        InvalidateAttachments(colors, colorCount, depth);
}

void FramebufferStateGLES::InvalidateAttachments(const int* colors, int colorCount, bool depthStencil)
{
    if (!m_API->GetCaps().gles.hasInvalidateFramebuffer)
        return;
    // Two extra slots, because one depth-stencil request adds two entries. Colours 0 and 2 plus
    // depth-stencil give four.
    GLenum attachments[kMaxSupportedRenderTargets + 2];
    int count = 0;
    // GL names the parts of framebuffer 0 GL_COLOR, GL_DEPTH and GL_STENCIL; the attachment enums
    // are valid only for framebuffers created by the application.
    const bool defaultFramebuffer = m_API->GetFramebufferBinding(kGLESFramebufferDraw) == 0;
    for (int i = 0; i < colorCount; ++i)
        attachments[count++] = defaultFramebuffer ? GL_COLOR : GLenum(GL_COLOR_ATTACHMENT0 + colors[i]);
    if (depthStencil)
    {
        attachments[count++] = defaultFramebuffer ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        attachments[count++] = defaultFramebuffer ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    if (count > 0)
        GLF(glInvalidateFramebuffer)(GL_FRAMEBUFFER, count, attachments);
}

// Records the targets without binding them for drawing; Apply or Bind does that. Viewport and
// scissor are reset to the full surface, so a custom rectangle must be set after this call. The
// size comes from colour 0, else from depth, else it is 0 by 0.
void FramebufferStateGLES::SetActiveTargets(const RenderTargetSetup& setup)
{
    RunDiscardStep(setup);
    m_Pending = setup;
    m_Applied = false;
    const int width = setup.color[0] != nullptr ? setup.color[0]->width : (setup.depth != nullptr ? setup.depth->width : 0);
    const int height = setup.color[0] != nullptr ? setup.color[0]->height : (setup.depth != nullptr ? setup.depth->height : 0);
    m_PendingViewport = RectInt{0, 0, width, height};
    m_PendingScissor = m_PendingViewport;
    m_PendingFramebuffer = GetOrCreateFramebuffer(setup);
}

bool FramebufferStateGLES::Bind(int which)
{
    m_Current = which == kBackBuffer ? m_BackBuffer : which == kPending ? m_Pending : m_Current;
    // The bind call stands on the left so that it runs every time. The name comparison also
    // reports a change when the wrapper already had this framebuffer bound but this object had
    // recorded another one.
    const bool changed = m_API->BindFramebuffer(kGLESFramebufferDraw, m_PendingFramebuffer) || m_CurrentFramebuffer != m_PendingFramebuffer;
    m_CurrentFramebuffer = m_PendingFramebuffer;
    // Draw buffers are state of the framebuffer object, and framebuffer 0 does not accept colour
    // attachment enums, so it is skipped.
    if (changed && m_CurrentFramebuffer != 0 && m_API->GetCaps().gles.hasDrawBuffers && m_Current.colorCount > 0)
    {
        uint32_t buffers[kMaxSupportedRenderTargets];
        // Entry i may only be attachment i or GL_NONE, so a record-only surface leaves a hole
        // instead of shifting the rest: with the middle of three targets record-only, the list is
        // attachment 0, none, attachment 2.
        for (int i = 0; i < m_Current.colorCount && i < kMaxSupportedRenderTargets; ++i)
            buffers[i] = IsRecordOnly(m_Current.color[i]) ? GL_NONE : GLenum(GL_COLOR_ATTACHMENT0 + i);
        m_API->SetDrawBuffers(std::min(m_Current.colorCount, int(kMaxSupportedRenderTargets)), buffers);
    }
    SendViewportAndScissor();
    return changed;
}

// Sends a rectangle only when it differs from the last one sent or when that one can no longer be
// relied on. Code that sets the GL viewport or scissor directly must call InvalidateState, or a
// needed update may be skipped here.
void FramebufferStateGLES::SendViewportAndScissor()
{
    const RectInt& v = m_PendingViewport;
    if (!m_ViewportValid || std::memcmp(&v, &m_SentViewport, sizeof(v)) != 0)
    {
        GLF(glViewport)(v.x, v.y, v.width, v.height);
        m_SentViewport = v;
        m_ViewportValid = true;
    }
    const RectInt& s = m_PendingScissor;
    if (!m_ScissorValid || std::memcmp(&s, &m_SentScissor, sizeof(s)) != 0)
    {
        GLF(glScissor)(s.x, s.y, s.width, s.height);
        m_SentScissor = s;
        m_ScissorValid = true;
    }
}

// Makes the pending targets current, once per selection; further calls return at once until
// SetActiveTargets or InvalidateState clears m_Applied. The work after the bind is done only if
// the framebuffer really changed.
void FramebufferStateGLES::Apply(GfxDeviceGLES& device)
{
    if (m_Applied)
        return;
    // Bind overwrites m_Current, so the surface being left is saved first for the mipmap step
    // below.
    RenderSurfaceHandle previousColor = m_Current.color[0];
    if (Bind(kPending))
    {
        RenderSurfaceHandle color = m_Current.colorCount > 0 ? m_Current.color[0] : nullptr;
        RenderSurfaceHandle depth = m_Current.depth;
        const bool colorDontCare = color != nullptr && color->loadState == 2;
        const bool depthDontCare = depth != nullptr && depth->loadState == 2;
        if (colorDontCare || depthDontCare)
        {
            const GraphicsCapsGLES& g = m_API->GetCaps().gles;
            // Both ways spare a tiled GPU from loading old contents. Invalidate is preferred; the
            // alternative clears to opaque black, depth 1 and stencil 0, skipping record-only
            // surfaces.
            if (g.invalidateDontCare)
            {
                const int zero = 0;
                InvalidateAttachments(&zero, colorDontCare ? 1 : 0, depthDontCare);
            }
            else if (g.clearDontCare)
            {
                const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                device.ClearWithWriteMasks(black, 1.0f, 0, colorDontCare && !IsRecordOnly(color),
                    depthDontCare && !IsRecordOnly(depth), depthDontCare && !IsRecordOnly(depth));
            }
            // The don't-care mark is used up. Left at 2, it would throw away the new drawing the
            // next time this surface is bound.
            if (color != nullptr)
                color->loadState = 0;
            if (depth != nullptr)
                depth->loadState = 0;
        }
        // Both flags must be set, hence the comparison with the full mask. The chain is built on
        // leaving the target, when its top level holds the finished image.
        if (previousColor != nullptr && (previousColor->createFlags & (kSurfaceHasMips | kSurfaceAutoMips)) == (kSurfaceHasMips | kSurfaceAutoMips))
        {
            RenderSurfaceGLES* surface = AsGLES(previousColor);
            if (TextureRecordGLES* record = device.FindTextureRecord(surface->textureID))
                m_API->GenerateMipmap(record->glName, surface->dimension);
        }
    }
    m_Applied = true;
}

void FramebufferStateGLES::Clear(GfxDeviceGLES& device, uint32_t flags, const float color[4], float depth, int stencil)
{
    const GraphicsCapsGLES& g = m_API->GetCaps().gles;
    if (g.clearDontCare)
    {
        RenderSurfaceHandle c = m_Pending.color[0];
        if (c != nullptr && m_PendingViewport.x == 0 && m_PendingViewport.y == 0 && m_PendingViewport.width == c->width &&
            m_PendingViewport.height == c->height)
        {
            if (m_Current.color[0] != nullptr)
                m_Current.color[0]->loadState = 0;
            if (m_Current.depth != nullptr)
                m_Current.depth->loadState = 0;
        }
    }
    // The targets must be bound before clearing, and only after this does m_Current describe the
    // surfaces the masks below are worked out from.
    Apply(device);
    RenderSurfaceHandle c = m_Current.colorCount > 0 ? m_Current.color[0] : nullptr;
    RenderSurfaceGLES* d = AsGLES(m_Current.depth);
    const bool clearColor = (flags & kClearColor) && c != nullptr && !IsRecordOnly(c);
    const bool hasDepth = d != nullptr && !IsRecordOnly(d);
    const bool clearDepth = (flags & kClearDepth) && hasDepth;
    // Stencil is cleared only where the surface has it: a packed depth-stencil format shows that,
    // while the window's depth surface is taken to have stencil whatever its format field says.
    const bool clearStencil = (flags & kClearStencil) && hasDepth && (d->isBackBuffer || IsPackedDepthStencil(d->internalFormat) ||
        d->internalFormat == GL_DEPTH_STENCIL);
    device.ClearWithWriteMasks(color, depth, stencil, clearColor, clearDepth, clearStencil);
}

void FramebufferStateGLES::SetViewport(const RectInt& rect)
{
    m_PendingViewport = rect;
    // Before Apply the bound framebuffer may still be the previous one, so the rectangle is only
    // stored and Bind sends it. The scissor works the same way.
    if (m_Applied)
        SendViewportAndScissor();
}

void FramebufferStateGLES::SetScissor(const RectInt& rect)
{
    m_PendingScissor = rect;
    if (m_Applied)
        SendViewportAndScissor();
}

// Marks the contents as not worth loading at the next bind. If the surface is also among the
// pending targets and the device can invalidate, it is flagged so that RunDiscardStep drops its
// contents when the targets are switched.
void FramebufferStateGLES::DiscardContents(RenderSurfaceGLES& surface)
{
    surface.loadState = 2;
    bool requested = false;
    if (surface.isColor)
    {
        for (int i = 0; i < m_Pending.colorCount && i < kMaxSupportedRenderTargets; ++i)
            requested = requested || m_Pending.color[i] == &surface;
    }
    else
        requested = m_Pending.depth == &surface;
    surface.discardPending = requested && m_API->GetCaps().gles.hasInvalidateFramebuffer ? 1 : 0;
}

// For use after GL state was changed behind this object: the next Apply binds again and sends
// viewport and scissor again. Targets and cached framebuffers are kept.
void FramebufferStateGLES::InvalidateState()
{
    m_Applied = false;
    m_ViewportValid = false;
    m_ScissorValid = false;
}

// Forgets the names without deleting them in GL, leaving one entry that maps the back buffer to
// framebuffer 0.
void FramebufferStateGLES::ForgetCache()
{
    m_Cache.clear();
    m_Cache[m_BackBuffer] = 0;
}

// A hit returns without looking at the surfaces again, so a cached framebuffer keeps the
// attachments it was built with. On a miss the new framebuffer is bound only while it is being
// filled, then the earlier binding is restored, so callers see no change of target.
uint32_t FramebufferStateGLES::GetOrCreateFramebuffer(const RenderTargetSetup& setup)
{
    auto found = m_Cache.find(setup);
    if (found != m_Cache.end())
        return found->second;
    const GraphicsCaps& caps = m_API->GetCaps();
    GLuint name = 0;
    GLF(glGenFramebuffers)(1, &name);
    const uint32_t previous = m_API->GetFramebufferBinding(kGLESFramebufferDraw);
    m_API->BindFramebuffer(kGLESFramebufferDraw, name);
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceGLES* surface = AsGLES(setup.color[i]);
        if (surface == nullptr || IsRecordOnly(surface))
            continue;
        const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + i);
        const TextureRecordGLES* record = surface->textureID != 0
            ? reinterpret_cast<const TextureRecordGLES*>(TextureIdMap::Query(surface->textureID)) : nullptr;
        if (record != nullptr && record->glName != 0 && surface->internalFormat != 0)
        {
            int level = setup.mipLevel;
            if (level != 0 && !caps.hasRenderToMipLevels)
            {
                WarningString("Warning: Rendering to mipmap levels other than zero is not supported on this device");
                // The cache key keeps the requested level, so on such a device levels 0 and 3 get
                // separate framebuffers that both attach level 0, and the warning appears when an
                // entry is built, not at every use.
                level = 0;
            }
            // Dimension 4 is a cube map: its faces have consecutive enums, so face 2 attaches
            // positive Y.
            if (surface->dimension == 4)
                GLF(glFramebufferTexture2D)(GL_FRAMEBUFFER, attachment,
                    GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(setup.cubeFace, 0, 5)), record->glName, level);
            else if (surface->samples > 1 && caps.gles.hasMultisampleRenderToTexture)
                reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC>(m_API->GetFunction(kGLES_glFramebufferTexture2DMultisample))(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, record->glName, level, surface->samples);
            else
                GLF(glFramebufferTexture2D)(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, record->glName, level);
        }
        else
        {
            GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, surface->renderbuffer);
            // With no image behind the attachment, drivers with this requirement are told to write
            // no colour at all.
            if (caps.gles.requireDrawBufferNone && surface->renderbuffer == 0)
            {
                const uint32_t none = GL_NONE;
                m_API->SetDrawBuffers(1, &none);
            }
        }
    }
    RenderSurfaceGLES* depth = AsGLES(setup.depth);
    if (depth != nullptr && !IsRecordOnly(depth) && !depth->isBackBuffer)
    {
        // Packed formats hold depth and stencil in one image, so the same name is attached at both
        // points below. For other formats stencil gets 0, which means no attachment.
        const bool packed = caps.hasPackedDepthStencil && IsPackedDepthStencil(depth->internalFormat);
        const TextureRecordGLES* record = depth->textureID != 0
            ? reinterpret_cast<const TextureRecordGLES*>(TextureIdMap::Query(depth->textureID)) : nullptr;
        if (record != nullptr && record->glName != 0)
        {
            GLF(glFramebufferTexture2D)(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, record->glName, 0);
            GLF(glFramebufferTexture2D)(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, packed ? record->glName : 0, 0);
        }
        else
        {
            GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, packed ? depth->renderbuffer : 0);
        }
    }
    if (setup.colorCount == 0 && caps.gles.requireDrawBufferNone)
    {
        const uint32_t none = GL_NONE;
        m_API->SetDrawBuffers(1, &none);
    }
    m_API->CheckFramebufferStatus(name);
    if (caps.gles.hasDebugLabel)
        LabelLikeItsSurfaces(setup, name);
    // Undoes the temporary bind. Without it the next discard would invalidate the new framebuffer
    // instead of the one being left.
    m_API->BindFramebuffer(kGLESFramebufferDraw, previous);
    m_Cache.emplace(setup, name);
    return name;
}

void FramebufferStateGLES::LabelLikeItsSurfaces(const RenderTargetSetup& setup, uint32_t framebuffer)
{
    // A framebuffer whose surfaces all carry one name is shown under that name in GL debuggers.
    std::string shared;
    bool first = true;
    // Record-only, window and absent surfaces have no say and count as agreeing. The first real
    // surface sets the name and the others must match it: two labelled "Shadow" pass, while
    // "Shadow" with an unlabelled one gives no label.
    auto agree = [&](const RenderSurfaceGLES* surface) {
        if (surface == nullptr || (surface->createFlags & kSurfaceRecordOnly) != 0 || surface->isBackBuffer)
            return true;
        const TextureRecordGLES* record = surface->textureID != 0
            ? reinterpret_cast<const TextureRecordGLES*>(TextureIdMap::Query(surface->textureID)) : nullptr;
        char text[256] = {};
        int length = 0;
        if (record != nullptr && record->glName != 0)
            m_API->GetObjectLabel(8, record->glName, int(sizeof(text)), &length, text);
        else if (surface->renderbuffer != 0)
            m_API->GetObjectLabel(9, surface->renderbuffer, int(sizeof(text)), &length, text);
        // The reported length is clamped to the buffer, so a label longer than 256 bytes cannot
        // make the string read past it.
        const std::string label(text, size_t(std::clamp(length, 0, int(sizeof(text)))));
        if (first)
            shared = label;
        first = false;
        return label == shared;
    };
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (!agree(AsGLES(setup.color[i])))
            return;
    if (!agree(AsGLES(setup.depth)) || shared.empty())
        return;
    m_API->SetObjectLabel(10, framebuffer, int(shared.size()), shared.c_str());
}

// Deletes every cached framebuffer that refers to the surface, then moves pending and current
// targets off it. Call it while the surface is still alive: keys are addresses, so a later surface
// allocated at the same address would otherwise find the old framebuffer.
void FramebufferStateGLES::EvictSurface(RenderSurfaceGLES& surface)
{
    for (auto it = m_Cache.begin(); it != m_Cache.end();)
    {
        // Entries with name 0 are the window's framebuffer, which is not ours to delete.
        if (it->second == 0 || !UsesSurface(it->first, &surface))
        {
            ++it;
            continue;
        }
        const uint32_t previous = m_API->GetFramebufferBinding(kGLESFramebufferDraw);
        m_API->BindFramebuffer(kGLESFramebufferDraw, it->second);
        for (int i = 0; i < it->first.colorCount && i < kMaxSupportedRenderTargets; ++i)
            GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_RENDERBUFFER, 0);
        if (it->first.depth != nullptr)
        {
            GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            GLF(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        const bool wasBound = previous == it->second;
        // The old binding is restored unless it is the framebuffer about to be deleted; in that
        // case 0 is bound and recorded, so the next Bind sees the difference.
        m_API->BindFramebuffer(kGLESFramebufferDraw, wasBound ? 0 : previous);
        int32_t name = int32_t(it->second);
        m_API->DeleteFramebuffer(name);
        if (wasBound)
            m_CurrentFramebuffer = 0;
        // erase returns the next entry, which is why only the skipping branch advances the
        // iterator.
        it = m_Cache.erase(it);
    }
    // Both answers are taken before SetActiveTargets replaces m_Pending.
    const bool pending = UsesSurface(m_Pending, &surface);
    const bool current = UsesSurface(m_Current, &surface);
    if (pending)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        SetActiveTargets(m_BackBuffer);
        // If the surface was already in use for drawing, the back buffer is bound at once so that
        // m_Current keeps no pointer to it. If it was only pending, the switch can wait for Apply.
        if (current)
            Bind(kPending);
    }
    else if (current)
        Bind(kPending);
}

// GLF reads this file's own entry-point table; files compiled after it in a batch name theirs.
#undef GLF

// Render-target binding with its back-buffer fallback, resolves and viewport, the plain binding the
// shell uses, and the blit path's quad.
#include "Runtime/Textures/RenderTargetBinding.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // The entries start null, so the queries below answer false or 0 until
    // SetRenderTextureCameraHooks fills them.
    RenderTextureCameraHooks s_CameraHooks;

    // The two flag sets number their bits differently: kBindColorDontCare is 4 but becomes 1, and
    // kBindDeviceFlag8 is 2 but becomes 8, so the bits cannot be passed straight through.
    // kBindKeepViewport has no counterpart here; SetRenderTargets reads it from the original
    // flags.
    uint32_t SetupFlagsFromBindFlags(uint32_t flags)
    {
        uint32_t setupFlags = 0;
        if (flags & kBindDeviceFlag8)
            setupFlags |= kSetupFlag8;
        if (flags & kBindColorDontCare)
            setupFlags |= kSetupColorDontCare;
        if (flags & kBindDepthDontCare)
            setupFlags |= kSetupDepthDontCare;
        if (flags & kBindDeviceFlag16)
            setupFlags |= kSetupFlag16;
        return setupFlags;
    }

    // Takes a surface's pending actions into the setup; they apply to this binding only.
    void TakePendingActions(RenderSurfaceHandle surface, uint8_t& load, uint8_t& store)
    {
        if (surface == nullptr)
            return;
        load = surface->loadState;
        store = surface->discardPending;
        surface->loadState = 0;
        surface->discardPending = 0;
    }

    void ScreenSize(GfxDevice& device, int32_t& width, int32_t& height)
    {
        if (s_CameraHooks.getScreenSize != nullptr && s_CameraHooks.getScreenSize(width, height))
            return;
        // Also reached when the hook is set but answers false. Without a back buffer the size is 0
        // x 0.
        RenderSurfaceHandle back = device.GetBackBufferColorSurface();
        width = back != nullptr ? back->width : 0;
        height = back != nullptr ? back->height : 0;
    }
}

void SetRenderTextureCameraHooks(const RenderTextureCameraHooks& hooks)
{
    s_CameraHooks = hooks;
}

int32_t ResetCamerasTargetingSurface(RenderSurfaceHandle surface)
{
    return s_CameraHooks.resetCamerasTargetingSurface != nullptr ? s_CameraHooks.resetCamerasTargetingSurface(surface) : 0;
}

bool GetCurrentCameraPixelRect(RectInt& rect)
{
    return s_CameraHooks.getCurrentCameraPixelRect != nullptr && s_CameraHooks.getCurrentCameraPixelRect(rect);
}

bool GetGrabPassCamera(GrabPassCamera& camera)
{
    return s_CameraHooks.getGrabPassCamera != nullptr && s_CameraHooks.getGrabPassCamera(camera);
}

namespace
{
    // Truncation toward zero after stepping a negative value down by just under one: the floor of
    // every value not within a float step below a whole number.
    int32_t FloorByTruncation(float value)
    {
        // A plain cast would turn -1.5 into -1; stepped down to about -2.5 it truncates to -2.
        return int32_t(value < 0.0f ? value - 0.99999994f : value);
    }
}

RectInt RoundRectToPixels(const Rectf& rect)
{
    // The far edge is rounded instead of the width, so rectangles that share an edge still meet.
    // With x 10.4 and width 5.3, x becomes 10, the far edge 15.7 becomes 16, and the width is 6,
    // where rounding the width alone would give 5.
    RectInt out;
    out.x = FloorByTruncation(rect.x + 0.5f);
    out.y = FloorByTruncation(rect.y + 0.5f);
    // The far edges are truncated: an edge below 0 lands on 0, not below it.
    out.width = int32_t(rect.x + rect.width + 0.5f) - out.x;
    out.height = int32_t(rect.y + rect.height + 0.5f) - out.y;
    return out;
}

bool RenderTexture::SetActive(RenderTexture* texture, int32_t mipLevel, int32_t cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    // Null comes back for a null texture, for a device without render-to-texture and for a failed
    // creation; these cases share the back-buffer branch, and the return value tells them apart.
    RenderTexture* created = EnsureCreated(texture);
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    if (created != nullptr)
    {
        color = created->m_ColorHandle;
        depth = created->m_DepthHandle;
        if (!created->HasMipMap())
            mipLevel = 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    // The address of created serves as a one-element texture array. Passing created instead of
    // texture records null as the active texture when the back buffer had to stand in.
    const bool bound = SetRenderTargetSurfaces(1, &color, depth, &created, mipLevel, cubeFace, flags);
    // A texture that could not be made leaves the back buffer bound; the caller must not draw
    // believing it renders into the texture.
    return bound && (texture == nullptr || created != nullptr);
}

bool RenderTexture::SetRenderTargetSurfaces(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
    RenderTexture* const* textures, int32_t mipLevel, int32_t cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool enabled = IsEnabled();
    // Without render-to-texture a single target is left, the back buffer; the caller's colours,
    // depth and textures are ignored below.
    if (!enabled)
        count = 1;
    // A count of 0 or less still binds one target, and the upper limit keeps the loops inside the
    // fixed arrays of the setup and of bound.
    count = std::clamp(count, 1, int32_t(kMaxSupportedRenderTargets));

    RenderTargetSetup setup = {};
    setup.colorCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        RenderSurfaceHandle surface = enabled && colors != nullptr ? colors[i] : nullptr;
        if (surface == nullptr)
            surface = device.GetBackBufferColorSurface();
        setup.color[i] = surface;
        TakePendingActions(surface, setup.colorLoadAction[i], setup.colorStoreAction[i]);
        // Comes after the pending actions are taken, so the flag overrides the surface's own load
        // action while that action is still used up.
        if (flags & kBindColorDontCare)
            setup.colorLoadAction[i] = kLoadActionDontCare;
    }
    setup.depth = enabled && depth != nullptr ? depth : device.GetBackBufferDepthSurface();
    TakePendingActions(setup.depth, setup.depthLoadAction, setup.depthStoreAction);
    if (flags & kBindDepthDontCare)
        setup.depthLoadAction = kLoadActionDontCare;

    setup.cubeFace = cubeFace;
    if (mipLevel < 0)
        mipLevel = 0;
    else
    {
        RenderSurfaceHandle first = setup.color[0];
        // The highest valid level is the level count minus one; the back buffer has just level 0.
        // A request past the end binds the smallest level instead of failing.
        const int32_t lastMip = first == nullptr || first->isBackBuffer ? 0 : GetMipCount(first->width, first->height, 1) - 1;
        mipLevel = std::min(mipLevel, std::max(lastMip, 0));
    }
    setup.mipLevel = mipLevel;
    setup.flags = SetupFlagsFromBindFlags(flags);

    // Slots left null here clear the matching entries of the device's active textures in
    // SetRenderTargets.
    RenderTexture* bound[kMaxSupportedRenderTargets] = {};
    for (int32_t i = 0; i < count && textures != nullptr && enabled; ++i)
        bound[i] = textures[i];
    return SetRenderTargets(setup, bound, flags);
}

bool RenderTexture::SetRenderTargets(const RenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* first = textures != nullptr ? textures[0] : nullptr;
    // Refused before anything is resolved or bound, so the previous targets stay current.
    if (first != nullptr && first->GetDimension() == kTexDim3D)
    {
        LogMessageOnce("3D RenderTexture cannot be set as active render target", kError, first->GetInstanceID());
        return false;
    }

    // This is the device's own array, which is overwritten further down. The loop needs the old
    // entries, so the resolves must come before the new setup is bound.
    RenderTexture** active = device.GetActiveRenderTextures();
    const int32_t boundCount = std::min(device.GetActiveRenderTargetCount(), int32_t(kMaxSupportedRenderTargets));
    for (int32_t i = 0; i < boundCount; ++i)
    {
        RenderSurfaceHandle surface = device.GetActiveRenderColorSurface(i);
        const RenderSurfaceHandle* end = setup.color + setup.colorCount;
        const bool staysBound = std::find(setup.color, end, surface) != end;
        // A surface that is also in the new setup will be drawn into further, so its resolve waits
        // until it leaves the binding. The depth don't-care flag forces the resolve even then.
        if (staysBound && (setup.flags & kSetupDepthDontCare) == 0)
            continue;
        if (active[i] != nullptr && active[i]->GetAntiAliasing() >= 2)
            active[i]->ResolveAntiAliasedSurface(device);
    }

    device.SetRenderTargets(setup);
    // Writes every slot, not just the first colorCount: going from four targets to one must not
    // leave three old textures recorded as active, because the loop above would resolve through
    // them next time.
    for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
        active[i] = i < setup.colorCount && textures != nullptr ? textures[i] : nullptr;

    // With these conventions a texture is rendered the way it is sampled, so the projection is
    // inverted just for textures on the other devices.
    const bool topDown = GetGraphicsCaps().usesOpenGLConventions;
    RenderSurfaceHandle color0 = setup.color[0];
    const bool backBuffer = color0 == nullptr || color0->isBackBuffer;
    if (flags & kBindKeepViewport)
    {
        // The viewport stays, but the inversion still has to follow the kind of target, or a
        // switch between texture and back buffer would draw upside down.
        device.SetInvertProjectionMatrix(backBuffer ? false : !topDown);
    }
    else if (backBuffer)
    {
        Rectf rect;
        // While a camera renders, its own viewport is used, so a return to the back buffer keeps a
        // split-screen camera inside its part; otherwise the whole screen is taken.
        const bool cameraRenders = s_CameraHooks.getRenderingCameraViewport != nullptr && s_CameraHooks.getRenderingCameraViewport(rect);
        if (!cameraRenders)
        {
            int32_t width = 0;
            int32_t height = 0;
            ScreenSize(device, width, height);
            rect = Rectf(0.0f, 0.0f, float(width), float(height));
        }
        device.SetViewport(RoundRectToPixels(rect));
        device.SetInvertProjectionMatrix(false);
    }
    else
    {
        // Each level halves the sides: a 256 x 128 surface at level 2 gets a 64 x 32 viewport.
        const uint32_t mip = uint32_t(setup.mipLevel);
        RectInt viewport;
        viewport.width = int32_t(uint32_t(color0->width) >> mip);
        viewport.height = int32_t(uint32_t(color0->height) >> mip);
        device.SetViewport(viewport);
        device.SetInvertProjectionMatrix(!topDown);
    }
    return true;
}

void SetRenderTargets(GfxDevice& device, int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
    int32_t cubeFace, uint32_t flags)
{
    RenderTargetSetup setup = {};
    // A count of 0 is allowed here, unlike in the RenderTexture form, and then colors is not read.
    // Null surfaces are passed on as they are.
    setup.colorCount = std::clamp(count, 0, int32_t(kMaxSupportedRenderTargets));
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        setup.color[i] = colors[i];
        TakePendingActions(colors[i], setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = depth;
    TakePendingActions(depth, setup.depthLoadAction, setup.depthStoreAction);
    setup.mipLevel = mipLevel;
    setup.cubeFace = cubeFace;
    // These are already RenderTargetSetupFlags bits, so they are not translated as the binding
    // flags are.
    setup.flags = flags;
    device.SetRenderTargets(setup);
}

void DrawBlitQuad(GfxDevice& device, const VertexChannelBindings* channels, bool flip, float u, float v)
{
    // Flipping exchanges the vertical coordinates and leaves the positions alone: with v = 1 the
    // bottom edge reads 1 and the top edge 0.
    const float bottom = flip ? v : 0.0f;
    const float top = flip ? 0.0f : v;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The corners run bottom left, top left, top right, bottom right, and each texture coordinate
    // is set before the vertex it belongs to.
    device.ImmediateTexCoordAll(0.0f, bottom, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, top, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(u, top, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(u, bottom, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

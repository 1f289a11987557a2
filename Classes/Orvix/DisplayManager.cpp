// The display manager, its connections and the engine's entry points.
#include "Classes/Orvix/DisplayManager.h"

#include <cstdio>
#include <cstring>

#include "Classes/Orvix/GlesHelper.h"
#include "Classes/Orvix/MetalHelper.h"
#include "Platform/Host/Metal/HostMetalLayer.h"
#include "Platform/Metal/MetalCommands.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Host/HostAssert.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"

namespace
{
    // What a surface rebuild re-creates, from the new parameters against the surface's current ones;
    // the new parameters are stored on the surface. A size change rebuilds target and depth; else
    // the sample count, the depth switch and the video cache decide. On Metal the layer's pixel
    // format follows sRGB, so there a change of it rebuilds the target too.
    struct RebuildPlan
    {
        // Compares the layer's present size with the stored one; when set, target and depth are
        // set as well.
        bool systemSizeChanged;
        // Rebuilds something only on Metal; on OpenGL ES the new value is just stored.
        bool srgbChanged;
        bool target;
        bool depth;
    };

    // Compares and stores in one go, so the caller must act on the plan: a second call with the
    // same parameters and whole-pixel sizes finds nothing to do.
    RebuildPlan PlanSurfaceRebuild(OrvixDisplaySurfaceBase& surface, const RenderingSurfaceParams& params, float newWidth, float newHeight,
        bool msaaSupported, bool srgbRebuildsTarget)
    {
        RebuildPlan plan{};
        plan.systemSizeChanged = float(surface.systemWidth) != newWidth || float(surface.systemHeight) != newHeight;
        plan.srgbChanged = params.srgb != surface.srgb;
        // Without multisampling support a requested sample count is ignored, and 0 is stored
        // below.
        const bool msaaChanged = msaaSupported && surface.msaaSampleCount != params.msaaSampleCount;
        // A request of zero or less means the system size. With a 1024x768 target on a 2048x1536
        // screen, asking for 1024x768 rebuilds nothing, while -1 for both rebuilds at 2048x1536.
        if ((params.renderW > 0 && uint32_t(params.renderW) != surface.targetWidth) ||
            (params.renderH > 0 && uint32_t(params.renderH) != surface.targetHeight) ||
            (params.renderW <= 0 && surface.targetWidth != surface.systemWidth) || plan.systemSizeChanged ||
            (params.renderH <= 0 && surface.targetHeight != surface.systemHeight) || (srgbRebuildsTarget && plan.srgbChanged))
            plan.target = plan.depth = true;
        else
        {
            // Colour and depth attachments of one framebuffer need matching sample counts, so a
            // new count rebuilds both; the depth switch and the video cache each touch only their
            // own buffer.
            plan.depth = msaaChanged || params.noDepthAndStencil != surface.noDepthAndStencil;
            plan.target = msaaChanged || params.useVideoTextureCache != surface.useVideoTextureCache;
        }
        // The stores come after all the tests, which need the old values.
        surface.noDepthAndStencil = params.noDepthAndStencil;
        surface.systemWidth = uint32_t(newWidth);
        surface.systemHeight = uint32_t(newHeight);
        // Relies on systemWidth having just been updated: a request of -1 on a layer now 2048 wide
        // gives a 2048 target.
        surface.targetWidth = params.renderW > 0 ? uint32_t(params.renderW) : surface.systemWidth;
        surface.targetHeight = params.renderH > 0 ? uint32_t(params.renderH) : surface.systemHeight;
        surface.msaaSampleCount = msaaSupported ? params.msaaSampleCount : 0;
        surface.useVideoTextureCache = params.useVideoTextureCache;
        surface.srgb = params.srgb;
        return plan;
    }

    // Runs the re-creations in their order and counts them. The engine's depth surface wraps the
    // depth renderbuffer, so any rebuild needs new engine buffers too.
    template<class System, class Target, class Depth, class Engine>
    void RunSurfaceRebuild(DisplayConnection::Rebuilds& counts, bool system, bool target, bool depth, System makeSystem, Target makeTarget,
        Depth makeDepth, Engine makeEngine)
    {
        // A plan with only depth set runs makeDepth and makeEngine, so those two counters rise by
        // one and the others stay.
        if (system)
        {
            makeSystem();
            ++counts.system;
        }
        if (target)
        {
            makeTarget();
            ++counts.target;
        }
        if (depth)
        {
            makeDepth();
            ++counts.depth;
        }
        if (system || target || depth)
        {
            makeEngine();
            ++counts.engine;
        }
    }

    // Null before Initialize and after Shutdown; the entry points below can be called in either
    // state.
    DisplayManager* s_Instance = nullptr;
    // Any hook may be null; each use tests it first.
    DisplayEngineHooks s_DisplayEngineHooks;
    // Contexts the connections made themselves (the main display's belongs to the engine).
    std::vector<HostEAGLContext*> s_OwnedContexts;

    // Finds the connection for an entry point. An unknown screen, or no manager, logs an error
    // naming that entry point and gives null, so callers must test the result.
    DisplayConnection* KnownDisplay(const void* screen, const char* entry)
    {
        DisplayConnection* connection = s_Instance != nullptr ? s_Instance->Display(screen) : nullptr;
        if (connection == nullptr)
        {
            char text[160];
            std::snprintf(text, sizeof(text), "%s: the screen is not a connected display", entry);
            ErrorString(text);
        }
        return connection;
    }

    // Makes a display's view and surface on first use and returns early once they exist. This is
    // why a mere size query can create rendering objects.
    void EnsureDisplayRendering(DisplayConnection& connection)
    {
        if (connection.View() == nullptr)
            connection.CreateView();
        // Records start zeroed, so a nonzero framebuffer shows that the surface has been built.
        if (OrvixDisplaySurfaceGLES* surface = connection.SurfaceGLES())
            if (surface->systemFramebuffer != 0)
                return;
        // The Metal system texture exists only inside a frame, so the layer serves as the sign
        // here.
        if (OrvixDisplaySurfaceMTL* surface = connection.SurfaceMTL())
            if (surface->layer != nullptr)
                return;
        // In order: no multisampling, native width and height (-1), the engine's sRGB choice,
        // depth kept, and no video texture cache.
        RenderingSurfaceParams params = {0, -1, -1, s_DisplayEngineHooks.srgbRendering != nullptr && s_DisplayEngineHooks.srgbRendering() ? 1 : 0, 0, 0};
        connection.RecreateSurface(params);
        // Puts the main display's context back and restarts its frame rendering, so that the
        // engine's next draws go to the main display and not to the one just made.
        MakeCurrentEAGLContext(GetMainDisplayContextGLES());
        if (s_Instance != nullptr && s_Instance->MainDisplay() != nullptr)
        {
            if (OrvixDisplaySurfaceGLES* main = s_Instance->MainDisplay()->SurfaceGLES())
                StartFrameRenderingGLES(main);
            if (OrvixDisplaySurfaceMTL* main = s_Instance->MainDisplay()->SurfaceMTL())
                StartFrameRenderingMTL(main);
        }
    }
}

// ---- DisplayConnection ----

DisplayConnection::DisplayConnection(HostScreen* screen) : m_Screen(screen)
{
    // Converts points to pixels: 375 points at scale 2 are 750. The screen must not be null, which
    // RegisterScreen checks.
    m_ScreenWidth = screen->widthPoints * screen->scale;
    m_ScreenHeight = screen->heightPoints * screen->scale;
}

DisplayConnection::~DisplayConnection()
{
    DestroySurface();
}

void DisplayConnection::DestroySurface()
{
    if (m_Surface == nullptr)
        return;
    if (OrvixDisplaySurfaceGLES* surface = SurfaceGLES())
    {
        // The surface's objects go first, while the context they belong to is still there.
        DestroySystemSurfaceGLES(surface);
        DestroyTargetSurfaceGLES(surface);
        DestroyDepthBufferGLES(surface);
        DestroyEngineBuffersGLES(surface);
        // Only contexts made by a connection are listed, so one supplied by the engine is not
        // found and stays alive. The loop must end after the erase, which invalidates the
        // iterator.
        for (auto it = s_OwnedContexts.begin(); it != s_OwnedContexts.end(); ++it)
            if (*it == surface->context)
            {
                s_OwnedContexts.erase(it);
                HostEAGLContext::Release(surface->context);
                break;
            }
        delete surface;
    }
    else if (OrvixDisplaySurfaceMTL* metal = SurfaceMTL())
    {
        DestroySystemSurfaceMTL(metal);
        ReleaseSurfaceMTL(metal);
        delete metal;
    }
    // Lets InitRendering make a fresh record later.
    m_Surface = nullptr;
}

// The api field decides which type the record was allocated as, so it must be set before either
// accessor is used. For an existing surface exactly one of the two accessors gives a result.
OrvixDisplaySurfaceMTL* DisplayConnection::SurfaceMTL() const
{
    if (m_Surface == nullptr || m_Surface->api != apiMetal)
        return nullptr;
    return static_cast<OrvixDisplaySurfaceMTL*>(m_Surface);
}

OrvixDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    if (m_Surface == nullptr || m_Surface->api == apiMetal)
        return nullptr;
    return static_cast<OrvixDisplaySurfaceGLES*>(m_Surface);
}

// The view is kept but not owned. A view without a layer leaves the size taken from the screen.
void DisplayConnection::CreateWithView(DisplayView* view)
{
    m_View = view;
    if (view != nullptr && view->layer != nullptr)
    {
        // Rounds to whole points before scaling: 374.6 points at scale 2 give 375 * 2 = 750
        // pixels, not 749.
        m_ScreenWidth = float(int32_t(view->layer->BoundsWidth() + 0.5f)) * view->contentScaleFactor;
        m_ScreenHeight = float(int32_t(view->layer->BoundsHeight() + 0.5f)) * view->contentScaleFactor;
    }
}

// For a display nobody gave a view. The connection owns both the view and its layer, and the view
// holds only a bare pointer to the layer, so the two must live together.
void DisplayConnection::CreateView()
{
    if (m_View != nullptr)
        return;
    const float scale = GetScreenScale(m_Screen);
    m_OwnLayer.reset(new HostEAGLLayer(m_Screen->widthPoints, m_Screen->heightPoints, scale));
    m_OwnView.reset(new DisplayView());
    m_OwnView->layer = m_OwnLayer.get();
    m_OwnView->contentScaleFactor = scale;
    CreateWithView(m_OwnView.get());
}

// Makes just the record with its layer, context or device; the buffers come from RecreateSurface.
// An existing record is left alone.
void DisplayConnection::InitRendering()
{
    if (m_Surface != nullptr)
        return;
    const int api = GetDisplayRenderingAPI();
    if (api == apiMetal)
    {
        OrvixDisplaySurfaceMTL* metal = new OrvixDisplaySurfaceMTL();
        // Zeroed fields read as "not built yet" in the later tests. This works only while the
        // record is plain data: a member with a constructor would be overwritten.
        std::memset(static_cast<void*>(metal), 0, sizeof(*metal));
        metal->layer = m_View != nullptr ? m_View->metalLayer : nullptr;
        // The record takes its own reference to the engine's device.
        metal->device = mtl::Retain(s_DisplayEngineHooks.metalDevice != nullptr ? s_DisplayEngineHooks.metalDevice() : nullptr);
        metal->commandQueue = mtl::Send(metal->device, &mtl::Device::NewCommandQueue);
        metal->api = api;
        m_Surface = metal;
        return;
    }
    OrvixDisplaySurfaceGLES* surface = new OrvixDisplaySurfaceGLES();
    std::memset(static_cast<void*>(surface), 0, sizeof(*surface));
    surface->layer = m_View != nullptr ? m_View->layer : nullptr;
    // Without a manager the connection counts as the main display.
    const bool main = s_Instance == nullptr || s_Instance->MainDisplay() == this;
    HostEAGLContext* engineContext = s_DisplayEngineHooks.mainContext != nullptr ? s_DisplayEngineHooks.mainContext() : nullptr;
    // The main display renders in the engine's context: framebuffers are not shared between
    // contexts, and the engine draws into this display's framebuffers.
    if (main && engineContext != nullptr)
        surface->context = engineContext;
    else
    {
        surface->context = CreateEAGLContext(GetMainDisplayContextGLES(), api == apiOpenGLES2 ? 2 : 3);
        // Listed so that DestroySurface knows to release it.
        if (surface->context != nullptr)
            s_OwnedContexts.push_back(surface->context);
    }
    // The first context of the main display becomes the one that other displays are created
    // against and that EnsureDisplayRendering returns to.
    if (main && GetMainDisplayContextGLES() == nullptr)
        SetMainDisplayContextGLES(surface->context);
    surface->api = api;
    m_Surface = surface;
}

// Serves both the first build and later changes. On a zeroed record with a 2048x1536 layer the
// size differs, so system, target, depth and engine buffers are each made once.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    if (SurfaceMTL() != nullptr)
    {
        RecreateSurfaceMTL(params);
        return;
    }
    OrvixDisplaySurfaceGLES* surface = SurfaceGLES();
    // Without a context or a layer the record stays, but nothing is built.
    if (surface == nullptr || surface->context == nullptr || surface->layer == nullptr)
        return;
    HostEAGLLayer* layer = surface->layer;
    const float scale = GetScreenScale(m_Screen);
    const float newWidth = layer->BoundsWidth() * scale, newHeight = layer->BoundsHeight() * scale;
    m_ScreenWidth = newWidth;
    m_ScreenHeight = newHeight;
    // The layer's pixel size follows the screen's scale.
    layer->SetContentsScale(scale);

    const RebuildPlan plan = PlanSurfaceRebuild(*surface, params, newWidth, newHeight, IsMSAASupportedGLES(), false);
    // The plan holds the outcome of the size comparison, since the stored size has already been
    // replaced by the new one.
    const bool recreateSystem = plan.systemSizeChanged || surface->systemFramebuffer == 0;
    RunSurfaceRebuild(m_Rebuilds, recreateSystem, plan.target, plan.depth, [&] { CreateSystemSurfaceGLES(surface); },
        [&] { CreateTargetSurfaceGLES(surface); }, [&] { CreateDepthBufferGLES(surface); }, [&] { CreateEngineBuffersGLES(surface); });
}

// The same decisions as for OpenGL ES over the Metal record; the system handle is the drawable's
// texture, which exists only inside a frame.
void DisplayConnection::RecreateSurfaceMTL(const RenderingSurfaceParams& params)
{
    OrvixDisplaySurfaceMTL* surface = SurfaceMTL();
    if (surface->layer == nullptr)
        return;
    // The layer's size is taken as it stands, with no screen scale applied as on the OpenGL ES
    // path.
    const float newWidth = float(surface->layer->GetWidth()), newHeight = float(surface->layer->GetHeight());
    m_ScreenWidth = newWidth;
    m_ScreenHeight = newHeight;
    const RebuildPlan plan = PlanSurfaceRebuild(*surface, params, newWidth, newHeight, IsMSAASupportedGLES(), true);
    // The layer's pixel format follows sRGB, so a change of it configures the layer again.
    const bool recreateSystem = plan.systemSizeChanged || plan.srgbChanged || surface->systemColorTexture == nullptr;
    RunSurfaceRebuild(m_Rebuilds, recreateSystem, plan.target, plan.depth, [&] { CreateSystemSurfaceMTL(surface); },
        [&] { CreateTargetSurfaceMTL(surface); }, [&] { CreateDepthBufferMTL(surface); }, [&] { CreateEngineBuffersMTL(surface); });
}

// Only notes the request. Present applies it after the frame is shown, so the buffers are not
// replaced while a frame is being drawn; of several requests in one frame the last one wins.
void DisplayConnection::RequestRenderingResolution(float width, float height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::CaptureUnpresented()
{
    // The capture sits in the present's preparation, after the resolve and before anything reaches
    // the screen, so the preparation alone takes it.
    if (m_Surface == nullptr || !IsScreenCapturePending())
        return;
    if (OrvixDisplaySurfaceMTL* metal = SurfaceMTL())
        PreparePresentMTL(metal);
    else
        PreparePresentGLES(SurfaceGLES());
}

void DisplayConnection::Present()
{
    if (m_Surface == nullptr)
        return;
    if (OrvixDisplaySurfaceMTL* metal = SurfaceMTL())
    {
        PreparePresentMTL(metal);
        PresentMTL(metal);
    }
    else
    {
        PreparePresentGLES(SurfaceGLES());
        PresentGLES(SurfaceGLES());
    }
    OrvixDisplaySurfaceBase* surface = m_Surface;
    if (m_NeedRecreateSurface)
    {
        // Changes the size alone and carries over the surface's other settings. The cache flag is
        // derived from whether a cache exists.
        RenderingSurfaceParams params = {surface->msaaSampleCount, int32_t(m_RequestedWidth), int32_t(m_RequestedHeight), surface->srgb,
            surface->noDepthAndStencil, surface->videoTextureCache != nullptr ? 1 : 0};
        RecreateSurface(params);
        m_NeedRecreateSurface = false;
        // Records the size really applied: after a request of 0x0 these hold the native size. The
        // surface pointer is still valid because a rebuild reuses the record.
        m_RequestedWidth = float(surface->targetWidth);
        m_RequestedHeight = float(surface->targetHeight);
    }
}

// ---- DisplayManager ----

void DisplayManager::Initialize(const std::vector<HostScreen*>& screens)
{
    // A second call is reported and leaves the existing manager as it was.
    if (s_Instance != nullptr)
    {
        ReportHostAssertion("[DisplayManager Initialize] called after creating handler", __FILE__, __LINE__);
        return;
    }
    // Set before the screens are registered, because RegisterScreen updates the camera's display
    // count only for the current instance.
    s_Instance = new DisplayManager();
    for (HostScreen* screen : screens)
        s_Instance->RegisterScreen(screen);
    // The first screen of the list becomes the main display.
    s_Instance->m_MainDisplay = screens.empty() ? nullptr : s_Instance->Display(screens.front());
    // A camera aimed at a display this device lacks turns itself off; the count follows every
    // connection made or dropped.
    SetCameraDisplayCount(s_Instance->DisplayCount());
}

DisplayManager* DisplayManager::Instance()
{
    return s_Instance;
}

void DisplayManager::Shutdown()
{
    SetCameraDisplayCount(1);
    // Destroys every connection, and with them their surfaces and the contexts they made.
    delete s_Instance;
    s_Instance = nullptr;
    // Cleared last, since the context it names may have been released with its connection.
    SetMainDisplayContextGLES(nullptr);
}

void DisplayManager::RegisterScreen(HostScreen* screen)
{
    // A null or already registered screen is ignored, so each screen has one connection.
    if (screen == nullptr || Display(screen) != nullptr)
        return;
    // Appending keeps the order of connection, which ScreenAt and DisplayList expose. No surface
    // is made yet.
    m_Connections.emplace_back(screen, std::unique_ptr<DisplayConnection>(new DisplayConnection(screen)));
    if (this == s_Instance)
        SetCameraDisplayCount(DisplayCount());
}

void DisplayManager::ScreenDidConnect(HostScreen* screen)
{
    RegisterScreen(screen);
    UpdateDisplayListInEngine();
}

void DisplayManager::ScreenDidDisconnect(HostScreen* screen)
{
    for (auto it = m_Connections.begin(); it != m_Connections.end(); ++it)
    {
        if (it->first != screen)
            continue;
        // The main screen's connection stays (the window system moves the window to another screen):
        // the engine always has a main display to render to.
        if (m_MainDisplay == it->second.get())
            return;
        // The engine must let go of the colour and depth buffers before the erase destroys them. A
        // display that never rendered has no surface and nothing to detach.
        if (OrvixDisplaySurfaceBase* surface = it->second->Surface())
            if (s_DisplayEngineHooks.detachSurfaces != nullptr)
                s_DisplayEngineHooks.detachSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
        // Destroys the connection and invalidates the iterator, hence the break below.
        m_Connections.erase(it);
        if (this == s_Instance)
            SetCameraDisplayCount(DisplayCount());
        break;
    }
    UpdateDisplayListInEngine();
}

void DisplayManager::UpdateDisplayListInEngine() const
{
    if (s_DisplayEngineHooks.updateDisplayList == nullptr)
        return;
    // A local list, so the pointer passed to the hook is good only during the call.
    const std::vector<void*> screens = DisplayList();
    s_DisplayEngineHooks.updateDisplayList(screens.data(), int32_t(screens.size()));
}

HostScreen* DisplayManager::ScreenAt(int index) const
{
    return index >= 0 && size_t(index) < m_Connections.size() ? m_Connections[size_t(index)].first : nullptr;
}

// The pointer is compared and never dereferenced, so any handle may be passed; one that matches no
// connection gives null.
DisplayConnection* DisplayManager::Display(const void* screen) const
{
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

// Displays not yet used for rendering have no surface and are skipped. The block must not add or
// remove connections, as that would invalidate the walk.
void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const
{
    for (const auto& entry : m_Connections)
        if (entry.second->Surface() != nullptr)
            block(*entry.second);
}

void DisplayManager::StartFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& connection) {
        if (OrvixDisplaySurfaceGLES* surface = connection.SurfaceGLES())
            StartFrameRenderingGLES(surface);
        if (OrvixDisplaySurfaceMTL* surface = connection.SurfaceMTL())
            StartFrameRenderingMTL(surface);
    });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& connection) {
        if (OrvixDisplaySurfaceGLES* surface = connection.SurfaceGLES())
            EndFrameRenderingGLES(surface);
        if (OrvixDisplaySurfaceMTL* surface = connection.SurfaceMTL())
            EndFrameRenderingMTL(surface);
    });
}

void DisplayManager::Present()
{
    FrameTraceMark("DisplayManager::Present");
    // Each display's waiting resolution request is applied in this call as well.
    EnumerateDisplays([](DisplayConnection& connection) { connection.Present(); });
}

void DisplayManager::CaptureUnpresentedFrame()
{
    if (m_MainDisplay != nullptr)
        m_MainDisplay->CaptureUnpresented();
}

std::vector<void*> DisplayManager::DisplayList() const
{
    std::vector<void*> list;
    for (const auto& entry : m_Connections)
        list.push_back(entry.first);
    return list;
}

// ---- entry points ----

int GetDisplayCount()
{
    return s_Instance != nullptr ? s_Instance->DisplayCount() : 0;
}

bool IsDisplayAvailable(const void* screen)
{
    return s_Instance != nullptr && s_Instance->DisplayAvailable(screen);
}

namespace
{
    // A display's system (layer) size or its rendering (target) size, its surface made first.
    void ReadDisplaySize(const void* screen, const char* entry, bool target, int* width, int* height)
    {
        DisplayConnection* connection = KnownDisplay(screen, entry);
        // On an early return the outputs keep their values, so callers should set them beforehand.
        if (connection == nullptr || width == nullptr || height == nullptr)
            return;
        // May create the surface, so that even the first query has a size to report.
        EnsureDisplayRendering(*connection);
        if (OrvixDisplaySurfaceBase* surface = connection->Surface())
        {
            *width = int(target ? surface->targetWidth : surface->systemWidth);
            *height = int(target ? surface->targetHeight : surface->systemHeight);
        }
    }
}

void GetDisplaySystemResolution(const void* screen, int* width, int* height)
{
    ReadDisplaySize(screen, "GetDisplaySystemResolution", false, width, height);
}

void GetDisplayRenderingResolution(const void* screen, int* width, int* height)
{
    ReadDisplaySize(screen, "GetDisplayRenderingResolution", true, width, height);
}

// Either output may be null, and both stay untouched for an unknown screen. The buffers are
// replaced by any surface rebuild, so callers should ask again and not keep them.
void GetDisplayRenderBuffers(const void* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DisplayConnection* connection = KnownDisplay(screen, "GetDisplayRenderBuffers");
    if (connection == nullptr)
        return;
    EnsureDisplayRendering(*connection);
    OrvixDisplaySurfaceBase* surface = connection->Surface();
    if (surface == nullptr)
        return;
    if (color != nullptr)
        *color = surface->engineColorBuffer;
    if (depth != nullptr)
        *depth = surface->engineDepthBuffer;
}

void SetDisplayRenderingResolution(const void* screen, int width, int height)
{
    DisplayConnection* connection = KnownDisplay(screen, "SetDisplayRenderingResolution");
    if (connection == nullptr)
        return;
    // The surface has to exist, because Present skips displays without one and a request would
    // then wait unapplied.
    EnsureDisplayRendering(*connection);
    // The main display's size is the engine's to change, so the request goes through the hook;
    // other displays keep it in their connection until the next Present.
    if (connection == s_Instance->MainDisplay())
    {
        if (width == 0 || height == 0)
            std::printf("Requesting Native Resolution\n");
        else
            std::printf("Requesting Resolution: %ux%u\n", unsigned(width), unsigned(height));
        if (s_DisplayEngineHooks.requestMainResolution != nullptr)
            s_DisplayEngineHooks.requestMainResolution(width, height);
        return;
    }
    connection->RequestRenderingResolution(float(width), float(height));
}

HostEAGLContext* GetRenderingContextGLES()
{
    return GetMainDisplayContextGLES();
}

float GetScreenScale(const HostScreen* screen)
{
    return screen != nullptr ? screen->scale : 1.0f;
}

void StartDisplaysFrameRendering()
{
    if (s_Instance != nullptr)
        s_Instance->StartFrameRendering();
}

// Replaces the whole set. InitRendering reads the API, device and context hooks just once per
// surface, so they must be in place before the first surface is made.
void SetDisplayEngineHooks(const DisplayEngineHooks& hooks)
{
    s_DisplayEngineHooks = hooks;
}

// The hook takes precedence over the player's own selection. An existing surface keeps the API it
// was made with.
int GetDisplayRenderingAPI()
{
    return s_DisplayEngineHooks.selectedAPI != nullptr ? s_DisplayEngineHooks.selectedAPI() : OrvixSelectedRenderingAPI();
}

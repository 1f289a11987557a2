// The headless host's display over the display manager.
#include "Classes/HeadlessDisplay.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "Platform/Host/SDL/SDLHost.h"

#include "Classes/HeadlessGLContext.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/GlesHelper.h"
#include "Classes/OrvixView.h"
#include "Platform/Host/EGL/HostEAGL.h"
#include "Platform/Host/EGL/HostEGL.h"
#include "Platform/Host/HostScreenEvents.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
    HostScreen s_Screen;
    // Every other screen the run has seen, at a stable address: a screen gone stays here, so a handle
    // a script kept never names a screen that came later.
    std::deque<HostScreen> s_OtherScreens;
    HeadlessDisplayOptions s_DisplayOptions;
    // The windows of secondary screens, by screen; null for one whose window could not be opened.
    std::vector<std::pair<const HostScreen*, void*>> s_ScreenWindows;
    std::vector<unsigned char> s_ScreenPixels;
    // Ended by ShutdownHeadlessDisplay only: the engine's quit ends the process without it, and the
    // view's layer must not be destroyed by static destructors after the GL layer is gone.
    OrvixView* s_OrvixView = nullptr;
    HostEAGLContext* s_EngineContext = nullptr;
    bool s_Installed = false;
    int s_API = 0;

    int SelectedAPI()
    {
        return s_API;
    }

    bool GraphicsInited()
    {
        return s_API != 0;
    }

    HostEAGLLayer* Layer()
    {
        return s_OrvixView != nullptr ? s_OrvixView->GLLayer() : nullptr;
    }

    HostEAGLContext* EngineContext()
    {
        if (s_EngineContext == nullptr && GetHeadlessMasterContext() != nullptr)
            s_EngineContext = HostEAGLContext::Wrap(GetHeadlessMasterContext(), GetHeadlessMasterSurface(), GetHeadlessMasterAPI());
        return s_EngineContext;
    }

    GfxDeviceGLES* DeviceGLES()
    {
        if (!IsGfxDeviceCreated())
            return nullptr;
        GfxDevice& device = GetRealGfxDevice();
        const int renderer = device.GetRenderer();
        if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x)
            return nullptr;
        return static_cast<GfxDeviceGLES*>(&device);
    }

    // The main screen's size belongs to the screen manager; the next repaint rebuilds the surface.
    void RequestMainResolution(int width, int height)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetRequestedResolution(width > 0 && height > 0 ? width : 0, width > 0 && height > 0 ? height : 0,
                screen->GetFullscreen() ? 1 : 0, -1);
    }

    // The pair becomes the device's back buffer and the screen takes the colour surface's size.
    void InstallBackBuffer(const OrvixDisplaySurfaceGLES& surface)
    {
        if (surface.engineColorBuffer == nullptr || surface.engineDepthBuffer == nullptr)
            return;
        if (GfxDeviceGLES* device = DeviceGLES())
        {
            device->GetFramebufferState().SetBackBuffer(*static_cast<RenderSurfaceGLES*>(surface.engineColorBuffer),
                *static_cast<RenderSurfaceGLES*>(surface.engineDepthBuffer), GetEngineFramebufferGLES(&surface));
            device->GetFramebufferState().InvalidateState();
        }
        SetScreenSize(surface.engineColorBuffer->width, surface.engineColorBuffer->height);
    }

    // The GPU is done with the buffers before any camera lets go of them.
    void DetachDisplaySurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        if (GLESEntryPoints* table = GetGLESEntryPoints())
            if (EngineContext() != nullptr)
                reinterpret_cast<PFNGLFINISHPROC>(table->GetFunction(kGLES_glFinish))();
        DetachSurfaces(color, depth);
    }

    void ConnectScreen(float widthPoints, float heightPoints, float scale, int32_t systemDisplay)
    {
        DisplayManager* manager = DisplayManager::Instance();
        if (manager == nullptr)
            return;
        HostScreen screen;
        screen.widthPoints = widthPoints;
        screen.heightPoints = heightPoints;
        screen.scale = scale;
        screen.systemDisplay = systemDisplay;
        s_OtherScreens.push_back(screen);
        manager->ScreenDidConnect(&s_OtherScreens.back());
    }

    // The main screen (0) never goes; an index past the screens is no screen.
    void DisconnectScreen(int32_t index)
    {
        DisplayManager* manager = DisplayManager::Instance();
        HostScreen* screen = manager != nullptr && index > 0 ? manager->ScreenAt(index) : nullptr;
        if (screen != nullptr)
            manager->ScreenDidDisconnect(screen);
    }

    void SurfaceRecreated(DisplayConnection& main)
    {
        if (OrvixDisplaySurfaceGLES* surface = main.SurfaceGLES())
            InstallBackBuffer(*surface);
    }
}

void InstallHeadlessDisplay(const HeadlessDisplayOptions& options)
{
    if (s_Installed)
        return;
    s_Installed = true;
    s_Screen.widthPoints = options.widthPoints;
    s_Screen.heightPoints = options.heightPoints;
    s_Screen.scale = options.scale;
    DisplayEngineHooks hooks;
    hooks.mainContext = &EngineContext;
    hooks.selectedAPI = &SelectedAPI;
    hooks.srgbRendering = &IsLinearColorSpace;
    hooks.requestMainResolution = &RequestMainResolution;
    hooks.detachSurfaces = &DetachDisplaySurfaces;
    hooks.updateDisplayList = &UpdateDisplayListInEngine;
    SetDisplayEngineHooks(hooks);
    s_OtherScreens.assign(options.otherScreens.begin(), options.otherScreens.end());
    s_DisplayOptions = options;
    GetHostScreenHooks().connect = &ConnectScreen;
    GetHostScreenHooks().disconnect = &DisconnectScreen;
    std::vector<HostScreen*> screens = {&s_Screen};
    for (HostScreen& screen : s_OtherScreens)
        screens.push_back(&screen);
    DisplayManager::Initialize(screens);
    // This host renders with OpenGL ES whichever of its versions the start-up picks.
    OrvixRenderingView::InitializeForAPI(apiOpenGLES3);
    OrvixViewHooks viewHooks;
    viewHooks.graphicsInited = &GraphicsInited;
    viewHooks.surfaceRecreated = &SurfaceRecreated;
    viewHooks.beforeRecreate = options.beforeRecreate;
    viewHooks.afterRecreate = options.afterRecreate;
    viewHooks.redrawUnpresented = options.redrawUnpresented;
    s_OrvixView = new OrvixView(options.widthPoints, options.heightPoints, options.scale, viewHooks);
    DisplayManager::Instance()->MainDisplay()->CreateWithView(&s_OrvixView->GetDisplayView());
}

void HeadlessDisplayGraphicsInited()
{
    HeadlessDisplayGraphicsInitedForAPI(OrvixSelectedRenderingAPI());
}

void HeadlessDisplayGraphicsInitedForAPI(int api)
{
    DisplayManager* manager = DisplayManager::Instance();
    if (manager == nullptr || manager->MainDisplay() == nullptr || (api != apiOpenGLES2 && api != apiOpenGLES3))
        return;
    s_API = api;
    InitRenderingGLES(api);
    DisplayConnection& main = *manager->MainDisplay();
    main.InitRendering();
    if (OrvixDisplaySurfaceBase* surface = main.Surface())
        surface->allowScreenCapture = 1;
    if (s_OrvixView != nullptr)
        s_OrvixView->RecreateGLESSurface();
}

bool RecreateHeadlessSurfaceIfNeeded(int32_t windowWidth, int32_t windowHeight)
{
    if (s_OrvixView == nullptr || !GraphicsInited())
        return false;
    if (windowWidth > 0 && windowHeight > 0)
        s_OrvixView->SetBounds(float(windowWidth) / s_Screen.scale, float(windowHeight) / s_Screen.scale);
    s_OrvixView->LayoutSubviews();
    return s_OrvixView->RecreateGLESSurfaceIfNeeded();
}

void HeadlessDisplayWillRotate(int32_t to, int32_t from)
{
    if (s_OrvixView == nullptr)
        return;
    s_OrvixView->WillRotateToOrientation(to, from);
    if (to < 1 || to > 4)
        return;
    const bool landscape = to == 3 || to == 4;
    const float width = s_OrvixView->BoundsWidth();
    const float height = s_OrvixView->BoundsHeight();
    if (width != height && (width > height) != landscape)
        s_OrvixView->SetBounds(height, width);
}

void HeadlessDisplayLayout()
{
    if (s_OrvixView != nullptr)
        s_OrvixView->LayoutSubviews();
}

void HeadlessDisplayDidRotate()
{
    if (s_OrvixView != nullptr)
        s_OrvixView->DidRotate();
}

bool TurnWindowToOrientation(SDLHost& window, int32_t orientation)
{
    if (orientation < 1 || orientation > 4)
        return false;
    int32_t width = 0, height = 0;
    window.GetPixelSize(width, height);
    const bool landscape = orientation == 3 || orientation == 4;
    if (width <= 0 || height <= 0 || width == height || (width > height) == landscape)
        return false;
    window.SetSize(height, width);
    return true;
}

void GetHeadlessViewBounds(float& outWidth, float& outHeight)
{
    outWidth = s_OrvixView != nullptr ? s_OrvixView->BoundsWidth() : 0.0f;
    outHeight = s_OrvixView != nullptr ? s_OrvixView->BoundsHeight() : 0.0f;
}

void AttachHeadlessWindowDrawable(void* windowSurface, HostEAGLLayer::SwapFunction swap, void* userData)
{
    if (HostEAGLLayer* layer = Layer())
        layer->AttachWindowDrawable(windowSurface, swap, userData);
    // The engine's context stays current on the window's surface, so the present draws on it without
    // a switch of surfaces (on Mesa's software driver a switch to the window took milliseconds).
    if (HostEAGLContext* context = EngineContext())
        context->SetOwnSurface(windowSurface != nullptr ? windowSurface : GetHeadlessMasterSurface());
}

void GetHeadlessWindowDrawable(void*& windowSurface, HostEAGLLayer::SwapFunction& swap, void*& userData)
{
    HostEAGLLayer* layer = Layer();
    windowSurface = layer != nullptr ? layer->WindowSurface() : nullptr;
    swap = layer != nullptr ? layer->WindowSwap() : nullptr;
    userData = layer != nullptr ? layer->WindowSwapUserData() : nullptr;
}

namespace
{
    // A layer's drawable read in the context that draws on it, the engine's context current again
    // afterwards.
    bool ReadLayerPixels(HostEAGLLayer* layer, HostEAGLContext* context, int& width, int& height, unsigned char* pixels, unsigned long capacity)
    {
        GLESEntryPoints* table = GetGLESEntryPoints();
        if (layer == nullptr || table == nullptr || context == nullptr || layer->Drawable() == nullptr)
            return false;
        width = layer->PixelWidth();
        height = layer->PixelHeight();
        if (pixels == nullptr || capacity < (unsigned long)(width) * (unsigned long)(height) * 4ul)
            return false;
        GLESEntryPoints& api = *table;
        // The layer's drawable owns framebuffer 0 while it is current.
        HostEGL::MakeCurrent(layer->Drawable(), context->Native());
        const uint32_t previousRead = api.GetFramebufferBinding(kGLESFramebufferRead);
        api.BindFramebuffer(kGLESFramebufferRead, 0);
        reinterpret_cast<PFNGLPIXELSTOREIPROC>(api.GetFunction(kGLES_glPixelStorei))(GL_PACK_ALIGNMENT, 1);
        reinterpret_cast<PFNGLREADPIXELSPROC>(api.GetFunction(kGLES_glReadPixels))(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        CheckGLESError(__FILE__, __LINE__);
        api.BindFramebuffer(kGLESFramebufferRead, previousRead);
        HostEAGLContext::SetCurrent(EngineContext());
        return true;
    }

    void* ScreenWindow(const HostScreen* screen)
    {
        for (const auto& entry : s_ScreenWindows)
            if (entry.first == screen)
                return entry.second;
        return nullptr;
    }

    // Each secondary screen of the window system that has a surface shows its presented frame in
    // its window; the windows of screens gone close. True when a frame was read back (on the
    // screen's drawable, past the device's caches).
    bool ShowScreenFrames(DisplayManager& manager)
    {
        if (s_DisplayOptions.openScreenWindow == nullptr || s_DisplayOptions.showScreenFrame == nullptr)
            return false;
        bool read = false;
        for (size_t i = 0; i < s_ScreenWindows.size();)
        {
            if (manager.DisplayAvailable(s_ScreenWindows[i].first))
            {
                ++i;
                continue;
            }
            if (s_ScreenWindows[i].second != nullptr && s_DisplayOptions.closeScreenWindow != nullptr)
                s_DisplayOptions.closeScreenWindow(s_ScreenWindows[i].second);
            s_ScreenWindows.erase(s_ScreenWindows.begin() + std::ptrdiff_t(i));
        }
        for (int index = 1; index < manager.DisplayCount(); ++index)
        {
            const HostScreen* screen = manager.ScreenAt(index);
            DisplayConnection* connection = manager.Display(screen);
            OrvixDisplaySurfaceGLES* surface = connection != nullptr ? connection->SurfaceGLES() : nullptr;
            if (surface == nullptr || screen->systemDisplay < 0 || connection->View() == nullptr)
                continue;
            HostEAGLLayer* layer = connection->View()->layer;
            const bool known = std::any_of(s_ScreenWindows.begin(), s_ScreenWindows.end(), [screen](const auto& e) { return e.first == screen; });
            if (!known)
                s_ScreenWindows.emplace_back(screen, s_DisplayOptions.openScreenWindow(screen->systemDisplay, layer->PixelWidth(), layer->PixelHeight()));
            void* window = ScreenWindow(screen);
            if (window == nullptr)
                continue;
            s_ScreenPixels.resize(size_t(layer->PixelWidth()) * size_t(layer->PixelHeight()) * 4u);
            int width = 0, height = 0;
            read = true;
            if (ReadLayerPixels(layer, surface->context, width, height, s_ScreenPixels.data(), s_ScreenPixels.size()))
                s_DisplayOptions.showScreenFrame(window, s_ScreenPixels.data(), width, height);
        }
        return read;
    }
}

bool PresentHeadlessDisplays()
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* main = manager != nullptr ? manager->MainDisplay() : nullptr;
    if (main == nullptr || main->SurfaceGLES() == nullptr)
        return false;
    const DisplayConnection::Rebuilds before = main->GetRebuilds();
    manager->Present();
    const bool screensShown = ShowScreenFrames(*manager);
    // A requested resolution applied at present gives new engine buffers.
    const bool rebuilt = main->GetRebuilds().engine != before.engine;
    if (rebuilt)
        InstallBackBuffer(*main->SurfaceGLES());

    // The present leaves other framebuffers bound. Its other ways (the blit of a smaller target,
    // another display's context, a rebuild, a screen read back) change GL state behind the device's
    // caches; only the straight resolve keeps them right, and the reset the others need costs a frame
    // some two hundred GL calls and the driver's revalidation of every binding.
    if (GfxDeviceGLES* device = DeviceGLES())
    {
        if (TakePresentStateChangeGLES() || rebuilt || screensShown)
            device->InvalidateState();
        device->GetFramebufferState().InvalidateState();
    }
    return true;
}

bool ReadHeadlessDisplayPixels(int& width, int& height, unsigned char* pixels, unsigned long capacity)
{
    HostEAGLLayer* layer = Layer();
    if (layer != nullptr && pixels == nullptr)
    {
        width = layer->PixelWidth();
        height = layer->PixelHeight();
        return false;
    }
    return ReadLayerPixels(layer, EngineContext(), width, height, pixels, capacity);
}

void ShutdownHeadlessDisplay()
{
    if (!s_Installed)
        return;
    ReleaseSurfaceBlitterGLES();
    GetHostScreenHooks() = HostScreenHooks();
    for (const auto& entry : s_ScreenWindows)
        if (entry.second != nullptr && s_DisplayOptions.closeScreenWindow != nullptr)
            s_DisplayOptions.closeScreenWindow(entry.second);
    s_ScreenWindows.clear();
    s_DisplayOptions = HeadlessDisplayOptions();
    DisplayManager::Shutdown();
    SetDisplayEngineHooks(DisplayEngineHooks());
    s_OtherScreens.clear();
    delete s_OrvixView;
    s_OrvixView = nullptr;
    HostEAGLContext::Release(s_EngineContext);
    s_EngineContext = nullptr;
    s_Installed = false;
    s_API = 0;
}

// The headless host's display over the display manager.
#include "Classes/HeadlessDisplay.h"

#include <memory>

#include "Classes/HeadlessGLContext.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/GlesHelper.h"
#include "Platform/Host/EGL/HostEAGL.h"
#include "Platform/Host/EGL/HostEGL.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Platform/iOS/PlatformBridge.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
    HostScreen s_Screen;
    std::unique_ptr<HostEAGLLayer> s_Layer;
    DisplayView s_View;
    HostEAGLContext* s_EngineContext = nullptr;
    bool s_Installed = false;
    int s_API = 0;

    int SelectedAPI()
    {
        return s_API;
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

    bool RebuildMain(DisplayConnection& main, const RenderingSurfaceParams& params)
    {
        const DisplayConnection::Rebuilds before = main.GetRebuilds();
        main.RecreateSurface(params);
        const bool rebuilt = main.SurfaceGLES() != nullptr && main.GetRebuilds().engine != before.engine;
        if (rebuilt)
            InstallBackBuffer(*main.SurfaceGLES());
        return rebuilt;
    }

    // What the main display is made with now: the screen's requested rendering size (the layer's
    // when none), the quality level's anti-aliasing, and the player settings.
    RenderingSurfaceParams CurrentParams()
    {
        const ScreenState& state = GetScreenState();
        const bool requested = state.requestedWidth > 0 && state.requestedHeight > 0;
        RenderingSurfaceParams params = {GetQualityAntiAliasing(0), requested ? state.requestedWidth : -1,
            requested ? state.requestedHeight : -1, IsLinearColorSpace() ? 1 : 0, GetDisableDepthAndStencilBuffers() ? 1 : 0, 0};
        return params;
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
    SetDisplayEngineHooks(hooks);
    DisplayManager::Initialize({&s_Screen});
    s_Layer.reset(new HostEAGLLayer(options.widthPoints, options.heightPoints, options.scale));
    s_View.layer = s_Layer.get();
    s_View.contentScaleFactor = options.scale;
    DisplayManager::Instance()->MainDisplay()->CreateWithView(&s_View);
}

void HeadlessDisplayGraphicsInited()
{
    HeadlessDisplayGraphicsInitedForAPI(OrvixSelectedRenderingAPI());
}

void HeadlessDisplayGraphicsInitedForAPI(int api)
{
    DisplayManager* manager = DisplayManager::Instance();
    s_API = api;
    if (manager == nullptr || manager->MainDisplay() == nullptr || (api != apiOpenGLES2 && api != apiOpenGLES3))
        return;
    InitRenderingGLES(api);
    DisplayConnection& main = *manager->MainDisplay();
    main.InitRendering();
    if (OrvixDisplaySurfaceBase* surface = main.Surface())
        surface->allowScreenCapture = 1;
    RebuildMain(main, CurrentParams());
}

bool RecreateHeadlessSurfaceIfNeeded(int32_t windowWidth, int32_t windowHeight)
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* main = manager != nullptr ? manager->MainDisplay() : nullptr;
    if (main == nullptr || main->SurfaceGLES() == nullptr || s_Layer == nullptr)
        return false;
    if (windowWidth > 0 && windowHeight > 0)
        s_Layer->SetBounds(float(windowWidth) / s_Screen.scale, float(windowHeight) / s_Screen.scale);
    return RebuildMain(*main, CurrentParams());
}

bool PresentHeadlessDisplays()
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* main = manager != nullptr ? manager->MainDisplay() : nullptr;
    if (main == nullptr || main->SurfaceGLES() == nullptr)
        return false;
    const DisplayConnection::Rebuilds before = main->GetRebuilds();
    manager->Present();
    // A requested resolution applied at present gives new engine buffers.
    if (main->GetRebuilds().engine != before.engine)
        InstallBackBuffer(*main->SurfaceGLES());

    // The blit of a smaller target changes GL state behind the device's caches.
    if (GfxDeviceGLES* device = DeviceGLES())
    {
        device->InvalidateState();
        device->GetFramebufferState().InvalidateState();
    }
    return true;
}

bool ReadHeadlessDisplayPixels(int& width, int& height, unsigned char* pixels, unsigned long capacity)
{
    GLESEntryPoints* table = GetGLESEntryPoints();
    HostEAGLContext* context = EngineContext();
    if (s_Layer == nullptr || table == nullptr || context == nullptr || s_Layer->Drawable() == nullptr)
        return false;
    width = s_Layer->PixelWidth();
    height = s_Layer->PixelHeight();
    if (pixels == nullptr || capacity < (unsigned long)(width) * (unsigned long)(height) * 4ul)
        return false;
    GLESEntryPoints& api = *table;
    // The layer's drawable owns framebuffer 0 while it is current.
    HostEGL::MakeCurrent(s_Layer->Drawable(), context->Native());
    const uint32_t previousRead = api.GetFramebufferBinding(kGLESFramebufferRead);
    api.BindFramebuffer(kGLESFramebufferRead, 0);
    reinterpret_cast<PFNGLPIXELSTOREIPROC>(api.GetFunction(kGLES_glPixelStorei))(GL_PACK_ALIGNMENT, 1);
    reinterpret_cast<PFNGLREADPIXELSPROC>(api.GetFunction(kGLES_glReadPixels))(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    CheckGLESError(__FILE__, __LINE__);
    api.BindFramebuffer(kGLESFramebufferRead, previousRead);
    HostEAGLContext::SetCurrent(context);
    return true;
}

void ShutdownHeadlessDisplay()
{
    if (!s_Installed)
        return;
    ReleaseSurfaceBlitterGLES();
    DisplayManager::Shutdown();
    SetDisplayEngineHooks(DisplayEngineHooks());
    s_Layer.reset();
    HostEAGLContext::Release(s_EngineContext);
    s_EngineContext = nullptr;
    s_Installed = false;
    s_API = 0;
}

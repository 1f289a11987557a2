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
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
    HostScreen s_Screen;
    std::unique_ptr<HostEAGLLayer> s_Layer;
    DisplayView s_View;
    HostEAGLContext* s_EngineContext = nullptr;
    bool s_Installed = false;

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

    void RequestMainResolution(int width, int height)
    {
        if (DisplayConnection* main = DisplayManager::Instance()->MainDisplay())
            main->RequestRenderingResolution(float(width > 0 ? width : -1), float(height > 0 ? height : -1));
    }

    // The pair becomes the device's back buffer and the screen takes the colour surface's size.
    void InstallBackBuffer(const OrvixDisplaySurfaceGLES& surface)
    {
        GfxDeviceGLES* device = DeviceGLES();
        if (device == nullptr || surface.engineColorBuffer == nullptr || surface.engineDepthBuffer == nullptr)
            return;
        device->GetFramebufferState().SetBackBuffer(*static_cast<RenderSurfaceGLES*>(surface.engineColorBuffer),
            *static_cast<RenderSurfaceGLES*>(surface.engineDepthBuffer), GetEngineFramebufferGLES(&surface));
        device->GetFramebufferState().InvalidateState();
        SetScreenSize(surface.engineColorBuffer->width, surface.engineColorBuffer->height);
    }

    void RebuildMain(DisplayConnection& main, const RenderingSurfaceParams& params)
    {
        const DisplayConnection::Rebuilds before = main.GetRebuilds();
        main.RecreateSurface(params);
        if (main.SurfaceGLES() != nullptr && main.GetRebuilds().engine != before.engine)
            InstallBackBuffer(*main.SurfaceGLES());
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
    DisplayManager* manager = DisplayManager::Instance();
    if (manager == nullptr || manager->MainDisplay() == nullptr || DeviceGLES() == nullptr)
        return;
    InitRenderingGLES(OrvixSelectedRenderingAPI());
    DisplayConnection& main = *manager->MainDisplay();
    main.InitRendering();
    if (OrvixDisplaySurfaceBase* surface = main.Surface())
        surface->allowScreenCapture = 1;
    RenderingSurfaceParams params = {GetQualityAntiAliasing(0), -1, -1, IsLinearColorSpace() ? 1 : 0,
        GetDisableDepthAndStencilBuffers() ? 1 : 0, 0};
    RebuildMain(main, params);
}

bool RecreateHeadlessSurfaceIfNeeded(float widthPoints, float heightPoints)
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* main = manager != nullptr ? manager->MainDisplay() : nullptr;
    OrvixDisplaySurfaceGLES* surface = main != nullptr ? main->SurfaceGLES() : nullptr;
    if (surface == nullptr || s_Layer == nullptr || (s_Layer->BoundsWidth() == widthPoints && s_Layer->BoundsHeight() == heightPoints))
        return false;
    s_Layer->SetBounds(widthPoints, heightPoints);
    RenderingSurfaceParams params = {surface->msaaSampleCount, -1, -1, surface->srgb, surface->noDepthAndStencil, 0};
    RebuildMain(*main, params);
    return true;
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
    else if (GfxDeviceGLES* device = DeviceGLES())
        device->GetFramebufferState().InvalidateState();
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
}

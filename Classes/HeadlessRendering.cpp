// The headless host's rendering: probe, device registration and presentation.
#include "Classes/HeadlessRendering.h"

#include "Classes/HeadlessDisplay.h"
#include "Classes/HeadlessGLContext.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"

namespace
{
    HeadlessRenderingOptions s_Options;
    bool s_ContextCreated = false;

    // The frame reaches the layer through the display manager; the main display's present performs
    // a pending screen capture on the way. Without a main display surface the context's own
    // framebuffer is presented.
    void PresentDisplaysOrContext()
    {
        if (!PresentHeadlessDisplays())
            PresentHeadlessFrame();
    }
}

void InstallHeadlessRendering(const HeadlessRenderingOptions& options)
{
    s_Options = options;
    RegisterGfxDeviceGLES();
    SetPresentFrameGLES(options.devicePresent != nullptr ? options.devicePresent : PresentDisplaysOrContext);
}

void PresentHeadlessRenderingFrame()
{
    PresentDisplaysOrContext();
}

void* CreateHeadlessRenderingContext(int32_t api, void*)
{
    if (api < 0 || api > 31 || !(s_Options.allowedAPIs & (1u << api)))
        return nullptr;
    HeadlessGLConfig config;
    config.width = s_Options.width;
    config.height = s_Options.height;
    void* context = CreateHeadlessGLESContext(api, config);
    s_ContextCreated = s_ContextCreated || context != nullptr;
    return context;
}

void ShutdownHeadlessRendering()
{
    SetPresentFrameGLES(nullptr);
    ShutdownHeadlessDisplay();
    if (s_ContextCreated)
        DestroyHeadlessGLESContext();
    s_ContextCreated = false;
}

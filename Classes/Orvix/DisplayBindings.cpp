// The script Display class's internal calls over the display manager's entry points.
#include "Classes/Orvix/DisplayBindings.h"

#include <cstddef>

#include "Classes/Orvix/DisplayManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Scripts/Engine/InternalCallTables.h"

// The display calls hand out only the native handle; the first field stays 0. The handle follows
// the pointer size (8 bytes after a 32-bit field: 8 bytes in all with 32-bit pointers, 16 with 64).
static_assert(offsetof(OrvixEngine::RenderBuffer, m_BufferPtr) == sizeof(void*) && sizeof(OrvixEngine::RenderBuffer) == 2 * sizeof(void*));

namespace
{
    // The display manager answers from the moment it exists until it is shut down.
    bool HasDisplayManager()
    {
        return DisplayManager::Instance() != nullptr;
    }

    void MainScreenSize(int32_t& width, int32_t& height)
    {
        ScreenManager* screen = GetScreenManagerPtr();
        width = screen != nullptr ? screen->GetWidth() : 0;
        height = screen != nullptr ? screen->GetHeight() : 0;
    }

    // One of the display manager's sizes of a screen; the main screen's without a manager.
    void DisplaySize(void (*ask)(const void*, int*, int*), void* display, int32_t& width, int32_t& height)
    {
        if (!HasDisplayManager())
        {
            MainScreenSize(width, height);
            return;
        }
        int w = 0, h = 0;
        ask(display, &w, &h);
        width = w;
        height = h;
    }
}

namespace DisplayBindings
{
    void GetSystemExt(void* display, int32_t& width, int32_t& height)
    {
        DisplaySize(&GetDisplaySystemResolution, display, width, height);
    }

    void GetRenderingExt(void* display, int32_t& width, int32_t& height)
    {
        DisplaySize(&GetDisplayRenderingResolution, display, width, height);
    }

    void GetRenderingBuffers(void* display, OrvixEngine::RenderBuffer& color, OrvixEngine::RenderBuffer& depth)
    {
        if (HasDisplayManager())
        {
            RenderSurfaceBase* colorSurface = nullptr;
            RenderSurfaceBase* depthSurface = nullptr;
            GetDisplayRenderBuffers(display, &colorSurface, &depthSurface);
            color.m_BufferPtr = colorSurface;
            depth.m_BufferPtr = depthSurface;
            return;
        }
        GfxDevice* device = IsGfxDeviceCreated() ? GetGfxDevicePtr() : nullptr;
        color.m_BufferPtr = device != nullptr ? device->GetBackBufferColorSurface() : nullptr;
        depth.m_BufferPtr = device != nullptr ? device->GetBackBufferDepthSurface() : nullptr;
    }

    // Without the display manager the main screen renders at its own size.
    void SetRenderingResolution(void* display, int32_t width, int32_t height)
    {
        if (HasDisplayManager())
            SetDisplayRenderingResolution(display, width, height);
    }

    void Activate(void*, int32_t, int32_t, int32_t) {}
    void SetParams(void*, int32_t, int32_t, int32_t, int32_t) {}

    int32_t RelativeMouseAt(int32_t, int32_t, int32_t& rx, int32_t& ry)
    {
        rx = 0;
        ry = 0;
        return 0;
    }
}

void RegisterDisplayInternalCalls()
{
#define ORVIX_DISPLAY_REGISTRATION_ROW(Id, Kind, Type, Method, Implementation, ...) \
    RegisterInternalCallStub<OrvixEngine::InternalCalls::Id, &Implementation>();
    ORVIX_DISPLAY_INTERNAL_CALLS(ORVIX_DISPLAY_REGISTRATION_ROW)
#undef ORVIX_DISPLAY_REGISTRATION_ROW
}

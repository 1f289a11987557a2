// The headless host's GL contexts over the EGL layer.
#include "Classes/HeadlessGLContext.h"

#include "Platform/Host/EGL/HostEGL.h"
#include "Runtime/GfxDevice/GLES/GLESBlitter.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESShellCalls.h"

namespace
{
    struct HeadlessContexts
    {
        void* master = nullptr;
        void* second = nullptr;
        void* surface = nullptr;
        int api = 0;
        HostEGL::ColorBits bits = HostEGL::kColorRGBA8888;
    };
    HeadlessContexts s_Contexts;
    GLESBlitter s_PresentBlitter;

    bool MakeMasterCurrent()
    {
        return s_Contexts.master != nullptr && HostEGL::MakeCurrent(s_Contexts.surface, s_Contexts.master);
    }

    bool ShellCreateMasterGraphicsContext(int)
    {
        if (s_Contexts.master == nullptr)
            return false;
        MakeMasterCurrent();
        if (s_Contexts.second == nullptr)
            s_Contexts.second = HostEGL::CreateContext(s_Contexts.api, s_Contexts.master, s_Contexts.bits);
        s_PresentBlitter = GLESBlitter();
        return true;
    }

    bool ShellMakeMasterContextCurrent()
    {
        MakeMasterCurrent();
        return true;
    }

    void ShellClearCurrentContext()
    {
        HostEGL::ClearCurrent();
    }

    void* ShellGetCurrentContext()
    {
        return HostEGL::GetCurrentContext();
    }

    bool ShellIsContextValid()
    {
        return true;
    }

    bool ShellCheckContextLost(bool* lost)
    {
        if (lost != nullptr)
            *lost = false;
        return true;
    }

    void ShellReleasePresentBlitter()
    {
        if (GLESEntryPoints* api = GetGLESEntryPoints())
            s_PresentBlitter.Release(*api);
        else
            s_PresentBlitter = GLESBlitter();
    }

    GLESProc ShellGetProcAddress(const char* name)
    {
        return HostEGL::GetProcAddress(name);
    }
}

void* CreateHeadlessGLESContext(int32_t api, const HeadlessGLConfig& config)
{
    if (s_Contexts.master != nullptr)
        return s_Contexts.master;
    if (api != 2 && api != 3)
        return nullptr;
    if (!HostEGL::OpenDisplay())
        return nullptr;
    s_Contexts.api = api;
    s_Contexts.bits = config.rgb565 ? HostEGL::kColorRGB565 : HostEGL::kColorRGBA8888;
    s_Contexts.surface = HostEGL::CreatePbuffer(config.width, config.height, s_Contexts.bits);
    s_Contexts.master = HostEGL::CreateContext(api, nullptr, s_Contexts.bits);
    if (s_Contexts.surface == nullptr || s_Contexts.master == nullptr)
    {
        HostEGL::DestroyContext(s_Contexts.master);
        HostEGL::DestroySurface(s_Contexts.surface);
        s_Contexts = HeadlessContexts();
        return nullptr;
    }
    GLESShellCalls calls;
    calls.createMasterGraphicsContext = ShellCreateMasterGraphicsContext;
    calls.makeMasterContextCurrent = ShellMakeMasterContextCurrent;
    calls.clearCurrentContext = ShellClearCurrentContext;
    calls.getCurrentEAGLContext = ShellGetCurrentContext;
    calls.isContextValid = ShellIsContextValid;
    calls.checkContextLost = ShellCheckContextLost;
    calls.releasePresentBlitter = ShellReleasePresentBlitter;
    calls.getProcAddress = ShellGetProcAddress;
    SetGLESShellCalls(&calls);
    return s_Contexts.master;
}

void DestroyHeadlessGLESContext()
{
    HostEGL::ClearCurrent();
    HostEGL::DestroyContext(s_Contexts.second);
    HostEGL::DestroyContext(s_Contexts.master);
    HostEGL::DestroySurface(s_Contexts.surface);
    HostEGL::CloseDisplay();
    s_Contexts = HeadlessContexts();
    s_PresentBlitter = GLESBlitter();
    SetGLESShellCalls(nullptr);
}

GLESBlitter& GetHeadlessPresentBlitter()
{
    return s_PresentBlitter;
}

void PresentHeadlessFrame()
{
    HostEGL::SwapBuffers(s_Contexts.surface);
}

void* GetHeadlessMasterContext()
{
    return s_Contexts.master;
}

void* GetHeadlessMasterSurface()
{
    return s_Contexts.surface;
}

int GetHeadlessMasterAPI()
{
    return s_Contexts.api;
}

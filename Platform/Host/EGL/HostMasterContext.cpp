// The host kit's master GL context over the EGL layer.
#include "Platform/Host/EGL/HostMasterContext.h"

#include "Platform/Host/EGL/HostEGL.h"

namespace
{
    // Keeps the master context, its shared second context and the pbuffer in one static record and
    // drives them through HostEGL. Create fills the record and Destroy resets it to its defaults.
    // The calls made for the graphics device first test for a non-null master, so they do no EGL
    // work before Create has succeeded.
    struct MasterContexts
    {
        void* master = nullptr;
        void* second = nullptr;
        void* surface = nullptr;
        int api = 0;
        HostEGL::ColorBits bits = HostEGL::kColorRGBA8888;
    };
    MasterContexts s_Contexts;

    bool HasMaster()
    {
        return s_Contexts.master != nullptr;
    }

    bool MakeMasterCurrent()
    {
        return HasMaster() && HostEGL::MakeCurrent(s_Contexts.surface, s_Contexts.master);
    }
}

namespace HostMasterContext
{
    void* Create(int api, int width, int height, bool rgb565)
    {
        if (s_Contexts.master != nullptr)
            return s_Contexts.master;
        if (api != 2 && api != 3)
            return nullptr;
        if (!HostEGL::OpenDisplay())
            return nullptr;
        s_Contexts.api = api;
        s_Contexts.bits = rgb565 ? HostEGL::kColorRGB565 : HostEGL::kColorRGBA8888;
        s_Contexts.surface = HostEGL::CreatePbuffer(width, height, s_Contexts.bits);
        s_Contexts.master = HostEGL::CreateContext(api, nullptr, s_Contexts.bits);
        // Success needs both objects. If either is null, both are handed back and the record is
        // reset, so HasMaster stays false and a later Create starts afresh.
        if (s_Contexts.surface == nullptr || s_Contexts.master == nullptr)
        {
            HostEGL::DestroyContext(s_Contexts.master);
            HostEGL::DestroySurface(s_Contexts.surface);
            s_Contexts = MasterContexts();
            return nullptr;
        }
        return s_Contexts.master;
    }

    void Destroy()
    {
        // EGL puts off destroying a context that is still current, so it is released first. The
        // display goes last because the contexts and the pbuffer belong to it.
        HostEGL::ClearCurrent();
        HostEGL::DestroyContext(s_Contexts.second);
        HostEGL::DestroyContext(s_Contexts.master);
        HostEGL::DestroySurface(s_Contexts.surface);
        HostEGL::CloseDisplay();
        s_Contexts = MasterContexts();
    }

    void* Context()
    {
        return s_Contexts.master;
    }

    void* Surface()
    {
        return s_Contexts.surface;
    }

    int API()
    {
        return s_Contexts.api;
    }

    void SwapBuffers()
    {
        HostEGL::SwapBuffers(s_Contexts.surface);
    }

    bool CreateMasterGraphicsContext(int)
    {
        if (!HasMaster())
            return false;
        MakeMasterCurrent();
        // A null left by a failed attempt is tried again on the next call. The result reports only
        // that a master exists.
        if (s_Contexts.second == nullptr)
            s_Contexts.second = HostEGL::CreateContext(s_Contexts.api, s_Contexts.master, s_Contexts.bits);
        return true;
    }

    bool MakeMasterContextCurrent()
    {
        if (!HasMaster())
            return false;
        MakeMasterCurrent();
        return true;
    }

    void ClearCurrentContext()
    {
        if (HasMaster())
            HostEGL::ClearCurrent();
    }

    void* GetCurrentEAGLContext()
    {
        return HasMaster() ? HostEGL::GetCurrentContext() : nullptr;
    }

    bool IsContextValid()
    {
        return HasMaster();
    }

    bool CheckContextLost(bool* lost)
    {
        // Written before the master is tested, so the caller's flag is set even when the answer is
        // false.
        if (lost != nullptr)
            *lost = false;
        return HasMaster();
    }

    ProcAddress GetProcAddress(const char* name)
    {
        return HasMaster() ? HostEGL::GetProcAddress(name) : nullptr;
    }
}

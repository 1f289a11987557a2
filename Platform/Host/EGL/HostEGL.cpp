// Mesa's surfaceless EGL platform under the host kit.
#include "Platform/Host/EGL/HostEGL.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "Platform/Host/EGL/HostEGLLibrary.h"
#include <EGL/eglext.h>

namespace
{
    EGLDisplay s_Display = EGL_NO_DISPLAY;
    EGLConfig s_Configs[2] = {nullptr, nullptr};
    bool s_Opened = false;
    bool s_OpenResult = false;
    std::mutex s_Mutex;

    // eglChooseConfig sorts deeper colour first (10-10-10 before 8-8-8), so the list is searched for
    // the exact sizes instead of taking the first answer.
    EGLConfig FindConfig(int red, int green, int blue, int alpha)
    {
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
            EGL_RED_SIZE, red, EGL_GREEN_SIZE, green, EGL_BLUE_SIZE, blue, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
            EGL_NONE};
        EGLConfig configs[64];
        EGLint count = 0;
        if (!Egl().eglChooseConfig(s_Display, attributes, configs, 64, &count))
            return nullptr;
        for (EGLint i = 0; i < count; ++i)
        {
            EGLint r = 0, g = 0, b = 0, a = 0, d = 0, s = 0;
            Egl().eglGetConfigAttrib(s_Display, configs[i], EGL_RED_SIZE, &r);
            Egl().eglGetConfigAttrib(s_Display, configs[i], EGL_GREEN_SIZE, &g);
            Egl().eglGetConfigAttrib(s_Display, configs[i], EGL_BLUE_SIZE, &b);
            Egl().eglGetConfigAttrib(s_Display, configs[i], EGL_ALPHA_SIZE, &a);
            Egl().eglGetConfigAttrib(s_Display, configs[i], EGL_DEPTH_SIZE, &d);
            Egl().eglGetConfigAttrib(s_Display, configs[i], EGL_STENCIL_SIZE, &s);
            if (r == red && g == green && b == blue && a == alpha && d == 24 && s == 8)
                return configs[i];
        }
        return nullptr;
    }

    bool OpenLocked()
    {
        if (GetHostEGLFunctions() == nullptr || GetHostGLESFunctions() == nullptr)
        {
            std::fprintf(stderr, "EGL: the EGL or OpenGL ES library could not be opened\n");
            return false;
        }
        const char* clientExtensions = Egl().eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (clientExtensions == nullptr || std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") == nullptr)
        {
            std::fprintf(stderr, "EGL: the surfaceless platform is not available\n");
            return false;
        }
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(Egl().eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
        {
            std::fprintf(stderr, "EGL: eglGetPlatformDisplayEXT is missing\n");
            return false;
        }
        s_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (s_Display == EGL_NO_DISPLAY || !Egl().eglInitialize(s_Display, &major, &minor))
        {
            std::fprintf(stderr, "EGL: the surfaceless display did not initialise (0x%x)\n", Egl().eglGetError());
            s_Display = EGL_NO_DISPLAY;
            return false;
        }
        Egl().eglBindAPI(EGL_OPENGL_ES_API);
        s_Configs[HostEGL::kColorRGBA8888] = FindConfig(8, 8, 8, 8);
        s_Configs[HostEGL::kColorRGB565] = FindConfig(5, 6, 5, 0);
        if (s_Configs[HostEGL::kColorRGBA8888] == nullptr)
        {
            std::fprintf(stderr, "EGL: no 8-8-8-8 config with depth 24 and stencil 8\n");
            Egl().eglTerminate(s_Display);
            s_Display = EGL_NO_DISPLAY;
            return false;
        }
        return true;
    }

    EGLConfig ConfigFor(HostEGL::ColorBits bits)
    {
        EGLConfig config = s_Configs[bits == HostEGL::kColorRGB565 ? 1 : 0];
        return config != nullptr ? config : s_Configs[0];
    }
}


namespace HostEGL
{
    bool OpenDisplay()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (!s_Opened)
        {
            s_Opened = true;
            s_OpenResult = OpenLocked();
        }
        return s_OpenResult;
    }

    void CloseDisplay()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (s_Display != EGL_NO_DISPLAY)
        {
            Egl().eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            Egl().eglTerminate(s_Display);
            Egl().eglReleaseThread();
        }
        s_Display = EGL_NO_DISPLAY;
        s_Configs[0] = s_Configs[1] = nullptr;
        s_Opened = false;
        s_OpenResult = false;
    }

    void* CreateContext(int clientVersion, void* share, ColorBits bits)
    {
        if (s_Display == EGL_NO_DISPLAY)
            return nullptr;
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, clientVersion >= 3 ? 3 : 2, EGL_NONE};
        EGLContext context = Egl().eglCreateContext(s_Display, ConfigFor(bits), share != nullptr ? share : EGL_NO_CONTEXT, attributes);
        return context == EGL_NO_CONTEXT ? nullptr : context;
    }

    void DestroyContext(void* context)
    {
        if (s_Display != EGL_NO_DISPLAY && context != nullptr)
            Egl().eglDestroyContext(s_Display, context);
    }

    void* CreatePbuffer(int width, int height, ColorBits bits)
    {
        if (s_Display == EGL_NO_DISPLAY || width <= 0 || height <= 0)
            return nullptr;
        const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        EGLSurface surface = Egl().eglCreatePbufferSurface(s_Display, ConfigFor(bits), attributes);
        return surface == EGL_NO_SURFACE ? nullptr : surface;
    }

    void DestroySurface(void* surface)
    {
        if (s_Display != EGL_NO_DISPLAY && surface != nullptr)
            Egl().eglDestroySurface(s_Display, surface);
    }

    bool MakeCurrent(void* surface, void* context)
    {
        if (s_Display == EGL_NO_DISPLAY)
            return false;
        return Egl().eglMakeCurrent(s_Display, surface, surface, context) == EGL_TRUE;
    }

    void ClearCurrent()
    {
        if (s_Display != EGL_NO_DISPLAY)
            Egl().eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    void* GetCurrentContext()
    {
        if (GetHostEGLFunctions() == nullptr)
            return nullptr;
        EGLContext context = Egl().eglGetCurrentContext();
        return context == EGL_NO_CONTEXT ? nullptr : context;
    }

    void SwapBuffers(void* surface)
    {
        if (s_Display != EGL_NO_DISPLAY && surface != nullptr)
        {
            // A pbuffer has nothing to swap; finishing keeps read-backs of the last frame exact.
            Gles().glFinish();
            Egl().eglSwapBuffers(s_Display, surface);
        }
    }

    ProcAddress GetProcAddress(const char* name)
    {
        if (name == nullptr || GetHostEGLFunctions() == nullptr)
            return nullptr;
        return Egl().eglGetProcAddress(name);
    }
}

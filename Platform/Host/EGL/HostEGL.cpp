// The host kit's EGL display (a window system's or Mesa's surfaceless one), its configs, surfaces
// and contexts.
#include "Platform/Host/EGL/HostEGL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "Platform/Host/EGL/HostEGLLibrary.h"
#include <EGL/eglext.h>
#include <wayland-egl-core.h>

namespace
{
    // Almost every entry point below tests this handle first. It becomes valid only after the
    // function tables have loaded, so a non-null display also means Egl() may be called. Failed
    // opens and CloseDisplay put it back to EGL_NO_DISPLAY.
    EGLDisplay s_Display = EGL_NO_DISPLAY;
    // Indexed by HostEGL::ColorBits. Slot 0 is filled whenever a display is open; slot 1 may stay
    // null, and ConfigFor covers that.
    EGLConfig s_Configs[2] = {nullptr, nullptr};
    // Says that an open was tried, not that it worked; s_OpenResult holds the outcome. Keeping
    // them apart lets a failure be remembered too.
    bool s_Opened = false;
    bool s_OpenResult = false;
    std::mutex s_Mutex;
    // The system asked for, while s_DisplaySystem is the one actually opened. They differ when the
    // surfaceless display had to be used instead.
    HostEGL::WindowSystem s_WantedSystem = HostEGL::kWindowSystemNone;
    void* s_WantedNativeDisplay = nullptr;
    HostEGL::WindowSystem s_DisplaySystem = HostEGL::kWindowSystemNone;
    PFNEGLCREATEPLATFORMWINDOWSURFACEEXTPROC s_CreatePlatformWindowSurface = nullptr;

    // The window surfaces made here: they swap without the pbuffer's finish, and a Wayland one owns
    // the wl_egl_window it draws through.
    struct WindowSurface
    {
        // Also the lookup key: callers hold only this handle, and FindWindowSurface maps it back
        // to the entry.
        EGLSurface surface;
        // Null for an X11 surface, which has nothing extra to free or resize.
        wl_egl_window* waylandWindow;
    };
    std::vector<WindowSurface> s_WindowSurfaces;

// One list feeds both the table's members and the names looked up, so the two keep the same order.
// Add a function here and both follow.
#define ORVIX_HOST_WAYLAND_EGL_FUNCTIONS(X) X(wl_egl_window_create) X(wl_egl_window_destroy) X(wl_egl_window_resize)
    struct HostWaylandEGLFunctions
    {
        ORVIX_HOST_WAYLAND_EGL_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
    };

    // Opened only for a window on Wayland.
    const HostWaylandEGLFunctions* GetWaylandEGLFunctions()
    {
        static const char* const kFileNames[] = { "libwayland-egl.so.1" };
        static const char* const kFunctionNames[] = { ORVIX_HOST_WAYLAND_EGL_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
        return OpenKitLibraryOnce<HostWaylandEGLFunctions>("Wayland EGL", kFileNames, kFunctionNames);
    }
#undef ORVIX_HOST_WAYLAND_EGL_FUNCTIONS

    // Gives end() for a pbuffer or a null handle, which is how the callers tell window surfaces
    // from the rest.
    std::vector<WindowSurface>::iterator FindWindowSurface(void* surface)
    {
        return std::find_if(s_WindowSurfaces.begin(), s_WindowSurfaces.end(), [surface](const WindowSurface& entry) { return entry.surface == surface; });
    }

    // Matches whole names in a space-separated list, since strstr alone would accept a prefix.
    // Looking for "EGL_EXT_platform_x11" in "EGL_EXT_platform_x11_foo EGL_EXT_platform_x11", the
    // first hit is followed by '_' and skipped; the second has a space before it and the
    // terminator after it, and counts.
    bool HasExtension(const char* extensions, const char* name)
    {
        if (extensions == nullptr)
            return false;
        const size_t length = std::strlen(name);
        for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + length, name))
            if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
                return true;
        return false;
    }

    // eglChooseConfig sorts deeper colour first (10-10-10 before 8-8-8), so the list is searched for
    // the exact sizes instead of taking the first answer. On a window system's display the config
    // serves windows too, so one context draws on the pbuffers and on the window.
    EGLConfig FindConfig(int red, int green, int blue, int alpha)
    {
        // Reads s_DisplaySystem, so the caller must set that before asking for a config; otherwise
        // a window system's display would get configs chosen for pbuffers only.
        const EGLint surfaceTypes = EGL_PBUFFER_BIT | (s_DisplaySystem != HostEGL::kWindowSystemNone ? EGL_WINDOW_BIT : 0);
        // EGL treats these sizes as minimums, so a request for 5-6-5 can also return 8-8-8
        // configs. Alpha is not passed at all; it is checked only in the loop below.
        const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceTypes, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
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
            // Every size has to be equal, alpha included: for 5, 6, 5, 0 a config of 8-8-8-8 or
            // one with 1 bit of alpha is passed over. Only the first 64 configs returned are
            // looked at.
            if (r == red && g == green && b == blue && a == alpha && d == 24 && s == 8)
                return configs[i];
        }
        return nullptr;
    }

    const char* WindowSystemName(HostEGL::WindowSystem system)
    {
        return system == HostEGL::kWindowSystemX11 ? "X11" : system == HostEGL::kWindowSystemWayland ? "Wayland" : "surfaceless";
    }

    // The display of one platform with its configs; false (said on stderr) when it cannot be had.
    bool OpenPlatformDisplay(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay, const char* clientExtensions,
        HostEGL::WindowSystem system, void* nativeDisplay)
    {
        const char* name = WindowSystemName(system);
        const char* extension = system == HostEGL::kWindowSystemX11 ? "EGL_EXT_platform_x11"
            : system == HostEGL::kWindowSystemWayland ? "EGL_EXT_platform_wayland" : "EGL_MESA_platform_surfaceless";
        const EGLenum platform = system == HostEGL::kWindowSystemX11 ? EGL_PLATFORM_X11_EXT
            : system == HostEGL::kWindowSystemWayland ? EGL_PLATFORM_WAYLAND_EXT : EGL_PLATFORM_SURFACELESS_MESA;
        // The extension string decides, because eglGetProcAddress may answer non-null for
        // functions the driver does not implement.
        if (!HasExtension(clientExtensions, extension))
        {
            std::fprintf(stderr, "EGL: the %s platform is not available\n", name);
            return false;
        }
        s_Display = getPlatformDisplay(platform, system == HostEGL::kWindowSystemNone ? EGL_DEFAULT_DISPLAY : nativeDisplay, nullptr);
        EGLint major = 0, minor = 0;
        if (s_Display == EGL_NO_DISPLAY || !Egl().eglInitialize(s_Display, &major, &minor))
        {
            std::fprintf(stderr, "EGL: the %s display did not initialise (0x%x)\n", name, Egl().eglGetError());
            s_Display = EGL_NO_DISPLAY;
            return false;
        }
        // Has to come before the two FindConfig calls, which read it to choose the surface types.
        s_DisplaySystem = system;
        Egl().eglBindAPI(EGL_OPENGL_ES_API);
        s_Configs[HostEGL::kColorRGBA8888] = FindConfig(8, 8, 8, 8);
        s_Configs[HostEGL::kColorRGB565] = FindConfig(5, 6, 5, 0);
        // Only the 8-8-8-8 config is required. A missing 5-6-5 one leaves its slot null and the
        // display still opens.
        if (s_Configs[HostEGL::kColorRGBA8888] == nullptr)
        {
            std::fprintf(stderr, "EGL: no 8-8-8-8 config with depth 24 and stencil 8 on the %s display\n", name);
            // Undoes everything set above, so that a following surfaceless attempt, or a caller
            // testing s_Display, finds no trace of this display.
            Egl().eglTerminate(s_Display);
            s_Display = EGL_NO_DISPLAY;
            s_DisplaySystem = HostEGL::kWindowSystemNone;
            s_Configs[0] = s_Configs[1] = nullptr;
            return false;
        }
        return true;
    }

    // Runs with s_Mutex held by OpenDisplay. It checks the libraries first, since each later step
    // calls through their tables.
    bool OpenLocked()
    {
        if (GetHostEGLFunctions() == nullptr || GetHostGLESFunctions() == nullptr)
        {
            std::fprintf(stderr, "EGL: the EGL or OpenGL ES library could not be opened\n");
            return false;
        }
        // Querying with no display gives the client extensions, which must be known before a
        // platform display can be requested. The answer is null where EGL does not support such a
        // query.
        const char* clientExtensions = Egl().eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(Egl().eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (clientExtensions == nullptr || getPlatformDisplay == nullptr)
        {
            std::fprintf(stderr, "EGL: eglGetPlatformDisplayEXT is missing\n");
            return false;
        }
        // A null result does not fail the open: pbuffers and contexts work without it, and
        // CreateWindowSurface checks it when a window needs it.
        s_CreatePlatformWindowSurface =
            reinterpret_cast<PFNEGLCREATEPLATFORMWINDOWSURFACEEXTPROC>(Egl().eglGetProcAddress("eglCreatePlatformWindowSurfaceEXT"));
        // A failure here is not final. Control falls through to the surfaceless display,
        // s_DisplaySystem stays at none, and CreateWindowSurface then refuses every window.
        if (s_WantedSystem != HostEGL::kWindowSystemNone && s_WantedNativeDisplay != nullptr)
        {
            if (OpenPlatformDisplay(getPlatformDisplay, clientExtensions, s_WantedSystem, s_WantedNativeDisplay))
                return true;
            std::fprintf(stderr, "EGL: drawing without the window system's display; windows show copied frames\n");
        }
        return OpenPlatformDisplay(getPlatformDisplay, clientExtensions, HostEGL::kWindowSystemNone, nullptr);
    }

    EGLConfig ConfigFor(HostEGL::ColorBits bits)
    {
        // With no 5-6-5 config, a 5-6-5 request gets slot 0. Contexts and surfaces both choose
        // through here, so the same bits give both the same config.
        EGLConfig config = s_Configs[bits == HostEGL::kColorRGB565 ? 1 : 0];
        return config != nullptr ? config : s_Configs[0];
    }
}


namespace HostEGL
{
    // Only records the wish; OpenLocked reads it. Once OpenDisplay has run, a call has no effect
    // on the display until CloseDisplay, which also clears the wish.
    void UseWindowSystem(WindowSystem system, void* nativeDisplay)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_WantedSystem = nativeDisplay != nullptr ? system : kWindowSystemNone;
        s_WantedNativeDisplay = nativeDisplay;
    }

    WindowSystem GetDisplayWindowSystem()
    {
        return s_Display != EGL_NO_DISPLAY ? s_DisplaySystem : kWindowSystemNone;
    }

    bool OpenDisplay()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (!s_Opened)
        {
            // Set before the attempt, whatever its outcome: after a failure later calls return
            // false without trying again, until CloseDisplay resets the flag.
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
            // EGL defers destroying a surface or context while it is current, so the calling
            // thread lets go of its own first.
            Egl().eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            for (const WindowSurface& entry : s_WindowSurfaces)
            {
                // Each EGL surface goes before the wl_egl_window it draws through, and both before
                // the display is terminated.
                Egl().eglDestroySurface(s_Display, entry.surface);
                if (entry.waylandWindow != nullptr)
                    GetWaylandEGLFunctions()->wl_egl_window_destroy(entry.waylandWindow);
            }
            Egl().eglTerminate(s_Display);
            Egl().eglReleaseThread();
        }
        s_WindowSurfaces.clear();
        s_Display = EGL_NO_DISPLAY;
        s_Configs[0] = s_Configs[1] = nullptr;
        // Lets a later OpenDisplay start afresh. The wanted system is cleared as well, so
        // UseWindowSystem must be called again or the next display is surfaceless.
        s_Opened = false;
        s_OpenResult = false;
        // The native display belongs to the window, which closes after the display.
        s_DisplaySystem = s_WantedSystem = kWindowSystemNone;
        s_WantedNativeDisplay = nullptr;
    }

    void* CreateContext(int clientVersion, void* share, ColorBits bits)
    {
        if (s_Display == EGL_NO_DISPLAY)
            return nullptr;
        // Versions are clamped to the two supported: 1 becomes 2, and 4 becomes 3.
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, clientVersion >= 3 ? 3 : 2, EGL_NONE};
        EGLContext context = Egl().eglCreateContext(s_Display, ConfigFor(bits), share != nullptr ? share : EGL_NO_CONTEXT, attributes);
        return context == EGL_NO_CONTEXT ? nullptr : context;
    }

    void DestroyContext(void* context)
    {
        if (s_Display != EGL_NO_DISPLAY && context != nullptr)
            Egl().eglDestroyContext(s_Display, context);
    }

    // A size of zero or less gives null without asking EGL. The surface is not entered in
    // s_WindowSurfaces, which is why SwapBuffers finishes it. The caller gives it back through
    // DestroySurface.
    void* CreatePbuffer(int width, int height, ColorBits bits)
    {
        if (s_Display == EGL_NO_DISPLAY || width <= 0 || height <= 0)
            return nullptr;
        const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        EGLSurface surface = Egl().eglCreatePbufferSurface(s_Display, ConfigFor(bits), attributes);
        return surface == EGL_NO_SURFACE ? nullptr : surface;
    }

    void* CreateWindowSurface(uintptr_t nativeWindow, int width, int height, ColorBits bits)
    {
        if (s_Display == EGL_NO_DISPLAY || s_DisplaySystem == kWindowSystemNone || nativeWindow == 0)
        {
            std::fprintf(stderr, "EGL: no window surface without a window system's display\n");
            return nullptr;
        }
        if (s_CreatePlatformWindowSurface == nullptr)
        {
            std::fprintf(stderr, "EGL: eglCreatePlatformWindowSurfaceEXT is missing\n");
            return nullptr;
        }
        WindowSurface entry = {EGL_NO_SURFACE, nullptr};
        // The X11 platform takes a pointer to the Window id (an XID, unsigned long); Wayland draws
        // through a wl_egl_window.
        unsigned long xWindow = static_cast<unsigned long>(nativeWindow);
        // Points at a local, which is enough because the handle is only needed during the create
        // call below. The Wayland branch replaces it.
        void* native = &xWindow;
        if (s_DisplaySystem == kWindowSystemWayland)
        {
            const HostWaylandEGLFunctions* wayland = GetWaylandEGLFunctions();
            // The size matters only here, as a Wayland surface has none of its own to take; on X11
            // width and height are ignored.
            if (wayland == nullptr || width <= 0 || height <= 0)
                return nullptr;
            entry.waylandWindow = wayland->wl_egl_window_create(reinterpret_cast<wl_surface*>(nativeWindow), width, height);
            if (entry.waylandWindow == nullptr)
            {
                std::fprintf(stderr, "EGL: the Wayland surface gave no EGL window\n");
                return nullptr;
            }
            native = entry.waylandWindow;
        }
        entry.surface = s_CreatePlatformWindowSurface(s_Display, ConfigFor(bits), native, nullptr);
        if (entry.surface == EGL_NO_SURFACE)
        {
            std::fprintf(stderr, "EGL: the window refused a %s window surface (0x%x)\n", WindowSystemName(s_DisplaySystem), Egl().eglGetError());
            // The entry is not in the list yet, so nothing else would free this window.
            if (entry.waylandWindow != nullptr)
                GetWaylandEGLFunctions()->wl_egl_window_destroy(entry.waylandWindow);
            return nullptr;
        }
        // Being listed is what lets SwapBuffers skip the finish, SetSwapInterval accept the
        // surface, and DestroySurface and CloseDisplay free its Wayland window.
        s_WindowSurfaces.push_back(entry);
        return entry.surface;
    }

    void ResizeWindowSurface(void* surface, int width, int height)
    {
        auto found = FindWindowSurface(surface);
        // Pbuffers, X11 surfaces, unknown handles and empty sizes all fall through with nothing
        // done. The two zeros keep the window's content from being shifted.
        if (found != s_WindowSurfaces.end() && found->waylandWindow != nullptr && width > 0 && height > 0)
            GetWaylandEGLFunctions()->wl_egl_window_resize(found->waylandWindow, width, height, 0, 0);
    }

    void DestroySurface(void* surface)
    {
        if (s_Display == EGL_NO_DISPLAY || surface == nullptr)
            return;
        // The EGL surface goes first, while the Wayland window under it still exists. A pbuffer
        // has no entry, so the function ends after the lookup.
        Egl().eglDestroySurface(s_Display, surface);
        auto found = FindWindowSurface(surface);
        if (found == s_WindowSurfaces.end())
            return;
        if (found->waylandWindow != nullptr)
            GetWaylandEGLFunctions()->wl_egl_window_destroy(found->waylandWindow);
        s_WindowSurfaces.erase(found);
    }

    bool GetSurfaceSize(void* surface, int& width, int& height)
    {
        if (s_Display == EGL_NO_DISPLAY || surface == nullptr)
            return false;
        EGLint w = 0, h = 0;
        // Both queries must succeed before either output is written, so on failure the caller's
        // width and height keep their old values.
        if (Egl().eglQuerySurface(s_Display, surface, EGL_WIDTH, &w) != EGL_TRUE || Egl().eglQuerySurface(s_Display, surface, EGL_HEIGHT, &h) != EGL_TRUE)
            return false;
        width = int(w);
        height = int(h);
        return true;
    }

    bool MakeCurrent(void* surface, void* context)
    {
        if (s_Display == EGL_NO_DISPLAY)
            return false;
        // One surface serves for both drawing and reading. A null one reaches EGL as
        // EGL_NO_SURFACE, which works with a context only where the driver supports surfaceless
        // contexts.
        return Egl().eglMakeCurrent(s_Display, surface, surface, context) == EGL_TRUE;
    }

    void ClearCurrent()
    {
        if (s_Display != EGL_NO_DISPLAY)
            Egl().eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    void* GetCurrentContext()
    {
        // Tests the library instead of the display, so it also answers for a context made current
        // before or without OpenDisplay.
        if (GetHostEGLFunctions() == nullptr)
            return nullptr;
        EGLContext context = Egl().eglGetCurrentContext();
        return context == EGL_NO_CONTEXT ? nullptr : context;
    }

    // The finish acts on the context current on this thread, so the one that drew the pbuffer
    // should still be current here.
    void SwapBuffers(void* surface)
    {
        if (s_Display == EGL_NO_DISPLAY || surface == nullptr)
            return;
        // A pbuffer has nothing to swap; finishing keeps read-backs of the last frame exact.
        if (FindWindowSurface(surface) == s_WindowSurfaces.end())
            Gles().glFinish();
        Egl().eglSwapBuffers(s_Display, surface);
    }

    bool SetSwapInterval(int interval)
    {
        // EGL applies the interval to the current draw surface, so that surface is looked up. With
        // a pbuffer or nothing current the lookup fails and the driver is not asked.
        if (s_Display == EGL_NO_DISPLAY || FindWindowSurface(Egl().eglGetCurrentSurface(EGL_DRAW)) == s_WindowSurfaces.end())
            return false;
        // Negative intervals become 0, so -1 means no waiting.
        return Egl().eglSwapInterval(s_Display, interval < 0 ? 0 : interval) == EGL_TRUE;
    }

    ProcAddress GetProcAddress(const char* name)
    {
        if (name == nullptr || GetHostEGLFunctions() == nullptr)
            return nullptr;
        return Egl().eglGetProcAddress(name);
    }
}

// The EGL layer of the host kit: one display, on the window system a window lives on (X11 or
// Wayland) or on Mesa's surfaceless platform (no window system), a config picked by exact channel
// sizes, pbuffer back buffers, window surfaces and OpenGL ES contexts. The only code that includes
// the EGL headers or links the EGL and GLES libraries.
#pragma once

#include <cstdint>

namespace HostEGL
{
    typedef void (*ProcAddress)();

    enum WindowSystem
    {
        kWindowSystemNone = 0,
        kWindowSystemX11 = 1,
        kWindowSystemWayland = 2,
    };

    // Before OpenDisplay: the display is to be the one of this window system, over its native display
    // (an X11 Display*, a wl_display*), so that windows on it can take window surfaces. None (or a
    // null native display) keeps the surfaceless platform.
    void UseWindowSystem(WindowSystem system, void* nativeDisplay);

    // Opens the display once per process (later calls answer the same result): the window system's
    // when one was named, else, or when that one cannot be had (said on stderr), the surfaceless one.
    // False, after a message on stderr, when EGL, the platform extension or a fitting config is missing.
    bool OpenDisplay();
    // The window system of the open display; none when it is surfaceless or not open.
    WindowSystem GetDisplayWindowSystem();
    // Terminates the display after every context and surface made on it was destroyed.
    void CloseDisplay();

    // 8-8-8-8 with depth 24 and stencil 8, or 5-6-5 with the same depth and stencil.
    enum ColorBits
    {
        kColorRGBA8888 = 0,
        kColorRGB565 = 1,
    };

    // An OpenGL ES context of client version 2 or 3 sharing objects with share (may be null). Null
    // when the display is not open or the driver refuses.
    void* CreateContext(int clientVersion, void* share, ColorBits bits);
    void DestroyContext(void* context);

    // A pbuffer of the given size: it stands in for the window, since a surfaceless context has no
    // default framebuffer.
    void* CreatePbuffer(int width, int height, ColorBits bits);
    // A window surface on a native window of the display's window system (the X11 Window id; the
    // wl_surface, given a wl_egl_window of width x height here). It uses the contexts' config, so the
    // contexts draw on it. Null, after a message on stderr, on a surfaceless display or when the
    // driver refuses.
    void* CreateWindowSurface(uintptr_t nativeWindow, int width, int height, ColorBits bits);
    // A Wayland window surface takes its window's new size here; an X11 one follows the window itself.
    void ResizeWindowSurface(void* surface, int width, int height);
    void DestroySurface(void* surface);
    // The surface's size in pixels as the driver has it now (a window surface's follows its window);
    // false for a null surface or a closed display.
    bool GetSurfaceSize(void* surface, int& width, int& height);

    bool MakeCurrent(void* surface, void* context);
    void ClearCurrent();
    // Null when none is current on the calling thread.
    void* GetCurrentContext();
    // Presents a window surface; a pbuffer is finished, so read-backs of its last frame are exact.
    void SwapBuffers(void* surface);
    // How many refreshes a swap of the window surface current on this thread waits for (0: none).
    // False when no window surface is current or the driver refuses.
    bool SetSwapInterval(int interval);

    // eglGetProcAddress: answers non-null for any name once a display is open, including names the
    // driver does not implement.
    ProcAddress GetProcAddress(const char* name);
}

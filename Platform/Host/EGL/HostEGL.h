// The EGL layer of the host kit: one display on Mesa's surfaceless platform (no window system), a
// config picked by exact channel sizes, pbuffer back buffers and OpenGL ES contexts. The only code
// that includes the EGL headers or links the EGL and GLES libraries.
#pragma once

namespace HostEGL
{
    typedef void (*ProcAddress)();

    // Opens the surfaceless display once per process (later calls answer the same result). False, after
    // a message on stderr, when EGL, the platform extension or a fitting config is missing.
    bool OpenDisplay();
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
    void DestroySurface(void* surface);

    bool MakeCurrent(void* surface, void* context);
    void ClearCurrent();
    // Null when none is current on the calling thread.
    void* GetCurrentContext();
    void SwapBuffers(void* surface);

    // eglGetProcAddress: answers non-null for any name once a display is open, including names the
    // driver does not implement.
    ProcAddress GetProcAddress(const char* name);
}

// The host kit's master GL context: the one OpenGL ES context the graphics device draws with, its
// shared second context and the pbuffer that stands in for the window until a window surface is
// attached. The engine's device reaches it by name; before Create (or after Destroy) every call
// answers as a platform without a context: false, null, nothing done.
#pragma once

namespace HostMasterContext
{
    typedef void (*ProcAddress)();

    // Creates the master context of API 2 or 3 and a pbuffer of width x height (5-6-5 colour when
    // rgb565, else 8-8-8-8). Answers the context, or null when EGL cannot make one. Once per
    // process: a later call answers the context of the first.
    void* Create(int api, int width, int height, bool rgb565);
    // Destroys both contexts, the pbuffer and the display.
    void Destroy();
    // The master context, its pbuffer and its API (null / 0 before Create).
    void* Context();
    void* Surface();
    int API();
    // Presents the pbuffer (its last frame becomes readable).
    void SwapBuffers();

    // Makes the master current (creating the shared second context once) for a device starting on
    // API 2 or 3 (not consulted). True when a master exists.
    bool CreateMasterGraphicsContext(int api);
    bool MakeMasterContextCurrent();
    void ClearCurrentContext();
    // The context current on the calling thread, null when none (or no master exists).
    void* GetCurrentEAGLContext();
    bool IsContextValid();
    // An EGL context here is never lost: *lost is false. False when no master exists.
    bool CheckContextLost(bool* lost);
    // The platform's GL lookup for names the process image lacks (extension names).
    ProcAddress GetProcAddress(const char* name);
}

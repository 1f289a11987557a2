// The shell's GL context calls for the headless host: a master OpenGL ES context and its shared second
// context on the EGL surfaceless display, drawing into a pbuffer of the screen size that stands in for
// the window. Installs them as the device's shell calls.
#pragma once

#include <cstdint>

class GLESBlitter;

struct HeadlessGLConfig
{
    int width = 640;
    int height = 480;
    // A 5-6-5 back buffer instead of 8-8-8-8.
    bool rgb565 = false;
};

// Creates the master context of the rendering API (2 OpenGL ES 2, 3 OpenGL ES 3) and its pbuffer and
// installs the shell calls. Answers the context, or null (with a message) when EGL cannot make one.
// Once per process: a second call answers the context of the first.
void* CreateHeadlessGLESContext(int32_t api, const HeadlessGLConfig& config);
// The master context, its pbuffer and its API (null / 0 before the creation).
void* GetHeadlessMasterContext();
void* GetHeadlessMasterSurface();
int GetHeadlessMasterAPI();
// Destroys both contexts, the pbuffer and the display, and removes the shell calls.
void DestroyHeadlessGLESContext();

// The presentation blitter the shell keeps (zeroed by CreateMasterGraphicsContext).
GLESBlitter& GetHeadlessPresentBlitter();
void PresentHeadlessFrame();

// The headless host's GL context: the host kit's master OpenGL ES context, sized from the shell's
// options, drawing into a pbuffer of the screen size that stands in for the window. The device
// reaches the same context through the kit by name.
#pragma once

#include <cstdint>

struct HeadlessGLConfig
{
    int width = 640;
    int height = 480;
    // A 5-6-5 back buffer instead of 8-8-8-8.
    bool rgb565 = false;
};

// Creates the master context of the rendering API (2 OpenGL ES 2, 3 OpenGL ES 3) and its pbuffer.
// Answers the context, or null (with a message) when EGL cannot make one.
// Once per process: a second call answers the context of the first.
void* CreateHeadlessGLESContext(int32_t api, const HeadlessGLConfig& config);
// The master context, its pbuffer and its API (null / 0 before the creation).
void* GetHeadlessMasterContext();
void* GetHeadlessMasterSurface();
int GetHeadlessMasterAPI();
// Destroys both contexts, the pbuffer and the display.
void DestroyHeadlessGLESContext();

void PresentHeadlessFrame();

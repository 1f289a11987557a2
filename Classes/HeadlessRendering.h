// Rendering for the headless host: the rendering-API probe's context creator over the EGL layer
// (narrowed by the host's -api choice), the OpenGL ES device's registration, and the presentation
// through the display manager (whose main display performs a pending screen capture).
#pragma once

#include <cstdint>

struct HeadlessRenderingOptions
{
    // Bit 1 << api of every rendering API the probe may create a context for (2 and 3).
    uint32_t allowedAPIs = (1u << 2) | (1u << 3);
    int width = 640;
    int height = 480;
    // What the device's present calls: the application's present callback, which presents the
    // displays through PresentHeadlessRenderingFrame. Null: the device presents them itself.
    void (*devicePresent)() = nullptr;
};

// Registers the OpenGL ES device and the GLSL program creator, and installs the presentation.
void InstallHeadlessRendering(const HeadlessRenderingOptions& options);
// The probe's creator: the headless master context of api (2 or 3), or null when api is not allowed
// or EGL cannot make one. userData is unused.
void* CreateHeadlessRenderingContext(int32_t api, void* userData);
// Presents every display.
void PresentHeadlessRenderingFrame();
// Destroys the contexts once the device is gone.
void ShutdownHeadlessRendering();

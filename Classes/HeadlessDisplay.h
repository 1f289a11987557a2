// The headless host's display: one virtual screen whose engine view has a GL layer backed by a
// pbuffer of its pixel size, or, in a window, by the window's own EGL surface. The main display renders in the engine's master context; once the
// graphics device is up its surfaces become the device's back buffer, and every present goes
// through the display manager (resolve, blit, the layer's present).
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/Orvix/DisplaySurface.h"
#include "Platform/Host/EGL/HostEAGL.h"

class SDLHost;

struct HeadlessDisplayOptions
{
    float widthPoints = 640.0f;
    float heightPoints = 360.0f;
    float scale = 1.0f;
    // Further screens (a window host's other displays): each gets a connection, and a view and a
    // surface only when the engine first asks for it.
    std::vector<HostScreen> otherScreens;
    // The application's calls around a rebuild of the main display's surface (null: none).
    void (*beforeRecreate)(RenderingSurfaceParams* params) = nullptr;
    void (*afterRecreate)() = nullptr;
    void (*redrawUnpresented)() = nullptr;
    // A window system's secondary screen shows its frames in a window of its own on that display,
    // opened at the first present after the engine first used the screen and closed when the
    // screen goes (frames RGBA, rows bottom first). Null: the surfaces alone.
    void* (*openScreenWindow)(int32_t systemDisplay, int32_t width, int32_t height) = nullptr;
    void (*showScreenFrame)(void* window, const unsigned char* rgba, int width, int height) = nullptr;
    void (*closeScreenWindow)(void* window) = nullptr;
};

// Builds the display manager over the virtual screen. Once per run.
void InstallHeadlessDisplay(const HeadlessDisplayOptions& options);
// After the device's start: the capability flags, the main display's surface at the layer's size,
// and the surface installed as the device's back buffer with the screen size following it.
void HeadlessDisplayGraphicsInited();
// The same for a given API (2 or 3; the engine's selection above).
void HeadlessDisplayGraphicsInitedForAPI(int api);
// The repaint's step: the layer takes the window's size (none: 0 x 0), and the main display's surface
// is rebuilt when the layer, the requested rendering resolution, the anti-aliasing or the depth
// setting changed. True when the engine's surfaces were rebuilt.
bool RecreateHeadlessSurfaceIfNeeded(int32_t windowWidth, int32_t windowHeight);
// The interface turns: the engine view's content orientation follows, and for a landscape or a
// portrait orientation the virtual screen takes that shape (its sides swap). The turned layout
// marks the rebuild; after the turn the surface is rebuilt at the turned size.
void HeadlessDisplayWillRotate(int32_t to, int32_t from);
void HeadlessDisplayLayout();
void HeadlessDisplayDidRotate();
// A window turns with the interface: a portrait or landscape orientation that does not fit its
// shape swaps its sides (the next repaint then rebuilds the surface). True when it was resized.
bool TurnWindowToOrientation(SDLHost& window, int32_t orientation);
// The engine view's bounds in points (0 x 0 without one).
void GetHeadlessViewBounds(float& outWidth, float& outHeight);
// The main display's layer draws on a window: its presents copy the frame onto the window's EGL
// surface and call swap there (the swap presents it). Null surface and swap: the layer's own pbuffer.
void AttachHeadlessWindowDrawable(void* windowSurface, HostEAGLLayer::SwapFunction swap, void* userData);
// The main display's window drawable as attached; a null swap when it draws into its pbuffer.
void GetHeadlessWindowDrawable(void*& windowSurface, HostEAGLLayer::SwapFunction& swap, void*& userData);
// Presents every display; false when there is no main display surface (the old path presents).
bool PresentHeadlessDisplays();
// Reads the main display's last presented frame (RGBA rows bottom first); false without one.
bool ReadHeadlessDisplayPixels(int& width, int& height, unsigned char* pixels, unsigned long capacity);
void ShutdownHeadlessDisplay();

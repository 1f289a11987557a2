// The headless host's display: one virtual screen whose engine view has a GL layer backed by a
// pbuffer of its pixel size. The main display renders in the engine's master context; once the
// graphics device is up its surfaces become the device's back buffer, and every present goes
// through the display manager (resolve, blit, the layer's present).
#pragma once

struct HeadlessDisplayOptions
{
    float widthPoints = 640.0f;
    float heightPoints = 360.0f;
    float scale = 1.0f;
};

// Builds the display manager over the virtual screen. Once per run.
void InstallHeadlessDisplay(const HeadlessDisplayOptions& options);
// After the device's start: the capability flags, the main display's surface at the layer's size,
// and the surface installed as the device's back buffer with the screen size following it.
void HeadlessDisplayGraphicsInited();
// Rebuilds the main display's surface when the layer's size changed (the repaint's step); true when
// it was rebuilt.
bool RecreateHeadlessSurfaceIfNeeded(float widthPoints, float heightPoints);
// Presents every display; false when there is no main display surface (the old path presents).
bool PresentHeadlessDisplays();
// Reads the main display's last presented frame (RGBA rows bottom first); false without one.
bool ReadHeadlessDisplayPixels(int& width, int& height, unsigned char* pixels, unsigned long capacity);
void ShutdownHeadlessDisplay();

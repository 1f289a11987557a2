// The main display the Metal device draws into, over the Metal layer: the device object, the
// framework bundle, the display's command queue and its layer of BGRA8Unorm drawables, the display's
// colour and depth surfaces the device takes as its back buffer each frame, and the present's
// preparation (a pending screen capture) with the last present's frame statistics record. Made once
// by the host before the device starts; without it every answer is null or 0.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The frame statistics record of a present: 35 words, the player's frame timing (words 0-13 and 18)
// with the device's counters.
enum { kPresentRecordWords = 35 };

namespace mtl { class Bundle; class CommandQueue; class Device; class Drawable; class MetalLayer; }

// Creates the device, bundle, queue and a display layer of the size. The device object, borrowed;
// a second call answers the first one's.
mtl::Device* CreateMetalMainDisplay(uint32_t width, uint32_t height);
// Releases the surfaces and every object; the present count starts again at 0.
void DestroyMetalMainDisplay();
bool IsMetalMainDisplayCreated();
mtl::MetalLayer* GetMetalMainDisplayLayer();

// Borrowed: the display keeps its own references.
mtl::Device* GetMetalDeviceObject();
mtl::Bundle* GetMetalBundle();
mtl::CommandQueue* GetMetalCommandQueue();
void GetMainDisplayScreenSize(uint32_t* width, uint32_t* height);
// Creates the display's colour and depth surfaces (once).
void InitMainDisplayRendering();
// Acquires the display's next drawable and points the colour surface at its texture.
void StartDisplayFrameRendering();
RenderSurfaceBase* GetMainDisplayColorSurface();
RenderSurfaceBase* GetMainDisplayDepthSurface();
// The frame's drawable (null before the first frame).
mtl::Drawable* GetMainDisplayDrawable();
// The present of a frame: counts it, keeps its record and performs a pending screen capture from the
// display's colour and depth surfaces, the pair the frame was drawn into.
void NotifyMainDisplayPresent(const uint32_t record[kPresentRecordWords]);
int32_t GetMainDisplayPresentCount();
// The last present's record (all 0 before the first present).
const uint32_t* GetMainDisplayPresentRecord();
// Performs a pending screen capture, if any, from the pair a frame was drawn into: on the real
// device the pair becomes the current target first, as the capture reads the current target.
void CapturePendingScreenFromSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// The OS-version byte for 8.1 or later (true unless set otherwise).
void SetMetalOSVersionAtLeast81(bool value);
bool IsMetalOSVersionAtLeast81();

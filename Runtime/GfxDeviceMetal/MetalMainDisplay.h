// The main display the Metal device draws into, over the Metal layer: the device object, the
// framework bundle, the display's command queue and its layer of BGRA8Unorm drawables, and the
// display's colour and depth surfaces the device takes as its back buffer each frame. Made once by the
// host before the device starts; without it every answer is null or 0.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDeviceMetal/MetalShellCalls.h"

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
// Counts the present and hands the record to the shell's present (MetalShellCalls.h).
void NotifyMainDisplayPresent(const uint32_t record[kPresentRecordWords]);
int32_t GetMainDisplayPresentCount();

// The OS-version byte for 8.1 or later (true unless set otherwise).
void SetMetalOSVersionAtLeast81(bool value);
bool IsMetalOSVersionAtLeast81();

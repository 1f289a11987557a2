// The headless host's Metal display: the device's main display over the software Metal layer (its
// device object, bundle, queue, drawables and back-buffer surfaces live with the Metal device), the
// shell's present (the screen capture and the application delegate's present callback) and the
// frame's bracket.
#pragma once

#include <cstdint>

#include "Runtime/GfxDeviceMetal/MetalShellCalls.h"

namespace mtl { class Device; class MetalLayer; }

// Creates the main display of the size (BGRA8Unorm drawables) and installs the shell's present.
// The device object, borrowed; null when the layer gives none.
mtl::Device* CreateHeadlessMetal(uint32_t width, uint32_t height);
void DestroyHeadlessMetal();
bool IsHeadlessMetalCreated();
mtl::MetalLayer* GetHeadlessMetalLayer();

// The application delegate's present callback; it receives the 35-word record.
typedef void (*MetalPresentCallback)(const uint32_t record[kPresentRecordWords]);
void SetMetalPresentCallback(MetalPresentCallback callback);
int32_t GetMetalPresentCount();
// Where the 15 frame-timing words come from (the player's timing block).
void SetMetalFrameTimingSource(void (*source)(uint32_t words[kFrameTimingWords]));

// The frame's bracket: starts the device frame on the display's surfaces; presents the drawable,
// detaches and commits the frame's command buffer.
void StartHeadlessMetalFrame();
void EndHeadlessMetalFrame();

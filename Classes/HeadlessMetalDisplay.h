// The headless host's Metal display: the device's main display over the software Metal layer (its
// device object, bundle, queue, drawables and back-buffer surfaces, and the present's record and
// screen capture, live with the Metal device) and the frame's bracket.
#pragma once

#include <cstdint>

namespace mtl { class Device; class MetalLayer; }

// Creates the main display of the size (BGRA8Unorm drawables).
// The device object, borrowed; null when the layer gives none.
mtl::Device* CreateHeadlessMetal(uint32_t width, uint32_t height);
void DestroyHeadlessMetal();
bool IsHeadlessMetalCreated();
mtl::MetalLayer* GetHeadlessMetalLayer();

int32_t GetMetalPresentCount();

// The frame's bracket: starts the device frame on the display's surfaces; presents the drawable,
// detaches and commits the frame's command buffer.
void StartHeadlessMetalFrame();
void EndHeadlessMetalFrame();

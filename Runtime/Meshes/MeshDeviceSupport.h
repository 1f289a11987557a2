// The device side of mesh drawing that vertex formats cannot reach from below the device.
#pragma once

#include <cstdint>

class GfxDevice;
struct MeshBuffers;

// Installs the device's declaration providers for vertex formats once (engine-facing and real device).
void InstallMeshDeviceProviders();
// Appends the device's constant default streams for the required channels the draw asks for and the
// mesh lacks; false when that would pass the four-stream record.
bool AddDefaultStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requested, uint32_t available);

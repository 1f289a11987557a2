// The draws the render paths and command buffers make outside the node queues: a mesh under its
// own matrix in the camera's view, and buffer-less procedural geometry.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class Mesh;
struct DrawContext;
struct Matrix4x4f;
struct VertexChannelBindings;

// Draws in the context camera's view (without one the device's view stays) with the given world
// matrix: every sub-mesh in order for subMeshIndex -1, else the one. The device's view and world
// matrices are restored afterwards.
void DrawMeshWithMatrix(const DrawContext& draw, const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix,
    int32_t subMeshIndex, uint32_t transformType = 1);

// Buffer-less geometry. Two or more instances need instancing support, else "Can't do instanced
// Graphics.DrawProcedural" is logged and nothing drawn; a draw counts in the frame statistics.
void DrawProceduralChecked(GfxDevice& device, int32_t topology, int32_t vertexCount, int32_t instanceCount);
// The same with the counts in an argument buffer: needs instancing and indirect draws ("Can't do
// indirect Graphics.DrawProcedural") and a buffer ("Graphics.DrawProcedural with invalid buffer").
void DrawProceduralIndirectChecked(GfxDevice& device, int32_t topology, ComputeBufferID argumentBuffer, int32_t argumentOffset);

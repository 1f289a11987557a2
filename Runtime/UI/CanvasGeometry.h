// The GPU side of a canvas: its growing vertex and index buffers, the geometry job that writes all
// of its 60-byte UI vertices and 16-bit indices at once, and the camera and world canvases handed
// to the cameras as intermediate renderers. The rendering library draws the overlay canvases.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/GeometryJobs.h"

class Camera;

namespace UI
{
class Canvas;
struct BatchBuildState;
struct CanvasBatchData;
struct DrawCommand;
struct GeometryRecord;

// The UI vertex: position, normal, colour, uv0, uv1, tangent.
constexpr uint32_t kUIVertexChannelMask = 0x9F;
constexpr int32_t kUIVertexStride = 60;
// "orvix_GUIZTestMode": less-or-equal for camera and world canvases, always for overlays.
constexpr float kGUIZTestLessEqual = 4.0f;
constexpr float kGUIZTestAlways = 8.0f;

void EnsureBatchBuffers(CanvasBatchData& batchData, int32_t vertexCount, int32_t indexCount);
// Hands the build's geometry to the device; the job frees the build state. Returns its handle.
GeometryJobFence ScheduleCanvasGeometryJob(CanvasBatchData& batchData, BatchBuildState* state, int32_t vertexCount, int32_t indexCount);
// The job body the device runs.
void GenerateGeometryJob(void* jobData, GeometryJobOutput& output);
// What the job writes: the records' vertices (60 bytes each) and their indices, one after another,
// leaving out records that would pass the given byte sizes or their own mesh data.
void WriteGeometryRecords(const GeometryRecord* records, int32_t count, bool linear, void* vertexData, uint64_t vertexBytes,
    void* indexData, uint64_t indexBytes);
// sRGB byte to linear float, as the geometry job converts vertex colours in linear space.
float ByteToLinear(uint8_t value);

void SetGUIZTestMode(float mode);
void AddCanvasIntermediateRenderers(Canvas& canvas, Camera* camera, uint16_t& counter, bool forced);
} // namespace UI

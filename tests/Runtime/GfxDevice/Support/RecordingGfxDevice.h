// A device for tests: the null device's system-memory behaviour, with every operation it receives
// written to a call log with its arguments, and draws and unmaps kept with the bytes involved.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/Null/NullGfxDevice.h"

struct RecordedDraw
{
    DrawBuffersRange range;
    uint32_t stride = 0;
    bool indexed = false;
    VertexDeclaration* declaration = nullptr;
    VertexChannelBindings channels;
    // The whole vertex stream and the index range drawn, as they were at the draw.
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indices;

    // The vertex a draw reads at position i: through the index list when indexed.
    const float* Vertex(int32_t i) const;
    int32_t VertexCount() const { return indexed ? range.indexCount : range.vertexCount; }
};

struct RecordedUnmap
{
    bool vertexBuffer = false;
    const GfxBuffer* buffer = nullptr;
    int32_t bytesWritten = 0;
    // The mapped range's bytes as they were when it was unmapped.
    std::vector<uint8_t> bytes;
};

// The recording column of a row as a kind and its printed expressions.
#define ORVIX_GFX_RECORDED_PRINT(...) PRINT, (__VA_ARGS__)
#define ORVIX_GFX_RECORDED_HAND HAND, ()
#define ORVIX_GFX_RECORDED_NONE NONE, ()
#define ORVIX_GFX_DECLARE_RECORDED_PRINT(Return, Name, Parameters, Qualifier) Return Name Parameters Qualifier override;
#define ORVIX_GFX_DECLARE_RECORDED_HAND(Return, Name, Parameters, Qualifier) Return Name Parameters Qualifier override;
#define ORVIX_GFX_DECLARE_RECORDED_NONE(Return, Name, Parameters, Qualifier)
#define ORVIX_GFX_DECLARE_RECORDED(Return, Name, Parameters, Qualifier, Kind, Prints) \
    ORVIX_GFX_DECLARE_RECORDED_##Kind(Return, Name, Parameters, Qualifier)
#define ORVIX_GFX_DECLARE_RECORDED_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_APPLY(ORVIX_GFX_DECLARE_RECORDED, Return, Name, Parameters, Qualifier, ORVIX_GFX_RECORDED_##Record)

class RecordingGfxDevice : public NullGfxDevice
{
public:
    RecordingGfxDevice();
    ~RecordingGfxDevice() override;

    // "Name arg, arg, ..." per operation, in call order.
    std::vector<std::string> calls;
    std::vector<RecordedDraw> draws;
    std::vector<RecordedUnmap> unmaps;

    size_t CountCalls(const std::string& name) const;
    // Makes the device answer as another renderer id would.
    void UseRenderer(int32_t renderer) { SetRenderer(renderer); }
    void ClearRecords();

    // Every operation the list marks PRINT or HAND for recording (GfxDeviceOperations.h).
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DECLARE_RECORDED_OPERATION, )

    // Buffer mode and minimum sizes of the dynamic VBO this device creates (set before first use).
    int32_t dynamicVBOMode = 2;
    int32_t dynamicVBOMinVertexBytes = 0;
    int32_t dynamicVBOMinIndexBytes = 0;

private:
    void Record(const std::string& line);
};

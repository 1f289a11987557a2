// Immediate-mode drawing: primitives built vertex by vertex into an 88-byte vertex format and
// flushed every 768 vertices, through the device's own buffer or its dynamic VBO.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

struct ImmediateVertexRecord
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertexRecord) == 88, "the immediate-mode vertex format is 88 bytes");

enum ImmediateModeLimits
{
    kImmediateMaxVertices = 768,
    kImmediateBufferBytes = kImmediateMaxVertices * 88,
    kImmediateQuadCount = 192,
};

enum ImmediateShapeKind
{
    kImmediateShapeCube = 0,
    kImmediateShapeSphere = 1,
};

struct ImmediateModeState
{
    explicit ImmediateModeState(GfxDevice& device);
    ~ImmediateModeState();
    ImmediateModeState(const ImmediateModeState&) = delete;
    ImmediateModeState& operator=(const ImmediateModeState&) = delete;

    void ResetCurrentVertex();
    void Begin(int32_t primitiveType, const VertexChannelBindings* bindings);
    void Vertex(float x, float y, float z);
    void End();
    // Deletes the device buffers (before the device loses its API objects).
    void ReleaseBuffers();
    bool HasBuffers() const { return vertexBuffer != nullptr || quadIndexBuffer != nullptr; }

    GfxDevice& device;
    VertexChannelBindings channels;
    VertexChannelBindings defaultChannels;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* quadIndexBuffer = nullptr;
    uint8_t* writePointer = nullptr;
    DynamicVBOChunkHandle chunk;
    ImmediateVertexRecord current;
    ImmediateVertexRecord saved;
    int32_t primitiveType = kPrimitiveTriangles;
    int32_t vertexCount = 0;
    bool useDynamicVBO = false;

private:
    bool OpenStorage();
    void Flush();
    void WriteVertex(const ImmediateVertexRecord& vertex);
};

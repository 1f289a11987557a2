// Geometry jobs: job threads write vertex and index data into buffers the device mapped for them,
// and the device unmaps each buffer once the job's fence is ended.
#pragma once

#include <cstdint>

class IndexBuffer;
class VertexBuffer;

// Low 24 bits: the job table index; high 8 bits: the generation that makes a stale fence invalid.
typedef uint32_t GeometryJobFence;

// Filled by the device before the job runs. Buffer jobs get byte sizes, dynamic-VBO jobs the
// vertex and index counts they write.
struct GeometryJobOutput
{
    void* vertexData = nullptr;
    void* indexData = nullptr;
    uint32_t vertexSize = 0;
    uint32_t indexSize = 0;
};

// Runs on a job thread and writes only through the output's pointers.
typedef void (*GeometryJobFunc)(void* jobData, GeometryJobOutput& output);

struct GeometryJobInstruction
{
    GeometryJobFence fence = 0;
    GeometryJobOutput* output = nullptr;
    void* jobData = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    int32_t vertexOffset = 0;
    int32_t vertexBytes = 0;
    IndexBuffer* indexBuffer = nullptr;
    int32_t indexOffset = 0;
    int32_t indexBytes = 0;
    // Dynamic-VBO jobs: what the job will write.
    int32_t stride = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
};

// The device's per-frame vertex and index buffer for geometry built on the CPU each frame.
#pragma once

#include <cstdint>

// One chunk at a time: acquire room, write the vertices (and 16-bit indices), release with what was
// actually written. The device drains the buffer once per frame through EndFrame.
class DynamicVBO
{
public:
    virtual ~DynamicVBO();

    // Room for vertexCount vertices of stride bytes and indexCount 16-bit indices (no index pointer
    // when indexCount is 0). False, with the pointers null, when the request cannot be served.
    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int topology,
        void** outVertices, uint16_t** outIndices) = 0;
    // Closes the chunk from GetChunk; the counts are what was written, at most what was asked for.
    virtual void ReleaseChunk(uint32_t verticesUsed, uint32_t indicesUsed) = 0;
    // True between a successful GetChunk and its ReleaseChunk.
    virtual bool IsChunkLocked() const = 0;

    // The end-of-frame step: this frame's chunks are done with and their room can be reused.
    virtual void EndFrame() = 0;
};

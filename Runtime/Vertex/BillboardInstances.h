// The geometry of tree billboard instances for dynamic batching: each instance repeats its
// billboard's vertices and indices, rebased, with the instance's own words in every vertex.
#pragma once

#include <cstdint>

// A view of a billboard asset's geometry and images.
struct BillboardData
{
    float width;
    float height;
    float bottom;
    // 16 bytes an image (four floats) and one flag byte an image, imageCount of each.
    const float* imageTexCoords;
    const uint8_t* imageFlags;
    uint32_t imageCount;
    // Two floats a vertex.
    const float* vertices;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    int32_t material;
};

// 32 bytes: position, a packed word whose top byte is the index of the instance's billboard data,
// and four words copied into each of its vertices.
struct BillboardInstance
{
    float position[3];
    uint32_t packed;
    uint32_t extra[4];
};
static_assert(sizeof(BillboardInstance) == 32, "billboard instances are 32 bytes");

// 40 bytes: position, the packed word, the billboard vertex's two floats, the instance's four words.
struct BillboardVertex
{
    float position[3];
    uint32_t packed;
    float corner[2];
    uint32_t extra[4];
};
static_assert(sizeof(BillboardVertex) == 40, "billboard vertices are 40 bytes");

inline uint32_t BillboardDataIndex(const BillboardInstance& instance) { return instance.packed >> 24; }

// Writes the instances of count / 8 32-bit words at instances (integer part): first every instance's
// indices, as 32-bit words of two indices each with (base | base << 16) added (index count / 2 words,
// an odd last index dropped), base starting at baseVertex and growing by each billboard's vertex
// count; then every instance's vertices. Returns the instance count. When an instance names
// billboard data at or past dataCount nothing is written and 0 is returned, logged.
int32_t FillBillboardInstances(BillboardVertex* vertexOut, uint32_t* indexOut, uint32_t baseVertex, const BillboardData* data,
    uint32_t dataCount, const BillboardInstance* instances, uint32_t count);

// Small graphs for the procedural kit's tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"

namespace ProceduralKitTestData
{
    // Identifiers of the sample graphs' inputs and outputs.
    enum : uint32_t
    {
        kIceSize = 1, kIceSeed = 2, kIceTime = 3, kIceScale = 4,
        kIceDiffuse = 10, kIceHeight = 11, kIceNormal = 12,
        kBricksSize = 21, kBricksSeed = 22, kBricksTime = 23,
        kBricksDiffuse = 30,
        kPictureSize = 41, kPictureSeed = 42, kPictureTime = 43, kPictureImage = 44,
        kPictureOutput = 50,
    };

    // "ice": noise with levels and a blue-white gradient map (diffuse), its height and normal.
    ProceduralKit::Graph IceGraph(int32_t log2Size = 5);
    // "bricks": a brick pattern tinted red.
    ProceduralKit::Graph BricksGraph(int32_t log2Size = 5);
    // "picture": its image input as it is.
    ProceduralKit::Graph PictureGraph(int32_t log2Size = 2);
    // Both graphs in one package.
    std::vector<uint8_t> SamplePackage(int32_t log2Size = 5);
}

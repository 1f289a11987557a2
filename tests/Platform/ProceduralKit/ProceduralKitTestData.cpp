/*
 * Builds small texture graphs by hand and writes two of them out as one package. The parts of a
 * graph refer to each other by position: InputParam gives a place in the inputs, the first braces
 * of MakeNode name earlier nodes, and the last number of a GraphOutput picks the node it shows.
 * Inserting or reordering an entry therefore means renumbering whatever refers to it. Sizes are
 * passed as exponents of two.
 */
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"

namespace ProceduralKitTestData
{
using namespace ProceduralKit;

Graph IceGraph(int32_t log2Size)
{
    Graph graph;
    graph.prototype = "ice";
    graph.inputs = { MakeGraphInput(kIceSize, "$outputsize", kInputInt2, float(log2Size), float(log2Size)),
        MakeGraphInput(kIceSeed, "$randomseed", kInputInt1), MakeGraphInput(kIceTime, "$time", kInputFloat1),
        MakeGraphInput(kIceScale, "scale", kInputInt1, 4.0f) };
    // Noise (0) feeds levels (1), which both the gradient map (2) and the normals (3) read. The
    // noise takes its seed from input 1 and its scale from input 3.
    graph.nodes = {
        MakeNode(kNodeNoise, {}, { InputParam(1), InputParam(3), ConstantParam(4) }),
        MakeNode(kNodeLevels, { 0 }, { ConstantParam(0.2f), ConstantParam(0.8f), ConstantParam(1.0f), ConstantParam(0.0f), ConstantParam(1.0f) }),
        MakeNode(kNodeGradientMap, { 1 }, { ConstantParam(0.55f), ConstantParam(0.7f), ConstantParam(0.95f), ConstantParam(1), ConstantParam(1), ConstantParam(1), ConstantParam(1), ConstantParam(1) }),
        MakeNode(kNodeHeightToNormal, { 1 }, { ConstantParam(4.0f) }),
    };
    graph.outputs = { GraphOutput{ kIceDiffuse, 1, 2 }, GraphOutput{ kIceHeight, 5, 1 }, GraphOutput{ kIceNormal, 2, 3 } };
    return graph;
}

Graph BricksGraph(int32_t log2Size)
{
    Graph graph;
    graph.prototype = "bricks";
    graph.inputs = { MakeGraphInput(kBricksSize, "$outputsize", kInputInt2, float(log2Size), float(log2Size)), MakeGraphInput(kBricksSeed, "$randomseed", kInputInt1),
        MakeGraphInput(kBricksTime, "$time", kInputFloat1) };
    graph.nodes = {
        MakeNode(kNodeBricks, {}, { ConstantParam(4), ConstantParam(8), ConstantParam(0.06f), ConstantParam(0.5f) }),
        MakeNode(kNodeGradientMap, { 0 }, { ConstantParam(0.8f), ConstantParam(0.8f), ConstantParam(0.8f), ConstantParam(1), ConstantParam(0.6f), ConstantParam(0.15f), ConstantParam(0.1f), ConstantParam(1) }),
    };
    graph.outputs = { GraphOutput{ kBricksDiffuse, 1, 1 } };
    return graph;
}

Graph PictureGraph(int32_t log2Size)
{
    Graph graph;
    graph.prototype = "picture";
    graph.inputs = { MakeGraphInput(kPictureSize, "$outputsize", kInputInt2, float(log2Size), float(log2Size)), MakeGraphInput(kPictureSeed, "$randomseed", kInputInt1),
        MakeGraphInput(kPictureTime, "$time", kInputFloat1), MakeGraphInput(kPictureImage, "image", kInputImage) };
    // Input 3 is the image; the output shows this one node directly.
    graph.nodes = { MakeNode(kNodeImageInput, {}, { InputParam(3) }) };
    graph.outputs = { GraphOutput{ kPictureOutput, 1, 0 } };
    return graph;
}

// Ice comes first and bricks second, both at the same size; the picture graph is not packed.
std::vector<uint8_t> SamplePackage(int32_t log2Size)
{
    Package package;
    package.graphs = { IceGraph(log2Size), BricksGraph(log2Size) };
    return WritePackage(package);
}
}

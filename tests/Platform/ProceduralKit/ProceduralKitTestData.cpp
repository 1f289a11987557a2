#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"

namespace ProceduralKitTestData
{
using namespace ProceduralKit;

namespace
{
    GraphInput Input(uint32_t id, const char* name, uint8_t type, float x = 0.0f, float y = 0.0f)
    {
        GraphInput input;
        input.id = id;
        input.name = name;
        input.type = type;
        input.defaults[0] = x;
        input.defaults[1] = y;
        input.minimum = 0.0f;
        input.maximum = 100.0f;
        return input;
    }

    NodeParam Constant(float value)
    {
        NodeParam param;
        param.value = value;
        return param;
    }

    NodeParam FromInput(uint32_t input, uint8_t component = 0)
    {
        NodeParam param;
        param.fromInput = true;
        param.input = input;
        param.component = component;
        return param;
    }

    Node MakeNode(uint8_t kind, std::vector<uint32_t> refs, std::vector<NodeParam> params)
    {
        Node node;
        node.kind = kind;
        node.refs = std::move(refs);
        node.params = std::move(params);
        return node;
    }
}

Graph IceGraph(int32_t log2Size)
{
    Graph graph;
    graph.prototype = "ice";
    graph.inputs = { Input(kIceSize, "$outputsize", kInputInt2, float(log2Size), float(log2Size)), Input(kIceSeed, "$randomseed", kInputInt1),
        Input(kIceTime, "$time", kInputFloat1), Input(kIceScale, "scale", kInputInt1, 4.0f) };
    graph.nodes = {
        MakeNode(kNodeNoise, {}, { FromInput(1), FromInput(3), Constant(4) }),
        MakeNode(kNodeLevels, { 0 }, { Constant(0.2f), Constant(0.8f), Constant(1.0f), Constant(0.0f), Constant(1.0f) }),
        MakeNode(kNodeGradientMap, { 1 }, { Constant(0.55f), Constant(0.7f), Constant(0.95f), Constant(1), Constant(1), Constant(1), Constant(1), Constant(1) }),
        MakeNode(kNodeHeightToNormal, { 1 }, { Constant(4.0f) }),
    };
    graph.outputs = { GraphOutput{ kIceDiffuse, 1, 2 }, GraphOutput{ kIceHeight, 5, 1 }, GraphOutput{ kIceNormal, 2, 3 } };
    return graph;
}

Graph BricksGraph(int32_t log2Size)
{
    Graph graph;
    graph.prototype = "bricks";
    graph.inputs = { Input(kBricksSize, "$outputsize", kInputInt2, float(log2Size), float(log2Size)), Input(kBricksSeed, "$randomseed", kInputInt1),
        Input(kBricksTime, "$time", kInputFloat1) };
    graph.nodes = {
        MakeNode(kNodeBricks, {}, { Constant(4), Constant(8), Constant(0.06f), Constant(0.5f) }),
        MakeNode(kNodeGradientMap, { 0 }, { Constant(0.8f), Constant(0.8f), Constant(0.8f), Constant(1), Constant(0.6f), Constant(0.15f), Constant(0.1f), Constant(1) }),
    };
    graph.outputs = { GraphOutput{ kBricksDiffuse, 1, 1 } };
    return graph;
}

Graph PictureGraph(int32_t log2Size)
{
    Graph graph;
    graph.prototype = "picture";
    graph.inputs = { Input(kPictureSize, "$outputsize", kInputInt2, float(log2Size), float(log2Size)), Input(kPictureSeed, "$randomseed", kInputInt1),
        Input(kPictureTime, "$time", kInputFloat1), Input(kPictureImage, "image", kInputImage) };
    graph.nodes = { MakeNode(kNodeImageInput, {}, { FromInput(3) }) };
    graph.outputs = { GraphOutput{ kPictureOutput, 1, 0 } };
    return graph;
}

std::vector<uint8_t> SamplePackage(int32_t log2Size)
{
    Package package;
    package.graphs = { IceGraph(log2Size), BricksGraph(log2Size) };
    return WritePackage(package);
}
}

// The kit's graph descriptions: the packed package that the data builder writes and the linked data
// that the linker makes from it, with their readers (which check everything) and writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ProceduralKit
{
    // Kit input types. 5 is an image; 6 and 7 are reserved and refused.
    enum InputType : uint8_t
    {
        kInputFloat1 = 0, kInputFloat2 = 1, kInputFloat3 = 2, kInputFloat4 = 3,
        kInputInt1 = 4, kInputImage = 5, kInputInt2 = 8, kInputInt3 = 9, kInputInt4 = 10,
    };
    // Components of a type: 0 for the image and the reserved types.
    int ComponentCount(uint8_t type);
    bool IsIntegerType(uint8_t type);

    enum NodeKind : uint8_t
    {
        kNodeUniform = 0,      // params r, g, b, a
        kNodeNoise = 1,        // params seed, scale, octaves: gradient noise
        kNodeCells = 2,        // params seed, scale: distance to the nearest cell point
        kNodeLinearGradient = 3, // params angle (turns)
        kNodeRadialGradient = 4, // params centre x, centre y, radius
        kNodeBricks = 5,       // params columns, rows, mortar, row offset (0: tiles)
        kNodeBlend = 6,        // refs a, b, mask (optional); params mode, opacity
        kNodeLevels = 7,       // ref; params in low, in high, gamma, out low, out high
        kNodeGradientMap = 8,  // ref; params colour 0 (r, g, b, a), colour 1 (r, g, b, a)
        kNodeWarp = 9,         // refs source, intensity; params intensity, angle (turns)
        kNodeBlur = 10,        // ref; params radius (fraction of the width)
        kNodeHeightToNormal = 11, // ref; params strength
        kNodeTransform = 12,   // ref; params tiles x, tiles y, offset x, offset y, rotation (turns)
        kNodeImageInput = 13,  // params graph input index (an image input)
        kNodeKindCount = 14,
    };
    enum BlendMode { kBlendMix = 0, kBlendAdd = 1, kBlendMultiply = 2, kBlendScreen = 3 };
    const uint32_t kNoNode = 0xFFFFFFFFu;

    int NodeRefCount(uint8_t kind);
    int NodeParamCount(uint8_t kind);

    struct EnumItem
    {
        int32_t value = 0;
        std::string text;
    };

    struct GraphInput
    {
        uint32_t id = 0;
        std::string name;
        uint8_t type = kInputFloat1;
        float defaults[4] = {};
        float minimum = 0.0f;
        float maximum = 1.0f;
        std::vector<EnumItem> items;
        // Linked data only: the linker fixed the value, so the input is no longer pushable.
        bool constant = false;
        int32_t constantValue[4] = {};
    };

    // A node parameter: a constant, or one component of a graph input.
    struct NodeParam
    {
        bool fromInput = false;
        float value = 0.0f;
        uint32_t input = 0;
        uint8_t component = 0;
    };

    struct Node
    {
        uint8_t kind = kNodeUniform;
        std::vector<uint32_t> refs;
        std::vector<NodeParam> params;
    };

    struct GraphOutput
    {
        uint32_t id = 0;
        int32_t channelType = 0;
        uint32_t node = 0;
    };

    struct ShuffleChannel
    {
        uint32_t source = 0;  // output identifier of the same graph
        uint32_t channel = 0; // 0 to 3
        float low = 0.0f;
        float high = 1.0f;
    };

    // Linked data only: an output made by the linker from channels of the graph's outputs.
    struct ShuffledOutput
    {
        uint32_t id = 0;
        uint32_t formatCode = 0;
        int32_t mipmaps = 0; // mip count to deliver, 0 the full chain
        ShuffleChannel channels[4];
        bool useRanges = false;
    };

    struct Graph
    {
        std::string prototype;
        std::vector<GraphInput> inputs;
        std::vector<Node> nodes;
        std::vector<GraphOutput> outputs;
        // Linked data only.
        std::vector<ShuffledOutput> shuffled;
        std::vector<uint32_t> selected;
    };

    struct Package
    {
        std::vector<Graph> graphs;
    };

    // The pieces of a graph as code writes one (the bundled sample and test data): an input with its
    // first two defaults on a 0 to 100 range, a constant or input-fed parameter, and a node.
    inline GraphInput MakeGraphInput(uint32_t id, const char* name, uint8_t type, float x = 0.0f, float y = 0.0f)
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

    inline NodeParam ConstantParam(float value)
    {
        NodeParam param;
        param.value = value;
        return param;
    }

    inline NodeParam InputParam(uint32_t input, uint8_t component = 0)
    {
        NodeParam param;
        param.fromInput = true;
        param.input = input;
        param.component = component;
        return param;
    }

    inline Node MakeNode(uint8_t kind, std::vector<uint32_t> refs, std::vector<NodeParam> params)
    {
        Node node;
        node.kind = kind;
        node.refs = std::move(refs);
        node.params = std::move(params);
        return node;
    }

    const uint32_t kPackageVersion = 1;
    const uint32_t kLinkedFormatVersion = 0x10001;

    // Readers answer 0 or a non-zero kit code (ProceduralKit.h) and leave error text in `error`.
    uint32_t ReadPackage(const void* bytes, size_t size, Package& out, std::string* error = nullptr);
    std::vector<uint8_t> WritePackage(const Package& package);
    uint32_t ReadLinkedData(const void* bytes, size_t size, Package& out, uint32_t* target = nullptr, std::string* error = nullptr);
    std::vector<uint8_t> WriteLinkedData(const Package& package, uint32_t target);

    // The checks both readers run, for graphs built in memory too.
    uint32_t ValidateGraph(const Graph& graph, bool linked, std::string* error = nullptr);

    const GraphInput* FindInput(const Graph& graph, const char* name);
}

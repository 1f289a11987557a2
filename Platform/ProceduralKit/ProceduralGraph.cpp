// Reading, writing and checking the kit's two binary formats (see README.md).
#include "Platform/ProceduralKit/ProceduralGraph.h"

#include <cmath>
#include <cstring>
#include <set>

#include "Platform/ProceduralKit/ProceduralKit.h"

namespace ProceduralKit
{
namespace
{
    // Four bare bytes with no terminating zero, so the tags are compared with memcmp and written
    // with an explicit length of 4.
    const char kPackageMagic[4] = { 'O', 'P', 'K', 'G' };
    const char kLinkedMagic[4] = { 'O', 'P', 'L', 'K' };
    // Bounds that keep a hostile description from asking for unbounded memory.
    const uint32_t kMaxGraphs = 64;
    const uint32_t kMaxInputs = 256;
    const uint32_t kMaxNodes = 1024;
    // Applied separately to the outputs, the shuffled outputs and the selected identifiers of a
    // graph, so each of the three lists may reach 256.
    const uint32_t kMaxOutputs = 256;
    const uint32_t kMaxItems = 256;
    const uint32_t kMaxString = 1024;

    // Indexed by NodeKind, as is kParamCounts, so entry order must follow the enum. Raising
    // kNodeKindCount without adding entries would leave zeros at the end, and the new kind would
    // be accepted only with no links and no parameters. Blend's 3 counts its mask slot, which must
    // be present even when it holds kNoNode.
    const int8_t kRefCounts[kNodeKindCount] = { 0, 0, 0, 0, 0, 0, 3, 1, 1, 2, 1, 1, 1, 0 };
    const int8_t kParamCounts[kNodeKindCount] = { 4, 3, 2, 1, 3, 4, 2, 5, 8, 2, 1, 1, 5, 1 };

    // Cursor over a caller-owned buffer, which must outlive it. Failure is sticky: once m_Ok is
    // false, Bytes copies nothing, so later numbers read as 0, strings as empty and counts as 0.
    // Callers can therefore read a run of fields and test Ok() once afterwards.
    class Reader
    {
    public:
        Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
        bool Ok() const { return m_Ok; }
        // Cannot wrap below zero, because m_At advances only after the requested length has been
        // compared with the bytes left.
        size_t Left() const { return m_Size - m_At; }
        bool Bytes(void* out, size_t count)
        {
            // Comparing against Left() rather than computing m_At + count avoids an overflow for a
            // huge count. On failure the output keeps its old content, which is why the callers
            // zero their buffers first.
            if (!m_Ok || count > Left())
                return m_Ok = false;
            std::memcpy(out, m_Data + m_At, count);
            m_At += count;
            return true;
        }
        uint8_t U8() { uint8_t v = 0; Bytes(&v, 1); return v; }
        uint32_t U32()
        {
            uint8_t b[4] = {};
            Bytes(b, 4);
            // Assembles the value low byte first whatever the host's byte order: bytes 01 00 01 00
            // give 1 + (1 << 16) = 0x10001. The casts come before the shifts so that the top byte
            // is not shifted into the sign of an int.
            return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        }
        int32_t I32() { return int32_t(U32()); }
        float F32()
        {
            // Copies the bit pattern unchanged, so NaN and infinity pass through here;
            // ValidateGraph is what refuses them.
            uint32_t bits = U32();
            float v;
            std::memcpy(&v, &bits, 4);
            return v;
        }
        std::string String()
        {
            uint32_t length = U32();
            // The length is tested before the string is built, so a false length cannot cause a
            // large allocation or a read past the end. After an earlier failure U32 gives 0 and
            // the result is an empty string.
            if (length > kMaxString || length > Left())
            {
                m_Ok = false;
                return std::string();
            }
            std::string s(reinterpret_cast<const char*>(m_Data + m_At), length);
            m_At += length;
            return s;
        }
        // A count checked against its cap and against the bytes left (each item takes at least minBytes).
        uint32_t Count(uint32_t cap, size_t minBytes)
        {
            uint32_t n = U32();
            // The cap is tested first, which keeps the product small. With minBytes 12 and 59
            // bytes left, a count of 5 fails because it needs 60. A refused count comes back as 0,
            // so callers can pass the result straight to resize.
            if (n > cap || size_t(n) * minBytes > Left())
                m_Ok = false;
            return m_Ok ? n : 0;
        }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_At = 0;
        bool m_Ok = true;
    };

    // Appends in the layout Reader expects: low byte first, and strings as a 32-bit length
    // followed by their bytes without a terminator.
    class Writer
    {
    public:
        void U8(uint8_t v) { m_Out.push_back(v); }
        void U32(uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                m_Out.push_back(uint8_t(v >> (8 * i)));
        }
        void F32(float v)
        {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            U32(bits);
        }
        void String(const std::string& s)
        {
            U32(uint32_t(s.size()));
            m_Out.insert(m_Out.end(), s.begin(), s.end());
        }
        void Bytes(const void* data, size_t count)
        {
            const uint8_t* b = static_cast<const uint8_t*>(data);
            m_Out.insert(m_Out.end(), b, b + count);
        }
        // Hands out a mutable reference so that the finished buffer can be moved out; the Writer
        // should not be used after that.
        std::vector<uint8_t>& Out() { return m_Out; }

    private:
        std::vector<uint8_t> m_Out;
    };

    // Returns the code it is given, so a check can report and leave in one statement. The text is
    // optional, and an existing message is overwritten.
    uint32_t Fail(std::string* error, const std::string& text, uint32_t code = kErrorData)
    {
        if (error != nullptr)
            *error = text;
        return code;
    }

    // Reads the fields in exactly the order WriteGraph emits them; a change to one needs the same
    // change in the other and a thought for the version numbers. It checks only sizes and counts,
    // leaving the meaning of the values to ValidateGraph. Expects a freshly made graph, since with
    // linked false the linker's fields are not touched.
    bool ReadGraph(Reader& in, Graph& graph, bool linked)
    {
        graph.prototype = in.String();
        uint32_t inputCount = in.Count(kMaxInputs, 29);
        graph.inputs.resize(inputCount);
        for (GraphInput& input : graph.inputs)
        {
            input.id = in.U32();
            input.name = in.String();
            input.type = in.U8();
            for (float& v : input.defaults)
                v = in.F32();
            input.minimum = in.F32();
            input.maximum = in.F32();
            // An item takes at least 8 bytes: its value and the length of a possibly empty text.
            input.items.resize(in.Count(kMaxItems, 8));
            for (EnumItem& item : input.items)
            {
                item.value = in.I32();
                item.text = in.String();
            }
            // The flag and all four integers are present for each linked input, 17 bytes in total,
            // whether or not the input is constant and however many components its type has.
            if (linked)
            {
                input.constant = in.U8() != 0;
                for (int32_t& v : input.constantValue)
                    v = in.I32();
            }
        }
        // The smallest node is 3 bytes: the kind, a link count of 0 and a parameter count of 0.
        graph.nodes.resize(in.Count(kMaxNodes, 3));
        for (Node& node : graph.nodes)
        {
            node.kind = in.U8();
            // The count is a single byte, so it needs no cap: at most 255 links are allocated
            // before the Ok() test at the end of this node.
            node.refs.resize(in.U8());
            for (uint32_t& ref : node.refs)
                ref = in.U32();
            node.params.resize(in.U8());
            for (NodeParam& param : node.params)
            {
                // Parameters vary in size: 6 bytes when fed by an input (flag, index, component)
                // and 5 when constant (flag, float). The fields of the form not used keep their
                // defaults.
                param.fromInput = in.U8() != 0;
                if (param.fromInput)
                {
                    param.input = in.U32();
                    param.component = in.U8();
                }
                else
                    param.value = in.F32();
            }
            // Stops at the first node that runs past the data instead of filling up to 1024 nodes
            // with zeros.
            if (!in.Ok())
                return false;
        }
        graph.outputs.resize(in.Count(kMaxOutputs, 12));
        for (GraphOutput& output : graph.outputs)
        {
            output.id = in.U32();
            output.channelType = in.I32();
            output.node = in.U32();
        }
        if (linked)
        {
            // 77 is the exact size of one record: 12 bytes for the identifier, format and mip
            // count, four channels of 16 bytes, and 1 byte for the flag.
            graph.shuffled.resize(in.Count(kMaxOutputs, 77));
            for (ShuffledOutput& shuffled : graph.shuffled)
            {
                shuffled.id = in.U32();
                shuffled.formatCode = in.U32();
                shuffled.mipmaps = in.I32();
                for (ShuffleChannel& channel : shuffled.channels)
                {
                    channel.source = in.U32();
                    channel.channel = in.U32();
                    channel.low = in.F32();
                    channel.high = in.F32();
                }
                shuffled.useRanges = in.U8() != 0;
            }
            graph.selected.resize(in.Count(kMaxOutputs, 4));
            for (uint32_t& id : graph.selected)
                id = in.U32();
        }
        return in.Ok();
    }

    // Does no checking of its own. With linked false, the constant values, shuffled outputs and
    // selection are left out of the bytes.
    void WriteGraph(Writer& out, const Graph& graph, bool linked)
    {
        out.String(graph.prototype);
        out.U32(uint32_t(graph.inputs.size()));
        for (const GraphInput& input : graph.inputs)
        {
            out.U32(input.id);
            out.String(input.name);
            out.U8(input.type);
            for (float v : input.defaults)
                out.F32(v);
            out.F32(input.minimum);
            out.F32(input.maximum);
            out.U32(uint32_t(input.items.size()));
            for (const EnumItem& item : input.items)
            {
                // Signed numbers go out as their unsigned bit pattern, and Reader::I32 turns them
                // back, so -1 survives the round trip.
                out.U32(uint32_t(item.value));
                out.String(item.text);
            }
            if (linked)
            {
                out.U8(input.constant ? 1 : 0);
                for (int32_t v : input.constantValue)
                    out.U32(uint32_t(v));
            }
        }
        out.U32(uint32_t(graph.nodes.size()));
        for (const Node& node : graph.nodes)
        {
            out.U8(node.kind);
            // One byte is enough for a valid graph, where a node has at most 3 links and 8
            // parameters.
            out.U8(uint8_t(node.refs.size()));
            for (uint32_t ref : node.refs)
                out.U32(ref);
            out.U8(uint8_t(node.params.size()));
            for (const NodeParam& param : node.params)
            {
                out.U8(param.fromInput ? 1 : 0);
                if (param.fromInput)
                {
                    out.U32(param.input);
                    out.U8(param.component);
                }
                else
                    out.F32(param.value);
            }
        }
        out.U32(uint32_t(graph.outputs.size()));
        for (const GraphOutput& output : graph.outputs)
        {
            out.U32(output.id);
            out.U32(uint32_t(output.channelType));
            out.U32(output.node);
        }
        if (linked)
        {
            out.U32(uint32_t(graph.shuffled.size()));
            for (const ShuffledOutput& shuffled : graph.shuffled)
            {
                out.U32(shuffled.id);
                out.U32(shuffled.formatCode);
                out.U32(uint32_t(shuffled.mipmaps));
                for (const ShuffleChannel& channel : shuffled.channels)
                {
                    out.U32(channel.source);
                    out.U32(channel.channel);
                    out.F32(channel.low);
                    out.F32(channel.high);
                }
                out.U8(shuffled.useRanges ? 1 : 0);
            }
            out.U32(uint32_t(graph.selected.size()));
            for (uint32_t id : graph.selected)
                out.U32(id);
        }
    }

    bool IsKnownType(uint8_t type)
    {
        // The accepted values are 0 to 5 and 8 to 10, so the reserved 6 and 7 fall through to
        // false.
        return type <= kInputFloat4 || type == kInputInt1 || type == kInputImage || (type >= kInputInt2 && type <= kInputInt4);
    }

    // 0 unvisited, 1 on the current path, 2 done.
    bool HasCycleFrom(const Graph& graph, uint32_t node, std::vector<uint8_t>& state)
    {
        // A finished node is not walked again, so a node shared by two branches is no cycle and
        // the whole search stays linear in nodes and links. With 0 linking to 1 and 1 back to 0,
        // the second arrival at 0 finds state 1 and reports the cycle.
        if (state[node] == 2)
            return false;
        if (state[node] == 1)
            return true;
        state[node] = 1;
        // Links index state and nodes directly, so they must have been range-checked before.
        // Recursion goes as deep as the longest chain of links.
        for (uint32_t ref : graph.nodes[node].refs)
            if (ref != kNoNode && HasCycleFrom(graph, ref, state))
                return true;
        state[node] = 2;
        return false;
    }

    uint32_t ReadAll(const void* bytes, size_t size, const char magic[4], bool linked, Package& out, uint32_t* target, std::string* error)
    {
        // Cleared before any check, so each failure leaves the package empty rather than holding
        // an earlier or half-read result.
        out.graphs.clear();
        if (bytes == nullptr)
            return Fail(error, "no data", kErrorArgument);
        Reader in(static_cast<const uint8_t*>(bytes), size);
        char found[4] = {};
        in.Bytes(found, 4);
        if (!in.Ok() || std::memcmp(found, magic, 4) != 0)
            return Fail(error, "not a procedural description");
        uint32_t version = in.U32();
        if (version != (linked ? kLinkedFormatVersion : kPackageVersion))
            return Fail(error, "unknown format version", kErrorVersion);
        // Only linked data carries this word; reading it from a package would shift each later
        // field by 4 bytes.
        uint32_t tag = linked ? in.U32() : 0;
        // An empty graph still takes 16 bytes: the prototype's length and the counts of inputs,
        // nodes and outputs.
        uint32_t graphCount = in.Count(kMaxGraphs, 16);
        if (!in.Ok() || graphCount == 0)
            return Fail(error, "bad graph count");
        out.graphs.resize(graphCount);
        // These span all graphs, because identifiers must be unique across the whole package.
        // Inputs and outputs have separate sets, so an input may share its number with an output.
        std::set<uint32_t> inputIds, outputIds;
        for (Graph& graph : out.graphs)
        {
            if (!ReadGraph(in, graph, linked))
            {
                out.graphs.clear();
                return Fail(error, "truncated graph");
            }
            if (uint32_t code = ValidateGraph(graph, linked, error))
            {
                out.graphs.clear();
                return code;
            }
            for (const GraphInput& input : graph.inputs)
                if (!inputIds.insert(input.id).second)
                    return out.graphs.clear(), Fail(error, "input identifier used twice");
            for (const GraphOutput& output : graph.outputs)
                if (!outputIds.insert(output.id).second)
                    return out.graphs.clear(), Fail(error, "output identifier used twice");
            // Shuffled outputs share the set of the plain outputs, so the two kinds cannot use the
            // same identifier either.
            for (const ShuffledOutput& shuffled : graph.shuffled)
                if (!outputIds.insert(shuffled.id).second)
                    return out.graphs.clear(), Fail(error, "output identifier used twice");
        }
        if (in.Left() != 0)
        {
            out.graphs.clear();
            return Fail(error, "bytes after the last graph");
        }
        // Written only on success; after a failure the caller's variable keeps its old value.
        if (target != nullptr)
            *target = tag;
        return kOK;
    }
}

int ComponentCount(uint8_t type)
{
    switch (type)
    {
        case kInputFloat1: case kInputInt1: return 1;
        case kInputFloat2: case kInputInt2: return 2;
        case kInputFloat3: case kInputInt3: return 3;
        case kInputFloat4: case kInputInt4: return 4;
        default: return 0;
    }
}

bool IsIntegerType(uint8_t type)
{
    // The integer types are not contiguous: the image type and the reserved values lie between
    // kInputInt1 and kInputInt2.
    return type == kInputInt1 || (type >= kInputInt2 && type <= kInputInt4);
}

int NodeRefCount(uint8_t kind)
{
    // An unknown kind gives -1, which no real list size can equal.
    return kind < kNodeKindCount ? kRefCounts[kind] : -1;
}

int NodeParamCount(uint8_t kind)
{
    return kind < kNodeKindCount ? kParamCounts[kind] : -1;
}

const GraphInput* FindInput(const Graph& graph, const char* name)
{
    // The first match wins if a name occurs twice. The pointer leads into graph.inputs, so it is
    // good only until that vector is changed or destroyed.
    for (const GraphInput& input : graph.inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

// The order of the checks matters: link counts and ranges come before the cycle search, which
// relies on them, and output identifiers are gathered before the lists that refer to them. The
// first problem found ends the check.
uint32_t ValidateGraph(const Graph& graph, bool linked, std::string* error)
{
    if (graph.prototype.empty())
        return Fail(error, "graph without a prototype name");
    std::set<uint32_t> outputIds;
    for (const GraphInput& input : graph.inputs)
    {
        if (!IsKnownType(input.type))
            return Fail(error, "input '" + input.name + "' has an unknown type");
        bool finite = std::isfinite(input.minimum) && std::isfinite(input.maximum);
        for (float v : input.defaults)
            finite = finite && std::isfinite(v);
        if (!finite)
            return Fail(error, "input '" + input.name + "' holds a non-finite number", kErrorValue);
    }
    const GraphInput* size = FindInput(graph, "$outputsize");
    const GraphInput* seed = FindInput(graph, "$randomseed");
    const GraphInput* time = FindInput(graph, "$time");
    if (size == nullptr || size->type != kInputInt2 || seed == nullptr || seed->type != kInputInt1 || time == nullptr || time->type != kInputFloat1)
        return Fail(error, "graph '" + graph.prototype + "' lacks $outputsize, $randomseed or $time");
    if (graph.nodes.empty())
        return Fail(error, "graph without nodes");
    for (const Node& node : graph.nodes)
    {
        if (node.kind >= kNodeKindCount || int(node.refs.size()) != NodeRefCount(node.kind) || int(node.params.size()) != NodeParamCount(node.kind))
            return Fail(error, "node of unknown kind or with the wrong number of links or parameters");
        for (size_t r = 0; r < node.refs.size(); ++r)
        {
            bool optional = node.kind == kNodeBlend && r == 2;
            // Only the third link of a blend may be kNoNode. Any other link must be a real index:
            // in a graph of 3 nodes, 2 passes and 3 fails. A link may point to a later node, so
            // node order says nothing about evaluation order.
            if (node.refs[r] == kNoNode ? !optional : node.refs[r] >= graph.nodes.size())
                return Fail(error, "node links to a missing node");
        }
        for (const NodeParam& param : node.params)
        {
            if (param.fromInput)
            {
                if (param.input >= graph.inputs.size() || param.component > 3)
                    return Fail(error, "node parameter names a missing input");
                // The index was checked just above, so this lookup stays in range. The comparison
                // works both ways: an image input cannot feed another kind of node, and an image
                // node cannot take a numeric input.
                bool image = graph.inputs[param.input].type == kInputImage;
                if (image != (node.kind == kNodeImageInput))
                    return Fail(error, "image inputs feed only image nodes");
            }
            else if (!std::isfinite(param.value))
                return Fail(error, "node parameter is not finite", kErrorValue);
            else if (node.kind == kNodeImageInput)
                return Fail(error, "image node without an image input");
        }
    }
    // Shared by all the starting nodes, so each search skips what earlier ones finished. Starting
    // from each node also finds cycles that no output reaches.
    std::vector<uint8_t> state(graph.nodes.size(), 0);
    for (uint32_t n = 0; n < graph.nodes.size(); ++n)
        if (HasCycleFrom(graph, n, state))
            return Fail(error, "graph '" + graph.prototype + "' has a cycle", kErrorCycle);
    if (graph.outputs.empty())
        return Fail(error, "graph without outputs");
    for (const GraphOutput& output : graph.outputs)
    {
        if (output.node >= graph.nodes.size())
            return Fail(error, "output of a missing node");
        // A repeated identifier is merged silently here; ReadAll is where duplicates are refused.
        outputIds.insert(output.id);
    }
    // ReadGraph leaves both lists empty for a package, so this matters for graphs built in memory.
    if (!linked && (!graph.shuffled.empty() || !graph.selected.empty()))
        return Fail(error, "a package holds no linker outputs");
    for (const ShuffledOutput& shuffled : graph.shuffled)
    {
        for (const ShuffleChannel& channel : shuffled.channels)
            if (outputIds.count(channel.source) == 0 || channel.channel > 3 || !std::isfinite(channel.low) || !std::isfinite(channel.high))
                return Fail(error, "shuffled output takes a missing channel");
        if (shuffled.mipmaps < 0 || shuffled.mipmaps > 16)
            return Fail(error, "shuffled output asks for an impossible mip count");
    }
    // Added only after all shuffled outputs have been checked, so none can take a channel from
    // another. With plain output 10 and shuffled output 20, a second shuffled output may use 10 as
    // a source but not 20, while the selection below may name either.
    for (const ShuffledOutput& shuffled : graph.shuffled)
        outputIds.insert(shuffled.id);
    for (uint32_t id : graph.selected)
        if (outputIds.count(id) == 0)
            return Fail(error, "selected output does not exist");
    return kOK;
}

uint32_t ReadPackage(const void* bytes, size_t size, Package& out, std::string* error)
{
    // A package has no target word, hence the null target.
    return ReadAll(bytes, size, kPackageMagic, false, out, nullptr, error);
}

uint32_t ReadLinkedData(const void* bytes, size_t size, Package& out, uint32_t* target, std::string* error)
{
    return ReadAll(bytes, size, kLinkedMagic, true, out, target, error);
}

std::vector<uint8_t> WritePackage(const Package& package)
{
    Writer out;
    out.Bytes(kPackageMagic, 4);
    out.U32(kPackageVersion);
    out.U32(uint32_t(package.graphs.size()));
    for (const Graph& graph : package.graphs)
        WriteGraph(out, graph, false);
    // Out() returns a reference, so without the move the whole buffer would be copied into the
    // result.
    return std::move(out.Out());
}

std::vector<uint8_t> WriteLinkedData(const Package& package, uint32_t target)
{
    Writer out;
    out.Bytes(kLinkedMagic, 4);
    out.U32(kLinkedFormatVersion);
    // The target sits between the version and the graph count, where ReadAll looks for it when
    // linked is true.
    out.U32(target);
    out.U32(uint32_t(package.graphs.size()));
    for (const Graph& graph : package.graphs)
        WriteGraph(out, graph, true);
    return std::move(out.Out());
}
}

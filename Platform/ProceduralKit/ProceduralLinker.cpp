// The linker side of the kit: packages pushed into a handle, outputs shuffled and selected, inputs
// fixed, and everything written as one block of linked data.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"

namespace ProceduralKit
{
// Gathers pushed packages in a handle, edits the gathered graphs in place and writes the wanted
// ones out as linked data. A push parses a package and renumbers clashing identifiers, so later
// calls can find an output or input by its number across the gathered graphs. Selecting, shuffling
// and fixing inputs refer to those numbers and therefore come after the push that brings them.
// Linking works on copies, so the pushed graphs stay as they are and the handle can be changed and
// linked again.
struct LinkerContext
{
    uint32_t target = 0;
    CollisionCallback collision = nullptr;
    void* collisionUser = nullptr;
};

struct LinkerHandle
{
    // Not owned. Pushes and links read through it, so the context has to outlive the handle.
    LinkerContext* context = nullptr;
    Package pushed;
    // Tells an empty selection from no selection at all: once set, linking with nothing selected
    // fails, while unset links every pushed graph.
    bool selecting = false;
    std::vector<uint32_t> selection;
    std::vector<uint8_t> linked;
};

namespace
{
    // One above the highest number in use and at least 1; gaps are not filled. For 1, 2 and 7 the
    // answer is 8, for an empty list 1.
    uint32_t NextFree(const std::vector<uint32_t>& used)
    {
        uint32_t next = 1;
        for (uint32_t id : used)
            next = std::max(next, id + 1);
        return next;
    }

    // Base and shuffled outputs share one number space, so both kinds are gathered before a new
    // number is chosen.
    std::vector<uint32_t> OutputIds(const Package& package)
    {
        std::vector<uint32_t> ids;
        for (const Graph& graph : package.graphs)
        {
            for (const GraphOutput& output : graph.outputs)
                ids.push_back(output.id);
            for (const ShuffledOutput& output : graph.shuffled)
                ids.push_back(output.id);
        }
        return ids;
    }

    std::vector<uint32_t> InputIds(const Package& package)
    {
        std::vector<uint32_t> ids;
        for (const Graph& graph : package.graphs)
            for (const GraphInput& input : graph.inputs)
                ids.push_back(input.id);
        return ids;
    }

    bool Contains(const std::vector<uint32_t>& ids, uint32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // The pointer aims into package.graphs, so it must not be held across a push, which can move
    // the graphs.
    Graph* GraphOfOutput(Package& package, uint32_t id)
    {
        for (Graph& graph : package.graphs)
        {
            for (const GraphOutput& output : graph.outputs)
                if (output.id == id)
                    return &graph;
            for (const ShuffledOutput& output : graph.shuffled)
                if (output.id == id)
                    return &graph;
        }
        return nullptr;
    }
}

uint32_t CreateLinkerContext(LinkerContext** out, uint32_t formatVersion, uint32_t target)
{
    if (out == nullptr)
        return kErrorArgument;
    *out = nullptr;
    if (formatVersion != kLinkedFormatVersion)
        return kErrorVersion;
    *out = new LinkerContext;
    (*out)->target = target;
    return kOK;
}

void ReleaseLinkerContext(LinkerContext* context)
{
    delete context;
}

uint32_t SetLinkerCallback(LinkerContext* context, uint32_t kind, CollisionCallback callback, void* user)
{
    if (context == nullptr || kind != kCallbackCollision)
        return kErrorArgument;
    context->collision = callback;
    context->collisionUser = user;
    return kOK;
}

uint32_t CreateLinkerHandle(LinkerHandle** out, LinkerContext* context)
{
    if (out == nullptr || context == nullptr)
        return kErrorArgument;
    *out = new LinkerHandle;
    (*out)->context = context;
    return kOK;
}

void ReleaseLinkerHandle(LinkerHandle* handle)
{
    delete handle;
}

uint32_t PushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t size)
{
    if (handle == nullptr)
        return kErrorArgument;
    // Parsed into a local first, so refused bytes leave the handle as it was.
    Package package;
    if (uint32_t code = ReadPackage(bytes, size, package))
        return code;
    // Identifiers already taken by earlier pushes are renumbered and reported, so that the
    // caller can follow its inputs and outputs to their new numbers.
    std::vector<uint32_t> outputs = OutputIds(handle->pushed);
    std::vector<uint32_t> inputs = InputIds(handle->pushed);
    LinkerContext& context = *handle->context;
    // Adds each final number to the list it checks, so renumbered entries cannot meet again. With
    // outputs 1 and 2 taken, a package bringing 1 and 2 gets 3 and then 4, and the callback hears
    // 1 to 3 and 2 to 4.
    auto take = [&context](uint32_t kind, uint32_t& id, std::vector<uint32_t>& used) {
        if (Contains(used, id))
        {
            uint32_t renumbered = NextFree(used);
            // Runs before id is overwritten, because it reports the old number too.
            if (context.collision != nullptr)
                context.collision(kind, id, renumbered, context.collisionUser);
            id = renumbered;
        }
        used.push_back(id);
    };
    for (Graph& graph : package.graphs)
    {
        for (GraphOutput& output : graph.outputs)
            take(kCollisionOutput, output.id, outputs);
        for (GraphInput& input : graph.inputs)
            take(kCollisionInput, input.id, inputs);
    }
    for (Graph& graph : package.graphs)
        handle->pushed.graphs.push_back(std::move(graph));
    return kOK;
}

uint32_t SelectOutputs(LinkerHandle* handle, uint32_t mode, uint32_t id)
{
    if (handle == nullptr)
        return kErrorArgument;
    if (mode == kSelectNone)
    {
        // Starts an explicit selection with nothing in it; a link fails from here until something
        // is selected.
        handle->selecting = true;
        handle->selection.clear();
        return kOK;
    }
    if (mode != kSelectOne)
        return kErrorArgument;
    if (GraphOfOutput(handle->pushed, id) == nullptr)
        return kErrorNotFound;
    handle->selecting = true;
    // Selecting the same output twice is harmless: the second call succeeds and adds nothing.
    if (!Contains(handle->selection, id))
        handle->selection.push_back(id);
    return kOK;
}

uint32_t ShuffleOutput(LinkerHandle* handle, uint32_t* outId, uint32_t formatCode, int32_t mipmaps, uint32_t descVersion, const ShuffleDesc* desc)
{
    if (handle == nullptr || outId == nullptr || desc == nullptr)
        return kErrorArgument;
    if (descVersion != kShuffleDescVersion)
        return kErrorVersion;
    // The first channel decides the graph, and the new output is stored there.
    Graph* graph = GraphOfOutput(handle->pushed, desc->channels[0].source);
    if (graph == nullptr)
        return kErrorNotFound;
    ShuffledOutput shuffled;
    shuffled.formatCode = formatCode;
    shuffled.mipmaps = mipmaps;
    shuffled.useRanges = desc->useRanges != 0;
    for (int c = 0; c < 4; ++c)
    {
        const ShuffleEntry& entry = desc->channels[c];
        bool sameGraph = false;
        for (const GraphOutput& output : graph->outputs)
            sameGraph = sameGraph || output.id == entry.source;
        // Sources are looked up among this graph's base outputs, so a channel naming another
        // graph's output or a shuffled one is refused.
        if (!sameGraph)
            return kErrorNotFound;
        shuffled.channels[c] = ShuffleChannel{ entry.source, entry.channel, entry.low, entry.high };
    }
    shuffled.id = NextFree(OutputIds(handle->pushed));
    graph->shuffled.push_back(shuffled);
    // The graph is checked with the new output in place and the output is taken out again on
    // failure, so a refused shuffle changes nothing and outId is left unwritten.
    if (uint32_t code = ValidateGraph(*graph, true))
    {
        graph->shuffled.pop_back();
        return code;
    }
    *outId = shuffled.id;
    return kOK;
}

uint32_t SetConstantInput(LinkerHandle* handle, uint32_t id, const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return kErrorArgument;
    for (Graph& graph : handle->pushed.graphs)
        for (GraphInput& input : graph.inputs)
            if (input.id == id)
            {
                if (input.type == kInputImage)
                    return kErrorType;
                input.constant = true;
                // Copies four words whatever the input's type, so the caller must supply four.
                // Fixing $outputsize to 10 and 9 makes the graph render at 1024 by 512.
                std::memcpy(input.constantValue, values, sizeof(input.constantValue));
                return kOK;
            }
    return kErrorNotFound;
}

uint32_t Link(LinkerHandle* handle, const void** outBytes, size_t* outSize)
{
    if (handle == nullptr || outBytes == nullptr || outSize == nullptr)
        return kErrorArgument;
    if (handle->pushed.graphs.empty())
        return kErrorState;
    // With a selection, only the graphs holding a selected output are linked, and only the
    // selected outputs and those shuffled from them are renderable; without one, everything is.
    Package linked;
    for (const Graph& graph : handle->pushed.graphs)
    {
        Graph copy = graph;
        // Rebuilt from the handle's selection alone. Left empty, it means on the render side that
        // all outputs can be rendered.
        copy.selected.clear();
        for (uint32_t id : handle->selection)
            if (GraphOfOutput(handle->pushed, id) == &graph)
                copy.selected.push_back(id);
        // A selected output keeps the outputs shuffled from it.
        for (const ShuffledOutput& shuffled : graph.shuffled)
            for (const ShuffleChannel& channel : shuffled.channels)
                if (Contains(copy.selected, channel.source) && !Contains(copy.selected, shuffled.id))
                    copy.selected.push_back(shuffled.id);
        if (handle->selecting && copy.selected.empty())
            continue;
        linked.graphs.push_back(std::move(copy));
    }
    if (linked.graphs.empty())
        return kErrorState;
    handle->linked = WriteLinkedData(linked, handle->context->target);
    *outBytes = handle->linked.data();
    *outSize = handle->linked.size();
    return kOK;
}
}

/*
 * Runs linked graph data through a complete render: context, handle, inputs, outputs, computation,
 * release. Data that CreateHandle refuses skips straight to releasing the context. The results of
 * the later steps are not checked, so failures there go unreported and only crashes or sanitizer
 * reports count.
 */
#include "fuzz/Platform/ProceduralKit/ProceduralKitFuzzRender.h"

#include <cstdlib>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"

using namespace ProceduralKit;

void RenderLinkedDataSmall(const void* linked, size_t size)
{
    RenderCallbacks callbacks;
    callbacks.allocate = [](size_t bytes, size_t, void*) { return std::malloc(bytes); };
    callbacks.release = [](void* memory, void*) { std::free(memory); };
    // The pixels belong to this callback, which frees them at once. std::free matches the
    // std::malloc in allocate.
    callbacks.output = [](Handle*, uint32_t, const GeneratedTexture& texture, void*) { std::free(texture.pixels); };
    RenderContext* context = nullptr;
    if (CreateContext(&context, callbacks) != kOK)
        return;
    Handle* handle = nullptr;
    if (CreateHandle(&handle, context, linked, size) == kOK)
    {
        // 8 x 8 keeps a thousand-node graph quick.
        const int32_t small[4] = { 3, 3, 0, 0 };
        InputDesc desc;
        for (uint32_t i = 0; GetInputDesc(handle, i, &desc) == kOK; ++i)
            if (desc.type == kInputInt2)
                PushInput(handle, kPushValue, i, desc.type, small);
        Package package;
        // The handle is not asked for output ids, so the data is read a second time to collect
        // them.
        ReadLinkedData(linked, size, package);
        std::vector<uint32_t> ids;
        for (const Graph& graph : package.graphs)
        {
            // A graph's selected outputs take precedence; without a selection, all its outputs are
            // rendered.
            if (!graph.selected.empty())
                ids.insert(ids.end(), graph.selected.begin(), graph.selected.end());
            else
                for (const GraphOutput& output : graph.outputs)
                    ids.push_back(output.id);
        }
        PushOutputs(handle, kPushOutputs, ids.data(), uint32_t(ids.size()));
        Start(handle, 0);
        EndComputation(handle);
        ReleaseHandle(handle);
    }
    ReleaseContext(context);
}

// Fuzz target: a procedural package, read, pushed twice into a linker (renumbering every
// identifier), shuffled, linked and rendered small.
#include <cstddef>
#include <cstdint>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "fuzz/Platform/ProceduralKit/ProceduralKitFuzzRender.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"

using namespace ProceduralKit;

namespace
{
    // The input is parsed here only to learn the first graph's output ids, while the linker is
    // given the same raw bytes, twice. Shuffling, selecting, linking and rendering follow in that
    // order, and a refused shuffle still leaves a link to try. The context outlives the linker
    // handle made from it.
    void WriteProceduralPackageSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("sample", ProceduralKitTestData::SamplePackage(3));
        Package ice;
        ice.graphs = { ProceduralKitTestData::IceGraph(2) };
        writer.Add("ice", WritePackage(ice));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteProceduralPackageSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Package package;
    if (ReadPackage(data, size, package) != kOK)
        return 0;
    LinkerContext* context = nullptr;
    if (CreateLinkerContext(&context, kLinkedFormatVersion, kLinkerTarget) != kOK)
        return 0;
    LinkerHandle* linker = nullptr;
    CreateLinkerHandle(&linker, context);
    PushAssemblyMemory(linker, data, size);
    PushAssemblyMemory(linker, data, size);
    const Graph& graph = package.graphs[0];
    ShuffleDesc desc;
    // The remainder reuses outputs when there are fewer than four: with three, channels 0 to 3
    // take outputs 0, 1, 2 and 0.
    for (uint32_t c = 0; c < 4; ++c)
        desc.channels[c] = ShuffleEntry{ graph.outputs[c % graph.outputs.size()].id, c, 1.0f, 0.0f };
    desc.useRanges = 1;
    uint32_t shuffled = 0;
    if (ShuffleOutput(linker, &shuffled, 7, 0, kShuffleDescVersion, &desc) == kOK)
    {
        // Clearing comes first, as done after the second call it would drop the shuffled output
        // again.
        SelectOutputs(linker, kSelectNone, 0);
        SelectOutputs(linker, kSelectOne, shuffled);
    }
    // The linked bytes are not freed here, so they are rendered before the linker handle is
    // released.
    const void* linked = nullptr;
    size_t linkedSize = 0;
    if (Link(linker, &linked, &linkedSize) == kOK)
        RenderLinkedDataSmall(linked, linkedSize);
    ReleaseLinkerHandle(linker);
    ReleaseLinkerContext(context);
    return 0;
}

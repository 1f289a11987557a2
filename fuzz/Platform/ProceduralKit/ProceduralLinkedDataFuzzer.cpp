// Fuzz target: linked data, made into a render handle and rendered small.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "fuzz/Platform/ProceduralKit/ProceduralKitFuzzRender.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"

using namespace ProceduralKit;

namespace
{
    // Both seeds come straight from packages built in memory, so no linker runs here. The input
    // bytes go to RenderLinkedDataSmall untouched, and the entry point itself checks nothing
    // afterwards.
    void WriteProceduralLinkedDataSeeds(FuzzSeedWriter& writer)
    {
        Package package;
        package.graphs = { ProceduralKitTestData::IceGraph(2), ProceduralKitTestData::BricksGraph(2) };
        writer.Add("plain", WriteLinkedData(package, kLinkerTarget));
        // The package is changed only after the first seed was written, so "plain" keeps the
        // graphs as built.
        ShuffledOutput shuffled;
        shuffled.id = 40;
        // The four entries name the same source output and differ only in c, 0 to 3; the selection
        // below refers to the id 40.
        for (uint32_t c = 0; c < 4; ++c)
            shuffled.channels[c] = ShuffleChannel{ ProceduralKitTestData::kIceHeight, c, 0.0f, 1.0f };
        package.graphs[0].shuffled.push_back(shuffled);
        package.graphs[0].selected = { 40, ProceduralKitTestData::kIceNormal };
        package.graphs[0].inputs[1].constant = true;
        writer.Add("shuffled", WriteLinkedData(package, kLinkerTarget));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteProceduralLinkedDataSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RenderLinkedDataSmall(data, size);
    return 0;
}

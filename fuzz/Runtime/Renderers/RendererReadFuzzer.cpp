// Fuzz target: arbitrary bytes read as a mesh filter and as a mesh renderer (the renderer fields
// first) by the native, byte-swapped and converting reads, then the renderer's consistency repair,
// wake-up and bounds refresh. Byte 0 picks the class (odd: mesh renderer), the rest is laid out as
// ObjectReadFuzzing.h says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<MeshFilter>* s_Filters = nullptr;
    ObjectReadFuzzing<MeshRenderer>* s_Renderers = nullptr;

    void WriteRendererReadSeeds(FuzzSeedWriter& writer)
    {
        MeshFilter filter(kMemBaseObject);
        AddClassSeeds(writer, filter, 0, "filter-");

        // Three material slots, statically batched with a subset index past any mesh, sorted and
        // with probes off.
        MeshRenderer renderer(kMemBaseObject);
        renderer.SetMaterialCount(3);
        renderer.SetSubsetIndex(1, 9);
        renderer.SetSortingLayerID(77);
        renderer.SetSortingOrder(-5);
        renderer.SetLightProbeUsage(0);
        AddClassSeeds(writer, renderer, 1, "renderer-");
    }

    // What a load does after the read: the subset list follows the materials, the renderer wakes and
    // its bounds are read.
    void Settle(MeshRenderer& renderer)
    {
        renderer.CheckConsistency();
        renderer.AwakeFromLoad(kDefaultAwakeFromLoad);
        renderer.GetWorldBounds();
        for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
            (void)renderer.GetSubsetIndex(i);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static ObjectReadFuzzing<MeshFilter> filters;
    static ObjectReadFuzzing<MeshRenderer> renderers;
    s_Filters = &filters;
    s_Renderers = &renderers;
    WriteFuzzSeedsIfAsked(argc, argv, WriteRendererReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    if ((data[0] & 1) == 0)
    {
        s_Filters->Read(data + 1, size - 1);
        return 0;
    }
    s_Renderers->Read(data + 1, size - 1);
    // The streamed read once more, then the renderer settles as after a load.
    FuzzCachedBlocks blocks(data + 2, size - 2, 1 + (data[1] & 0x3F));
    MeshRenderer renderer(kMemBaseObject);
    BinaryReadTransfer transfer;
    CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
    reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
    renderer.VirtualRedirectTransfer(transfer);
    reader.End();
    Settle(renderer);
    return 0;
}

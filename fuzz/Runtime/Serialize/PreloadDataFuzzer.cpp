// Fuzz target: arbitrary bytes read as a shared-assets file's preload list (a PreloadData) by the
// native, byte-swapped and converting reads. The first byte picks the block size and byte order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/ObjectStreams.h"

namespace
{
    TypeTree* s_PreloadDataTree = nullptr;

    template<class Kind>
    void ReadStreamed(FuzzBlocks& blocks)
    {
        PreloadData preloadData(kMemBaseObject);
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        preloadData.VirtualRedirectTransfer(transfer);
        reader.End();
    }
}

namespace
{
    // A preload list with two dependencies (its asset references stay null: no object is loaded), at
    // a few block sizes, in each byte order.
    void WriteSeeds(FuzzSeedWriter& writer)
    {
        PreloadData preloadData(kMemBaseObject);
        preloadData.m_Assets.resize(3);
        preloadData.m_Dependencies.push_back("sharedassets0.assets");
        preloadData.m_Dependencies.push_back("level0");
        const uint8_t controls[] = { 0, 15, 35, 0x40 | 7 };
        for (uint8_t control : controls)
        {
            std::vector<uint8_t> bytes = { control };
            const std::vector<uint8_t> stream = WriteObjectStream(preloadData, (control & 0x40) != 0);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("seed-" + std::to_string(control), bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static TypeTree tree;
    PreloadData preloadData(kMemBaseObject);
    TypeTreeTransfer transfer(tree, 0, &preloadData, sizeof(preloadData));
    preloadData.VirtualRedirectTransfer(transfer);
    s_PreloadDataTree = &tree;
    WriteFuzzSeedsIfAsked(argc, argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const size_t blockSize = 1 + (control & 0x3F);
    FuzzBlocks blocks(data + 1, size - 1, blockSize);

    ReadStreamed<BinaryReadTransfer>(blocks);
    ReadStreamed<SwappedBinaryReadTransfer>(blocks);

    PreloadData preloadData(kMemBaseObject);
    ConvertingReadTransfer transfer;
    const uint32_t options = (control & 0x40) != 0 ? kSwapEndianess : 0u;
    CachedReader& reader = transfer.SetupRead(s_PreloadDataTree->Root(), 0, blocks.GetLength(), options, kMemBaseObject);
    reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
    preloadData.VirtualRedirectTransfer(transfer);
    reader.End();
    return 0;
}

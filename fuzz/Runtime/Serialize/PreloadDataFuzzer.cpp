// Fuzz target: arbitrary bytes read as a shared-assets file's preload list (a PreloadData) by the
// native, byte-swapped and converting reads. The first byte picks the block size and byte order.
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"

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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeSerializeFuzzing();
    static TypeTree tree;
    PreloadData preloadData(kMemBaseObject);
    TypeTreeTransfer transfer(tree, 0, &preloadData, sizeof(preloadData));
    preloadData.VirtualRedirectTransfer(transfer);
    s_PreloadDataTree = &tree;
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

// Fuzz target: arbitrary bytes read as an object's stream by the native, byte-swapped and
// converting reads. The first byte picks the block size and the read options.
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Runtime/Serialize/FuzzTransferSubject.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/ObjectStreams.h"

namespace
{
    TypeTree* s_SubjectTree = nullptr;

    template<class Kind>
    void ReadStreamed(FuzzBlocks& blocks)
    {
        FuzzTransferSubject subject(kMemBaseObject);
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        subject.VirtualRedirectTransfer(transfer);
        reader.End();
    }
}

namespace
{
    // The filled subject at a few block sizes, in each byte order.
    void WriteSeeds(FuzzSeedWriter& writer)
    {
        FuzzTransferSubject subject(kMemBaseObject);
        subject.Fill();
        const uint8_t controls[] = { 0, 15, 35, 0x40 | 7 };
        for (uint8_t control : controls)
        {
            std::vector<uint8_t> bytes = { control };
            const std::vector<uint8_t> stream = WriteObjectStream(subject, (control & 0x40) != 0);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("seed-" + std::to_string(control), bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static TypeTree tree;
    FuzzTransferSubject subject(kMemBaseObject);
    TypeTreeTransfer transfer(tree, 0, &subject, sizeof(subject));
    subject.VirtualRedirectTransfer(transfer);
    s_SubjectTree = &tree;
    WriteFuzzSeedsIfAsked(argc, argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    // Sizes from 1 to 64 bytes, odd ones included, so values straddle block ends at every offset.
    const size_t blockSize = 1 + (control & 0x3F);
    FuzzBlocks blocks(data + 1, size - 1, blockSize);

    ReadStreamed<BinaryReadTransfer>(blocks);
    ReadStreamed<SwappedBinaryReadTransfer>(blocks);

    FuzzTransferSubject subject(kMemBaseObject);
    ConvertingReadTransfer transfer;
    const uint32_t options = (control & 0x40) != 0 ? kSwapEndianess : 0u;
    CachedReader& reader = transfer.SetupRead(s_SubjectTree->Root(), 0, blocks.GetLength(), options, kMemBaseObject);
    reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
    subject.VirtualRedirectTransfer(transfer);
    reader.End();
    return 0;
}

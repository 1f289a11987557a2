// Fuzz target: the converting read with both the stored type tree and the data from the input, as
// a damaged file would give them. Layout: one option byte, a 16-bit node count, that many 24-byte
// nodes, a 16-bit string-buffer size, the strings, then the data.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Runtime/Serialize/FuzzTransferSubject.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    uint16_t ReadU16(const uint8_t* at)
    {
        return static_cast<uint16_t>(at[0] | (at[1] << 8));
    }
}

namespace
{
    // The subject's own tree and its filled stream, at a few block sizes and in each byte order.
    void WriteSerializeConvertingReadSeeds(FuzzSeedWriter& writer)
    {
        FuzzTransferSubject subject(kMemBaseObject);
        subject.Fill();
        TypeTree tree;
        GenerateTypeTree(subject, tree, 0);
        const uint8_t controls[] = { 0, 15, 35, 0x40 | 7 };
        for (uint8_t control : controls)
        {
            std::vector<uint8_t> bytes = { control };
            AppendU16(bytes, static_cast<uint16_t>(tree.Nodes().size()));
            const uint8_t* nodes = reinterpret_cast<const uint8_t*>(tree.Nodes().data());
            bytes.insert(bytes.end(), nodes, nodes + tree.Nodes().size() * sizeof(TypeTreeNode));
            AppendU16(bytes, static_cast<uint16_t>(tree.Strings().size()));
            bytes.insert(bytes.end(), tree.Strings().begin(), tree.Strings().end());
            const std::vector<uint8_t> stream = WriteObjectStream(subject, (control & 0x40) != 0);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("seed-" + std::to_string(control), bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    WriteFuzzSeedsIfAsked(argc, argv, WriteSerializeConvertingReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t control = data[0];
    const size_t nodeCount = ReadU16(data + 1);
    size_t at = 3;
    if (nodeCount == 0 || size - at < nodeCount * sizeof(TypeTreeNode) + 2)
        return 0;
    TypeTree tree;
    tree.Nodes().resize(nodeCount);
    std::memcpy(tree.Nodes().data(), data + at, nodeCount * sizeof(TypeTreeNode));
    at += nodeCount * sizeof(TypeTreeNode);
    const size_t stringSize = ReadU16(data + at);
    at += 2;
    if (size - at < stringSize)
        return 0;
    tree.SetStrings(reinterpret_cast<const char*>(data + at), stringSize);
    at += stringSize;

    const size_t blockSize = 1 + (control & 0x3F);
    FuzzCachedBlocks blocks(data + at, size - at, blockSize);
    const bool swap = (control & 0x40) != 0;
    {
        FuzzTransferSubject subject(kMemBaseObject);
        ConvertingReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(tree.Root(), 0, blocks.GetLength(), swap ? kSwapEndianess : 0u, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        subject.VirtualRedirectTransfer(transfer);
        reader.End();
    }
    {
        // Skipping walks every node of the stored tree against the data.
        ConvertingRead read;
        CachedReader& reader = read.SetupRead(tree.Root(), 0, blocks.GetLength(), 0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        uint64_t position = 0;
        read.SkipField(tree.Root(), position, swap);
        reader.End();
    }
    return 0;
}

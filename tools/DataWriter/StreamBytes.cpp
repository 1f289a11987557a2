// Streamed writes into memory as one byte array, and reads back from one.
#include "tools/DataWriter/StreamBytes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/ConvertingReadTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"

// Joins the sink's equal-sized blocks; the last one may be partly filled, so its copy is cut to
// what remains. A length of 10 with blocks of 4 copies 4, 4 and 2 bytes.
std::vector<uint8_t> CollectWrittenBytes(const BlockMemoryCacheWriter& sink)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(sink.GetLength()));
    const size_t blockSize = sink.GetBlockSize();
    for (size_t at = 0; at < bytes.size(); at += blockSize)
        std::memcpy(bytes.data() + at, sink.GetBlocks()[at / blockSize], std::min(blockSize, bytes.size() - at));
    return bytes;
}

std::vector<uint8_t> WriteObjectStream(Object& object, bool swapped)
{
    BlockMemoryCacheWriter sink(kMemSerialization);
    BinaryWriteTransfer transfer;
    CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
    writer.InitWrite(sink);
    object.VirtualRedirectTransfer(transfer);
    // Must come before the bytes are collected, since the sink's length and blocks are read as
    // final.
    writer.CompleteWriting();
    std::vector<uint8_t> bytes = CollectWrittenBytes(sink);
    if (swapped)
    {
        TypeTree tree;
        GenerateTypeTree(object, tree, 0);
        // The bytes are still in machine order here, so the array counts can be read as they
        // stand, hence true.
        SwapStreamInPlace(tree, bytes, true);
    }
    return bytes;
}

namespace
{
    // Runs one read from offset 0 over the whole array. The caller's SetupRead is evaluated as an
    // argument, so it has already run when InitRead is reached.
    template<class Kind>
    void ReadWith(Kind& transfer, CachedReader& reader, MemoryCacherReadBlocks& cacher, size_t size, Object& object)
    {
        reader.InitRead(cacher, 0, size);
        object.VirtualRedirectTransfer(transfer);
        reader.End();
    }
}

void ReadObjectStream(Object& object, const std::vector<uint8_t>& bytes, StreamKind kind, const TypeTree* storedTree)
{
    const uint8_t* block = bytes.data();
    // The array is presented as a single block as large as itself; the maximum keeps the block
    // size at 1 for an empty array.
    MemoryCacherReadBlocks cacher(&block, bytes.size(), std::max<size_t>(bytes.size(), 1));
    if (kind == kStreamNative)
    {
        BinaryReadTransfer transfer;
        ReadWith(transfer, transfer.SetupRead(0, kMemBaseObject), cacher, bytes.size(), object);
    }
    else if (kind == kStreamSwapped)
    {
        SwappedBinaryReadTransfer transfer;
        ReadWith(transfer, transfer.SetupRead(0, kMemBaseObject), cacher, bytes.size(), object);
    }
    else
    {
        // Declared outside the condition because storedTree may point to it until the read below
        // is over.
        TypeTree own;
        if (storedTree == nullptr)
        {
            GenerateTypeTree(object, own, 0);
            storedTree = &own;
        }
        ConvertingReadTransfer transfer;
        ReadWith(transfer, transfer.SetupRead(storedTree->Root(), 0, bytes.size(), 0u, kMemBaseObject), cacher, bytes.size(), object);
    }
}

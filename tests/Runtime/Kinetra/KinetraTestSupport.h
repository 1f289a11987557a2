// Running kinetra records through the transfer kinds over in-memory bytes, with a blob allocator.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

namespace kinetra
{
namespace test
{
    // The bytes the binary write gives the record.
    template<class T>
    std::vector<uint8_t> WriteRecord(T& record, memory::Allocator* allocator = nullptr)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        transfer.SetBlobAllocator(allocator);
        transfer.TransferRoot(record, T::GetTypeString());
        // The writer is completed before the bytes are collected, because CollectWrittenBytes is
        // given the sink alone and knows nothing of what the writer may still hold.
        writer.CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    // Reads with a streamed kind; false when the reader went out of bounds.
    template<class Kind, class T>
    bool ReadRecord(T& record, const std::vector<uint8_t>& bytes, memory::Allocator& allocator, uint64_t* outEnd = nullptr)
    {
        ByteBlocks blocks(bytes, 64);
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, bytes.size());
        transfer.SetBlobAllocator(&allocator);
        transfer.TransferRoot(record, T::GetTypeString());
        // The flag is taken before End is called, so the result describes the transfer itself. The
        // end position is handed out even when the read failed.
        const bool ok = !reader.IsOutOfBounds();
        const uint64_t end = reader.End();
        if (outEnd != nullptr)
            *outEnd = end;
        return ok;
    }

    // Reads bytes laid out as the stored tree says, with the converting read.
    template<class T>
    bool ConvertRecord(T& record, const TypeTree& stored, const std::vector<uint8_t>& bytes, memory::Allocator& allocator, uint32_t options = 0)
    {
        ByteBlocks blocks(bytes, 64);
        ConvertingReadTransfer transfer;
        // The layout of the bytes comes from the root of the stored tree, not from T, and the
        // options carry flags such as kSwapEndianess.
        CachedReader& reader = transfer.SetupRead(stored.Root(), 0, bytes.size(), options, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, bytes.size());
        transfer.SetBlobAllocator(&allocator);
        transfer.TransferRoot(record, T::GetTypeString());
        const bool ok = !reader.IsOutOfBounds();
        // The end position is dropped here, so unlike ReadRecord this gives the caller no way to
        // notice a read that stopped short; the round trip relies on the rewritten bytes for that.
        reader.End();
        return ok;
    }

    // Running the record through the type tree transfer fills the tree with its layout. The tree
    // is reset first, so one that already describes another record can be passed in.
    template<class T>
    void DescribeRecord(T& record, TypeTree& tree)
    {
        tree.Reset();
        TypeTreeTransfer transfer(tree, 0, &record, sizeof(T));
        transfer.TransferRoot(record, T::GetTypeString());
    }

    // A record read back through every read kind from what the writer made of the original: each
    // must write the same bytes again.
    template<class T>
    void ExpectEveryReadKindRoundTrips(T& original, const char* what)
    {
        SCOPED_TRACE(what);
        const std::vector<uint8_t> bytes = WriteRecord(original);
        // With no bytes at all the comparisons below would prove nothing. A failed assertion
        // leaves only this function, so the calling test carries on with its next record.
        ASSERT_FALSE(bytes.empty());
        TypeTree tree;
        DescribeRecord(original, tree);

        // Every read gets its own allocator, which lives until the function returns, because
        // WriteRecord later walks the memory that the read record points to.
        memory::ChainedAllocator binaryAllocator(4096);
        T binary;
        uint64_t end = 0;
        // Staying in bounds does not show that everything was read, so the end position is
        // compared with the size as well.
        ASSERT_TRUE(ReadRecord<BinaryReadTransfer>(binary, bytes, binaryAllocator, &end));
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(WriteRecord(binary), bytes) << "binary read";

        memory::ChainedAllocator swappedAllocator(4096);
        T swapped;
        // Swapping needs the tree, since the width of each field decides which bytes change
        // places.
        ASSERT_TRUE(ReadRecord<SwappedBinaryReadTransfer>(swapped, SwapStreamByTypeTree(tree, bytes), swappedAllocator, &end));
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(WriteRecord(swapped), bytes) << "byte-swapped read";

        memory::ChainedAllocator convertingAllocator(4096);
        T converted;
        ASSERT_TRUE(ConvertRecord(converted, tree, bytes, convertingAllocator));
        EXPECT_EQ(WriteRecord(converted), bytes) << "converting read";

        memory::ChainedAllocator bigEndianAllocator(4096);
        T bigEndian;
        // The input is swapped but the result is written in native order, so it is compared with
        // the same bytes as the other reads.
        ASSERT_TRUE(ConvertRecord(bigEndian, tree, SwapStreamByTypeTree(tree, bytes), bigEndianAllocator, kSwapEndianess));
        EXPECT_EQ(WriteRecord(bigEndian), bytes) << "converting read of big-endian data";
    }
}
}

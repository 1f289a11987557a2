// Running one object through each transfer kind over in-memory bytes, for the transfer tests.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

// Objects run through their entry points; plain values through the root of the kind directly.
template<class Kind, class T>
void TransferObjectOrValue(Kind& transfer, T& object)
{
    if constexpr (std::is_base_of<Object, T>::value)
        object.VirtualRedirectTransfer(transfer);
    else
        transfer.TransferRoot(object, T::GetTypeString());
}

// The bytes BinaryWriteTransfer produces for the object.
template<class T>
std::vector<uint8_t> WriteObjectBytes(T& object, uint32_t options = 0)
{
    BlockMemoryCacheWriter sink(kMemSerialization);
    BinaryWriteTransfer transfer;
    CachedWriter& writer = transfer.SetupWrite(options, 0, 0);
    writer.InitWrite(sink);
    TransferObjectOrValue(transfer, object);
    writer.CompleteWriting();
    return CollectWrittenBytes(sink);
}

struct ReadOutcome
{
    uint64_t endPosition = 0;
    bool outOfBounds = false;
};

// Reads the object from the bytes with a streamed read kind, over blocks of the given size.
template<class Kind, class T>
ReadOutcome ReadObjectBytes(T& object, const std::vector<uint8_t>& bytes, size_t blockSize = 64, uint32_t options = 0)
{
    ByteBlocks blocks(bytes, blockSize);
    Kind transfer;
    CachedReader& reader = transfer.SetupRead(options, kMemBaseObject);
    reader.InitRead(blocks.Cacher(), 0, bytes.size());
    TransferObjectOrValue(transfer, object);
    ReadOutcome outcome;
    outcome.outOfBounds = reader.IsOutOfBounds();
    outcome.endPosition = reader.End();
    return outcome;
}

// Reads the object from bytes laid out as `storedTree` says, with the converting read.
template<class T>
ReadOutcome ConvertObjectBytes(T& object, const TypeTree& storedTree, const std::vector<uint8_t>& bytes, uint32_t options = 0, size_t blockSize = 64)
{
    ByteBlocks blocks(bytes, blockSize);
    ConvertingReadTransfer transfer;
    CachedReader& reader = transfer.SetupRead(storedTree.Root(), 0, bytes.size(), options, kMemBaseObject);
    reader.InitRead(blocks.Cacher(), 0, bytes.size());
    TransferObjectOrValue(transfer, object);
    ReadOutcome outcome;
    outcome.outOfBounds = reader.IsOutOfBounds();
    outcome.endPosition = reader.End();
    return outcome;
}

// The object's current layout, with byte offsets inside it.
template<class T>
void DescribeObject(T& object, TypeTree& tree, uint32_t options = 0)
{
    tree.Reset();
    TypeTreeTransfer transfer(tree, options, &object, sizeof(T));
    TransferObjectOrValue(transfer, object);
}

/*
 * Cuts input bytes into separately allocated blocks and feeds them through a cached reader into an
 * object's own transfer method. The transfer kind picks a streamed read in either byte order or a
 * converting read guided by a type tree. FuzzObjectClasses builds on this: its trees must be
 * generated before the first read, and its seeds use the same two header bytes that the read
 * decodes.
 */
#include "fuzz/Support/FuzzBlocks.h"

#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

// The last block holds only the remainder: 10 bytes in blocks of 4 become 4, 4 and 2. blockSize
// must not be zero, or the loop would never advance. The pointers refer into storage, which must
// stay unchanged while they are used.
FuzzBlocks::FuzzBlocks(const uint8_t* data, size_t size, size_t blockSize)
    : m_BlockSize(blockSize)
{
    for (size_t at = 0; at < size; at += blockSize)
        storage.emplace_back(data + at, data + (at + blockSize < size ? at + blockSize : size));
    for (const std::vector<uint8_t>& block : storage)
        pointers.push_back(block.data());
    length = size;
}

namespace
{
    template <class Transfer>
    void ReadStreamed(Object& object, MemoryCacherReadBlocks& cacher, uint64_t length)
    {
        Transfer transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(cacher, 0, length);
        object.VirtualRedirectTransfer(transfer);
        reader.End();
    }
}

// The tree is dereferenced only on the converting path.
void ReadObjectFromBlocks(Object& object, const FuzzBlocks& blocks, FuzzTransferKind kind, const TypeTree* tree)
{
    MemoryCacherReadBlocks cacher(blocks.pointers.data(), blocks.length, blocks.BlockSize());
    if (kind == kFuzzReadNative)
    {
        ReadStreamed<BinaryReadTransfer>(object, cacher, blocks.length);
    }
    else if (kind == kFuzzReadSwapped)
    {
        ReadStreamed<SwappedBinaryReadTransfer>(object, cacher, blocks.length);
    }
    else
    {
        ConvertingReadTransfer transfer;
        const uint32_t options = kind == kFuzzReadConvertingSwapped ? kSwapEndianess : 0u;
        CachedReader& reader = transfer.SetupRead(tree->Root(), 0, blocks.length, options, kMemBaseObject);
        reader.InitRead(cacher, 0, blocks.length);
        object.VirtualRedirectTransfer(transfer);
        reader.End();
    }
}

void FuzzObjectClasses::GenerateTrees()
{
    trees.resize(count);
    for (size_t index = 0; index < count; ++index)
    {
        Object* object = Object::Produce(classes[index], 0, label, kCreateNormal);
        GenerateTypeTree(*object, trees[index], 0);
        DestroySingleObject(object);
    }
}

void FuzzObjectClasses::WriteSeeds(FuzzSeedWriter& writer) const
{
    for (size_t index = 0; index < count; ++index)
    {
        Object* object = Object::Produce(classes[index], 0, label, kCreateNormal);
        object->Reset();
        const std::string name = Object::ClassIDToName(classes[index]);
        for (uint8_t kind = 0; kind < 4; ++kind)
        {
            // Kind 2 gives (2 << 6) | 31 = 0x9F, which ReadOne decodes as converting with blocks
            // of 32. Only kind 1 sets the wake bit.
            std::vector<uint8_t> bytes = { static_cast<uint8_t>(index | (kind == 1 ? 0x10 : 0)), static_cast<uint8_t>((kind << 6) | 31) };
            const std::vector<uint8_t> stream = WriteObjectStream(*object, kind == 1 || kind == 3);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add(name + "-" + std::to_string(kind), bytes);
        }
        DestroySingleObject(object);
    }
}

// For example, 0x12 and 0x47 with three classes mean class 2, mode 1, blocks of 8 and the swapped
// read.
void FuzzObjectClasses::ReadOne(const uint8_t* data, size_t size) const
{
    if (size < 2)
        return;
    const size_t index = (data[0] & 0x0F) % count;
    const AwakeFromLoadMode mode = (data[0] & 0x10) != 0 ? static_cast<AwakeFromLoadMode>(1) : kDefaultAwakeFromLoad;
    const size_t blockSize = 1 + (data[1] & 0x3F);
    const FuzzTransferKind kind = static_cast<FuzzTransferKind>(data[1] >> 6);
    FuzzBlocks blocks(data + 2, size - 2, blockSize);
    Object* object = Object::Produce(classes[index], 0, label, kCreateNormal);
    ReadObjectFromBlocks(*object, blocks, kind, &trees[index]);
    // Waking comes after the consistency step, so it does not start from the raw stored values.
    object->CheckConsistency();
    object->AwakeFromLoad(mode);
    DestroySingleObject(object);
}

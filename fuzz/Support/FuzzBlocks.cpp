#include "fuzz/Support/FuzzBlocks.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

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

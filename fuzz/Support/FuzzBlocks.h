// Fuzz input bytes as the cached reader's blocks, and an object read from them in each transfer
// kind, for the targets that read objects' stored fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;
class TypeTree;

// Blocks allocated at exactly their valid length, so a read past the data is reported.
struct FuzzBlocks
{
    FuzzBlocks(const uint8_t* data, size_t size, size_t blockSize);
    size_t BlockSize() const { return m_BlockSize; }

    std::vector<std::vector<uint8_t>> storage;
    std::vector<const uint8_t*> pointers;
    uint64_t length = 0;

private:
    size_t m_BlockSize;
};

enum FuzzTransferKind
{
    kFuzzReadNative = 0,
    kFuzzReadSwapped = 1,
    kFuzzReadConverting = 2,
    kFuzzReadConvertingSwapped = 3,
};

// Reads the object's fields from the blocks: streamed in the machine's byte order or reversed, or
// through the converting read over `tree` (the object's own type tree, which only the converting
// kinds read) in either byte order.
void ReadObjectFromBlocks(Object& object, const FuzzBlocks& blocks, FuzzTransferKind kind, const TypeTree* tree);

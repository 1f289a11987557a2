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

class FuzzSeedWriter;

// The targets that read whole objects of a few classes from one input: byte 0 picks the class (low
// 4 bits, modulo the count) and bit 4 wakes the object as loaded from data (mode 1); byte 1 picks
// the block size (bits 0 to 5, plus 1) and the transfer kind (bits 6 and 7); the rest is the
// object's stored bytes. Objects are made under `label`.
struct FuzzObjectClasses
{
    const int32_t* classes;
    size_t count;
    int label;
    std::vector<TypeTree> trees;

    // The classes' own type trees, for the converting reads; after the classes are registered.
    void GenerateTrees();
    // A default object of each class in each transfer kind.
    void WriteSeeds(FuzzSeedWriter& writer) const;
    // Reads, repairs and wakes one object from the input, then destroys it.
    void ReadOne(const uint8_t* data, size_t size) const;
};

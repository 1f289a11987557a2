// Streamed writes into memory as one byte array, and reads back from one, for the seeds of the fuzz
// targets, the data writer and the tests that read objects back from bytes.
#pragma once

#include <cstdint>
#include <vector>

class BlockMemoryCacheWriter;
class Object;
class TypeTree;

// What a completed block sink holds, in one array.
std::vector<uint8_t> CollectWrittenBytes(const BlockMemoryCacheWriter& sink);

// An object's streamed write in the machine's byte order, or reversed as a big-endian machine would
// have written it.
std::vector<uint8_t> WriteObjectStream(Object& object, bool swapped);

// How bytes are read back: as this machine wrote them, as the other byte order wrote them, or through
// the converting read of a stored type tree.
enum StreamKind
{
    kStreamNative,
    kStreamSwapped,
    kStreamConverting,
};

// Reads the bytes into the object. The converting read takes the stored tree given, else the object's own.
void ReadObjectStream(Object& object, const std::vector<uint8_t>& bytes, StreamKind kind, const TypeTree* storedTree = nullptr);

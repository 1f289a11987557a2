// Streamed writes into memory as one byte array, for the seeds of the fuzz targets, the data writer and
// the tests that read objects back from bytes.
#pragma once

#include <cstdint>
#include <vector>

class BlockMemoryCacheWriter;
class Object;

// What a completed block sink holds, in one array.
std::vector<uint8_t> CollectWrittenBytes(const BlockMemoryCacheWriter& sink);

// An object's streamed write in the machine's byte order, or reversed as a big-endian machine would
// have written it.
std::vector<uint8_t> WriteObjectStream(Object& object, bool swapped);

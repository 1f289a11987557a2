// Reverses the byte order of a stream laid out as a type tree describes it. The engine only ever
// reads big-endian data; this is how the writer (and tests) produce it.
#pragma once

#include <cstdint>
#include <vector>

class TypeTree;

// Swaps in place every multi-byte leaf value and array count of the stream, which is in the
// machine's byte order. `countsAreNative` tells whether the array counts in the stream can be read
// as they are (true before the swap) or must be swapped to be read (false: swapping back). False
// when the stream does not match the tree (a count or a variable-size leaf runs past its end).
bool SwapStreamInPlace(const TypeTree& tree, std::vector<uint8_t>& bytes, bool countsAreNative);

// The little-endian stream with every multi-byte leaf value and array count reversed: the same data
// as a big-endian machine would have written it. Built from the layout rule alone, independent of
// the transfer code that wrote or reads the stream.
std::vector<uint8_t> SwapStreamByTypeTree(const TypeTree& tree, const std::vector<uint8_t>& littleEndian);

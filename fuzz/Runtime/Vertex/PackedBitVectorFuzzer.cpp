// Fuzz target: the three packed bit vector kinds read from arbitrary bytes and unpacked. Byte 0:
// block size (bits 0 to 5); bits 6 and 7 the kind (float, integer, quaternion; 3 is float, swapped).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Vertex/PackedBitVector.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // One body serves the three vector kinds, as each brings its own Transfer. The result has no
    // control byte; Add puts that in front.
    template<class Vector>
    std::vector<uint8_t> WriteVector(Vector& vector)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        vector.Transfer(transfer);
        writer.CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    // Joins control byte and stream in the layout the fuzz entry takes apart: the first byte picks
    // kind and block size, everything after it is the vector.
    void Add(FuzzSeedWriter& writer, const char* name, uint8_t control, const std::vector<uint8_t>& stream)
    {
        std::vector<uint8_t> bytes = { control };
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        writer.Add(name, bytes);
    }

    void WritePackedBitVectorSeeds(FuzzSeedWriter& writer)
    {
        const float floats[6] = { 0.0f, 0.5f, 1.0f, -2.0f, 8.0f, 3.25f };
        PackedBitVectorFloat f;
        f.Pack(floats, 3, 12, 2, 12, true);
        // 7 is kind 0, the native float read, in blocks of 8 bytes.
        Add(writer, "float", 7, WriteVector(f));
        const uint32_t ints[5] = { 1, 2, 3, 900, 65535 };
        PackedBitVectorInt i;
        i.Pack(ints, 5);
        // 0x40 | 5 is 0x45: the top two bits give kind 1, the low six a block size of 6.
        Add(writer, "int", 0x40 | 5, WriteVector(i));
        const float quats[8] = { 0, 0, 0, 1, 0.5f, -0.5f, 0.5f, -0.5f };
        PackedBitVectorQuat q;
        q.Pack(quats, 2);
        // 0x80 | 3 is 0x83: kind 2 in blocks of 4 bytes. The eight floats above are two
        // quaternions of four.
        Add(writer, "quat", 0x80 | 3, WriteVector(q));
    }

    // Reads the vector and tells whether its item count is small enough to unpack. The callers
    // size their buffers from that count, so on false they must return before allocating.
    template<class Kind, class Vector>
    bool ReadVector(FuzzCachedBlocks& blocks, Vector& vector)
    {
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        vector.Transfer(transfer);
        reader.End();
        // The count comes from the input, and a few bytes can claim billions of items. The limit
        // is 1048576, itself allowed; for quaternions that still means 4194304 output floats.
        return vector.GetItemCount() <= (1u << 20);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    WriteFuzzSeedsIfAsked(argc, argv, WritePackedBitVectorSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzCachedBlocks blocks(data + 1, size - 1, 1 + (data[0] & 0x3F));
    // The byte is unsigned, so the shift leaves 0 to 3: 0xC7 gives kind 3 with blocks of 8 bytes.
    const int kind = data[0] >> 6;
    if (kind == 1)
    {
        PackedBitVectorInt v;
        if (!ReadVector<BinaryReadTransfer>(blocks, v))
            return 0;
        std::vector<uint32_t> out(v.GetItemCount());
        // Integers unpack to 32-bit and to 16-bit elements, each into a buffer of its own with one
        // element per item.
        std::vector<uint16_t> out16(v.GetItemCount());
        v.Unpack(out.data());
        v.Unpack(out16.data());
    }
    else if (kind == 2)
    {
        PackedBitVectorQuat v;
        if (!ReadVector<BinaryReadTransfer>(blocks, v))
            return 0;
        // Four floats per item; the count is widened first so that the product is formed in
        // size_t.
        std::vector<float> out(size_t(v.GetItemCount()) * 4);
        v.Unpack(out.data());
    }
    else
    {
        PackedBitVectorFloat v;
        // Kinds 0 and 3 both come here and differ only in byte order.
        const bool fits = kind == 3 ? ReadVector<SwappedBinaryReadTransfer>(blocks, v) : ReadVector<BinaryReadTransfer>(blocks, v);
        if (!fits)
            return 0;
        // The three spare floats keep the buffer from being empty and leave room for the
        // three-wide unpack below: a vector without items still gets 3 floats.
        std::vector<float> out(v.GetItemCount() + 3);
        v.Unpack(out.data(), 1, 4, 0, -1);
        v.Unpack(out.data(), 3, 12, 1, 1);
    }
    return 0;
}

// Fuzz target: the "VertexData" stored form under the native and byte-swapped reads, then every
// channel copied out and the data resized, as a mesh does after loading. Byte 0: block size (bits 0
// to 5) and bit 6 the byte-swapped read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Vertex/VertexData.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // Takes the data by reference because Transfer is the same member that reads, and returns the
    // bare stream without a control byte.
    std::vector<uint8_t> WriteVertexData(VertexData& data)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        data.Transfer(transfer);
        writer.CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    void WriteVertexDataSeeds(FuzzSeedWriter& writer)
    {
        const VertexStreamsLayout layouts[2] = { kVertexStreamsSingle, kVertexStreamsSkinSplit };
        for (int i = 0; i < 2; ++i)
        {
            VertexData data;
            data.Resize(5, 0x8F, 0, layouts[i], kDefaultChannelFormats);
            // A pattern that differs from byte to byte: the cast keeps the low eight bits, so b =
            // 37 gives 259 - 256 = 3. It repeats only after 256 bytes.
            for (uint32_t b = 0; b < data.GetDataSize(); ++b)
                data.GetData()[b] = static_cast<uint8_t>(b * 7);
            // The two layouts get control bytes 9 and 29, so blocks of 10 and 30 bytes. Both stay
            // below 0x40, which keeps the seeds on the native read.
            std::vector<uint8_t> bytes = { static_cast<uint8_t>(9 + i * 20) };
            const std::vector<uint8_t> stream = WriteVertexData(data);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("vertexdata-" + std::to_string(i), bytes);
        }
    }

    // Reads the data, then uses it in a fixed order: the channel copies come first because the
    // swap and the resize change the data they read.
    template<class Kind>
    void ReadAndUse(FuzzCachedBlocks& blocks)
    {
        VertexData data;
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        data.Transfer(transfer);
        reader.End();
        // The vertex count comes from the input and sizes the buffer below. 70000 itself passes
        // and needs 280004 floats.
        if (data.GetVertexCount() > 70000)
            return;
        // Four floats for each vertex, the widest copy asked for below, and four more so that the
        // buffer has storage even at zero vertices.
        std::vector<float> out(size_t(data.GetVertexCount()) * 4 + 4);
        for (int32_t c = 0; c < kShaderChannelCount; ++c)
        {
            VertexData view;
            // The view lays a single float channel over the buffer, so the buffer must outlive it.
            // Each pass wraps the same memory again and overwrites the previous channel's copy.
            view.WrapSingleChannel(out.data(), data.GetVertexCount(), c, kChannelFormatFloat, 4);
            // The mask has one bit set, so each pass asks for channel c alone, the one the view
            // was wrapped for.
            data.CopyChannelsTo(data.GetVertexCount(), 1u << c, view);
        }
        data.SwapEndianness();
        // Grows by one vertex from whatever was read, so an empty result becomes one vertex and 5
        // become 6.
        data.Resize(data.GetVertexCount() + 1, 1, 0, kVertexStreamsSingle, kDefaultChannelFormats);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    WriteFuzzSeedsIfAsked(argc, argv, WriteVertexDataSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Six bits plus 1 give blocks of 1 to 64 bytes, so values larger than a block are read across
    // block borders.
    FuzzCachedBlocks blocks(data + 1, size - 1, 1 + (data[0] & 0x3F));
    if ((data[0] & 0x40) != 0)
        ReadAndUse<SwappedBinaryReadTransfer>(blocks);
    else
        ReadAndUse<BinaryReadTransfer>(blocks);
    return 0;
}

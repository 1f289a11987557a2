// Mesh data paths, each beside the plain code it replaces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Vertex/PackedBitVector.h"
#include "Runtime/Vertex/VertexData.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Times four mesh data paths: channel format conversion, reading a serialized mesh, unpacking
    // bit-packed integers and looking up a vertex declaration. The inputs are prepared before the
    // timed loops, through kConversions, Stream and Values, so that the peers work on identical
    // data. The mesh case has no plain peer and compares its two stored forms instead. The
    // declaration case installs a provider in global state and must clear it before that provider
    // goes out of scope.
    const uint32_t kVertices = 65535;

    struct Conversion
    {
        uint32_t from;
        uint32_t to;
    };
    // Indexed by the benchmark argument, so the DenseRange(0, 2) registrations have to follow the
    // length of this array.
    const Conversion kConversions[3] = { { kChannelFormatFloat16, kChannelFormatFloat }, { kChannelFormatFloat, kChannelFormatColor },
        { kChannelFormatFloat, kChannelFormatByte } };

    void BM_CopyChannels(benchmark::State& state)
    {
        const Conversion c = kConversions[state.range(0)];
        // Sixteen bytes per vertex fit four components of the widest format used, the 4-byte
        // float. The repeated byte 0x3C gives ordinary finite values in both source formats: about
        // 1.059 as a half and about 0.0115 as a float.
        std::vector<uint8_t> source(size_t(kVertices) * 16, 0x3C);
        std::vector<uint8_t> destination(size_t(kVertices) * 16);
        VertexData from;
        VertexData to;
        // Source and destination describe the same channel with four components and differ in
        // format alone, so the copy below is purely a conversion.
        from.WrapSingleChannel(source.data(), kVertices, kShaderChannelColor, c.from, 4);
        to.WrapSingleChannel(destination.data(), kVertices, kShaderChannelColor, c.to, 4);
        for (auto _ : state)
        {
            from.CopyChannelsTo(kVertices, 1u << kShaderChannelColor, to);
            benchmark::DoNotOptimize(destination.data());
        }
    }
    BENCHMARK(BM_CopyChannels)->DenseRange(0, 2);

    // Converts component by component, 262,140 of them, with the format tests inside the loop. It
    // uses the same buffers and fill byte as the channel copy.
    void BM_PlainConversionLoop(benchmark::State& state)
    {
        const Conversion c = kConversions[state.range(0)];
        std::vector<uint8_t> source(size_t(kVertices) * 16, 0x3C);
        std::vector<uint8_t> destination(size_t(kVertices) * 16);
        for (auto _ : state)
        {
            for (size_t i = 0; i < size_t(kVertices) * 4; ++i)
            {
                // Offsets follow the component sizes. For i = 5 the half case reads bytes 10 and
                // 11 and writes 20 to 23, while the float cases read 20 to 23 and write byte 5.
                if (c.from == kChannelFormatFloat16)
                {
                    uint16_t h;
                    std::memcpy(&h, &source[i * 2], 2);
                    const float f = VertexHalfToFloat(h);
                    std::memcpy(&destination[i * 4], &f, 4);
                }
                else
                {
                    float f;
                    std::memcpy(&f, &source[i * 4], 4);
                    // The signed result is stored as its bit pattern, since the destination is an
                    // array of unsigned bytes.
                    destination[i] = c.to == kChannelFormatColor ? FloatToColorByte(f) : static_cast<uint8_t>(FloatToSignedByte(f));
                }
            }
            benchmark::DoNotOptimize(destination.data());
        }
    }
    BENCHMARK(BM_PlainConversionLoop)->DenseRange(0, 2);

    // Serializes a mesh into one contiguous array. The writer has to be completed before the
    // length is read, and the blocks are then joined in order.
    std::vector<uint8_t> Stream(Mesh& mesh)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        mesh.VirtualRedirectTransfer(transfer);
        writer.CompleteWriting();
        std::vector<uint8_t> bytes(static_cast<size_t>(sink.GetLength()));
        // Steps by whole blocks and copies less for the last one: a length of two and a half
        // blocks copies one, one and a half. A length of zero copies nothing.
        for (size_t at = 0; at < bytes.size(); at += sink.GetBlockSize())
            std::memcpy(bytes.data() + at, sink.GetBlocks()[at / sink.GetBlockSize()], std::min(sink.GetBlockSize(), bytes.size() - at));
        return bytes;
    }

    // Level 0 reads the plain form; level 1 decompresses.
    void BM_ReadMesh(benchmark::State& state)
    {
        Mesh mesh(kMemDefault);
        BuildGridMesh(mesh, 255, 254);
        // Has to be set before Stream, because it selects the form that gets written.
        mesh.SetMeshCompression(static_cast<uint8_t>(state.range(0)));
        const std::vector<uint8_t> bytes = Stream(mesh);
        for (auto _ : state)
        {
            const uint8_t* block = bytes.data();
            // The array is presented as a single block, with the block size equal to the total
            // length. The cacher receives the address of the local pointer, so block is declared
            // first and outlives it.
            MemoryCacherReadBlocks cacher(&block, bytes.size(), bytes.size());
            // A new mesh per iteration, so that a load never starts from already filled data. Its
            // construction and destruction are part of the measured time.
            Mesh loaded(kMemDefault);
            BinaryReadTransfer transfer;
            CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
            reader.InitRead(cacher, 0, bytes.size());
            loaded.VirtualRedirectTransfer(transfer);
            reader.End();
            benchmark::DoNotOptimize(loaded.GetVertexData().GetData());
        }
        state.SetLabel(state.range(0) == 0 ? "plain form" : "level 1, decompressed");
    }
    BENCHMARK(BM_ReadMesh)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

    // Scattered but repeatable values from 0 to 1023, which need ten bits. The multiplier is odd,
    // so each run of 1,024 indices yields every value once; indices 1, 2 and 3 give 433, 866 and
    // 275.
    std::vector<uint32_t> Values()
    {
        std::vector<uint32_t> values(size_t(kVertices) * 3);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<uint32_t>((i * 2654435761u) & 0x3FF);
        return values;
    }

    void BM_PackedBitVectorUnpack(benchmark::State& state)
    {
        const std::vector<uint32_t> values = Values();
        PackedBitVectorInt packed;
        packed.Pack(values.data(), static_cast<uint32_t>(values.size()));
        std::vector<uint32_t> out(values.size());
        for (auto _ : state)
        {
            packed.Unpack(out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    BENCHMARK(BM_PackedBitVectorUnpack);

    // Decodes the same packed bytes by hand, using the bit width that the packer chose.
    void BM_PlainShiftLoop(benchmark::State& state)
    {
        const std::vector<uint32_t> values = Values();
        PackedBitVectorInt packed;
        packed.Pack(values.data(), static_cast<uint32_t>(values.size()));
        const std::vector<uint8_t>& data = packed.GetData();
        const uint32_t bits = packed.GetBitSize();
        std::vector<uint32_t> out(values.size());
        for (auto _ : state)
        {
            uint64_t position = 0;
            for (size_t i = 0; i < out.size(); ++i, position += bits)
            {
                uint64_t word = 0;
                const size_t byte = static_cast<size_t>(position >> 3);
                // Five bytes cover a bit offset of up to 7 plus a value of up to 32 bits. The size
                // test stops the last values from reading past the end of the data.
                for (size_t k = 0; k < 5 && byte + k < data.size(); ++k)
                    word |= uint64_t(data[byte + k]) << (8 * k);
                // With ten bits, value 3 starts at bit 30: byte 3, shifted down by 6, then masked
                // with 1023. The mask expression requires a width below 32.
                out[i] = static_cast<uint32_t>(word >> (position & 7)) & ((1u << bits) - 1);
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    BENCHMARK(BM_PlainShiftLoop);

    // Hands out the integers 1, 2, 3 and so on as declaration pointers. They are distinct and not
    // null but point at nothing, so they may be compared or returned and never dereferenced.
    class CountingProvider final : public VertexDeclarationProvider
    {
    public:
        VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout&) override { return reinterpret_cast<VertexDeclaration*>(++m_Count); }
        uint32_t GetRequiredVertexChannels() const override { return 1u << kShaderChannelColor; }

    private:
        uintptr_t m_Count = 0;
    };

    void BM_DeclarationLookup(benchmark::State& state)
    {
        CountingProvider provider;
        // Installed before the first lookup, so that requests for new declarations reach this
        // provider.
        SetVertexDeclarationProviders(&provider, nullptr);
        MeshVertexFormatManager manager;
        VertexChannelsLayout layout = {};
        BuildDefaultChannelLayout(0x8F, kDefaultChannelFormats, layout.channels);
        VertexFormat* format = manager.GetVertexFormat(layout);
        // Requests the 32 masks 0, 3, up to 93 ahead of time, so that the timed loop repeats
        // requests already made.
        for (uint32_t mask = 0; mask < 32; ++mask)
            format->GetVertexDeclaration(mask * 3, nullptr);
        uint32_t i = 0;
        // Cycles through the same 32 masks. The counter may wrap around, since its range is a
        // multiple of 32.
        for (auto _ : state)
            benchmark::DoNotOptimize(format->GetVertexDeclaration((++i & 31) * 3, nullptr));
        // The provider is a local object, so the global pointer to it has to be cleared before
        // this function returns.
        SetVertexDeclarationProviders(nullptr, nullptr);
    }
    BENCHMARK(BM_DeclarationLookup);

    void BM_StdMapLookup(benchmark::State& state)
    {
        std::map<std::pair<const void*, uint32_t>, VertexDeclaration*> map;
        // Inserts the same 32 masks under a null first key. Every find in the timed loop therefore
        // succeeds, and its result can be dereferenced without a test against end().
        for (uint32_t mask = 0; mask < 32; ++mask)
            map[{ nullptr, mask * 3 }] = reinterpret_cast<VertexDeclaration*>(uintptr_t(mask + 1));
        uint32_t i = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(map.find({ nullptr, (++i & 31) * 3 })->second);
    }
    BENCHMARK(BM_StdMapLookup);
}

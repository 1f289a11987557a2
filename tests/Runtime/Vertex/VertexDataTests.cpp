// The vertex store (layout, resize, conversions, load rules), interned vertex formats with their
// declarations, and the packed bit vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Vertex/PackedBitVector.h"
#include "Runtime/Vertex/VertexData.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Support/LogCapture.h"

namespace
{
    const uint32_t kV = 1u << kShaderChannelVertex;
    const uint32_t kN = 1u << kShaderChannelNormal;
    const uint32_t kC = 1u << kShaderChannelColor;
    const uint32_t kT0 = 1u << kShaderChannelTexCoord0;
    const uint32_t kT1 = 1u << kShaderChannelTexCoord1;

    // The streamed form of a hand-made vertex data record.
    std::vector<uint8_t> StoredVertexData(uint32_t mask, uint32_t count, const std::vector<ChannelInfo>& channels, uint32_t dataSize)
    {
        std::vector<uint8_t> bytes;
        // Appends the four bytes of the value in the host's own byte order, so the record is read
        // back on the same kind of machine without swapping.
        auto put = [&](uint32_t v) { bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
        put(mask);
        put(count);
        put(static_cast<uint32_t>(channels.size()));
        for (const ChannelInfo& c : channels)
            bytes.insert(bytes.end(), { c.stream, c.offset, c.format, c.dimension });
        put(dataSize);
        // The size field holds the unpadded length, while the bytes after it are padded to a
        // multiple of four. The 0x11 filler gives the load tests a value to recognise.
        bytes.resize(bytes.size() + ((dataSize + 3) & ~3u), 0x11);
        return bytes;
    }

    // Loads the record through the real read path, with the whole vector presented as a single
    // cache block. The cacher works on the vector's own memory, so the bytes must stay alive until
    // the reader has ended.
    void Read(VertexData& data, const std::vector<uint8_t>& bytes)
    {
        const uint8_t* block = bytes.data();
        MemoryCacherReadBlocks cacher(&block, bytes.size(), bytes.size());
        BinaryReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        data.Transfer(transfer);
        reader.End();
    }

    TEST(VertexData, StreamsAreLaidOutInOrderOnSixteenByteStarts)
    {
        VertexData data;
        // One channel mask per stream: stream 0 takes position, colour and first uv, stream 1
        // takes the normal, and the last two stay empty.
        const VertexStreamsLayout streams = { { kV | kC | kT0, kN, 0, 0 } };
        data.UpdateStreams(5, kV | kC | kT0 | kN | (1u << kShaderChannelTangent), 0, streams, kDefaultChannelFormats);
        EXPECT_EQ(data.GetChannel(kShaderChannelVertex).offset, 0);
        EXPECT_EQ(data.GetChannel(kShaderChannelColor).offset, 12);
        EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 16);
        // Position is 12 bytes, colour 4 and uv 8, which makes 24 per vertex.
        EXPECT_EQ(data.GetStream(0).stride, 24);
        // 24 x 5 = 120 rounds up to 128.
        EXPECT_EQ(data.GetStream(1).offset, 128u);
        // The end of the last stream is not rounded up: 128 + 60 gives 188, not 192.
        EXPECT_EQ(data.GetDataSize(), 128u + 12 * 5);
        // The vertex size sums the strides of both streams, 24 + 12, and leaves out the padding
        // between them.
        EXPECT_EQ(data.GetVertexSize(), 36u);
        // The tangent was asked for but no stream takes it.
        EXPECT_FALSE(data.HasChannel(kShaderChannelTangent));
        EXPECT_EQ(data.GetChannel(kShaderChannelTangent).dimension, 0);
    }

    TEST(VertexData, ResizeKeepsValuesZeroesNewVerticesAndFreesAtZero)
    {
        VertexData data;
        ASSERT_TRUE(data.Resize(2, kV, 0, kVertexStreamsSingle, kDefaultChannelFormats));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetData()) % 32, 0u);
        float* p = reinterpret_cast<float*>(data.GetData());
        for (int i = 0; i < 6; ++i)
            p[i] = float(i + 1);
        // The mask names channels to add, so 0 keeps the existing position channel and changes
        // just the vertex count.
        ASSERT_TRUE(data.Resize(4, 0, 0, kVertexStreamsSingle, kDefaultChannelFormats));
        p = reinterpret_cast<float*>(data.GetData());
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(p[i], float(i + 1));
        // Four positions fill 12 floats. The further four floats lie past the vertices, so this
        // also relies on the allocation having a zeroed tail of at least 16 bytes.
        for (int i = 6; i < 12 + 4; ++i)
            EXPECT_EQ(p[i], 0.0f) << i;

        // A new channel re-lays the block out and the old values move with it.
        ASSERT_TRUE(data.Resize(4, kC, 0, kVertexStreamsSingle, kDefaultChannelFormats));
        uint32_t stride = 0;
        const float* moved = reinterpret_cast<const float*>(data.GetChannelStrideIterator(kShaderChannelVertex, 1, stride));
        EXPECT_EQ(stride, 16u);
        // Vertex 1 began at float 3 of the old tightly packed block, which held 4. Colour widens
        // the stride from 12 to 16 bytes, so the value now sits at byte 16.
        EXPECT_EQ(moved[0], 4.0f);

        // Resizing to zero vertices releases the block but keeps the channel table, so the colour
        // channel still reports its four components.
        ASSERT_TRUE(data.Resize(0, 0, 0, kVertexStreamsSingle, kDefaultChannelFormats));
        EXPECT_EQ(data.GetData(), nullptr);
        EXPECT_EQ(data.GetChannel(kShaderChannelColor).dimension, 4);
    }

    TEST(VertexData, ConversionsRoundAsSpecified)
    {
        EXPECT_EQ(FloatToColorByte(1.5f), 255);
        EXPECT_EQ(FloatToColorByte(-0.2f), 0);
        // 0.5 x 255 is 127.5, and the half rounds up to 128. Values outside 0 to 1 clamp first,
        // and NaN becomes 0.
        EXPECT_EQ(FloatToColorByte(0.5f), 128);
        EXPECT_EQ(FloatToColorByte(std::numeric_limits<float>::quiet_NaN()), 0);
        // The scale is 127 and halves round upwards, not away from zero: 63.5 gives 64 but -63.5
        // gives -63. Clamping stops at -127, so -128 is not produced even for -3.
        const struct { float in; int8_t out; } bytes[] = { { -1, -127 }, { -3, -127 }, { -0.5f, -63 }, { 0.5f, 64 }, { 2, 127 }, { 0, 0 } };
        for (const auto& c : bytes)
            EXPECT_EQ(FloatToSignedByte(c.in), c.out) << c.in;
        EXPECT_EQ(VertexHalfToFloat(0x3C00), 1.0f);
        EXPECT_EQ(VertexHalfToFloat(0x7C00), std::numeric_limits<float>::infinity());
        // The smallest subnormal half is 2^-24, which must not be flushed to zero.
        EXPECT_EQ(VertexHalfToFloat(0x0001), std::ldexp(1.0f, -24));
        // Negative zero compares equal to 0.0f, so the sign bit has to be tested directly.
        EXPECT_TRUE(std::signbit(VertexHalfToFloat(0x8000)));
        EXPECT_TRUE(std::isnan(VertexHalfToFloat(0x7E00)));
    }

    TEST(VertexData, CopyChannelsConvertsPadsAndRefusesUnknownPairs)
    {
        float source[4] = { 0.5f, 2.0f, 0.25f, -1.0f };
        VertexData from;
        // The wrapper uses the caller's array in place, here as two vertices of two floats. That
        // is why the checks below can read results straight from the destination arrays.
        from.WrapSingleChannel(source, 2, kShaderChannelTexCoord0, kChannelFormatFloat, 2);

        // The nines show that the third component is written as 0 and not just left alone.
        float wider[6] = { 9, 9, 9, 9, 9, 9 };
        VertexData to;
        to.WrapSingleChannel(wider, 2, kShaderChannelTexCoord0, kChannelFormatFloat, 3);
        from.CopyChannelsTo(2, kT0, to);
        EXPECT_EQ(std::vector<float>(wider, wider + 6), (std::vector<float>{ 0.5f, 2.0f, 0.0f, 0.25f, -1.0f, 0.0f }));

        uint8_t colors[8] = {};
        VertexData asColor;
        asColor.WrapSingleChannel(colors, 2, kShaderChannelTexCoord0, kChannelFormatColor, 4);
        from.CopyChannelsTo(2, kT0, asColor);
        // 0.5 becomes 128, 2.0 clamps to 255, 0.25 x 255 = 63.75 rounds to 64 and -1 clamps to 0.
        // The two components the source lacks are filled with 0, alpha included.
        EXPECT_EQ(std::vector<uint8_t>(colors, colors + 8), (std::vector<uint8_t>{ 128, 255, 0, 0, 64, 0, 0, 0 }));

        uint16_t halves[4] = {};
        VertexData asHalf;
        asHalf.WrapSingleChannel(halves, 2, kShaderChannelTexCoord0, kChannelFormatFloat16, 2);
        LogCapture log;
        from.CopyChannelsTo(2, kT0, asHalf);
        EXPECT_TRUE(log.Contains("Unsupported conversion of vertex formats"));
        // The refused copy leaves the destination as it was; a converted 0.5 would be a nonzero
        // half.
        EXPECT_EQ(halves[0], 0);
    }

    TEST(VertexData, SwapEndiannessTurnsFloatsOnly)
    {
        VertexData data;
        data.Resize(1, kV | kC, 0, kVertexStreamsSingle, kDefaultChannelFormats);
        uint8_t* bytes = data.GetData();
        for (int i = 0; i < 16; ++i)
            bytes[i] = static_cast<uint8_t>(i);
        // The swap works in place. The three position floats are reversed four bytes at a time,
        // while the colour at bytes 12 to 15 is a run of single bytes with no order to change.
        data.SwapEndianness();
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), (std::vector<uint8_t>{ 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 12, 13, 14, 15 }));
    }

    TEST(VertexData, StoredTablesLoadByTheirChannelCount)
    {
        // Six entries: the sixth is the tangent, and a one-component byte colour becomes four.
        std::vector<ChannelInfo> six(6, ChannelInfo{ 0, 0, 0, 0 });
        six[0] = { 0, 0, kChannelFormatFloat, 3 };
        // Even with one component stored, the colour takes four bytes, which is why the tangent
        // starts at 16.
        six[2] = { 0, 12, kChannelFormatColor, 1 };
        six[5] = { 0, 16, kChannelFormatFloat, 4 };
        VertexData data;
        // The stored mask is 0, yet three channels are expected: when a table is present, the
        // channels come from it. The stride is 12 + 4 + 16 = 32, so two vertices need 64 bytes.
        Read(data, StoredVertexData(0, 2, six, 2 * 32));
        EXPECT_EQ(data.GetChannelMask(), kV | kC | (1u << kShaderChannelTangent));
        EXPECT_EQ(data.GetChannel(kShaderChannelColor).dimension, 4);
        EXPECT_EQ(data.GetChannel(kShaderChannelTangent).offset, 16);
        EXPECT_EQ(data.GetData()[0], 0x11);

        // No table: the old mask's bit 5 is the tangent, and the default formats apply.
        VertexData old;
        // 0x21 sets bits 0 and 5. Three position floats and four tangent floats make the 28-byte
        // stride, which matches the data size for one vertex.
        Read(old, StoredVertexData(0x21, 1, {}, 28));
        EXPECT_EQ(old.GetChannelMask(), kV | (1u << kShaderChannelTangent));
        EXPECT_EQ(old.GetStream(0).stride, 28);
    }

    TEST(VertexData, BadStoredTablesLoadWithoutChannels)
    {
        std::vector<ChannelInfo> eight(8, ChannelInfo{ 0, 0, 0, 0 });
        // A valid base table with just a position; the cases below copy it and spoil one field of
        // channel 1, or leave it intact and give a wrong data size.
        eight[0] = { 0, 0, kChannelFormatFloat, 3 };
        // The fields are stream, offset, format and dimension. The three channel cases use format
        // 4, stream 4 and dimension 5 in turn. The last has a good table, but one 12-byte vertex
        // does not match 100 stored bytes.
        const struct
        {
            const char* message;
            std::vector<ChannelInfo> table;
            uint32_t size;
        } cases[] = {
            { "Unknown shader channel count", std::vector<ChannelInfo>(7, ChannelInfo{ 0, 0, 0, 3 }), 12 },
            { "invalid channel 1", [&] { auto t = eight; t[1] = { 0, 12, 4, 3 }; return t; }(), 24 },
            { "invalid channel 1", [&] { auto t = eight; t[1] = { 4, 0, 0, 3 }; return t; }(), 24 },
            { "invalid channel 1", [&] { auto t = eight; t[1] = { 0, 12, 0, 5 }; return t; }(), 24 },
            { "where its layout needs 12", eight, 100 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.message);
            LogCapture log;
            VertexData data;
            Read(data, StoredVertexData(1, 1, c.table, c.size));
            EXPECT_TRUE(log.Contains(c.message));
            // One bad entry discards the whole record, including the valid position channel, so no
            // mask, count or block is left half loaded.
            EXPECT_EQ(data.GetChannelMask(), 0u);
            EXPECT_EQ(data.GetVertexCount(), 0u);
            EXPECT_EQ(data.GetData(), nullptr);
        }
    }

    // A device stand-in that hands out one declaration per distinct table.
    class TableProvider final : public VertexDeclarationProvider
    {
    public:
        VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
        {
            // Each call is recorded, so the size of this list shows whether a request reached the
            // provider or was answered from a format's cache.
            tables.push_back(layout);
            // The made-up pointer is the running count, 1 for the first call, so it is non-null
            // and distinct. It may be compared but never dereferenced.
            return reinterpret_cast<VertexDeclaration*>(tables.size());
        }
        // Colour is reported as required; in the test below a missing colour gets a default stream
        // while a missing normal does not.
        uint32_t GetRequiredVertexChannels() const override { return kC; }
        std::vector<VertexChannelsLayout> tables;
    };

    VertexChannelsLayout Layout(uint32_t mask)
    {
        // Starts zeroed, so an entry the builder leaves alone has dimension 0, meaning the channel
        // is absent.
        VertexChannelsLayout layout = {};
        BuildDefaultChannelLayout(mask, kDefaultChannelFormats, layout.channels);
        return layout;
    }

    TEST(VertexFormat, FormatsAreInternedAndDeclarationsCached)
    {
        TableProvider provider;
        SetVertexDeclarationProviders(&provider, nullptr);
        MeshVertexFormatManager manager;
        VertexFormat* a = manager.GetVertexFormat(Layout(kV | kT0));
        EXPECT_EQ(a, manager.GetVertexFormat(Layout(kV | kT0)));
        EXPECT_EQ(a->GetID(), 1u);
        VertexChannelsLayout changed = Layout(kV | kT0);
        // Changing one field of one channel is enough to make a different format, which takes the
        // next ID.
        changed.channels[kShaderChannelTexCoord0].format = kChannelFormatFloat16;
        EXPECT_EQ(manager.GetVertexFormat(changed)->GetID(), 2u);

        // A missing second uv set reads the first; a missing colour reads the white default stream
        // right after the mesh's stream; a missing normal stays unbound.
        VertexDeclaration* declaration = a->GetVertexDeclaration(kV | kN | kC | kT0 | kT1, nullptr);
        ASSERT_EQ(provider.tables.size(), 1u);
        const VertexChannelsLayout& table = provider.tables[0];
        // Four bytes cover a whole channel entry: stream, offset, format and dimension.
        EXPECT_EQ(std::memcmp(&table.channels[kShaderChannelTexCoord1], &table.channels[kShaderChannelTexCoord0], 4), 0);
        EXPECT_EQ(table.channels[kShaderChannelColor].stream, 1);
        EXPECT_EQ(table.channels[kShaderChannelColor].format, kChannelFormatColor);
        EXPECT_EQ(table.channels[kShaderChannelColor].dimension, 4);
        EXPECT_EQ(table.channels[kShaderChannelNormal].dimension, 0);
        // Asking for a missing normal again is the same cached declaration.
        EXPECT_EQ(a->GetVertexDeclaration(kV | kC | kT0 | kT1, nullptr), declaration);
        EXPECT_EQ(provider.tables.size(), 1u);

        // An additional colour stream goes after the mesh's two streams and wins over its colour.
        VertexChannelsLayout twoStreams = Layout(kV | kC);
        // Moving colour to stream 1 gives the mesh streams 0 and 1, so the additional stream must
        // be number 2.
        twoStreams.channels[kShaderChannelColor].stream = 1;
        twoStreams.channels[kShaderChannelColor].offset = 0;
        VertexFormat* mesh = manager.GetVertexFormat(twoStreams);
        VertexFormat* extra = manager.GetVertexFormat(Layout(kC));
        mesh->GetVertexDeclaration(kV | kC, extra);
        EXPECT_EQ(provider.tables.back().channels[kShaderChannelColor].stream, 2);

        // Another device: the first one's declarations are never handed out again.
        const size_t asked = provider.tables.size();
        ForgetCachedVertexDeclarations();
        a->GetVertexDeclaration(kV | kC | kT0 | kT1, nullptr);
        EXPECT_EQ(provider.tables.size(), asked + 1);
        // A count of 1 shows that the old entry was dropped, not kept beside the new one.
        EXPECT_EQ(a->GetCachedDeclarationCount(), 1u);
        // The provider is a local of this test, so it must be unregistered before it goes out of
        // scope.
        SetVertexDeclarationProviders(nullptr, nullptr);
    }

    TEST(PackedBitVector, FloatsPackToTheDocumentedBits)
    {
        const float values[3] = { 0.0f, 0.5f, 1.0f };
        PackedBitVectorFloat v;
        // One float per chunk, 4 bytes apart, three chunks, 2 bits per item, with no adjustment of
        // the bit size to the range.
        v.Pack(values, 1, 4, 3, 2, false);
        EXPECT_EQ(v.GetRange(), 1.0f);
        EXPECT_EQ(v.GetStart(), 0.0f);
        ASSERT_EQ(v.GetData().size(), 1u);
        // With 2 bits the codes run from 0 to 3, and 0.5 x 3 = 1.5 rounds to 2. The codes 0, 2, 3
        // are packed from the low bits up: 2 << 2 plus 3 << 4 is 0x38. Code 2 then decodes to 2/3,
        // not 0.5.
        EXPECT_EQ(v.GetData()[0], 0x38);
        float out[3];
        v.Unpack(out, 1, 4, 0, -1);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_FLOAT_EQ(out[1], 0.6666667f);
        EXPECT_EQ(out[2], 1.0f);

        // With adjustment on, the 16 requested bits follow the size of the range: 8 is 2^3 and
        // adds three, 0.5 is 2^-1 and removes one, and a range of 0.00001 leaves none. With it
        // off, the size stays 16.
        const struct { float top; bool adjust; uint32_t bits; } sizes[] = {
            { 8.0f, true, 19 }, { 0.5f, true, 15 }, { 8.0f, false, 16 }, { 0.00001f, true, 0 } };
        for (const auto& c : sizes)
        {
            const float range[2] = { 0.0f, c.top };
            v.Pack(range, 1, 4, 2, 16, c.adjust);
            EXPECT_EQ(v.GetBitSize(), c.bits) << c.top;
        }
        // 0 bits: every item decodes to the minimum.
        v.Unpack(out, 1, 4, 0, -1);
        EXPECT_EQ(out[1], 0.0f);

        // Ten-bit items from item 2 start at bit 20.
        std::vector<float> ramp(12);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = float(i);
        v.Pack(ramp.data(), 3, 12, 4, 10, false);
        float chunk[3];
        // The start is counted in items and the length in chunks, so this reads items 2, 3 and 4
        // and returns 3. One code step is 11/1023, about 0.011, which the tolerance covers.
        EXPECT_EQ(v.Unpack(chunk, 3, 12, 2, 1), 3u);
        EXPECT_NEAR(chunk[0], 2.0f, 0.02f);
        EXPECT_NEAR(chunk[2], 4.0f, 0.02f);
    }

    TEST(PackedBitVector, IntegersAndQuaternions)
    {
        const uint32_t small[3] = { 1, 2, 3 };
        PackedBitVectorInt v;
        v.Pack(small, 3);
        // The bit size follows the largest value: 3 needs two bits. Packed from the low end, 1 +
        // (2 << 2) + (3 << 4) gives 0x39.
        EXPECT_EQ(v.GetBitSize(), 2u);
        EXPECT_EQ(v.GetData(), std::vector<uint8_t>{ 0x39 });
        const uint32_t zeros[2] = { 0, 0 };
        v.Pack(zeros, 2);
        // When the largest value is 0, no bits and no data are stored.
        EXPECT_EQ(v.GetBitSize(), 0u);
        EXPECT_TRUE(v.GetData().empty());
        const uint16_t five = 5;
        v.Pack(&five, 1);
        EXPECT_EQ(v.GetBitSize(), 3u);

        const float quats[8] = { 0, 0, 0, 1, 0, 0, -1, 0 };
        PackedBitVectorQuat q;
        q.Pack(quats, 2);
        ASSERT_EQ(q.GetData().size(), 8u);
        // Each quaternion takes four bytes. The low two bits give the index of the component left
        // out and the third bit its sign: 3 is a positive w, and 6 is 2 + 4, a negative z.
        EXPECT_EQ(q.GetData()[0] & 7, 3);
        EXPECT_EQ(q.GetData()[4] & 7, 6);
        float out[8];
        q.Unpack(out);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(out[i], quats[i], 0.004f) << i;
        // A quaternion and its negation are the same rotation, but the stored sign must bring back
        // the original one.
        EXPECT_LT(out[6], 0.0f);
    }

    TEST(PackedBitVector, NaNPacksAsTheLowestCode)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float floats[4] = { 0.0f, nan, 1.0f, 0.5f };
        PackedBitVectorFloat f;
        // The range must come from the numbers alone. If NaN entered the minimum or maximum, the 0
        // and 1 checked below would not come back exactly.
        f.Pack(floats, 1, 4, 4, 8, false);
        float out[4] = {};
        f.Unpack(out, 1, 4, 0, -1);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[1], 0.0f) << "the range's start";
        EXPECT_EQ(out[2], 1.0f);
        const float quats[4] = { 0.0f, nan, 0.0f, 1.0f };
        PackedBitVectorQuat q;
        q.Pack(quats, 1);
        float unpacked[4] = {};
        q.Unpack(unpacked);
        // Components are coded over a range that starts at -1, so the lowest code decodes to -1,
        // not 0.
        EXPECT_NEAR(unpacked[1], -1.0f, 1e-6f) << "the lowest code";
    }

    TEST(PackedBitVector, StoredVectorsThatCannotHoldTheirItemsReadAsEmpty)
    {
        auto stored = [](uint32_t items, uint32_t bytes, uint8_t bits) {
            std::vector<uint8_t> s;
            auto put = [&](uint32_t v) { s.insert(s.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
            put(items);
            put(bytes);
            s.resize(s.size() + ((bytes + 3) & ~3u), 0xFF);
            // The bit size is a single byte, followed by three bytes of padding to keep four-byte
            // alignment.
            s.insert(s.end(), { bits, 0, 0, 0 });
            return s;
        };
        // Four items of 4 bits need exactly 2 bytes, so 1 byte is too few. An item of 33 bits
        // would fit in 8 bytes but is wider than a 32-bit integer; two of 32 bits fill the 8 bytes
        // exactly and are kept.
        const struct { uint32_t items, bytes; uint8_t bits; bool kept; } cases[] = {
            { 4, 2, 4, true }, { 4, 1, 4, false }, { 1, 8, 33, false }, { 2, 8, 32, true } };
        for (const auto& c : cases)
        {
            const std::vector<uint8_t> bytes = stored(c.items, c.bytes, c.bits);
            const uint8_t* block = bytes.data();
            MemoryCacherReadBlocks cacher(&block, bytes.size(), bytes.size());
            BinaryReadTransfer transfer;
            CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
            reader.InitRead(cacher, 0, bytes.size());
            PackedBitVectorInt v;
            LogCapture log;
            v.Transfer(transfer);
            reader.End();
            EXPECT_EQ(v.GetItemCount(), c.kept ? c.items : 0u) << c.items << " " << int(c.bits);
            // A rejected vector must leave a message, and a kept one must log nothing.
            EXPECT_EQ(log.Messages().empty(), c.kept);
        }
    }
}

// The kit's bit stream, string coding and the checked readers of its own messages.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Platform/NetKit/StringCompressor.h"

using namespace NetKit;

namespace
{
    std::vector<uint8_t> Bytes(const BitStream& stream)
    {
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
}

TEST(NetKitBitStream, IntegersAndFloatsAreBigEndianAndReadBack)
{
    BitStream stream;
    stream.Write(uint16_t(0x1234));
    stream.Write(int32_t(-2));
    stream.Write(uint64_t(0x0102030405060708ull));
    stream.Write(1.5f);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{ 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0xC0, 0x00, 0x00 }));
    uint16_t a = 0;
    int32_t b = 0;
    uint64_t c = 0;
    float d = 0.0f;
    ASSERT_TRUE(stream.Read(a) && stream.Read(b) && stream.Read(c) && stream.Read(d));
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x0102030405060708ull);
    EXPECT_EQ(d, 1.5f);
}

TEST(NetKitBitStream, BitsGoFromEachBytesTopAndFieldsAreRightAligned)
{
    BitStream stream;
    stream.WriteBit(true);
    stream.WriteBitsOfValue(0x2C, 8);
    stream.WriteBitsOfValue(0x5, 3);
    // 1, then 00101100, then 101: 10010110 0101....
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{ 0x96, 0x50 }));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 12u);
    bool bit = false;
    uint64_t first = 0;
    uint64_t second = 0;
    ASSERT_TRUE(stream.ReadBit(bit) && stream.ReadBitsOfValue(first, 8) && stream.ReadBitsOfValue(second, 3));
    EXPECT_TRUE(bit);
    EXPECT_EQ(first, 0x2Cu);
    EXPECT_EQ(second, 5u);
}

TEST(NetKitBitStream, ReadsPastTheEndFailAndKeepTheirPlace)
{
    const uint8_t data[] = { 0xAB, 0xCD, 0xEF };
    BitStream stream(data, sizeof(data));
    uint32_t word = 7;
    EXPECT_FALSE(stream.Read(word));
    EXPECT_EQ(word, 7u);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    uint16_t half = 0;
    ASSERT_TRUE(stream.Read(half));
    EXPECT_EQ(half, 0xABCD);
    uint8_t block[2] = {};
    EXPECT_FALSE(stream.ReadBytes(block, 2));
    uint64_t value = 0;
    EXPECT_FALSE(stream.ReadBitsOfValue(value, 9));
    EXPECT_FALSE(stream.IgnoreBits(9));
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 8u);
    SystemAddress address;
    EXPECT_FALSE(stream.ReadAddress(address));
    EXPECT_TRUE(address.IsUnassigned());
}

TEST(NetKitBitStream, AddressesTravelAsComplementedIPAndPort)
{
    SystemAddress address;
    ASSERT_TRUE(address.SetIP("127.0.0.1"));
    address.port = 25000;
    BitStream stream;
    stream.WriteAddress(address);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{ 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8 }));
    SystemAddress back;
    ASSERT_TRUE(stream.ReadAddress(back));
    EXPECT_EQ(back, address);
    EXPECT_EQ(back.ToString(), "127.0.0.1:25000");
    EXPECT_EQ(kUnassignedSystemAddress.ToString(), "unassigned");
    for (const char* bad : { "", "1.2.3", "1.2.3.256", "a.b.c.d", "1.2.3.4 ", "1..2.3" })
        EXPECT_FALSE(SystemAddress().SetIP(bad)) << bad;
}

TEST(NetKitStringCompressor, RoundTripsAndRefusesWhatDoesNotFit)
{
    BitStream stream;
    ASSERT_TRUE(StringCompressor::Instance().EncodeString("__RPCNetworkInstantiate", 256, stream));
    ASSERT_TRUE(StringCompressor::Instance().EncodeString("truncated", 4, stream));
    std::string text;
    ASSERT_TRUE(StringCompressor::Instance().DecodeString(text, 256, stream));
    EXPECT_EQ(text, "__RPCNetworkInstantiate");
    ASSERT_TRUE(StringCompressor::Instance().DecodeString(text, 256, stream));
    EXPECT_EQ(text, "tru");

    // A count longer than the stream, or than the caller allows, fails without moving.
    const uint8_t longer[] = { 0x00, 0x05, 'a', 'b' };
    BitStream shortStream(longer, sizeof(longer));
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(text, 256, shortStream));
    EXPECT_EQ(shortStream.GetReadOffset(), 0u);
    const uint8_t fits[] = { 0x00, 0x02, 'a', 'b' };
    BitStream limited(fits, sizeof(fits));
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(text, 2, limited));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(StringCompressor::Instance().EncodeString("x", 0, stream, 1));
}

TEST(NetKitWire, HandshakeMessagesRoundTripAndMalformedOnesAreRefused)
{
    HandshakeMessage request;
    request.kind = kHandshakeRequest;
    request.guid = 0x1122334455667788ull;
    request.clock = 123456789;
    request.password = { 's', 'e', 'c' };
    std::vector<uint8_t> bytes = EncodeHandshake(request);
    HandshakeMessage decoded;
    std::string error;
    ASSERT_TRUE(DecodeHandshake(bytes.data(), bytes.size(), decoded, error)) << error;
    EXPECT_EQ(decoded.guid, request.guid);
    EXPECT_EQ(decoded.clock, request.clock);
    EXPECT_EQ(decoded.password, request.password);

    HandshakeMessage refusal;
    refusal.kind = kHandshakeRefuse;
    refusal.refusal = kIDInvalidPassword;
    const std::vector<uint8_t> refusalBytes = EncodeHandshake(refusal);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 1);
    std::vector<uint8_t> padded = bytes;
    padded.push_back(0);
    std::vector<uint8_t> hugePassword = { kHandshakeRequest, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF };
    std::vector<uint8_t> badReason = refusalBytes;
    badReason[1] = 99;
    const Case cases[] = {
        { "empty", {} },
        { "unknown kind", { 0x42 } },
        { "truncated password", truncated },
        { "trailing byte", padded },
        { "oversized password length", hugePassword },
        { "short accept", { kHandshakeAccept, 1, 2, 3 } },
        { "unknown refusal", badReason },
        { "short clock", { kHandshakeClock, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        error.clear();
        EXPECT_FALSE(DecodeHandshake(c.bytes.data(), c.bytes.size(), decoded, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(NetKitWire, RPCHeadersCarryNameBitsTimeAndID)
{
    const uint8_t bits[] = { 0xA5, 0xC0 };
    const std::vector<uint8_t> message = EncodeRPC("__RPCNetworkDestroy", bits, 10, 987654321, 7);
    RPCHeader header;
    std::string error;
    ASSERT_TRUE(DecodeRPCHeader(message.data(), message.size(), header, error)) << error;
    EXPECT_EQ(header.name, "__RPCNetworkDestroy");
    EXPECT_EQ(header.bitCount, 10u);
    EXPECT_EQ(header.timestamp, 987654321u);
    EXPECT_EQ(header.networkID, 7);
    ASSERT_EQ(header.parameterOffset + 2, message.size());
    EXPECT_EQ(message[header.parameterOffset], 0xA5);
    EXPECT_EQ(ReadBigEndian64(message.data() + header.timestampOffset), 987654321u);

    // A bit count that disagrees with the bytes, a cut header or another identifier are refused.
    std::vector<uint8_t> extra = message;
    extra.push_back(0);
    const std::vector<uint8_t> cut(message.begin(), message.begin() + long(header.timestampOffset) + 3);
    std::vector<uint8_t> other = message;
    other[0] = 12;
    for (const std::vector<uint8_t>* bad : std::initializer_list<const std::vector<uint8_t>*>{ &extra, &cut, &other })
        EXPECT_FALSE(DecodeRPCHeader(bad->data(), bad->size(), header, error));
}

// Fuzz target: the packets a raw ICMP socket reads, any bytes that claim to be IPv4. Bytes 0-1 are
// the identifier awaited, the rest the packet; the awaited source is 127.0.0.1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/NetKit/Sockets/IcmpEcho.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Bytes are in network order, as they appear in an IPv4 header.
    constexpr uint8_t kLoopback[4] = { 127, 0, 0, 1 };

    // Builds a whole fuzz input: the two identifier bytes, an IPv4 header that is zero except for
    // its first byte and source address, then an ICMP message.
    std::vector<uint8_t> Packet(uint8_t versionAndLength, uint8_t type)
    {
        std::vector<uint8_t> packet{ 0x12, 0x34, versionAndLength };
        // The source address sits 12 bytes into an IPv4 header, after the 2 identifier bytes.
        packet.resize(2 + 12, 0);
        packet.insert(packet.end(), kLoopback, kLoopback + 4);
        // The low four bits count the header in 4-byte words: 0x45 gives 20 bytes, 0x47 gives 28,
        // of which 8 are options.
        packet.resize(2 + size_t(versionAndLength & 0x0F) * 4, 0);
        uint8_t request[NetKit::kEchoRequestSize];
        NetKit::BuildEchoRequest(request, 0x1234);
        // ICMP type 0 is an echo reply and 8 an echo request.
        request[0] = type;
        packet.insert(packet.end(), request, request + sizeof(request));
        return packet;
    }

    void WriteIcmpEchoReplySeeds(FuzzSeedWriter& writer)
    {
        writer.Add("reply", Packet(0x45, 0));
        writer.Add("reply-with-options", Packet(0x47, 0));
        writer.Add("request", Packet(0x45, 8));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteIcmpEchoReplySeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without this, size - 2 would wrap.
    if (size < 2)
        return 0;
    uint32_t source = 0;
    std::memcpy(&source, kLoopback, sizeof(source));
    uint8_t out[NetKit::kEchoRequestSize];
    const long length = NetKit::ReadRawEchoReply(data + 2, size - 2, source, uint16_t((data[0] << 8) | data[1]), out, sizeof(out));
    // The casts keep the comparison signed, so a negative result passes.
    if (length > long(sizeof(out)) || length > long(size - 2))
        std::abort();
    return 0;
}

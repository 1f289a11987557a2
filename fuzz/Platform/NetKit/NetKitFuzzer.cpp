// Fuzz target: the networking kit's readers of what peers send. Byte 0 (mod 4) picks the reader:
// 0 a handshake message, 1 an RPC message run through a peer with one registered call, 2 a coded
// string, 3 bit-stream reads driven by the data itself. The rest is the message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitLog.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Platform/NetKit/StringCompressor.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    NetKit::PeerInterface* s_Peer = nullptr;
    size_t s_CallBits = 0;

    void CountedCall(NetKit::RPCParameters* parameters)
    {
        // Touches every parameter byte, so a header that lies about its size is caught.
        size_t sum = 0;
        for (size_t i = 0; i < (size_t(parameters->numberOfBitsOfData) + 7) / 8; ++i)
            sum += parameters->input[i];
        s_CallBits += parameters->numberOfBitsOfData + (sum & 1);
    }

    void Quiet(NetKit::LogLevel, const char*) {}

    std::vector<uint8_t> WithSelector(uint8_t selector, const std::vector<uint8_t>& body)
    {
        std::vector<uint8_t> seed{ selector };
        seed.insert(seed.end(), body.begin(), body.end());
        return seed;
    }

    void WriteSeeds(FuzzSeedWriter& writer)
    {
        NetKit::HandshakeMessage request;
        request.guid = 7;
        request.clock = 1000;
        request.password = { 'p', 'w' };
        writer.Add("handshake-request", WithSelector(0, NetKit::EncodeHandshake(request)));
        NetKit::HandshakeMessage accept;
        accept.kind = NetKit::kHandshakeAccept;
        accept.seenAddress.SetIP("127.0.0.1");
        accept.seenAddress.port = 4000;
        writer.Add("handshake-accept", WithSelector(0, NetKit::EncodeHandshake(accept)));
        const uint8_t bits[] = { 0xAB, 0xC0 };
        writer.Add("rpc-known", WithSelector(1, NetKit::EncodeRPC("__RPCFuzz", bits, 12, 55, 3)));
        writer.Add("rpc-unknown", WithSelector(1, NetKit::EncodeRPC("__RPCOther", nullptr, 0, 0, 0)));
        NetKit::BitStream text;
        NetKit::StringCompressor::Instance().EncodeString("hello", 64, text);
        writer.Add("string", WithSelector(2, std::vector<uint8_t>(text.GetData(), text.GetData() + text.GetNumberOfBytesUsed())));
        writer.Add("bits", WithSelector(3, { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22 }));
    }

    // Each operation byte picks a read; the reads consume the same stream.
    void ReadBits(const uint8_t* data, size_t size)
    {
        NetKit::BitStream stream(data, size);
        for (size_t op = 0; op < size && op < 64; ++op)
        {
            uint64_t value = 0;
            uint32_t word = 0;
            uint8_t block[16];
            NetKit::SystemAddress address;
            switch (data[op] % 8)
            {
                case 0:
                {
                    bool bit = false;
                    stream.ReadBit(bit);
                    break;
                }
                case 1:
                    stream.ReadBitsOfValue(value, int(data[op] % 65));
                    break;
                case 2:
                    stream.Read(word);
                    break;
                case 3:
                    stream.ReadBytes(block, data[op] % sizeof(block));
                    break;
                case 4:
                    stream.ReadAddress(address);
                    break;
                case 5:
                    stream.AlignReadToByteBoundary();
                    break;
                case 6:
                    stream.Read(value);
                    break;
                default:
                    stream.IgnoreBits(data[op] % 17);
                    break;
            }
            if (stream.GetReadOffset() > stream.GetNumberOfBitsUsed())
                std::abort();
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NetKit::SetLogFunction(&Quiet);
    s_Peer = NetKit::CreatePeer();
    s_Peer->RegisterAsRemoteProcedureCall("__RPCFuzz", &CountedCall);
    WriteFuzzSeedsIfAsked(argc, argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 4)
    {
        case 0:
        {
            NetKit::HandshakeMessage message;
            std::string error;
            if (NetKit::DecodeHandshake(body, length, message, error) && NetKit::EncodeHandshake(message).size() != length)
                std::abort();
            break;
        }
        case 1:
        {
            NetKit::SystemAddress sender;
            sender.SetIP("127.0.0.1");
            sender.port = 1234;
            s_Peer->HandleRPCPacket(body, length, sender);
            break;
        }
        case 2:
        {
            NetKit::BitStream stream(body, length);
            std::string text;
            while (NetKit::StringCompressor::Instance().DecodeString(text, 300, stream) && !text.empty())
            {
            }
            break;
        }
        default:
            ReadBits(body, length);
            break;
    }
    return 0;
}

// Fuzz target: the relay proxy's, the NAT facilitator's and the connection tester's messages (135,
// 136, 69 to 74, 108, 254 and any other) into a server and a client that use the proxy and NAT.
// Byte 0: bit 0 makes the manager a server (with one relayed client already joined), else a client
// connected through the proxy; bit 1 has the client ask the facilitator for a punch-through first.
// Then packets, each a length byte, a sender byte (0: the proxy, 1: a relayed client's address, 2:
// the facilitator, else another port) and the packet's bytes; one frame runs after each.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Platform/NetKit/RelayMessages.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"

namespace
{
    constexpr uint16_t kProxyPort = 10746;
    constexpr uint16_t kClientPort = 10747;
    constexpr uint16_t kFacilitatorPort = 50005;

    std::vector<uint8_t> Relayed(const std::vector<uint8_t>& message)
    {
        NetKit::BitStream stream;
        NetKit::WriteRelayed(NetKit::kIDProxyFromClient, LoopbackAddress(kClientPort), message.data(), message.size(), stream);
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

    std::vector<uint8_t> ClientInit()
    {
        return Relayed({ 131, 0, 0, 0, 1, 0, 0, 0, 1 });
    }

    NetKit::SystemAddress SenderAddress(uint8_t sender)
    {
        const uint16_t port = sender == 0 ? kProxyPort : sender == 1 ? kClientPort : sender == 2 ? kFacilitatorPort : uint16_t(kClientPort + sender);
        return LoopbackAddress(port);
    }

    void WriteRelayMessageSeeds(FuzzSeedWriter& writer)
    {
        std::vector<uint8_t> server{ 1 };
        AddFuzzedPacket(server, 0, { 14 });
        AddFuzzedPacket(server, 0, { 136, 0, 0, 0, 1, 0x9C, 0x40 });
        AddFuzzedPacket(server, 0, { 136, 0, 0, 0, 1, 0, 0 });
        AddFuzzedPacket(server, 0, Relayed({ 27, 0, 0, 0, 0, 0, 0, 0, 5, 127, 0x00, 0x04, 0x00 }));
        AddFuzzedPacket(server, 0, Relayed(NetKit::EncodeRPC("__RPCRequestViewIDBatch", nullptr, 0, 0, 0xFFFF)));
        AddFuzzedPacket(server, 0, Relayed({ 27, 0, 0 }));
        AddFuzzedPacket(server, 2, Relayed({ 19 }));
        AddFuzzedPacket(server, 0, Relayed({ 19 }));
        AddFuzzedPacket(server, 0, { 20 });
        writer.Add("server", server);
        std::vector<uint8_t> client{ 0 };
        AddFuzzedPacket(client, 0, { 14 });
        NetKit::BitStream reply;
        reply.Write(uint8_t(129));
        for (uint32_t word : { 1u, 0u, 1u, 50u, 1u, 0u })
            reply.Write(word);
        AddFuzzedPacket(client, 0, std::vector<uint8_t>(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed()));
        AddFuzzedPacket(client, 0, { 23 });
        AddFuzzedPacket(client, 0, { 135, 0, 0, 0, 0, 0, 0, 11 });
        AddFuzzedPacket(client, 0, { 19 });
        writer.Add("client", client);
        std::vector<uint8_t> nat{ 2 };
        AddFuzzedPacket(nat, 2, { 14 });
        AddFuzzedPacket(nat, 2, { 69, 0, 0, 0, 0, 0, 0, 0, 42 });
        AddFuzzedPacket(nat, 2, { 71, 0, 0, 0, 0, 0, 0, 0, 42 });
        AddFuzzedPacket(nat, 2, { 73, 0x80 });
        AddFuzzedPacket(nat, 2, { 73, 0x00 });
        AddFuzzedPacket(nat, 2, { 14 });
        AddFuzzedPacket(nat, 3, { 74, 1 });
        AddFuzzedPacket(nat, 3, { 74, 0 });
        AddFuzzedPacket(nat, 3, { 108, 4 });
        AddFuzzedPacket(nat, 3, { 254 });
        AddFuzzedPacket(nat, 3, { 28 });
        writer.Add("nat", nat);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    EnsureNetworkTestEnvironment();
    WriteFuzzSeedsIfAsked(argc, argv, WriteRelayMessageSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FakePeer peer;
    {
        ScopedNetworkManager manager;
        manager->UsePeer(&peer);
        manager->SetUseProxy(true);
        manager->SetProxyAddress(LoopbackAddress(kProxyPort));
        if ((data[0] & 1) != 0)
        {
            manager->InitializeServer(4, 7000);
            peer.Queue(ClientInit(), LoopbackAddress(kProxyPort));
        }
        else if ((data[0] & 2) != 0)
        {
            manager->SetFacilitatorAddress(LoopbackAddress(kFacilitatorPort));
            NetKit::NetKitGUID target;
            target.g = 42;
            manager->ConnectThroughNat(target, "pw");
        }
        else
        {
            manager->ConnectToServer("127.0.0.1", 7000, "pw");
        }
        manager->NetworkFrameUpdate(0.0);
        FeedFuzzedPackets(manager.Get(), peer, data + 1, size - 1, &SenderAddress);
    }
    return 0;
}

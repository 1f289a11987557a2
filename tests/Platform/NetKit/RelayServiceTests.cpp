// The loopback relay proxy between two raw kit peers: relay ports and their end, a client's
// connect relayed to the server it names, state and messages both ways, and a client that leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/RelayMessages.h"
#include "tests/Support/NetServices/RelayService.h"

using namespace NetKit;

namespace
{
    // A started peer that lives as long as the object. The helpers take it by reference, since a
    // copy would destroy the same peer a second time.
    struct RelayPeer
    {
        RelayPeer() : peer(CreatePeer()) { EXPECT_TRUE(peer->Startup(2, 0, 1, "127.0.0.1")); }
        ~RelayPeer() { DestroyPeer(peer); }
        PeerInterface* operator->() { return peer; }
        PeerInterface* peer;
    };

    // The next packet whose first byte is the identifier, copied; empty after the time limit.
    std::vector<uint8_t> Next(RelayPeer& raw, uint8_t id)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (Packet* packet = raw->Receive())
            {
                // Copied before the packet is given back. Packets with other identifiers are
                // dropped, so calls must follow the order of arrival.
                std::vector<uint8_t> data(packet->data, packet->data + packet->length);
                raw->DeallocatePacket(packet);
                if (!data.empty() && data[0] == id)
                    return data;
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }

    void Send(RelayPeer& raw, const BitStream& stream, const SystemAddress& to)
    {
        // Reliable and ordered, so the relay gets a peer's messages in the order the test sends
        // them.
        EXPECT_TRUE(raw->Send(stream, kHighPriority, kReliableOrdered, 0, to, false));
    }

    SystemAddress ConnectTo(RelayPeer& raw, const RelayService& relay)
    {
        EXPECT_TRUE(raw->Connect("127.0.0.1", relay.GetPort(), nullptr, 0));
        // Waits for the accept, so the caller can send to the returned address at once.
        EXPECT_FALSE(Next(raw, kIDConnectionRequestAccepted).empty());
        SystemAddress proxy;
        proxy.SetIP("127.0.0.1");
        proxy.port = relay.GetPort();
        return proxy;
    }

    uint16_t AskForRelayPort(RelayPeer& server, const SystemAddress& proxy)
    {
        BitStream request;
        request.Write(uint8_t(kIDProxyServerInit));
        request.Write(kProxyProtocolVersion);
        Send(server, request, proxy);
        const std::vector<uint8_t> reply = Next(server, kIDProxyServerInit);
        uint32_t version = 0;
        // Starts at a value that no check expects, so a port left unread cannot pass for 0, the
        // answer when no relay port is left.
        uint16_t port = 0xFFFF;
        EXPECT_TRUE(ReadProxyServerReply(reply.data(), reply.size(), version, port));
        EXPECT_EQ(version, kProxyProtocolVersion);
        return port;
    }
}

TEST(RelayService, RelaysAClientAndItsServerBothWays)
{
    // A range of one port starting at 40000: the first server to ask gets it, and the second gets
    // 0.
    RelayService relay(40000, 1);
    ASSERT_TRUE(relay.Start());
    RelayPeer server;
    RelayPeer client;
    RelayPeer late;
    const SystemAddress proxy = ConnectTo(server, relay);
    ConnectTo(late, relay);
    EXPECT_EQ(AskForRelayPort(server, proxy), 40000);
    EXPECT_EQ(AskForRelayPort(late, proxy), 0) << "the range is used up";

    ConnectTo(client, relay);
    ProxyClientInit init;
    // The proxy finds the server by this address, so it must be the one the server itself is
    // connected from.
    init.server = server->GetExternalID(kUnassignedSystemAddress);
    init.hasPassword = true;
    init.password = "pw";
    BitStream connect;
    WriteProxyClientInit(init, connect);
    Send(client, connect, proxy);
    // The server gets the client's init, relayed: 131, the proxy version, the network version.
    std::vector<uint8_t> relayed = Next(server, kIDProxyFromClient);
    SystemAddress clientAddress;
    uint8_t inner = 0;
    // Fills in the client's address, which the answer further down needs as its destination.
    ASSERT_TRUE(ReadRelayedHeader(relayed.data(), relayed.size(), kIDProxyFromClient, clientAddress, inner));
    EXPECT_EQ(inner, 131);
    // Nine bytes follow the relay header: 131 and two four-byte versions, each 1 with its high
    // byte first. The password is not among them.
    EXPECT_EQ(std::vector<uint8_t>(relayed.begin() + kRelayHeaderSize, relayed.end()), (std::vector<uint8_t>{ 131, 0, 0, 0, 1, 0, 0, 0, 1 }));
    EXPECT_EQ(clientAddress, client->GetExternalID(kUnassignedSystemAddress));

    // The client's state loses its 133 on the way.
    BitStream state;
    state.Write(uint8_t(kIDProxyClientState));
    // Four bytes are sent and three arrive: 127, then 0x0102 as 1 and 2.
    state.Write(uint8_t(127));
    state.Write(uint16_t(0x0102));
    Send(client, state, proxy);
    relayed = Next(server, kIDProxyFromClient);
    EXPECT_EQ(std::vector<uint8_t>(relayed.begin() + kRelayHeaderSize, relayed.end()), (std::vector<uint8_t>{ 127, 1, 2 }));

    // The server's message for the client arrives without its wrapping.
    BitStream answer;
    const uint8_t reply[] = { 129, 9 };
    // The wrapping names the client, which tells the proxy where to deliver the two bytes inside.
    WriteRelayed(kIDProxyToClient, clientAddress, reply, sizeof(reply), answer);
    Send(server, answer, proxy);
    EXPECT_EQ(Next(client, 129), (std::vector<uint8_t>{ 129, 9 }));
    // For the server the relay lists the identifier inside the wrapping, 129. For the client it
    // lists the identifiers as they were sent, in order, before the state's was taken off.
    EXPECT_EQ(relay.ServerMessageIDs(), std::vector<uint8_t>{ 129 });
    EXPECT_EQ(relay.ClientMessageIDs(), (std::vector<uint8_t>{ kIDProxyClientInit, kIDProxyClientState }));

    // The client leaves: a disconnect for its server.
    client->CloseConnection(proxy, true);
    relayed = Next(server, kIDProxyFromClient);
    ASSERT_TRUE(ReadRelayedHeader(relayed.data(), relayed.size(), kIDProxyFromClient, clientAddress, inner));
    EXPECT_EQ(inner, kIDDisconnectionNotification);
}

// 1,000 reliable 64-byte messages from a client to a server and back over loopback: through the
// kit's peers (each serviced on its own thread, with the handshake done before timing), beside the
// same through two bare ENet hosts serviced on the benchmark's thread.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitPeer.h"

namespace
{
    constexpr int kMessages = 1000;
    constexpr size_t kMessageSize = 64;

    // Polls for up to five seconds for a packet whose first byte is id, and discards the others.
    // Each packet received overwrites from, so its value means something only when the result is
    // true.
    bool WaitFor(NetKit::PeerInterface& peer, uint8_t id, NetKit::SystemAddress& from)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (NetKit::Packet* packet = peer.Receive())
            {
                // The length is tested first so that an empty packet's data isn't read. Match and
                // address are both taken before the packet is given back.
                const bool match = packet->length > 0 && packet->data[0] == id;
                from = packet->systemAddress;
                peer.DeallocatePacket(packet);
                if (match)
                    return true;
            }
            else
            {
                std::this_thread::yield();
            }
        }
        return false;
    }

    void BM_NetKitRoundTrip_Orvix(benchmark::State& state)
    {
        NetKit::PeerInterface* server = NetKit::CreatePeer();
        NetKit::PeerInterface* client = NetKit::CreatePeer();
        server->Startup(2, 0, 1, "127.0.0.1");
        client->Startup(1, 0, 1, "127.0.0.1");
        // The client asks the server which port it has, so no port number needs to be agreed on
        // here.
        client->Connect("127.0.0.1", server->GetExternalID(NetKit::kUnassignedSystemAddress).port, nullptr, 0);
        NetKit::SystemAddress serverAddress;
        NetKit::SystemAddress clientAddress;
        // Both ends must report the connection before timing starts. The client's packet also
        // supplies the server address that the sends below need. The waits run one after the
        // other, so a failure can take up to ten seconds.
        if (!WaitFor(*client, NetKit::kIDConnectionRequestAccepted, serverAddress) || !WaitFor(*server, NetKit::kIDNewIncomingConnection, clientAddress))
        {
            state.SkipWithError("the kit's peers did not connect");
            NetKit::DestroyPeer(client);
            NetKit::DestroyPeer(server);
            return;
        }
        uint8_t message[kMessageSize];
        std::memset(message, 0x5A, sizeof(message));
        // The first byte is the message's id, as WaitFor reads it, so it is set apart from the
        // filler.
        message[0] = 200;
        for (auto _ : state)
        {
            // All 1000 messages are queued before the first echo is looked for, so this measures a
            // burst in both directions, not 1000 round trips one after another.
            for (int i = 0; i < kMessages; ++i)
                client->Send(message, sizeof(message), NetKit::kHighPriority, NetKit::kReliableOrdered, 0, serverAddress, false);
            int echoed = 0;
            int back = 0;
            // Ends when the client has all its echoes, which relies on reliable delivery. Packets
            // are counted without looking at their contents, so the handshake packets had to be
            // consumed beforehand.
            while (back < kMessages)
            {
                if (NetKit::Packet* packet = server->Receive())
                {
                    // The reply is sent from the received packet's own data, so the packet is
                    // released only afterwards.
                    server->Send(packet->data, packet->length, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, packet->systemAddress, false);
                    server->DeallocatePacket(packet);
                    ++echoed;
                }
                if (NetKit::Packet* packet = client->Receive())
                {
                    client->DeallocatePacket(packet);
                    ++back;
                }
                // Each pass takes at most one packet per side, then yields so that the peers' own
                // threads get to run.
                if (echoed < kMessages || back < kMessages)
                    std::this_thread::yield();
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kMessages);
        NetKit::DestroyPeer(client);
        NetKit::DestroyPeer(server);
    }
    // Wall time is used because much of the work happens on the peers' threads, which the
    // benchmark thread's CPU time would leave out.
    BENCHMARK(BM_NetKitRoundTrip_Orvix)->Unit(benchmark::kMillisecond)->UseRealTime();

    // Handles events until none is pending, with a timeout of 0 so it doesn't wait.
    // enet_host_service also transmits what is queued, so nothing moves in either direction unless
    // this is called. Connection events aren't counted in received.
    void Service(ENetHost* host, int& received, bool echo)
    {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0)
        {
            if (event.type != ENET_EVENT_TYPE_RECEIVE)
                continue;
            // enet_packet_create copies the data when given these flags, so the received packet
            // can be destroyed right after.
            if (echo)
                enet_peer_send(event.peer, 0, enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
            enet_packet_destroy(event.packet);
            ++received;
        }
    }

    void BM_NetKitRoundTrip_ENet(benchmark::State& state)
    {
        enet_initialize();
        ENetAddress bind;
        enet_address_set_host_ip(&bind, "127.0.0.1");
        bind.port = 0;
        ENetHost* server = enet_host_create(&bind, 2, 2, 0, 0);
        ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress target;
        enet_address_set_host_ip(&target, "127.0.0.1");
        // Binding to port 0 lets the system choose a port, and the created host holds the one it
        // got.
        target.port = server->address.port;
        ENetPeer* toServer = enet_host_connect(client, &target, 2, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int ignored = 0;
        // The handshake goes back and forth, and both hosts live on this thread, so they have to
        // be serviced in turn; servicing one alone would never complete it.
        while (toServer->state != ENET_PEER_STATE_CONNECTED && std::chrono::steady_clock::now() < deadline)
        {
            Service(client, ignored, false);
            Service(server, ignored, false);
        }
        // There is no return here: after SkipWithError the timed loop runs no iterations, and
        // control falls through to the cleanup at the end.
        if (toServer->state != ENET_PEER_STATE_CONNECTED)
            state.SkipWithError("the ENet hosts did not connect");
        uint8_t message[kMessageSize];
        std::memset(message, 0x5A, sizeof(message));
        for (auto _ : state)
        {
            for (int i = 0; i < kMessages; ++i)
                enet_peer_send(toServer, 0, enet_packet_create(message, sizeof(message), ENET_PACKET_FLAG_RELIABLE));
            int echoed = 0;
            int back = 0;
            while (back < kMessages)
            {
                // Servicing the client sends its queue and counts echoes; servicing the server
                // receives messages and queues replies. Alternating them drives the whole exchange
                // on one thread.
                Service(client, back, false);
                Service(server, echoed, true);
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kMessages);
        // Both hosts have to go before the library is shut down.
        enet_host_destroy(client);
        enet_host_destroy(server);
        enet_deinitialize();
    }
    BENCHMARK(BM_NetKitRoundTrip_ENet)->Unit(benchmark::kMillisecond)->UseRealTime();
}

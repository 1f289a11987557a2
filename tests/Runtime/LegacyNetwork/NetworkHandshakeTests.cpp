// The engine's handshake over the kit on loopback, with a raw kit peer playing the other side: the
// server's init reply and player list, and a client's connection outcomes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace NetKit;

namespace
{
    // Owns its kit peer from construction to the end of the scope. Pass it by reference: a copy
    // would destroy the same peer a second time.
    struct RawPeer
    {
        // A failed start is reported with EXPECT because ASSERT returns from the function, which a
        // constructor doesn't allow.
        explicit RawPeer(uint16_t maxConnections) : peer(CreatePeer()) { EXPECT_TRUE(peer->Startup(maxConnections, 0, 1, "127.0.0.1")); }
        ~RawPeer() { DestroyPeer(peer); }
        uint16_t Port() const { return peer->GetExternalID(kUnassignedSystemAddress).port; }
        PeerInterface* operator->() { return peer; }
        PeerInterface* peer;
    };

    // Runs the manager's frames (and drains the raw peers into `seen`) until the condition holds.
    bool PumpUntil(NetworkManager& manager, const std::function<bool()>& done, int milliseconds = 9000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // The frame runs before the condition, so a condition sees what that frame did.
            // Conditions may have side effects, such as Take removing packets, and are not called
            // again once they hold.
            manager.NetworkFrameUpdate(0.0);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The next packet of the raw peer whose first byte is the identifier, copied; empty when none.
    std::vector<uint8_t> Take(RawPeer& raw, uint8_t id, SystemAddress* from = nullptr)
    {
        // Packets ahead of the match are dropped for good, so callers must take messages in the
        // order they arrive. `from` is overwritten for dropped packets too and means something
        // only when the result isn't empty.
        while (Packet* packet = raw->Receive())
        {
            // The bytes are copied because the packet goes back to the kit before the function
            // returns.
            std::vector<uint8_t> data(packet->data, packet->data + packet->length);
            if (from != nullptr)
                *from = packet->systemAddress;
            raw->DeallocatePacket(packet);
            if (!data.empty() && data[0] == id)
                return data;
        }
        return {};
    }

    // Compares whole entries and removes none, so a message recorded earlier in the test still
    // counts.
    bool HasMessage(const std::string& message)
    {
        for (const std::string& entry : NetworkMessageRecorder::s_Messages)
            if (entry == message)
                return true;
        return false;
    }

    // Connects a raw client to the server manager and takes the server's init reply.
    std::vector<uint8_t> JoinServer(NetworkManager& server, RawPeer& client)
    {
        // The order is fixed: connect, wait for the kit's acceptance, which also supplies the
        // server's address, send message 131, then wait for reply 129. If a step fails, the result
        // may be empty, so callers assert on its size before reading words.
        EXPECT_TRUE(client->Connect("127.0.0.1", server.GetOwnExternalPort(), nullptr, 0));
        SystemAddress serverAddress;
        std::vector<uint8_t> accepted;
        EXPECT_TRUE(PumpUntil(server, [&] { return !(accepted = Take(client, kIDConnectionRequestAccepted, &serverAddress)).empty(); }));
        BitStream init;
        init.Write(uint8_t(131));
        init.Write(int32_t(1));
        EXPECT_TRUE(client->Send(init, kHighPriority, kReliableOrdered, 0, serverAddress, false));
        std::vector<uint8_t> reply;
        EXPECT_TRUE(PumpUntil(server, [&] { return !(reply = Take(client, 129)).empty(); }));
        return reply;
    }

    // Reads four bytes, highest first: 0 0 0 50 gives 50. The offset isn't checked, so the caller
    // must know that offset + 3 lies inside the data.
    uint32_t WordAt(const std::vector<uint8_t>& data, size_t offset)
    {
        return uint32_t(data[offset]) << 24 | uint32_t(data[offset + 1]) << 16 | uint32_t(data[offset + 2]) << 8 | data[offset + 3];
    }
}

TEST(NetworkHandshake, TheInitReplyHoldsEnoughBatchesForTheMinimum)
{
    const struct
    {
        int32_t minimum;
        uint32_t batches;
    } cases[] = { { 100, 2 }, { 101, 3 } };
    // Batches hold 50 IDs and the count is rounded up: a minimum of 100 needs 2 batches, while 101
    // needs 3.
    for (const auto& c : cases)
    {
        ScopedNetworkManager server;
        server->SetMinimumAllocatableViewIDs(c.minimum);
        ASSERT_TRUE(server->InitializeServer(8, 0));
        RawPeer client(1);
        const std::vector<uint8_t> reply = JoinServer(server.Get(), client);
        // One identifier byte, five words and one word per batch: 29 bytes for 2 batches and 33
        // for 3. It has to be an ASSERT because the reads below rely on this size.
        ASSERT_EQ(reply.size(), 1 + 5 * 4 + 4 * c.batches) << c.minimum;
        EXPECT_EQ(WordAt(reply, 1), 1u);
        EXPECT_EQ(WordAt(reply, 5), 0u);
        // The word at offset 9 is the player index, the one at 13 the batch size and the one at 17
        // the number of batches that follow. A new server hands out its batches from 0.
        EXPECT_EQ(WordAt(reply, 9), 1u);
        EXPECT_EQ(WordAt(reply, 13), 50u);
        EXPECT_EQ(WordAt(reply, 17), c.batches);
        for (uint32_t i = 0; i < c.batches; ++i)
            EXPECT_EQ(WordAt(reply, 21 + 4 * i), i);
        EXPECT_TRUE(HasMessage("OnPlayerConnected 1"));
    }
}

TEST(NetworkHandshake, ALeavingClientsInitIndexGoesToTheNextWithANewPlayerIndex)
{
    ScopedNetworkManager server;
    ASSERT_TRUE(server->InitializeServer(8, 0));
    RawPeer first(1);
    RawPeer second(1);
    RawPeer third(1);
    // The three join one after another, so they get player indices 1, 2 and 3 and init indices 0,
    // 1 and 2.
    for (RawPeer* client : { &first, &second, &third })
        ASSERT_FALSE(JoinServer(server.Get(), *client).empty());
    ASSERT_EQ(server->GetPlayerCount(), 3u);
    second->CloseConnection(LoopbackAddress(server->GetOwnExternalPort()), true);
    // The server learns of the departure only while its frames run, so the count is pumped for
    // before the message is checked.
    ASSERT_TRUE(PumpUntil(server.Get(), [&] { return server->GetPlayerCount() == 2; }));
    EXPECT_TRUE(HasMessage("OnPlayerDisconnected 2"));

    RawPeer fourth(1);
    const std::vector<uint8_t> reply = JoinServer(server.Get(), fourth);
    // Thirteen bytes are just enough for the word at offset 9, which ends at byte 12.
    ASSERT_GE(reply.size(), 13u);
    EXPECT_EQ(WordAt(reply, 9), 4u);
    ASSERT_EQ(server->GetPlayerCount(), 3u);
    // The newcomer is last in the list. It takes init index 1, which the second client gave up,
    // but player index 4, as 2 is not handed out again.
    EXPECT_EQ(server->GetPlayers().back().playerIndex, 4);
    EXPECT_EQ(server->GetPlayers().back().initIndex, 1);
    EXPECT_FALSE(server->GetPlayers().back().guid.empty());
}

TEST(NetworkHandshake, AClientConnectsAndHearsTheKitsRefusals)
{
    // Accepted: the client sends its init message and becomes a client on the reply.
    {
        ScopedNetworkManager client;
        RawPeer server(4);
        // A result of 0 says only that the attempt has begun; its outcome arrives later as a
        // message.
        ASSERT_EQ(client->ConnectToServer("127.0.0.1", server.Port(), ""), 0);
        SystemAddress clientAddress;
        std::vector<uint8_t> init;
        ASSERT_TRUE(PumpUntil(client.Get(), [&] { return !(init = Take(server, 131, &clientAddress)).empty(); }));
        EXPECT_EQ(init, (std::vector<uint8_t>{ 131, 0, 0, 0, 1 }));
        BitStream reply;
        reply.Write(uint8_t(129));
        // The same layout as the server's own reply, with player index 1, a batch size of 50 and
        // two batches, 0 and 1.
        for (int32_t word : { 1, 0, 1, 50, 2, 0, 1 })
            reply.Write(word);
        ASSERT_TRUE(server->Send(reply, kHighPriority, kReliableOrdered, 0, clientAddress, false));
        // The kit's acceptance isn't enough: the manager counts as a client only once this reply
        // has been handled.
        ASSERT_TRUE(PumpUntil(client.Get(), [&] { return client->IsClient(); }));
        EXPECT_TRUE(HasMessage("OnConnectedToServer"));

        // Connecting again to the same server answers 16.
        ASSERT_EQ(client->ConnectToServer("127.0.0.1", server.Port(), ""), 0);
        // The limit of 500 ms is far below the time a full round of attempts takes, so the refusal
        // has to come promptly.
        ASSERT_TRUE(PumpUntil(client.Get(), [&] { return HasMessage("OnFailedToConnect 16"); }, 500));

        // The server shuts down with notice: 19.
        server->Shutdown(100);
        ASSERT_TRUE(PumpUntil(client.Get(), [&] { return HasMessage("OnDisconnectedFromServer 19"); }));
        EXPECT_EQ(client->GetPeerType(), NetworkManager::kDisconnected);
    }

    // A wrong password, and a full server.
    {
        ScopedNetworkManager client;
        RawPeer server(1);
        server->SetIncomingPassword(reinterpret_cast<const uint8_t*>("secret"), 6);
        // The capture starts before the attempt so that it covers all that is logged about it.
        LogCapture log;
        ASSERT_EQ(client->ConnectToServer("127.0.0.1", server.Port(), "guess"), 0);
        ASSERT_TRUE(PumpUntil(client.Get(), [&] { return HasMessage("OnFailedToConnect 23"); }));
        EXPECT_TRUE(log.Contains("The remote system is using a password and has refused our connection because we did not set the correct password."));
        // The password itself is never logged.
        EXPECT_FALSE(log.Contains("guess"));
        EXPECT_FALSE(log.Contains("secret"));

        // The raw server has a single slot. The occupant fills it with the right password, and the
        // manager then uses the right one too, so 18 can only mean that the server is full.
        RawPeer occupant(1);
        ASSERT_TRUE(occupant->Connect("127.0.0.1", server.Port(), reinterpret_cast<const uint8_t*>("secret"), 6));
        ASSERT_TRUE(PumpUntil(client.Get(), [&] { return server->NumberOfConnections() == 1; }));
        ASSERT_EQ(client->ConnectToServer("127.0.0.1", server.Port(), "secret"), 0);
        ASSERT_TRUE(PumpUntil(client.Get(), [&] { return HasMessage("OnFailedToConnect 18"); }));
    }
}

TEST(NetworkHandshake, AClosedPortFailsWithFifteenAfterTheAttempts)
{
    ScopedNetworkManager client;
    uint16_t closedPort = 0;
    {
        // The peer lives just long enough to learn a port number. At the end of the block it is
        // destroyed, and nothing of the test listens there any more.
        RawPeer gone(1);
        closedPort = gone.Port();
    }
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", closedPort, ""), 0);
    ASSERT_TRUE(PumpUntil(client.Get(), [&] { return HasMessage("OnFailedToConnect 15"); }, 9000));
    // Twelve attempts 500 ms apart make 6000 ms; with 100 ms of tolerance the failure may not come
    // before 5900 ms. The 9000 ms limit above leaves room for all of them.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(12 * 500 - 100));
    EXPECT_TRUE(log.Contains("Are you sure the server can be connected to?"));
}

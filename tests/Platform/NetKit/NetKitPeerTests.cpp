// Peers of the networking kit over loopback: the handshake's outcomes, engine messages with their
// timestamps, remote procedure calls and disconnect notices.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/LightweightDatabase.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/NetKitWire.h"

using namespace NetKit;

namespace
{
    // Holds copies of a packet's bytes and sender, so a test can still examine them after WaitFor
    // has handed the packet back to its peer.
    struct Received
    {
        std::vector<uint8_t> data;
        SystemAddress from;
        NetKitGUID guid;
    };

    // Waits for the next packet whose first byte is the identifier; false after the time limit.
    bool WaitFor(PeerInterface& peer, uint8_t id, Received* out = nullptr, int milliseconds = 8000)
    {
        // The steady clock does not jump when the system time is set, so the limit holds whatever
        // happens to the wall clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (Packet* packet = peer.Receive())
            {
                // The length is tested first, so an empty packet counts as no match and its first
                // byte is not read.
                const bool match = packet->length > 0 && packet->data[0] == id;
                if (match && out != nullptr)
                {
                    // The copy has to be made before DeallocatePacket below. assign also clears
                    // out what an earlier wait left in the same record.
                    out->data.assign(packet->data, packet->data + packet->length);
                    out->from = packet->systemAddress;
                    out->guid = packet->guid;
                }
                // Packets with another identifier are dropped here for good. Tests must therefore
                // wait for identifiers in the order they arrive: a packet skipped by one wait
                // cannot be found by the next.
                peer.DeallocatePacket(packet);
                if (match)
                    return true;
                // Goes straight on to the next queued packet; the pause below is for an empty
                // queue.
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Owns the peers a test creates. Tests work with references to them and must not destroy them.
    class NetKitPeerTest : public ::testing::Test
    {
    protected:
        // The peer is recorded before Startup is checked, so TearDown destroys it even when it
        // failed to start. The check is an EXPECT because the fatal ASSERT macros of GoogleTest
        // need a function that returns void.
        PeerInterface* MakePeer(uint16_t maxConnections)
        {
            PeerInterface* peer = CreatePeer();
            m_Peers.push_back(peer);
            EXPECT_TRUE(peer->Startup(maxConnections, 0, 1, "127.0.0.1"));
            return peer;
        }
        // Asked about the unassigned address, a peer reports its own. Tests learn ports this way
        // and need no fixed numbers.
        static uint16_t PortOf(PeerInterface& peer) { return peer.GetExternalID(kUnassignedSystemAddress).port; }
        // True means that the attempt was started, not that it succeeded: a wrong password also
        // gives true here, and the outcome arrives later as a packet. strlen leaves out the
        // terminating zero, so the default password has length 0.
        static bool Connect(PeerInterface& client, PeerInterface& server, const char* password = "")
        {
            return client.Connect("127.0.0.1", PortOf(server), reinterpret_cast<const uint8_t*>(password), std::strlen(password));
        }
        // Connects the client and waits for both sides' reports of it.
        static void Join(PeerInterface& client, PeerInterface& server, Received& accepted, Received& incoming)
        {
            // A failed ASSERT returns from Join alone, not from the calling test, which then runs
            // on with the failure recorded.
            ASSERT_TRUE(Connect(client, server));
            ASSERT_TRUE(WaitFor(client, kIDConnectionRequestAccepted, &accepted));
            ASSERT_TRUE(WaitFor(server, kIDNewIncomingConnection, &incoming));
        }
        // GoogleTest runs this after a failed ASSERT as well, so tests can return early without
        // destroying their peers.
        void TearDown() override
        {
            for (PeerInterface* peer : m_Peers)
                DestroyPeer(peer);
        }
        std::vector<PeerInterface*> m_Peers;
    };
}

TEST_F(NetKitPeerTest, AcceptedConnectionsReportBothSidesAndCarryMessagesBothWays)
{
    PeerInterface& server = *MakePeer(4);
    PeerInterface& client = *MakePeer(1);
    ASSERT_TRUE(Connect(client, server));
    Received accepted;
    Received incoming;
    ASSERT_TRUE(WaitFor(client, kIDConnectionRequestAccepted, &accepted));
    ASSERT_TRUE(WaitFor(server, kIDNewIncomingConnection, &incoming));
    // accepted.from is the server as the client addresses it, and serves as the destination of the
    // sends below.
    EXPECT_EQ(accepted.from.port, PortOf(server));
    EXPECT_EQ(accepted.guid, server.GetGuid());
    EXPECT_EQ(incoming.guid, client.GetGuid());
    EXPECT_EQ(server.NumberOfConnections(), 1);
    // The server saw the client at the address the client now reports as its own.
    EXPECT_EQ(client.GetExternalID(kUnassignedSystemAddress), incoming.from);

    BitStream message;
    // The first byte is the identifier that WaitFor looks for. The number after it travels high
    // byte first, so 0xDEADBEEF arrives as DE, AD, BE, EF and the message is five bytes long.
    message.Write(uint8_t(200));
    message.Write(uint32_t(0xDEADBEEF));
    ASSERT_TRUE(client.Send(message, kHighPriority, kReliableOrdered, 0, accepted.from, false));
    Received got;
    ASSERT_TRUE(WaitFor(server, 200, &got));
    EXPECT_EQ(got.data, (std::vector<uint8_t>{ 200, 0xDE, 0xAD, 0xBE, 0xEF }));
    EXPECT_EQ(got.from, incoming.from);

    // Sends to nobody, and empty sends, are refused at once.
    EXPECT_FALSE(client.Send(message, kHighPriority, kReliableOrdered, 0, incoming.from, false));
    // The destination is the connected server this time, so the zero length is the one reason left
    // for refusing.
    EXPECT_FALSE(client.Send(message.GetData(), 0, kHighPriority, kReliableOrdered, 0, accepted.from, false));

    // A second connect to a connected address answers 16 at once.
    ASSERT_TRUE(Connect(client, server));
    // The short limit is what checks the promptness: with the default of eight seconds a slow
    // answer would pass too.
    ASSERT_TRUE(WaitFor(client, kIDAlreadyConnected, nullptr, 100));

    // A notice reaches the other side as 19.
    client.CloseConnection(accepted.from, true);
    Received notice;
    ASSERT_TRUE(WaitFor(server, kIDDisconnectionNotification, &notice));
    EXPECT_EQ(notice.from, incoming.from);
}

TEST_F(NetKitPeerTest, RefusalsArriveAsTheirIdentifiers)
{
    // Wrong password, ban, and a server that is full.
    PeerInterface& guarded = *MakePeer(1);
    const char* secret = "open sesame";
    // Set before the first connect, so that all three clients below meet a guarded server.
    guarded.SetIncomingPassword(reinterpret_cast<const uint8_t*>(secret), std::strlen(secret));
    PeerInterface& wrong = *MakePeer(1);
    ASSERT_TRUE(Connect(wrong, guarded, "guess"));
    ASSERT_TRUE(WaitFor(wrong, kIDInvalidPassword));
    // The server has a single place. That this peer gets in also shows that the refused guess did
    // not use it up.
    PeerInterface& right = *MakePeer(1);
    ASSERT_TRUE(Connect(right, guarded, secret));
    ASSERT_TRUE(WaitFor(right, kIDConnectionRequestAccepted));
    PeerInterface& late = *MakePeer(1);
    // Has the right password, so the lack of room is the only reason left for a refusal. It must
    // come after the accepted peer; before it, the place would still be free.
    ASSERT_TRUE(Connect(late, guarded, secret));
    ASSERT_TRUE(WaitFor(late, kIDNoFreeIncomingConnections));

    // With four places free, the refusal below can come from the ban and not from a full server.
    PeerInterface& strict = *MakePeer(4);
    strict.AddToBanList("127.0.0.1");
    EXPECT_TRUE(strict.IsBanned("127.0.0.1"));
    PeerInterface& banned = *MakePeer(1);
    ASSERT_TRUE(Connect(banned, strict));
    ASSERT_TRUE(WaitFor(banned, kIDConnectionBanned));
    // A banned client must not be left behind as a counted connection.
    EXPECT_EQ(strict.NumberOfConnections(), 0);
}

TEST_F(NetKitPeerTest, TimestampsAndRPCTimesArriveOnTheReceiversClock)
{
    PeerInterface& server = *MakePeer(2);
    PeerInterface& client = *MakePeer(1);
    ASSERT_TRUE(Connect(client, server));
    Received accepted;
    ASSERT_TRUE(WaitFor(client, kIDConnectionRequestAccepted, &accepted));
    ASSERT_TRUE(WaitFor(server, kIDNewIncomingConnection));

    // Both peers share this process's clock, so a rewritten time stays within the offset's error.
    const Time sent = GetTime();
    BitStream stamped;
    // Layout of the message: the identifier at offset 0, eight bytes of time at 1 to 8, and the
    // engine's own identifier 201 at 9, ten bytes in all.
    stamped.Write(uint8_t(kIDTimestamp));
    stamped.Write(uint64_t(sent));
    stamped.Write(uint8_t(201));
    ASSERT_TRUE(client.Send(stamped, kHighPriority, kReliableOrdered, 0, accepted.from, false));
    Received got;
    // The timestamp identifier stays in front on arrival, so the wait is for that and not for 201.
    ASSERT_TRUE(WaitFor(server, kIDTimestamp, &got));
    ASSERT_EQ(got.data.size(), 10u);
    // Both times are made signed before the subtraction, because the rewritten one may be slightly
    // smaller. Sent at 1000 and read as 998 gives -2, where unsigned values would wrap round to a
    // huge difference.
    const int64_t drift = int64_t(ReadBigEndian64(got.data.data() + 1)) - int64_t(sent);
    EXPECT_LE(std::abs(drift), 50) << drift;
    EXPECT_EQ(got.data[9], 201);

    // The handler below captures nothing, so it leaves its results in statics, which a lambda can
    // reach without a capture.
    static std::vector<uint8_t> s_Bits;
    static uint32_t s_BitCount;
    static Time s_Timestamp;
    static std::string s_Name;
    server.RegisterAsRemoteProcedureCall("__RPCTest", [](RPCParameters* parameters) {
        // Bits are rounded up to whole bytes: 9 bits give (9 + 7) / 8 = 2 bytes, while 8 would
        // give 1.
        s_Bits.assign(parameters->input, parameters->input + (parameters->numberOfBitsOfData + 7) / 8);
        s_BitCount = parameters->numberOfBitsOfData;
        s_Timestamp = parameters->remoteTimestamp;
        s_Name = parameters->functionName;
    });
    // Nine of these sixteen bits are sent, a count that is no multiple of eight, so the second
    // byte is only partly used.
    const uint8_t bits[] = { 0xF0, 0x80 };
    ASSERT_TRUE(client.RPC("__RPCTest", bits, 9, kHighPriority, kReliableOrdered, 0, accepted.from, false, sent, 0xFFFF, nullptr));
    Received call;
    // Receive delivers the call as an ordinary packet. The handler runs inside HandleRPCPacket
    // below, which is why its statics can be checked right after that returns.
    ASSERT_TRUE(WaitFor(server, kIDRemoteProcedureCall, &call));
    EXPECT_EQ(server.HandleRPCPacket(call.data.data(), call.data.size(), call.from), nullptr);
    EXPECT_EQ(s_Name, "__RPCTest");
    EXPECT_EQ(s_BitCount, 9u);
    EXPECT_EQ(s_Bits, (std::vector<uint8_t>{ 0xF0, 0x80 }));
    EXPECT_LE(std::abs(int64_t(s_Timestamp) - int64_t(sent)), 50);

    // Unknown names and cut headers come back as error texts.
    const std::vector<uint8_t> unknown = EncodeRPC("__RPCNobody", nullptr, 0, 0, 0);
    const char* error = server.HandleRPCPacket(unknown.data(), unknown.size(), call.from);
    // Fatal on purpose: building a std::string from a null pointer on the next line would be
    // undefined behaviour.
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("__RPCNobody"), std::string::npos);
    // The same bytes succeeded above, so the cut to three is all that can make this fail.
    EXPECT_NE(server.HandleRPCPacket(call.data.data(), 3, call.from), nullptr);
}

TEST_F(NetKitPeerTest, AClosedPortFailsAfterTheAttemptsAndShutdownSendsNotices)
{
    PeerInterface& server = *MakePeer(2);
    PeerInterface& client = *MakePeer(1);
    PeerInterface& lonely = *MakePeer(1);
    // A port nobody listens on: the one of a peer that has shut down.
    PeerInterface& gone = *MakePeer(1);
    // Read while the peer still runs, since the shutdown on the next line gives the port up.
    const uint16_t closedPort = PortOf(gone);
    gone.Shutdown(0);
    // Taken before the connect, so the time measured covers the whole attempt. The failing attempt
    // runs alongside the server's shutdown below, which keeps the test from waiting for the two in
    // turn.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(lonely.Connect("127.0.0.1", closedPort, nullptr, 0));

    ASSERT_TRUE(Connect(client, server));
    Received accepted;
    ASSERT_TRUE(WaitFor(client, kIDConnectionRequestAccepted, &accepted));
    ASSERT_TRUE(WaitFor(server, kIDNewIncomingConnection));
    server.Shutdown(100);
    // The server is already inactive when Shutdown returns, yet its notice must still reach the
    // client.
    EXPECT_FALSE(server.IsActive());
    Received notice;
    ASSERT_TRUE(WaitFor(client, kIDDisconnectionNotification, &notice));
    EXPECT_EQ(notice.from, accepted.from);

    Received failed;
    ASSERT_TRUE(WaitFor(lonely, kIDConnectionAttemptFailed, &failed, 9000));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Twelve attempts of 500 ms make 6000 ms, and 100 ms of slack lowers the bound to 5900. The
    // upper bound is the limit of the wait above.
    EXPECT_GE(waited, 12 * 500 - 100);
    EXPECT_EQ(failed.from.port, closedPort);
}

TEST_F(NetKitPeerTest, WhatWasSentJustBeforeAShutdownArrivesAheadOfTheNotice)
{
    PeerInterface& server = *MakePeer(2);
    PeerInterface& client = *MakePeer(1);
    Received accepted;
    Received incoming;
    Join(client, server, accepted, incoming);
    const uint8_t last[] = { 201, 7 };
    ASSERT_TRUE(client.Send(last, sizeof(last), kHighPriority, kReliableOrdered, 0, accepted.from, false));
    // Follows the send with no pause between, so the message may still be queued when the shutdown
    // begins.
    client.Shutdown(200);
    Received got;
    // This wait also checks the order. Had the notice come first, it would be dropped here and the
    // wait for it below would run out.
    ASSERT_TRUE(WaitFor(server, 201, &got));
    EXPECT_EQ(got.data, (std::vector<uint8_t>{ 201, 7 }));
    ASSERT_TRUE(WaitFor(server, kIDDisconnectionNotification));
}

TEST_F(NetKitPeerTest, AReconnectFromTheSameAddressReplacesTheStaleConnection)
{
    PeerInterface& server = *MakePeer(4);
    PeerInterface& client = *MakePeer(1);
    Received accepted;
    Received first;
    Join(client, server, accepted, first);
    // Dropped without a notice: the server still holds the old connection.
    client.CloseConnection(accepted.from, false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The client must have let go of the old connection first, or the new connect would be
    // answered with kIDAlreadyConnected. The deadline keeps a failure from hanging the test.
    while (client.IsConnected(accepted.from) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(Connect(client, server));
    ASSERT_TRUE(WaitFor(client, kIDConnectionRequestAccepted));
    Received lost;
    // The loss has to be reported before the new connection, because this wait would discard a
    // report of the latter that came earlier.
    ASSERT_TRUE(WaitFor(server, kIDConnectionLost, &lost));
    EXPECT_EQ(lost.from, first.from);
    ASSERT_TRUE(WaitFor(server, kIDNewIncomingConnection));
    // The server has room for four, so a count of one shows that the old entry was replaced and
    // not kept beside the new one.
    EXPECT_EQ(server.NumberOfConnections(), 1);

    // The server's answers reach the new connection.
    const uint8_t answer[] = { 200, 1 };
    // The address from the first connection still works as the destination, as the client kept its
    // port.
    ASSERT_TRUE(server.Send(answer, sizeof(answer), kHighPriority, kReliableOrdered, 0, first.from, false));
    ASSERT_TRUE(WaitFor(client, 200));
}

TEST_F(NetKitPeerTest, DatabaseClientSendsItsRequestsThroughTheAttachedPeer)
{
    PeerInterface& lobby = *MakePeer(2);
    PeerInterface& host = *MakePeer(1);
    LightweightDatabaseClient client;
    const uint8_t version[kDatabaseProtocolVersionSize] = { 2, 0, 0 };
    // Not attached yet: nothing can be sent.
    EXPECT_FALSE(client.RemoveRow(version, "hockey", "", 1, kUnassignedSystemAddress));

    ASSERT_TRUE(Connect(host, lobby));
    Received accepted;
    ASSERT_TRUE(WaitFor(host, kIDConnectionRequestAccepted, &accepted));
    ASSERT_TRUE(WaitFor(lobby, kIDNewIncomingConnection));
    host.AttachPlugin(&client);
    ASSERT_TRUE(client.IsAttached());

    DatabaseUpdateCell name;
    name.columnName = "Game name";
    name.cell.SetText("rink");
    // The request goes to accepted.from, the lobby as the host sees it; the database client itself
    // has no connection and uses that of its peer.
    ASSERT_TRUE(client.UpdateRow(version, "hockey", "", kUpdateOrAddRow, false, 0, { name }, accepted.from));
    ASSERT_TRUE(client.QueryTable(version, "hockey", "", {}, {}, accepted.from));
    // A table name the lobby could not store is refused before it is sent.
    EXPECT_FALSE(client.QueryTable(version, std::string(kMaxTableNameLength + 1, 't').c_str(), "", {}, {}, accepted.from));

    Received update;
    Received query;
    // Taken in the order of sending; waiting for the query first would throw the update away.
    ASSERT_TRUE(WaitFor(lobby, kIDDatabaseUpdateRow, &update));
    ASSERT_TRUE(WaitFor(lobby, kIDDatabaseQuery, &query));
    DatabaseRequest got;
    std::string error;
    ASSERT_TRUE(DecodeDatabaseRequest(update.data.data(), update.data.size(), got, error)) << error;
    EXPECT_EQ(got.tableName, "hockey");
    ASSERT_EQ(got.cells.size(), 1u);
    EXPECT_EQ(got.cells[0].cell.text, "rink");
    // The same record is decoded into again, so the checks on the update have to come before this.
    ASSERT_TRUE(DecodeDatabaseRequest(query.data.data(), query.data.size(), got, error)) << error;
    EXPECT_EQ(got.kind, kIDDatabaseQuery);

    // The database client is a local and ends with the test body, while the host lives until
    // TearDown. Detaching keeps the host from holding a pointer to an ended object.
    host.DetachPlugin(&client);
    EXPECT_FALSE(client.IsAttached());
}

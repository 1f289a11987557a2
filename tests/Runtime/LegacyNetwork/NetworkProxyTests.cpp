// The network manager through the relay proxy over a stand-in peer: the server's relay request and
// the proxy's reply, relayed client messages and who may send them, and a client that connects
// through the proxy.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/RelayMessages.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace NetKit;

namespace
{
    // Copies only the bytes the stream has used, so the vector stays valid after the local stream
    // is gone. An empty stream gives an empty vector.
    std::vector<uint8_t> StreamBytes(const BitStream& stream)
    {
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

    // 135 from the proxy with the client's message.
    std::vector<uint8_t> Relayed(const SystemAddress& client, const std::vector<uint8_t>& message)
    {
        // WriteRelayed puts the client's address inside the packet, because the packet itself
        // comes from the proxy. An empty message is allowed here and gives a wrapper with nothing
        // in it, which one of the tests below relies on.
        BitStream stream;
        WriteRelayed(kIDProxyFromClient, client, message.data(), message.size(), stream);
        return StreamBytes(stream);
    }

    // The proxy's answer to a relay request. A port of 0 is the answer when no relay port could be
    // given.
    std::vector<uint8_t> ProxyReply(uint16_t port)
    {
        BitStream stream;
        WriteProxyServerReply(kProxyProtocolVersion, port, stream);
        return StreamBytes(stream);
    }

    // Runs the manager against a fake peer, so a test puts a packet in with Deliver and then looks
    // at three results: the packets in m_Peer.m_Sent, the script messages in
    // NetworkMessageRecorder, and the log. The recorder's list is static and outlives a single
    // step, so a test clears it before it compares a later step.
    class NetworkProxyTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Manager->UsePeer(&m_Peer);
            m_Manager->SetDebugLevel(2);
            m_Manager->SetUseProxy(true);
            m_Manager->SetProxyAddress(m_Proxy);
        }

        // Queues one packet and runs one frame, so the effects of the packet can be checked as
        // soon as this returns.
        void Deliver(const std::vector<uint8_t>& packet, const SystemAddress& from)
        {
            m_Peer.Queue(packet, from);
            m_Manager->NetworkFrameUpdate(0.0);
        }

        // Starts the server and then empties both records, so that index 0 and the sizes checked
        // later count from after the start. A failed ASSERT leaves only this helper, not the test
        // that called it.
        void Serve()
        {
            ASSERT_TRUE(m_Manager->InitializeServer(8, 25000));
            NetworkMessageRecorder::s_Messages.clear();
            m_Peer.m_Sent.clear();
        }

        // A client that sent its init through the proxy, now player 1.
        void JoinRelayedClient()
        {
            // The message is the ID byte, the proxy protocol version and a 32-bit 1. Calling this
            // twice sends the same init twice, which the join test uses to provoke a refusal.
            BitStream init;
            init.Write(uint8_t(131));
            init.Write(kProxyProtocolVersion);
            init.Write(int32_t(1));
            Deliver(Relayed(m_Client, StreamBytes(init)), m_Proxy);
        }

        const SystemAddress m_Proxy = LoopbackAddress(10746);
        // This address appears only inside relayed messages. The peer gets the packets from
        // m_Proxy, so a player recorded with this address shows that the wrapper was read.
        const SystemAddress m_Client = LoopbackAddress(6100);
        // Declared before m_Manager because members are destroyed in reverse order: the manager
        // was given the peer's address and must go first.
        FakePeer m_Peer;
        ScopedNetworkManager m_Manager;
    };
}

// The proxy's acceptance of the connection triggers the request, and the reply then sets the relay
// port. The replies run in order on one manager, so each case starts from the port the one before
// it left.
TEST_F(NetworkProxyTest, AServerAsksTheProxyForARelayPortAndTakesItsReply)
{
    Serve();
    LogCapture log;
    Deliver({ kIDConnectionRequestAccepted }, m_Proxy);
    ASSERT_EQ(m_Peer.m_Sent.size(), 1u);
    // Five bytes: the ID 136, then the version 1 as 32 bits with the high byte first.
    EXPECT_EQ(m_Peer.m_Sent[0].data, (std::vector<uint8_t>{ 136, 0, 0, 0, 1 }));
    EXPECT_EQ(m_Peer.m_Sent[0].address, m_Proxy);
    EXPECT_TRUE(log.Contains("Sending init req. to proxy server at 127.0.0.1:10746"));

    struct Case
    {
        std::vector<uint8_t> reply;
        const char* message;
        uint16_t relayPort;
    };
    // The first reply sets port 40001. The second reports a failure to the scripts, and the third,
    // cut off after four bytes, reports nothing; neither may change the stored port.
    const Case cases[] = {
        { ProxyReply(40001), "OnServerInitialized -2", 40001 },
        // No port left: the earlier one stays.
        { ProxyReply(0), "OnServerInitialized -1", 40001 },
        { { 136, 0, 0, 0 }, nullptr, 40001 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message != nullptr ? c.message : "short reply");
        NetworkMessageRecorder::s_Messages.clear();
        Deliver(c.reply, m_Proxy);
        // A null message becomes an empty list, so the comparison also fails if a script message
        // arrives when none is due.
        EXPECT_EQ(NetworkMessageRecorder::s_Messages, c.message != nullptr ? std::vector<std::string>{ c.message } : std::vector<std::string>{});
        EXPECT_EQ(m_Manager->GetRelayPort(), c.relayPort);
    }
}

// A relay message counts only if the proxy is in use and the packet comes from the proxy's
// address. Each pair of cases breaks one of the two conditions, with both the port reply (136) and
// a relayed init (135).
TEST_F(NetworkProxyTest, RelayMessagesComeOnlyFromTheProxyInUse)
{
    Serve();
    const SystemAddress stranger = LoopbackAddress(6001);
    struct Case
    {
        bool useProxy;
        SystemAddress from;
        std::vector<uint8_t> packet;
    };
    const Case cases[] = {
        { true, stranger, ProxyReply(40001) },
        { true, stranger, Relayed(m_Client, { 131, 0, 0, 0, 1, 0, 0, 0, 1 }) },
        { false, m_Proxy, ProxyReply(40001) },
        { false, m_Proxy, Relayed(m_Client, { 131, 0, 0, 0, 1, 0, 0, 0, 1 }) },
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // Set on every pass, since the manager keeps the flag from the case before.
        m_Manager->SetUseProxy(c.useProxy);
        Deliver(c.packet, c.from);
        EXPECT_TRUE(log.Contains("Refused relay message " + std::to_string(c.packet[0]) + " from " + c.from.ToString()));
        EXPECT_TRUE(NetworkMessageRecorder::s_Messages.empty());
        // Nothing resets the port or the players between cases, so 0 here means that no case so
        // far has had an effect.
        EXPECT_EQ(m_Manager->GetRelayPort(), 0);
        EXPECT_EQ(m_Manager->GetPlayerCount(), 0u);
    }
    LogCapture log;
    m_Manager->SetUseProxy(false);
    Deliver({ kIDConnectionRequestAccepted }, m_Proxy);
    EXPECT_TRUE(log.Contains("Connected to proxy server but proxy support not enabled."));
    // m_Sent has not been cleared since Serve, so this also shows that the four refused messages
    // got no answer.
    EXPECT_TRUE(m_Peer.m_Sent.empty());
}

TEST_F(NetworkProxyTest, ARelayedClientJoinsAndLeavesThroughTheProxy)
{
    Serve();
    JoinRelayedClient();
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1u);
    // Read only before the disconnect below, which removes this player from the list.
    const PlayerRecord& player = m_Manager->GetPlayers()[0];
    EXPECT_TRUE(player.relayed);
    EXPECT_EQ(player.address, m_Client);
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, std::vector<std::string>{ "OnPlayerConnected 1" });
    // The init reply goes to the proxy, wrapped for the client.
    ASSERT_FALSE(m_Peer.m_Sent.empty());
    // The first packet sent after the join. More may follow it, which is why the check above asks
    // only that the list is not empty.
    const FakePeer::Sent& reply = m_Peer.m_Sent[0];
    EXPECT_EQ(reply.address, m_Proxy);
    SystemAddress to;
    uint8_t inner = 0;
    ASSERT_TRUE(ReadRelayedHeader(reply.data.data(), reply.data.size(), kIDProxyToClient, to, inner));
    EXPECT_EQ(to, m_Client);
    EXPECT_EQ(inner, 129);

    // A second init from the same client is refused; its disconnect removes the player.
    LogCapture log;
    JoinRelayedClient();
    EXPECT_TRUE(log.Contains("Refused a second client initialization message from 127.0.0.1:6100"));
    EXPECT_EQ(m_Manager->GetPlayerCount(), 1u);
    NetworkMessageRecorder::s_Messages.clear();
    // The notification is wrapped, so it means that this client left. The same byte sent bare by
    // the proxy would concern the link to the proxy itself.
    Deliver(Relayed(m_Client, { kIDDisconnectionNotification }), m_Proxy);
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, std::vector<std::string>{ "OnPlayerDisconnected 1" });
    EXPECT_TRUE(log.Contains("A proxied client has disconnected from this server. Player ID 1, IP 127.0.0.1:6100"));
}

// One player joins first, and each bad message must then leave the player count at 1 and call no
// script.
TEST_F(NetworkProxyTest, ShortOrUnknownRelayedMessagesAreDroppedWithAnError)
{
    Serve();
    JoinRelayedClient();
    // The marker 27 and eight bytes of time, nine bytes in all, with no message ID after them.
    std::vector<uint8_t> timestampOnly = Relayed(m_Client, { 27, 0, 0, 0, 0, 0, 0, 0, 5 });
    struct Case
    {
        std::vector<uint8_t> packet;
        const char* error;
    };
    // The order matters: the first case logs the "too short" line, and the next two would repeat
    // it. The cut-off init { 131, 0, 0 } is sent from two addresses: the joined client is refused
    // as a second init, while the unknown port 6200 gets as far as the length check.
    const Case cases[] = {
        { { 135 }, "Dropped a relayed message of 1 bytes from 127.0.0.1:10746: it is too short" },
        // The same line from the same peer again is held back, and counted.
        { Relayed(m_Client, {}), nullptr },
        // A timestamp marker without the identifier after its time.
        { timestampOnly, nullptr },
        { Relayed(m_Client, { 99 }), "Unhandled relayed message 99 from 127.0.0.1:10746" },
        { Relayed(m_Client, { 11, 0 }), "Error receiving proxy RPC: Malformed RPC packet from 127.0.0.1:6100" },
        { Relayed(m_Client, { 131, 0, 0 }), "Refused a second client initialization message from 127.0.0.1:6100" },
        { Relayed(LoopbackAddress(6200), { 131, 0, 0 }), "Refused a relayed client initialization message from 127.0.0.1:6200: it is too short" },
        { Relayed(m_Client, { 127 }), "Received a state update from 127.0.0.1:6100 without a view ID" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error != nullptr ? c.error : "held back");
        // A new capture for each case, so a line logged by an earlier case can't satisfy or spoil
        // this one.
        LogCapture log;
        NetworkMessageRecorder::s_Messages.clear();
        Deliver(c.packet, m_Proxy);
        if (c.error != nullptr)
            EXPECT_TRUE(log.Contains(c.error));
        else
            EXPECT_FALSE(log.Contains("Dropped a relayed message"));
        EXPECT_TRUE(NetworkMessageRecorder::s_Messages.empty());
        EXPECT_EQ(m_Manager->GetPlayerCount(), 1u);
    }
}

TEST_F(NetworkProxyTest, AClientConnectsThroughTheProxyToTheServerItNames)
{
    // No server is started in this test, so the peer is started by hand before the manager
    // connects.
    ASSERT_TRUE(m_Peer.Startup(1, 0, 1, nullptr));
    LogCapture log;
    // The address given is the server's, but the connection goes to the proxy. The server's
    // address and password travel later, in the init request.
    ASSERT_EQ(m_Manager->ConnectToServer("127.0.0.1", 25000, "pw"), 0);
    EXPECT_TRUE(log.Contains("Sent connect request to proxy at 127.0.0.1:10746"));
    Deliver({ kIDConnectionRequestAccepted }, m_Proxy);
    ASSERT_EQ(m_Peer.m_Sent.size(), 1u);
    EXPECT_EQ(m_Peer.m_Sent[0].address, m_Proxy);
    ProxyClientInit init;
    // Decodes the bytes the manager sent, so the checks cover the layout of the request as well as
    // its values.
    ASSERT_TRUE(ReadProxyClientInit(m_Peer.m_Sent[0].data.data(), m_Peer.m_Sent[0].data.size(), init));
    EXPECT_EQ(init.server, LoopbackAddress(25000));
    EXPECT_TRUE(init.hasPassword);
    EXPECT_EQ(init.password, "pw");
    EXPECT_EQ(init.proxyVersion, 1u);
    EXPECT_EQ(init.networkVersion, 1u);
    EXPECT_TRUE(log.Contains("Sending init req. to 127.0.0.1:25000, relayed through proxy"));

    // The server's reply arrives from the proxy.
    BitStream reply;
    // The reply comes bare, without the relay wrapper the server side uses. It holds the ID byte,
    // three signed and three unsigned 32-bit values, and their order must match what the client
    // reads.
    reply.Write(uint8_t(129));
    for (int32_t value : { 1, 0, 1 })
        reply.Write(value);
    reply.Write(uint32_t(50));
    reply.Write(uint32_t(1));
    reply.Write(uint32_t(1));
    Deliver(StreamBytes(reply), m_Proxy);
    EXPECT_TRUE(m_Manager->IsClient());
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, std::vector<std::string>{ "OnConnectedToServer" });

    // The proxy's refusal and its disconnect are the proxy's.
    Deliver({ kIDInvalidPassword }, m_Proxy);
    EXPECT_TRUE(log.Contains("The proxy server is using a password and has refused our connection because we did not set it correctly."));
    // Drops "OnConnectedToServer", so the comparison below sees only the disconnect.
    NetworkMessageRecorder::s_Messages.clear();
    Deliver({ kIDDisconnectionNotification }, m_Proxy);
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, std::vector<std::string>{ "OnDisconnectedFromServer 19" });
    EXPECT_TRUE(log.Contains("Lost connection to proxy server at 127.0.0.1:10746"));
}

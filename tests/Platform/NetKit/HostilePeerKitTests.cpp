// What the kit grants a peer that does not play by its rules: clocks and times at the ends of their
// range, a GUID that is already connected, the kit's own events sent as messages, half-open
// connects, out-of-band pings and pongs from strangers, and the rate of the error lines they cause.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Platform/NetKit/PeerLogLimiter.h"
#include "tests/Platform/NetKit/RawKitClient.h"

using namespace NetKit;

namespace
{
    constexpr Time kHalfOfTime = Time(1) << 63;

    // Every packet that arrives within the time (the kit's and the engine's).
    std::vector<std::vector<uint8_t>> DrainHostile(PeerInterface& peer, int milliseconds)
    {
        std::vector<std::vector<uint8_t>> packets;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (Packet* packet = peer.Receive())
            {
                packets.emplace_back(packet->data, packet->data + packet->length);
                peer.DeallocatePacket(packet);
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return packets;
    }

    bool HasHostile(const std::vector<std::vector<uint8_t>>& packets, uint8_t id)
    {
        for (const auto& packet : packets)
            if (!packet.empty() && packet[0] == id)
                return true;
        return false;
    }

    class HostileKitPeer : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Server = CreatePeer();
            PeerLimits limits;
            limits.handshakeTimeoutMs = 1000;
            m_Server->SetLimits(limits);
            ASSERT_TRUE(m_Server->Startup(4, 0, 1, "127.0.0.1"));
            m_Port = m_Server->GetExternalID(kUnassignedSystemAddress).port;
        }
        void TearDown() override { DestroyPeer(m_Server); }
        PeerInterface* m_Server = nullptr;
        uint16_t m_Port = 0;
    };
}

TEST(KitClocks, OffsetsAndRewrittenTimesSaturateAtTheEndsOfTheirRange)
{
    struct Case
    {
        Time remote;
        Time local;
        int64_t difference;
        bool clamped;
    };
    const Case differences[] = {
        { 1000, 400, 600, false },
        { 400, 1000, -600, false },
        { kHalfOfTime, 1852774, int64_t(kHalfOfTime - 1852774), false },
        { UINT64_MAX, 0, INT64_MAX, true },
        { 0, UINT64_MAX, -INT64_MAX, true },
        { kHalfOfTime, 0, INT64_MAX, true },
    };
    for (const Case& c : differences)
    {
        bool clamped = false;
        EXPECT_EQ(ClockDifference(c.remote, c.local, clamped), c.difference) << c.remote << " " << c.local;
        EXPECT_EQ(clamped, c.clamped) << c.remote << " " << c.local;
    }

    bool clamped = false;
    EXPECT_EQ(NegatedOffset(INT64_MIN, clamped), INT64_MAX);
    EXPECT_TRUE(clamped);
    clamped = false;
    EXPECT_EQ(NegatedOffset(-5, clamped), 5);
    EXPECT_FALSE(clamped);
    // A round trip measured against an echoed clock from the future counts as none.
    EXPECT_EQ(AcceptedClockOffset(5000, 9000, 1000, clamped), 4000);
    EXPECT_EQ(AcceptedClockOffset(5000, 900, 1000, clamped), 4050);
    EXPECT_EQ(AcceptedClockOffset(UINT64_MAX, 0, 1000, clamped), INT64_MAX);
    EXPECT_TRUE(clamped);

    struct Applied
    {
        Time time;
        int64_t offset;
        Time result;
        bool clamped;
    };
    const Applied applied[] = {
        { 5000, 1000, 4000, false },
        { 5000, -1000, 6000, false },
        { 10, 1000, 0, true },
        { kHalfOfTime, -1, kMaxKitTime, true },
        { kMaxKitTime, INT64_MIN, kMaxKitTime, true },
        { 0, INT64_MIN, kMaxKitTime, true },
        { UINT64_MAX, INT64_MAX, kMaxKitTime, true },
        { kHalfOfTime, 1, kMaxKitTime, false },
        { UINT64_MAX, 0, kMaxKitTime, true },
    };
    for (const Applied& c : applied)
    {
        bool held = false;
        EXPECT_EQ(ApplyClockOffset(c.time, c.offset, held), c.result) << c.time << " " << c.offset;
        EXPECT_EQ(held, c.clamped) << c.time << " " << c.offset;
    }

    // Both times of a timestamped RPC are rewritten, and held in range.
    std::vector<uint8_t> message(kTimestampHeaderSize);
    message[0] = kIDTimestamp;
    WriteBigEndian64(message.data() + 1, kHalfOfTime);
    const std::vector<uint8_t> call = EncodeRPC("__RPCAny", nullptr, 0, kHalfOfTime, 0xFFFF);
    message.insert(message.end(), call.begin(), call.end());
    bool held = false;
    RewriteMessageTimes(message.data(), message.size(), -100, held);
    EXPECT_TRUE(held);
    EXPECT_EQ(ReadBigEndian64(message.data() + 1), kMaxKitTime);
    RPCHeader header;
    std::string error;
    ASSERT_TRUE(DecodeRPCHeader(message.data() + kTimestampHeaderSize, message.size() - kTimestampHeaderSize, header, error)) << error;
    EXPECT_EQ(header.timestamp, kMaxKitTime);
}

TEST(KitPeerLogLimiter, TheFirstLineOfAKindIsPrintedThenACountEveryInterval)
{
    PeerLogLimiter limiter(5000, 3);
    uint32_t heldBack = 0;
    EXPECT_TRUE(limiter.Allow("1.2.3.4:5", "unknown RPC", 100, heldBack));
    for (int i = 0; i < 2999; ++i)
        EXPECT_FALSE(limiter.Allow("1.2.3.4:5", "unknown RPC", 200, heldBack));
    // Another kind and another peer each have their first line.
    EXPECT_TRUE(limiter.Allow("1.2.3.4:5", "unknown view", 200, heldBack));
    EXPECT_TRUE(limiter.Allow("1.2.3.4:6", "unknown RPC", 200, heldBack));
    EXPECT_TRUE(limiter.TakeDueCounts(4000).empty());
    const auto due = limiter.TakeDueCounts(5100);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].second, 2999u);
    EXPECT_NE(due[0].first.find("1.2.3.4:5"), std::string::npos);
    EXPECT_NE(HeldBackText(due[0].first, due[0].second).find("2999 more"), std::string::npos);
    // A later line after a quiet interval carries the count held back since.
    EXPECT_FALSE(limiter.Allow("1.2.3.4:5", "unknown RPC", 6000, heldBack));
    EXPECT_TRUE(limiter.Allow("1.2.3.4:5", "unknown RPC", 10200, heldBack));
    EXPECT_EQ(heldBack, 1u);
    // A flood from ever new peers keeps the table at its size and is summed.
    for (int i = 0; i < 1000; ++i)
        limiter.Allow("9.9.9.9:" + std::to_string(i), "unknown RPC", 10300, heldBack);
    EXPECT_LE(limiter.GetEntryCount(), 3u);
    bool summed = false;
    for (const auto& [key, count] : limiter.TakeDueCounts(20000))
        summed = summed || count >= 997;
    EXPECT_TRUE(summed);
}

TEST_F(HostileKitPeer, ExtremeClocksAreHeldInRangeAndAConnectedGuidIsRefused)
{
    RawKit::Client attacker;
    ASSERT_TRUE(attacker.Connect(m_Port));
    const HandshakeMessage accept = attacker.Handshake(77, kHalfOfTime);
    ASSERT_EQ(accept.kind, kHandshakeAccept);
    ASSERT_TRUE(HasHostile(DrainHostile(*m_Server, 100), kIDNewIncomingConnection));
    // A clock message with the most negative offset, then a timestamped RPC at the end of time.
    HandshakeMessage clock;
    clock.kind = kHandshakeClock;
    clock.clockOffset = INT64_MIN;
    attacker.SendKit(EncodeHandshake(clock));
    std::vector<uint8_t> stamped(kTimestampHeaderSize);
    stamped[0] = kIDTimestamp;
    WriteBigEndian64(stamped.data() + 1, UINT64_MAX);
    const std::vector<uint8_t> call = EncodeRPC("__RPCAny", nullptr, 0, kHalfOfTime, 0xFFFF);
    stamped.insert(stamped.end(), call.begin(), call.end());
    attacker.SendEngine(stamped);
    attacker.Service(200);
    const auto packets = DrainHostile(*m_Server, 300);
    ASSERT_TRUE(HasHostile(packets, kIDTimestamp));
    for (const auto& packet : packets)
    {
        if (packet[0] != kIDTimestamp)
            continue;
        EXPECT_LE(ReadBigEndian64(packet.data() + 1), kMaxKitTime);
    }

    // A second connection presenting the connected GUID, or the server's own, is told 16.
    for (uint64_t guid : { uint64_t(77), m_Server->GetGuid().g })
    {
        RawKit::Client thief;
        ASSERT_TRUE(thief.Connect(m_Port));
        const HandshakeMessage refusal = thief.Handshake(guid, 1000);
        EXPECT_EQ(refusal.kind, kHandshakeRefuse) << guid;
        EXPECT_EQ(refusal.refusal, kIDAlreadyConnected) << guid;
    }
    EXPECT_EQ(m_Server->NumberOfConnections(), 1);
    EXPECT_FALSE(HasHostile(DrainHostile(*m_Server, 100), kIDNewIncomingConnection));
}

TEST_F(HostileKitPeer, TheKitsOwnEventsSentAsMessagesAreDropped)
{
    RawKit::Client attacker;
    ASSERT_TRUE(attacker.Connect(m_Port));
    ASSERT_EQ(attacker.Handshake(78, GetTime()).kind, kHandshakeAccept);
    ASSERT_TRUE(HasHostile(DrainHostile(*m_Server, 100), kIDNewIncomingConnection));
    const uint8_t kinds[] = { 1, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 28 };
    for (uint8_t id : kinds)
    {
        attacker.SendEngine({ id });
        std::vector<uint8_t> stamped(kTimestampHeaderSize + 1);
        stamped[0] = kIDTimestamp;
        stamped[kTimestampHeaderSize] = id;
        attacker.SendEngine(stamped);
    }
    attacker.SendEngine({ 200, 1 });
    attacker.Service(200);
    const auto packets = DrainHostile(*m_Server, 300);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], (std::vector<uint8_t>{ 200, 1 }));
    EXPECT_EQ(m_Server->NumberOfConnections(), 1);
}

TEST_F(HostileKitPeer, AJoinSucceedsWhileHalfOpenConnectsFlood)
{
    RawKit::Datagrams flood("127.0.0.2");
    ASSERT_TRUE(flood.IsOpen());
    for (int i = 0; i < 40; ++i)
        flood.SendConnect(m_Port);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // 12 connects a second go on while a peer from another address joins.
    std::atomic<bool> stop{ false };
    std::thread flooding([&] {
        while (!stop)
        {
            flood.SendConnect(m_Port);
            std::this_thread::sleep_for(std::chrono::milliseconds(83));
        }
    });
    PeerInterface* client = CreatePeer();
    ASSERT_TRUE(client->Startup(1, 0, 1, "127.0.0.1"));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(client->Connect("127.0.0.1", m_Port, nullptr, 0));
    bool joined = false;
    while (!joined && std::chrono::steady_clock::now() - started < std::chrono::seconds(3))
    {
        joined = HasHostile(DrainHostile(*client, 20), kIDConnectionRequestAccepted);
    }
    const auto took = std::chrono::steady_clock::now() - started;
    stop = true;
    flooding.join();
    EXPECT_TRUE(joined);
    EXPECT_LT(took, std::chrono::seconds(2));
    DestroyPeer(client);
}

TEST_F(HostileKitPeer, PingsAreAnsweredWithinTheirRateAndOnlyAskedForPongsCount)
{
    RawKit::Datagrams stranger("127.0.0.3");
    ASSERT_TRUE(stranger.IsOpen());
    for (int i = 0; i < 50; ++i)
        stranger.Send(m_Port, RawKit::PingDatagram());
    const auto pongs = stranger.Receive(300);
    EXPECT_GE(pongs.size(), 1u);
    EXPECT_LE(pongs.size(), PeerLimits().pingsPerSecondPerAddress);
    for (const auto& pong : pongs)
        EXPECT_EQ(pong, RawKit::PongDatagram());

    // Pongs nobody asked for reach no one; a pong from the pinged address arrives once.
    for (int i = 0; i < 20; ++i)
        stranger.Send(m_Port, RawKit::PongDatagram());
    EXPECT_FALSE(HasHostile(DrainHostile(*m_Server, 200), kIDPong));
    ASSERT_TRUE(m_Server->Ping("127.0.0.3", stranger.GetPort()));
    ASSERT_EQ(stranger.Receive(300).size(), 1u);
    for (int i = 0; i < 5; ++i)
        stranger.Send(m_Port, RawKit::PongDatagram());
    int arrived = 0;
    for (const auto& packet : DrainHostile(*m_Server, 300))
        arrived += packet[0] == kIDPong;
    EXPECT_EQ(arrived, 1);
}

namespace
{
    // A UDP relay between a client and a server on loopback that can hold every datagram back for
    // a while, as a machine under load holds its threads back; it counts the client's datagrams.
    class DelayingRelay
    {
    public:
        explicit DelayingRelay(uint16_t serverPort) : m_Socket("127.0.0.1"), m_ServerPort(serverPort)
        {
            m_Thread = std::thread([this] { Run(); });
        }
        ~DelayingRelay()
        {
            m_Stop = true;
            m_Thread.join();
        }
        uint16_t GetPort() const { return m_Socket.GetPort(); }
        void SetDelay(int milliseconds) { m_DelayMs = milliseconds; }
        int ClientDatagrams() const { return m_ClientDatagrams; }
        void ResetCount() { m_ClientDatagrams = 0; }

    private:
        void Run()
        {
            struct Held
            {
                std::chrono::steady_clock::time_point due;
                uint16_t to;
                std::vector<uint8_t> bytes;
            };
            std::vector<Held> held;
            uint16_t clientPort = 0;
            while (!m_Stop)
            {
                for (RawKit::Datagrams::Received& datagram : m_Socket.ReceiveFrom(1, true))
                {
                    const bool fromServer = datagram.port == m_ServerPort;
                    if (!fromServer)
                    {
                        clientPort = datagram.port;
                        ++m_ClientDatagrams;
                    }
                    const uint16_t to = fromServer ? clientPort : m_ServerPort;
                    held.push_back({ std::chrono::steady_clock::now() + std::chrono::milliseconds(m_DelayMs.load()), to, std::move(datagram.bytes) });
                }
                const auto now = std::chrono::steady_clock::now();
                for (auto it = held.begin(); it != held.end();)
                {
                    if (it->due > now || it->to == 0)
                    {
                        ++it;
                        continue;
                    }
                    m_Socket.Send(it->to, it->bytes);
                    it = held.erase(it);
                }
            }
        }

        RawKit::Datagrams m_Socket;
        uint16_t m_ServerPort;
        std::atomic<int> m_DelayMs{ 0 };
        std::atomic<int> m_ClientDatagrams{ 0 };
        std::atomic<bool> m_Stop{ false };
        std::thread m_Thread;
    };
}

TEST_F(HostileKitPeer, ABurstAfterAConnectIsNotResentWhileTheMachineStallsAMoment)
{
    DelayingRelay relay(m_Port);
    PeerInterface* client = CreatePeer();
    ASSERT_TRUE(client->Startup(1, 0, 1, "127.0.0.1"));
    ASSERT_TRUE(client->Connect("127.0.0.1", relay.GetPort(), nullptr, 0));
    std::vector<std::vector<uint8_t>> accepted;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!HasHostile(accepted, kIDConnectionRequestAccepted) && std::chrono::steady_clock::now() < deadline)
        accepted = DrainHostile(*client, 20);
    ASSERT_TRUE(HasHostile(accepted, kIDConnectionRequestAccepted));
    SystemAddress server;
    server.SetIP("127.0.0.1");
    server.port = relay.GetPort();
    // The round trip is measured on the quick loopback first.
    for (int i = 0; i < 10; ++i)
    {
        const uint8_t warm[] = { 200, uint8_t(i) };
        ASSERT_TRUE(client->Send(warm, sizeof(warm), kHighPriority, kReliableOrdered, 0, server, false));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    DrainHostile(*m_Server, 200);

    // Then every datagram waits 20 ms each way while a burst goes out: a round trip of 40 ms, below
    // the floor of the retransmit time-out, so nothing is sent twice.
    relay.SetDelay(20);
    relay.ResetCount();
    std::vector<uint8_t> message(200, 7);
    message[0] = 201;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(client->Send(message.data(), message.size(), kHighPriority, kReliableOrdered, 0, server, false));
    int arrived = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (arrived < 20 && std::chrono::steady_clock::now() < until)
        for (const auto& packet : DrainHostile(*m_Server, 20))
            arrived += packet[0] == 201;
    EXPECT_EQ(arrived, 20);
    EXPECT_LE(relay.ClientDatagrams(), 8) << "the burst was resent before its acknowledgements could arrive";
    DestroyPeer(client);
}

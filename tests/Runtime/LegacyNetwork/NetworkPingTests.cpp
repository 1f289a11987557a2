// Pings through the network manager's queue and ping thread: a real echo of 127.0.0.1, an
// empty address, and the failures of a socket the test stands in; every end sets done.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/Sockets/IcmpEcho.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/PingTime.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // What the stand-in socket does; set by each case.
    struct SocketScript
    {
        NetKit::IcmpEchoSocket::OpenResult open = NetKit::IcmpEchoSocket::kOpened;
        long sent = long(NetKit::kEchoRequestSize);
        long received = -1;
    };
    SocketScript s_Script;

    class ScriptedSocket final : public NetKit::IcmpEchoSocket
    {
    public:
        OpenResult Open(const char*, int) override { return s_Script.open; }
        uint16_t GetIdentifier() const override { return 7; }
        long Send(const uint8_t*, size_t) override { return s_Script.sent; }
        long Receive(uint8_t*, size_t) override { return s_Script.received; }
        bool Close() override { return true; }
    };

    NetKit::IcmpEchoSocket* MakeScriptedSocket()
    {
        return new ScriptedSocket();
    }

    // The console prints of the ping thread.
    std::mutex s_ConsoleMutex;
    std::string s_Console;

    int CaptureConsole(LogType, const char* format, va_list args)
    {
        char text[512];
        const int length = std::vsnprintf(text, sizeof(text), format, args);
        std::lock_guard<std::mutex> lock(s_ConsoleMutex);
        s_Console += text;
        return length;
    }

    bool ConsoleContains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(s_ConsoleMutex);
        return s_Console.find(text) != std::string::npos;
    }

    class NetworkPingTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Console.clear();
            SetConsolePrintHook(&CaptureConsole);
        }
        void TearDown() override
        {
            SetConsolePrintHook(nullptr);
            NetKit::SetIcmpEchoSocketFactory(nullptr);
        }
        // Runs frames until the ping is done or the seconds are up.
        bool WaitForPing(PingTime& ping, double seconds)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < deadline)
            {
                m_Manager->NetworkFrameUpdate(0.0);
                if (ping.IsDone())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return ping.IsDone();
        }

        ScopedNetworkManager m_Manager;
        FakePeer m_Peer;
    };
}

TEST(IcmpEcho, TheRequestIsSixtyFourBytesOfXWithAChecksumThatSumsToZero)
{
    uint8_t request[NetKit::kEchoRequestSize];
    NetKit::BuildEchoRequest(request, 0x1234);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    EXPECT_EQ(request[4], 0x12);
    EXPECT_EQ(request[5], 0x34);
    EXPECT_EQ(request[8], 'X');
    EXPECT_EQ(request[62], 'X');
    EXPECT_EQ(request[63], 0);
    // The checksum over a message that holds its own checksum is zero.
    EXPECT_EQ(NetKit::InternetChecksum(request, sizeof(request)), 0);
    // The RFC 1071 example.
    const uint8_t example[] = { 0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7 };
    EXPECT_EQ(NetKit::InternetChecksum(example, sizeof(example)), uint16_t(~0xDDF2));
}

// A raw socket reads whole IPv4 packets: only an echo reply from the target with our identifier is
// taken, whatever length its header claims.
TEST(IcmpEcho, ARawPacketCountsOnlyAsTheTargetsReplyWithOurIdentifier)
{
    const uint8_t target[4] = { 10, 0, 0, 9 };
    uint32_t source = 0;
    std::memcpy(&source, target, sizeof(source));
    // A 20-byte header (version 4, length 5 words), then the reply: type 0, identifier 0x1234, two data bytes.
    std::vector<uint8_t> reply(20, 0);
    reply[0] = 0x45;
    std::memcpy(reply.data() + 12, target, 4);
    reply.insert(reply.end(), { 0, 0, 0, 0, 0x12, 0x34, 0, 0, 'X', 'X' });
    struct Case
    {
        const char* what;
        size_t byte;
        uint8_t value;
        size_t length;
        long expected;
    };
    const Case cases[] = {
        { "the reply", 0, 0x45, reply.size(), 10 },
        { "from another host", 15, 8, reply.size(), -1 },
        { "an echo request", 20, 8, reply.size(), -1 },
        { "another identifier", 25, 0x35, reply.size(), -1 },
        { "a header under 20 bytes", 0, 0x44, reply.size(), -1 },
        { "a header longer than the packet", 0, 0x4F, reply.size(), -1 },
        { "no room for the ICMP header", 0, 0x45, 27, -1 },
        { "shorter than an IP header", 0, 0x45, 12, -1 },
    };
    for (const Case& item : cases)
    {
        std::vector<uint8_t> packet = reply;
        packet[item.byte] = item.value;
        uint8_t out[64] = {};
        EXPECT_EQ(NetKit::ReadRawEchoReply(packet.data(), item.length, source, 0x1234, out, sizeof(out)), item.expected) << item.what;
        if (item.expected > 0)
        {
            EXPECT_EQ(out[9], 'X') << item.what;
        }
    }
    // A reply longer than the caller's room is cut to it.
    uint8_t small[4] = {};
    EXPECT_EQ(NetKit::ReadRawEchoReply(reply.data(), reply.size(), source, 0x1234, small, sizeof(small)), 4);
}

TEST_F(NetworkPingTest, LoopbackAnswersWithinTheSecond)
{
    m_Manager->UsePeer(&m_Peer);
    NetKit::IcmpEchoSocket* probe = NetKit::CreateIcmpEchoSocket();
    const bool opened = probe->Open("127.0.0.1", 1000) == NetKit::IcmpEchoSocket::kOpened;
    delete probe;
    if (!opened)
        GTEST_SKIP() << "this process may open neither a datagram ICMP socket (see net.ipv4.ping_group_range) nor a raw one";
    PingTime* ping = m_Manager->QueuePing("127.0.0.1");
    ASSERT_TRUE(WaitForPing(*ping, 1.5));
    EXPECT_GE(ping->GetTime(), 0);
    ping->Release();
}

TEST_F(NetworkPingTest, EveryFailureEndsThePingWithMinusOne)
{
    m_Manager->UsePeer(&m_Peer);
    NetKit::SetIcmpEchoSocketFactory(&MakeScriptedSocket);
    struct Case
    {
        const char* ip;
        SocketScript script;
        const char* logged;
    };
    const Case cases[] = {
        { "", {}, "No IP present in PingTime structure." },
        { "127.0.0.1", { NetKit::IcmpEchoSocket::kCreateFailed, 64, 64 }, "Ping: Error creating socket" },
        { "127.0.0.1", { NetKit::IcmpEchoSocket::kConnectFailed, 64, 64 }, "Ping: Error during connect" },
        { "127.0.0.1", { NetKit::IcmpEchoSocket::kOpened, 10, 64 }, "Ping: Error sending ICMP packet" },
        // The receive that times out.
        { "127.0.0.1", { NetKit::IcmpEchoSocket::kOpened, 64, -1 }, "Ping: Error receiving ICMP packet response. Possibly a timeout." },
        { "127.0.0.1", { NetKit::IcmpEchoSocket::kOpened, 64, 0 }, "Ping: Nothing to receive" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logged);
        s_Script = c.script;
        LogCapture log;
        PingTime* ping = m_Manager->QueuePing(c.ip);
        ASSERT_TRUE(WaitForPing(*ping, 2.0));
        EXPECT_EQ(ping->GetTime(), -1);
        ping->Release();
        // The thread has ended once the frame update can start the next ping; its print is in.
        while (m_Manager->IsPingRunning())
            std::this_thread::yield();
        EXPECT_TRUE(log.Contains(c.logged) || ConsoleContains(c.logged));
    }
    // A reply measures a time of 0 or more.
    s_Script = { NetKit::IcmpEchoSocket::kOpened, 64, 64 };
    PingTime* ping = m_Manager->QueuePing("127.0.0.1");
    ASSERT_TRUE(WaitForPing(*ping, 2.0));
    EXPECT_GE(ping->GetTime(), 0);
    ping->Release();
}

// A hostile client on loopback against the server program, with a bystander that joined first and
// only listens: every attack of the list below, after which the server still runs, printed no
// sanitizer report, holds its memory within a tenth of what it held before the floods, and the
// bystander got nothing the attacker was not allowed to send. The whole run stays well under a
// minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitWire.h"
#include "Runtime/LegacyNetwork/NetworkSettings.h"
#include "tests/Platform/NetKit/RawKitClient.h"
#include "tests/Runtime/LegacyNetwork/NetPeerBundle.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Runtime/LegacyNetwork/PeerProcess.h"
#include "tests/Support/TempFolder.h"

using NetPeerTesting::FreePort;
using NetPeerTesting::PeerProcess;

namespace
{
    constexpr NetKit::Time kEndOfTime = NetKit::Time(1) << 63;

    // A player spoken by hand: the kit's handshake, then the engine's client init.
    class HandPlayer
    {
    public:
        explicit HandPlayer(const char* bindAddress = "127.0.0.1") : m_Client(bindAddress) {}

        bool Join(uint16_t port, uint64_t guid, NetKit::Time clock = NetKit::GetTime())
        {
            if (!m_Client.Connect(port) || m_Client.Handshake(guid, clock).kind != NetKit::kHandshakeAccept)
                return false;
            m_Client.SendEngine({ 131, 0, 0, 0, 1 });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline)
            {
                m_Client.Service(20);
                for (const RawKit::Message& message : m_Client.Received())
                    if (message.channel == 0 && !message.data.empty() && message.data[0] == 129)
                        return true;
            }
            return false;
        }
        // Calls of the name that arrived, behind a timestamp or not.
        size_t CountCalls(const std::string& name)
        {
            size_t count = 0;
            for (const RawKit::Message& message : m_Client.Received())
            {
                if (message.channel != 0 || message.data.empty())
                    continue;
                size_t start = message.data[0] == NetKit::kIDTimestamp ? NetKit::kTimestampHeaderSize : 0;
                if (start >= message.data.size() || message.data[start] != NetKit::kIDRemoteProcedureCall)
                    continue;
                NetKit::RPCHeader header;
                std::string error;
                if (NetKit::DecodeRPCHeader(message.data.data() + start, message.data.size() - start, header, error) && header.name == name)
                    ++count;
            }
            return count;
        }
        // Identifiers of the engine messages that arrived, after a timestamp where there is one,
        // and the names of the calls.
        std::vector<std::string> Kinds()
        {
            std::vector<std::string> kinds;
            for (const RawKit::Message& message : m_Client.Received())
            {
                if (message.channel != 0 || message.data.empty())
                    continue;
                const size_t start =
                    message.data[0] == NetKit::kIDTimestamp && message.data.size() > NetKit::kTimestampHeaderSize ? NetKit::kTimestampHeaderSize : 0;
                NetKit::RPCHeader header;
                std::string error;
                std::string kind = std::to_string(message.data[start]);
                if (message.data[start] == NetKit::kIDRemoteProcedureCall &&
                    NetKit::DecodeRPCHeader(message.data.data() + start, message.data.size() - start, header, error))
                    kind = header.name;
                if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
                    kinds.push_back(kind);
            }
            std::sort(kinds.begin(), kinds.end());
            return kinds;
        }
        RawKit::Client& Kit() { return m_Client; }

    private:
        RawKit::Client m_Client;
    };

    std::vector<uint8_t> Instantiation(uint32_t lastGuidWord)
    {
        InstantiationRecord record;
        record.guid[3] = lastGuidWord;
        return EncodeInstantiation(record);
    }

    size_t CountLines(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }
}

TEST(HostilePeer, TheServerChangesNothingTheAttackerDoesNotOwnAndStaysUp)
{
    TempFolder folder;
    const std::string bundle = folder.Path() + "/bundle";
    ASSERT_TRUE(WriteNetPeerSyncBundle(bundle));
    const uint16_t port = FreePort();
    // The sanitizers' quarantine would hold freed memory and hide what the floods keep.
    const char* asan = std::getenv("ASAN_OPTIONS");
    PeerProcess server(folder.Path() + "/server",
        { "-bundlePath", bundle, "-frames", "1000000", "-netScenario", "sync", "-netServer", std::to_string(port) },
        { std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "quarantine_size_mb=8:thread_local_quarantine_size_kb=64" });
    ASSERT_TRUE(server.WaitForOutput("OnServerInitialized 0", 30)) << server.Output();
    const NetworkLimits limits;

    HandPlayer bystander;
    ASSERT_TRUE(bystander.Join(port, 1001)) << server.Output();
    HandPlayer attacker;
    ASSERT_TRUE(attacker.Join(port, 2002, kEndOfTime)) << server.Output();
    // The server's own instantiation of the scenario reaches the bystander first.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bystander.CountCalls("__RPCNetworkInstantiate") == 0 && std::chrono::steady_clock::now() < settle)
        bystander.Kit().Service(20);
    ASSERT_EQ(bystander.CountCalls("__RPCNetworkInstantiate"), 1u) << server.Output();
    attacker.Kit().Service(1500);
    bystander.Kit().Service(10);
    const long baseline = server.ResidentKilobytes();
    ASSERT_GT(baseline, 0);
    // Each flood leaves the server's memory within a tenth of what it was before it; what the
    // limits let the attacker keep (its share of the buffer, its objects alive) and what the later
    // legitimate players bring stay well within the coarse bound of the whole run.
    long before = baseline;
    auto settled = [&](const char* what) {
        attacker.Kit().Service(600);
        bystander.Kit().Service(10);
        EXPECT_TRUE(server.IsRunning()) << what << "\n" << server.Output();
        const long now = server.ResidentKilobytes();
        EXPECT_LE(now, before + before / 10) << what;
        EXPECT_LE(now, baseline + baseline * 4 / 10) << what;
        before = now;
    };

    // Clocks at the end of their range: a clock message with the most negative offset, then a
    // timestamped message and a call stamped at the end of time.
    NetKit::HandshakeMessage clock;
    clock.kind = NetKit::kHandshakeClock;
    clock.clockOffset = INT64_MIN;
    attacker.Kit().SendKit(NetKit::EncodeHandshake(clock));
    std::vector<uint8_t> stamped(NetKit::kTimestampHeaderSize);
    stamped[0] = NetKit::kIDTimestamp;
    NetKit::WriteBigEndian64(stamped.data() + 1, kEndOfTime);
    stamped.push_back(127);
    attacker.Kit().SendEngine(stamped);
    attacker.Kit().SendEngine(NetKit::EncodeRPC("__RPCRequestViewIDBatch", nullptr, 0, kEndOfTime, 0xFFFF));
    HandPlayer early;
    ASSERT_TRUE(early.Join(port, 3003, NetKit::Time(1) << 62));
    early.Kit().SendEngine(NetKit::EncodeRPC("__RPCNoSuchCall", nullptr, 0, kEndOfTime, 0xFFFF));
    early.Kit().Service(300);
    EXPECT_TRUE(server.IsRunning()) << server.Output();

    // The bystander's GUID on a second connection is refused, as already connected.
    {
        RawKit::Client thief;
        ASSERT_TRUE(thief.Connect(port));
        const NetKit::HandshakeMessage refusal = thief.Handshake(1001, NetKit::GetTime());
        EXPECT_EQ(refusal.kind, NetKit::kHandshakeRefuse);
        EXPECT_EQ(refusal.refusal, NetKit::kIDAlreadyConnected);
    }

    // Instantiations of the registered prefab naming no view IDs, far beyond the rate: few are
    // made and relayed; then rounds that would fill the server with objects.
    const auto floodStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 1500; ++i)
        attacker.Kit().SendEngine(Instantiation(4));
    settled("1,500 instantiations");
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < 2500; ++i)
            attacker.Kit().SendEngine(Instantiation(4));
        settled("2,500 instantiations");
    }
    bystander.Kit().Service(300);
    const auto floodSeconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - floodStart).count() + 2;
    const size_t relayed = bystander.CountCalls("__RPCNetworkInstantiate") - 1;
    EXPECT_LE(relayed, size_t(limits.instantiationsPerSecond * floodSeconds)) << floodSeconds << " s";

    // Rounds of buffered instantiations of an unknown asset, each with a spoofed "connection lost"
    // and a fresh client init: the kit's event is dropped, the second init refused, and the buffer
    // keeps at most the attacker's share.
    for (int round = 0; round < 6; ++round)
    {
        for (int i = 0; i < 1030; ++i)
            attacker.Kit().SendEngine(Instantiation(77));
        attacker.Kit().SendEngine({ NetKit::kIDConnectionLost });
        attacker.Kit().SendEngine({ 131, 0, 0, 0, 1 });
        settled("buffered instantiations and a spoofed loss");
    }
    // 100 requests for view-ID batches get at most the limit.
    for (int i = 0; i < 100; ++i)
        attacker.Kit().SendEngine(NetKit::EncodeRPC("__RPCRequestViewIDBatch", nullptr, 0, 0, 0xFFFF));
    // The kit's own events as messages, server-only messages and unknown calls by the thousand.
    for (uint8_t id : { 17, 14, 15, 16, 18, 21, 22, 23, 26, 28, 19 })
        attacker.Kit().SendEngine({ id });
    attacker.Kit().SendEngine({ 129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 50, 0, 0, 0, 0 });
    for (int i = 0; i < 3000; ++i)
        attacker.Kit().SendEngine(NetKit::EncodeRPC("__RPCNoSuchCall", nullptr, 0, 0, 0xFFFF));
    settled("kit events and unknown calls");
    EXPECT_LE(attacker.CountCalls("__RPCReceiveViewIDBatch"), size_t(limits.viewIDBatchesPerPlayer));
    EXPECT_EQ(bystander.CountCalls("__RPCReceiveViewIDBatch"), 0u);

    // A new player joins: it is replayed at most the attacker's share of buffered calls, and the
    // server's own.
    {
        HandPlayer late;
        const auto joining = std::chrono::steady_clock::now();
        ASSERT_TRUE(late.Join(port, 4004)) << server.Output();
        late.Kit().Service(1500);
        EXPECT_LE(late.CountCalls("__RPCNetworkInstantiate"), size_t(limits.bufferedCallsPerPlayer) + 1);
        EXPECT_LT(std::chrono::steady_clock::now() - joining, std::chrono::seconds(5));
    }

    // Out-of-band pings from a stranger are answered within the rate, no larger than they came;
    // its pongs reach nobody.
    {
        RawKit::Datagrams stranger("127.0.0.3");
        for (int i = 0; i < 100; ++i)
            stranger.Send(port, RawKit::PingDatagram());
        const auto pongs = stranger.Receive(300);
        EXPECT_LE(pongs.size(), size_t(limits.pingsPerSecondPerAddress));
        for (const auto& pong : pongs)
            EXPECT_LE(pong.size(), RawKit::PingDatagram().size());
        for (int i = 0; i < 1000; ++i)
            stranger.Send(port, RawKit::PongDatagram());
    }

    // Half-open connects, 40 at once and then 12 a second: a legitimate player joins within 2 s.
    {
        RawKit::Datagrams flood("127.0.0.2");
        for (int i = 0; i < 40; ++i)
            flood.SendConnect(port);
        std::atomic<bool> stop{ false };
        std::thread flooding([&] {
            while (!stop)
            {
                flood.SendConnect(port);
                std::this_thread::sleep_for(std::chrono::milliseconds(83));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        HandPlayer legitimate;
        const auto joining = std::chrono::steady_clock::now();
        const bool joined = legitimate.Join(port, 5005);
        const auto took = std::chrono::steady_clock::now() - joining;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        stop = true;
        flooding.join();
        EXPECT_TRUE(joined) << server.Output();
        EXPECT_LT(took, std::chrono::seconds(2));
        settled("half-open connects");
    }

    // Through all of it the bystander stayed a player and got only its init reply, the views'
    // state and the instantiations within the limits: none of the attacker's other messages.
    bystander.Kit().Service(300);
    EXPECT_TRUE(bystander.Kit().IsConnected());
    for (const std::string& kind : bystander.Kinds())
        EXPECT_TRUE(kind == "127" || kind == "128" || kind == "129" || kind == "__RPCNetworkInstantiate") << kind;
    const std::string output = server.Output();
    for (const char* kept : { "OnPlayerDisconnected 1\n", "OnPlayerDisconnected 2\n" })
        EXPECT_EQ(output.find(kept), std::string::npos) << "no player lost its record";
    EXPECT_EQ(CountLines(output, "OnPlayerConnected"), 5u) << output.substr(0, 4000);
    EXPECT_EQ(output.find("Received pong"), std::string::npos);
    EXPECT_LE(CountLines(output, "Unknown RPC function"), 4u);
    EXPECT_LE(CountLines(output, "Refused a network instantiation"), 6u);
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output.substr(0, 4000);
    EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << output.substr(0, 4000);
    EXPECT_LT(output.size(), size_t(2) << 20) << "the server's log stays small";
    EXPECT_TRUE(server.IsRunning());
    server.Kill();
}

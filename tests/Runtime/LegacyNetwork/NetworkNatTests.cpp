// Around NAT on loopback: the punch-through through the facilitator service and its faults, the
// connection tester against the tester service, and the internal-address connect over the kit's
// out-of-band ping; the results a peer must not act on, over the stand-in peer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NatPunchthrough.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/LegacyNetwork/ConnectionTester.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkSettings.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/NetServices/ConnectionTesterService.h"
#include "tests/Support/NetServices/FacilitatorService.h"

using namespace NetKit;

namespace
{
    // Network time in whole seconds. It moves only when a test adds to it, so the real waiting in
    // PumpUntil never brings a network timeout nearer.
    int64_t s_NatNow = 5000;
    int64_t NatTestClock()
    {
        return s_NatNow;
    }

    // A kit peer of the test's own, with the punch-through plugin: the server side.
    struct NatPeer
    {
        NatPeer() : peer(CreatePeer())
        {
            // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a
            // constructor. No fixed port is named, so tests ask Port() for the one in use.
            EXPECT_TRUE(peer->Startup(4, 0, 1, "127.0.0.1"));
            peer->AttachPlugin(&nat);
        }
        ~NatPeer()
        {
            // The plugin is a member and is destroyed only after this body, while the peer goes in
            // the next statement. It is detached first, so the peer never shuts down with the
            // plugin still attached.
            peer->DetachPlugin(&nat);
            DestroyPeer(peer);
        }
        uint16_t Port() const { return peer->GetExternalID(kUnassignedSystemAddress).port; }
        // The identifiers of what arrived since the last call.
        std::vector<int> Drain()
        {
            std::vector<int> ids;
            while (Packet* packet = peer->Receive())
            {
                // An empty packet is recorded as -1, which matches no message identifier and
                // avoids reading a byte that is not there.
                ids.push_back(packet->length > 0 ? packet->data[0] : -1);
                // The byte after the identifier tells the sides apart: 0 marks the side that did
                // not ask for the punch-through. The length check comes first, so a bare
                // identifier leaves the flag as it was.
                if (packet->length > 1 && packet->data[0] == kIDNatPunchthroughSucceeded)
                    accepted = packet->data[1] == 0;
                peer->DeallocatePacket(packet);
            }
            return ids;
        }
        PeerInterface* peer;
        NatPunchthroughClient nat;
        // Stays false until a success message with a second byte of 0 arrives; a later success
        // message overwrites it.
        bool accepted = false;
    };

    class NetworkNatTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The clock is a static shared by the whole fixture, so each test puts it back to 5000
            // before the manager reads it.
            s_NatNow = 5000;
            SetNetworkClock(&NatTestClock);
            Renew();
        }

        // A fresh manager in slot 13, for a case of its own.
        void Renew()
        {
            // The old manager has to be gone before the next is built. With the assignment alone,
            // make_unique would run first and two managers would exist for a moment.
            m_Scope.reset();
            m_Scope = std::make_unique<ScopedNetworkManager>();
            m_Network = &m_Scope->Get();
            m_Network->SetBindAddress("127.0.0.1");
            m_Network->SetDebugLevel(1);
            // The recorder is static and outlives the manager. Left uncleared, a message from an
            // earlier case could satisfy the wait of the next one.
            NetworkMessageRecorder::s_Messages.clear();
            m_RawSeen.clear();
            m_Log.Clear();
        }
        // The clock hook is not tied to the fixture, so it is taken out here to keep later tests
        // off this frozen clock.
        void TearDown() override { SetNetworkClock(nullptr); }

        // Runs the manager's frames (and the raw peer's receive) until the condition holds, at
        // most 9 seconds.
        bool PumpUntil(const std::function<bool()>& done, NatPeer* raw = nullptr)
        {
            // This limit uses real time, not the network clock, since the loopback services answer
            // in real time while s_NatNow stands still.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(9);
            while (std::chrono::steady_clock::now() < deadline)
            {
                // One frame runs, then the raw peer is drained, and only then is the condition
                // read, so it sees what this very pass brought in.
                m_Network->NetworkFrameUpdate(0.0);
                if (raw != nullptr)
                    for (int id : raw->Drain())
                        m_RawSeen.push_back(id);
                if (done())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return false;
        }

        // Looks through everything collected since the last clear, not just the latest pass, so a
        // message that came early still counts.
        bool RawSaw(int id) const { return std::find(m_RawSeen.begin(), m_RawSeen.end(), id) != m_RawSeen.end(); }

        // A raw server connected to the facilitator.
        void JoinFacilitator(NatPeer& server, const FacilitatorService& facilitator)
        {
            // The server joins first because the manager later names it only by its GUID, and the
            // facilitator must already know that peer to broker the attempt.
            ASSERT_TRUE(server.peer->Connect("127.0.0.1", facilitator.GetPort(), nullptr, 0));
            ASSERT_TRUE(PumpUntil([&] { return RawSaw(kIDConnectionRequestAccepted); }, &server));
        }

        // Declared before m_Scope and therefore destroyed after it, so the capture is still there
        // while the last manager shuts down.
        LogCapture m_Log;
        std::unique_ptr<ScopedNetworkManager> m_Scope;
        // Points into m_Scope and owns nothing. Renew replaces it, so a copy taken before that
        // call must not be used afterwards.
        NetworkManager* m_Network = nullptr;
        std::vector<int> m_RawSeen;
    };
}

TEST_F(NetworkNatTest, APunchthroughThroughTheFacilitatorEndsInTheHandshake)
{
    FacilitatorService facilitator;
    ASSERT_TRUE(facilitator.Start());
    NatPeer server;
    JoinFacilitator(server, facilitator);
    m_Network->SetFacilitatorAddress(facilitator.GetAddress());
    // The 0 only says that the attempt has begun; its outcome arrives during the frames that
    // follow.
    ASSERT_EQ(m_Network->ConnectThroughNat(server.peer->GetGuid(), ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return RawSaw(131); }, &server));
    EXPECT_TRUE(server.accepted) << "the server heard of the punch-through as the side that did not ask";
    EXPECT_TRUE(RawSaw(kIDNewIncomingConnection));
    EXPECT_EQ(facilitator.BrokeredCount(), 1);
    EXPECT_TRUE(m_Log.Contains("Connected to facilitator at " + facilitator.GetAddress().ToString()));
    EXPECT_TRUE(m_Log.Contains("Successfully performed NAT punchthrough to 127.0.0.1:" + std::to_string(server.Port())));
    // The test gave the manager a GUID and no address, so this port can only have been learned
    // through the punch-through.
    EXPECT_EQ(m_Network->GetServerAddress().port, server.Port());
    EXPECT_FALSE(m_Network->IsPunchthroughPending());
}

TEST_F(NetworkNatTest, TheFacilitatorsFaultsReachScripts)
{
    struct Case
    {
        FacilitatorService::Fault fault;
        const char* message;
        const char* error;
    };
    // Each row pairs a fault with the script message, whose number is the failure code, and with a
    // fragment of the log line. The first fragment stops before the port, which differs from run
    // to run.
    const Case cases[] = {
        { FacilitatorService::kTargetNotConnected, "OnFailedToConnect 69", "not connected to NAT facilitator 127.0.0.1:" },
        { FacilitatorService::kConnectionToTargetLost, "OnFailedToConnect 71", "lost" },
        { FacilitatorService::kPunchthroughFailed, "OnFailedToConnect 73", "Initiating NAT punchthrough attempt to target" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        Renew();
        FacilitatorService facilitator(c.fault);
        ASSERT_TRUE(facilitator.Start());
        NatPeer server;
        JoinFacilitator(server, facilitator);
        m_Network->SetFacilitatorAddress(facilitator.GetAddress());
        ASSERT_EQ(m_Network->ConnectThroughNat(server.peer->GetGuid(), ""), 0);
        ASSERT_TRUE(PumpUntil([&] { return NetworkMessageRecorder::Has(c.message); }, &server));
        EXPECT_TRUE(m_Log.Contains(c.error));
        EXPECT_FALSE(m_Network->IsPunchthroughPending());
        // Only in this case is the target expected to get a message of its own. It may come after
        // the script message, hence a second wait.
        if (c.fault == FacilitatorService::kPunchthroughFailed)
        {
            EXPECT_TRUE(PumpUntil([&] { return RawSaw(kIDNatPunchthroughFailed); }, &server)) << "the target hears of it too";
        }
    }
}

TEST_F(NetworkNatTest, PunchthroughResultsNobodyAskedForChangeNothing)
{
    FakePeer peer;
    m_Network->UsePeer(&peer);
    m_Network->SetDebugLevel(1);
    const SystemAddress stranger = LoopbackAddress(6001);
    struct Case
    {
        std::vector<uint8_t> packet;
        const char* logged;
    };
    // In a success message the byte after the identifier is 1 for the asking side and 0 for the
    // target. With no attempt pending, the 1 is ignored and the 0 is merely logged. The last three
    // rows end too early: 69 with two bytes after its identifier, 74 and 73 with none.
    const Case cases[] = {
        // The target side of a failed attempt: logged, nothing for scripts.
        { { kIDNatPunchthroughFailed, 0x00 }, "Receiving NAT punchthrough attempt from target 1 failed" },
        { { kIDNatPunchthroughSucceeded, 1 }, "Ignored a NAT punch-through result from 127.0.0.1:6001: no punch-through was asked for" },
        { { kIDNatPunchthroughSucceeded, 0 }, "Successfully accepted NAT punchthrough connection from 127.0.0.1:6001" },
        { { kIDNatPunchthroughSucceeded }, "Dropped a NAT message 74 from 127.0.0.1:6001: it is too short" },
        { { kIDNatTargetNotConnected, 1, 2 }, "Dropped a NAT message 69 from 127.0.0.1:6001: it is too short" },
        { { kIDNatPunchthroughFailed }, "Dropped a NAT message 73 from 127.0.0.1:6001: it is too short" },
    };
    ASSERT_TRUE(m_Network->InitializeServer(4, 7000));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logged);
        // A capture per case, so the expected line has to come from this packet and not from an
        // earlier row.
        LogCapture log;
        NetworkMessageRecorder::s_Messages.clear();
        peer.Queue(c.packet, stranger);
        m_Network->NetworkFrameUpdate(0.0);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(NetworkMessageRecorder::s_Messages.empty());
        EXPECT_TRUE(m_Network->GetServerAddress().IsUnassigned());
    }
}

TEST_F(NetworkNatTest, TheTestersAnswersBecomeStatuses)
{
    struct Case
    {
        int natType;
        int32_t status;
    };
    // Types 0 to 4 each get a status of their own, for example 4 becomes 6. Type 5 is not accepted
    // and ends in -2, while -1 ends in 3, the status the unreachable case expects further down.
    const Case cases[] = { { 0, 2 }, { 1, 7 }, { 2, 8 }, { 3, 5 }, { 4, 6 }, { 5, -2 }, { -1, 3 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.natType);
        Renew();
        ConnectionTesterService::Behaviour behaviour;
        behaviour.natType = c.natType;
        ConnectionTesterService tester(behaviour);
        ASSERT_TRUE(tester.Start());
        m_Network->SetTesterAddress(tester.GetAddress());
        // -1 means that the test is still running, which is why the wait below ends on any other
        // value.
        ASSERT_EQ(m_Network->StartConnectionTest(true), -1);
        ASSERT_TRUE(PumpUntil([&] { return m_Network->GetTesterStatus() != -1; }));
        EXPECT_EQ(m_Network->GetTesterStatus(), c.status);
        // Compared with a bool, so the line must appear for type 5 and must be absent for every
        // other type.
        EXPECT_EQ(m_Log.Contains("Connection Tester returned invalid NAT type."), c.natType == 5);
        EXPECT_EQ(m_Network->GetConnectionTester()->GetPhase(), 0);
        // A test in place answers its status without starting another.
        EXPECT_EQ(m_Network->StartConnectionTest(true), c.status);
    }
}

TEST_F(NetworkNatTest, ASilentTesterTimesOutOnceAfterSixtySeconds)
{
    ConnectionTesterService::Behaviour behaviour;
    behaviour.silent = true;
    ConnectionTesterService tester(behaviour);
    ASSERT_TRUE(tester.Start());
    m_Network->SetTesterAddress(tester.GetAddress());
    ASSERT_EQ(m_Network->StartConnectionTest(true), -1);
    // The clock is moved only once the test is under way, so the sixty seconds are counted from
    // 5000.
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains("Starting NAT connection test."); }));
    // At 5060 exactly sixty seconds have passed and the test still runs; the limit must be
    // exceeded, which happens at 5061.
    s_NatNow += 60;
    m_Network->NetworkFrameUpdate(0.0);
    EXPECT_EQ(m_Network->GetTesterStatus(), -1) << "sixty seconds are not over yet";
    s_NatNow += 1;
    m_Network->NetworkFrameUpdate(0.0);
    EXPECT_EQ(m_Network->GetTesterStatus(), -2);
    // A further hundred seconds must neither log the timeout again nor change the status.
    s_NatNow += 100;
    m_Network->NetworkFrameUpdate(0.0);
    EXPECT_EQ(m_Log.Count("Timeout during connection test"), 1);
    EXPECT_EQ(m_Network->GetTesterStatus(), -2);
}

TEST_F(NetworkNatTest, TheTesterReachingTheExternalPortEndsTheTestWithTwo)
{
    ASSERT_TRUE(m_Network->InitializeServer(4, 0));
    struct Case
    {
        bool connectBack;
        int32_t status;
    };
    for (const Case& c : { Case{ true, 2 }, Case{ false, 3 } })
    {
        SCOPED_TRACE(c.connectBack ? "connects back" : "unreachable");
        ConnectionTesterService::Behaviour behaviour;
        behaviour.connectBack = c.connectBack;
        ConnectionTesterService tester(behaviour);
        ASSERT_TRUE(tester.Start());
        m_Network->SetTesterAddress(tester.GetAddress());
        ASSERT_EQ(m_Network->StartConnectionTest(false), -1);
        ASSERT_TRUE(PumpUntil([&] { return m_Network->GetTesterStatus() != -1; }));
        EXPECT_EQ(m_Network->GetTesterStatus(), c.status);
        EXPECT_TRUE(m_Log.Contains("Connection Tester requesting test on external IP and port " + std::to_string(m_Network->GetOwnExternalPort())));
        EXPECT_EQ(m_Network->GetConnectionTester()->GetPhase(), 0);
        // The tester's connection back must not be reported as an ordinary new connection.
        EXPECT_FALSE(m_Log.Contains("New connection established"));
        // Renewed at the end of the pass, since the first server was started before the loop. The
        // new manager has no server yet, so one is started for the next case.
        Renew();
        ASSERT_TRUE(m_Network->InitializeServer(4, 0));
    }
}

TEST_F(NetworkNatTest, TheTesterNeedsAnAddress)
{
    // Without an address the call fails at once with -2 and does not even create a tester.
    EXPECT_EQ(m_Network->StartConnectionTest(true), -2);
    EXPECT_TRUE(m_Log.Contains("The connection tester address is not set; it has no default host."));
    EXPECT_EQ(m_Network->GetConnectionTester(), nullptr);
}

TEST_F(NetworkNatTest, APongFromAnInternalAddressConnectsAndSilenceGivesUpAfterFiveSeconds)
{
    NatPeer server;
    // True means that the pings are out and the connect is pending; the connection itself waits
    // for a pong.
    ASSERT_TRUE(m_Network->ConnectInternally({ "127.0.0.1" }, server.Port(), ""));
    EXPECT_TRUE(m_Network->IsInternalConnectPending());
    ASSERT_TRUE(PumpUntil([&] { return RawSaw(131); }, &server));
    EXPECT_TRUE(m_Log.Contains("Received pong from 127.0.0.1:" + std::to_string(server.Port())));
    EXPECT_FALSE(m_Network->IsInternalConnectPending());

    // A pong while nothing waits only logs.
    m_Log.Clear();
    m_RawSeen.clear();
    NetworkMessageRecorder::s_Messages.clear();
    NatPeer other;
    // Pinging through the peer directly bypasses ConnectInternally, so the pong arrives with no
    // connect pending.
    ASSERT_TRUE(m_Network->GetPeer()->Ping("127.0.0.1", other.Port()));
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains("Received pong from 127.0.0.1:" + std::to_string(other.Port())); }, &other));
    EXPECT_FALSE(RawSaw(kIDNewIncomingConnection));
    EXPECT_TRUE(NetworkMessageRecorder::s_Messages.empty());

    // Nobody answers: five seconds of the clock, then the failure.
    Renew();
    // The peer is destroyed when the lambda returns, which leaves a port number that was just in
    // use and now has nobody to answer.
    const uint16_t closed = [] {
        NatPeer gone;
        return gone.Port();
    }();
    ASSERT_TRUE(m_Network->ConnectInternally({ "127.0.0.1" }, closed, ""));
    // At 5005 the connect still waits, and at 5006 it gives up: the five seconds must be exceeded,
    // not just reached.
    s_NatNow += 5;
    m_Network->NetworkFrameUpdate(0.0);
    EXPECT_TRUE(m_Network->IsInternalConnectPending());
    s_NatNow += 1;
    m_Network->NetworkFrameUpdate(0.0);
    EXPECT_FALSE(m_Network->IsInternalConnectPending());
    EXPECT_TRUE(m_Log.Contains("Unable to connect internally to NAT target(s), no response."));
    // The whole list is compared, so the failure must reach scripts exactly once and with nothing
    // beside it.
    EXPECT_EQ(NetworkMessageRecorder::s_Messages, std::vector<std::string>{ "OnFailedToConnect -5" });
}

TEST_F(NetworkNatTest, AnInternalAddressConnectGoesOnlyToAHostItPinged)
{
    // A port without an answer keeps the connect pending, and as the clock is not moved here it
    // cannot time out either.
    const uint16_t closed = [] {
        NatPeer gone;
        return gone.Port();
    }();
    NatPeer stranger;
    ASSERT_TRUE(m_Network->ConnectInternally({ "127.0.0.1" }, closed, ""));
    // Another host's pong arrives while the connect waits: it is not taken for the answer.
    ASSERT_TRUE(m_Network->GetPeer()->Ping("127.0.0.1", stranger.Port()));
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains("it is not one of the hosts pinged"); }, &stranger));
    EXPECT_TRUE(m_Network->IsInternalConnectPending());
    // Half a second in which a connect to the stranger would have reached it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // The wait ends on a connection or when the half second is over, and returns true either way.
    // The second RawSaw tells the two apart, so running out of time passes and only a connection
    // fails.
    EXPECT_FALSE(PumpUntil([&] { return RawSaw(kIDNewIncomingConnection) || std::chrono::steady_clock::now() > until; }, &stranger) &&
                 RawSaw(kIDNewIncomingConnection));
}

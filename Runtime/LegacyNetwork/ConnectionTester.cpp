/*
 * Runs one connection test over a peer of its own and boils the tester's answer down to a status
 * number. Start opens the connection, and Update must then be polled: it reads the peer's packets,
 * and the accepted connection triggers StartTest, which sends the question that fits the phase. A
 * result or a failure reported by packet goes through SetStatus, which stores the status, sets the
 * phase to 0 and shuts the peer down. Phase 0 therefore means that no test is running, and Update
 * then just hands back the stored status.
 */
#include "Runtime/LegacyNetwork/ConnectionTester.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkSettings.h"

namespace
{
    constexpr uint32_t kTesterShutdownBlockMs = 200;
    constexpr int kTesterThreadSleepMs = 1;

    // NAT types 0 to 4 as the tester numbers them.
    const int32_t kStatusOfNatType[] = { kConnectionTestPublicIPIsConnectable, kConnectionTestNATPunchthroughFullCone,
        kConnectionTestNATPunchthroughAddressRestrictedCone, kConnectionTestLimitedNATPunchthroughPortRestricted,
        kConnectionTestLimitedNATPunchthroughSymmetric };
}

// The time limit of Update counts from construction, not from Start, so a tester should be started
// soon after it is made.
ConnectionTester::ConnectionTester(const NetKit::SystemAddress& tester, int32_t phase)
    : m_Status(kConnectionTestUndetermined)
    , m_Phase(phase)
    , m_Peer(NetKit::CreatePeer())
    , m_NatTypeDetection(ORVIX_NEW(NetKit::NatTypeDetectionClient, kMemNetwork)())
    , m_Tester(tester)
    , m_StartTime(GetNetworkSeconds())
{
    m_Peer->AttachPlugin(m_NatTypeDetection);
}

ConnectionTester::~ConnectionTester()
{
    // The plugin was attached by pointer, so it has to leave the peer before it is deleted; the
    // peer itself goes last.
    m_Peer->DetachPlugin(m_NatTypeDetection);
    ORVIX_DELETE(m_NatTypeDetection, kMemNetwork);
    NetKit::DestroyPeer(m_Peer);
}

bool ConnectionTester::Start(const std::string& bindAddress)
{
    // Success here means that the attempt is under way. Whether the tester accepted it arrives
    // later as a packet in Update.
    if (!m_Peer->Startup(1, 0, kTesterThreadSleepMs, bindAddress.c_str()) || !m_Peer->Connect(m_Tester.IPText().c_str(), m_Tester.port, nullptr, 0))
    {
        ErrorString(Format("Failed to connect to connection tester at %s", m_Tester.ToString().c_str()));
        m_Status = kConnectionTestError;
        // With phase 0 Update neither times out nor waits for packets; it returns the error at
        // once.
        m_Phase = 0;
        return false;
    }
    return true;
}

void ConnectionTester::SetStatus(int32_t status)
{
    m_Status = status;
    m_Phase = 0;
    m_Peer->Shutdown(kTesterShutdownBlockMs, 0, NetKit::kLowPriority);
}

void ConnectionTester::Finish(int32_t status)
{
    SetStatus(status);
}

void ConnectionTester::StartTest()
{
    if (m_Phase == 1)
    {
        NetworkLogInfo("Starting NAT connection test.");
        m_NatTypeDetection->DetectNATType(m_Tester);
        return;
    }
    NetworkManager* network = GetNetworkManagerPtr();
    // Without a network manager the request still goes out, with port 0.
    const uint16_t port = network != nullptr ? network->GetOwnExternalPort() : 0;
    NetKit::BitStream request;
    request.Write(kIDConnectionTestRequest);
    request.Write(port);
    m_Peer->Send(request, NetKit::kHighPriority, NetKit::kReliable, 0, m_Tester, false);
    NetworkLogInfo(Format("Connection Tester requesting test on external IP and port %d", int(port)));
}

int32_t ConnectionTester::Update()
{
    // Measured in whole seconds: a test created at second 100 still runs at 160 and times out at
    // 161. The test on the phase keeps a finished result from being overwritten by a late timeout.
    if (m_Phase > 0 && GetNetworkSeconds() - m_StartTime > kTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        m_Phase = 0;
        m_Peer->Shutdown(kTesterShutdownBlockMs, 0, NetKit::kLowPriority);
        m_Status = kConnectionTestError;
        return m_Status;
    }
    if (!m_Peer->IsActive() || m_Phase <= 0)
        return m_Status;
    // SetStatus in a handler sets the phase to 0, which ends the loop; packets still queued after
    // the deciding one are left unread.
    while (m_Phase > 0 && m_Peer->IsActive())
    {
        NetKit::Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        const std::string senderText = packet->systemAddress.ToString();
        // An empty packet gets -1, which matches no case: it is logged by the default branch and
        // the test goes on waiting.
        const int identifier = packet->length > 0 ? packet->data[0] : -1;
        switch (identifier)
        {
            case NetKit::kIDConnectionRequestAccepted:
                StartTest();
                break;
            case NetKit::kIDConnectionAttemptFailed:
                NetworkLogInfo(Format("Failed to connect to connection tester at %s", senderText.c_str()));
                SetStatus(kConnectionTestError);
                break;
            case NetKit::kIDAlreadyConnected:
                NetworkLogInfo("Already connected to connection tester, attempting to trigger new test.");
                StartTest();
                break;
            case NetKit::kIDNoFreeIncomingConnections:
                NetworkLogError("The connection tester is not accepting new connections, test finished.");
                SetStatus(kConnectionTestError);
                break;
            case NetKit::kIDDisconnectionNotification:
                NetworkLogInfo("Disconnected from connection tester.");
                SetStatus(kConnectionTestError);
                break;
            case NetKit::kIDConnectionLost:
                NetworkLogError("Lost connection to connection tester.");
                SetStatus(kConnectionTestError);
                break;
            case NetKit::kIDConnectionBanned:
                NetworkLogInfo("The connection tester has banned this connection.");
                SetStatus(kConnectionTestError);
                break;
            case NetKit::kIDNatTypeDetectionResult:
            {
                // The type is the byte after the identifier. Type 1 becomes status 7 (full cone),
                // while type 5 or a missing byte is outside the table and ends the test with an
                // error.
                const int type = packet->length > 1 ? packet->data[1] : -1;
                if (type >= 0 && type < int(sizeof(kStatusOfNatType) / sizeof(kStatusOfNatType[0])))
                {
                    SetStatus(kStatusOfNatType[type]);
                }
                else
                {
                    SetStatus(kConnectionTestError);
                    NetworkLogError("Connection Tester returned invalid NAT type.");
                }
                break;
            }
            case kIDConnectionTestUnreachable:
                SetStatus(kConnectionTestPublicIPPortBlocked);
                break;
            default:
                NetworkLogInfo(Format("Received invalid message type %d from connection tester at %s", identifier, senderText.c_str()));
                break;
        }
        m_Peer->DeallocatePacket(packet);
    }
    return m_Status;
}

// The connection test: a kit peer of its own that asks a connection-test service what kind of NAT
// this host is behind (phase 1) or whether the network manager's external port can be reached
// (any later phase), and turns the answer into a status for scripts.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/NetKit/NatPunchthrough.h"
#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    class PeerInterface;
}

// The statuses a test ends with; -1 while none ended.
enum ConnectionTestStatus
{
    kConnectionTestError = -2,
    kConnectionTestUndetermined = -1,
    kConnectionTestPublicIPIsConnectable = 2,
    kConnectionTestPublicIPPortBlocked = 3,
    kConnectionTestLimitedNATPunchthroughPortRestricted = 5,
    kConnectionTestLimitedNATPunchthroughSymmetric = 6,
    kConnectionTestNATPunchthroughFullCone = 7,
    kConnectionTestNATPunchthroughAddressRestrictedCone = 8,
};

class ConnectionTester
{
public:
    static constexpr uint8_t kIDConnectionTestRequest = 253;
    static constexpr uint8_t kIDConnectionTestUnreachable = 254;
    static constexpr int64_t kTimeoutSeconds = 60;

    // Phase 1 detects the NAT type; any later phase tests the external port.
    ConnectionTester(const NetKit::SystemAddress& tester, int32_t phase);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Starts the peer (bound to the address, empty: every interface) and connects to the tester;
    // false, with the status -2, when either is refused.
    bool Start(const std::string& bindAddress);
    int32_t Update();
    // Ends the test with the status (the tester reached the network manager's peer).
    void Finish(int32_t status);

    const NetKit::SystemAddress& GetAddress() const { return m_Tester; }
    int32_t GetStatus() const { return m_Status; }
    int32_t GetPhase() const { return m_Phase; }
    NetKit::PeerInterface* GetPeer() const { return m_Peer; }

private:
    void StartTest();
    void SetStatus(int32_t status);

    int32_t m_Status;
    int32_t m_Phase;
    NetKit::PeerInterface* m_Peer;
    NetKit::NatPunchthroughClient m_NatClient;
    NetKit::NatTypeDetectionClient* m_NatTypeDetection;
    NetKit::SystemAddress m_Tester;
    int64_t m_StartTime;
};

// The kit's NAT plugins: the punch-through client, which asks a facilitator to open a path to a
// peer named by its GUID, and the NAT-type detection client, which asks a connection tester what
// kind of NAT this host is behind. Their messages are ours (README.md); every reader is bounded by
// its packet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    enum NatMessageID : uint8_t
    {
        // To the facilitator: the target's 64-bit GUID.
        kIDNatPunchthroughRequest = 67,
        // From the facilitator: the other side's address, its GUID and a byte 1 for the side that
        // asked; the plugin turns it into 74 from that address.
        kIDNatConnectAt = 68,
        // From the facilitator: the target's GUID.
        kIDNatTargetNotConnected = 69,
        kIDNatConnectionToTargetLost = 71,
        // From the facilitator: one bit, 1 for the side that asked.
        kIDNatPunchthroughFailed = 73,
        // Byte 1 is 1 for the side that asked.
        kIDNatPunchthroughSucceeded = 74,
        // To the tester; answered by 108 and a type byte.
        kIDNatTypeDetectionRequest = 106,
        kIDNatTypeDetectionResult = 108,
    };

    // The 68 message: false for another identifier or a short packet.
    bool ReadNatConnectAt(const uint8_t* data, size_t length, SystemAddress& other, uint64_t& otherGuid, bool& initiator);
    // The GUID after the identifier of 69 and 71.
    bool ReadNatTargetGuid(const uint8_t* data, size_t length, uint64_t& guid);

    class NatPunchthroughClient : public Plugin
    {
    public:
        void OnAttach(PeerInterface& peer) override { m_Peer = &peer; }
        void OnDetach(PeerInterface& peer) override;
        // Turns the facilitator's 68 into 74 from the other side; a malformed 68 is dropped.
        bool OnReceive(PeerInterface& peer, Packet& packet) override;
        bool IsAttached() const { return m_Peer != nullptr; }

        bool OpenNAT(const NetKitGUID& target, const SystemAddress& facilitator);

    private:
        PeerInterface* m_Peer = nullptr;
    };

    class NatTypeDetectionClient : public Plugin
    {
    public:
        void OnAttach(PeerInterface& peer) override { m_Peer = &peer; }
        void OnDetach(PeerInterface& peer) override;
        bool IsAttached() const { return m_Peer != nullptr; }

        bool DetectNATType(const SystemAddress& tester);

    private:
        PeerInterface* m_Peer = nullptr;
    };
}

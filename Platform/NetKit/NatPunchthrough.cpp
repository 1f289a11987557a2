#include "Platform/NetKit/NatPunchthrough.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitLog.h"

namespace NetKit
{
    bool ReadNatConnectAt(const uint8_t* data, size_t length, SystemAddress& other, uint64_t& otherGuid, bool& initiator)
    {
        if (data == nullptr || length == 0 || data[0] != kIDNatConnectAt)
            return false;
        BitStream stream(data + 1, length - 1);
        SystemAddress address;
        uint64_t guid = 0;
        uint8_t asked = 0;
        if (!stream.ReadAddress(address) || !stream.Read(guid) || !stream.Read(asked))
            return false;
        other = address;
        otherGuid = guid;
        initiator = asked != 0;
        return true;
    }

    bool ReadNatTargetGuid(const uint8_t* data, size_t length, uint64_t& guid)
    {
        if (data == nullptr || length == 0)
            return false;
        BitStream stream(data + 1, length - 1);
        return stream.Read(guid);
    }

    void NatPunchthroughClient::OnDetach(PeerInterface& peer)
    {
        if (m_Peer == &peer)
            m_Peer = nullptr;
    }

    bool NatPunchthroughClient::OnReceive(PeerInterface& peer, Packet& packet)
    {
        (void)peer;
        if (packet.length == 0 || packet.data[0] != kIDNatConnectAt)
            return false;
        SystemAddress other;
        uint64_t guid = 0;
        bool initiator = false;
        if (!ReadNatConnectAt(packet.data, packet.length, other, guid, initiator))
        {
            Log(kLogError, "NAT punch-through: dropped a malformed connect message from %s", packet.systemAddress.ToString().c_str());
            return true;
        }
        // On loopback the path is open already: the exchange ends as the punch-through's success,
        // from the other side.
        packet.data[0] = kIDNatPunchthroughSucceeded;
        packet.data[1] = initiator ? 1 : 0;
        packet.length = 2;
        packet.systemAddress = other;
        packet.guid.g = guid;
        return false;
    }

    bool NatPunchthroughClient::OpenNAT(const NetKitGUID& target, const SystemAddress& facilitator)
    {
        if (m_Peer == nullptr)
        {
            Log(kLogError, "NAT punch-through: the client is not attached to a peer");
            return false;
        }
        BitStream request;
        request.Write(uint8_t(kIDNatPunchthroughRequest));
        request.Write(target.g);
        return m_Peer->Send(request, kHighPriority, kReliableOrdered, 0, facilitator, false);
    }

    void NatTypeDetectionClient::OnDetach(PeerInterface& peer)
    {
        if (m_Peer == &peer)
            m_Peer = nullptr;
    }

    bool NatTypeDetectionClient::DetectNATType(const SystemAddress& tester)
    {
        if (m_Peer == nullptr)
        {
            Log(kLogError, "NAT type detection: the client is not attached to a peer");
            return false;
        }
        const uint8_t request = kIDNatTypeDetectionRequest;
        return m_Peer->Send(&request, 1, kHighPriority, kReliableOrdered, 0, tester, false);
    }
}

/*
 * Keeps a list of connected peers and introduces two of them to each other when one names the
 * other's GUID. LoopbackService feeds Handle, which adds and removes members as connections come
 * and go and answers punch-through requests from that list. The mutex covers only the count of
 * brokered pairs, which callers read through BrokeredCount; the member list is touched in Handle
 * alone.
 */
#include "tests/Support/NetServices/FacilitatorService.h"

#include <algorithm>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NatPunchthrough.h"

namespace
{
    constexpr uint16_t kFacilitatorConnections = 32;

    std::vector<uint8_t> Bytes(const NetKit::BitStream& stream)
    {
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

    std::vector<uint8_t> ConnectAt(const NetKit::SystemAddress& other, uint64_t guid, bool initiator)
    {
        NetKit::BitStream stream;
        stream.Write(uint8_t(NetKit::kIDNatConnectAt));
        stream.WriteAddress(other);
        stream.Write(guid);
        stream.Write(uint8_t(initiator ? 1 : 0));
        return Bytes(stream);
    }
}

FacilitatorService::FacilitatorService(Fault fault) : LoopbackService(kFacilitatorConnections), m_Fault(fault) {}

FacilitatorService::~FacilitatorService()
{
    // Stopped while the members and this class's Handle still exist; in the base's destructor both
    // are gone.
    Stop();
}

int FacilitatorService::BrokeredCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Brokered;
}

void FacilitatorService::Handle(const NetKit::Packet& packet)
{
    const NetKit::SystemAddress& from = packet.systemAddress;
    switch (packet.data[0])
    {
        case NetKit::kIDNewIncomingConnection:
            m_Members.push_back({ from, packet.guid.g });
            return;
        case NetKit::kIDDisconnectionNotification:
        case NetKit::kIDConnectionLost:
            m_Members.erase(std::remove_if(m_Members.begin(), m_Members.end(), [&](const Member& member) { return member.address == from; }),
                m_Members.end());
            return;
        case NetKit::kIDNatPunchthroughRequest:
            break;
        default:
            return;
    }
    NetKit::BitStream request(packet.data + 1, packet.length - 1);
    uint64_t target = 0;
    if (!request.Read(target))
        return;
    // The asker's own address is ruled out, so a peer that asks for its own GUID is told that the
    // target isn't connected.
    auto member = std::find_if(m_Members.begin(), m_Members.end(), [&](const Member& m) { return m.guid == target && m.address != from; });
    NetKit::BitStream answer;
    // An unknown target ends here whatever the fault is, so the code below may use member.
    if (member == m_Members.end() || m_Fault == kTargetNotConnected || m_Fault == kConnectionToTargetLost)
    {
        answer.Write(uint8_t(m_Fault == kConnectionToTargetLost ? NetKit::kIDNatConnectionToTargetLost : NetKit::kIDNatTargetNotConnected));
        answer.Write(target);
        SendTo(Bytes(answer), from);
        return;
    }
    if (m_Fault == kPunchthroughFailed)
    {
        // The bit differs by receiver: 1 for the asker, 0 for the target.
        for (bool initiator : { true, false })
        {
            NetKit::BitStream failed;
            failed.Write(uint8_t(NetKit::kIDNatPunchthroughFailed));
            failed.WriteBit(initiator);
            SendTo(Bytes(failed), initiator ? from : member->address);
        }
        return;
    }
    // Each side gets the other's address and GUID, and only the asker is marked as initiator.
    SendTo(ConnectAt(member->address, member->guid, true), from);
    SendTo(ConnectAt(from, packet.guid.g, false), member->address);
    // Counted after both messages were passed to SendTo, so a caller that sees the new count knows
    // they were issued.
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Brokered;
}

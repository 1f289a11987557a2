/*
 * Answers NAT-type and external-port requests as a Behaviour fixed at construction says.
 * LoopbackService hands each packet to Handle, which replies through SendTo or ConnectBack.
 */
#include "tests/Support/NetServices/ConnectionTesterService.h"

#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NatPunchthrough.h"

namespace
{
    constexpr uint16_t kTesterConnections = 16;
    constexpr uint8_t kExternalPortTest = 253;
    constexpr uint8_t kUnreachable = 254;
}

ConnectionTesterService::ConnectionTesterService(const Behaviour& behaviour) : LoopbackService(kTesterConnections), m_Behaviour(behaviour) {}

ConnectionTesterService::~ConnectionTesterService()
{
    // Stopped here because in the base's destructor m_Behaviour is already gone and Handle no
    // longer resolves to this class.
    Stop();
}

void ConnectionTesterService::Handle(const NetKit::Packet& packet)
{
    const uint8_t id = packet.data[0];
    if (m_Behaviour.silent || (id != NetKit::kIDNatTypeDetectionRequest && id != kExternalPortTest))
        return;
    if (id == NetKit::kIDNatTypeDetectionRequest)
    {
        if (m_Behaviour.natType < 0)
            SendTo(&kUnreachable, 1, packet.systemAddress);
        else
            SendTo(std::vector<uint8_t>{ NetKit::kIDNatTypeDetectionResult, uint8_t(m_Behaviour.natType) }, packet.systemAddress);
        return;
    }
    NetKit::BitStream request(packet.data + 1, packet.length - 1);
    uint16_t port = 0;
    if (!request.Read(port))
        return;
    // Same host as the asker, but the port it named.
    NetKit::SystemAddress target = packet.systemAddress;
    target.port = port;
    // A connection back that can't be started is answered like one that is switched off.
    if (!m_Behaviour.connectBack || !ConnectBack(target))
        SendTo(&kUnreachable, 1, packet.systemAddress);
}

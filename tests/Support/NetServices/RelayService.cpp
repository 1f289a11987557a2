/*
 * Relays messages between peers that asked for a relay port (servers) and peers that named one of
 * those servers (clients). Handle runs on the service's thread and routes by sender: connection
 * events first, then known clients, whose messages go to their server through ToServer, then the
 * requests and replies of other peers. The mutex covers the lists and the recorded identifiers,
 * which the getters copy for other threads.
 */
#include "tests/Support/NetServices/RelayService.h"

#include <algorithm>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/RelayMessages.h"

namespace
{
    constexpr uint16_t kRelayConnections = 32;
}

RelayService::RelayService(uint16_t firstRelayPort, uint16_t relayPortCount)
    : LoopbackService(kRelayConnections), m_FirstRelayPort(firstRelayPort), m_RelayPortCount(relayPortCount)
{
}

RelayService::~RelayService()
{
    // Handle uses the members declared in this class, so the thread must end before they are
    // destroyed; the base destructor would come too late.
    Stop();
}

std::vector<uint8_t> RelayService::ServerMessageIDs() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ServerMessageIDs;
}

std::vector<uint8_t> RelayService::ClientMessageIDs() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ClientMessageIDs;
}

void RelayService::ToServer(const Client& client, const uint8_t* message, size_t length)
{
    NetKit::BitStream relayed;
    // The header carries the client's address, which tells the server whose message it is.
    NetKit::WriteRelayed(NetKit::kIDProxyFromClient, client.address, message, length, relayed);
    SendTo(relayed.GetData(), relayed.GetNumberOfBytesUsed(), client.server);
}

void RelayService::Forget(const NetKit::SystemAddress& address)
{
    // A client that leaves is a disconnect for its server; a server that leaves takes its clients.
    for (const Client& client : m_Clients)
    {
        if (client.address == address)
        {
            const uint8_t notice = NetKit::kIDDisconnectionNotification;
            ToServer(client, &notice, 1);
        }
    }
    // Erased after the notices, which are built from these entries.
    m_Clients.erase(std::remove_if(m_Clients.begin(), m_Clients.end(),
                        [&](const Client& client) { return client.address == address || client.server == address; }),
        m_Clients.end());
    m_Servers.erase(std::remove(m_Servers.begin(), m_Servers.end(), address), m_Servers.end());
}

void RelayService::Handle(const NetKit::Packet& packet)
{
    const uint8_t* data = packet.data;
    const size_t length = packet.length;
    const NetKit::SystemAddress& from = packet.systemAddress;
    // Held for the whole message; ToServer and Forget rely on it and must not lock again, since
    // the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_Mutex);
    switch (data[0])
    {
        case NetKit::kIDNewIncomingConnection:
            return;
        case NetKit::kIDDisconnectionNotification:
        case NetKit::kIDConnectionLost:
            Forget(from);
            return;
        default:
            break;
    }
    // A known client is handled before the switch below, so whatever else it sends goes to its
    // server, even another 132 or a 136.
    auto client = std::find_if(m_Clients.begin(), m_Clients.end(), [&](const Client& c) { return c.address == from; });
    if (client != m_Clients.end())
    {
        m_ClientMessageIDs.push_back(data[0]);
        if (data[0] == NetKit::kIDProxyClientState)
        {
            // The three bytes 133, a, b reach the server as a, b; a lone 133 is recorded but not
            // sent on.
            if (length > 1)
                ToServer(*client, data + 1, length - 1);
            return;
        }
        ToServer(*client, data, length);
        return;
    }
    switch (data[0])
    {
        case NetKit::kIDProxyServerInit:
        {
            NetKit::BitStream reply;
            uint16_t relayPort = 0;
            if (m_RelayPortsGiven < m_RelayPortCount)
            {
                // With first port 40000 and count 16 the requests get 40000 to 40015, and a
                // seventeenth gets 0. The count never goes down, so a repeated request takes a new
                // port, though the server is listed once.
                relayPort = uint16_t(m_FirstRelayPort + m_RelayPortsGiven++);
                if (std::find(m_Servers.begin(), m_Servers.end(), from) == m_Servers.end())
                    m_Servers.push_back(from);
            }
            NetKit::WriteProxyServerReply(NetKit::kProxyProtocolVersion, relayPort, reply);
            SendTo(reply.GetData(), reply.GetNumberOfBytesUsed(), from);
            return;
        }
        case NetKit::kIDProxyClientInit:
        {
            NetKit::ProxyClientInit init;
            if (!NetKit::ReadProxyClientInit(data, length, init) ||
                std::find(m_Servers.begin(), m_Servers.end(), init.server) == m_Servers.end())
                return;
            m_Clients.push_back({ from, init.server });
            m_ClientMessageIDs.push_back(data[0]);
            // The client's init as the server reads it: 131, the proxy version, the network version.
            NetKit::BitStream message;
            message.Write(uint8_t(131));
            message.Write(init.proxyVersion);
            message.Write(init.networkVersion);
            ToServer(m_Clients.back(), message.GetData(), message.GetNumberOfBytesUsed());
            return;
        }
        case NetKit::kIDProxyToClient:
        {
            NetKit::SystemAddress to;
            uint8_t inner = 0;
            if (std::find(m_Servers.begin(), m_Servers.end(), from) == m_Servers.end() ||
                !NetKit::ReadRelayedHeader(data, length, NetKit::kIDProxyToClient, to, inner))
                return;
            // Both addresses must match, so a server reaches only the clients that named it.
            auto target = std::find_if(m_Clients.begin(), m_Clients.end(), [&](const Client& c) { return c.address == to && c.server == from; });
            if (target == m_Clients.end())
                return;
            m_ServerMessageIDs.push_back(inner);
            SendTo(data + NetKit::kRelayHeaderSize, length - NetKit::kRelayHeaderSize, to);
            return;
        }
        default:
            return;
    }
}

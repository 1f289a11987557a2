#include "tests/Support/NetServices/RelayService.h"

#include <algorithm>
#include <chrono>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/RelayMessages.h"

namespace
{
    constexpr uint16_t kRelayConnections = 32;
    constexpr int kRelayThreadSleepMs = 1;
}

RelayService::RelayService(uint16_t firstRelayPort, uint16_t relayPortCount) : m_FirstRelayPort(firstRelayPort), m_RelayPortCount(relayPortCount) {}

RelayService::~RelayService()
{
    Stop();
}

bool RelayService::Start()
{
    if (m_Peer != nullptr)
        return false;
    NetKit::Initialize();
    m_Peer = NetKit::CreatePeer();
    if (!m_Peer->Startup(kRelayConnections, 0, kRelayThreadSleepMs, "127.0.0.1"))
    {
        NetKit::DestroyPeer(m_Peer);
        m_Peer = nullptr;
        NetKit::Deinitialize();
        return false;
    }
    m_Port = m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress).port;
    m_Stop = false;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void RelayService::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Peer != nullptr)
    {
        m_Peer->Shutdown(100);
        NetKit::DestroyPeer(m_Peer);
        m_Peer = nullptr;
        NetKit::Deinitialize();
    }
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

void RelayService::Run()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxRunMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Stop)
                return;
        }
        NetKit::Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(kRelayThreadSleepMs));
            continue;
        }
        if (packet->length > 0)
            Handle(packet->data, packet->length, packet->systemAddress);
        m_Peer->DeallocatePacket(packet);
    }
}

void RelayService::Send(const uint8_t* data, size_t length, const NetKit::SystemAddress& to)
{
    m_Peer->Send(data, length, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, to, false);
}

void RelayService::ToServer(const Client& client, const uint8_t* message, size_t length)
{
    NetKit::BitStream relayed;
    NetKit::WriteRelayed(NetKit::kIDProxyFromClient, client.address, message, length, relayed);
    Send(relayed.GetData(), relayed.GetNumberOfBytesUsed(), client.server);
}

void RelayService::Forget(const NetKit::SystemAddress& address)
{
    auto connected = std::find(m_Connected.begin(), m_Connected.end(), address);
    if (connected != m_Connected.end())
        m_Connected.erase(connected);
    // A client that leaves is a disconnect for its server; a server that leaves takes its clients.
    for (const Client& client : m_Clients)
    {
        if (client.address == address)
        {
            const uint8_t notice = NetKit::kIDDisconnectionNotification;
            ToServer(client, &notice, 1);
        }
    }
    m_Clients.erase(std::remove_if(m_Clients.begin(), m_Clients.end(),
                        [&](const Client& client) { return client.address == address || client.server == address; }),
        m_Clients.end());
    m_Servers.erase(std::remove(m_Servers.begin(), m_Servers.end(), address), m_Servers.end());
}

void RelayService::Handle(const uint8_t* data, size_t length, const NetKit::SystemAddress& from)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    switch (data[0])
    {
        case NetKit::kIDNewIncomingConnection:
            m_Connected.push_back(from);
            return;
        case NetKit::kIDDisconnectionNotification:
        case NetKit::kIDConnectionLost:
            Forget(from);
            return;
        default:
            break;
    }
    if (std::find(m_Connected.begin(), m_Connected.end(), from) == m_Connected.end())
        return;
    auto client = std::find_if(m_Clients.begin(), m_Clients.end(), [&](const Client& c) { return c.address == from; });
    if (client != m_Clients.end())
    {
        m_ClientMessageIDs.push_back(data[0]);
        if (data[0] == NetKit::kIDProxyClientState)
        {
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
                relayPort = uint16_t(m_FirstRelayPort + m_RelayPortsGiven++);
                if (std::find(m_Servers.begin(), m_Servers.end(), from) == m_Servers.end())
                    m_Servers.push_back(from);
            }
            NetKit::WriteProxyServerReply(NetKit::kProxyProtocolVersion, relayPort, reply);
            Send(reply.GetData(), reply.GetNumberOfBytesUsed(), from);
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
            auto target = std::find_if(m_Clients.begin(), m_Clients.end(), [&](const Client& c) { return c.address == to && c.server == from; });
            if (target == m_Clients.end())
                return;
            m_ServerMessageIDs.push_back(inner);
            Send(data + NetKit::kRelayHeaderSize, length - NetKit::kRelayHeaderSize, to);
            return;
        }
        default:
            return;
    }
}

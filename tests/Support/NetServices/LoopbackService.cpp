#include "tests/Support/NetServices/LoopbackService.h"

#include <algorithm>
#include <chrono>

#include "Platform/NetKit/NetKitPeer.h"

namespace
{
    constexpr int kServiceThreadSleepMs = 1;
}

LoopbackService::~LoopbackService()
{
    // Finds nothing left to do when the derived destructor has already stopped the service, as it
    // must: Handle is a virtual call into the derived part, which is gone by now.
    Stop();
}

bool LoopbackService::Start()
{
    if (m_Peer != nullptr)
        return false;
    NetKit::Initialize();
    m_Peer = NetKit::CreatePeer();
    if (!m_Peer->Startup(m_Connections, 0, kServiceThreadSleepMs, "127.0.0.1"))
    {
        NetKit::DestroyPeer(m_Peer);
        m_Peer = nullptr;
        NetKit::Deinitialize();
        return false;
    }
    // Startup was given port 0, so the port in use is known only now.
    m_Port = m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress).port;
    // Cleared before the thread starts: after an earlier Stop it is still true, and Run would
    // return at once.
    m_Stop = false;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void LoopbackService::Stop()
{
    m_Stop = true;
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

NetKit::SystemAddress LoopbackService::GetAddress() const
{
    NetKit::SystemAddress address;
    address.SetIP("127.0.0.1");
    address.port = m_Port;
    return address;
}

bool LoopbackService::IsConnected(const NetKit::SystemAddress& address) const
{
    return std::find(m_Connected.begin(), m_Connected.end(), address) != m_Connected.end();
}

void LoopbackService::SendTo(const uint8_t* data, size_t length, const NetKit::SystemAddress& to)
{
    if (IsConnected(to))
        m_Peer->Send(data, length, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, to, false);
}

void LoopbackService::CloseConnection(const NetKit::SystemAddress& address)
{
    m_Peer->CloseConnection(address, true);
}

bool LoopbackService::ConnectBack(const NetKit::SystemAddress& address)
{
    return address.Octet(0) == 127 && m_Peer->Connect(address.IPText().c_str(), address.port, nullptr, 0);
}

void LoopbackService::Run()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxRunMs);
    while (!m_Stop && std::chrono::steady_clock::now() < deadline)
    {
        BeforeReceive();
        NetKit::Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(kServiceThreadSleepMs));
            continue;
        }
        if (packet->length > 0)
        {
            const uint8_t id = packet->data[0];
            // Listed before the lookup below, so Handle also gets the arrival and can already
            // answer the peer.
            if (id == NetKit::kIDNewIncomingConnection)
                m_Connected.push_back(packet->systemAddress);
            // A peer that reconnects from the same address may be told of its old connection's
            // end after its new one began: one entry goes per connection.
            auto entry = std::find(m_Connected.begin(), m_Connected.end(), packet->systemAddress);
            if (entry != m_Connected.end())
                Handle(*packet);
            // Dropped only after Handle, which still finds the peer listed while it deals with its
            // end.
            if ((id == NetKit::kIDDisconnectionNotification || id == NetKit::kIDConnectionLost) && entry != m_Connected.end())
                m_Connected.erase(std::find(m_Connected.begin(), m_Connected.end(), packet->systemAddress));
        }
        m_Peer->DeallocatePacket(packet);
    }
}

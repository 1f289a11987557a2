// What every loopback test service shares: a kit peer bound to an ephemeral port on 127.0.0.1,
// serviced on a thread of its own until it is stopped or its run limit is reached. The peers that
// reached it are the only ones it answers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    class PeerInterface;
}

class LoopbackService
{
public:
    // The longest a service runs when nobody stops it.
    static constexpr uint32_t kMaxRunMs = 30000;

    virtual ~LoopbackService();
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    bool Start();
    // Every derived service calls it in its destructor, before its own members go.
    void Stop();
    uint16_t GetPort() const { return m_Port; }
    NetKit::SystemAddress GetAddress() const;

protected:
    explicit LoopbackService(uint16_t connections) : m_Connections(connections) {}

    // On the service's thread, for every packet of a peer that reached it (and for its arrival,
    // 17, and its end, 19 or 20, which also keep the list of connected peers).
    virtual void Handle(const NetKit::Packet& packet) = 0;
    // On the service's thread before each receive.
    virtual void BeforeReceive() {}

    bool IsConnected(const NetKit::SystemAddress& address) const;
    void SendTo(const uint8_t* data, size_t length, const NetKit::SystemAddress& to);
    void SendTo(const std::vector<uint8_t>& bytes, const NetKit::SystemAddress& to) { SendTo(bytes.data(), bytes.size(), to); }
    void CloseConnection(const NetKit::SystemAddress& address);
    // A connection of the service's own to a peer that reached it.
    bool ConnectBack(const NetKit::SystemAddress& address);
    // Connected peers, in order of arrival; the service's thread only.
    const std::vector<NetKit::SystemAddress>& Connected() const { return m_Connected; }

private:
    void Run();

    uint16_t m_Connections;
    NetKit::PeerInterface* m_Peer = nullptr;
    uint16_t m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{ false };
    std::vector<NetKit::SystemAddress> m_Connected;
};

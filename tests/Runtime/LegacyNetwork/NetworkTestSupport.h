// Shared by the network tests: a component that records every network message with its value, a
// peer that stands in for the kit, and a manager in slot 13 for the test's lifetime.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"

class GameObject;
class MasterServerInterface;
class NetworkManager;

class NetworkMessageRecorder : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 315;
    static constexpr const char* kClassName = "NetworkMessageRecorder";
    static constexpr bool kIsAbstract = false;
    explicit NetworkMessageRecorder(MemLabelId label) : Component(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }

    // "<message name> <value>", or the name alone for a message without a value.
    static std::vector<std::string> s_Messages;
    static bool Has(const std::string& message);
};

// The class registry with the network classes and the recorder, once per process.
void EnsureNetworkTestEnvironment();

// A peer that delivers the packets a test queues and keeps what the manager sends.
class FakePeer final : public NetKit::PeerInterface
{
public:
    struct Sent
    {
        std::vector<uint8_t> data;
        NetKit::SystemAddress address;
        bool broadcast;
    };

    FakePeer() = default;
    ~FakePeer() override;
    FakePeer(const FakePeer&) = delete;
    FakePeer& operator=(const FakePeer&) = delete;

    void Queue(const std::vector<uint8_t>& data, const NetKit::SystemAddress& from, uint64_t guid = 1);

    bool Startup(uint16_t maxConnections, uint16_t, int, const char*) override;
    void Shutdown(uint32_t, uint8_t, NetKit::PacketPriority) override { m_Active = false; }
    bool IsActive() const override { return m_Active; }
    bool Connect(const char*, uint16_t, const uint8_t*, size_t) override { return m_Active; }
    bool IsConnected(const NetKit::SystemAddress&) const override { return m_Active; }
    uint16_t NumberOfConnections() const override { return 0; }
    uint16_t GetMaximumNumberOfPeers() const override { return m_MaxConnections; }
    NetKit::Packet* Receive() override;
    void DeallocatePacket(NetKit::Packet* packet) override;
    bool Send(const NetKit::BitStream& stream, NetKit::PacketPriority, NetKit::PacketReliability, uint8_t, const NetKit::SystemAddress& address,
        bool broadcast) override;
    bool Send(const uint8_t* data, size_t length, NetKit::PacketPriority, NetKit::PacketReliability, uint8_t, const NetKit::SystemAddress& address,
        bool broadcast) override;
    void CloseConnection(const NetKit::SystemAddress&, bool, uint8_t, NetKit::PacketPriority) override {}
    // Kept in m_Pinged.
    bool Ping(const char* host, uint16_t port) override;
    NetKit::SystemAddress GetExternalID(const NetKit::SystemAddress&) const override;
    NetKit::NetKitGUID GetGuid() const override { return NetKit::NetKitGUID{ 42, -1 }; }
    void SetIncomingPassword(const uint8_t*, size_t) override {}
    std::string GetIncomingPassword() const override { return std::string(); }
    void DisableSecurity() override {}
    void SetOccasionalPing(bool) override {}
    void SetTimeoutTime(uint32_t) override {}
    void AddToBanList(const char*) override {}
    void RemoveFromBanList(const char*) override {}
    bool IsBanned(const char*) const override { return false; }
    void AttachPlugin(NetKit::Plugin* plugin) override
    {
        if (plugin != nullptr)
            plugin->OnAttach(*this);
    }
    void DetachPlugin(NetKit::Plugin* plugin) override
    {
        if (plugin != nullptr)
            plugin->OnDetach(*this);
    }
    void RegisterAsRemoteProcedureCall(const char* name, NetKit::RPCFunction function) override { m_RPCs[name] = function; }
    void UnregisterAsRemoteProcedureCall(const char* name) override { m_RPCs.erase(name); }
    // Kept in m_Sent as the kit's RPC message would be.
    bool RPC(const char* name, const uint8_t* bits, uint32_t bitCount, NetKit::PacketPriority, NetKit::PacketReliability, uint8_t,
        const NetKit::SystemAddress& address, bool broadcast, NetKit::Time timestamp, uint16_t networkID, NetKit::BitStream*) override;
    bool RPCThroughProxy(const char*, const uint8_t*, uint32_t, NetKit::PacketPriority, NetKit::PacketReliability, uint8_t, const NetKit::SystemAddress&,
        NetKit::Time, uint16_t, uint8_t, const NetKit::SystemAddress&) override
    {
        return false;
    }
    // Decodes with the kit's own header reader and runs the registered call.
    const char* HandleRPCPacket(const uint8_t* data, size_t length, const NetKit::SystemAddress& sender) override;
    void InjectFault(const NetKit::SystemAddress& from, uint8_t id) override { Queue({ id }, from); }

    std::map<std::string, NetKit::RPCFunction> m_RPCs;
    std::string m_RPCError;
    std::vector<Sent> m_Sent;
    std::vector<NetKit::SystemAddress> m_Pinged;
    std::deque<NetKit::Packet*> m_Queue;
    bool m_Active = false;
    uint16_t m_MaxConnections = 0;
};

NetKit::SystemAddress LoopbackAddress(uint16_t port);

// A network manager in slot 13, with a game object that records the messages; removed with it.
class ScopedNetworkManager
{
public:
    ScopedNetworkManager();
    ~ScopedNetworkManager();
    ScopedNetworkManager(const ScopedNetworkManager&) = delete;
    ScopedNetworkManager& operator=(const ScopedNetworkManager&) = delete;

    NetworkManager& Get() { return *m_Manager; }
    NetworkManager* operator->() { return m_Manager; }

private:
    NetworkManager* m_Manager;
    GameObject* m_Listener;
};

// A master-server interface in slot 14 for the scope, its query peer bound to loopback.
class ScopedMasterServer
{
public:
    ScopedMasterServer();
    ~ScopedMasterServer();
    ScopedMasterServer(const ScopedMasterServer&) = delete;
    ScopedMasterServer& operator=(const ScopedMasterServer&) = delete;

    MasterServerInterface& Get() { return *m_Manager; }
    MasterServerInterface* operator->() { return m_Manager; }

private:
    MasterServerInterface* m_Manager;
};

// The parameters of "__RPCNetworkInstantiate"; a count of -1 writes the number of IDs.
struct InstantiationRecord
{
    int32_t group = 0;
    uint32_t guid[4] = { 1, 2, 3, 4 };
    uint8_t component = 255;
    Vector3f position{ 1.0f, 2.0f, 3.0f };
    std::vector<NetworkViewID> ids;
    int32_t count = -1;
};

// The parameters of the call, as a sender writes them.
void WriteInstantiationRecord(const InstantiationRecord& record, NetKit::BitStream& stream);
// The whole kit RPC message of an instantiation.
std::vector<uint8_t> EncodeInstantiation(const InstantiationRecord& record);

// The fuzz targets' packet layout: a length byte, a sender byte and the packet's bytes, one after
// the other. AddFuzzedPacket writes one into a seed; FeedFuzzedPackets queues each from the address
// its sender byte names and runs a frame after it, 16 ms apart from time 1.
void AddFuzzedPacket(std::vector<uint8_t>& seed, uint8_t sender, const std::vector<uint8_t>& packet);
void FeedFuzzedPackets(NetworkManager& manager, FakePeer& peer, const uint8_t* data, size_t size, NetKit::SystemAddress (*senderAddress)(uint8_t));

// The identifier after the timestamp of each state message the peer sent, in order.
std::vector<int> SentStateIDs(const FakePeer& peer);

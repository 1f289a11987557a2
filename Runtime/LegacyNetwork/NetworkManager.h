// The global manager of the engine's networking: one kit peer, its role (disconnected, server or
// client), the player list, the network views, the view-ID batches and the packet loop that turns
// the kit's messages into messages to every game object.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NatPunchthrough.h"
#include "Platform/NetKit/NetKitTypes.h"
#include "Platform/NetKit/PeerLogLimiter.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/LegacyNetwork/NetworkSettings.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"
#include "Runtime/LegacyNetwork/ViewIDAllocator.h"

namespace NetKit
{
    class PeerInterface;
}
class ClassRegistry;
class GameObject;
class NetworkView;
class ConnectionTester;
class PingTime;
class Thread;
struct MessageIdentifier;

// A 128-bit asset GUID as four words, the first most significant.
struct NetworkGUID
{
    uint32_t data[4] = { 0, 0, 0, 0 };

    bool operator<(const NetworkGUID& other) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != other.data[i])
                return data[i] < other.data[i];
        return false;
    }
    bool operator==(const NetworkGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] && data[3] == other.data[3];
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    static const char* GetTypeString() { return "GUID"; }
};

// One connected peer as the player list keeps it.
struct PlayerRecord
{
    int32_t playerIndex = -1;
    int32_t initIndex = 0;
    NetKit::SystemAddress address;
    uint32_t receiveGroups = 0xFFFFFFFFu;
    uint32_t sendGroups = 0xFFFFFFFFu;
    bool removed = false;
    bool relayed = false;
    std::string guid;
    // Instance IDs of what the player's network instantiations made on the server (pruned of
    // destroyed ones as it instantiates), and its instantiations in the current second.
    std::vector<int32_t> instantiated;
    NetKit::Time instantiationWindow = 0;
    int32_t instantiationsInWindow = 0;
};

// A call the server keeps for players who join later; it owns a copy of the parameter bytes.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int32_t sender = -1;
    uint32_t group = 0;
    std::vector<uint8_t> parameters;
    uint32_t bitCount = 0;
    // Whose limit the call counts against: the sender's IP address and GUID, so that a reconnect
    // finds its calls counted (empty for calls of the server itself).
    std::string owner;
};

// RPC modes: the low two bits name the receivers, 4 marks a buffered call.
enum RPCMode
{
    kRPCServer = 0,
    kRPCOthers = 1,
    kRPCAll = 2,
    kRPCBuffered = 4,
};

// Whether a group's bit is set; groups of 32 and above match no bit.
inline bool IsGroupInMask(uint32_t mask, uint32_t group)
{
    return group < 32 && (mask & (1u << group)) != 0;
}

class NetworkManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 149;
    static constexpr const char* kClassName = "NetworkManager";
    static constexpr bool kIsAbstract = false;

    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };

    typedef std::map<NetworkGUID, PPtr<GameObject>> AssetToPrefab;
    typedef std::map<int32_t, NetworkGUID> PrefabToAsset;

    explicit NetworkManager(MemLabelId label);
    ~NetworkManager() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // "m_DebugLevel", "m_Sendrate", "m_AssetToPrefab".
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // The player loop and the quit step.
    void UpdateHook() override;
    void ShutdownHook() override;
    // One frame at the given realtime in seconds.
    void NetworkFrameUpdate(double now);
    // Only while the player is quitting.
    void NetworkQuit();
    void ProcessPacket(int identifier);
    void Disconnect(uint32_t blockMs, bool resetParameters);

    // 0 ok, -3 when the kit refused the connect.
    int ConnectToServer(const char* host, uint16_t port, const std::string& password);
    // Starts the peer as a server for up to `connections` players on the port.
    bool InitializeServer(int32_t connections, uint16_t port);
    void ReceiveClientInit(const NetKit::SystemAddress& clientAddress);
    void ReceiveServerInit();
    void RemovePlayer(const NetKit::SystemAddress& address);
    int32_t AllocateInitIndex();

    int32_t GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    size_t GetPlayerCount() const { return m_Players.size(); }
    const std::vector<PlayerRecord>& GetPlayers() const { return m_Players; }
    int32_t GetPlayerLimit() const { return m_MaxConnections; }
    int32_t GetPlayerIndex() const { return m_PlayerID; }
    bool IsPasswordProtected() const;
    uint16_t GetOwnExternalPort() const;
    NetKit::SystemAddress GetOwnExternalAddress() const;
    NetKit::PeerInterface* GetPeer() const { return m_Peer; }
    const NetKit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }

    int32_t GetPlayerIndexOfAddress(const NetKit::SystemAddress& address) const;
    PlayerRecord* GetPlayerRecord(const NetKit::SystemAddress& address);
    NetKit::SystemAddress GetAddressOfPlayer(int32_t playerIndex) const;
    bool MaySendToPlayer(const NetKit::SystemAddress& address, uint32_t group);

    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level);
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate);
    double GetLastSendTime() const { return m_LastSendTime; }
    int32_t GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int32_t count) { m_MinimumAllocatableViewIDs = count; }
    const ViewIDAllocator& GetViewIDAllocator() const { return m_ViewIDAllocator; }
    ViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    size_t GetInitIndexCount() const { return m_UsedInitIndices.size(); }
    bool IsInitIndexUsed(int32_t index) const;
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    const PrefabToAsset& GetPrefabToAsset() const { return m_PrefabToAsset; }

    // The per-player limits, from the settings at construction.
    const NetworkLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const NetworkLimits& limits) { m_Limits = limits; }
    // View-ID batches a player may request beyond its initial ones.
    int32_t GetMaxExtraBatchesPerPlayer() const { return m_Limits.viewIDBatchesPerPlayer; }
    void SetMaxExtraBatchesPerPlayer(int32_t count) { m_Limits.viewIDBatchesPerPlayer = count; }
    // The internal RPCs of the view-ID batches.
    void ReceiveViewIDBatchRequest(const NetKit::SystemAddress& sender);
    void ReceiveViewIDBatch(const uint8_t* bits, uint32_t bitCount, const NetKit::SystemAddress& sender);
    // The remote destroy of a view's game object, taken from the view's owner (server) or the
    // server (client); a server passes it on to the view's group.
    void ReceiveNetworkDestroy(const uint8_t* bits, uint32_t bitCount, const NetKit::SystemAddress& sender);
    // A network instantiation: the server takes it from a player whose batches hold its view IDs
    // and relays it to all, buffered; a client takes it from the server. Answers the clone or null.
    Object* ReceiveNetworkInstantiate(const uint8_t* bits, uint32_t bitCount, const NetKit::SystemAddress& sender, NetKit::Time timestamp);

    // Relays an arriving call to the other players by its mode and buffers it when asked (server).
    void RelayRPC(const char* name, int32_t mode, const NetworkViewID& viewID, uint32_t group, NetKit::Time timestamp,
        const NetKit::SystemAddress& sender, const uint8_t* bits, uint32_t bitCount);
    // False when the owner (the sender's IP address and GUID; empty: by the sender index) already
    // holds the most buffered calls a player may have.
    bool AddToRPCBuffer(const char* name, int32_t senderIndex, const NetworkViewID& viewID, uint32_t group, const uint8_t* bits, uint32_t bitCount,
        const std::string& owner = std::string());
    void SendRPCToPlayers(const char* name, const uint8_t* bits, uint32_t bitCount, NetKit::PacketPriority priority,
        const NetKit::SystemAddress& excluded, NetKit::Time timestamp, uint32_t group);
    void SendRPCBuffer(const PlayerRecord& player);
    // Player -1 and the zero view ID match any; a client sends the command to the server instead.
    void RemoveRPCs(int32_t playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }
    int32_t GetMaxBufferedRPCsPerPlayer() const { return m_Limits.bufferedCallsPerPlayer; }
    void SetMaxBufferedRPCsPerPlayer(int32_t count) { m_Limits.bufferedCallsPerPlayer = count; }
    const NetKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }

    // The address the peer binds to (empty: every interface); the test programs bind loopback.
    void SetBindAddress(const std::string& address) { m_BindAddress = address; }
    // Replaces the kit's peer with one the caller owns (tests stand in their own).
    void UsePeer(NetKit::PeerInterface* peer);

    // Queues a ping of the dotted IPv4 address; the frame update runs one at a time on the ping
    // thread. The record comes with a reference for the caller, who releases it.
    PingTime* QueuePing(const std::string& ip);
    bool IsPingRunning() const;

    bool UsesProxy() const { return m_UseProxy; }
    // Serving and connecting through the relay proxy: IP 0 resolves the default proxy host (the
    // host settings' "ProxyHost") at use.
    void SetUseProxy(bool use) { m_UseProxy = use; }
    void SetProxyAddress(const NetKit::SystemAddress& address) { m_ProxyAddress = address; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    // The public port the proxy gave this server, 0 until it gave one.
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // Whether the NAT punch-through plugin is attached to the peer.
    bool UsesNat() const { return m_UseNat; }
    // A server that uses NAT punch-through stays connected to the facilitator once started.
    void SetUseNat(bool use);
    // Connects as a client to the server of the GUID through the facilitator: the punch-through
    // runs once the facilitator accepted. 0 ok, -3 when the kit refused the connect.
    int ConnectThroughNat(const NetKit::NetKitGUID& target, const std::string& password);
    bool IsPunchthroughPending() const { return m_PunchthroughPending; }
    // The connection tester's address has no default host.
    void SetTesterAddress(const NetKit::SystemAddress& address) { m_TesterAddress = address; }
    // Starts a connection test (NAT-type detection, or the external port) unless one exists, and
    // answers the last status: -1 while none ended.
    int32_t StartConnectionTest(bool detectNatType);
    int32_t GetTesterStatus() const { return m_TesterStatus; }
    ConnectionTester* GetConnectionTester() const { return m_ConnectionTester; }
    // Pings the server's internal addresses at the port; the first that answers is connected to.
    // False when the peer cannot start or no ping could be sent.
    bool ConnectInternally(const std::vector<std::string>& addresses, uint16_t port, const std::string& password);
    bool IsInternalConnectPending() const { return m_InternalConnectPending; }
    const NetKit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const NetKit::SystemAddress& address) { m_FacilitatorAddress = address; }
    // Closes the connection to the current facilitator and moves to the new one, connecting to it
    // when the peer is still connected to the old one.
    void ChangeFacilitator(const NetKit::SystemAddress& address);
    // Disconnect notices from the master server a redirect left behind are ignored while serving.
    void SetOldMasterServerAddress(const NetKit::SystemAddress& address) { m_OldMasterServerAddress = address; }
    // Sends the view's state to the players that have it in scope: first their initial state,
    // then updates when a value changed. Broadcast serves everyone but the address.
    void SendState(NetworkView& view, const NetKit::SystemAddress& address, bool broadcast);
    // Synchronised views first, then the others; null when none has the ID.
    NetworkView* FindNetworkView(const NetworkViewID& id) const;
    const std::vector<NetworkView*>& GetSynchronisedViews() const { return m_SyncViews; }

    void AddNetworkView(NetworkView& view);
    void RemoveNetworkView(NetworkView& view);
    const std::vector<NetworkView*>& GetAllNetworkViews() const { return m_AllViews; }

    // Logging by "m_DebugLevel": errors always at 0 and above, info at 1, verbose at 2.
    void LogError(const std::string& text, int32_t contextInstanceID = 0) const;
    // Whether the info and verbose lines are printed: the per-send and per-receive ones are not
    // even formatted otherwise.
    bool LogsInfo() const { return m_DebugLevel >= 1; }
    bool LogsVerbose() const { return m_DebugLevel >= 2; }
    void LogInfo(const std::string& text) const;
    void LogVerbose(const std::string& text) const;
    void LogAlwaysError(const std::string& text) const;
    void LogAlways(const std::string& text) const;
    // An error line a remote peer caused (kind names the sort of line): the first of its kind from
    // the peer at once, then a count of the rest every few seconds. Printed as errors are.
    void LogPeerError(const NetKit::SystemAddress& peer, const std::string& kind, const std::string& text, int32_t contextInstanceID = 0);

    // Messages to every game object, with an int argument or without one.
    static void SendToEveryone(const MessageIdentifier& message, int32_t value);
    static void SendToEveryone(const MessageIdentifier& message);

private:
    void ProcessDisconnection(int identifier);
    void ReceiveRemoveRPCs();
    // A state message (127 or 128, after a timestamp when it has one) from the sender.
    void ReceiveState(const NetKit::SystemAddress& sender, const uint8_t* data, size_t length);
    bool ResolveProxyAddress();
    bool ConnectToFacilitator();
    void ProcessNatMessage(int identifier);
    void DestroyConnectionTester();
    void ReceiveProxyServerReply();
    void ReceiveRelayedMessage();
    void RemoveRPCsLocally(int32_t playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    void FreeInitIndex(int32_t index);
    // The peer started with this manager's kit limits.
    bool StartPeer(uint16_t connections, uint16_t port);
    // The key the limits of the player at the address count against: its IP address and GUID.
    std::string LimitOwner(const NetKit::SystemAddress& address) const;
    // False (with a line) when the player may not instantiate now.
    bool MayInstantiate(PlayerRecord& record, const NetKit::SystemAddress& sender);

    bool m_MessageQueueRunning;
    float m_Sendrate;
    double m_LastSendTime;
    int32_t m_PeerType;
    int32_t m_PlayerID;
    int32_t m_HighestPlayerID;
    int32_t m_MinimumAllocatableViewIDs;
    NetKit::PeerInterface* m_Peer;
    bool m_OwnsPeer;
    NetKit::Packet* m_Packet;
    NetKit::BitStream m_Stream;
    NetKit::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    // A client takes one init reply, from its server, after sending its own init message.
    bool m_AwaitingServerInit;
    std::vector<NetworkView*> m_SyncViews;
    std::vector<NetworkView*> m_NonSyncViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<PlayerRecord> m_Players;
    int32_t m_DebugLevel;
    ViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendGroups;
    std::vector<bool> m_UsedInitIndices;
    int32_t m_MaxConnections;
    NetworkLimits m_Limits;
    std::vector<BufferedRPC> m_RPCBuffer;
    // Extra view-ID batches granted per limit owner, kept across reconnects until Disconnect.
    std::map<std::string, int32_t> m_ExtraBatches;
    NetKit::PeerLogLimiter m_PeerErrors;
    // The addresses an internal-address connect pinged: only their pongs count.
    std::vector<NetKit::SystemAddress> m_InternalConnectTargets;
    NetKit::SystemAddress m_ProxyAddress;
    bool m_UseProxy;
    bool m_UseNat;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort;
    NetKit::NatPunchthroughClient m_NatClient;
    NetKit::NetKitGUID m_NatTarget;
    // Only a punch-through this peer asked for may make it connect.
    bool m_PunchthroughPending;
    bool m_InternalConnectPending;
    int64_t m_InternalConnectStart;
    ConnectionTester* m_ConnectionTester;
    int32_t m_TesterStatus;
    NetKit::SystemAddress m_TesterAddress;
    NetKit::SystemAddress m_FacilitatorAddress;
    NetKit::SystemAddress m_OldFacilitatorAddress;
    NetKit::SystemAddress m_OldMasterServerAddress;
    std::string m_BindAddress;
    AssetToPrefab m_AssetToPrefab;
    PrefabToAsset m_PrefabToAsset;
    Thread* m_PingThread;
    // Each with the reference the thread takes over.
    std::vector<PingTime*> m_PingQueue;
};

// The manager in slot 13 of the manager context, or null.
NetworkManager* GetNetworkManagerPtr();
// Info and error lines of the networking's other parts, by the debug level of the manager in slot
// 13; without one only errors are printed.
void NetworkLogInfo(const std::string& text);
void NetworkLogError(const std::string& text);
// Registers the network manager (with the kit's start-up and release as its class hooks).
void RegisterLegacyNetworkClasses(ClassRegistry& registry);

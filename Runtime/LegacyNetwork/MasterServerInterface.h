// The global manager that talks to a master server: a lobby that keeps, per game type, a table of
// running hosts. A server registers its row through the network manager's peer and refreshes it;
// a client asks for a game type's rows through a peer of this manager's own and gets host records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetKit/LightweightDatabase.h"
#include "Platform/NetKit/NetKitTypes.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/LegacyNetwork/MasterServerRows.h"

namespace NetKit
{
    class PeerInterface;
}
class NetworkManager;

// What "OnMasterServerEvent" carries.
enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

class MasterServerInterface : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 155;
    static constexpr const char* kClassName = "MasterServerInterface";
    static constexpr bool kIsAbstract = false;
    static constexpr uint16_t kDefaultPort = 23466;
    static constexpr int32_t kDefaultUpdateRate = 10;

    explicit MasterServerInterface(MemLabelId label);
    ~MasterServerInterface() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // The manager base's fields only.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    void UpdateHook() override;
    void ShutdownHook() override;
    // Once per frame, after the network manager's.
    void NetworkFrameUpdate();
    void NetworkQuit();

    void QueryHostList(const std::string& gameType);
    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    // Shuts the query peer down and detaches the query client.
    void CloseQueryConnection();
    // A packet of the query peer, or one the network manager's peer received from the master server.
    void ProcessPacket(const NetKit::Packet& packet);

    // IP 0 resolves the default host name (the host settings' "MasterServerHost") at use.
    const NetKit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const NetKit::SystemAddress& address) { m_MasterServerAddress = address; }
    // Seconds between automatic host updates; 0 or less turns them off.
    int32_t GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int32_t seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    // The most rows of a host list answer that are kept.
    void SetMaxHostListRows(size_t rows) { m_MaxHostListRows = rows; }
    // The address the query peer binds to (empty: every interface); the tests bind loopback.
    void SetBindAddress(const std::string& address) { m_BindAddress = address; }

    // The rows of the last query's answer; an answer that came in pages is joined into one list.
    const std::vector<HostRecord>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    int32_t GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsRegistrationPending() const { return m_PendingRegistration; }
    bool IsQueryPending() const { return m_PendingQuery; }
    NetKit::PeerInterface* GetQueryPeer() const { return m_QueryPeer; }

private:
    bool ResolveMasterServerAddress();
    void ConnectQueryPeer();
    // True when the network manager's peer is connected to the master server; else starts the
    // connection (the registration resumes when it is accepted).
    bool ConnectForRegistration(NetworkManager& network);
    bool BuildRow(NetworkManager& network);
    void SendRow(bool withIdentifier);
    void ReceiveHostList(const NetKit::Packet& packet);
    void ReceiveRedirect(const NetKit::Packet& packet);

    NetKit::PeerInterface* m_QueryPeer;
    NetKit::LightweightDatabaseClient m_QueryClient;
    NetKit::LightweightDatabaseClient m_RegistrationClient;
    bool m_PendingRegistration;
    bool m_PendingQuery;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostRecord> m_HostList;
    // The next query answer replaces the list; set when a query goes out.
    bool m_AnswerStartsHostList = true;
    int32_t m_HostIdentifier;
    bool m_Registered;
    int64_t m_LastUpdateTime;
    NetKit::SystemAddress m_MasterServerAddress;
    uint8_t m_DatabaseVersion[NetKit::kDatabaseProtocolVersionSize];
    int32_t m_UpdateRate;
    std::vector<NetKit::DatabaseUpdateCell> m_RegistrationRow;
    bool m_DedicatedServer;
    int64_t m_LastQueryTime;
    size_t m_MaxHostListRows;
    std::string m_BindAddress;
};

// The manager in slot 14 of the manager context, or null.
MasterServerInterface* GetMasterServerInterfacePtr();

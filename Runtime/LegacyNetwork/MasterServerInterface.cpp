// The master-server interface: the query peer and its host list, the host's registration through
// the network manager's peer with its periodic updates, and the master server's own messages.
#include "Runtime/LegacyNetwork/MasterServerInterface.h"

#include <iterator>

#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/LegacyNetwork/MasterServerMessages.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/NetworkSettings.h"

using NetKit::SystemAddress;

namespace
{
    constexpr int kQueryPeerThreadSleepMs = 30;
    constexpr uint32_t kCloseQueryBlockMs = 200;
    constexpr uint32_t kIdleQueryBlockMs = 50;
    constexpr uint32_t kQueryQuitBlockMs = 100;
    // A registration is not resent sooner than this.
    constexpr int64_t kMinRegistrationInterval = 2;
    // The query peer stays up this long after the last query of a host that is not registered.
    constexpr int64_t kQueryPeerIdleSeconds = 20;
    // Sent with each query, row update and row removal.
    const uint8_t kDefaultMasterServerDatabaseVersion[NetKit::kDatabaseProtocolVersionSize] = { 2, 0, 0 };

    // An address of 0 marks the master server as not resolved yet; ResolveMasterServerAddress
    // tests for it and fills in the address, while the port is already valid.
    SystemAddress DefaultMasterServerAddress()
    {
        SystemAddress address;
        address.binaryAddress = 0;
        address.port = MasterServerInterface::kDefaultPort;
        return address;
    }
}

// The query peer is created here but not started; ConnectQueryPeer does that on the first query
// that needs it. A host identifier of -1 means that the master server has assigned none. The last
// query time starts at the present, so the idle period in NetworkFrameUpdate is counted from a
// real moment.
MasterServerInterface::MasterServerInterface(MemLabelId label)
    : GlobalGameManager(label)
    , m_QueryPeer(NetKit::CreatePeer())
    , m_PendingRegistration(false)
    , m_PendingQuery(false)
    , m_HostIdentifier(-1)
    , m_Registered(false)
    , m_LastUpdateTime(0)
    , m_MasterServerAddress(DefaultMasterServerAddress())
    , m_UpdateRate(kDefaultUpdateRate)
    , m_DedicatedServer(false)
    , m_LastQueryTime(GetNetworkSeconds())
    , m_MaxHostListRows(kDefaultMaxHostListRows)
{
    for (size_t i = 0; i < NetKit::kDatabaseProtocolVersionSize; ++i)
        m_DatabaseVersion[i] = kDefaultMasterServerDatabaseVersion[i];
}

MasterServerInterface::~MasterServerInterface()
{
    // Has work to do just when CleanupBeforeDestroy has not run, as that one destroys the peer and
    // clears the pointer.
    if (m_QueryPeer != nullptr)
        NetKit::DestroyPeer(m_QueryPeer);
    m_QueryPeer = nullptr;
}

int32_t MasterServerInterface::GetClassIDVirtual() const
{
    return kClassID;
}

void MasterServerInterface::CleanupBeforeDestroy()
{
    // The registration client is a member of this object but attached to the network manager's
    // peer, which can live on. It has to be detached before this object's memory goes away.
    if (NetworkManager* network = GetNetworkManagerPtr(); network != nullptr && network->GetPeer() != nullptr)
        network->GetPeer()->DetachPlugin(&m_RegistrationClient);
    if (m_QueryPeer != nullptr)
        NetKit::DestroyPeer(m_QueryPeer);
    // The null pointer keeps the destructor from destroying the peer twice, and makes
    // NetworkFrameUpdate, CloseQueryConnection and NetworkQuit skip their work on the peer.
    m_QueryPeer = nullptr;
    Super::CleanupBeforeDestroy();
}

// No member is transferred, so the settings begin with the constructor's values.
template<class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    (void)transfer;
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(MasterServerInterface)

void MasterServerInterface::UpdateHook()
{
    NetworkFrameUpdate();
}

void MasterServerInterface::ShutdownHook()
{
    NetworkQuit();
}

bool MasterServerInterface::ResolveMasterServerAddress()
{
    // The name is looked up once and the result kept. NetworkQuit puts the address back to 0, so
    // the next use after it resolves the name again.
    if (m_MasterServerAddress.binaryAddress != 0)
        return true;
    uint32_t address = 0;
    // An address of 0 would connect to this host's every interface: nothing is sent then.
    if (!NetKit::ResolveHostName(GetNetworkServiceHosts().masterServer, address) || address == 0)
    {
        ErrorString("Cannot resolve master server address, you must be connected to the internet before using it or set the address to something "
                    "accessible to you.");
        return false;
    }
    m_MasterServerAddress.binaryAddress = address;
    return true;
}

// Starts the query peer if it is down and begins connecting. The outcome comes later as a packet
// in ProcessPacket, so a query cannot be sent straight after this returns.
void MasterServerInterface::ConnectQueryPeer()
{
    if (!ResolveMasterServerAddress())
        return;
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 0, kQueryPeerThreadSleepMs, m_BindAddress.c_str()))
        NetworkManager::SendToEveryone(kFailedToConnectToMasterServer, -2);
    m_QueryPeer->AttachPlugin(&m_QueryClient);
    if (m_QueryPeer->Connect(m_MasterServerAddress.IPText().c_str(), m_MasterServerAddress.port, nullptr, 0))
        return;
    // With a free connection slot the failure is reported to scripts as an event with the code -3.
    // With all slots taken it is logged but raises no event.
    if (m_QueryPeer->NumberOfConnections() < m_QueryPeer->GetMaximumNumberOfPeers())
    {
        ErrorString("Internal error while attempting to connect to master server.");
        NetworkManager::SendToEveryone(kFailedToConnectToMasterServer, -3);
    }
    else
    {
        ErrorString("Internal error while connecting to master server. Too many connected peers.");
    }
}

// Returns true when the network manager's peer is already connected to the master server, so that
// the caller can send its row at once. Otherwise it starts the connection, marks the registration
// as pending and returns false. The caller must then stop; ProcessPacket calls RegisterHost again
// with the stored names once the connection is accepted.
bool MasterServerInterface::ConnectForRegistration(NetworkManager& network)
{
    if (!ResolveMasterServerAddress())
        return false;
    NetKit::PeerInterface* peer = network.GetPeer();
    if (peer->IsActive() && peer->IsConnected(m_MasterServerAddress))
        return true;
    const std::string ip = m_MasterServerAddress.IPText();
    // A refused attempt returns before the pending flag is set, so a later registration is not
    // blocked by it.
    if (!peer->Connect(ip.c_str(), m_MasterServerAddress.port, nullptr, 0))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        NetworkManager::SendToEveryone(kFailedToConnectToMasterServer, -5);
        return false;
    }
    NetworkLogInfo(Format("Attempting to connect to master server at %s:%d", ip.c_str(), int(m_MasterServerAddress.port)));
    m_PendingRegistration = true;
    return false;
}

// Sends the query if the query peer is connected; otherwise it stores the game type, starts the
// connection and leaves the query pending. ProcessPacket repeats the call when the connection is
// accepted.
void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Set before any of the early returns, so even a call that sends nothing puts off the idle
    // shutdown of the query peer.
    m_LastQueryTime = GetNetworkSeconds();
    // While one query waits for its connection a further call is dropped, and its game type does
    // not replace the stored one.
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    if (!ResolveMasterServerAddress())
        return;
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.QueryTable(m_DatabaseVersion, m_GameType.c_str(), "", {}, {}, m_MasterServerAddress);
        // The next reply then replaces the old host list instead of adding to it.
        m_AnswerStartsHostList = true;
        return;
    }
    ConnectQueryPeer();
    m_PendingQuery = true;
}

// Takes a snapshot of the network manager's present state, such as player count, limit and port,
// into m_RegistrationRow. It has to run before each SendRow, which sends that member as it stands.
bool MasterServerInterface::BuildRow(NetworkManager& network)
{
    HostRegistration host;
    host.useNat = network.UsesNat();
    host.gameName = m_GameName;
    host.playerCount = int(network.GetPlayerCount());
    host.playerLimit = network.GetPlayerLimit();
    host.dedicatedServer = m_DedicatedServer;
    host.passwordProtected = network.IsPasswordProtected();
    host.port = network.GetOwnExternalPort();
    host.comment = m_Comment;
    return BuildRegistrationRow(host, m_RegistrationRow);
}

void MasterServerInterface::SendRow(bool withIdentifier)
{
    // An identifier of -1 must not go out as a number: the row is then sent without one and with 0
    // in its place. With identifier 7 the call passes true and 7.
    const bool hasIdentifier = withIdentifier && m_HostIdentifier != -1;
    m_RegistrationClient.UpdateRow(m_DatabaseVersion, m_GameType.c_str(), "", NetKit::kUpdateOrAddRow, hasIdentifier,
        hasIdentifier ? uint32_t(m_HostIdentifier) : 0, m_RegistrationRow, m_MasterServerAddress);
}

// Checks the arguments, stores them and sends the row if the master server is connected; if not,
// the connection is started and this runs again from ProcessPacket. Each rejected argument is
// reported both as an error and as an event to scripts, and leaves the stored names untouched.
void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    // These calls are dropped without an event. After a row sent at second 100 a call at 101 is
    // ignored and one at 102 goes through.
    if (m_PendingRegistration || GetNetworkSeconds() - m_LastUpdateTime < kMinRegistrationInterval)
        return;
    NetworkManager* network = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        NetworkManager::SendToEveryone(kMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        NetworkManager::SendToEveryone(kMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    // An external port of 0 counts as a server that is not running.
    if (network == nullptr || network->GetOwnExternalPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        NetworkManager::SendToEveryone(kMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // Stored before connecting, because a pending registration is finished later from these
    // members and not from the arguments.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    // Registration goes through the network manager's own peer, not the query peer, and the client
    // has to be attached there before a row can be sent.
    network->GetPeer()->AttachPlugin(&m_RegistrationClient);
    if (!ConnectForRegistration(*network))
        return;

    BuildRow(*network);
    m_LastUpdateTime = GetNetworkSeconds();
    SendRow(false);
    // The text is put together just when it will be logged.
    if (network->LogsVerbose())
    {
        const bool nat = network->UsesNat();
        network->LogVerbose(Format("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
            nat ? "" : "non-", m_GameName.c_str(), int(m_RegistrationRow[2].cell.number), int(m_RegistrationRow[3].cell.number),
            network->IsPasswordProtected() ? "password protected" : "not password protected", m_Comment.c_str()));
    }
    // Turns on the periodic updates in NetworkFrameUpdate. It is reached after the row was sent,
    // not when a connection is merely pending.
    m_Registered = true;
}

// Sends the stored registration again with fresh network state. It serves the periodic refresh, a
// lost connection and a redirect. If the master server is not connected, nothing is sent here:
// ConnectForRegistration leaves a pending registration that RegisterHost completes.
void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* network = GetNetworkManagerPtr();
    if (network == nullptr || !ConnectForRegistration(*network))
        return;
    if (!BuildRow(*network))
        return;
    m_LastUpdateTime = GetNetworkSeconds();
    SendRow(true);
    if (m_HostIdentifier == -1)
        NetworkLogInfo("Sent new host update to master server");
    else
        NetworkLogInfo(Format("Sent host update to master server with identifier %d", m_HostIdentifier));
    m_Registered = true;
}

// Asks the master server to remove the row, then forgets the registration. The removal needs a
// live connection and an assigned identifier; without them just the local state is cleared.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* network = GetNetworkManagerPtr())
    {
        NetKit::PeerInterface* peer = network->GetPeer();
        // Comes before the members are cleared, as the request is built from the game type and the
        // identifier.
        if (peer != nullptr && peer->IsConnected(m_MasterServerAddress) && m_HostIdentifier != -1)
            m_RegistrationClient.RemoveRow(m_DatabaseVersion, m_GameType.c_str(), "", uint32_t(m_HostIdentifier), m_MasterServerAddress);
        if (network->IsServer() && peer != nullptr)
            peer->DetachPlugin(&m_RegistrationClient);
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

// Leaves the peer created but inactive, so the next QueryHostList goes through ConnectQueryPeer,
// which starts it again.
void MasterServerInterface::CloseQueryConnection()
{
    if (m_QueryPeer == nullptr)
        return;
    m_QueryPeer->Shutdown(kCloseQueryBlockMs, 0, NetKit::kLowPriority);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
}

// Called once per update: refreshes the registration when it is due, closes an idle query peer and
// handles the packets that have arrived. The refresh comes before the check for an active query
// peer because it uses the network manager's peer and must also work on a host that never queries.
void MasterServerInterface::NetworkFrameUpdate()
{
    if (m_QueryPeer == nullptr)
        return;
    const int64_t now = GetNetworkSeconds();
    // A one-character game name is registered but not refreshed.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 && !m_PendingRegistration)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // With the last query at second 100 the peer is shut down from second 121 on. A registered
    // host or a pending registration keeps it open.
    if (!m_Registered && !m_PendingRegistration && now > m_LastQueryTime + kQueryPeerIdleSeconds)
        m_QueryPeer->Shutdown(kIdleQueryBlockMs, 0, NetKit::kLowPriority);
    // The address is compared anew for each packet. After a redirect has changed
    // m_MasterServerAddress, a packet from the former master server is refused too.
    while (NetKit::Packet* packet = m_QueryPeer->Receive())
    {
        // The query peer talks to the master server alone: anyone else who reached it could
        // redirect the queries or fill the host list.
        if (packet->systemAddress == m_MasterServerAddress)
        {
            ProcessPacket(*packet);
        }
        else
        {
            NetworkLogError(Format("Refused a message from %s on the master server query connection: it is not the master server",
                packet->systemAddress.ToString().c_str()));
            // A stranger's new connection is closed as well; other messages from strangers are
            // logged and dropped.
            if (packet->length > 0 && packet->data[0] == NetKit::kIDNewIncomingConnection)
                m_QueryPeer->CloseConnection(packet->systemAddress, true, 0, NetKit::kLowPriority);
        }
        // Done for accepted and refused packets alike, and after ProcessPacket, which reads the
        // packet's data in place.
        m_QueryPeer->DeallocatePacket(packet);
    }
}

// Returns the interface to its state before any session, keeping the peer object so that it can be
// started again. The time of the last update is not reset, so the minimum interval between
// registrations also holds across a quit.
void MasterServerInterface::NetworkQuit()
{
    if (m_QueryPeer != nullptr)
        m_QueryPeer->Shutdown(kQueryQuitBlockMs, 0, NetKit::kLowPriority);
    m_HostList.clear();
    m_AnswerStartsHostList = true;
    m_MasterServerAddress = DefaultMasterServerAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegistration = false;
    m_PendingQuery = false;
    m_Registered = false;
    m_HostIdentifier = -1;
    m_UpdateRate = kDefaultUpdateRate;
    m_DedicatedServer = false;
}

// Acts on one message from the master server, chosen by its first byte. An accepted connection
// resumes whatever was waiting for it: a registration, a query or both.
void MasterServerInterface::ProcessPacket(const NetKit::Packet& packet)
{
    if (packet.length == 0)
        return;
    const std::string senderText = packet.systemAddress.ToString();
    const int identifier = packet.data[0];
    switch (identifier)
    {
        case NetKit::kIDConnectionRequestAccepted:
            NetworkLogInfo(Format("Connected to master server at %s", senderText.c_str()));
            if (m_PendingRegistration)
            {
                // Cleared before the call, since RegisterHost returns at once while a registration
                // is pending.
                m_PendingRegistration = false;
                // RegisterHost stores its arguments: copies, not the members themselves.
                const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
                RegisterHost(type, name, comment);
            }
            if (m_PendingQuery)
            {
                // Cleared first for the same reason: QueryHostList drops calls while a query is
                // pending.
                m_PendingQuery = false;
                const std::string type = m_GameType;
                QueryHostList(type);
            }
            return;
        case NetKit::kIDConnectionAttemptFailed:
            ErrorString(Format("Failed to connect to master server at %s", senderText.c_str()));
            NetworkManager::SendToEveryone(kFailedToConnectToMasterServer, identifier);
            m_PendingRegistration = false;
            // Stops the periodic updates until a registration succeeds in sending its row again.
            m_Registered = false;
            return;
        case NetKit::kIDAlreadyConnected:
            NetworkLogError("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
            NetworkManager::SendToEveryone(kFailedToConnectToMasterServer, identifier);
            m_PendingQuery = false;
            return;
        case NetKit::kIDDisconnectionNotification:
            NetworkLogInfo("Disconnected from master server");
            NetworkManager::SendToEveryone(kDisconnectedFromMasterServer, identifier);
            m_PendingQuery = false;
            return;
        case NetKit::kIDConnectionLost:
        {
            NetworkManager* network = GetNetworkManagerPtr();
            // A running server wants to stay listed, so it reconnects without telling scripts.
            // Anyone else gets the error and the disconnect event.
            if (network != nullptr && network->IsServer())
            {
                NetworkLogInfo("Lost connection to master server, reconnecting and resending host info");
                m_PendingRegistration = false;
                m_Registered = false;
                // The connection is gone, so this normally starts a new one and sets the pending
                // flag again; the row follows once the connection is accepted.
                SendHostUpdate();
                return;
            }
            ErrorString("Connection with master server lost");
            NetworkManager::SendToEveryone(kDisconnectedFromMasterServer, identifier);
            m_PendingQuery = false;
            return;
        }
        case NetKit::kIDConnectionBanned:
            ErrorString("Temporarily banned from the master server");
            NetworkManager::SendToEveryone(kFailedToConnectToMasterServer, identifier);
            return;
        case NetKit::kIDDatabaseQueryReply:
            ReceiveHostList(packet);
            return;
        case NetKit::kIDDatabaseUnknownTable:
            ErrorString("Unkown game type");
            return;
        case NetKit::kIDDatabaseIncorrectPassword:
            ErrorString("Incorrect master server password");
            return;
        case kIDMasterServerHostIdentifier:
        {
            uint32_t value = 0;
            if (!ReadHostIdentifier(packet.data, packet.length, value))
            {
                NetworkLogError(Format("Dropped a host identifier message from %s: it is too short", senderText.c_str()));
                return;
            }
            NetworkLogInfo(Format("Received identifier %u from master server", value));
            NetworkManager::SendToEveryone(kMasterServerEvent, kRegistrationSucceeded);
            // From here on SendHostUpdate names this row in its updates, and UnregisterHost is
            // able to remove it.
            m_HostIdentifier = int32_t(value);
            return;
        }
        case kIDMasterServerRedirect:
            ReceiveRedirect(packet);
            return;
        case kIDMasterServerText:
        {
            std::string text;
            if (!ReadMasterServerText(packet.data, packet.length, text))
            {
                ErrorString(Format("Dropped a message from master server %s: its stated length runs past the packet", senderText.c_str()));
                return;
            }
            if (!text.empty())
                LogString(Format("Message from master server: %s", text.c_str()));
            return;
        }
        default:
            NetworkLogError(Format("Unknown message from master server (%s) %d", senderText.c_str(), identifier));
            return;
    }
}

// Adds one reply to the host list and tells scripts after each page, so they may see the event
// several times for one query.
void MasterServerInterface::ReceiveHostList(const NetKit::Packet& packet)
{
    NetworkLogInfo("Incoming host list query response from master server.");
    // A table too large for one message comes in pages: the first answer to a query starts the
    // list, the ones after it add their rows, up to the row limit.
    if (m_AnswerStartsHostList || m_HostList.size() >= m_MaxHostListRows)
    {
        // The first byte is the message identifier. ProcessPacket has turned away empty packets,
        // so the length less one cannot wrap.
        ReadHostListAnswer(packet.data + 1, packet.length - 1, m_GameType, m_HostList, m_MaxHostListRows);
        m_AnswerStartsHostList = false;
    }
    else
    {
        std::vector<HostRecord> page;
        // This branch is entered with fewer rows than the limit, so the difference is at least 1.
        // With a limit of 500 and 480 rows held, 20 more are asked for.
        ReadHostListAnswer(packet.data + 1, packet.length - 1, m_GameType, page, m_MaxHostListRows - m_HostList.size());
        m_HostList.insert(m_HostList.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    }
    NetworkManager::SendToEveryone(kMasterServerEvent, kHostListReceived);
}

// Moves the interface to another master server and the network manager to another facilitator. A
// server then sends its registration to the new address, while anyone else repeats the last host
// list query there. A message that is too short changes nothing.
void MasterServerInterface::ReceiveRedirect(const NetKit::Packet& packet)
{
    SystemAddress masterServer;
    SystemAddress facilitator;
    if (!ReadRedirect(packet.data, packet.length, masterServer, facilitator))
    {
        NetworkLogError(Format("Dropped a redirect from master server %s: it is too short", packet.systemAddress.ToString().c_str()));
        return;
    }
    NetworkManager* network = GetNetworkManagerPtr();
    // Copied before the member is overwritten: the network manager is told the old address, and a
    // server closes its connection to it below.
    const SystemAddress oldMasterServer = m_MasterServerAddress;
    if (network != nullptr)
    {
        network->ChangeFacilitator(facilitator);
        network->SetOldMasterServerAddress(oldMasterServer);
    }
    m_MasterServerAddress = masterServer;
    // Both flags described the old master server. The registered flag returns when a row has gone
    // to the new one.
    m_PendingRegistration = false;
    m_Registered = false;
    if (network != nullptr && network->IsServer())
    {
        network->GetPeer()->CloseConnection(oldMasterServer, true, 0, NetKit::kLowPriority);
        NetworkLogInfo(Format("Redirecting master server host updates to %s", masterServer.ToString().c_str()));
        NetworkLogInfo(Format("Changing facilitator location to %s", facilitator.ToString().c_str()));
        // The peer is not yet connected to the new address as a rule, so this starts the
        // connection and the registration is completed when it is accepted.
        SendHostUpdate();
        return;
    }
    NetworkLogInfo(Format("Redirecting master server host list queries to %s", masterServer.ToString().c_str()));
    NetworkLogInfo(Format("Changing facilitator location to %s", facilitator.ToString().c_str()));
    // The query peer still belongs to the old master server. Shutting it down makes the query
    // below connect anew, to the address set above.
    CloseQueryConnection();
    const std::string type = m_GameType;
    QueryHostList(type);
}

// Null when the slot is empty or holds an object of another class; the class ID is compared before
// the cast, which checks nothing itself.
MasterServerInterface* GetMasterServerInterfacePtr()
{
    Object* manager = GetManagerPtrFromContext(kMasterServerInterfaceSlot);
    return manager != nullptr && manager->GetClassIDVirtual() == MasterServerInterface::kClassID ? static_cast<MasterServerInterface*>(manager)
                                                                                                : nullptr;
}

// The network manager: construction, stored form, logging, the per-frame packet loop, the
// dispatch of messages, the connection handshake with its player list, disconnecting and quitting.
#include "Runtime/LegacyNetwork/NetworkManager.h"

#include <algorithm>
#include <cmath>

#include "Platform/NetKit/NetKitLog.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/NetKitTypes.h"
#include "Platform/NetKit/RelayMessages.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/Clone/DelayedDestroy.h"
#include "Runtime/Core/Clone/TempRemapTable.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/LegacyNetwork/ConnectionTester.h"
#include "Runtime/LegacyNetwork/InvokeRPCMethod.h"
#include "Runtime/LegacyNetwork/MasterServerInterface.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "Runtime/LegacyNetwork/NetworkSettings.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"
#include "Runtime/LegacyNetwork/PingTime.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    using NetKit::SystemAddress;

    // State sends per second. NetworkFrameUpdate waits 1/rate between rounds, so 15 gives about
    // 0.067 seconds. It is also what Transfer falls back to when a stored rate cannot be used.
    constexpr float kDefaultSendRate = 15.0f;
    // A floor for the view IDs a player should hold, not a count handed out as is:
    // ReceiveClientInit rounds it up to whole batches. With batches of 50, 100 IDs make 2 batches
    // and 101 would make 3.
    constexpr int32_t kDefaultMinimumViewIDs = 100;
    constexpr int32_t kDefaultBatchSize = 50;
    constexpr int32_t kNetworkProtocolVersion = 1;
    // How long Shutdown may block on quitting. NetworkQuit passes it to Disconnect, while the
    // constructor and InitializeServer pass 0.
    constexpr uint32_t kQuitBlockMs = 100;
    constexpr int kPeerThreadSleepMs = 1;
    constexpr uint8_t kClientInit = 131;
    constexpr uint8_t kServerInit = 129;
    constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
    // Handed to the peer's RPC calls in the place of a network ID; the calls made here name their
    // target view inside the parameters or not at all.
    constexpr uint16_t kUnassignedNetworkID = 0xFFFF;
    constexpr uint16_t kDefaultProxyPort = 10746;
    constexpr uint16_t kDefaultFacilitatorPort = 50005;
    constexpr uint16_t kDefaultTesterPort = 10737;
    // The internal-address connect gives up after this long without a pong.
    constexpr int64_t kInternalConnectSeconds = 5;
    // First byte of a message the proxy is to pass on; the client's address follows, then the
    // message itself. SendState and both RPC senders use it for players whose record says relayed.
    constexpr uint8_t kRelayTag = 134;
    constexpr uint8_t kRemoveRPCs = 130;
    constexpr uint8_t kStateUpdate = 127;
    // Marks a complete state packed without a baseline, where kStateUpdate may carry only the
    // difference from the last one. SendState picks between the two per player, and ReceiveState
    // hands the identifier to Unpack so that the view knows which it got.
    constexpr uint8_t kInitialState = 128;
    const char* const kRequestViewIDBatchRPC = "__RPCRequestViewIDBatch";
    const char* const kReceiveViewIDBatchRPC = "__RPCReceiveViewIDBatch";
    const char* const kNetworkDestroyRPC = "__RPCNetworkDestroy";
    const char* const kNetworkInstantiateRPC = "__RPCNetworkInstantiate";
    // A component index with this value means the prefab's whole game object, so it can never name
    // a component. Other values index the prefab's component list and are checked against its
    // length.
    constexpr uint8_t kWholeGameObject = 255;
    // The fewest bits a view ID takes on the wire.
    constexpr size_t kMinimumViewIDBits = 16;
    // Destroyed in the next delayed-call pass.
    constexpr float kDestroyAtNextPass = -1.0f;

    // The kit reports from its own thread; its verbose lines follow this copy of the debug level.
    std::atomic<int32_t> s_KitDebugLevel{ 0 };

    // Errors pass at any debug level; the kit's other lines need level 2 or more. The level is
    // read from the atomic copy and not from the manager, which the kit's thread must not touch.
    void KitLog(NetKit::LogLevel level, const char* text)
    {
        if (level == NetKit::kLogError)
            ErrorString(text);
        else if (s_KitDebugLevel.load() >= 2)
            LogString(text);
    }

    // The log function is set before the kit starts, so lines written during its start already
    // reach KitLog. CleanupNetworkKit undoes both in the reverse order for the same reason.
    void InitializeNetworkKit()
    {
        NetKit::SetLogFunction(&KitLog);
        NetKit::Initialize();
    }

    void CleanupNetworkKit()
    {
        NetKit::Deinitialize();
        NetKit::SetLogFunction(nullptr);
    }

    // The kit takes plain function pointers, so these four wrappers look the manager up at each
    // call and pass the parameters on. A call that arrives while no manager exists is dropped
    // without a message.
    void RPCRequestViewIDBatch(NetKit::RPCParameters* parameters)
    {
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->ReceiveViewIDBatchRequest(parameters->sender);
    }

    void RPCReceiveViewIDBatch(NetKit::RPCParameters* parameters)
    {
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->ReceiveViewIDBatch(parameters->input, parameters->numberOfBitsOfData, parameters->sender);
    }

    void RPCNetworkDestroy(NetKit::RPCParameters* parameters)
    {
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->ReceiveNetworkDestroy(parameters->input, parameters->numberOfBitsOfData, parameters->sender);
    }

    // Also passes the sender's timestamp, which travels on unchanged to the scripts of the new
    // object and, on a server, into the relayed call.
    void RPCNetworkInstantiate(NetKit::RPCParameters* parameters)
    {
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->ReceiveNetworkInstantiate(parameters->input, parameters->numberOfBitsOfData, parameters->sender, parameters->remoteTimestamp);
    }

    // Depth first: an object's components of the class in component order, then its children in
    // child order.
    void CollectComponents(Transform& transform, int32_t classID, std::vector<Component*>& components)
    {
        // The walk order is part of the protocol: ReceiveNetworkInstantiate gives the first view
        // found the first ID of the message, the second the second, and so on. Another order here
        // would pair IDs with different views than on the sending peer, and state updates would
        // then move the wrong objects.
        GameObject& gameObject = transform.GetGameObject();
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFromClassID(classID))
                components.push_back(component);
        }
        for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
            CollectComponents(transform.GetChild(i), classID, components);
    }

    // Tells the scripts of a network-instantiated object, root first, through the remote-call path
    // with no parameters on the wire.
    void SendNetworkInstantiate(Transform& root, const SystemAddress& sender, NetKit::Time timestamp)
    {
        // Gathered in full before the first script is called, so objects that a script adds to the
        // hierarchy are not visited by this pass.
        std::vector<Component*> scripts;
        CollectComponents(root, TarmicBehaviour::kClassID, scripts);
        for (Component* component : scripts)
        {
            TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(component);
            if (behaviour == nullptr)
                continue;
            // A behaviour without an instance has nothing to call. It is reported with its object
            // as context, and the remaining scripts still get their call.
            if (behaviour->GetInstance() == nullptr)
            {
                GameObject* gameObject = behaviour->GetGameObjectPtr();
                ErrorStringObject(Format("Network instantiated object, %s, has a missing script component attached",
                                      gameObject != nullptr ? gameObject->GetName() : ""),
                    gameObject != nullptr ? gameObject->GetInstanceID() : 0);
                continue;
            }
            const ScriptingMethodRef& method = behaviour->GetMethod(kScriptMessageNetworkInstantiate);
            // Scripts that do not define the message are skipped silently; having it is optional.
            if (method.method == nullptr)
                continue;
            // A new empty stream for each script, so the read position left by one call cannot
            // affect the next.
            NetKit::BitStream empty;
            InvokeRPCMethod(*behaviour, method, empty, sender, NetworkViewID::Unassigned(), timestamp);
        }
    }

    // Stands for "not owned by this peer" on a view. ReceiveState on a client tests for exactly
    // this pair, address 0 and port 0, before it accepts state from the server, so Disconnect must
    // put both back to zero.
    SystemAddress ZeroAddress()
    {
        SystemAddress address;
        address.binaryAddress = 0;
        address.port = 0;
        return address;
    }
}

// Sets the stored defaults, creates the peer and registers the four built-in calls on it. No
// socket is opened here: that waits for StartPeer, which the connect and server methods call when
// needed.
NetworkManager::NetworkManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_MessageQueueRunning(true)
    , m_Sendrate(kDefaultSendRate)
    , m_LastSendTime(-1.0)
    , m_PeerType(kDisconnected)
    , m_PlayerID(-1)
    , m_HighestPlayerID(0)
    , m_MinimumAllocatableViewIDs(kDefaultMinimumViewIDs)
    , m_Peer(nullptr)
    , m_OwnsPeer(true)
    , m_Packet(nullptr)
    , m_AwaitingServerInit(false)
    , m_DebugLevel(0)
    , m_SendGroups(0)
    , m_MaxConnections(0)
    , m_Limits(GetNetworkLimits())
    , m_UseProxy(false)
    , m_UseNat(false)
    , m_RelayPort(0)
    , m_PunchthroughPending(false)
    , m_InternalConnectPending(false)
    , m_InternalConnectStart(0)
    , m_ConnectionTester(nullptr)
    , m_TesterStatus(-1)
    , m_PingThread(ORVIX_NEW(Thread, kMemNetwork)())
{
    // An address of 0 means that no host is set, while the port already has its default.
    // ConnectToFacilitator and StartConnectionTest refuse to run in that state;
    // ResolveProxyAddress instead looks the host up on first use.
    m_ProxyAddress.binaryAddress = 0;
    m_ProxyAddress.port = kDefaultProxyPort;
    m_FacilitatorAddress.binaryAddress = 0;
    m_FacilitatorAddress.port = kDefaultFacilitatorPort;
    m_TesterAddress.binaryAddress = 0;
    m_TesterAddress.port = kDefaultTesterPort;
    // Server index 0 and own index -1: this peer has no player number yet. InitializeServer and
    // ReceiveServerInit reset the allocator again with the real numbers.
    m_ViewIDAllocator.Reset(kDefaultBatchSize, kDefaultMinimumViewIDs, 0, -1);
    m_Peer = NetKit::CreatePeer();
    // UsePeer registers the same four names on a replacement peer. A built-in call added here must
    // be added there too, or it will not be run on a peer that was handed in.
    m_Peer->RegisterAsRemoteProcedureCall(kRequestViewIDBatchRPC, &RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall(kReceiveViewIDBatchRPC, &RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall(kNetworkDestroyRPC, &RPCNetworkDestroy);
    m_Peer->RegisterAsRemoteProcedureCall(kNetworkInstantiateRPC, &RPCNetworkInstantiate);
    // The kit keeps its connections alive with pings of its own.
    m_Peer->SetOccasionalPing(true);
    // Brings the session fields to the same state that the end of a session leaves. The peer type
    // is still kDisconnected, so no kDisconnectedFromServer message goes out, and no views are
    // known yet to be cleared.
    Disconnect(0, true);
}

// Does the same work as CleanupBeforeDestroy for an object that did not go through it. After that
// method the peer is null and the ping queue empty, so those steps find nothing left to do here.
NetworkManager::~NetworkManager()
{
    DestroyConnectionTester();
    // The thread is joined before it is deleted below, as a ping may still be running on it. That
    // ping is no longer in the queue; the loop releases just the ones that never started.
    m_PingThread->WaitForExit();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    ORVIX_DELETE(m_PingThread, kMemNetwork);
    // A peer given through UsePeer belongs to its giver and is left alone.
    if (m_Peer != nullptr && m_OwnsPeer)
        NetKit::DestroyPeer(m_Peer);
    m_Peer = nullptr;
}

int32_t NetworkManager::GetClassIDVirtual() const
{
    return kClassID;
}

void NetworkManager::CleanupBeforeDestroy()
{
    // The tester goes first, while the peer still exists. The order below matters too: plugin off,
    // ping thread joined, peer destroyed, and only then the base class cleanup.
    DestroyConnectionTester();
    // The NAT client is a member of this object, so the peer must let go of it before either is
    // destroyed. m_UseNat is true exactly while it is attached, as SetUseNat changes both
    // together.
    if (m_Peer != nullptr && m_UseNat)
        m_Peer->DetachPlugin(&m_NatClient);
    m_PingThread->WaitForExit();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    // Emptied after the releases so that the destructor does not release the same pings a second
    // time.
    m_PingQueue.clear();
    if (m_Peer != nullptr && m_OwnsPeer)
        NetKit::DestroyPeer(m_Peer);
    // Null marks the manager as finished: NetworkFrameUpdate returns at once, and the destructor
    // does not destroy the peer twice.
    m_Peer = nullptr;
    // The lists hold plain pointers to views owned elsewhere, so clearing them destroys no view.
    m_SyncViews.clear();
    m_NonSyncViews.clear();
    m_AllViews.clear();
    Super::CleanupBeforeDestroy();
}

// Puts back the stored settings only. Connection, players and views are session state and are left
// to Disconnect. The debug level goes through its setter so that the kit's copy changes with it.
void NetworkManager::Reset()
{
    Super::Reset();
    SetDebugLevel(0);
    m_Sendrate = kDefaultSendRate;
    m_AssetToPrefab.clear();
}

void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The reverse map is not stored; it is rebuilt from the loaded one. Clearing it first keeps
    // prefabs of an earlier load from lingering after the asset map has changed.
    m_PrefabToAsset.clear();
    for (const auto& pair : m_AssetToPrefab)
        m_PrefabToAsset.emplace(pair.second.GetInstanceID(), pair.first);
}

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    // The quoted names are the keys of the stored form. Renaming one without converting old data
    // would leave that setting unread in data saved before.
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
    if constexpr (TransferFunction::IsReading())
    {
        // Reading writes m_DebugLevel directly and bypasses SetDebugLevel, so the copy used by the
        // kit's thread has to be updated here.
        s_KitDebugLevel.store(m_DebugLevel);
        // The update divides by the rate: zero, negative or non-finite rates would divide by zero,
        // send every frame or never.
        if (!std::isfinite(m_Sendrate) || m_Sendrate <= 0.0f)
        {
            ErrorString(Format("The network send rate %g is not a positive number; using %g", double(m_Sendrate), double(kDefaultSendRate)));
            // Loading must end with a usable rate, so a bad one is replaced by the default.
            // SetSendRate can afford to refuse the value and keep the old one instead.
            m_Sendrate = kDefaultSendRate;
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(NetworkManager)

void NetworkManager::SetDebugLevel(int32_t level)
{
    // The member and the atomic copy must change together: this object's own log methods read the
    // first, KitLog the second.
    m_DebugLevel = level;
    s_KitDebugLevel.store(level);
}

void NetworkManager::SetSendRate(float rate)
{
    // Refuses a rate of 0, a negative one, infinity and NaN, and leaves the current rate as it
    // was. NetworkFrameUpdate relies on this when it computes 1/rate without a check of its own.
    if (!std::isfinite(rate) || rate <= 0.0f)
    {
        ErrorString(Format("The network send rate %g is not a positive number", double(rate)));
        return;
    }
    m_Sendrate = rate;
}

// Replaces the peer. The old one is destroyed if this object created it; the new one stays the
// caller's, who must keep it alive while the manager uses it. It must not be null, since calls are
// registered on it at once.
void NetworkManager::UsePeer(NetKit::PeerInterface* peer)
{
    if (m_Peer != nullptr && m_OwnsPeer)
        NetKit::DestroyPeer(m_Peer);
    m_Peer = peer;
    m_OwnsPeer = false;
    m_Peer->RegisterAsRemoteProcedureCall(kRequestViewIDBatchRPC, &RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall(kReceiveViewIDBatchRPC, &RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall(kNetworkDestroyRPC, &RPCNetworkDestroy);
    m_Peer->RegisterAsRemoteProcedureCall(kNetworkInstantiateRPC, &RPCNetworkInstantiate);
}

// Shown at debug level 0 and above, so a negative level silences it. LogAlwaysError ignores the
// level and is used for failures the user has to hear of, such as a refused connection.
void NetworkManager::LogError(const std::string& text, int32_t contextInstanceID) const
{
    if (m_DebugLevel >= 0)
        LogMessage(text, 0, __FILE__, __LINE__, kError, contextInstanceID);
}

void NetworkManager::LogInfo(const std::string& text) const
{
    if (LogsInfo())
        LogString(text);
}

void NetworkManager::LogVerbose(const std::string& text) const
{
    if (LogsVerbose())
        LogString(text);
}

void NetworkManager::LogAlwaysError(const std::string& text) const
{
    ErrorString(text);
}

void NetworkManager::LogAlways(const std::string& text) const
{
    LogString(text);
}

// Reports an error that a remote peer can cause, at a limited rate per peer and kind. The kind
// must be a fixed text or vary little: a kind that contained a view ID, say, would start a new
// count for each ID and defeat the limit. Details belong in the text.
void NetworkManager::LogPeerError(const SystemAddress& peer, const std::string& kind, const std::string& text, int32_t contextInstanceID)
{
    // Tested before Allow, so errors silenced by the level are not counted as held back either.
    if (m_DebugLevel < 0)
        return;
    uint32_t heldBack = 0;
    if (!m_PeerErrors.Allow(peer.ToString(), kind, NetKit::GetTime(), heldBack))
        return;
    // If 12 errors of the kind were held back since the last one shown, this one ends in "(and 12
    // more like it before)". Counts with no later error to carry them are written by
    // NetworkFrameUpdate through TakeDueCounts.
    if (heldBack > 0)
        LogError(Format("%s (and %u more like it before)", text.c_str(), heldBack), contextInstanceID);
    else
        LogError(text, contextInstanceID);
}

bool NetworkManager::StartPeer(uint16_t connections, uint16_t port)
{
    // The limits are handed over before Startup so that they hold from the first packet.
    // Connections is 1 for a plain client, 2 for a client that needs the facilitator as well, and
    // the requested number for a server.
    NetKit::PeerLimits limits;
    limits.handshakeTimeoutMs = m_Limits.handshakeTimeoutMs;
    limits.pendingPerAddress = m_Limits.pendingConnectionsPerAddress;
    limits.pendingTotal = m_Limits.pendingConnections;
    limits.pingsPerSecondPerAddress = m_Limits.pingsPerSecondPerAddress;
    m_Peer->SetLimits(limits);
    return m_Peer->Startup(connections, port, kPeerThreadSleepMs, m_BindAddress.c_str());
}

// Names whoever a limit is counted against: IP text, a space, then the GUID. The port is left out,
// so the same peer coming back from another port is still the same owner. RemovePlayer builds this
// text by hand and compares it with buffered entries, so both must keep the same format.
std::string NetworkManager::LimitOwner(const SystemAddress& address) const
{
    for (const PlayerRecord& record : m_Players)
        if (record.address == address)
            return address.IPText() + " " + record.guid;
    // The sender is not in the player list, so the GUID is taken from the packet being handled.
    // Outside the packet loop m_Packet is null and the GUID part stays empty.
    return address.IPText() + " " + (m_Packet != nullptr ? m_Packet->guid.ToString() : std::string());
}

// Raises an engine message with one integer, such as a player index, a packet identifier or a
// negative local code like -5. It writes nothing to the peer.
void NetworkManager::SendToEveryone(const MessageIdentifier& message, int32_t value)
{
    MessageData data;
    data.SetData<int32_t>(value, kMessageParameterInt);
    SendMessageToEveryone(message, data);
}

void NetworkManager::SendToEveryone(const MessageIdentifier& message)
{
    MessageData data;
    SendMessageToEveryone(message, data);
}

void NetworkManager::UpdateHook()
{
    TimeManager* time = GetTimeManagerPtr();
    NetworkFrameUpdate(time != nullptr ? time->GetRealtimeSinceStartup() : 0.0);
}

void NetworkManager::ShutdownHook()
{
    NetworkQuit();
}

// One frame of networking, in fixed order: take a packet, check timeouts, tester and pings, handle
// packets until none are left, then send view states if the interval has passed. Handlers read the
// current packet through m_Packet, which is null outside the loop.
void NetworkManager::NetworkFrameUpdate(double now)
{
    m_Packet = nullptr;
    if (m_Peer == nullptr)
        return;
    // A paused queue stops receiving only. The timeout, the tester, the pings and the state sends
    // below still run, and waiting packets stay with the peer.
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->Receive();
    // The comparison is strict: a connect started at second 100 is still waiting at 105 and given
    // up at 106. The flag is cleared before the message goes out, so the failure is reported once,
    // and a script may start a new attempt from it.
    if (m_InternalConnectPending && GetNetworkSeconds() - m_InternalConnectStart > kInternalConnectSeconds)
    {
        m_InternalConnectPending = false;
        LogError("Unable to connect internally to NAT target(s), no response.");
        SendToEveryone(kFailedToConnect, -5);
    }
    if (m_ConnectionTester != nullptr)
        m_TesterStatus = m_ConnectionTester->Update();
    // One ping at a time.
    if (!m_PingQueue.empty() && !m_PingThread->IsRunning())
    {
        PingTime* ping = m_PingQueue.front();
        // The reference taken by QueuePing leaves the queue together with the pointer, so it is no
        // longer released by the cleanup loops.
        m_PingQueue.erase(m_PingQueue.begin());
        // The previous ping's thread has ended: joined before the next one starts.
        m_PingThread->WaitForExit(false);
        // If the thread does not start, nobody else will complete this ping: it is finished with
        // -1 here and the queue's reference given back.
        if (!m_PingThread->Run(&SendICMPPing, ping))
        {
            ping->Finish(-1);
            ping->Release();
        }
    }
    while (m_Packet != nullptr)
    {
        // Minus one stands for an empty packet, which has no first byte to read. A timestamped
        // message begins with the timestamp identifier, and its real one comes right after that
        // header; without the length check a cut-off packet would be read past its end.
        int identifier = m_Packet->length > 0 ? m_Packet->data[0] : -1;
        if (identifier == NetKit::kIDTimestamp && m_Packet->length > NetKit::kTimestampHeaderSize)
            identifier = m_Packet->data[NetKit::kTimestampHeaderSize];
        // The master server's messages are its interface's, whatever their identifier.
        MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
        if (masterServer != nullptr && m_Packet->systemAddress == masterServer->GetMasterServerAddress())
            masterServer->ProcessPacket(*m_Packet);
        // The kit drops empty packets; a peer that delivers one anyway gets it dropped here.
        else if (identifier >= 0)
            ProcessPacket(identifier);
        // Returned to the peer whatever the handlers did with it, so they must copy what they want
        // to keep. The pointer is then cleared, because LimitOwner and AddToRPCBuffer take a
        // non-null m_Packet as a valid one.
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = nullptr;
        // A script run by a handler may have paused the queue. The test comes before the next
        // Receive, so no packet is taken that would not be handled.
        if (!m_MessageQueueRunning)
            break;
        m_Packet = m_Peer->Receive();
    }
    m_Packet = nullptr;
    // Writes the counts of held-back errors that are due even though no further error of the kind
    // arrived to mention them.
    for (const auto& [key, count] : m_PeerErrors.TakeDueCounts(NetKit::GetTime()))
        LogError(NetKit::HeldBackText(key, count));
    if (!m_Peer->IsActive())
        return;
    // At 15 sends a second and a last send at 10.0, the next round comes on the first frame after
    // about 10.067. An empty player list leaves m_LastSendTime alone, so a first player gets state
    // without waiting out an interval.
    if (now > m_LastSendTime + 1.0 / double(m_Sendrate) && !m_Players.empty())
    {
        const SystemAddress ownAddress = m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress);
        // A send may change the list (a view's observed object can be gone): walk a copy.
        const std::vector<NetworkView*> views = m_SyncViews;
        for (NetworkView* view : views)
        {
            // Views in a group this peer has switched off are skipped here; the group masks of the
            // single players are applied later in SendState.
            if (!IsGroupInMask(m_SendGroups, view->GetGroup()))
                continue;
            if (IsClient())
            {
                // A client sends only the views it owns, and only to the server, which passes them
                // on in its own rounds.
                if (view->GetOwnerAddress() == ownAddress)
                    SendState(*view, m_ServerAddress, false);
            }
            else
            {
                // On the server the address is the one to leave out: the owner produced this state
                // and does not need it back.
                SendState(*view, view->GetOwnerAddress(), true);
            }
        }
        // Set to the current time and not moved on by one interval, so a slow frame causes no
        // burst of catch-up sends.
        m_LastSendTime = now;
    }
    NetKit::Sleep(0);
}

// Decides by identifier and sender what a packet means, and drops messages the sender has no right
// to. Messages from the proxy on behalf of its clients go to ReceiveRelayedMessage, which has a
// smaller switch of the same kind.
void NetworkManager::ProcessPacket(int identifier)
{
    const SystemAddress sender = m_Packet->systemAddress;
    const std::string senderText = sender.ToString();
    switch (identifier)
    {
        case NetKit::kIDInternal:
            return;
        case NetKit::kIDRemoteProcedureCall:
        {
            // A null result means the call was run; otherwise it is the text of the error,
            // reported at the limited rate because the sender controls how often it happens.
            if (const char* error = m_Peer->HandleRPCPacket(m_Packet->data, m_Packet->length, sender))
                LogPeerError(sender, "RPC not run", Format("%s", error));
            return;
        }
        case NetKit::kIDConnectionRequestAccepted:
        {
            // The accepted connection may be to the facilitator, to the proxy or to the game
            // server, and the tests run in that order. The last one is the fallback, so a new kind
            // of service connection has to be recognised before it.
            if (sender == m_FacilitatorAddress && (IsServer() || m_UseNat))
            {
                LogInfo(Format("Connected to facilitator at %s\n", senderText.c_str()));
                // A server just stays connected to the facilitator. A client goes on and asks it
                // to open a path to the target that ConnectThroughNat stored.
                if (IsServer())
                    return;
                LogInfo(Format("Doing NAT punch through to %s using %s\n", m_NatTarget.ToString().c_str(), senderText.c_str()));
                // Remembers whether a punch-through was really started. ProcessNatMessage connects
                // on a success message only while this is set.
                m_PunchthroughPending = m_NatClient.OpenNAT(m_NatTarget, m_FacilitatorAddress);
                return;
            }
            if (IsServer() && sender == m_ProxyAddress)
            {
                if (!m_UseProxy)
                {
                    LogAlwaysError("Connected to proxy server but proxy support not enabled.");
                    return;
                }
                // The server asks the proxy for a relay port. The answer arrives as
                // kIDProxyServerInit and is read by ReceiveProxyServerReply.
                m_Stream.Reset();
                m_Stream.Write(uint8_t(NetKit::kIDProxyServerInit));
                m_Stream.Write(NetKit::kProxyProtocolVersion);
                if (!m_Peer->Send(m_Stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, sender, false))
                {
                    LogAlwaysError("Failed to send server init to proxy server.");
                    return;
                }
                LogInfo(Format("Sending init req. to proxy server at %s", senderText.c_str()));
                return;
            }
            m_Stream.Reset();
            // Decided before m_ServerAddress is overwritten below. Through the proxy, that field
            // still holds the game server's own address, which the proxy needs in order to know
            // where to relay.
            const bool throughProxy = m_UseProxy && sender == m_ProxyAddress;
            if (throughProxy)
            {
                NetKit::ProxyClientInit init;
                init.server = m_ServerAddress;
                init.hasPassword = !m_ServerPassword.empty();
                init.password = m_ServerPassword;
                init.useNat = m_UseNat;
                init.networkVersion = kNetworkProtocolVersion;
                NetKit::WriteProxyClientInit(init, m_Stream);
                LogInfo(Format("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str()));
            }
            else
            {
                // Five bytes: the identifier and a 32-bit version. ProcessPacket on the server
                // skips the first byte, and ReceiveClientInit reads the version.
                m_Stream.Write(kClientInit);
                m_Stream.Write(int32_t(kNetworkProtocolVersion));
            }
            // From here on the server is whoever sent the acceptance, which through the proxy is
            // the proxy itself. This must come after the proxy init was written, and it makes
            // later comparisons of a sender with m_ServerAddress hold for both kinds of
            // connection.
            m_ServerAddress = sender;
            // Only a request that was sent opens the way for a kServerInit reply; without the flag
            // such a reply is refused.
            if (!m_Peer->Send(m_Stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, sender, false))
                LogAlwaysError("Failed to send client init to server.");
            else
                m_AwaitingServerInit = true;
            LogInfo(Format("Connected to %s\n", senderText.c_str()));
            return;
        }
        case NetKit::kIDConnectionAttemptFailed:
            LogAlwaysError(Format("The connection request to %s failed. Are you sure the server can be connected to?", senderText.c_str()));
            // Failed connects reach the scripts as kFailedToConnect with the packet identifier.
            // Failures found locally use negative numbers, so the two cannot be confused.
            SendToEveryone(kFailedToConnect, identifier);
            return;
        case NetKit::kIDAlreadyConnected:
            LogError(Format("Failed to connect to %s because this system is already connected. This can occur when the network connection is "
                            "disconnected too quickly for the remote system to receive the disconnect notification, for example when using "
                            "Network.Disconnect(0).",
                senderText.c_str()));
            SendToEveryone(kFailedToConnect, identifier);
            return;
        case NetKit::kIDNewIncomingConnection:
            // The tester connecting back to this peer proves that the public address can be
            // reached, so the test ends with that result. It must be caught before the server
            // branch, as the tester is no player.
            if (m_ConnectionTester != nullptr && sender == m_ConnectionTester->GetAddress())
            {
                m_TesterStatus = kConnectionTestPublicIPIsConnectable;
                m_ConnectionTester->Finish(kConnectionTestPublicIPIsConnectable);
                return;
            }
            // A connection alone makes no player. The record is created when the client's
            // kClientInit arrives, so a peer can be connected and still be missing from m_Players.
            if (IsServer())
            {
                LogInfo(Format("New connection established (%s)", senderText.c_str()));
            }
            else
            {
                // A peer that is not a server has no use for callers, so the connection is closed
                // again at once.
                m_Peer->CloseConnection(sender, true, 0, NetKit::kLowPriority);
                LogError("New incoming connection but not a server.");
            }
            return;
        case NetKit::kIDNoFreeIncomingConnections:
            LogAlwaysError("The system we attempted to connect to is not accepting new connections.");
            SendToEveryone(kFailedToConnect, identifier);
            return;
        case NetKit::kIDDisconnectionNotification:
        case NetKit::kIDConnectionLost:
            // Both a proper goodbye and a lost connection end here; the identifier is passed along
            // so that scripts can tell them apart.
            ProcessDisconnection(identifier);
            return;
        case NetKit::kIDPublicKeyMismatch:
            LogAlwaysError("We preset an RSA public key which does not match what the system we connected to is using.");
            SendToEveryone(kFailedToConnect, identifier);
            return;
        case NetKit::kIDConnectionBanned:
            LogAlwaysError("We are banned from the system we attempted to connect to.");
            SendToEveryone(kFailedToConnect, identifier);
            return;
        case NetKit::kIDInvalidPassword:
            if (m_UseProxy && sender == m_ProxyAddress)
                LogAlwaysError("The proxy server is using a password and has refused our connection because we did not set it correctly.");
            else
                LogAlwaysError("The remote system is using a password and has refused our connection because we did not set the correct password.");
            SendToEveryone(kFailedToConnect, identifier);
            return;
        case NetKit::kIDModifiedPacket:
            LogAlwaysError("A packet has been tampered with in transit.");
            return;
        case NetKit::kIDPong:
            LogAlways(Format("Received pong from %s", senderText.c_str()));
            if (m_InternalConnectPending)
            {
                // An internal-address connect goes only to one of the hosts it pinged.
                if (std::find(m_InternalConnectTargets.begin(), m_InternalConnectTargets.end(), sender) == m_InternalConnectTargets.end())
                {
                    LogPeerError(sender, "pong of another host",
                        Format("Ignored the pong from %s for the internal-address connect: it is not one of the hosts pinged", senderText.c_str()));
                    return;
                }
                // The first host to answer wins. With the targets and the flag cleared, pongs from
                // the other addresses of the same host no longer start a second connect.
                m_InternalConnectTargets.clear();
                m_InternalConnectPending = false;
                // A copy, because ConnectToServer takes the password by reference and may assign
                // m_ServerPassword itself.
                const std::string password = m_ServerPassword;
                ConnectToServer(sender.IPText().c_str(), sender.port, password);
            }
            return;
        case NetKit::kIDNatTargetNotConnected:
        case NetKit::kIDNatConnectionToTargetLost:
        case NetKit::kIDNatPunchthroughFailed:
        case NetKit::kIDNatPunchthroughSucceeded:
            ProcessNatMessage(identifier);
            return;
        case kServerInit:
            // Only the reply this client waits for, from its server, counts: a reply from anyone
            // else would turn this peer into someone's client.
            if (m_PeerType != kDisconnected || !m_AwaitingServerInit || sender != m_ServerAddress)
            {
                LogPeerError(sender, "server initialization",
                    Format("Refused a server initialization message from %s: this peer is not waiting for one from it", senderText.c_str()));
                return;
            }
            ReceiveServerInit();
            return;
        case kClientInit:
            if (!IsServer())
            {
                LogPeerError(sender, "client initialization", Format("Refused a client initialization message from %s: this peer is not a server", senderText.c_str()));
                return;
            }
            // A second record for the same address would give one client two player IDs and two
            // sets of batches, and lookups by address would find just the first.
            if (GetPlayerRecord(sender) != nullptr)
            {
                LogPeerError(sender, "second client initialization",
                    Format("Refused a second client initialization message from %s: it is already a player", senderText.c_str()));
                return;
            }
            // ReceiveClientInit expects m_Stream to stand at the version, so the identifier is
            // skipped here. The unassigned address tells it that the client is connected directly.
            m_Stream.SetData(m_Packet->data, m_Packet->length);
            m_Stream.IgnoreBytes(1);
            ReceiveClientInit(NetKit::kUnassignedSystemAddress);
            return;
        case kRemoveRPCs:
            ReceiveRemoveRPCs();
            return;
        case kStateUpdate:
        case kInitialState:
            ReceiveState(sender, m_Packet->data, m_Packet->length);
            return;
        // Only the proxy this peer uses may speak for its clients or hand it a relay port.
        case NetKit::kIDProxyFromClient:
        case NetKit::kIDProxyServerInit:
            // All three conditions are needed: the client address inside these messages is taken
            // from the proxy's word, so anyone else able to send them could act as any client.
            if (!m_UseProxy || !IsServer() || sender != m_ProxyAddress)
            {
                LogPeerError(sender, Format("relay message %d", identifier),
                    Format("Refused relay message %d from %s: it is not the proxy this server uses", identifier, senderText.c_str()));
                return;
            }
            if (identifier == NetKit::kIDProxyServerInit)
                ReceiveProxyServerReply();
            else
                ReceiveRelayedMessage();
            return;
        default:
            LogPeerError(sender, Format("unhandled message %d", identifier), Format("Unhandled message %d from %s", identifier, senderText.c_str()));
            return;
    }
}

// Sorts out whose connection ended, service hosts first and players last. The order matters on a
// server: an address that passes all the earlier tests is taken for a player and given to
// RemovePlayer.
void NetworkManager::ProcessDisconnection(int identifier)
{
    const SystemAddress sender = m_Packet->systemAddress;
    // After a change of facilitator or master server the old connection is closed on purpose. Its
    // late notification is ignored here; otherwise it would be treated as a player leaving.
    if (IsServer() && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress))
        return;
    if (sender == m_TesterAddress)
        return;
    if (IsServer() && sender == m_FacilitatorAddress)
    {
        // The facilitator has to stay reachable for new clients, so the server asks for a new
        // connection right away. Success means the request was made, not that it was accepted.
        if (m_Peer->Connect(sender.IPText().c_str(), sender.port, nullptr, 0))
            LogAlways("Connection lost to NAT facilitator, reconnecting.\n");
        else
            LogAlwaysError(Format("Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str()));
        return;
    }
    if (m_UseProxy && sender == m_ProxyAddress)
    {
        LogVerbose(Format("Lost connection to proxy server at %s", sender.ToString().c_str()));
        // For a client the proxy is the way to its server, so losing it ends the session. A server
        // keeps its directly connected players and merely notes the loss.
        if (IsClient())
        {
            // Sent while the peer type and the player list still describe the ended session, so
            // scripts can look at them. The same order is kept for a direct connection below.
            SendToEveryone(kDisconnectedFromServer, identifier);
            m_PeerType = kDisconnected;
            m_AwaitingServerInit = false;
            m_Players.clear();
        }
        return;
    }
    if (IsServer())
    {
        // Logged before RemovePlayer, since afterwards the address no longer leads to a player
        // index.
        LogInfo(Format("A client has disconnected from this server. Player ID %d, IP %s", GetPlayerIndexOfAddress(sender), sender.ToString().c_str()));
        RemovePlayer(sender);
        return;
    }
    if (sender == m_ServerAddress)
    {
        LogAlways("The server has disconnected from the client. Most likely the server has shut down.");
        SendToEveryone(kDisconnectedFromServer, identifier);
        m_PeerType = kDisconnected;
        m_AwaitingServerInit = false;
        m_Players.clear();
        return;
    }
    LogInfo(Format("Disconnected from %s, which is not the server", sender.ToString().c_str()));
}

// Keeps the old address so that ProcessDisconnection can recognise its closing notice. A
// connection to the new one is requested only if the peer still counts the old one as connected;
// otherwise the address is just stored for a later ConnectToFacilitator.
void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, NetKit::kLowPriority);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (m_Peer->IsConnected(m_OldFacilitatorAddress) && !m_Peer->Connect(address.IPText().c_str(), address.port, nullptr, 0))
        LogAlwaysError("Internal problem connecting to new facilitator address");
}

// Ends the session and returns its state to that of a new manager. Settings chosen for future
// sessions, such as the NAT and proxy switches and the service addresses, survive; NetworkQuit
// resets those. It also runs from the constructor, so it has to cope with nothing being started.
void NetworkManager::Disconnect(uint32_t blockMs, bool resetParameters)
{
    if (MasterServerInterface* masterServer = GetMasterServerInterfacePtr())
    {
        masterServer->UnregisterHost();
        masterServer->CloseQueryConnection();
    }
    if (m_Peer != nullptr)
        m_Peer->Shutdown(blockMs, 0, NetKit::kLowPriority);
    // Scripts are told only if there was a session, and before the player list and the peer type
    // are cleared below.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToEveryone(kDisconnectedFromServer, NetKit::kIDDisconnectionNotification);
    // InitializeServer passes false when it restarts a running peer, so security and an incoming
    // password set beforehand stay in force for the new server.
    if (resetParameters && m_Peer != nullptr)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    // A queue left paused would keep the next session from receiving even its connection reply.
    m_MessageQueueRunning = true;
    m_SendGroups = 0;
    m_ServerAddress = NetKit::kUnassignedSystemAddress;
    m_ServerPassword.clear();
    m_AwaitingServerInit = false;
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0;
    m_InternalConnectPending = false;
    m_PunchthroughPending = false;
    // Init indices, buffered calls and batch counts refer to players of the ended session. Player
    // numbers start again from 1 in the next one, so leftovers would be credited to strangers.
    m_UsedInitIndices.clear();
    m_RPCBuffer.clear();
    m_ExtraBatches.clear();
    m_InternalConnectTargets.clear();
    // Views outlive the session. Without clearing the sent flags, the first player of the next
    // session would get updates without ever having had the full state, and old owner addresses
    // would make ReceiveState refuse good data.
    for (NetworkView* view : m_AllViews)
    {
        view->ClearInitialStateSent();
        view->SetOwnerAddress(ZeroAddress());
    }
}

// Acts only when the application is really quitting; a shutdown hook called for another reason
// changes nothing. Besides disconnecting, it puts back to their defaults the settings that
// Disconnect keeps.
void NetworkManager::NetworkQuit()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->GetShouldQuit())
        return;
    Disconnect(kQuitBlockMs, true);
    m_MinimumAllocatableViewIDs = kDefaultMinimumViewIDs;
    // Done before the service addresses are reset; it detaches the NAT client from the peer if it
    // was attached.
    SetUseNat(false);
    m_FacilitatorAddress.binaryAddress = 0;
    m_FacilitatorAddress.port = kDefaultFacilitatorPort;
    m_TesterAddress.binaryAddress = 0;
    m_TesterAddress.port = kDefaultTesterPort;
    DestroyConnectionTester();
    m_TesterStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress.binaryAddress = 0;
    m_ProxyAddress.port = kDefaultProxyPort;
    m_UseProxy = false;
    m_ProxyPassword.clear();
    m_PingThread->WaitForExit();
}

void NetworkManager::SetUseNat(bool use)
{
    // Keeps attaching and detaching paired: calling twice with the same value must not attach the
    // plugin twice or detach one that is not there. CleanupBeforeDestroy relies on the flag
    // matching the plugin.
    if (use == m_UseNat)
        return;
    m_UseNat = use;
    if (use)
        m_Peer->AttachPlugin(&m_NatClient);
    else
        m_Peer->DetachPlugin(&m_NatClient);
}

// True means the request is under way. What follows depends on ProcessPacket: when the facilitator
// accepts, a server stops there and a client starts its punch-through.
bool NetworkManager::ConnectToFacilitator()
{
    if (m_FacilitatorAddress.binaryAddress == 0)
    {
        LogAlwaysError("The NAT facilitator address is not set; it has no default host.");
        return false;
    }
    if (!m_Peer->Connect(m_FacilitatorAddress.IPText().c_str(), m_FacilitatorAddress.port, nullptr, 0))
    {
        LogAlwaysError(Format("Failed to connect to NAT facilitator at %s", m_FacilitatorAddress.ToString().c_str()));
        return false;
    }
    return true;
}

// Only starts a chain of steps that the packet loop completes: the facilitator accepts, OpenNAT is
// called, a success message arrives, the server is connected to, and the init messages are
// exchanged. Returns 0 when the first request is out and -3 when the peer or the request fails.
int NetworkManager::ConnectThroughNat(const NetKit::NetKitGUID& target, const std::string& password)
{
    // The facilitator and the server at once.
    if (!m_Peer->IsActive() && !StartPeer(2, 0))
    {
        LogAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    // Must be set before the facilitator answers, because ProcessPacket uses the flag to tell its
    // acceptance from that of a game server.
    SetUseNat(true);
    // The target and the password are needed only in later frames, so both are stored here.
    m_NatTarget = target;
    m_ServerPassword = password;
    return ConnectToFacilitator() ? 0 : -3;
}

void NetworkManager::ProcessNatMessage(int identifier)
{
    const SystemAddress sender = m_Packet->systemAddress;
    const std::string senderText = sender.ToString();
    uint64_t guid = 0;
    switch (identifier)
    {
        case NetKit::kIDNatTargetNotConnected:
        case NetKit::kIDNatConnectionToTargetLost:
        {
            // The GUID is used for the log text, but a message too short to hold it is dropped
            // whole, without a failure being reported to scripts.
            if (!NetKit::ReadNatTargetGuid(m_Packet->data, m_Packet->length, guid))
            {
                LogError(Format("Dropped a NAT message %d from %s: it is too short", identifier, senderText.c_str()));
                return;
            }
            NetKit::NetKitGUID target;
            target.g = guid;
            m_PunchthroughPending = false;
            if (identifier == NetKit::kIDNatTargetNotConnected)
                LogAlwaysError(Format("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(), senderText.c_str()));
            else
                LogAlwaysError(Format("Connection to target %s lost\n", target.ToString().c_str()));
            SendToEveryone(kFailedToConnect, identifier);
            return;
        }
        case NetKit::kIDNatPunchthroughFailed:
        {
            NetKit::BitStream stream(m_Packet->data, m_Packet->length);
            stream.IgnoreBytes(1);
            bool initiator = false;
            // One bit after the identifier says which side this peer was. A failure ends this
            // peer's own connect only if it was the initiator; for the accepting side it is just
            // logged.
            if (!stream.ReadBit(initiator))
            {
                LogError(Format("Dropped a NAT message %d from %s: it is too short", identifier, senderText.c_str()));
                return;
            }
            if (initiator)
            {
                m_PunchthroughPending = false;
                LogAlwaysError(Format("Initiating NAT punchthrough attempt to target %s failed\n", m_Packet->guid.ToString().c_str()));
                SendToEveryone(kFailedToConnect, identifier);
            }
            else
            {
                LogAlwaysError(Format("Receiving NAT punchthrough attempt from target %s failed\n", m_Packet->guid.ToString().c_str()));
            }
            return;
        }
        case NetKit::kIDNatPunchthroughSucceeded:
        {
            if (m_Packet->length < 2)
            {
                LogError(Format("Dropped a NAT message %d from %s: it is too short", identifier, senderText.c_str()));
                return;
            }
            // Zero marks the accepting side. It has nothing to do, since the initiator is the one
            // that now connects.
            if (m_Packet->data[1] == 0)
            {
                LogInfo(Format("Successfully accepted NAT punchthrough connection from %s\n", senderText.c_str()));
                return;
            }
            // Anyone could claim a punch-through: only one this peer asked for makes it connect.
            if (!m_PunchthroughPending)
            {
                LogError(Format("Ignored a NAT punch-through result from %s: no punch-through was asked for", senderText.c_str()));
                return;
            }
            // Cleared before connecting, so a repeated success message does not start a second
            // connect.
            m_PunchthroughPending = false;
            LogInfo(Format("Successfully performed NAT punchthrough to %s\n", senderText.c_str()));
            m_ServerAddress = sender;
            // The password goes as bytes with a length, so it may contain zeros, and an empty one
            // is sent with length 0. The acceptance then takes the same path as a direct
            // connection.
            if (!m_Peer->Connect(sender.IPText().c_str(), sender.port, reinterpret_cast<const uint8_t*>(m_ServerPassword.data()), m_ServerPassword.size()))
                LogAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
            return;
        }
        default:
            return;
    }
}

// While a tester exists this does not start another but returns the latest status, so a caller can
// poll it by calling again. A new test needs DestroyConnectionTester first.
int32_t NetworkManager::StartConnectionTest(bool detectNatType)
{
    if (m_ConnectionTester != nullptr)
        return m_TesterStatus;
    if (m_TesterAddress.binaryAddress == 0)
    {
        LogAlwaysError("The connection tester address is not set; it has no default host.");
        return kConnectionTestError;
    }
    m_ConnectionTester = ORVIX_NEW(ConnectionTester, kMemNetwork)(m_TesterAddress, detectNatType ? 1 : 2);
    // The final result comes later, from the tester's Update in the frame loop or from
    // ProcessPacket when the tester manages to connect to this peer.
    m_TesterStatus = m_ConnectionTester->Start(m_BindAddress) ? kConnectionTestUndetermined : kConnectionTestError;
    return m_TesterStatus;
}

void NetworkManager::DestroyConnectionTester()
{
    if (m_ConnectionTester == nullptr)
        return;
    ORVIX_DELETE(m_ConnectionTester, kMemNetwork);
    m_ConnectionTester = nullptr;
}

// For a server on the same local network whose right address is unknown: all candidates are
// pinged, and ProcessPacket connects to the first that answers. True means at least one ping went
// out; if none is answered, NetworkFrameUpdate reports the failure.
bool NetworkManager::ConnectInternally(const std::vector<std::string>& addresses, uint16_t port, const std::string& password)
{
    if (!m_Peer->IsActive() && !StartPeer(1, 0))
    {
        LogAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return false;
    }
    bool sent = false;
    // Hosts of an earlier attempt are forgotten, so a late pong from one of them cannot be taken
    // for an answer to this one.
    m_InternalConnectTargets.clear();
    for (const std::string& address : addresses)
    {
        if (!m_Peer->Ping(address.c_str(), port))
            continue;
        sent = true;
        // Built from the same text and port as the ping, because the pong's sender is compared
        // with it by address and port. Addresses that could not be pinged are not expected to
        // answer and are left out.
        SystemAddress target;
        target.SetIP(address.c_str());
        target.port = port;
        m_InternalConnectTargets.push_back(target);
    }
    if (!sent)
    {
        LogAlwaysError("Unable to connect internally to NAT target(s), no address could be pinged.");
        return false;
    }
    // Kept until a pong arrives, which is when the connect that needs it is made.
    m_ServerPassword = password;
    m_InternalConnectPending = true;
    m_InternalConnectStart = GetNetworkSeconds();
    return true;
}

// Returns 0 once a request is sent, -2 for a problem with the proxy and -3 if the peer does not
// start or a direct connect is refused. Whether the server lets this peer in is learned later
// through packets.
int NetworkManager::ConnectToServer(const char* host, uint16_t port, const std::string& password)
{
    // A direct connect must not have NAT mode on: ProcessPacket would then read an acceptance from
    // the facilitator's address as the start of a punch-through.
    SetUseNat(false);
    if (!m_Peer->IsActive() && !StartPeer(1, 0))
    {
        LogAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    if (m_UseProxy)
    {
        if (!ResolveProxyAddress())
            return -2;
        // Through the proxy, the connection and its password are the proxy's. The game server's
        // address and password are only stored here and sent in the proxy init once the proxy
        // accepts.
        const std::string proxyText = m_ProxyAddress.ToString();
        if (!m_Peer->Connect(m_ProxyAddress.IPText().c_str(), m_ProxyAddress.port, reinterpret_cast<const uint8_t*>(m_ProxyPassword.data()),
                m_ProxyPassword.size()))
        {
            LogAlwaysError(Format("Failed to connect to proxy server at %s\n", proxyText.c_str()));
            return -2;
        }
        LogInfo(Format("Sent connect request to proxy at %s\n", proxyText.c_str()));
        uint32_t serverIP = 0;
        // Cleared before the lookup, so a host name that does not resolve cannot leave the address
        // of an earlier server in the proxy init.
        m_ServerAddress = NetKit::kUnassignedSystemAddress;
        if (NetKit::ResolveHostName(host != nullptr ? host : "", serverIP))
        {
            m_ServerAddress.binaryAddress = serverIP;
            m_ServerAddress.port = port;
        }
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(host, port, reinterpret_cast<const uint8_t*>(password.data()), password.size()))
    {
        LogAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    LogInfo("Running as client. No player ID set yet.");
    return 0;
}

// Starts listening and becomes player 0. A failure before the peer has started returns false;
// later trouble with the facilitator or the proxy is logged but does not undo the start, as direct
// clients can still connect.
bool NetworkManager::InitializeServer(int32_t connections, uint16_t port)
{
    // The peer takes a 16-bit count. Without the upper bound, 70000 would be cut to 4464 by the
    // cast below.
    if (connections <= 0 || connections > 0xFFFF)
    {
        LogAlwaysError(Format("Cannot start a server for %d connections", connections));
        return false;
    }
    if (m_Peer->IsActive())
        Disconnect(0, false);
    if (!StartPeer(uint16_t(connections), port))
    {
        LogAlwaysError("Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    m_MaxConnections = connections;
    // The whole server state is in place before kServerInitialized is sent, since scripts may use
    // the network from within that message.
    m_PeerType = kServer;
    m_PlayerID = 0;
    // The server is player 0 and clients are numbered from 1, as ReceiveClientInit counts up
    // before it uses the number.
    m_HighestPlayerID = 0;
    m_SendGroups = kAllGroups;
    m_ViewIDAllocator.Reset(kDefaultBatchSize, m_MinimumAllocatableViewIDs, m_PlayerID, m_PlayerID);
    LogInfo(Format("Running as server. Player ID is %d.", m_PlayerID));
    // 0 reports the start itself. With a proxy, a second message of the same kind follows later,
    // with -1 or -2 from ReceiveProxyServerReply.
    SendToEveryone(kServerInitialized, 0);
    if (m_UseNat)
        ConnectToFacilitator();
    // Through the proxy, the server asks it for a relay port once connected to it.
    if (m_UseProxy && ResolveProxyAddress() &&
        !m_Peer->Connect(m_ProxyAddress.IPText().c_str(), m_ProxyAddress.port, reinterpret_cast<const uint8_t*>(m_ProxyPassword.data()),
            m_ProxyPassword.size()))
        LogAlwaysError(Format("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
    return true;
}

// Makes a client into a player and answers with its number and view ID batches. m_Stream must
// stand at the version on entry and is reused for the reply. An unassigned address means a direct
// client; any other is that of a client behind the proxy.
void NetworkManager::ReceiveClientInit(const SystemAddress& clientAddress)
{
    int32_t version = 0;
    if (!m_Stream.Read(version))
    {
        LogError(Format("Refused a client initialization message from %s: it is too short", m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    // Counted up only after the message was read, so a refused one uses no number. Player numbers
    // are not reused within a session, while init indices are: if player 2 of 3 leaves, the next
    // client becomes player 4 but takes over the freed index 1.
    m_HighestPlayerID += 1;
    const int32_t playerIndex = m_HighestPlayerID;
    LogVerbose(Format("Network protocol version %d connected", version));
    // Reading is finished; from here on the stream holds the reply.
    m_Stream.Reset();

    PlayerRecord record;
    record.playerIndex = playerIndex;
    record.initIndex = AllocateInitIndex();
    record.guid = m_Packet->guid.ToString();
    if (clientAddress.IsUnassigned())
    {
        record.address = m_Packet->systemAddress;
        record.relayed = false;
    }
    else
    {
        record.address = clientAddress;
        record.relayed = true;
        LogInfo(Format("Registering new proxied client %s", clientAddress.ToString().c_str()));
        // The reply to a proxied client starts with the relay tag and the client's address. It is
        // then sent to the packet's sender, which is the proxy, and the proxy passes on what
        // follows.
        m_Stream.Write(uint8_t(134));
        m_Stream.WriteAddress(clientAddress);
    }
    m_Players.push_back(record);

    m_Stream.Write(kServerInit);
    // The layout must match ReceiveServerInit field by field: a 32-bit number it reads as the
    // version, the server's index, the client's index, the batch size, the batch count and then
    // one 32-bit number for each batch.
    m_Stream.Write(int32_t(1));
    m_Stream.Write(int32_t(m_PlayerID));
    m_Stream.Write(int32_t(playerIndex));
    const int32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    m_Stream.Write(uint32_t(batchSize));
    // Division rounded up: a minimum of 100 with batches of 50 gives 99 / 50 + 1 = 2. The max
    // keeps a minimum of 0 or less at one batch.
    const uint32_t batchCount = uint32_t((std::max(m_MinimumAllocatableViewIDs, 1) - 1) / batchSize + 1);
    m_Stream.Write(batchCount);
    for (uint32_t i = 0; i < batchCount; ++i)
        m_Stream.Write(m_ViewIDAllocator.AppendBatchOwner(playerIndex));
    LogVerbose(Format("Allocated %u batches of size %d for player %d", batchCount, batchSize, playerIndex));

    if (m_Peer->Send(m_Stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_Packet->systemAddress, false))
        LogInfo(Format("Sent initalization to player %d", playerIndex));
    else
        LogAlwaysError("Failed to send initialization message to new client");
    // Follows the initialization on the same reliable ordered channel, so the client knows its
    // number and its batches before the first buffered call reaches it.
    SendRPCBuffer(record);
    // Scripts hear of the player last, when it is listed and its initialization and buffered calls
    // have been handed to the peer.
    SendToEveryone(kPlayerConnected, playerIndex);
}

// Completes the client's side of the handshake. All checks come before the first change of state,
// so a bad message leaves the client still waiting for a good one.
void NetworkManager::ReceiveServerInit()
{
    m_Stream.SetData(m_Packet->data, m_Packet->length);
    m_Stream.IgnoreBytes(1);
    int32_t version = 0;
    int32_t serverIndex = 0;
    int32_t ownIndex = 0;
    uint32_t batchSize = 0;
    uint32_t batchCount = 0;
    const std::string senderText = m_Packet->systemAddress.ToString();
    // Read in the order ReceiveClientInit writes. The first read that fails stops the chain, and
    // the values after it are not used.
    if (!m_Stream.Read(version) || !m_Stream.Read(serverIndex) || !m_Stream.Read(ownIndex) || !m_Stream.Read(batchSize) || !m_Stream.Read(batchCount))
    {
        LogError(Format("Refused the server initialization message from %s: it is too short", senderText.c_str()));
        return;
    }
    // Owners are found by dividing by the batch size, and the count sizes the read below.
    if (batchSize == 0 || batchSize > 0x7FFFFFFFu || batchCount > m_Stream.GetNumberOfUnreadBits() / 32)
    {
        LogError(Format("Refused the server initialization message from %s: batch size %u and count %u do not fit it", senderText.c_str(), batchSize,
            batchCount));
        return;
    }
    // The expected reply has arrived, so a repeated one will be refused by ProcessPacket.
    m_AwaitingServerInit = false;
    m_PlayerID = ownIndex;
    m_ViewIDAllocator.Reset(int32_t(batchSize), m_MinimumAllocatableViewIDs, serverIndex, ownIndex);
    // These reads cannot run out: a count of 2, for example, was accepted only if at least 64
    // unread bits were left.
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t batch = 0;
        m_Stream.Read(batch);
        m_ViewIDAllocator.AddBatch(batch);
    }
    // A client's player list holds just the server, under the address this message came from.
    // SendState uses its init index 0 to keep track of what the server has already been sent.
    PlayerRecord server;
    server.playerIndex = serverIndex;
    server.initIndex = 0;
    server.address = m_Packet->systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendGroups = kAllGroups;
    // Sent after the player number, the batches, the list and the peer type are set, so scripts
    // can create network objects straight from this message.
    SendToEveryone(kConnectedToServer);
    LogInfo(Format("Set player ID to %d\n", m_PlayerID));
}

// Gives a player the lowest free slot in the views' per-player flags. Reusing slots keeps those
// arrays as long as the largest number of players at one time, not the number that ever joined.
int32_t NetworkManager::AllocateInitIndex()
{
    auto clear = std::find(m_UsedInitIndices.begin(), m_UsedInitIndices.end(), false);
    if (clear == m_UsedInitIndices.end())
    {
        m_UsedInitIndices.push_back(true);
        // A slot that never existed before needs only its scope set; no view can have a sent flag
        // for it yet in this session.
        const int32_t index = int32_t(m_UsedInitIndices.size() - 1);
        for (NetworkView* view : m_AllViews)
            view->SetScope(index, true);
        return index;
    }
    *clear = true;
    const int32_t index = int32_t(clear - m_UsedInitIndices.begin());
    for (NetworkView* view : m_AllViews)
    {
        // The slot's last player may have received this view's initial state. Left set, the flag
        // would make SendState give the new player only updates, whose baseline it has never seen.
        view->SetInitialStateSent(index, false);
        view->SetScope(index, true);
    }
    return index;
}

// The slot is marked free and not removed, so the indices held by other players keep their
// meaning. An index out of range is ignored.
void NetworkManager::FreeInitIndex(int32_t index)
{
    if (index >= 0 && size_t(index) < m_UsedInitIndices.size())
        m_UsedInitIndices[size_t(index)] = false;
}

bool NetworkManager::IsInitIndexUsed(int32_t index) const
{
    return index >= 0 && size_t(index) < m_UsedInitIndices.size() && m_UsedInitIndices[size_t(index)];
}

// Takes a player out in steps, because the message to scripts in the middle can itself call back
// into the manager.
void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    auto it = std::find_if(m_Players.begin(), m_Players.end(), [&](const PlayerRecord& record) { return record.address == address; });
    if (it == m_Players.end())
    {
        LogAlwaysError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Marked before the message, so SendRPCToPlayers skips a player that can no longer receive
    // while its record still answers lookups.
    it->removed = true;
    const int32_t playerIndex = it->playerIndex;
    const int32_t initIndex = it->initIndex;
    // Copied now, since the iterator may not survive the message. The text has to equal what
    // LimitOwner gave when the calls were buffered.
    const std::string owner = address.IPText() + " " + it->guid;
    SendToEveryone(kPlayerDisconnected, playerIndex);
    FreeInitIndex(initIndex);
    // The player's buffered calls go with it, unless another connection of the same owner stays.
    const bool ownerStays = std::any_of(m_Players.begin(), m_Players.end(),
        [&](const PlayerRecord& record) { return !record.removed && record.address.IPText() + " " + record.guid == owner; });
    if (!ownerStays)
    {
        const size_t before = m_RPCBuffer.size();
        m_RPCBuffer.erase(std::remove_if(m_RPCBuffer.begin(), m_RPCBuffer.end(), [&](const BufferedRPC& entry) { return entry.owner == owner; }),
            m_RPCBuffer.end());
        if (before != m_RPCBuffer.size())
            LogInfo(Format("%u buffered RPCs of player %d were removed as it left", unsigned(before - m_RPCBuffer.size()), playerIndex));
    }
    // The message may have changed the list: look the record up again.
    it = std::find_if(m_Players.begin(), m_Players.end(), [&](const PlayerRecord& record) { return record.address == address; });
    // The record may already be gone, for instance if a script disconnected during the message and
    // emptied the list.
    if (it != m_Players.end())
        m_Players.erase(it);
}

// Looks at the password the peer demands from others. m_ServerPassword is a different one: what
// this peer presents when it connects as a client.
bool NetworkManager::IsPasswordProtected() const
{
    return m_Peer != nullptr && !m_Peer->GetIncomingPassword().empty();
}

uint16_t NetworkManager::GetOwnExternalPort() const
{
    if (m_Peer == nullptr || !m_Peer->IsActive())
        return 0;
    return m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress).port;
}

SystemAddress NetworkManager::GetOwnExternalAddress() const
{
    if (m_Peer == nullptr)
        return NetKit::kUnassignedSystemAddress;
    return m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress);
}

bool NetworkManager::IsPingRunning() const
{
    return m_PingThread->IsRunning();
}

// The ping only waits here; NetworkFrameUpdate starts the queued ones in order, one at a time. The
// added reference keeps a waiting ping alive even if the caller lets go of the returned pointer.
PingTime* NetworkManager::QueuePing(const std::string& ip)
{
    PingTime* ping = PingTime::Create(ip);
    ping->Retain();
    m_PingQueue.push_back(ping);
    return ping;
}

// Returns -1 for an address not in the list. On the server that includes the server itself, which
// has no record of its own, so calls it buffers carry the sender -1.
int32_t NetworkManager::GetPlayerIndexOfAddress(const SystemAddress& address) const
{
    for (const PlayerRecord& record : m_Players)
        if (record.address == address)
            return record.playerIndex;
    return -1;
}

// The pointer goes straight into m_Players, so it is good only until the list changes. Look the
// record up again after anything that may run scripts.
PlayerRecord* NetworkManager::GetPlayerRecord(const SystemAddress& address)
{
    for (PlayerRecord& record : m_Players)
        if (record.address == address)
            return &record;
    return nullptr;
}

SystemAddress NetworkManager::GetAddressOfPlayer(int32_t playerIndex) const
{
    for (const PlayerRecord& record : m_Players)
        if (record.playerIndex == playerIndex)
            return record.address;
    return NetKit::kUnassignedSystemAddress;
}

// False for an unknown address as well as for a group the player has switched off, so a caller
// need not check first whether the player is still there.
bool NetworkManager::MaySendToPlayer(const SystemAddress& address, uint32_t group)
{
    const PlayerRecord* record = GetPlayerRecord(address);
    if (record == nullptr)
    {
        LogInfo(Format("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str()));
        return false;
    }
    return IsGroupInMask(record->sendGroups, group);
}

// Adding a view twice is harmless. Each view sits in m_AllViews and in one of the two other lists,
// chosen by its synchronization mode at this moment; a view that changes mode must be removed and
// added again to move.
void NetworkManager::AddNetworkView(NetworkView& view)
{
    if (std::find(m_AllViews.begin(), m_AllViews.end(), &view) != m_AllViews.end())
        return;
    m_AllViews.push_back(&view);
    if (view.GetStateSynchronization() != kNetworkSyncOff)
        m_SyncViews.push_back(&view);
    else
        m_NonSyncViews.push_back(&view);
}

// The synchronized and the other views together make up all of them, so both lists are searched.
// Returns null if no view has the ID.
NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& id) const
{
    for (const std::vector<NetworkView*>* list : { &m_SyncViews, &m_NonSyncViews })
        for (NetworkView* view : *list)
            if (view->GetViewID() == id)
                return view;
    return nullptr;
}

// Sends one view's state to the players it concerns. With broadcast on, the address is the one
// player left out; with it off, the one player meant. Players without a first full state get one,
// and the others get an update.
void NetworkManager::SendState(NetworkView& view, const SystemAddress& address, bool broadcast)
{
    const bool reliable = view.GetStateSynchronization() == kNetworkSyncReliableDeltaCompressed;
    // The two lists below point into this copy, so it must stay unchanged until the last send.
    // Packing a view may change m_Players itself.
    const std::vector<PlayerRecord> players = m_Players;
    std::vector<const PlayerRecord*> updates;
    std::vector<const PlayerRecord*> initials;
    for (const PlayerRecord& player : players)
    {
        const bool target = broadcast ? player.address != address : player.address == address;
        // A client passes this test for its single record, the server, whatever that record's
        // group mask says.
        if (!((IsGroupInMask(player.sendGroups, view.GetGroup()) && target) || IsClient()))
            continue;
        // New players start in scope.
        if (size_t(player.initIndex) >= view.GetScopeCount())
            view.SetScope(player.initIndex, true);
        if (!view.IsInScope(player.initIndex))
            continue;
        // A player gets either an update or the initial state in one round, never both. The flag
        // is set when the player is picked, not when a send succeeds; later rounds treat it as
        // having the full state.
        if (view.WasInitialStateSent(player.initIndex))
        {
            updates.push_back(&player);
        }
        else
        {
            initials.push_back(&player);
            view.SetInitialStateSent(player.initIndex, true);
        }
    }
    // Sends whatever m_Stream holds at the time of the call, so each group of sends must directly
    // follow its own Pack.
    auto sendTo = [&](const PlayerRecord& player, NetKit::PacketReliability reliability, const char* relayError, const char* relayVerbose,
                      const char* directError) {
        if (player.relayed)
        {
            // A proxied player cannot be reached directly: the state is wrapped behind the relay
            // tag and the player's address and sent to the proxy.
            NetKit::BitStream relayed;
            relayed.Write(kRelayTag);
            relayed.WriteAddress(player.address);
            relayed.WriteBytes(m_Stream.GetData(), m_Stream.GetNumberOfBytesUsed());
            if (!m_Peer->Send(relayed, NetKit::kHighPriority, reliability, 0, m_ProxyAddress, false))
                LogError(relayError);
            else if (LogsVerbose())
                LogVerbose(Format(relayVerbose, player.address.ToString().c_str()));
        }
        else if (!m_Peer->Send(m_Stream, NetKit::kHighPriority, reliability, 0, player.address, false))
        {
            LogError(directError);
        }
    };
    if (!updates.empty())
    {
        std::vector<uint8_t> newState;
        bool changed = false;
        if (reliable)
        {
            // Reliable views are packed against the last state sent, and the new state is
            // collected on the side. One last state serves all players, which works because they
            // all receive the same reliable updates.
            newState.reserve(view.GetLastState().size());
            changed = view.Pack(m_Stream, &newState, view.GetLastState().data(), view.GetLastState().size(), 127);
        }
        else
        {
            changed = view.Pack(m_Stream, nullptr, nullptr, 0, 127);
        }
        // A view with nothing new to say sends nothing in this round.
        if (changed)
        {
            // A difference builds on the one before it, so none may be lost or reordered.
            // Unreliable views send without a baseline; there a lost update is made up for by the
            // next.
            for (const PlayerRecord* player : updates)
                sendTo(*player, reliable ? NetKit::kReliableOrdered : NetKit::kUnreliableSequenced, "Failed to send relayed state update",
                    "Sending state update relay message through proxy, destination is %s", "Failed to send state update");
            if (LogsVerbose())
            {
                LogVerbose(Format("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                    NetworkViewID::ToString(view.GetViewID()).c_str()));
            }
            // The baseline moves on only when an update was sent. Otherwise the next difference
            // would be computed from a state the players do not have.
            if (reliable)
                view.GetLastState().swap(newState);
        }
    }
    // Packed after the updates are out, as both use m_Stream. Without a baseline the state is
    // complete.
    if (!initials.empty())
    {
        std::vector<uint8_t> newState;
        if (reliable)
            view.Pack(m_Stream, &newState, nullptr, 0, 128);
        else
            view.Pack(m_Stream, nullptr, nullptr, 0, 128);
        // Always reliable, also for views that otherwise send unreliably: the sent flag is already
        // set, so a lost first state would not be repeated.
        for (const PlayerRecord* player : initials)
            sendTo(*player, NetKit::kReliableOrdered, "Failed to send relayed initial update", "Sending initial state relay message through proxy, destination is %s",
                "Failed to send initial update");
        if (LogsVerbose())
        {
            LogVerbose(Format("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                NetworkViewID::ToString(view.GetViewID()).c_str()));
        }
        if (reliable)
            view.GetLastState().swap(newState);
    }
}

// Looks the proxy's host up once and keeps the address. A caller that set the address itself, or a
// second call, skips the lookup; NetworkQuit sets it back to 0.
bool NetworkManager::ResolveProxyAddress()
{
    if (m_ProxyAddress.binaryAddress != 0)
        return true;
    uint32_t address = 0;
    if (!NetKit::ResolveHostName(GetNetworkServiceHosts().proxy, address) || address == 0)
    {
        LogAlwaysError("Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
        return false;
    }
    m_ProxyAddress.binaryAddress = address;
    return true;
}

// Scripts learn the outcome from the value of kServerInitialized: -1 if the proxy had no port to
// give, -2 if it gave one. The server keeps running either way.
void NetworkManager::ReceiveProxyServerReply()
{
    uint32_t version = 0;
    uint16_t relayPort = 0;
    if (!NetKit::ReadProxyServerReply(m_Packet->data, m_Packet->length, version, relayPort))
    {
        LogError(Format("Refused the proxy's reply from %s: it is too short", m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    LogVerbose(Format("Proxy version %d", int(version)));
    if (relayPort == 0)
    {
        LogVerbose("Failed to initialize relay service from proxy server. No available ports reported.");
        SendToEveryone(kServerInitialized, -1);
        return;
    }
    m_RelayPort = relayPort;
    LogVerbose(Format("Successfully initialized relay service from proxy server. Using port %u.", unsigned(relayPort)));
    SendToEveryone(kServerInitialized, -2);
}

// Handles what a proxied client sent, with the client's address from the header in place of the
// packet's sender. ProcessPacket has already made sure that the packet came from the proxy this
// server uses.
void NetworkManager::ReceiveRelayedMessage()
{
    const uint8_t* data = m_Packet->data;
    const size_t length = m_Packet->length;
    SystemAddress client;
    uint8_t inner = 0;
    // Shorter than the header and the identifier it names, "length minus the header" would wrap.
    if (!NetKit::ReadRelayedHeader(data, length, NetKit::kIDProxyFromClient, client, inner))
    {
        LogPeerError(m_Packet->systemAddress, "short relayed message",
            Format("Dropped a relayed message of %u bytes from %s: it is too short", unsigned(length), m_Packet->systemAddress.ToString().c_str()));
        return;
    }
    // The inner message begins with its own identifier, so from here on it has the same form as a
    // message received directly.
    const uint8_t* message = data + NetKit::kRelayHeaderSize;
    const size_t messageLength = length - NetKit::kRelayHeaderSize;
    switch (inner)
    {
        case NetKit::kIDRemoteProcedureCall:
            // Run with the client as the sender, so the ownership and limit checks in the called
            // functions apply to it and not to the proxy.
            if (const char* error = m_Peer->HandleRPCPacket(message, messageLength, client))
                LogPeerError(client, "RPC not run", Format("Error receiving proxy RPC: %s", error));
            return;
        case NetKit::kIDDisconnectionNotification:
            LogInfo(Format("A proxied client has disconnected from this server. Player ID %d, IP %s", GetPlayerIndexOfAddress(client),
                client.ToString().c_str()));
            RemovePlayer(client);
            return;
        case kStateUpdate:
        case kInitialState:
            LogVerbose(Format("State update from client %s, through proxy", client.ToString().c_str()));
            ReceiveState(client, message, messageLength);
            return;
        case kClientInit:
        {
            if (GetPlayerRecord(client) != nullptr)
            {
                LogError(Format("Refused a second client initialization message from %s: it is already a player", client.ToString().c_str()));
                return;
            }
            m_Stream.SetData(message, messageLength);
            m_Stream.IgnoreBytes(1);
            // A relayed initialization carries one 32-bit number more than a direct one. It is
            // taken off here, so the stream stands at the number ReceiveClientInit reads itself.
            uint32_t version = 0;
            if (!m_Stream.Read(version))
            {
                LogError(Format("Refused a relayed client initialization message from %s: it is too short", client.ToString().c_str()));
                return;
            }
            LogVerbose(Format("Proxy version %d", int(version)));
            ReceiveClientInit(client);
            return;
        }
        default:
            LogPeerError(client, Format("unhandled relayed message %d", int(inner)),
                Format("Unhandled relayed message %d from %s", int(inner), m_Packet->systemAddress.ToString().c_str()));
            return;
    }
}

// Applies a state to a view after checking that the view exists, that the sender is a player with
// the group enabled, and that it has the right to this view. Data is the whole message, with its
// identifier and any timestamp in front.
void NetworkManager::ReceiveState(const SystemAddress& sender, const uint8_t* data, size_t length)
{
    m_Stream.SetData(data, length);
    uint8_t id = 0;
    m_Stream.Read(id);
    NetworkMessageInfoRecord info;
    if (id == NetKit::kIDTimestamp)
    {
        uint64_t time = 0;
        m_Stream.Read(time);
        m_Stream.Read(id);
        // Milliseconds on the wire, seconds for scripts: 12500 becomes 12.5. The identifier after
        // the timestamp is the one that counts.
        info.timestamp = double(time) / 1000.0;
    }
    NetworkViewID viewID;
    if (!NetworkViewID::Read(m_Stream, viewID))
    {
        LogPeerError(sender, "state without a view ID", Format("Received a state update from %s without a view ID", sender.ToString().c_str()));
        return;
    }
    NetworkView* view = FindNetworkView(viewID);
    if (view == nullptr)
    {
        LogPeerError(sender, "state for an unknown view",
            Format("Received state update for view id' %s' but the NetworkView doesn't exist", NetworkViewID::ToString(viewID).c_str()));
        return;
    }
    const PlayerRecord* record = GetPlayerRecord(sender);
    // A sender that is not in the player list is ignored here too, so state from a connection that
    // has not been initialized is not applied.
    if (record == nullptr || !IsGroupInMask(record->receiveGroups, view->GetGroup()))
    {
        if (LogsInfo())
        {
            LogInfo(Format("Received state update for view '%s' and ignored it because the channel %u is disabled.\n",
                NetworkViewID::ToString(viewID).c_str(), view->GetGroup()));
        }
        return;
    }
    if (IsClient())
    {
        const SystemAddress owner = view->GetOwnerAddress();
        // A view with an owner address set belongs to this client, which is the source of its
        // state. Applying what comes back from the server would overwrite newer local values.
        if (owner.binaryAddress != 0 || owner.port != 0)
        {
            LogPeerError(sender, "state for an owned view", "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
        {
            LogPeerError(sender, "state not from the server",
                Format("State update was received from someone else than the server. Packet was ignored. Sender was %s", sender.ToString().c_str()));
            return;
        }
    }
    else if (IsServer() && view->GetOwnerAddress() != sender)
    {
        // State belongs to the view's owner; anyone else would move other players' objects.
        LogPeerError(sender, "state for a view of another",
            Format("Refused the state update for view ID %s from %s: it is not the view's owner", NetworkViewID::ToString(viewID).c_str(), sender.ToString().c_str()));
        return;
    }
    info.sender = GetPlayerIndexOfAddress(sender);
    info.SetViewID(viewID);
    // The identifier goes along so that the view can tell a full state from an update when reading
    // the rest of the stream.
    view->Unpack(m_Stream, info, id);
}

// Has to run before a view is destroyed, since the lists hold bare pointers. All three are
// searched, so it works whichever list the view is in and does nothing for a view that is in none.
void NetworkManager::RemoveNetworkView(NetworkView& view)
{
    m_AllViews.erase(std::remove(m_AllViews.begin(), m_AllViews.end(), &view), m_AllViews.end());
    m_SyncViews.erase(std::remove(m_SyncViews.begin(), m_SyncViews.end(), &view), m_SyncViews.end());
    m_NonSyncViews.erase(std::remove(m_NonSyncViews.begin(), m_NonSyncViews.end(), &view), m_NonSyncViews.end());
}

void NetworkManager::ReceiveViewIDBatchRequest(const SystemAddress& sender)
{
    // Off the server the lookup is skipped and the request refused like that of an unknown player,
    // since view ID batches are given out by the server alone.
    PlayerRecord* record = IsServer() ? GetPlayerRecord(sender) : nullptr;
    if (record == nullptr)
    {
        LogPeerError(sender, "batch request", "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Counted per owner, so that a reconnect does not start the count again.
    int32_t& extra = m_ExtraBatches[LimitOwner(sender)];
    // Counts only batches asked for later, not those given with the initialization. The map entry
    // starts at 0, and Disconnect clears the map.
    if (extra >= m_Limits.viewIDBatchesPerPlayer)
    {
        LogPeerError(sender, "batch requests beyond the limit",
            Format("Refused a view ID batch request of player %d: it already holds %d batches beyond its first ones", record->playerIndex, extra));
        return;
    }
    const int32_t playerIndex = record->playerIndex;
    const uint32_t batch = m_ViewIDAllocator.AppendBatchOwner(playerIndex);
    extra += 1;
    NetKit::BitStream parameters;
    parameters.Write(batch);
    // The reply carries a single 32-bit batch number and goes to the asking peer alone, which
    // takes it in ReceiveViewIDBatch.
    if (m_Peer->RPC(kReceiveViewIDBatchRPC, parameters.GetData(), uint32_t(parameters.GetNumberOfBitsUsed()), NetKit::kHighPriority,
            NetKit::kReliableOrdered, 0, sender, false, NetKit::GetTime(), kUnassignedNetworkID, nullptr))
        LogVerbose(Format("Sent batch %u of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(), playerIndex));
    else
        LogError("Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(const uint8_t* bits, uint32_t bitCount, const SystemAddress& sender)
{
    NetKit::BitStream parameters(bits, (size_t(bitCount) + 7) / 8);
    uint32_t batch = 0;
    // The bit count is checked as well as the read: 25 to 31 bits round up to 4 bytes, so the read
    // alone would succeed on a number that was not sent in full. Only the server may hand out
    // batches.
    if (bitCount < 32 || !parameters.Read(batch) || m_PeerType != kClient || sender != m_ServerAddress)
    {
        LogPeerError(sender, "batch reply", "Failed receiving RPC batch index");
        return;
    }
    // The batch is added before the allocator is told that its request was answered, so the new
    // IDs are there by the time it counts the request as done.
    m_ViewIDAllocator.AddBatch(batch);
    m_ViewIDAllocator.ReceivedRequestedBatch();
}

void NetworkManager::RelayRPC(const char* name, int32_t mode, const NetworkViewID& viewID, uint32_t group, NetKit::Time timestamp,
    const SystemAddress& sender, const uint8_t* bits, uint32_t bitCount)
{
    // The two lowest bits choose the receivers; the buffered flag is tested separately on the full
    // mode, so the two combine freely.
    const int32_t receivers = mode & 3;
    LogVerbose(Format("Relay RPC - name: %s - mode %d - sender %s", name, receivers, sender.ToString().c_str()));
    if (!IsServer())
        return;
    // The server's own calls come with its own address, for which there is no player. They are
    // buffered with an empty owner, which keeps them apart from the clients' counts and from the
    // removal when a player leaves.
    const bool fromServer = sender == m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress) && GetPlayerRecord(sender) == nullptr;
    // A call that may not be buffered is not relayed either. Otherwise the present players would
    // have seen a call that later ones never get.
    if ((mode & kRPCBuffered) != 0 &&
        !AddToRPCBuffer(name, GetPlayerIndexOfAddress(sender), viewID, group, bits, bitCount, fromServer ? std::string() : LimitOwner(sender)))
        return;
    // The sender is passed as the excluded player, since it has already run the call itself.
    if (receivers == kRPCOthers || receivers == kRPCAll)
        SendRPCToPlayers(name, bits, bitCount, NetKit::kHighPriority, sender, timestamp, group);
}

bool NetworkManager::AddToRPCBuffer(const char* name, int32_t senderIndex, const NetworkViewID& viewID, uint32_t group, const uint8_t* bits, uint32_t bitCount,
    const std::string& owner)
{
    // Every buffered call is replayed to every later player: a cap per owner bounds both.
    const int32_t held = int32_t(std::count_if(m_RPCBuffer.begin(), m_RPCBuffer.end(), [&](const BufferedRPC& entry) {
        return owner.empty() ? entry.owner.empty() && entry.sender == senderIndex : entry.owner == owner;
    }));
    if (held >= m_Limits.bufferedCallsPerPlayer)
    {
        const std::string text = Format("Refused to buffer RPC '%s' of player %d: it already has %d buffered calls", name, senderIndex, held);
        // Inside the packet loop a remote peer caused this, so the report is limited. Without a
        // packet it is a local call and is logged plainly.
        if (m_Packet != nullptr)
            LogPeerError(m_Packet->systemAddress, "buffer full", text);
        else
            LogError(text);
        return false;
    }
    BufferedRPC entry;
    entry.name = name;
    entry.sender = senderIndex;
    entry.viewID = viewID;
    entry.group = group;
    entry.bitCount = bitCount;
    entry.owner = owner;
    // Copied, because the bits belong to the packet and the entry outlives it. Bits are rounded up
    // to whole bytes: 33 bits take 5. Without parameters the array stays empty, which
    // SendRPCBuffer turns back into null.
    if (bitCount > 0 && bits != nullptr)
        entry.parameters.assign(bits, bits + (size_t(bitCount) + 7) / 8);
    m_RPCBuffer.push_back(std::move(entry));
    LogInfo(Format("Added RPC '%s' to buffer.", name));
    return true;
}

void NetworkManager::SendRPCToPlayers(const char* name, const uint8_t* bits, uint32_t bitCount, NetKit::PacketPriority priority,
    const SystemAddress& excluded, NetKit::Time timestamp, uint32_t group)
{
    for (const PlayerRecord& player : m_Players)
    {
        // Leaves out the excluded peer, players who have the group disabled and players being
        // removed, whose record is still listed while scripts hear of their leaving.
        if (player.address == excluded || !IsGroupInMask(player.sendGroups, group) || player.removed)
            continue;
        if (player.relayed)
        {
            if (!m_Peer->RPCThroughProxy(name, bits, bitCount, priority, NetKit::kReliableOrdered, 0, m_ProxyAddress, timestamp, kUnassignedNetworkID,
                    kRelayTag, player.address))
                LogError(Format("Couldn't send RPC function '%s' through proxy\n", name));
        }
        else if (!m_Peer->RPC(name, bits, bitCount, priority, NetKit::kReliableOrdered, 0, player.address, false, timestamp, kUnassignedNetworkID, nullptr))
        {
            LogError(Format("Couldn't send RPC function '%s'\n", name));
        }
    }
}

void NetworkManager::SendRPCBuffer(const PlayerRecord& player)
{
    // Replayed calls carry the time of the replay, not that of their first sending.
    const NetKit::Time now = NetKit::GetTime();
    // Replayed in the order the calls were buffered, on a reliable ordered channel, so an object's
    // instantiation reaches the new player before later calls to it.
    for (const BufferedRPC& entry : m_RPCBuffer)
    {
        const uint8_t* bits = entry.parameters.empty() ? nullptr : entry.parameters.data();
        if (player.relayed)
        {
            if (!m_Peer->RPCThroughProxy(entry.name.c_str(), bits, entry.bitCount, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_ProxyAddress, now,
                    kUnassignedNetworkID, kRelayTag, player.address))
                LogAlwaysError("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(entry.name.c_str(), bits, entry.bitCount, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, player.address, false, now,
                     kUnassignedNetworkID, nullptr))
        {
            LogAlwaysError("Couldn't send buffered RPCs to client");
        }
    }
}

// The buffer lives on the server. A client therefore sends a command, and the server checks it in
// ReceiveRemoveRPCs; on the server itself the calls are removed directly.
void NetworkManager::RemoveRPCs(int32_t playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        m_Stream.Reset();
        m_Stream.Write(kRemoveRPCs);
        // Player, view ID, group mask: the order ReceiveRemoveRPCs reads. If the view ID cannot be
        // written, nothing is sent, since the mask would then be read from the wrong place.
        m_Stream.Write(playerIndex);
        if (!NetworkViewID::Write(viewID, m_Stream))
            return;
        m_Stream.Write(groupMask);
        if (m_Peer->Send(m_Stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_ServerAddress, false))
            LogInfo("Sent remove RPCs player command to server");
        else
            LogError("Failed to send remove RPCs command to network");
        return;
    }
    RemoveRPCsLocally(playerIndex, viewID, groupMask);
}

// An entry goes only if all three conditions match. An unassigned view ID stands for any view and
// a player index of -1 for any player; the group mask has no such special value and always
// applies.
void NetworkManager::RemoveRPCsLocally(int32_t playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        const bool matches = IsGroupInMask(groupMask, it->group) && (viewID == NetworkViewID::Unassigned() || it->viewID == viewID) &&
                             (playerIndex == -1 || it->sender == playerIndex);
        if (!matches)
        {
            ++it;
            continue;
        }
        LogInfo(Format("RPC %s with %s, player ID %d and group %u, removed from RPC buffer.", it->name.c_str(), NetworkViewID::ToString(it->viewID).c_str(),
            it->sender, it->group));
        // Erasing returns the next entry, so the iterator is moved on by hand only for entries
        // that stay.
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    LogInfo(Format("%d RPC function were removed with RemoveRPC", removed));
}

void NetworkManager::ReceiveRemoveRPCs()
{
    const SystemAddress sender = m_Packet->systemAddress;
    if (!IsServer())
    {
        LogPeerError(sender, "remove RPCs on a client", Format("Refused a remove RPCs command from %s: this peer is not a server", sender.ToString().c_str()));
        return;
    }
    m_Stream.SetData(m_Packet->data, m_Packet->length);
    m_Stream.IgnoreBytes(1);
    int32_t playerIndex = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!m_Stream.Read(playerIndex) || !NetworkViewID::Read(m_Stream, viewID) || !m_Stream.Read(groupMask))
    {
        LogPeerError(sender, "malformed remove RPCs", Format("Refused a remove RPCs command from %s: it is malformed", sender.ToString().c_str()));
        return;
    }
    // A client may remove only its own calls; -1 from it means its own.
    const int32_t senderIndex = GetPlayerIndexOfAddress(sender);
    // A sender that is no player has the index -1, which the removal would take to mean all
    // players. It is therefore refused before the indices are compared.
    if (senderIndex == -1 || (playerIndex != -1 && playerIndex != senderIndex))
    {
        LogPeerError(sender, "remove RPCs",
            Format("Refused a remove RPCs command from %s: it names player %d, not its own calls", sender.ToString().c_str(), playerIndex));
        return;
    }
    // Uses the sender's own index, so a -1 from a client is narrowed to its own calls.
    RemoveRPCsLocally(senderIndex, viewID, groupMask);
}

// Destroys the object of a view at another peer's request, and on the server passes the request on
// to the other players. The right to do so is checked before the view is looked up.
void NetworkManager::ReceiveNetworkDestroy(const uint8_t* bits, uint32_t bitCount, const SystemAddress& sender)
{
    NetKit::BitStream parameters(bits, (size_t(bitCount) + 7) / 8);
    NetworkViewID viewID;
    if (!NetworkViewID::Read(parameters, viewID))
    {
        LogPeerError(sender, "remote destroy without a view", Format("Refused a remote destroy from %s: it holds no view ID", sender.ToString().c_str()));
        return;
    }
    const std::string viewText = NetworkViewID::ToString(viewID);
    LogVerbose(Format("Network destroying view ID '%s'", viewText.c_str()));
    // Only the view's owner may destroy it through the server, and a client takes destroys only
    // from its server.
    if (IsServer())
    {
        const int32_t senderIndex = GetPlayerIndexOfAddress(sender);
        // Ownership comes from the batch the ID was taken from, so it can be checked even if the
        // view does not exist here.
        if (senderIndex == -1 || m_ViewIDAllocator.FindOwner(viewID) != senderIndex)
        {
            LogPeerError(sender, "remote destroy of another's view",
                Format("Refused the remote destroy of view ID %s from %s: it does not own the view", viewText.c_str(), sender.ToString().c_str()));
            return;
        }
    }
    else if (!IsClient() || sender != m_ServerAddress)
    {
        LogPeerError(sender, "remote destroy not from the server",
            Format("Refused the remote destroy of view ID %s from %s: it is not the server", viewText.c_str(), sender.ToString().c_str()));
        return;
    }
    NetworkView* view = FindNetworkView(viewID);
    // Stays 0 if the view is unknown here. The server still relays the destroy, then under group
    // 0, as other players may have the object.
    uint32_t group = 0;
    if (view != nullptr)
    {
        group = view->GetGroup();
        // Queued and not done at once, because this runs while a packet is being handled and the
        // object may still be in use by code further up.
        QueueDelayedDestroy(view->GetGameObjectPtr(), kDestroyAtNextPass);
    }
    else
    {
        uint32_t heldBack = 0;
        // Both lines below share one permission, so they are shown or held back together.
        if (m_PeerErrors.Allow(sender.ToString(), "destroy of an unknown view", NetKit::GetTime(), heldBack))
        {
            LogAlwaysError(Format("View ID %s not found during lookup. Strange behaviour may occur", viewText.c_str()));
            LogError(Format("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.", viewText.c_str()));
        }
    }
    // Remote destroys are passed on, never buffered.
    if (IsServer())
        SendRPCToPlayers(kNetworkDestroyRPC, bits, bitCount, NetKit::kHighPriority, sender, NetKit::GetTime(), group);
}

// Creates a prefab's copy for another peer. The parameters are read and checked in full before
// anything is created, then the copy gets its view IDs, is awakened and tells its scripts. The
// server finally relays the original bits, so all players read the same message. Returns the copy,
// or null if there is none.
Object* NetworkManager::ReceiveNetworkInstantiate(const uint8_t* bits, uint32_t bitCount, const SystemAddress& sender, NetKit::Time timestamp)
{
    NetKit::BitStream stream(bits, (size_t(bitCount) + 7) / 8);
    // The packer is in reading mode, so each Pack call below fills its variable. The order of the
    // calls is the wire format: group, asset GUID, component index, position, rotation, view ID
    // count, view IDs.
    StatePacker packer(stream, true);
    int32_t group = 0;
    packer.PackInt(group);
    const PlayerRecord* senderRecord = GetPlayerRecord(sender);
    if (senderRecord == nullptr || !IsGroupInMask(senderRecord->receiveGroups, uint32_t(group)))
    {
        LogInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return nullptr;
    }
    if (IsClient() && sender != m_ServerAddress)
    {
        LogPeerError(sender, "instantiation not from the server", Format("Refused a network instantiation from %s: it is not the server", sender.ToString().c_str()));
        return nullptr;
    }
    NetworkGUID guid;
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        packer.PackInt(value);
        // The packer handles signed integers, while GUID words are unsigned; the cast keeps the
        // bits as they are.
        word = uint32_t(value);
    }
    uint8_t componentIndex = 0;
    packer.PackByte(componentIndex);
    Vector3f position;
    Quaternionf rotation;
    packer.PackVector3(position);
    packer.PackQuaternion(rotation);
    int32_t count = 0;
    packer.PackInt(count);
    // The count sizes the ID array: it must fit in what is left of the message.
    if (count < 0 || size_t(count) > packer.GetStream().GetNumberOfUnreadBits() / kMinimumViewIDBits)
    {
        LogPeerError(sender, "instantiation view ID count", Format("Refused a network instantiation from %s: its %d view IDs do not fit in the message", sender.ToString().c_str(), count));
        return nullptr;
    }
    // Sized only after the check above. With 64 unread bits at most 4 IDs are possible, so a short
    // message cannot ask for a huge array.
    std::vector<NetworkViewID> viewIDs(static_cast<size_t>(count));
    for (NetworkViewID& id : viewIDs)
        packer.PackViewID(id);
    // Infinity or NaN in a transform would spread to everything computed from it, on this peer and
    // on those the call is relayed to.
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) && std::isfinite(rotation.x) &&
                        std::isfinite(rotation.y) && std::isfinite(rotation.z) && std::isfinite(rotation.w);
    if (!finite)
    {
        LogPeerError(sender, "instantiation position", Format("Refused a network instantiation from %s: its position or rotation is not a finite number", sender.ToString().c_str()));
        return nullptr;
    }
    // Every view ID must come from the sender's own batches, or one player could take over the
    // views of another.
    if (IsServer())
    {
        for (const NetworkViewID& id : viewIDs)
        {
            if (m_ViewIDAllocator.FindOwner(id) != senderRecord->playerIndex)
            {
                LogPeerError(sender, "instantiation of another's view",
                    Format("Refused a network instantiation from %s: it does not own the view ID %s", sender.ToString().c_str(), NetworkViewID::ToString(id).c_str()));
                return nullptr;
            }
        }
        // Neither made nor relayed beyond the player's rate and its objects alive.
        if (!MayInstantiate(*GetPlayerRecord(sender), sender))
            return nullptr;
    }

    // A null copy does not end the method: when the asset is unknown here or is not a prefab, the
    // server still relays the call, for players who may be able to create the object.
    Object* clone = nullptr;
    auto prefab = m_AssetToPrefab.find(guid);
    if (prefab == m_AssetToPrefab.end())
    {
        LogPeerError(sender, "instantiation of an unknown asset", "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
    }
    else if (GameObject* prefabObject = prefab->second.Dereference(); prefabObject == nullptr)
    {
        LogPeerError(sender, "instantiation of a non-prefab", "Network.Instantiate sent component but found asset is not a prefab.");
    }
    else if (componentIndex != kWholeGameObject && componentIndex >= prefabObject->GetComponentCount())
    {
        LogPeerError(sender, "instantiation of a missing component", "Network.Instantiate component index is out of bounds.");
    }
    else
    {
        // The index was checked above. The message may name the prefab's object as a whole or one
        // of its components, and the returned copy is of the same kind.
        Object& source = componentIndex == kWholeGameObject ? static_cast<Object&>(*prefabObject) : prefabObject->GetComponentAtIndex(componentIndex);
        TempRemapTable remap;
        clone = InstantiateAtPositionAndRotation(source, position, rotation, remap);
        if (clone != nullptr)
        {
            // A copied component leads to its game object, from which the root transform and the
            // views are found.
            GameObject* cloneObject = clone->IsDerivedFromClassID(GameObject::kClassID) ? static_cast<GameObject*>(clone)
                                                                                        : static_cast<Component*>(clone)->GetGameObjectPtr();
            Transform* root = cloneObject != nullptr ? static_cast<Transform*>(cloneObject->GetTransformPtr()) : nullptr;
            std::vector<Component*> views;
            if (root != nullptr)
                CollectComponents(*root, NetworkView::kClassID, views);
            // If the prefab here has a different number of views than the sender's, only the pairs
            // that exist are assigned. With 3 views and 2 IDs the third view gets none, and the
            // mismatch is reported.
            const size_t given = std::min(views.size(), viewIDs.size());
            for (size_t i = 0; i < given; ++i)
                static_cast<NetworkView*>(views[i])->SetViewID(viewIDs[i]);
            if (views.size() != viewIDs.size())
                LogPeerError(sender, "instantiation view count", "Network.Instantiate received non-matching number of view id's as contained in prefab");
            // Counts the object against the player's limit on living objects. The instance ID is
            // kept and not a pointer, so MayInstantiate can later find out whether the object
            // still exists.
            if (IsServer() && cloneObject != nullptr)
                if (PlayerRecord* record = GetPlayerRecord(sender))
                    record->instantiated.push_back(cloneObject->GetInstanceID());
            // The view IDs must be set before the copies awake, so that scripts find their views
            // ready. The instantiate message follows, when the scripts are running.
            AwakeAndActivateClonedObjects(remap);
            if (root != nullptr)
                SendNetworkInstantiate(*root, sender, timestamp);
        }
    }
    // Everyone else gets the call too, and later players from the buffer.
    if (IsServer())
        RelayRPC(kNetworkInstantiateRPC, kRPCAll | kRPCBuffered, viewIDs.empty() ? NetworkViewID::Unassigned() : viewIDs[0], uint32_t(group), timestamp,
            sender, bits, bitCount);
    return clone;
}

// Applies two limits: instantiations within a window of one second, and objects of this player
// still alive. A refused attempt counts toward neither.
bool NetworkManager::MayInstantiate(PlayerRecord& record, const SystemAddress& sender)
{
    const NetKit::Time now = NetKit::GetTime();
    // The window starts with the first attempt after the last one has run out. If it began at 5000
    // ms, an attempt at 5999 still counts in it, and one at 6000 opens a new window.
    if (now - record.instantiationWindow >= 1000)
    {
        record.instantiationWindow = now;
        record.instantiationsInWindow = 0;
    }
    if (record.instantiationsInWindow >= m_Limits.instantiationsPerSecond)
    {
        LogPeerError(sender, "instantiations beyond the rate",
            Format("Refused a network instantiation from %s: it made %d this second, the most a player may", sender.ToString().c_str(),
                record.instantiationsInWindow));
        return false;
    }
    // Objects destroyed since are dropped first, so only living ones count. No other place has to
    // report the destruction of an object back to the player's record.
    record.instantiated.erase(
        std::remove_if(record.instantiated.begin(), record.instantiated.end(), [](int32_t id) { return Object::IDToPointer(id) == nullptr; }),
        record.instantiated.end());
    if (int32_t(record.instantiated.size()) >= m_Limits.instantiationsAlivePerPlayer)
    {
        LogPeerError(sender, "instantiations beyond the alive limit",
            Format("Refused a network instantiation from %s: %d objects of its instantiations are alive, the most a player may", sender.ToString().c_str(),
                int32_t(record.instantiated.size())));
        return false;
    }
    ++record.instantiationsInWindow;
    return true;
}

// The class is checked before the cast, so a slot that holds some other manager gives null, just
// like an empty one. Callers must expect null.
NetworkManager* GetNetworkManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kNetworkManagerSlot);
    return manager != nullptr && manager->GetClassIDVirtual() == NetworkManager::kClassID ? static_cast<NetworkManager*>(manager) : nullptr;
}

void NetworkLogInfo(const std::string& text)
{
    if (NetworkManager* network = GetNetworkManagerPtr())
        network->LogInfo(text);
}

void NetworkLogError(const std::string& text)
{
    // Without a manager there is no debug level to ask, and the error is shown. NetworkLogInfo
    // drops its line in that case.
    NetworkManager* network = GetNetworkManagerPtr();
    if (network == nullptr || network->GetDebugLevel() >= 0)
        ErrorString(text);
}

void RegisterLegacyNetworkClasses(ClassRegistry& registry)
{
    // The kit's start and end are tied to the registration of the NetworkManager class and not to
    // an object of it. MasterServerInterface needs no callbacks of its own.
    registry.RegisterClassCallback(NetworkManager::kClassID, &RegisterObjectClass<NetworkManager>, &InitializeNetworkKit, nullptr, &CleanupNetworkKit);
    registry.RegisterClassCallback(MasterServerInterface::kClassID, &RegisterObjectClass<MasterServerInterface>, nullptr, nullptr, nullptr);
}

// The network tests' recorder, stand-in peer and manager scope.
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"

#include <algorithm>
#include <cstring>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/LegacyNetwork/MasterServerInterface.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

// One list for all recorders. The two ends of ScopedNetworkManager clear it, so messages do not
// carry over from one test to the next.
std::vector<std::string> NetworkMessageRecorder::s_Messages;

bool NetworkMessageRecorder::Has(const std::string& message)
{
    // The whole entry has to match, including the number added for a message with an int
    // parameter.
    return std::find(s_Messages.begin(), s_Messages.end(), message) != s_Messages.end();
}

namespace
{
    // The entry is the message's name, followed by a space and the value when the parameter is an
    // int. For other parameter types only the name is kept. The component is ignored, so entries
    // do not tell which object heard the message.
    void RecordNetworkMessage(Component*, int32_t messageID, MessageData& data)
    {
        std::string entry = GetMessageHandler().MessageIDToName(messageID);
        if (data.type == kMessageParameterInt)
            entry += " " + std::to_string(data.GetData<int32_t>());
        NetworkMessageRecorder::s_Messages.push_back(entry);
    }
}

void EnsureNetworkTestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work starts, so a nested call during the set-up returns at once instead of
    // registering the classes twice.
    s_Done = true;
    EnsureEngineClassesRegistered();
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterLegacyNetworkClasses(registry);
    RegisterNetworkViewClass(registry);
    registry.RegisterClassCallback(NetworkMessageRecorder::kClassID, &RegisterObjectClass<NetworkMessageRecorder>, nullptr, nullptr, nullptr);
    // The tables are built from the registrations above, so a new class must be registered before
    // this line.
    registry.BuildClassTables();
    GetManagerContext().Initialize();
    EnsureGameObjectTestEnvironment();
    // The class hook start-up runs: the kit comes up and reports through the engine's log.
    if (const ClassRegistrationEntry* entry = registry.GetRegistrationEntry(NetworkManager::kClassID))
        if (entry->initHook != nullptr)
            entry->initHook();
    // The recorder hears only the messages in this list. A test for another message needs it added
    // here, before the handler tables are set up below.
    for (const MessageIdentifier* message : { &kServerInitialized, &kPlayerConnected, &kConnectedToServer, &kPlayerDisconnected,
             &kDisconnectedFromServer, &kFailedToConnect, &kFailedToConnectToMasterServer, &kDisconnectedFromMasterServer, &kMasterServerEvent })
        GameObject::RegisterMessageHandler(NetworkMessageRecorder::kClassID, *message, &RecordNetworkMessage, message->parameterClassID);
    SetupMessageHandlerTables();
}

// Frees the packets nobody received. One already handed out by Receive belongs to its taker until
// DeallocatePacket.
FakePeer::~FakePeer()
{
    for (NetKit::Packet* packet : m_Queue)
        DeallocatePacket(packet);
}

void FakePeer::Queue(const std::vector<uint8_t>& data, const NetKit::SystemAddress& from, uint64_t guid)
{
    NetKit::Packet* packet = new NetKit::Packet;
    packet->length = uint32_t(data.size());
    // An empty packet still gets one byte of storage, so data is never null, while length stays 0.
    packet->data = new uint8_t[data.empty() ? 1 : data.size()];
    if (!data.empty())
        std::memcpy(packet->data, data.data(), data.size());
    packet->systemAddress = from;
    packet->guid.g = guid;
    m_Queue.push_back(packet);
}

// Opens no socket. It marks the peer as started, which Send, RPC and Ping require, and keeps the
// connection limit.
bool FakePeer::Startup(uint16_t maxConnections, uint16_t, int, const char*)
{
    m_Active = true;
    m_MaxConnections = maxConnections;
    return true;
}

// Nothing is sent; the address is only noted in m_Pinged. A peer that has not started, or a host
// that SetIP cannot read, gives false and leaves no entry.
bool FakePeer::Ping(const char* host, uint16_t port)
{
    NetKit::SystemAddress address;
    if (!m_Active || !address.SetIP(host))
        return false;
    address.port = port;
    m_Pinged.push_back(address);
    return true;
}

NetKit::Packet* FakePeer::Receive()
{
    // Packets come out in the order they were queued, and null means that none is left.
    if (m_Queue.empty())
        return nullptr;
    NetKit::Packet* packet = m_Queue.front();
    m_Queue.pop_front();
    return packet;
}

void FakePeer::DeallocatePacket(NetKit::Packet* packet)
{
    // The array form matches the new[] in Queue, so only packets allocated the same way may be
    // passed in.
    delete[] packet->data;
    delete packet;
}

bool FakePeer::Send(const NetKit::BitStream& stream, NetKit::PacketPriority priority, NetKit::PacketReliability reliability, uint8_t channel,
    const NetKit::SystemAddress& address, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, address, broadcast);
}

bool FakePeer::Send(const uint8_t* data, size_t length, NetKit::PacketPriority, NetKit::PacketReliability, uint8_t, const NetKit::SystemAddress& address,
    bool broadcast)
{
    if (!m_Active)
        return false;
    // The bytes are copied, so the caller may reuse its buffer. A broadcast is kept as one entry
    // with its flag and is not spread over the connected players. Priority, reliability and
    // channel are not recorded.
    m_Sent.push_back(Sent{ std::vector<uint8_t>(data, data + length), address, broadcast });
    return true;
}

bool FakePeer::RPC(const char* name, const uint8_t* bits, uint32_t bitCount, NetKit::PacketPriority, NetKit::PacketReliability, uint8_t,
    const NetKit::SystemAddress& address, bool broadcast, NetKit::Time timestamp, uint16_t networkID, NetKit::BitStream*)
{
    if (!m_Active)
        return false;
    // The call is stored in its encoded packet form, so a test can search m_Sent for remote calls
    // and other messages alike.
    m_Sent.push_back(Sent{ NetKit::EncodeRPC(name, bits, bitCount, timestamp, networkID), address, broadcast });
    return true;
}

// Answers null on success and an error text otherwise. The text lives in m_RPCError, so the
// pointer holds only until the next failing call changes that string.
const char* FakePeer::HandleRPCPacket(const uint8_t* data, size_t length, const NetKit::SystemAddress& sender)
{
    NetKit::RPCHeader header;
    std::string error;
    if (!NetKit::DecodeRPCHeader(data, length, header, error))
    {
        m_RPCError = "Malformed RPC packet from " + sender.ToString() + ": " + error;
        return m_RPCError.c_str();
    }
    auto it = m_RPCs.find(header.name);
    if (it == m_RPCs.end())
    {
        m_RPCError = "Unknown RPC function '" + header.name + "' called by " + sender.ToString();
        return m_RPCError.c_str();
    }
    // With no parameter bits the handler gets a null pointer and a count of 0. The name points
    // into the local header and the input into the packet, so a handler must copy what it wants to
    // keep.
    NetKit::RPCParameters parameters{ header.bitCount > 0 ? data + header.parameterOffset : nullptr, header.bitCount, sender, header.timestamp,
        header.name.c_str(), this };
    it->second(&parameters);
    return nullptr;
}

NetKit::SystemAddress FakePeer::GetExternalID(const NetKit::SystemAddress&) const
{
    // The argument is ignored: a started peer always reports the loopback address with port 5000,
    // and one not started reports the unassigned address.
    return m_Active ? LoopbackAddress(5000) : NetKit::kUnassignedSystemAddress;
}

NetKit::SystemAddress LoopbackAddress(uint16_t port)
{
    NetKit::SystemAddress address;
    address.SetIP("127.0.0.1");
    address.port = port;
    return address;
}

ScopedNetworkManager::ScopedNetworkManager()
{
    // The classes must be registered before Produce can make a manager by its class ID.
    EnsureNetworkTestEnvironment();
    m_Manager = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateNormal));
    m_Manager->Reset();
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    m_Manager->SetBindAddress("127.0.0.1");
    SetManagerInContext(kNetworkManagerSlot, m_Manager);
    // Messages are recorded through a component, so a game object with a recorder has to exist for
    // a test to see them.
    m_Listener = &MakeGameObject("NetworkListener");
    AddComponent(*m_Listener, NetworkMessageRecorder::kClassID, nullptr, nullptr);
    // Cleared last, so nothing sent during the set-up counts in the test.
    NetworkMessageRecorder::s_Messages.clear();
}

ScopedNetworkManager::~ScopedNetworkManager()
{
    DestroyGameObjectForTests(m_Listener);
    // The slot is emptied before the manager is destroyed, so no lookup through the context can
    // find a dead one.
    SetManagerInContext(kNetworkManagerSlot, nullptr);
    DestroySingleObject(m_Manager);
    NetworkMessageRecorder::s_Messages.clear();
}

ScopedMasterServer::ScopedMasterServer()
{
    // Made in the same order as the network manager but without a listener. A test that checks
    // recorded messages needs a ScopedNetworkManager as well.
    EnsureNetworkTestEnvironment();
    m_Manager = static_cast<MasterServerInterface*>(Object::Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateNormal));
    m_Manager->Reset();
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    m_Manager->SetBindAddress("127.0.0.1");
    SetManagerInContext(kMasterServerInterfaceSlot, m_Manager);
}

ScopedMasterServer::~ScopedMasterServer()
{
    SetManagerInContext(kMasterServerInterfaceSlot, nullptr);
    DestroySingleObject(m_Manager);
}

void WriteInstantiationRecord(const InstantiationRecord& record, NetKit::BitStream& stream)
{
    // The fields have no names on the wire, so their order is the format: group, four GUID words,
    // component, position, rotation, count, view IDs. The reader must take them in the same order.
    StatePacker packer(stream, false);
    int32_t group = record.group;
    packer.PackInt(group);
    for (uint32_t word : record.guid)
    {
        int32_t value = int32_t(word);
        packer.PackInt(value);
    }
    uint8_t component = record.component;
    packer.PackByte(component);
    Vector3f position = record.position;
    Quaternionf rotation{ 0.0f, 0.0f, 0.0f, 1.0f };
    packer.PackVector3(position);
    packer.PackQuaternion(rotation);
    // A negative count means the true number of IDs. Any other value is written as it stands, so a
    // record with the count 5 and three IDs claims two more than it carries.
    int32_t count = record.count >= 0 ? record.count : int32_t(record.ids.size());
    packer.PackInt(count);
    for (NetworkViewID id : record.ids)
        packer.PackViewID(id);
}

std::vector<uint8_t> EncodeInstantiation(const InstantiationRecord& record)
{
    NetKit::BitStream stream;
    WriteInstantiationRecord(record, stream);
    // The length is given in bits, since the packed record need not end on a whole byte.
    return NetKit::EncodeRPC("__RPCNetworkInstantiate", stream.GetData(), uint32_t(stream.GetNumberOfBitsUsed()), 0, 0xFFFF);
}

std::vector<int> SentStateIDs(const FakePeer& peer)
{
    std::vector<int> ids;
    // The ID is at offset 9, behind one marker byte and eight time bytes, so a packet needs at
    // least ten bytes before it may be read. The IDs come back in sending order, whatever their
    // address.
    for (const FakePeer::Sent& sent : peer.m_Sent)
        if (sent.data.size() > 9 && sent.data[0] == 27)
            ids.push_back(sent.data[9]);
    return ids;
}

// Appends one record in the form FeedFuzzedPackets reads: a length byte, a sender byte, then the
// packet. The length has a single byte, so the packet must be no longer than 255 bytes to read
// back as written.
void AddFuzzedPacket(std::vector<uint8_t>& seed, uint8_t sender, const std::vector<uint8_t>& packet)
{
    seed.push_back(uint8_t(packet.size()));
    seed.push_back(sender);
    seed.insert(seed.end(), packet.begin(), packet.end());
}

void FeedFuzzedPackets(NetworkManager& manager, FakePeer& peer, const uint8_t* data, size_t size, NetKit::SystemAddress (*senderAddress)(uint8_t))
{
    size_t offset = 0;
    double now = 1.0;
    // A record needs both header bytes, so one byte left at the end is ignored, and input shorter
    // than two bytes runs no frame. The offset grows by at least two each round, so a length of 0
    // cannot stall the loop.
    while (offset + 2 <= size)
    {
        const size_t length = data[offset];
        const uint8_t sender = data[offset + 1];
        offset += 2;
        // Cuts a length that claims more than is left: 200 with three bytes remaining gives a
        // packet of three. The offset never passes size, so the subtraction cannot wrap.
        const size_t available = size - offset < length ? size - offset : length;
        peer.Queue(std::vector<uint8_t>(data + offset, data + offset + available), senderAddress(sender));
        offset += available;
        // Each packet gets a frame of its own, so its effects are in place before the next one is
        // queued.
        manager.NetworkFrameUpdate(now);
        now += 0.016;
    }
}

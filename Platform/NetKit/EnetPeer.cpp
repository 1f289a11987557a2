// The kit's peer over ENet. ENet is not thread-safe, so every ENet call happens on the peer's own
// thread: the main thread queues sends, connects and closes under the lock and takes received
// packets from a queue.
#include <enet/enet.h>

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitLog.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Platform/NetKit/PeerLogLimiter.h"

namespace NetKit
{
    namespace
    {
        // The channel alone tells OnReceive whether a message belongs to the handshake or to the
        // engine, so both ends must agree on these numbers. Channel order is kept by ENet per
        // channel, which means handshake and engine messages are not ordered against each other.
        constexpr uint8_t kEngineChannel = 0;
        constexpr uint8_t kKitChannel = 1;
        constexpr size_t kChannelCount = 2;
        // Together with the interval below this bounds an outgoing connection: 12 * 500 = 6000 ms
        // from its start to the failure event, and that span also covers the wait for the accept.
        constexpr int kConnectAttempts = 12;
        constexpr Time kConnectAttemptInterval = 500;
        constexpr uint32_t kDefaultTimeout = 10000;
        // Applied in both directions: Send rejects anything larger, and Startup hands the same
        // value to the ENet host for incoming packets.
        constexpr size_t kMaxPacketSize = 1024 * 1024;
        // Bytes queued for one connection and not yet handed to ENet.
        constexpr size_t kMaxWaitingBytes = 4 * 1024 * 1024;
        // The disconnect data that tells a notice from a time-out (which carries 0).
        constexpr uint32_t kNoticeData = 0x4E4B;
        // Sent when a handshake is refused. It differs from the notice value, so OnEvent does not
        // take such a disconnect for an orderly leave.
        constexpr uint32_t kRefusedData = 0x4E52;
        // ENet sizes its retransmit time-out from the measured round trip, a millisecond or less on
        // loopback: a machine that stalls a moment longer sees every reliable message of a burst
        // resent and the link throttled. The time-out never goes below this.
        constexpr uint32_t kMinimumRetransmitTimeout = 100;
        // A pong counts only this long after the ping to its address.
        constexpr Time kPongWindow = 10000;
        // Addresses whose pings are counted at once; beyond it new addresses go unanswered.
        constexpr size_t kMaxPingSources = 1024;

        // Identifiers only the kit makes: a peer that sends one on the engine's channel would be
        // taken as the kit reporting on the connection.
        bool IsKitEventID(uint8_t id)
        {
            // The range test relies on the identifiers from kIDConnectionRequestAccepted to
            // kIDInvalidPassword lying in one run with nothing of the engine's between them.
            return (id >= kIDConnectionRequestAccepted && id <= kIDInvalidPassword) || id == kIDModifiedPacket || id == kIDPong ||
                   id == kIDInternal;
        }

        // ENet states in which a slot is taken but no connect event has been handed out yet. An
        // outgoing peer can pass through one of them too, so callers look at the peer's data
        // pointer first.
        bool IsHalfOpenState(ENetPeerState state)
        {
            return state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || state == ENET_PEER_STATE_CONNECTION_PENDING ||
                   state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
        }

        // Guards the count below, which lets several peers share one ENet initialisation. Peers
        // may be started and shut down from different threads.
        std::mutex s_InitMutex;
        int s_InitCount = 0;

        // An outgoing connection goes from kConnecting through kAwaitingAccept to kConnected, an
        // incoming one from kAwaitingRequest to kConnected. Engine messages are sent and accepted
        // in kConnected alone.
        enum ConnectionState
        {
            kConnecting,
            kAwaitingAccept,
            kAwaitingRequest,
            kConnected,
            kClosing,
        };

        // The kit's view of one remote peer. The ENet peer's data pointer refers back to it, so
        // the two links must be cut together; a pointer left behind would let a later ENet event
        // reach freed memory.
        struct Connection
        {
            // Null between connection attempts, after ENet gave up on one or had no free slot for
            // it.
            ENetPeer* peer = nullptr;
            SystemAddress address;
            NetKitGUID guid;
            ConnectionState state = kConnecting;
            bool outgoing = false;
            int attempts = 0;
            // When the whole connection began. It is not renewed by a retry, unlike
            // attemptStarted, so retries cannot stretch the overall limit.
            Time started = 0;
            Time attemptStarted = 0;
            Time requestClock = 0;
            // Remote clock minus local clock.
            int64_t clockOffset = 0;
            // The address under which the remote side sees this peer. It arrives with the accept
            // message, so incoming connections leave it unassigned.
            SystemAddress seenByRemote;
            std::vector<uint8_t> password;
            // Raised by Send when a message is queued and lowered by RunCommands when it is taken
            // up; both hold the lock.
            size_t waitingBytes = 0;
            // A clock of this peer was out of range once and is said so once.
            bool clockClamped = false;
            bool clockReported = false;
        };

        // Work handed from the calling threads to the kit thread. It names its target by address
        // and not by pointer, because the connection may be gone by the time the command runs.
        struct Command
        {
            enum Kind
            {
                kSend,
                kConnect,
                kClose,
                kPing,
            };
            Kind kind = kSend;
            SystemAddress address;
            bool broadcast = false;
            bool reliable = true;
            bool sequenced = true;
            bool notice = true;
            // The message bytes for a send or the password for a connect, copied so that the
            // caller's buffer is free as soon as the call returns.
            std::vector<uint8_t> data;
        };

        // ENet holds the host in network byte order and the port in host order, so just the host
        // is swapped. ToENet does the reverse.
        SystemAddress FromENet(const ENetAddress& address)
        {
            SystemAddress result;
            result.binaryAddress = ENET_NET_TO_HOST_32(address.host);
            result.port = address.port;
            return result;
        }

        ENetAddress ToENet(const SystemAddress& address)
        {
            ENetAddress result;
            result.host = ENET_HOST_TO_NET_32(address.binaryAddress);
            result.port = address.port;
            return result;
        }

        // Builds an event that consists of its identifier byte alone. Packet and data are separate
        // allocations, and FreePacket releases both.
        Packet* MakePacket(uint8_t id, const SystemAddress& from, const NetKitGUID& guid)
        {
            Packet* packet = new Packet;
            packet->data = new uint8_t[1];
            packet->data[0] = id;
            packet->length = 1;
            packet->systemAddress = from;
            packet->guid = guid;
            return packet;
        }

        constexpr size_t kOutOfBandSize = 9;
        // A first byte ENet's own headers never start a datagram of this size with.
        const uint8_t kPingDatagram[kOutOfBandSize] = { 0xFF, 'O', 'R', 'V', 'X', 'P', 'I', 'N', 'G' };
        const uint8_t kPongDatagram[kOutOfBandSize] = { 0xFF, 'O', 'R', 'V', 'X', 'P', 'O', 'N', 'G' };

        class EnetPeer;
        // The peer whose host the calling kit thread services (ENet's intercept has no user data).
        thread_local EnetPeer* s_ServicingPeer = nullptr;

        // m_Connections changes its members on the kit thread while that thread runs, and the lock
        // covers those changes for readers on other threads. The kit thread may therefore read the
        // list without the lock, as the intercept does. Plugins and RPC functions have no lock and
        // belong to the thread that calls Receive.
        class EnetPeer final : public PeerInterface
        {
        public:
            EnetPeer()
            {
                std::random_device device;
                // Two 32-bit draws fill the upper and lower half of the identifier. Should they
                // hit the value that means unassigned, 1 takes its place, since other code tells a
                // real peer by that test.
                m_Guid.g = (uint64_t(device()) << 32) | device();
                if (m_Guid.IsUnassigned())
                    m_Guid.g = 1;
                m_Guid.systemIndex = -1;
            }

            ~EnetPeer() override
            {
                // The thread must have ended before the members it uses are destroyed. A block
                // time of 0 sends the notices without waiting for answers.
                Shutdown(0, 0, kLowPriority);
                for (Packet* packet : m_Received)
                    FreePacket(packet);
            }

            bool Startup(uint16_t maxConnections, uint16_t port, int threadSleepMs, const char* bindAddress) override
            {
                // A second start keeps the running host and its settings; the new arguments are
                // ignored and the call still reports success.
                if (IsActive())
                    return true;
                if (maxConnections == 0)
                {
                    Log(kLogError, "Network kit: a peer needs at least one connection");
                    return false;
                }
                SystemAddress bind;
                bind.binaryAddress = 0;
                bind.port = port;
                // A null or empty bind address leaves 0 in place, which stands for every local
                // interface.
                if (bindAddress != nullptr && bindAddress[0] != '\0' && !bind.SetIP(bindAddress))
                {
                    Log(kLogError, "Network kit: the bind address '%s' is not an IPv4 address", bindAddress);
                    return false;
                }
                if (!Initialize())
                    return false;
                ENetAddress address = ToENet(bind);
                if (bind.binaryAddress == 0)
                    address.host = ENET_HOST_ANY;
                // One slot more than the limit, so that a connection beyond it can be refused with
                // a reply instead of going unanswered.
                // Half-open connections have slots of their own, so that they never take one a
                // connected or joining peer needs.
                m_Host = enet_host_create(&address, size_t(maxConnections) + 1 + m_Limits.pendingTotal, kChannelCount, 0, 0);
                if (m_Host == nullptr)
                {
                    // Initialize has already counted this peer, so the failure path must give that
                    // count back before it returns.
                    Log(kLogError, "Network kit: could not bind %s", bind.ToString().c_str());
                    Deinitialize();
                    return false;
                }
                m_Host->maximumPacketSize = kMaxPacketSize;
                // ENet's limit on received data held for one peer until it can be delivered, for
                // instance while fragments or earlier messages are outstanding.
                m_Host->maximumWaitingData = kMaxWaitingBytes;
                m_BoundAddress = bind;
                // With port 0 the system picks a free one; the host's address tells which, and
                // GetExternalID can then report it.
                m_BoundAddress.port = m_Host->address.port;
                m_MaxConnections = maxConnections;
                // One entry for each ENet slot, found by the same index. With a limit of 32 and a
                // pendingTotal of 16 there are 32 + 1 + 16 = 49.
                m_PendingSince.assign(m_Host->peerCount, PendingSlot());
                // At least 1 ms, because the sleep is the time ENet waits for traffic. With 0 the
                // thread's loop would spin without a pause.
                m_ThreadSleep = std::max(1, threadSleepMs);
                // Cleared before the thread starts. After an earlier Shutdown it is still set, and
                // the new thread would leave its loop at once.
                m_StopRequested = false;
                m_Active = true;
                m_Thread = std::thread([this] { ThreadMain(); });
                return true;
            }

            void Shutdown(uint32_t blockMs, uint8_t, PacketPriority) override
            {
                if (!m_Active)
                    return;
                // Stored before the stop flag. The flag is atomic, so the kit thread that sees it
                // set also sees this value when it reaches CloseAll.
                m_ShutdownBlock = blockMs;
                m_StopRequested = true;
                if (m_Thread.joinable())
                    m_Thread.join();
                // The join above ended the thread that used the host, so destroying it from the
                // calling thread breaks no ENet rule.
                enet_host_destroy(m_Host);
                m_Host = nullptr;
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    // Received packets stay queued: Receive can still hand them out after the
                    // shut-down, and the destructor frees what is left.
                    m_Connections.clear();
                    m_Commands.clear();
                    m_Active = false;
                }
                Deinitialize();
            }

            bool IsActive() const override { return m_Active; }

            bool Connect(const char* host, uint16_t port, const uint8_t* password, size_t passwordLength) override
            {
                if (!m_Active)
                    return false;
                SystemAddress target;
                if (!target.SetIP(host))
                {
                    Log(kLogError, "Network kit: cannot connect to '%s', it is not an IPv4 address", host != nullptr ? host : "");
                    return false;
                }
                target.port = port;
                // The password is checked here because it travels in the handshake request, long
                // after this call could have reported an error.
                if (passwordLength > kMaxPasswordLength)
                {
                    Log(kLogError, "Network kit: a password may hold at most %zu bytes", kMaxPasswordLength);
                    return false;
                }
                std::lock_guard<std::mutex> lock(m_Mutex);
                for (const auto& connection : m_Connections)
                {
                    if (connection->address == target && connection->state != kClosing)
                    {
                        // Asking for an existing connection is not an error. The caller gets true
                        // and learns the outcome from the queue, as with a new attempt.
                        m_Received.push_back(MakePacket(kIDAlreadyConnected, target, connection->guid));
                        return true;
                    }
                }
                Command command;
                command.kind = Command::kConnect;
                command.address = target;
                if (passwordLength > 0)
                    command.data.assign(password, password + passwordLength);
                // True means just that the attempt is queued. Success or failure arrives later as
                // a packet from Receive.
                m_Commands.push_back(std::move(command));
                return true;
            }

            bool IsConnected(const SystemAddress& address) const override
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                const Connection* connection = FindConnection(address);
                return connection != nullptr && connection->state == kConnected;
            }

            uint16_t NumberOfConnections() const override
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Counts finished handshakes alone, so connections still being set up do not show.
                return uint16_t(CountConnected());
            }

            uint16_t GetMaximumNumberOfPeers() const override { return m_MaxConnections; }

            Packet* Receive() override
            {
                while (true)
                {
                    Packet* packet = nullptr;
                    {
                        // Held for the queue alone and released before the plugins run. A plugin
                        // may call Send or another locking method, and the mutex is not recursive.
                        std::lock_guard<std::mutex> lock(m_Mutex);
                        if (m_Received.empty())
                            return nullptr;
                        packet = m_Received.front();
                        m_Received.pop_front();
                    }
                    bool consumed = false;
                    // Plugins are asked in the order they were attached, and the first to return
                    // true takes the packet. Later ones do not see it, and the loop goes on to the
                    // next packet.
                    for (Plugin* plugin : m_Plugins)
                        if (!consumed && plugin->OnReceive(*this, *packet))
                            consumed = true;
                    // From here the caller owns the packet and gives it back through
                    // DeallocatePacket.
                    if (!consumed)
                        return packet;
                    FreePacket(packet);
                }
            }

            void DeallocatePacket(Packet* packet) override { FreePacket(packet); }

            bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t channel, const SystemAddress& address,
                bool broadcast) override
            {
                // Sends whole bytes: a stream of 13 bits goes out as 2 bytes, with the unused low
                // bits of the last one clear. The receiver cannot tell the exact bit count from
                // the length.
                return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, address, broadcast);
            }

            bool Send(const uint8_t* data, size_t length, PacketPriority, PacketReliability reliability, uint8_t, const SystemAddress& address,
                bool broadcast) override
            {
                if (!m_Active || length == 0 || data == nullptr)
                    return false;
                if (length > kMaxPacketSize)
                {
                    Log(kLogError, "Network kit: a message of %zu bytes is larger than the limit of %zu", length, kMaxPacketSize);
                    return false;
                }
                std::lock_guard<std::mutex> lock(m_Mutex);
                std::vector<Connection*> targets;
                for (const auto& connection : m_Connections)
                {
                    if (connection->state != kConnected)
                        continue;
                    // For a broadcast the address names the one connection to leave out; an
                    // address that matches none leaves nobody out. Otherwise it names the single
                    // receiver.
                    if (broadcast ? connection->address != address : connection->address == address)
                        targets.push_back(connection.get());
                }
                // A connection whose handshake is unfinished is no target, so a message sent too
                // early is rejected instead of being held back.
                if (targets.empty())
                    return false;
                // A pass of its own before anything is queued, so a broadcast goes to all its
                // targets or to none. One receiver over its limit stops the message for the others
                // too.
                for (Connection* target : targets)
                {
                    if (target->waitingBytes + length > kMaxWaitingBytes)
                    {
                        Log(kLogError, "Network kit: more than %zu bytes wait for %s; the message is dropped", kMaxWaitingBytes,
                            target->address.ToString().c_str());
                        return false;
                    }
                }
                for (Connection* target : targets)
                {
                    // Each target gets its own command and its own copy of the bytes, since the
                    // targets may leave at different times.
                    Command command;
                    command.kind = Command::kSend;
                    command.address = target->address;
                    // Both sequenced kinds keep their order, but ENet has no reliable mode that
                    // drops older messages, so kReliableSequenced is delivered complete, like
                    // kReliableOrdered.
                    command.reliable = reliability == kReliable || reliability == kReliableOrdered || reliability == kReliableSequenced;
                    command.sequenced = reliability != kUnreliable;
                    command.data.assign(data, data + length);
                    target->waitingBytes += length;
                    m_Commands.push_back(std::move(command));
                }
                return true;
            }

            void CloseConnection(const SystemAddress& address, bool sendNotice, uint8_t, PacketPriority) override
            {
                if (!m_Active)
                    return;
                std::lock_guard<std::mutex> lock(m_Mutex);
                Command command;
                command.kind = Command::kClose;
                command.address = address;
                // With a notice the remote side learns of an orderly leave; without one it finds
                // out through its own time-out. The closing side gets no event of its own in
                // either case.
                command.notice = sendNotice;
                m_Commands.push_back(std::move(command));
            }

            bool Ping(const char* host, uint16_t port) override
            {
                if (!m_Active)
                    return false;
                // A ping needs no connection. The answer, if one comes, arrives from Receive as a
                // kIDPong packet carrying the sender's address.
                SystemAddress target;
                if (!target.SetIP(host))
                {
                    Log(kLogError, "Network kit: cannot ping '%s', it is not an IPv4 address", host != nullptr ? host : "");
                    return false;
                }
                target.port = port;
                std::lock_guard<std::mutex> lock(m_Mutex);
                Command command;
                command.kind = Command::kPing;
                command.address = target;
                m_Commands.push_back(std::move(command));
                return true;
            }

            SystemAddress GetExternalID(const SystemAddress& target) const override
            {
                if (!m_Active)
                    return kUnassignedSystemAddress;
                std::lock_guard<std::mutex> lock(m_Mutex);
                // A given target yields the address that peer reported, or the unassigned one if
                // it is unknown. Without a target, the first connected peer that reported an
                // address decides, and the bound address is the last resort.
                if (!target.IsUnassigned())
                {
                    const Connection* connection = FindConnection(target);
                    return connection != nullptr ? connection->seenByRemote : kUnassignedSystemAddress;
                }
                for (const auto& connection : m_Connections)
                    if (connection->state == kConnected && !connection->seenByRemote.IsUnassigned())
                        return connection->seenByRemote;
                return m_BoundAddress;
            }

            NetKitGUID GetGuid() const override { return m_Guid; }

            void SetIncomingPassword(const uint8_t* password, size_t length) override
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Clearing the password does not accept everything: the handshake compares for
                // equality, so a request that carries a password is then refused. Connections
                // already made are unaffected.
                if (password == nullptr || length == 0)
                    m_IncomingPassword.clear();
                else
                    m_IncomingPassword.assign(password, password + std::min(length, kMaxPasswordLength));
            }

            std::string GetIncomingPassword() const override
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                return std::string(m_IncomingPassword.begin(), m_IncomingPassword.end());
            }

            // The kit encrypts nothing; security is always off.
            void DisableSecurity() override {}
            void SetOccasionalPing(bool enabled) override { m_OccasionalPing = enabled; }

            void SetTimeoutTime(uint32_t milliseconds) override
            {
                // Given to ENet when a connection is set up, so a change reaches later connections
                // and attempts and not the ones already running.
                m_Timeout = milliseconds > 0 ? milliseconds : kDefaultTimeout;
            }

            void SetLimits(const PeerLimits& limits) override
            {
                // Ignored while active: the host's slot count and m_PendingSince were sized from
                // pendingTotal in Startup.
                if (m_Active)
                    return;
                m_Limits = limits;
                // The handshake gets at least 100 ms, and one half-open connection per address
                // stays allowed; with 0 no remote peer could ever begin to connect.
                m_Limits.handshakeTimeoutMs = std::max<uint32_t>(m_Limits.handshakeTimeoutMs, 100);
                m_Limits.pendingPerAddress = std::max<uint32_t>(m_Limits.pendingPerAddress, 1);
                m_Limits.pendingTotal = std::clamp<uint32_t>(m_Limits.pendingTotal, m_Limits.pendingPerAddress, 1024);
            }

            void AddToBanList(const char* ip) override
            {
                SystemAddress address;
                if (!address.SetIP(ip))
                    return;
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Keeps the address without its port, so the ban covers each port of that address.
                // It is tested when a handshake request arrives and does not close a connection
                // already made.
                m_Banned.insert(address.binaryAddress);
            }

            void RemoveFromBanList(const char* ip) override
            {
                SystemAddress address;
                if (!address.SetIP(ip))
                    return;
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Banned.erase(address.binaryAddress);
            }

            bool IsBanned(const char* ip) const override
            {
                SystemAddress address;
                if (!address.SetIP(ip))
                    return false;
                std::lock_guard<std::mutex> lock(m_Mutex);
                return m_Banned.count(address.binaryAddress) != 0;
            }

            void AttachPlugin(Plugin* plugin) override
            {
                // A second attach of the same plugin is ignored, so it sees each packet once and
                // one detach is enough.
                if (plugin == nullptr || std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
                    return;
                m_Plugins.push_back(plugin);
                plugin->OnAttach(*this);
            }

            void DetachPlugin(Plugin* plugin) override
            {
                auto it = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
                if (it == m_Plugins.end())
                    return;
                // Removed before the callback, so the plugin is no longer in the list when
                // OnDetach runs.
                m_Plugins.erase(it);
                plugin->OnDetach(*this);
            }

            void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function) override
            {
                // Registering a name again replaces its function.
                if (name != nullptr && function != nullptr)
                    m_RPCs[name] = function;
            }

            void UnregisterAsRemoteProcedureCall(const char* name) override
            {
                if (name != nullptr)
                    m_RPCs.erase(name);
            }

            bool RPC(const char* name, const uint8_t* bits, uint32_t bitCount, PacketPriority priority, PacketReliability reliability, uint8_t channel,
                const SystemAddress& address, bool broadcast, Time timestamp, uint16_t networkID, BitStream*) override
            {
                if (name == nullptr || std::strlen(name) > kMaxRPCNameLength)
                    return false;
                // The call becomes one ordinary engine message, so it shares Send's limits, target
                // choice and return value.
                const std::vector<uint8_t> message = EncodeRPC(name, bits, bitCount, timestamp, networkID);
                return Send(message.data(), message.size(), priority, reliability, channel, address, broadcast);
            }

            bool RPCThroughProxy(const char* name, const uint8_t* bits, uint32_t bitCount, PacketPriority priority, PacketReliability reliability,
                uint8_t channel, const SystemAddress& proxy, Time timestamp, uint16_t networkID, uint8_t relayTag, const SystemAddress& finalAddress) override
            {
                if (name == nullptr || std::strlen(name) > kMaxRPCNameLength)
                    return false;
                const std::vector<uint8_t> call = EncodeRPC(name, bits, bitCount, timestamp, networkID);
                // The wrapper is the tag, 6 bytes of address and then the unchanged call, so the
                // call starts at byte 7. The message goes to the proxy alone, with the final
                // receiver named inside.
                BitStream wrapped;
                wrapped.Write(relayTag);
                wrapped.WriteAddress(finalAddress);
                wrapped.WriteBytes(call.data(), call.size());
                return Send(wrapped, priority, reliability, channel, proxy, false);
            }

            const char* HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender) override
            {
                RPCHeader header;
                std::string error;
                if (!DecodeRPCHeader(data, length, header, error))
                {
                    // Kept in a member because the caller gets a bare pointer to its text. The
                    // text stays valid until the next failing call overwrites it; null means
                    // success.
                    m_RPCError = "Malformed RPC packet from " + sender.ToString() + ": " + error;
                    return m_RPCError.c_str();
                }
                // The name comes from the remote side, so it is looked up with find; indexing the
                // map would add an entry for each unknown name.
                auto it = m_RPCs.find(header.name);
                if (it == m_RPCs.end())
                {
                    m_RPCError = "Unknown RPC function '" + header.name + "' called by " + sender.ToString();
                    return m_RPCError.c_str();
                }
                RPCParameters parameters;
                // Points into the caller's packet without a copy, and functionName points into the
                // local header. The called function must copy what it wants to keep.
                parameters.input = header.bitCount > 0 ? data + header.parameterOffset : nullptr;
                parameters.numberOfBitsOfData = header.bitCount;
                parameters.sender = sender;
                parameters.remoteTimestamp = header.timestamp;
                parameters.functionName = header.name.c_str();
                parameters.recipient = this;
                it->second(&parameters);
                return nullptr;
            }

            void InjectFault(const SystemAddress& from, uint8_t id) override
            {
                // Puts the event behind the packets already waiting, and Receive then treats it
                // like one from the network. No connection is looked up or changed.
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Received.push_back(MakePacket(id, from, kUnassignedGUID));
            }

        private:
            static void FreePacket(Packet* packet)
            {
                if (packet == nullptr)
                    return;
                delete[] packet->data;
                delete packet;
            }

            const Connection* FindConnection(const SystemAddress& address) const
            {
                for (const auto& connection : m_Connections)
                    if (connection->address == address && connection->state != kClosing)
                        return connection.get();
                return nullptr;
            }

            Connection* FindConnection(const SystemAddress& address)
            {
                // Runs the const search and removes the const again, so both versions follow the
                // same rule; the object itself is not const here.
                return const_cast<Connection*>(static_cast<const EnetPeer*>(this)->FindConnection(address));
            }

            size_t CountConnected() const
            {
                size_t count = 0;
                for (const auto& connection : m_Connections)
                    if (connection->state == kConnected)
                        ++count;
                return count;
            }

            // The caller holds the lock.
            void Deliver(Packet* packet) { m_Received.push_back(packet); }

            void RemoveConnection(Connection* connection)
            {
                // Cuts the way back from ENet before the connection is freed. An event that still
                // arrives for the peer then finds null and is ignored.
                if (connection->peer != nullptr)
                    connection->peer->data = nullptr;
                // Frees the connection, so references to it and iterators into the list are
                // invalid afterwards. Callers return, break or walk a separate list for this
                // reason.
                m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                        [connection](const std::unique_ptr<Connection>& entry) { return entry.get() == connection; }),
                    m_Connections.end());
            }

            void SendKit(ENetPeer* peer, const HandshakeMessage& message)
            {
                const std::vector<uint8_t> bytes = EncodeHandshake(message);
                ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
                // ENet takes over the packet when the send succeeds. After a failure it still
                // belongs to the caller and has to be destroyed here.
                if (packet != nullptr && enet_peer_send(peer, kKitChannel, packet) != 0)
                    enet_packet_destroy(packet);
            }

            void StartAttempt(Connection& connection, Time now)
            {
                ENetAddress address = ToENet(connection.address);
                // Returns null when no slot is free. The start time is set all the same, so
                // CheckTimers tries again after the normal interval.
                connection.peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
                connection.attemptStarted = now;
                ++connection.attempts;
                if (connection.peer != nullptr)
                {
                    connection.peer->data = &connection;
                    // The first 0 picks ENet's default attempt limit. With minimum and maximum
                    // equal, an unacknowledged reliable message ends the connection after that
                    // time, however many resends went before.
                    enet_peer_timeout(connection.peer, 0, m_Timeout, m_Timeout);
                }
            }

            void RunCommands(std::deque<Command>& commands)
            {
                const Time now = GetTime();
                for (Command& command : commands)
                {
                    // Taken anew for each command, so a long batch does not hold up the threads
                    // that send and receive.
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    if (command.kind == Command::kConnect)
                    {
                        auto connection = std::make_unique<Connection>();
                        connection->address = command.address;
                        connection->outgoing = true;
                        connection->state = kConnecting;
                        connection->started = now;
                        connection->password = std::move(command.data);
                        // The pointer stays valid when the list grows, because the list moves the
                        // unique_ptr and not the connection. The peer's data pointer relies on the
                        // same fact.
                        Connection* raw = connection.get();
                        m_Connections.push_back(std::move(connection));
                        StartAttempt(*raw, now);
                        continue;
                    }
                    if (command.kind == Command::kPing)
                    {
                        // Pings that got no pong would pile up here. Past 1024 entries those older
                        // than the window go; their pongs would be rejected anyway.
                        if (m_PingedAt.size() > kMaxPingSources)
                            for (auto entry = m_PingedAt.begin(); entry != m_PingedAt.end();)
                                entry = now - entry->second > kPongWindow ? m_PingedAt.erase(entry) : std::next(entry);
                        m_PingedAt[(uint64_t(command.address.binaryAddress) << 16) | command.address.port] = now;
                        SendOutOfBand(command.address, kPingDatagram);
                        continue;
                    }
                    Connection* connection = FindConnection(command.address);
                    if (command.kind == Command::kSend)
                    {
                        if (connection == nullptr)
                            continue;
                        // Lowered even if the message is dropped below, or the count would stay
                        // too high and block later sends. The old connection may have been
                        // replaced by one from the same address with a count of 0, so the
                        // subtraction stops at zero.
                        connection->waitingBytes -= std::min(connection->waitingBytes, command.data.size());
                        if (connection->state != kConnected || connection->peer == nullptr)
                            continue;
                        // Flag 0 is ENet's unreliable but sequenced delivery, where late messages
                        // are dropped. The unsequenced flag also lets them arrive out of order.
                        uint32_t flags = command.reliable ? ENET_PACKET_FLAG_RELIABLE : (command.sequenced ? 0 : ENET_PACKET_FLAG_UNSEQUENCED);
                        ENetPacket* packet = enet_packet_create(command.data.data(), command.data.size(), flags);
                        if (packet != nullptr && enet_peer_send(connection->peer, kEngineChannel, packet) != 0)
                            enet_packet_destroy(packet);
                        continue;
                    }
                    if (connection == nullptr)
                        continue;
                    if (connection->peer != nullptr)
                    {
                        // The disconnect needs an answer and ENet finishes it over later service
                        // calls. The reset frees the slot at once and tells the remote side
                        // nothing.
                        if (command.notice)
                            enet_peer_disconnect(connection->peer, kNoticeData);
                        else
                            enet_peer_reset(connection->peer);
                    }
                    if (command.notice && connection->peer != nullptr)
                    {
                        connection->state = kClosing;
                        // ENet still works on this peer after the connection is gone. With the
                        // pointer cleared, its closing event finds no connection and delivers
                        // nothing.
                        connection->peer->data = nullptr;
                        connection->peer = nullptr;
                    }
                    RemoveConnection(connection);
                }
            }

            void CheckTimers()
            {
                const Time now = GetTime();
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Collected first and removed after the loop, since RemoveConnection changes the
                // list being walked.
                std::vector<Connection*> failed;
                for (const auto& entry : m_Connections)
                {
                    Connection& connection = *entry;
                    // An incoming connection whose ENet part is done but whose request has not
                    // come. Slots that have not got that far are watched by DropStalePending.
                    if (connection.state == kAwaitingRequest && now - connection.started > m_Limits.handshakeTimeoutMs)
                    {
                        failed.push_back(&connection);
                        continue;
                    }
                    if (connection.state != kConnecting && connection.state != kAwaitingAccept)
                        continue;
                    // Comes before the retry test, so a connection past its 6000 ms is given up
                    // and does not start another attempt.
                    if (now - connection.started >= kConnectAttempts * kConnectAttemptInterval)
                    {
                        failed.push_back(&connection);
                        continue;
                    }
                    if (connection.state == kConnecting && now - connection.attemptStarted >= kConnectAttemptInterval)
                    {
                        if (connection.peer != nullptr)
                        {
                            // The old attempt is dropped before a new one starts. Otherwise two
                            // ENet peers would point at one connection and take two slots.
                            connection.peer->data = nullptr;
                            enet_peer_reset(connection.peer);
                            connection.peer = nullptr;
                        }
                        StartAttempt(connection, now);
                    }
                }
                for (Connection* connection : failed)
                {
                    if (connection->peer != nullptr)
                        enet_peer_reset(connection->peer);
                    // Just the side that asked for the connection hears of the failure. The
                    // application was not told of an incoming one, so that ends silently.
                    if (connection->outgoing)
                        Deliver(MakePacket(kIDConnectionAttemptFailed, connection->address, kUnassignedGUID));
                    RemoveConnection(connection);
                }
            }

            void Refuse(Connection& connection, uint8_t reason)
            {
                HandshakeMessage refusal;
                refusal.kind = kHandshakeRefuse;
                refusal.refusal = reason;
                SendKit(connection.peer, refusal);
                // Waits until the queued refusal has been delivered; a plain disconnect would
                // throw the queue away and the remote side would not learn the reason.
                enet_peer_disconnect_later(connection.peer, kRefusedData);
                connection.peer->data = nullptr;
                connection.peer = nullptr;
                // The reference is dead after this, which is why OnKitMessage returns straight
                // from each call to Refuse.
                RemoveConnection(&connection);
            }

            // Called from OnEvent with the lock held. Each step is tied to a message kind and a
            // state, so a repeated or misplaced message ends at the last line and changes nothing.
            void OnKitMessage(Connection& connection, const uint8_t* data, size_t length)
            {
                HandshakeMessage message;
                std::string error;
                if (!DecodeHandshake(data, length, message, error))
                {
                    PeerError(connection.address, error, "Network kit: " + error + " from " + connection.address.ToString());
                    // A malformed message ends a handshake, as the two sides cannot go on. An
                    // established connection loses just that message.
                    if (connection.state != kConnected)
                    {
                        enet_peer_reset(connection.peer);
                        if (connection.outgoing)
                            Deliver(MakePacket(kIDConnectionAttemptFailed, connection.address, kUnassignedGUID));
                        RemoveConnection(&connection);
                    }
                    return;
                }
                const Time now = GetTime();
                if (message.kind == kHandshakeRequest && connection.state == kAwaitingRequest)
                {
                    // The first failing test decides the answer: ban, password, free places, then
                    // GUID. The state is still kAwaitingRequest here, so a refused peer does not
                    // count as connected.
                    if (m_Banned.count(connection.address.binaryAddress) != 0)
                        return Refuse(connection, kIDConnectionBanned);
                    if (message.password != m_IncomingPassword)
                        return Refuse(connection, kIDInvalidPassword);
                    // The host has more slots than this limit. With a limit of 4 and 4 connected,
                    // a fifth peer still gets through to here and receives its answer.
                    if (CountConnected() >= m_MaxConnections)
                        return Refuse(connection, kIDNoFreeIncomingConnections);
                    // A GUID names one connection: a second one presenting it (or this peer's own)
                    // would take over the first one's identity.
                    if (message.guid == m_Guid.g || IsGuidConnected(message.guid))
                    {
                        PeerError(connection.address, "GUID in use",
                            "Network kit: refused the connection of " + connection.address.ToString() + ": its GUID " + std::to_string(message.guid) +
                                " is already connected");
                        return Refuse(connection, kIDAlreadyConnected);
                    }
                    connection.guid.g = message.guid;
                    // A first estimate that still contains the request's travel time. The clock
                    // message that follows the accept replaces it.
                    connection.clockOffset = ClockDifference(message.clock, now, connection.clockClamped);
                    ReportClamped(connection);
                    connection.state = kConnected;
                    HandshakeMessage accept;
                    accept.kind = kHandshakeAccept;
                    accept.guid = m_Guid.g;
                    accept.clock = now;
                    // Returns the requester's own clock value, from which it can tell how long the
                    // round trip took.
                    accept.echoedClock = message.clock;
                    accept.seenAddress = connection.address;
                    // Sent before the application hears of the peer. The accept and the first
                    // engine message use different channels, however, so this order alone does not
                    // fix which one arrives first.
                    SendKit(connection.peer, accept);
                    Deliver(MakePacket(kIDNewIncomingConnection, connection.address, connection.guid));
                    return;
                }
                if (message.kind == kHandshakeAccept && connection.state == kAwaitingAccept)
                {
                    connection.guid.g = message.guid;
                    connection.clockOffset = AcceptedClockOffset(message.clock, message.echoedClock, now, connection.clockClamped);
                    ReportClamped(connection);
                    // GetExternalID hands this out as the address of this peer seen from outside.
                    connection.seenByRemote = message.seenAddress;
                    connection.state = kConnected;
                    HandshakeMessage clock;
                    clock.kind = kHandshakeClock;
                    // The remote side takes over this measurement, so both ends convert times with
                    // one common offset instead of two separate estimates.
                    clock.clockOffset = connection.clockOffset;
                    SendKit(connection.peer, clock);
                    Deliver(MakePacket(kIDConnectionRequestAccepted, connection.address, connection.guid));
                    return;
                }
                if (message.kind == kHandshakeRefuse && connection.state == kAwaitingAccept)
                {
                    // The reason in the message becomes the identifier of the event, so the
                    // application sees why it was refused and not a general failure.
                    Deliver(MakePacket(message.refusal, connection.address, kUnassignedGUID));
                    // Tells the refusing side at once, so that its slot is free for the next peer.
                    connection.peer->data = nullptr;
                    // Sends the disconnect and resets the peer in one step. ENet raises no event
                    // for it, so the connection is removed by hand below.
                    enet_peer_disconnect_now(connection.peer, kRefusedData);
                    connection.peer = nullptr;
                    RemoveConnection(&connection);
                    return;
                }
                if (message.kind == kHandshakeClock && connection.state == kConnected && !connection.outgoing)
                {
                    // The other side measured the difference from its own view, so the sign turns:
                    // 300 there means -300 here. Just the accepting side takes it, which keeps the
                    // side that measured from being overwritten.
                    connection.clockOffset = NegatedOffset(message.clockOffset, connection.clockClamped);
                    ReportClamped(connection);
                    return;
                }
                PeerError(connection.address, "unexpected handshake message",
                    "Network kit: unexpected handshake message from " + connection.address.ToString());
            }

            // One line for the connection whose clock or times had to be held in range.
            void ReportClamped(Connection& connection)
            {
                if (!connection.clockClamped || connection.clockReported)
                    return;
                connection.clockReported = true;
                Log(kLogError, "Network kit: %s sent a clock or time out of range; its times are held in range", connection.address.ToString().c_str());
            }

            bool IsGuidConnected(uint64_t guid) const
            {
                // Looks at finished handshakes alone. Two requests with the same GUID are handled
                // one after the other, so the second finds the first connected.
                for (const auto& connection : m_Connections)
                    if (connection->state == kConnected && connection->guid.g == guid)
                        return true;
                return false;
            }

            // An error line a remote address causes, held to a rate per address and kind. Kit thread.
            void PeerError(const SystemAddress& from, const std::string& kind, const std::string& text)
            {
                uint32_t heldBack = 0;
                if (!m_LogLimiter.Allow(from.ToString(), kind, GetTime(), heldBack))
                    return;
                // Lines held back earlier are not lost: their number goes out with the next line
                // that is allowed.
                if (heldBack > 0)
                    Log(kLogError, "%s (and %u more like it before)", text.c_str(), heldBack);
                else
                    Log(kLogError, "%s", text.c_str());
            }

            void FlushPeerErrors()
            {
                // Reports the counts for sources that went quiet, which would otherwise wait for a
                // next line that does not come.
                for (const auto& [key, count] : m_LogLimiter.TakeDueCounts(GetTime()))
                    Log(kLogError, "Network kit: %s", HeldBackText(key, count).c_str());
            }

            void OnEvent(const ENetEvent& event)
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Null for a new incoming peer, and for one whose connection the kit has already
                // removed.
                Connection* connection = event.peer != nullptr ? static_cast<Connection*>(event.peer->data) : nullptr;
                switch (event.type)
                {
                    case ENET_EVENT_TYPE_CONNECT:
                    {
                        // A peer that already has a connection was made by StartAttempt, so this
                        // is the remote side's answer. ENet's link stands, and the kit's own
                        // handshake starts with the request.
                        if (connection != nullptr)
                        {
                            connection->state = kAwaitingAccept;
                            HandshakeMessage request;
                            request.kind = kHandshakeRequest;
                            request.guid = m_Guid.g;
                            request.clock = GetTime();
                            request.password = connection->password;
                            SendKit(event.peer, request);
                            break;
                        }
                        const SystemAddress from = FromENet(event.peer->address);
                        // A new connection from an address this peer still holds a connection to
                        // means the remote side dropped the old one: it is lost, and the address
                        // now names the new one.
                        for (const auto& existing : m_Connections)
                        {
                            // Outgoing connections are left alone, as the remote side did not open
                            // them. The peer of this very event is left out too.
                            if (existing->address != from || existing->outgoing || existing->peer == event.peer)
                                continue;
                            Connection* stale = existing.get();
                            if (stale->state == kConnected)
                                Deliver(MakePacket(kIDConnectionLost, stale->address, stale->guid));
                            if (stale->peer != nullptr)
                            {
                                ENetPeer* stalePeer = stale->peer;
                                // Cleared before the reset, so the slot can be used again without
                                // a trace of the old connection.
                                stalePeer->data = nullptr;
                                enet_peer_reset(stalePeer);
                                stale->peer = nullptr;
                            }
                            RemoveConnection(stale);
                            // The removal invalidated the loop's iterator, so the walk has to stop
                            // here.
                            break;
                        }
                        auto incoming = std::make_unique<Connection>();
                        incoming->peer = event.peer;
                        incoming->address = from;
                        incoming->state = kAwaitingRequest;
                        // Starts the time for the request. The application hears nothing until the
                        // handshake succeeds.
                        incoming->started = GetTime();
                        event.peer->data = incoming.get();
                        enet_peer_timeout(event.peer, 0, m_Timeout, m_Timeout);
                        m_Connections.push_back(std::move(incoming));
                        break;
                    }
                    case ENET_EVENT_TYPE_RECEIVE:
                    {
                        // The packet is destroyed below in either case, since ENet passes
                        // ownership with the event. OnReceive copies what it keeps, and it may
                        // remove the connection, so the reference is not used afterwards.
                        if (connection != nullptr)
                            OnReceive(*connection, event);
                        enet_packet_destroy(event.packet);
                        break;
                    }
                    case ENET_EVENT_TYPE_DISCONNECT:
                    {
                        // ENet reuses the slot; it must not point at a connection that is gone.
                        event.peer->data = nullptr;
                        if (connection == nullptr)
                            break;
                        // ENet has already reset the peer, so the connection must not use it for
                        // another send or reset.
                        connection->peer = nullptr;
                        if (connection->state == kConnected)
                        {
                            // A notice carries kNoticeData and counts as an orderly leave. Other
                            // values, such as the 0 of a time-out or kRefusedData, count as a lost
                            // connection.
                            const uint8_t id = event.data == kNoticeData ? kIDDisconnectionNotification : kIDConnectionLost;
                            Deliver(MakePacket(id, connection->address, connection->guid));
                            RemoveConnection(connection);
                        }
                        else if (connection->state != kConnecting)
                        {
                            if (connection->outgoing)
                                Deliver(MakePacket(kIDConnectionAttemptFailed, connection->address, kUnassignedGUID));
                            RemoveConnection(connection);
                        }
                        // A connecting peer that ENet gave up on is tried again by the timers.
                        break;
                    }
                    case ENET_EVENT_TYPE_NONE:
                        break;
                }
            }

            void OnReceive(Connection& connection, const ENetEvent& event)
            {
                const uint8_t* data = event.packet->data;
                const size_t length = event.packet->dataLength;
                // Tested before the state, because the handshake itself has to get through on a
                // connection that is not yet connected.
                if (event.channelID == kKitChannel)
                {
                    OnKitMessage(connection, data, length);
                    return;
                }
                if (connection.state != kConnected)
                {
                    PeerError(connection.address, "message before its handshake",
                        "Network kit: a message from " + connection.address.ToString() + " arrived before its handshake; dropped");
                    return;
                }
                if (length == 0)
                {
                    Log(kLogVerbose, "Network kit: dropped an empty message from %s", connection.address.ToString().c_str());
                    return;
                }
                // The kit's own events come from the kit alone, also behind a timestamp.
                const uint8_t inner = data[0] == kIDTimestamp && length > kTimestampHeaderSize ? data[kTimestampHeaderSize] : data[0];
                if (IsKitEventID(inner))
                {
                    PeerError(connection.address, "kit event " + std::to_string(inner),
                        "Network kit: dropped a message with the kit's own identifier " + std::to_string(inner) + " from " + connection.address.ToString());
                    return;
                }
                Packet* packet = new Packet;
                packet->data = new uint8_t[length];
                // The application gets its own copy. It is freed with delete[] on another thread,
                // while ENet's buffer has to be released here through ENet.
                std::memcpy(packet->data, data, length);
                packet->length = uint32_t(length);
                packet->systemAddress = connection.address;
                packet->guid = connection.guid;
                // Works on the copy and turns the sender's clock into this peer's, so the
                // application can compare times directly.
                RewriteMessageTimes(packet->data, length, connection.clockOffset, connection.clockClamped);
                ReportClamped(connection);
                Deliver(packet);
            }

            // Out-of-band datagrams on the host's own socket, outside ENet's protocol: a ping is
            // answered with a pong at once, a pong arrives as the kit's 28 from its sender.
            void SendOutOfBand(const SystemAddress& to, const uint8_t (&datagram)[kOutOfBandSize])
            {
                ENetAddress address = ToENet(to);
                ENetBuffer buffer;
                buffer.data = const_cast<uint8_t*>(datagram);
                buffer.dataLength = kOutOfBandSize;
                // Goes past ENet's queues, so there is no resend: a lost ping or pong stays lost.
                // A failed send is not reported either.
                enet_socket_send(m_Host->socket, &address, &buffer, 1);
            }

            // Pings are answered within a rate per source address: a stranger cannot make this
            // peer send for it more than it allows (and a pong is never larger than the ping).
            bool MayAnswerPing(uint32_t ip, Time now)
            {
                auto it = m_PingSources.find(ip);
                if (it == m_PingSources.end())
                {
                    // A full table first drops the sources whose one-second window is over, which
                    // loses no count still in use. If none can go, a new address gets no answer,
                    // while known ones go on being served.
                    if (m_PingSources.size() >= kMaxPingSources)
                    {
                        for (auto entry = m_PingSources.begin(); entry != m_PingSources.end();)
                            entry = now - entry->second.first >= 1000 ? m_PingSources.erase(entry) : std::next(entry);
                        if (m_PingSources.size() >= kMaxPingSources)
                            return false;
                    }
                    it = m_PingSources.emplace(ip, std::make_pair(now, 0u)).first;
                }
                // Starts a new window once a second has passed. With a limit of 5, the sixth ping
                // within one window is left unanswered and the first one after it is answered
                // again.
                if (now - it->second.first >= 1000)
                    it->second = std::make_pair(now, 0u);
                if (it->second.second >= m_Limits.pingsPerSecondPerAddress)
                    return false;
                ++it->second.second;
                return true;
            }

            // A pong counts once, and only from an address this peer pinged in the last moments.
            bool TakePong(const SystemAddress& from, Time now)
            {
                const uint64_t key = (uint64_t(from.binaryAddress) << 16) | from.port;
                auto it = m_PingedAt.find(key);
                if (it == m_PingedAt.end())
                    return false;
                const bool fresh = now - it->second <= kPongWindow;
                // Removed whether it was in time or not, so a second pong to the same ping finds
                // no entry.
                m_PingedAt.erase(it);
                return fresh;
            }

            // Half-open connections from the address, and from all: ENet peers that a remote
            // CONNECT made and that have not finished the kit's handshake.
            void CountPending(uint32_t ip, size_t& fromAddress, size_t& total) const
            {
                fromAddress = 0;
                total = 0;
                for (size_t i = 0; i < m_Host->peerCount; ++i)
                {
                    const ENetPeer& peer = m_Host->peers[i];
                    bool pending = false;
                    // Without a connection the ENet state decides. With one, the ENet part may be
                    // done and the kit's request still missing, which counts as pending as well.
                    if (peer.data == nullptr)
                        pending = IsHalfOpenState(peer.state);
                    else
                    {
                        const Connection* connection = static_cast<const Connection*>(peer.data);
                        pending = !connection->outgoing && connection->state == kAwaitingRequest;
                    }
                    if (!pending)
                        continue;
                    ++total;
                    if (ENET_NET_TO_HOST_32(peer.address.host) == ip)
                        ++fromAddress;
                }
            }

            // Whether a datagram is a fresh ENet CONNECT: a header naming no peer yet (the
            // highest peer ID), then the connect command.
            static bool IsConnectDatagram(const uint8_t* data, size_t length)
            {
                if (length < 4)
                    return false;
                // The header is in network byte order, so the first byte is the high one. 0x8F
                // 0xFF gives 0x8FFF: the low 12 bits name no peer, and the top bit says a send
                // time follows.
                const uint16_t peerID = uint16_t((data[0] << 8) | data[1]);
                if ((peerID & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID)
                    return false;
                // The send time adds two bytes, so the command byte lies at offset 4 with it and
                // at 2 without it.
                const size_t headerSize = (peerID & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
                if (length <= headerSize)
                    return false;
                return (data[headerSize] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
            }

            // A connect ENet already holds a peer for (the same address and connect ID): a resend,
            // which ENet answers without a new slot.
            bool IsResentConnect(const ENetAddress& address, const uint8_t* data, size_t length) const
            {
                // Relies on IsConnectDatagram having passed, which proves at least 4 bytes, so the
                // first two can be read here without a check.
                const size_t headerSize = (((data[0] << 8) | data[1]) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
                const size_t connectIDOffset = headerSize + offsetof(ENetProtocolConnect, connectID);
                if (length < connectIDOffset + sizeof(enet_uint32))
                    return false;
                enet_uint32 connectID = 0;
                // Copied with memcpy because the offset may not be aligned. ENet keeps the ID just
                // as it came from the wire, so no byte swap is needed for the comparison.
                std::memcpy(&connectID, data + connectIDOffset, sizeof(connectID));
                for (size_t i = 0; i < m_Host->peerCount; ++i)
                {
                    const ENetPeer& peer = m_Host->peers[i];
                    if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.address.host == address.host && peer.address.port == address.port &&
                        peer.connectID == connectID)
                        return true;
                }
                return false;
            }

            // ENet calls this for each datagram before its own handling. Returning 1 means the
            // datagram is dealt with and ENet ignores it; 0 lets ENet go on.
            static int InterceptOutOfBand(ENetHost* host, ENetEvent*)
            {
                EnetPeer* self = s_ServicingPeer;
                if (self == nullptr || host != self->m_Host)
                    return 0;
                const SystemAddress from = FromENet(host->receivedAddress);
                const Time now = GetTime();
                // The order of the two tests matters: the second reads header bytes whose presence
                // the first one checks. A resend is let through, because it takes no new slot and
                // the limit must not cut off a connect already under way.
                if (IsConnectDatagram(host->receivedData, host->receivedDataLength) &&
                    !self->IsResentConnect(host->receivedAddress, host->receivedData, host->receivedDataLength))
                {
                    size_t fromAddress = 0;
                    size_t total = 0;
                    self->CountPending(from.binaryAddress, fromAddress, total);
                    // Refused before ENet sees it, so no slot is taken. The limits count what
                    // exists already: with pendingPerAddress at 4, the fifth connect from one
                    // address is dropped.
                    if (fromAddress >= self->m_Limits.pendingPerAddress || total >= self->m_Limits.pendingTotal)
                    {
                        self->PeerError(from, "connects beyond the half-open limit",
                            "Network kit: dropped a connect from " + from.ToString() + ": " + std::to_string(fromAddress) + " connections from its address and " +
                                std::to_string(total) + " in all are half-open");
                        return 1;
                    }
                    return 0;
                }
                // Comparing the length first means the memcmp calls below stay within the received
                // data, and ordinary ENet traffic leaves here early.
                if (host->receivedDataLength != kOutOfBandSize)
                    return 0;
                if (std::memcmp(host->receivedData, kPingDatagram, kOutOfBandSize) == 0)
                {
                    if (self->MayAnswerPing(from.binaryAddress, now))
                        self->SendOutOfBand(from, kPongDatagram);
                    else
                        self->PeerError(from, "pings beyond the rate", "Network kit: left a ping from " + from.ToString() + " unanswered: it pings too often");
                    return 1;
                }
                if (std::memcmp(host->receivedData, kPongDatagram, kOutOfBandSize) == 0)
                {
                    if (!self->TakePong(from, now))
                    {
                        self->PeerError(from, "unasked pong", "Network kit: dropped a pong from " + from.ToString() + ": it was not pinged");
                        return 1;
                    }
                    // The kit thread does not hold the lock while it services the host, so it can
                    // be taken here. Calling the service function under the lock would deadlock at
                    // this point.
                    std::lock_guard<std::mutex> lock(self->m_Mutex);
                    self->Deliver(MakePacket(kIDPong, from, kUnassignedGUID));
                    return 1;
                }
                return 0;
            }

            // Keeps ENet's retransmit time-out (round trip plus four variances) at the floor.
            void FloorRetransmitTimeouts()
            {
                for (size_t i = 0; i < m_Host->peerCount; ++i)
                {
                    ENetPeer& peer = m_Host->peers[i];
                    if (peer.state != ENET_PEER_STATE_CONNECTED)
                        continue;
                    // With a round trip of 1 ms and no variance, the variance becomes (100 - 1 +
                    // 3) / 4 = 25, and 1 + 4 * 25 = 101 reaches the floor. The + 3 rounds up, and
                    // the condition makes sure the subtraction does not go below zero.
                    if (peer.roundTripTime + 4 * peer.roundTripTimeVariance < kMinimumRetransmitTimeout)
                        peer.roundTripTimeVariance = (kMinimumRetransmitTimeout - peer.roundTripTime + 3) / 4;
                }
            }

            // Half-open connections end after the handshake time-out, which frees their slots.
            void DropStalePending(Time now)
            {
                for (size_t i = 0; i < m_Host->peerCount && i < m_PendingSince.size(); ++i)
                {
                    ENetPeer& peer = m_Host->peers[i];
                    PendingSlot& slot = m_PendingSince[i];
                    // A slot that is free, connected or tied to a connection is not this
                    // function's concern. Clearing its record stops an old time from counting
                    // against the next user.
                    if (peer.data != nullptr || !IsHalfOpenState(peer.state))
                    {
                        slot = PendingSlot();
                        continue;
                    }
                    // A different connect ID means that ENet gave the slot to another peer since
                    // the last look, so the time starts afresh.
                    if (!slot.used || slot.connectID != peer.connectID)
                    {
                        slot.used = true;
                        slot.connectID = peer.connectID;
                        slot.since = now;
                        continue;
                    }
                    if (now - slot.since <= m_Limits.handshakeTimeoutMs)
                        continue;
                    const SystemAddress from = FromENet(peer.address);
                    PeerError(from, "half-open connection timed out",
                        "Network kit: dropped a half-open connection from " + from.ToString() + ": its handshake did not finish in time");
                    // ENet raises no event for a reset, and there is no connection here to remove.
                    enet_peer_reset(&peer);
                    slot = PendingSlot();
                }
            }

            void ThreadMain()
            {
                // Set before the intercept, which finds its peer through this thread-local
                // pointer. It is per thread, so several peers in one process do not mix.
                s_ServicingPeer = this;
                m_Host->intercept = &InterceptOutOfBand;
                while (!m_StopRequested)
                {
                    std::deque<Command> commands;
                    {
                        std::lock_guard<std::mutex> lock(m_Mutex);
                        // Takes the whole queue in one short lock. Commands added meanwhile wait
                        // for the next round, which keeps their order.
                        commands.swap(m_Commands);
                    }
                    RunCommands(commands);
                    ENetEvent event;
                    // Waits up to the sleep time for traffic, so a command queued during the wait
                    // is delayed by at most about that long. The calls in the loop below use 0 and
                    // just empty what is ready.
                    int result = enet_host_service(m_Host, &event, enet_uint32(m_ThreadSleep));
                    while (result > 0)
                    {
                        OnEvent(event);
                        result = enet_host_service(m_Host, &event, 0);
                    }
                    // Repeated each round, because ENet works out the variance anew with the
                    // acknowledgements it receives.
                    FloorRetransmitTimeouts();
                    DropStalePending(GetTime());
                    CheckTimers();
                    FlushPeerErrors();
                }
                CloseAll();
            }

            // Notices to everyone, then up to the block time for them to leave.
            void CloseAll()
            {
                std::deque<Command> commands;
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    commands.swap(m_Commands);
                }
                // Runs what was queued before the shut-down, so a message sent just before it
                // still reaches ENet ahead of the disconnects.
                RunCommands(commands);
                bool any = false;
                for (size_t i = 0; i < m_Host->peerCount; ++i)
                {
                    ENetPeer* peer = &m_Host->peers[i];
                    if (peer->state == ENET_PEER_STATE_DISCONNECTED)
                        continue;
                    // Shutdown frees the connections later, and events from here on are no longer
                    // reported to the application.
                    peer->data = nullptr;
                    any = true;
                    // With a block time, what was sent before the shut-down leaves ahead of the
                    // notice; a plain disconnect would drop it from the queues.
                    if (m_ShutdownBlock == 0)
                        enet_peer_disconnect_now(peer, kNoticeData);
                    else
                        enet_peer_disconnect_later(peer, kNoticeData);
                }
                if (!any || m_ShutdownBlock == 0)
                {
                    // Pushes out what is still queued, since no further service call follows
                    // before the host is destroyed.
                    enet_host_flush(m_Host);
                    return;
                }
                const Time deadline = GetTime() + m_ShutdownBlock;
                ENetEvent event;
                while (GetTime() < deadline)
                {
                    // Servicing is what sends the remaining data and takes in the answers.
                    // Messages that still arrive are thrown away, but their packets have to be
                    // freed.
                    if (enet_host_service(m_Host, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                        enet_packet_destroy(event.packet);
                    bool open = false;
                    for (size_t i = 0; i < m_Host->peerCount; ++i)
                        open = open || m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
                    // Ends the wait as soon as the last slot is free, so the block time is an
                    // upper limit and not a fixed delay.
                    if (!open)
                        break;
                }
            }

            // Covers the connections, both queues, the incoming password and the ban list. It is
            // mutable so that the const queries can take it.
            mutable std::mutex m_Mutex;
            std::vector<std::unique_ptr<Connection>> m_Connections;
            std::deque<Command> m_Commands;
            // Owns its packets until Receive hands them out.
            std::deque<Packet*> m_Received;
            std::vector<uint8_t> m_IncomingPassword;
            std::set<uint32_t> m_Banned;
            std::vector<Plugin*> m_Plugins;
            std::map<std::string, RPCFunction> m_RPCs;
            std::string m_RPCError;
            // Belongs to the kit thread between the start and the join in Shutdown; the calling
            // thread touches it just before and after.
            ENetHost* m_Host = nullptr;
            std::thread m_Thread;
            // Atomic because one thread sets it and the other polls it without the lock.
            std::atomic<bool> m_StopRequested{ false };
            std::atomic<bool> m_Active{ false };
            SystemAddress m_BoundAddress;
            NetKitGUID m_Guid;
            uint16_t m_MaxConnections = 0;
            int m_ThreadSleep = 1;
            uint32_t m_ShutdownBlock = 0;
            uint32_t m_Timeout = kDefaultTimeout;
            bool m_OccasionalPing = false;
            PeerLimits m_Limits;
            // Kit thread only: the rate of each source's pings, the addresses pinged and when,
            // the first sight of each half-open slot, and the rate of peer-caused error lines.
            std::map<uint32_t, std::pair<Time, uint32_t>> m_PingSources;
            std::map<uint64_t, Time> m_PingedAt;
            struct PendingSlot
            {
                bool used = false;
                // Tells two peers that used the same slot one after the other apart, since the
                // index alone cannot.
                uint32_t connectID = 0;
                Time since = 0;
            };
            std::vector<PendingSlot> m_PendingSince;
            PeerLogLimiter m_LogLimiter;
        };
    }

    bool Initialize()
    {
        std::lock_guard<std::mutex> lock(s_InitMutex);
        // Just the first peer initialises ENet. A failure leaves the count at 0, so a later start
        // tries again.
        if (s_InitCount == 0 && enet_initialize() != 0)
        {
            Log(kLogError, "Network kit: ENet could not be initialised");
            return false;
        }
        ++s_InitCount;
        return true;
    }

    void Deinitialize()
    {
        std::lock_guard<std::mutex> lock(s_InitMutex);
        // An extra call without a matching Initialize does nothing, so the count cannot go below
        // zero.
        if (s_InitCount == 0)
            return;
        if (--s_InitCount == 0)
            enet_deinitialize();
    }

    PeerInterface* CreatePeer()
    {
        // The caller owns the peer and returns it through DestroyPeer. No socket or thread exists
        // until Startup.
        return new EnetPeer;
    }

    void DestroyPeer(PeerInterface* peer)
    {
        // The destructor is virtual and shuts the peer down first, so a running one may be passed.
        // Null is accepted, as delete ignores it.
        delete peer;
    }
}

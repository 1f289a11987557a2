// A peer of the networking kit: connections to other peers over UDP, the kit's handshake with its
// password, ban list and clock offsets, engine messages on channel 0 and remote procedure calls.
// The engine holds peers through this interface; CreatePeer gives the one over ENet, and tests
// may stand in their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    class BitStream;
    class PeerInterface;

    // What a registered remote procedure receives.
    struct RPCParameters
    {
        const uint8_t* input;
        uint32_t numberOfBitsOfData;
        SystemAddress sender;
        // The caller's timestamp on this peer's clock, in milliseconds.
        Time remoteTimestamp;
        const char* functionName;
        PeerInterface* recipient;
    };
    typedef void (*RPCFunction)(RPCParameters* parameters);

    // Extensions that see every packet before the engine does (attached on the main thread).
    class Plugin
    {
    public:
        virtual ~Plugin() = default;
        virtual void OnAttach(PeerInterface& peer) { (void)peer; }
        virtual void OnDetach(PeerInterface& peer) { (void)peer; }
        // True when the plugin consumed the packet.
        virtual bool OnReceive(PeerInterface& peer, Packet& packet)
        {
            (void)peer;
            (void)packet;
            return false;
        }
    };

    // What a peer grants remote addresses before they are connected: half-open connections (an
    // ENet connect whose handshake is not done) and out-of-band pings.
    struct PeerLimits
    {
        // A half-open connection is dropped after this long.
        uint32_t handshakeTimeoutMs = 2000;
        // Half-open connections from one IPv4 address, and from all.
        uint32_t pendingPerAddress = 4;
        uint32_t pendingTotal = 32;
        // Out-of-band pings answered per second and address; the rest go unanswered.
        uint32_t pingsPerSecondPerAddress = 4;
    };

    class PeerInterface
    {
    public:
        virtual ~PeerInterface() = default;

        // Binds the port (0 picks one) on the bind address (empty or null: every interface) and
        // starts the kit thread, which waits up to threadSleepMs for traffic between its rounds.
        virtual bool Startup(uint16_t maxConnections, uint16_t port, int threadSleepMs, const char* bindAddress) = 0;
        // Disconnects everyone with notice, waiting up to blockMs for the notices to leave.
        virtual void Shutdown(uint32_t blockMs, uint8_t orderingChannel = 0, PacketPriority priority = kLowPriority) = 0;
        virtual bool IsActive() const = 0;
        // Starts a connection; the outcome arrives as a packet (14, 15, 16, 18, 22 or 23).
        virtual bool Connect(const char* host, uint16_t port, const uint8_t* password, size_t passwordLength) = 0;
        virtual bool IsConnected(const SystemAddress& address) const = 0;
        virtual uint16_t NumberOfConnections() const = 0;
        virtual uint16_t GetMaximumNumberOfPeers() const = 0;

        // The next received packet or null; every packet goes back through DeallocatePacket.
        virtual Packet* Receive() = 0;
        virtual void DeallocatePacket(Packet* packet) = 0;
        // To the address, or with broadcast to every connected peer except it.
        virtual bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
            const SystemAddress& address, bool broadcast) = 0;
        virtual bool Send(const uint8_t* data, size_t length, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
            const SystemAddress& address, bool broadcast) = 0;
        virtual void CloseConnection(const SystemAddress& address, bool sendNotice, uint8_t orderingChannel = 0, PacketPriority priority = kLowPriority) = 0;
        // An out-of-band ping of the dotted IPv4 address and port, outside any connection; a kit
        // peer there answers at once, and the answer arrives as 28 from its address.
        virtual bool Ping(const char* host, uint16_t port) = 0;

        // This peer's address as the target sees it; with an unassigned target, as the first
        // connection sees it, else the bound address.
        virtual SystemAddress GetExternalID(const SystemAddress& target) const = 0;
        virtual NetKitGUID GetGuid() const = 0;

        virtual void SetIncomingPassword(const uint8_t* password, size_t length) = 0;
        virtual std::string GetIncomingPassword() const = 0;
        virtual void DisableSecurity() = 0;
        virtual void SetOccasionalPing(bool enabled) = 0;
        virtual void SetTimeoutTime(uint32_t milliseconds) = 0;
        // Takes effect at the next Startup.
        virtual void SetLimits(const PeerLimits& limits) { (void)limits; }
        virtual void AddToBanList(const char* ip) = 0;
        virtual void RemoveFromBanList(const char* ip) = 0;
        virtual bool IsBanned(const char* ip) const = 0;

        virtual void AttachPlugin(Plugin* plugin) = 0;
        virtual void DetachPlugin(Plugin* plugin) = 0;

        virtual void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function) = 0;
        virtual void UnregisterAsRemoteProcedureCall(const char* name) = 0;
        virtual bool RPC(const char* name, const uint8_t* bits, uint32_t bitCount, PacketPriority priority, PacketReliability reliability,
            uint8_t orderingChannel, const SystemAddress& address, bool broadcast, Time timestamp, uint16_t networkID, BitStream* reply) = 0;
        // The call wrapped for a relay: the relay tag, the final address, then the call.
        virtual bool RPCThroughProxy(const char* name, const uint8_t* bits, uint32_t bitCount, PacketPriority priority, PacketReliability reliability,
            uint8_t orderingChannel, const SystemAddress& proxy, Time timestamp, uint16_t networkID, uint8_t relayTag,
            const SystemAddress& finalAddress) = 0;
        // Runs the call a packet holds; null when it ran, else why not.
        virtual const char* HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender) = 0;

        // Test hook: delivers a packet of one identifier as if the address had sent it (the kit
        // itself never makes 21 or 26).
        virtual void InjectFault(const SystemAddress& from, uint8_t id) = 0;
    };

    // ENet is brought up once for every user; each call of Initialize needs one of Deinitialize.
    bool Initialize();
    void Deinitialize();

    PeerInterface* CreatePeer();
    void DestroyPeer(PeerInterface* peer);
}

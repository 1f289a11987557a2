// The networking kit's value types: system addresses, peer GUIDs, message identifiers, send
// priorities and reliabilities, and the received packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace NetKit
{
    // Message identifiers the kit produces, as they stand on the wire (the first byte of a packet).
    enum MessageID : uint8_t
    {
        kIDInternal = 1,
        kIDRemoteProcedureCall = 11,
        kIDConnectionRequestAccepted = 14,
        kIDConnectionAttemptFailed = 15,
        kIDAlreadyConnected = 16,
        kIDNewIncomingConnection = 17,
        kIDNoFreeIncomingConnections = 18,
        kIDDisconnectionNotification = 19,
        kIDConnectionLost = 20,
        kIDPublicKeyMismatch = 21,
        kIDConnectionBanned = 22,
        kIDInvalidPassword = 23,
        kIDModifiedPacket = 26,
        kIDTimestamp = 27,
        kIDPong = 28,
    };

    // Bytes of a timestamp message before its body: the identifier and the 64-bit kit time.
    constexpr size_t kTimestampHeaderSize = 9;

    enum PacketPriority
    {
        kSystemPriority = 0,
        kHighPriority = 1,
        kMediumPriority = 2,
        kLowPriority = 3,
    };

    enum PacketReliability
    {
        kUnreliable = 0,
        kUnreliableSequenced = 1,
        kReliable = 2,
        kReliableOrdered = 3,
        kReliableSequenced = 4,
    };

    // An IPv4 address (host byte order) and a port.
    struct SystemAddress
    {
        uint32_t binaryAddress = 0xFFFFFFFFu;
        uint16_t port = 0xFFFF;

        bool operator==(const SystemAddress& other) const { return binaryAddress == other.binaryAddress && port == other.port; }
        bool operator!=(const SystemAddress& other) const { return !(*this == other); }
        bool IsUnassigned() const;
        // "a.b.c.d:port", or "unassigned".
        std::string ToString() const;
        // "a.b.c.d" alone.
        std::string IPText() const;
        // Parses a dotted IPv4 address; false (and the address left alone) for anything else.
        bool SetIP(const char* text);
        uint8_t Octet(int index) const { return uint8_t(binaryAddress >> (24 - 8 * index)); }
    };
    extern const SystemAddress kUnassignedSystemAddress;

    // A peer's identity: a random 64-bit value chosen at start-up, and a slot index (-1 when none).
    struct NetKitGUID
    {
        uint64_t g = 0xFFFFFFFFFFFFFFFFull;
        int16_t systemIndex = -1;

        bool operator==(const NetKitGUID& other) const { return g == other.g; }
        bool operator!=(const NetKitGUID& other) const { return g != other.g; }
        bool IsUnassigned() const { return g == 0xFFFFFFFFFFFFFFFFull; }
        // The value in decimal.
        std::string ToString() const;
    };
    extern const NetKitGUID kUnassignedGUID;

    struct Packet
    {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        SystemAddress systemAddress;
        NetKitGUID guid;
    };

    // The first IPv4 address of a host name (dotted text is taken as it is), in host byte order;
    // false for an empty name or one that does not resolve.
    bool ResolveHostName(const std::string& name, uint32_t& address);

    // Milliseconds of the kit's monotonic clock.
    typedef uint64_t Time;
    Time GetTime();
    // Sleeps the calling thread; 0 only yields it.
    void Sleep(uint32_t milliseconds);
}

// ICMP echo over IPv4: the 64-byte echo request and a socket that sends it and receives the
// reply. The socket is a datagram ICMP socket where the kernel's ping group range lets this
// process open one, else a raw socket where the process may open that; tests put their own
// socket in through the factory seam.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NetKit
{
    constexpr size_t kEchoRequestSize = 64;

    // Type 8, code 0, the checksum, the identifier, sequence 0, 55 bytes of 'X' and a zero byte.
    void BuildEchoRequest(uint8_t (&out)[kEchoRequestSize], uint16_t identifier);
    // The Internet checksum (RFC 1071) of the bytes.
    uint16_t InternetChecksum(const uint8_t* data, size_t length);
    // What a raw socket reads is the IPv4 packet: when it is an echo reply from the source (an
    // address in network byte order) with the identifier, copies its ICMP bytes (at most capacity)
    // and returns their count; -1 for any other or a malformed packet.
    long ReadRawEchoReply(const uint8_t* packet, size_t length, uint32_t source, uint16_t identifier, uint8_t* out, size_t capacity);

    class IcmpEchoSocket
    {
    public:
        enum OpenResult
        {
            kOpened,
            kCreateFailed,
            kOptionsFailed,
            kConnectFailed,
        };

        virtual ~IcmpEchoSocket() = default;
        // Opens the socket with the receive time-out and connects it to the dotted IPv4 address.
        virtual OpenResult Open(const char* ip, int receiveTimeoutMs) = 0;
        // The identifier requests should carry (the kernel sets its own on a datagram socket).
        virtual uint16_t GetIdentifier() const = 0;
        // Bytes sent, or -1.
        virtual long Send(const uint8_t* data, size_t length) = 0;
        // The reply's ICMP bytes (no IP header): their count, 0 when the peer sent nothing, -1 on an
        // error or the time-out. On a raw socket only an echo reply from the target with this
        // socket's identifier counts; anything else is skipped until the time-out.
        virtual long Receive(uint8_t* out, size_t capacity) = 0;
        virtual bool Close() = 0;
    };

    typedef IcmpEchoSocket* (*IcmpEchoSocketFactory)();
    // A new socket of the system, or of the factory a test set; the caller deletes it.
    IcmpEchoSocket* CreateIcmpEchoSocket();
    // Null restores the system's sockets.
    void SetIcmpEchoSocketFactory(IcmpEchoSocketFactory factory);
}

// ICMP echo sockets of the system.
#include "Platform/NetKit/Sockets/IcmpEcho.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace NetKit
{
    namespace
    {
        constexpr uint8_t kEchoRequestType = 8;
        constexpr uint8_t kEchoReplyType = 0;
        constexpr uint8_t kFillByte = 'X';

        // Null stands for the system's own socket. It is atomic, so the factory can be swapped
        // while another thread creates a socket.
        std::atomic<IcmpEchoSocketFactory> s_Factory{nullptr};

        // Holds either a datagram or a raw ICMP socket. Open decides which, and m_Raw then steers
        // both the identifier and the way replies are read.
        class SystemIcmpEchoSocket final : public IcmpEchoSocket
        {
        public:
            ~SystemIcmpEchoSocket() override { Close(); }

            // A socket that was created before a later step fails stays in m_Socket until Close or
            // the destructor releases it.
            OpenResult Open(const char* ip, int receiveTimeoutMs) override
            {
                m_TimeoutMs = receiveTimeoutMs;
                std::memset(&m_Target, 0, sizeof(m_Target));
                m_Target.sin_family = AF_INET;
                if (inet_pton(AF_INET, ip, &m_Target.sin_addr) != 1)
                    return kConnectFailed;
                // The datagram kind is tried first because it needs no raw socket privilege; the
                // raw kind is the fallback.
                m_Socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
                m_Raw = false;
                if (m_Socket < 0)
                {
                    m_Socket = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
                    m_Raw = true;
                }
                if (m_Socket < 0)
                    return kCreateFailed;
                timeval timeout{};
                // The milliseconds are split into seconds and microseconds: 1500 gives 1 and
                // 500000. A zero time-out means to SO_RCVTIMEO that recv waits without limit.
                timeout.tv_sec = receiveTimeoutMs / 1000;
                timeout.tv_usec = (receiveTimeoutMs % 1000) * 1000;
                if (setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
                    return kOptionsFailed;
                // Connecting fixes the destination, which is why Send can pass data without an
                // address.
                if (connect(m_Socket, reinterpret_cast<const sockaddr*>(&m_Target), sizeof(m_Target)) != 0)
                    return kConnectFailed;
                return kOpened;
            }

            // Meaningful after Open, which sets m_Raw. A process id above 16 bits is cut to its
            // low half: 70000 becomes 4464.
            uint16_t GetIdentifier() const override { return m_Raw ? uint16_t(getpid() & 0xFFFF) : 0; }

            long Send(const uint8_t* data, size_t length) override { return m_Socket >= 0 ? long(send(m_Socket, data, length, 0)) : -1; }

            long Receive(uint8_t* out, size_t capacity) override
            {
                if (m_Socket < 0)
                    return -1;
                // A datagram ICMP socket delivers the message without its IP header, so it can go
                // straight into the caller's buffer.
                if (!m_Raw)
                    return long(recv(m_Socket, out, capacity, 0));
                // A raw socket sees every ICMP message to this host, its own request on loopback too.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_TimeoutMs);
                uint8_t packet[1500];
                for (;;)
                {
                    const long received = long(recv(m_Socket, packet, sizeof(packet), 0));
                    if (received <= 0)
                        return received;
                    const long length = ReadRawEchoReply(packet, size_t(received), m_Target.sin_addr.s_addr, GetIdentifier(), out, capacity);
                    if (length >= 0)
                        return length;
                    // Each recv starts its own time-out, so a steady flow of foreign packets could
                    // keep the loop going. The deadline ends it after a skipped packet.
                    if (std::chrono::steady_clock::now() >= deadline)
                        return -1;
                }
            }

            bool Close() override
            {
                // Closing twice is harmless: the descriptor is set to -1 after the first close,
                // and the destructor relies on that too.
                if (m_Socket < 0)
                    return true;
                const bool closed = close(m_Socket) == 0;
                m_Socket = -1;
                return closed;
            }

        private:
            int m_Socket = -1;
            bool m_Raw = false;
            int m_TimeoutMs = 1000;
            sockaddr_in m_Target{};
        };
    }

    // Adds the data as big-endian 16-bit words, folds the carries back in and inverts. The bytes
    // 01 02 03 give 0x0102 + 0x0300 = 0x0402, and the result is 0xFBFD.
    uint16_t InternetChecksum(const uint8_t* data, size_t length)
    {
        uint32_t sum = 0;
        for (size_t i = 0; i + 1 < length; i += 2)
            sum += uint32_t((data[i] << 8) | data[i + 1]);
        // An odd last byte counts as the high half of a word whose low half is zero.
        if ((length & 1) != 0)
            sum += uint32_t(data[length - 1] << 8);
        // One fold can produce a new carry, hence the loop: 0x1FFFF becomes 0x10000, then 1.
        while ((sum >> 16) != 0)
            sum = (sum & 0xFFFF) + (sum >> 16);
        return uint16_t(~sum);
    }

    void BuildEchoRequest(uint8_t (&out)[kEchoRequestSize], uint16_t identifier)
    {
        // Clearing first also zeroes the checksum field, which has to be zero while the checksum
        // is worked out.
        std::memset(out, 0, sizeof(out));
        out[0] = kEchoRequestType;
        out[4] = uint8_t(identifier >> 8);
        out[5] = uint8_t(identifier);
        // Fills bytes 8 to 62; byte 63 keeps the zero from the clearing above.
        std::memset(out + 8, kFillByte, kEchoRequestSize - 9);
        const uint16_t checksum = InternetChecksum(out, sizeof(out));
        out[2] = uint8_t(checksum >> 8);
        out[3] = uint8_t(checksum);
    }

    long ReadRawEchoReply(const uint8_t* packet, size_t length, uint32_t source, uint16_t identifier, uint8_t* out, size_t capacity)
    {
        constexpr size_t kMinimumHeader = 20;
        constexpr size_t kSourceOffset = 12;
        constexpr size_t kIcmpHeader = 8;
        if (length < kMinimumHeader)
            return -1;
        // The low four bits give the header length in 32-bit words: 0x45 means 5 words, so the
        // ICMP part starts at byte 20; 0x46 moves it to byte 24.
        const size_t headerLength = size_t(packet[0] & 0x0F) * 4;
        if (headerLength < kMinimumHeader || length < headerLength + kIcmpHeader)
            return -1;
        uint32_t from = 0;
        std::memcpy(&from, packet + kSourceOffset, sizeof(from));
        const uint8_t* icmp = packet + headerLength;
        // The type test also drops this host's own request when it is seen on loopback, since that
        // carries type 8. The source is compared as raw bytes, with both sides in network order.
        if (from != source || icmp[0] != kEchoReplyType || uint16_t((icmp[4] << 8) | icmp[5]) != identifier)
            return -1;
        // A reply larger than the buffer is cut to capacity, and the cut length is what is
        // returned.
        const size_t icmpLength = std::min(length - headerLength, capacity);
        std::memcpy(out, icmp, icmpLength);
        return long(icmpLength);
    }

    IcmpEchoSocket* CreateIcmpEchoSocket()
    {
        // The pointer is loaded once, so the value tested is the value called even if the factory
        // changes meanwhile.
        if (IcmpEchoSocketFactory factory = s_Factory.load())
            return factory();
        return new SystemIcmpEchoSocket();
    }

    void SetIcmpEchoSocketFactory(IcmpEchoSocketFactory factory)
    {
        s_Factory.store(factory);
    }
}

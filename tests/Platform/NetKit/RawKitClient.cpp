// The hand-written kit client of the hostile-peer tests.
#include "tests/Platform/NetKit/RawKitClient.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "Platform/NetKit/NetKitPeer.h"

namespace RawKit
{
    namespace
    {
        // Both numbers must stay below the channel count of 2 that the constructor and Connect
        // give to ENet.
        constexpr uint8_t kEngineChannel = 0;
        constexpr uint8_t kKitChannel = 1;

        // The class holds its host and peer as void pointers, so its header needs no ENet types.
        // These two casts turn them back.
        ENetHost* Host(void* host) { return static_cast<ENetHost*>(host); }
        ENetPeer* Peer(void* peer) { return static_cast<ENetPeer*>(peer); }

        // High byte first, the order of the network: 0x0102 becomes 01, 02. The cast to uint8_t
        // keeps the low eight bits.
        void Put16(std::vector<uint8_t>& out, uint16_t value)
        {
            out.push_back(uint8_t(value >> 8));
            out.push_back(uint8_t(value));
        }
        void Put32(std::vector<uint8_t>& out, uint32_t value)
        {
            // The shift is signed so that the loop can end, going from 0 to -8. The value 1400 is
            // written as 00, 00, 05, 78 in hexadecimal.
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(uint8_t(value >> shift));
        }
    }

    Client::Client(const std::string& bindAddress)
    {
        // Has to come before the ENet calls below; the destructor makes the matching call.
        NetKit::Initialize();
        ENetAddress address;
        enet_address_set_host_ip(&address, bindAddress.c_str());
        // Port 0 lets the system pick a free one, which GetPort reads from the host afterwards.
        address.port = 0;
        // Room for one peer with two channels and no bandwidth limits. The result is null when the
        // address cannot be bound, and the methods that use the host test for that.
        m_Host = enet_host_create(&address, 1, 2, 0, 0);
    }

    Client::~Client()
    {
        // The host must go before Deinitialize, while the library is still in use.
        if (m_Host != nullptr)
            enet_host_destroy(Host(m_Host));
        NetKit::Deinitialize();
    }

    uint16_t Client::GetPort() const
    {
        return m_Host != nullptr ? Host(m_Host)->address.port : 0;
    }

    bool Client::Connect(uint16_t port, int milliseconds)
    {
        if (m_Host == nullptr)
            return false;
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        // This merely starts the connection. ENet does its work while the host is serviced, so the
        // loop below has to run before anything is settled.
        m_Peer = enet_host_connect(Host(m_Host), &address, 2, 0);
        if (m_Peer == nullptr)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // Short slices of service let the loop notice the connection soon after it is made, well
        // before the limit.
        while (!m_Connected && std::chrono::steady_clock::now() < deadline)
            Service(10);
        return m_Connected;
    }

    void Client::Service(int milliseconds)
    {
        if (m_Host == nullptr)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // The body runs at least once, so a time of 0 still collects what is already waiting.
        do
        {
            ENetEvent event;
            // Waits up to a millisecond for an event and then drains the queue. Zero means that
            // nothing came and a negative result is an error; both end the inner loop.
            while (enet_host_service(Host(m_Host), &event, 1) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    m_Connected = true;
                else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    m_Connected = false;
                else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    Message message;
                    message.channel = event.channelID;
                    message.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                    m_Received.push_back(std::move(message));
                    // A received packet belongs to the caller, who must destroy it. Its bytes were
                    // copied above.
                    enet_packet_destroy(event.packet);
                }
            }
        } while (std::chrono::steady_clock::now() < deadline);
    }

    NetKit::HandshakeMessage Client::Handshake(uint64_t guid, NetKit::Time clock, int milliseconds)
    {
        // Fields not set here keep the defaults of HandshakeMessage.
        NetKit::HandshakeMessage request;
        request.guid = guid;
        request.clock = clock;
        SendKit(NetKit::EncodeHandshake(request));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            Service(10);
            for (auto it = m_Received.begin(); it != m_Received.end(); ++it)
            {
                // Engine messages are passed over and stay in the list for the test to read.
                if (it->channel != kKitChannel)
                    continue;
                NetKit::HandshakeMessage answer;
                std::string error;
                const bool decoded = NetKit::DecodeHandshake(it->data.data(), it->data.size(), answer, error);
                // Decoding comes first, because erasing destroys the bytes. An answer is removed
                // even when it cannot be decoded.
                m_Received.erase(it);
                if (decoded)
                    return answer;
                // The erase made the iterator invalid, so the search starts afresh after the next
                // round of service.
                break;
            }
            // Tested after the search, so that a refusal which arrived together with the server's
            // disconnect is still returned.
            if (!m_Connected)
                break;
        }
        NetKit::HandshakeMessage none;
        // Kind 0 tells the caller that no answer came.
        none.kind = NetKit::HandshakeKind(0);
        return none;
    }

    void Client::SendKit(const std::vector<uint8_t>& bytes)
    {
        if (m_Peer == nullptr || bytes.empty())
            return;
        // ENet copies the bytes into the packet, so the caller's vector need not outlive this
        // call.
        enet_peer_send(Peer(m_Peer), kKitChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        // Sending only queues the packet; the flush puts it on the wire without waiting for the
        // next Service.
        enet_host_flush(Host(m_Host));
    }

    void Client::SendEngine(const std::vector<uint8_t>& bytes)
    {
        if (m_Peer == nullptr || bytes.empty())
            return;
        enet_peer_send(Peer(m_Peer), kEngineChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(Host(m_Host));
    }

    void Client::Disconnect()
    {
        if (m_Peer == nullptr)
            return;
        // Tells the other side at once and resets the peer without a local disconnect event.
        // Service would therefore not clear the flag, and it is done by hand below.
        enet_peer_disconnect_now(Peer(m_Peer), 0);
        m_Peer = nullptr;
        m_Connected = false;
    }

    Datagrams::Datagrams(const std::string& bindAddress)
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = 0;
        inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr);
        if (m_Socket >= 0 && bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            // A socket that could not be bound is closed and marked -1, the value the other
            // methods take to mean not open.
            close(m_Socket);
            m_Socket = -1;
        }
    }

    Datagrams::~Datagrams()
    {
        if (m_Socket >= 0)
            close(m_Socket);
    }

    uint16_t Datagrams::GetPort() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        // The system chose the port at bind, so it has to be asked for. The answer is in network
        // order and is converted below.
        if (m_Socket < 0 || getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 0;
        return ntohs(address.sin_port);
    }

    void Datagrams::Send(uint16_t port, const std::vector<uint8_t>& bytes, const std::string& to)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, to.c_str(), &address.sin_addr);
        if (m_Socket >= 0)
            sendto(m_Socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }

    void Datagrams::SendConnect(uint16_t port)
    {
        // Builds ENet's connect by hand, fields in wire order: 4 bytes of datagram header, 4 of
        // command header and 44 of connect fields, 52 in all. Moving or resizing one field shifts
        // all that follow it.
        std::vector<uint8_t> datagram;
        // The highest peer ID stands for a sender that has none assigned yet, and the flag
        // announces the sent time that follows. The casts to int avoid mixing two enumeration
        // types in one expression.
        Put16(datagram, uint16_t(int(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) | int(ENET_PROTOCOL_MAXIMUM_PEER_ID)));
        Put16(datagram, 0);
        datagram.push_back(uint8_t(int(ENET_PROTOCOL_COMMAND_CONNECT) | int(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)));
        // Channel 0xFF marks a command for the connection as a whole and not for one of its
        // channels.
        datagram.push_back(0xFF);
        Put16(datagram, 1);
        Put16(datagram, 0);
        // Both session IDs are 0xFF, ENet's value for a session not yet agreed.
        datagram.push_back(0xFF);
        datagram.push_back(0xFF);
        Put32(datagram, 1400);
        Put32(datagram, ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
        Put32(datagram, 2);
        Put32(datagram, 0);
        Put32(datagram, 0);
        Put32(datagram, ENET_PEER_PACKET_THROTTLE_INTERVAL);
        Put32(datagram, ENET_PEER_PACKET_THROTTLE_ACCELERATION);
        Put32(datagram, ENET_PEER_PACKET_THROTTLE_DECELERATION);
        // A new ID for each call makes the server see separate connects; a repeated one from the
        // same address would look like a resend.
        Put32(datagram, m_NextConnectID++);
        Put32(datagram, 0);
        Send(port, datagram);
    }

    std::vector<std::vector<uint8_t>> Datagrams::Receive(int milliseconds)
    {
        std::vector<std::vector<uint8_t>> received;
        for (Received& datagram : ReceiveFrom(milliseconds))
            received.push_back(std::move(datagram.bytes));
        return received;
    }

    std::vector<Datagrams::Received> Datagrams::ReceiveFrom(int milliseconds, bool untilFirst)
    {
        std::vector<Received> received;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (m_Socket >= 0)
        {
            // Rounded up, so that a time shorter than a millisecond still waits once.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd descriptor{ m_Socket, POLLIN, 0 };
            // A timeout or an interrupted poll goes back to the deadline check, which decides
            // whether to wait again.
            if (poll(&descriptor, 1, int(left)) <= 0)
                continue;
            uint8_t buffer[2048];
            sockaddr_in from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t length = recvfrom(m_Socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // Empty datagrams and errors are left out, so with untilFirst they do not end the wait
            // either.
            if (length > 0)
                received.push_back({ ntohs(from.sin_port), std::vector<uint8_t>(buffer, buffer + length) });
            if (untilFirst && !received.empty())
                break;
        }
        return received;
    }

    std::vector<uint8_t> PingDatagram()
    {
        return { 0xFF, 'O', 'R', 'V', 'X', 'P', 'I', 'N', 'G' };
    }

    std::vector<uint8_t> PongDatagram()
    {
        return { 0xFF, 'O', 'R', 'V', 'X', 'P', 'O', 'N', 'G' };
    }
}

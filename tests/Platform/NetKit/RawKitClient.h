// A client that speaks the kit's protocol by hand, for the tests of what a hostile peer may send:
// an ENet connection whose handshake and engine messages hold whatever the test writes, and bare
// datagrams (ENet connects that are never acknowledged, out-of-band pings and pongs) from any
// loopback address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitWire.h"

namespace RawKit
{
    struct Message
    {
        uint8_t channel = 0;
        std::vector<uint8_t> data;
    };

    class Client
    {
    public:
        // Binds the loopback address (127.x.y.z) on a free port.
        explicit Client(const std::string& bindAddress = "127.0.0.1");
        ~Client();
        Client(const Client&) = delete;
        Client& operator=(const Client&) = delete;

        // The ENet connection alone, within the time; the kit's handshake is the caller's.
        bool Connect(uint16_t port, int milliseconds = 3000);
        // The kit's handshake request with these fields, then waits for the answer: the accept or
        // refusal message, or an empty one when none came (or the server closed).
        NetKit::HandshakeMessage Handshake(uint64_t guid, NetKit::Time clock, int milliseconds = 3000);
        void SendKit(const std::vector<uint8_t>& bytes);
        void SendEngine(const std::vector<uint8_t>& bytes);
        // Services the connection for the time; what arrives is kept.
        void Service(int milliseconds);
        bool IsConnected() const { return m_Connected; }
        std::vector<Message>& Received() { return m_Received; }
        uint16_t GetPort() const;
        void Disconnect();

    private:
        void* m_Host = nullptr;
        void* m_Peer = nullptr;
        bool m_Connected = false;
        std::vector<Message> m_Received;
    };

    // A bare UDP socket on a loopback address.
    class Datagrams
    {
    public:
        explicit Datagrams(const std::string& bindAddress);
        ~Datagrams();
        Datagrams(const Datagrams&) = delete;
        Datagrams& operator=(const Datagrams&) = delete;
        bool IsOpen() const { return m_Socket >= 0; }
        uint16_t GetPort() const;
        void Send(uint16_t port, const std::vector<uint8_t>& bytes, const std::string& to = "127.0.0.1");
        // An ENet connect with a fresh connect ID, never acknowledged after.
        void SendConnect(uint16_t port);
        // Datagrams that arrive within the time.
        std::vector<std::vector<uint8_t>> Receive(int milliseconds);
        struct Received
        {
            uint16_t port = 0;
            std::vector<uint8_t> bytes;
        };
        // The same, with the loopback port each came from; with `untilFirst`, returns once some came.
        std::vector<Received> ReceiveFrom(int milliseconds, bool untilFirst = false);

    private:
        int m_Socket = -1;
        uint32_t m_NextConnectID = 1;
    };

    std::vector<uint8_t> PingDatagram();
    std::vector<uint8_t> PongDatagram();
}

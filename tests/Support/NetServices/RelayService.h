// A relay proxy on loopback for tests: a server asks for a relay port (136) and is answered with
// one from the configured range, 0 when none is left; a client connects through it (132) to a
// server that asked, and the proxy relays both ways: the client's messages go to its server inside
// 135 (a state's 133 prefix taken off), the server's 134 messages go to the client they name. It
// binds an ephemeral port on 127.0.0.1, runs its peer on a thread of its own, sends only to the
// peers that reached it and stops on request or after its run limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/NetKit/NetKitTypes.h"
#include "tests/Support/NetServices/LoopbackService.h"

class RelayService : public LoopbackService
{
public:
    // Relay ports first, first + 1, ... first + count - 1.
    RelayService(uint16_t firstRelayPort, uint16_t relayPortCount);
    ~RelayService() override;

    // The identifier after the header of each 134 a server sent, in order of arrival.
    std::vector<uint8_t> ServerMessageIDs() const;
    // The first byte of each message a relayed client sent, in order of arrival.
    std::vector<uint8_t> ClientMessageIDs() const;

private:
    struct Client
    {
        NetKit::SystemAddress address;
        NetKit::SystemAddress server;
    };

    void Handle(const NetKit::Packet& packet) override;
    void ToServer(const Client& client, const uint8_t* message, size_t length);
    void Forget(const NetKit::SystemAddress& address);

    uint16_t m_FirstRelayPort;
    uint16_t m_RelayPortCount;
    uint16_t m_RelayPortsGiven = 0;

    mutable std::mutex m_Mutex;
    std::vector<NetKit::SystemAddress> m_Servers;
    std::vector<Client> m_Clients;
    std::vector<uint8_t> m_ServerMessageIDs;
    std::vector<uint8_t> m_ClientMessageIDs;
};

// The relay proxy's messages as they stand on the wire: a client's connect through the proxy
// (132), a client's state for its server (133), a message between a server and one of its relayed
// clients (134 towards the client, 135 from it) and a server's relay request with the proxy's
// reply (136). Addresses are the ones' complement of the IPv4 address and the port, both big-endian.
// Every reader is bounded by its packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    class BitStream;

    enum RelayMessageID : uint8_t
    {
        kIDProxyClientInit = 132,
        kIDProxyClientState = 133,
        kIDProxyToClient = 134,
        kIDProxyFromClient = 135,
        kIDProxyServerInit = 136,
    };

    constexpr uint32_t kProxyProtocolVersion = 1;
    // The identifier and the client's address before a relayed message.
    constexpr size_t kRelayHeaderSize = 7;

    // 132: the proxy version, the server's address, a password bit (then a 32-bit length and the
    // bytes), a NAT bit and the network protocol version.
    struct ProxyClientInit
    {
        uint32_t proxyVersion = kProxyProtocolVersion;
        SystemAddress server;
        bool hasPassword = false;
        std::string password;
        bool useNat = false;
        uint32_t networkVersion = 1;
    };
    void WriteProxyClientInit(const ProxyClientInit& message, BitStream& stream);
    // The whole packet, identifier included; a password beyond the packet or the kit's limit is
    // refused.
    bool ReadProxyClientInit(const uint8_t* data, size_t length, ProxyClientInit& message);

    // 134 or 135: the identifier, the client's address, then the message.
    void WriteRelayed(uint8_t id, const SystemAddress& client, const uint8_t* message, size_t length, BitStream& stream);
    // The client's address and the relayed message's own identifier, which follows the header, or
    // follows the timestamp after it when the message starts with 27. False for another identifier
    // or a packet too short to hold the identifier it names.
    bool ReadRelayedHeader(const uint8_t* data, size_t length, uint8_t id, SystemAddress& client, uint8_t& innerID);

    // 136 from the proxy: its version and the relay port (0: none).
    void WriteProxyServerReply(uint32_t version, uint16_t relayPort, BitStream& stream);
    bool ReadProxyServerReply(const uint8_t* data, size_t length, uint32_t& version, uint16_t& relayPort);
}

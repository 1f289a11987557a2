/*
 * Turns the relay proxy's messages into stream bytes and back. The readers first check for null,
 * length and identifier, then parse what follows the identifier byte through a BitStream limited
 * to the packet. The client's init and the proxy's reply are decoded into locals and handed over
 * only when complete, so a failed read leaves the caller's values alone. A relayed message is only
 * looked into, to find its client and its own identifier; its body stays in the packet.
 */
#include "Platform/NetKit/RelayMessages.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitWire.h"

namespace NetKit
{
    void WriteProxyClientInit(const ProxyClientInit& message, BitStream& stream)
    {
        stream.Write(uint8_t(kIDProxyClientInit));
        stream.Write(message.proxyVersion);
        stream.WriteAddress(message.server);
        stream.WriteBit(message.hasPassword);
        // The length and bytes are present only when the bit is set, so the reader has to branch
        // on the same bit.
        if (message.hasPassword)
        {
            stream.Write(uint32_t(message.password.size()));
            stream.WriteBytes(reinterpret_cast<const uint8_t*>(message.password.data()), message.password.size());
        }
        stream.WriteBit(message.useNat);
        stream.Write(message.networkVersion);
    }

    bool ReadProxyClientInit(const uint8_t* data, size_t length, ProxyClientInit& message)
    {
        if (data == nullptr || length == 0 || data[0] != kIDProxyClientInit)
            return false;
        BitStream stream(data + 1, length - 1);
        ProxyClientInit read;
        if (!stream.Read(read.proxyVersion) || !stream.ReadAddress(read.server) || !stream.ReadBit(read.hasPassword))
            return false;
        if (read.hasPassword)
        {
            uint32_t size = 0;
            // The size comes from the packet, so both limits are tested before memory is taken for
            // it. A size of 10 needs 80 unread bits.
            if (!stream.Read(size) || size > kMaxPasswordLength || size_t(size) * 8 > stream.GetNumberOfUnreadBits())
                return false;
            read.password.assign(size, '\0');
            if (size > 0 && !stream.ReadBytes(reinterpret_cast<uint8_t*>(&read.password[0]), size))
                return false;
        }
        if (!stream.ReadBit(read.useNat) || !stream.Read(read.networkVersion))
            return false;
        message = read;
        return true;
    }

    void WriteRelayed(uint8_t id, const SystemAddress& client, const uint8_t* message, size_t length, BitStream& stream)
    {
        stream.Write(id);
        stream.WriteAddress(client);
        stream.WriteBytes(message, length);
    }

    // The outputs are filled along the way, so after a false return client and innerID may already
    // have changed.
    bool ReadRelayedHeader(const uint8_t* data, size_t length, uint8_t id, SystemAddress& client, uint8_t& innerID)
    {
        // One byte beyond the 7-byte header is required, because innerID is read at index 7; the
        // shortest accepted packet has 8 bytes.
        if (data == nullptr || length <= kRelayHeaderSize || data[0] != id)
            return false;
        BitStream stream(data + 1, kRelayHeaderSize - 1);
        if (!stream.ReadAddress(client))
            return false;
        innerID = data[kRelayHeaderSize];
        // A timestamp pushes the real identifier further back, so the length is tested once more
        // before that later index is read.
        if (innerID == kIDTimestamp)
        {
            if (length <= kRelayHeaderSize + kTimestampHeaderSize)
                return false;
            innerID = data[kRelayHeaderSize + kTimestampHeaderSize];
        }
        return true;
    }

    void WriteProxyServerReply(uint32_t version, uint16_t relayPort, BitStream& stream)
    {
        stream.Write(uint8_t(kIDProxyServerInit));
        stream.Write(version);
        stream.Write(relayPort);
    }

    bool ReadProxyServerReply(const uint8_t* data, size_t length, uint32_t& version, uint16_t& relayPort)
    {
        if (data == nullptr || length == 0 || data[0] != kIDProxyServerInit)
            return false;
        BitStream stream(data + 1, length - 1);
        uint32_t readVersion = 0;
        uint16_t readPort = 0;
        if (!stream.Read(readVersion) || !stream.Read(readPort))
            return false;
        version = readVersion;
        relayPort = readPort;
        return true;
    }
}

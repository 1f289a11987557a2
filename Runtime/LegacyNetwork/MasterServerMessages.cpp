/*
 * Decodes three tagged messages that a master server sends. Each reader opens a bit stream just
 * past the identifier byte and then takes its fields in wire order; an empty packet or another
 * identifier gives false before any field is read.
 */
#include "Runtime/LegacyNetwork/MasterServerMessages.h"

#include "Platform/NetKit/BitStream.h"

namespace
{
    // A stream over the packet, past its identifier when it is the one expected.
    bool Open(const uint8_t* data, size_t length, MasterServerMessageID id, NetKit::BitStream& stream)
    {
        if (data == nullptr || length == 0 || data[0] != id)
            return false;
        stream.SetData(data + 1, length - 1);
        return true;
    }
}

bool ReadHostIdentifier(const uint8_t* data, size_t length, uint32_t& identifier)
{
    NetKit::BitStream stream;
    return Open(data, length, kIDMasterServerHostIdentifier, stream) && stream.Read(identifier);
}

bool ReadRedirect(const uint8_t* data, size_t length, NetKit::SystemAddress& masterServer, NetKit::SystemAddress& facilitator)
{
    NetKit::BitStream stream;
    NetKit::SystemAddress first;
    NetKit::SystemAddress second;
    // Both addresses go into locals first, so a packet that ends after the first one leaves the
    // caller's two values untouched.
    if (!Open(data, length, kIDMasterServerRedirect, stream) || !stream.ReadAddress(first) || !stream.ReadAddress(second))
        return false;
    masterServer = first;
    facilitator = second;
    return true;
}

bool ReadMasterServerText(const uint8_t* data, size_t length, std::string& text)
{
    NetKit::BitStream stream;
    uint32_t size = 0;
    // Sizes are compared in bits: a stated size of 5 needs 40 unread bits, and with fewer the
    // caller's text stays as it was.
    if (!Open(data, length, kIDMasterServerText, stream) || !stream.Read(size) || size_t(size) * 8 > stream.GetNumberOfUnreadBits())
        return false;
    text.assign(size, '\0');
    return stream.ReadBytes(reinterpret_cast<uint8_t*>(&text[0]), size);
}

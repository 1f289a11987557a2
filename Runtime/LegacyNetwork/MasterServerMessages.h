// The master server's own messages after their identifier byte: the row ID it gives a host (200),
// a redirect to another master server and facilitator (201) and a text message (202).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/NetKit/NetKitTypes.h"

enum MasterServerMessageID : uint8_t
{
    kIDMasterServerHostIdentifier = 200,
    kIDMasterServerRedirect = 201,
    kIDMasterServerText = 202,
};

// Each reader takes the whole packet, identifier included, and is false when it is short.
bool ReadHostIdentifier(const uint8_t* data, size_t length, uint32_t& identifier);
bool ReadRedirect(const uint8_t* data, size_t length, NetKit::SystemAddress& masterServer, NetKit::SystemAddress& facilitator);
// A stated length beyond the packet is refused: the text is never read past the packet.
bool ReadMasterServerText(const uint8_t* data, size_t length, std::string& text);

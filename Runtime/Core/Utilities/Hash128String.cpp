// Hash128 as text, byte by byte in storage order.
#include "Runtime/Core/Utilities/Hash128String.h"

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Strings/HexEncoding.h"

std::string Hash128ToString(const Hash128& hash)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = hash.GetByte(i);
    return BytesToHexString(bytes, 16);
}

// The compact and text forms of network view IDs.
#include "Runtime/LegacyNetwork/NetworkViewID.h"

#include <cstdio>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // Each bound follows from a field width in Write: 10 bits for a short scene ID, 4 and 15 for
    // the prefixes, 14 for a long scene or short allocated ID, 29 for a long allocated one. The
    // first is exclusive, the others are the largest value that fits.
    constexpr uint32_t kShortSceneIDLimit = 1024;
    constexpr uint32_t kShortPrefixMax = 15;
    constexpr uint32_t kLongSceneIDMax = 16383;
    constexpr uint32_t kLongPrefixMax = 32767;
    constexpr uint32_t kShortAllocatedMax = 16383;
    constexpr uint32_t kLongAllocatedMax = (1u << 29) - 1;
}

NetworkViewID NetworkViewID::Scene(uint32_t id, uint32_t levelPrefix)
{
    NetworkViewID result;
    result.m_ID = id;
    result.m_LevelPrefix = levelPrefix;
    result.m_IsSceneID = true;
    return result;
}

NetworkViewID NetworkViewID::Allocated(uint32_t id)
{
    NetworkViewID result;
    result.m_ID = id;
    return result;
}

// Picks the smallest form that fits, 16 or 32 bits. Scene ID 5 with prefix 2 takes 1 + 1 + 4 + 10
// = 16 bits; ID 1024 or prefix 16 moves it to 3 + 15 + 14 = 32. Widths and flag order must stay in
// step with Read.
bool NetworkViewID::Write(const NetworkViewID& id, NetKit::BitStream& stream)
{
    if (id.m_IsSceneID)
    {
        if (id.m_ID < kShortSceneIDLimit && id.m_LevelPrefix <= kShortPrefixMax)
        {
            stream.WriteBit(false);
            stream.WriteBit(false);
            stream.WriteBitsOfValue(id.m_LevelPrefix, 4);
            stream.WriteBitsOfValue(id.m_ID, 10);
            return true;
        }
        if (id.m_ID <= kLongSceneIDMax && id.m_LevelPrefix <= kLongPrefixMax)
        {
            stream.WriteBit(true);
            // The second bit must be clear here, since two set bits announce the 64-bit form to
            // Read.
            stream.WriteBit(false);
            stream.WriteBit(false);
            stream.WriteBitsOfValue(id.m_LevelPrefix, 15);
            stream.WriteBitsOfValue(id.m_ID, 14);
            return true;
        }
    }
    else
    {
        if (id.m_ID <= kShortAllocatedMax)
        {
            stream.WriteBit(false);
            stream.WriteBit(true);
            stream.WriteBitsOfValue(id.m_ID, 14);
            return true;
        }
        if (id.m_ID <= kLongAllocatedMax)
        {
            stream.WriteBit(true);
            stream.WriteBit(false);
            stream.WriteBit(true);
            stream.WriteBitsOfValue(id.m_ID, 29);
            return true;
        }
    }
    // Reached before any bit is written, for example by scene ID 16384 or allocated ID 536870912.
    ErrorString(Format("The network view ID %s cannot be sent: it is too large for the network view ID format", ToString(id).c_str()));
    return false;
}

bool NetworkViewID::Read(NetKit::BitStream& stream, NetworkViewID& id)
{
    id = NetworkViewID();
    // 16 bits is the shortest form, so less than that can't hold an ID.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    const size_t start = stream.GetReadOffset();
    bool first = false;
    bool second = false;
    int size = 16;
    stream.ReadBit(first);
    if (first)
    {
        stream.ReadBit(second);
        size = second ? 64 : 32;
        // Two flag bits are already read, so 30 or 62 must remain. On failure the offset goes
        // back, and the stream is left as it was found.
        if (stream.GetNumberOfUnreadBits() < size_t(size - 2))
        {
            stream.SetReadOffset(start);
            return false;
        }
    }
    if (size == 64)
    {
        // The reserved form carries nothing yet, but all of its bits belong to it.
        stream.IgnoreBits(62);
        // Succeeds with the default ID set at the top.
        return true;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    uint64_t prefix = 0;
    uint64_t value = 0;
    if (allocated)
    {
        stream.ReadBitsOfValue(value, size == 32 ? 29 : 14);
    }
    else
    {
        stream.ReadBitsOfValue(prefix, size == 32 ? 15 : 4);
        stream.ReadBitsOfValue(value, size == 32 ? 14 : 10);
    }
    id.m_IsSceneID = !allocated;
    id.m_LevelPrefix = uint32_t(prefix);
    id.m_ID = uint32_t(value);
    return true;
}

std::string NetworkViewID::ToString(const NetworkViewID& id)
{
    // The longest text, with two ten-digit numbers, is 44 characters, well within the buffer.
    char text[128];
    if (id.m_IsSceneID)
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", id.m_ID, id.m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", id.m_ID);
    return text;
}

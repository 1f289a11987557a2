// The wire identity of a network view: a scene ID (the view's number in its scene and the level
// prefix of the load that made it) or an allocated ID, with its compact bit form and text form.
#pragma once

#include <cstdint>
#include <string>

namespace NetKit
{
    class BitStream;
}

struct NetworkViewID
{
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    bool m_IsSceneID = false;

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_IsSceneID == other.m_IsSceneID;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix);
    static NetworkViewID Allocated(uint32_t id);
    // The zero ID (0, 0, allocated) names no view.
    static NetworkViewID Unassigned() { return NetworkViewID(); }

    // Writes the shortest form that holds the ID; an ID no form holds writes nothing, is logged and
    // answers false, so the caller does not send the message.
    static bool Write(const NetworkViewID& id, NetKit::BitStream& stream);
    // False when the stream runs short; the ID is then the zero ID.
    static bool Read(NetKit::BitStream& stream, NetworkViewID& id);
    static std::string ToString(const NetworkViewID& id);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LevelPrefix, "m_LevelPrefix");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_IsSceneID, "m_IsSceneID");
    }
    static const char* GetTypeString() { return "NetworkViewID"; }
};

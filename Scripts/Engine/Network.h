// What scripts see of the networking: a connected player by index, a network view's ID, the
// record of an arriving call or state, and the bit stream a view's state is packed through. Plain
// classes: the engine fills them and no internal call stands behind them.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace OrvixEngine
{
    struct NetworkPlayer
    {
        TARMIC_STRUCT(NetworkPlayer, "OrvixEngine", "NetworkPlayer")
        TARMIC_FIELD(int32_t, m_Index, Tarmic::kFieldPrivate)
    };
    static_assert(sizeof(NetworkPlayer) == 4, "one 32-bit word");

    // Level prefix, ID and scene flag, each a 32-bit word: the form arrays of IDs travel in.
    struct NetworkViewID
    {
        TARMIC_STRUCT(NetworkViewID, "OrvixEngine", "NetworkViewID")
        TARMIC_FIELD(int32_t, m_LevelPrefix, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_ID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_IsSceneID, Tarmic::kFieldPrivate)
    };
    static_assert(sizeof(NetworkViewID) == 12, "three 32-bit words");

    // The time the call or state was sent in seconds (-1 when unknown), its sender's player
    // index (-1 when unknown) and the view ID it names.
    struct NetworkMessageInfo
    {
        TARMIC_STRUCT(NetworkMessageInfo, "OrvixEngine", "NetworkMessageInfo")
        TARMIC_FIELD(double, m_TimeStamp, Tarmic::kFieldPrivate)
        TARMIC_FIELD(NetworkPlayer, m_Sender, Tarmic::kFieldPrivate)
        TARMIC_FIELD(NetworkViewID, m_ViewID, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_timestamp)
        TARMIC_METHOD(get_sender)

        double get_timestamp() { return m_TimeStamp; }
        NetworkPlayer get_sender() { return m_Sender; }
    };

    // Made by the engine around the packer of one pass; m_Ptr is that native packer, valid only
    // during the call it is handed to.
    struct BitStream : TarmicObject
    {
        TARMIC_CLASS(BitStream, TarmicObject, "OrvixEngine", "BitStream", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::NetworkPlayer)
TARMIC_EXTERN_TABLE(OrvixEngine::NetworkViewID)
TARMIC_EXTERN_TABLE(OrvixEngine::NetworkMessageInfo)
TARMIC_EXTERN_TABLE(OrvixEngine::BitStream)

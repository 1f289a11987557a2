// Playable: the script side of a playable graph node. Script classes derive from it and may define
// "PrepareFrame", "ProcessFrame", "OnSetTime" and "OnSetPlayState", which the engine calls by name.
// m_Ptr is the native playable; the engine clears it when the playable is destroyed.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine::Experimental::Director
{
    struct Playable : TarmicObject
    {
        TARMIC_CLASS(Playable, TarmicObject, "OrvixEngine.Experimental.Director", "Playable")
        TARMIC_FIELD(Tarmic::IntPtr, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_METHOD(IsValid)

        // False once the native playable is gone.
        bool IsValid() const { return m_Ptr != nullptr; }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Experimental::Director::Playable)

// What one visual state of a GUI style looks like (background and text colour), and the four integer
// offsets of a style's border, margin, padding and overflow. Both wrap a native record: their own,
// or one inside a native style, which they then never free.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/Texture.h"

namespace OrvixEngine
{
    // How a control takes keyboard focus when it asks for its control ID.
    enum class FocusType : int32_t
    {
        Keyboard = 1,
        Passive = 2,
    };
    TARMIC_ENUM(FocusType, "OrvixEngine", "FocusType", { "Keyboard", 1 }, { "Passive", 2 })

    struct GUIStyleState : TarmicObject
    {
        TARMIC_CLASS(GUIStyleState, TarmicObject, "OrvixEngine", "GUIStyleState", Tarmic::kTypeSealed)
        // The native pointer is the first field: the engine reads it there.
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyle*, m_SourceStyle, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Texture2D*, m_Background, Tarmic::kFieldPrivate)
    };

    struct RectOffset : TarmicObject
    {
        TARMIC_CLASS(RectOffset, TarmicObject, "OrvixEngine", "RectOffset", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyle*, m_SourceStyle, Tarmic::kFieldPrivate)
    };
}

// What a GUI control shows: a text, an image and a tooltip. The engine reads the three fields in
// this order when it draws or measures the content natively.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Texture.h"

namespace OrvixEngine
{
    struct GUIContent : TarmicObject
    {
        TARMIC_CLASS(GUIContent, TarmicObject, "OrvixEngine", "GUIContent")
        TARMIC_FIELD(TarmicString*, m_Text, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Texture*, m_Image, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_Tooltip, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUIContent*, s_None, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_none)

        // The shared empty content: no text, image or tooltip; made on first read.
        static GUIContent* get_none();
    };
}

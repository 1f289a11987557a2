// How a GUI control looks and measures: the script side of a native style record, and the records
// its drawing calls pass to the engine by reference.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // Where a content's image goes beside its text.
    enum class ImagePosition : int32_t
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3,
    };
    TARMIC_ENUM(ImagePosition, "OrvixEngine", "ImagePosition", { "ImageLeft", 0 }, { "ImageAbove", 1 }, { "ImageOnly", 2 },
        { "TextOnly", 3 })

    struct GUIStyle : TarmicObject
    {
        TARMIC_CLASS(GUIStyle, TarmicObject, "OrvixEngine", "GUIStyle")
        // The native style; the engine reads it as the first field.
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
    };

    // One draw of a style: the native style, the rect and the four looks as 0 or 1.
    struct Internal_DrawArguments
    {
        TARMIC_STRUCT(Internal_DrawArguments, "OrvixEngine", "Internal_DrawArguments")
        TARMIC_FIELD(void*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, position, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isHover, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isActive, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, on, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, hasKeyboardFocus, Tarmic::kFieldPublic)
    };

    // One draw of a text field's style with its selection and cursor.
    struct Internal_DrawWithTextSelectionArguments
    {
        TARMIC_STRUCT(Internal_DrawWithTextSelectionArguments, "OrvixEngine", "Internal_DrawWithTextSelectionArguments")
        TARMIC_FIELD(void*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, position, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, firstPos, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, lastPos, Tarmic::kFieldPublic)
        TARMIC_FIELD(Color, cursorColor, Tarmic::kFieldPublic)
        TARMIC_FIELD(Color, selectionColor, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isHover, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isActive, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, on, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, hasKeyboardFocus, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, drawSelectionAsComposition, Tarmic::kFieldPublic)
    };
}

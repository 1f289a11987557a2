// The direction a slider or scrollbar grows in, with its axis and whether it runs backwards.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine::UI
{
    // Splits a bar's direction into a layout axis and a sign, and reads or writes the matching
    // component of a vector or rectangle. AxisOf depends on the numbering: values above 1 count as
    // vertical, so TopToBottom (3) gives BarAxis::Vertical. That enum's own values, 0 and 1, fit
    // the axis index the helpers take.
    enum class BarDirection : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    TARMIC_ENUM(BarDirection, "OrvixEngine.UI", "BarDirection", { "LeftToRight", 0 }, { "RightToLeft", 1 }, { "BottomToTop", 2 }, { "TopToBottom", 3 })

    enum class BarAxis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    TARMIC_ENUM(BarAxis, "OrvixEngine.UI", "BarAxis", { "Horizontal", 0 }, { "Vertical", 1 })

    inline BarAxis AxisOf(BarDirection direction) { return static_cast<int32_t>(direction) > 1 ? BarAxis::Vertical : BarAxis::Horizontal; }
    inline bool IsReversed(BarDirection direction) { return direction == BarDirection::RightToLeft || direction == BarDirection::TopToBottom; }

    // Component 0 (x) or 1 (y) of a vector.
    inline float AxisValue(Vector2 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
    // Any axis other than 0 writes y; the component not chosen keeps its value.
    inline void SetAxisValue(Vector2& v, int32_t axis, float value) { (axis == 0 ? v.x : v.y) = value; }
    inline float AxisSize(Rect r, int32_t axis) { return axis == 0 ? r.get_width() : r.get_height(); }
}

// What the slider and the scrollbar share: moves along the bar's own axis change the value when
// no neighbour lies that way, and a change of direction can flip the bar's own layout.
#pragma once

#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/UI/Controls/BarDirection.h"
#include "Scripts/UI/Controls/Selectable.h"

namespace OrvixEngine::UI
{
    // With automatic navigation on both axes, the bar's own axis is for its value, not for moves.
    inline bool BarKeepsAxis(Selectable* bar, BarDirection direction, BarAxis moveAxis)
    {
        return bar->get_navigation().get_mode() == NavigationMode::BothAxes && AxisOf(direction) == moveAxis;
    }

    // A move along the bar's axis with no neighbour that way steps the value (apply gets the new
    // value); any other move goes to the selectable's own handling.
    template<class Bar, class Apply>
    void BarMove(Bar* bar, AxisEvent* data, Apply apply)
    {
        if (!IsComponentActive(bar) || !Selectable::CallCanInteract(bar))
        {
            bar->Selectable::OnMove(data);
            return;
        }
        const bool horizontal = bar->get_axis() == BarAxis::Horizontal;
        const float step = bar->get_stepSize() * (bar->get_reversed() ? -1.0f : 1.0f);
        const char* neighbour = nullptr;
        bool alongAxis = false;
        float change = 0.0f;
        switch (data->get_direction())
        {
            case NavDirection::Left: neighbour = "NeighbourLeft", alongAxis = horizontal, change = -step; break;
            case NavDirection::Right: neighbour = "NeighbourRight", alongAxis = horizontal, change = step; break;
            case NavDirection::Up: neighbour = "NeighbourUp", alongAxis = !horizontal, change = step; break;
            case NavDirection::Down: neighbour = "NeighbourDown", alongAxis = !horizontal, change = -step; break;
            case NavDirection::None: return;
        }
        if (alongAxis && CallUIVirtual<Selectable*>(bar, UIMethod(Selectable::Class(), neighbour, 0)) == nullptr)
            apply(bar->get_value() + change);
        else
            bar->Selectable::OnMove(data);
    }

    // Swaps the layout axes when the axis changed and mirrors the new axis when the reversal did.
    inline void FlipBarLayout(RectTransform* own, BarDirection before, BarDirection after)
    {
        if (AxisOf(after) != AxisOf(before))
            RectTransformUtility::FlipLayoutAxes(own, true, true);
        if (IsReversed(after) != IsReversed(before))
            RectTransformUtility::FlipLayoutOnAxis(own, static_cast<int32_t>(AxisOf(after)), true, true);
    }
}

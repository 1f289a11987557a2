// The interaction shared by sliders and scrollbar thumbs: the control fills a slider record with its
// rect, value, thumb size, range, styles, orientation and ID and calls its Process once per event.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GUIControlStateCache.h"

namespace OrvixEngine
{
    // The record the controls fill; its operation is SliderState::Process.
    using GUISliderDriver = SliderState;

    // Where a drag of the thumb started, kept per control ID across the events of the drag.
    struct GUISliderDragState : TarmicObject
    {
        TARMIC_CLASS(GUISliderDragState, TarmicObject, "OrvixEngine", "GUISliderDragState", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, dragStartPos, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, dragStartValue, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, isDragging, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)

        void Construct() {}
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUISliderDragState)

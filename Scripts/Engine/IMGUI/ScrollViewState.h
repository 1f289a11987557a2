// What a scroll view keeps under its control ID between frames: its rects and the scroll position
// the wheel asked for, applied at the view's next begin.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct ScrollViewState : TarmicObject
    {
        TARMIC_CLASS(ScrollViewState, TarmicObject, "OrvixEngine", "ScrollViewState", Tarmic::kTypeSealed)
        TARMIC_FIELD(Rect, position, Tarmic::kFieldPublic)
        // The content area's origin with the view's size less its bars: what the wheel scrolls against.
        TARMIC_FIELD(Rect, visibleRect, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, viewRect, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector2, scrollPosition, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, apply, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)

        void Construct() {}
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::ScrollViewState)

// Per-control state of the immediate-mode GUI kept across frames, and the slider's record.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct GUIControlStateCache : TarmicObject
    {
        using StateMap = System::Collections::Generic::Dictionary<int32_t, TarmicObject*>;

        TARMIC_CLASS(GUIControlStateCache, TarmicObject, "OrvixEngine", "GUIControlStateCache", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(StateMap*, s_StateCache, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(GetOrCreateState)

        static void StaticConstruct() { s_StateCache = StateMap::New(); }
        // The object kept under the control ID when its exact class is the type's; else a new one
        // made with its parameterless constructor, which replaces whatever was kept.
        static TarmicObject* GetOrCreateState(System::Type* type, int32_t controlID);
    };

    struct SliderState
    {
        TARMIC_STRUCT(SliderState, "OrvixEngine", "SliderState")
        TARMIC_FIELD(Rect, position, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, currentValue, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, size, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, start, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, end, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyle*, slider, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyle*, thumb, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, horiz, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, id, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Process)

        void Construct(Rect inPosition, float inCurrentValue, float inSize, float inStart, float inEnd, GUIStyle* inSlider, GUIStyle* inThumb,
            bool inHoriz, int32_t inID);
        // One event of the slider or scrollbar thumb the record describes: draws it on repaint, drags
        // or pages it on the pointer's events, and answers the new value. Defined with the GUI's
        // controls (IMGUI/GUISliderDriver.cpp).
        float Process();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUIControlStateCache)
TARMIC_EXTERN_TABLE(OrvixEngine::SliderState)

// A behaviour that records the pointer events it receives as "<object> <event>", with the click
// count for presses and clicks, for the input module tests.
#pragma once

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"

namespace UITests
{
    // Turns pointer events into lines of one shared list, so a test can compare their order across
    // several objects. The handlers all go through Record, which puts the receiving object's name
    // in front. The list is only declared here and needs one definition in a source file; nothing
    // in the recorder empties it, so entries pile up until a test clears them.
    extern std::vector<std::string> s_Presses;

    // Records "<object> <event>", and the click count for presses and clicks.
    struct PressRecorder : OrvixEngine::TarmicBehaviour
    {
        // Each handler interface listed has one method entry and one body below. A new event needs
        // all three, with the body calling Record.
        TARMIC_CLASS(PressRecorder, OrvixEngine::TarmicBehaviour, "UITests", "PressRecorder")
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerEnterHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerExitHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerDownHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerUpHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerClickHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DragPrepareHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DragStartHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DragHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DropHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DragEndHandler)
        TARMIC_METHOD(OnPointerEnter, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerExit, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerDown, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerUp, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragPrepare, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragStart, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrag, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrop, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragEnd, Tarmic::kVirtual)

        void Record(const std::string& what) { s_Presses.push_back(Tarmic::StringToUTF8(gameObject()->GetName()) + " " + what); }
        void OnPointerEnter(OrvixEngine::UI::PointerEvent*) { Record("enter"); }
        void OnPointerExit(OrvixEngine::UI::PointerEvent*) { Record("exit"); }
        // The count is read as the event arrives, so a second press on an object named "button" is
        // stored as "button down 2". Releases carry no count.
        void OnPointerDown(OrvixEngine::UI::PointerEvent* data) { Record("down " + std::to_string(data->get_clickCount())); }
        void OnPointerUp(OrvixEngine::UI::PointerEvent*) { Record("up"); }
        void OnPointerClick(OrvixEngine::UI::PointerEvent* data) { Record("click " + std::to_string(data->get_clickCount())); }
        // Compare whole entries, not beginnings: "a drag" is also how "a drag prepare", "a drag
        // start" and "a drag end" begin.
        void OnDragPrepare(OrvixEngine::UI::PointerEvent*) { Record("drag prepare"); }
        void OnDragStart(OrvixEngine::UI::PointerEvent*) { Record("drag start"); }
        void OnDrag(OrvixEngine::UI::PointerEvent*) { Record("drag"); }
        void OnDrop(OrvixEngine::UI::PointerEvent*) { Record("drop"); }
        void OnDragEnd(OrvixEngine::UI::PointerEvent*) { Record("drag end"); }
    };

}

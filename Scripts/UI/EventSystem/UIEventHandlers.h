// The seventeen event kinds and their handler interfaces. A component handles a kind by
// implementing its interface; handlers are found through the interfaces, never by name.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/UI/EventSystem/UIEvent.h"

namespace OrvixEngine::UI
{
    // Declares the event kinds twice over: as enum values, and as one handler interface per kind,
    // generated by a macro. Each interface also names the record type its operation takes and the
    // operation itself. The dispatch reads both when it builds a kind's handler function: it looks
    // the method up by that name and checks the record against that type before calling. Adding a
    // kind therefore means extending the enum, its name table, the macro list and the extern
    // tables together.
    enum class UIEventKind : int32_t
    {
        PointerEnter = 0,
        PointerExit = 1,
        PointerDown = 2,
        PointerUp = 3,
        PointerClick = 4,
        Drag = 5,
        Drop = 6,
        Scroll = 7,
        SelectedUpdate = 8,
        Select = 9,
        Deselect = 10,
        Move = 11,
        DragPrepare = 12,
        DragStart = 13,
        DragEnd = 14,
        Submit = 15,
        Cancel = 16,
    };
    // Names and numbers are repeated here as literals, so a change to the enum must be copied by
    // hand; DragPrepare, for instance, is 12 in both places.
    TARMIC_ENUM(UIEventKind, "OrvixEngine.UI.Events", "UIEventKind", { "PointerEnter", 0 }, { "PointerExit", 1 }, { "PointerDown", 2 }, { "PointerUp", 3 }, { "PointerClick", 4 }, { "Drag", 5 }, { "Drop", 6 }, { "Scroll", 7 }, { "SelectedUpdate", 8 }, { "Select", 9 }, { "Deselect", 10 }, { "Move", 11 }, { "DragPrepare", 12 }, { "DragStart", 13 }, { "DragEnd", 14 }, { "Submit", 15 }, { "Cancel", 16 })

    // What every handler interface derives from.
    struct UIEventHandler : TarmicObject
    {
        // Has no operation of its own. It gives the dispatch one element type for its pooled
        // lists, whatever kind is being collected.
        TARMIC_INTERFACE(UIEventHandler, "OrvixEngine.UI.Events", "UIEventHandler")
    };

// For (Move, AxisEvent) this yields MoveHandler with OnMove(AxisEvent*), EventRecord as AxisEvent
// and kOperation as "OnMove". Method and lookup string both come from Kind, so they cannot drift
// apart. In C++ the struct derives from TarmicObject, not from UIEventHandler; that relation is
// only declared through TARMIC_IMPLEMENTS, which is why the dispatch converts list items with a
// runtime cast.
#define ORVIX_UI_HANDLER_INTERFACE(Kind, Record) \
    struct Kind##Handler : TarmicObject \
    { \
        TARMIC_INTERFACE(Kind##Handler, "OrvixEngine.UI.Events", #Kind "Handler") \
        TARMIC_IMPLEMENTS(UIEventHandler) \
        TARMIC_ABSTRACT_METHOD(On##Kind, void(Record*)) \
        using EventRecord = Record; \
        static constexpr const char* kOperation = "On" #Kind; \
    };

    // The second argument decides which records pass the check. A plain UIEvent sent to a Move
    // handler raises an argument exception, while a PointerEvent sent to a Select handler passes
    // because it derives from UIEvent.
    ORVIX_UI_HANDLER_INTERFACE(PointerEnter, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(PointerExit, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(PointerDown, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(PointerUp, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(PointerClick, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(Drag, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(Drop, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(Scroll, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(SelectedUpdate, UIEvent)
    ORVIX_UI_HANDLER_INTERFACE(Select, UIEvent)
    ORVIX_UI_HANDLER_INTERFACE(Deselect, UIEvent)
    ORVIX_UI_HANDLER_INTERFACE(Move, AxisEvent)
    ORVIX_UI_HANDLER_INTERFACE(DragPrepare, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(DragStart, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(DragEnd, PointerEvent)
    ORVIX_UI_HANDLER_INTERFACE(Submit, UIEvent)
    ORVIX_UI_HANDLER_INTERFACE(Cancel, UIEvent)

#undef ORVIX_UI_HANDLER_INTERFACE
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::UIEventHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PointerEnterHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PointerExitHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PointerDownHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PointerUpHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PointerClickHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DragHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DropHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ScrollHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::SelectedUpdateHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::SelectHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DeselectHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::MoveHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DragPrepareHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DragStartHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DragEndHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::SubmitHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::CancelHandler)

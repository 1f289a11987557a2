// The UI fixtures of the "UIFixtures.dll" assembly, compiled ahead of time against the engine's and
// the UI library's script classes as a game's scripts are: click handlers and a sender that
// dispatches to them when it starts, and a feeder that gives its canvas renderer a mesh, the default
// UI material and a colour and tries its canvas group's alpha; rebuild probes that queue themselves
// and record every stage and notice of the rebuild pass, and an element that builds its quad with the
// mesh builder in the pass; and an event logger that logs every pointer event it receives with the
// frame, and the event trigger listener it offers, and a drag logger for the drag events. They log through Debug.Log, each line starting
// "ui-run ".
#pragma once

#include <string>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/EventSystem/UIEvent.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"

namespace UIFixtures
{
    constexpr const char* kImageName = "UIFixtures.dll";

    // Logs "click <object>"; with a nested root, sends a click up from it first and logs
    // "nested <object> <result>"; then raises when asked to.
    struct ClickHandler : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ClickHandler, OrvixEngine::TarmicBehaviour, "UIFixtures", "ClickHandler")
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerClickHandler)
        TARMIC_FIELD(bool, m_Raise, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, m_NestedRoot, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)

        static constexpr const char* kFailure = "the first click handler failed";

        void OnPointerClick(OrvixEngine::UI::PointerEvent* data);
    };

    // When it starts: a click sent up from its object ("up <result>"), one sent to the pair
    // ("pair <answer>"), then "done".
    struct ClickSender : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ClickSender, OrvixEngine::TarmicBehaviour, "UIFixtures", "ClickSender")
        TARMIC_FIELD(OrvixEngine::GameObject*, m_Pair, Tarmic::kFieldPublic)
        TARMIC_METHOD(Start)

        void Start();
    };

    // When it starts: its canvas renderer gets a quad of the size centred on its object, the default
    // UI material with the white texture and the colour; then the group's alpha is set to -0.5 and
    // to 0 ("alpha <stored> notified <count>" after each) and to the alpha to draw with.
    struct QuadFeeder : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(QuadFeeder, OrvixEngine::TarmicBehaviour, "UIFixtures", "QuadFeeder")
        TARMIC_FIELD(OrvixEngine::CanvasGroup*, m_Group, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_HalfWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_HalfHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Color, m_Color, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_Alpha, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Notified, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnCanvasGroupChanged)

        void Start();
        // The group's broadcast reaches the behaviours of its subtree by name.
        void OnCanvasGroupChanged();
    };

    // A canvas element that logs "rebuild <label> <stage>" for every stage it is rebuilt in and
    // "rebuild <label> layout done" / "graphic done" for the notices; the label is its object's
    // name, kept from Awake so a destroyed probe still names itself. When it starts it queues itself
    // (m_Queue: 1 layout, 2 graphics, 3 both; twice over with m_QueueTwice) and its partner for
    // layout (m_QueuePartner: 1 before itself, 2 after); with m_DestroyPartner it queues the partner for layout and
    // destroys it; with m_UnqueueOnStart it unqueues itself. At its chosen stages it raises, queues
    // its partner for layout, or tries its partner for graphics ("rebuild queued <partner> yes/no").
    // With m_RaiseWhenGraphicDone its first graphic notice raises; at its second update it queues
    // itself for graphics again.
    struct RebuildProbe : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RebuildProbe, OrvixEngine::TarmicBehaviour, "UIFixtures", "RebuildProbe")
        TARMIC_IMPLEMENTS(OrvixEngine::UI::CanvasElement)
        TARMIC_FIELD(int32_t, m_Queue, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_QueueTwice, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_QueuePartner, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_DestroyPartner, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_UnqueueOnStart, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_RaiseAt, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_QueueLayoutAt, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_QueueGraphicAt, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_RaiseWhenGraphicDone, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, m_Partner, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, m_Label, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Updates, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)

        static constexpr const char* kFailure = "the rebuild probe failed";
        static constexpr const char* kNoticeFailure = "the rebuild probe's notice failed";

        void Awake();
        void Start();
        void Update();
        void RebuildForStage(OrvixEngine::UI::RebuildStage stage);
        OrvixEngine::Transform* GetElementTransform() { return transform(); }
        void OnLayoutRebuilt();
        void OnGraphicRebuilt();
        bool IsElementDestroyed() { return !OrvixEngine::Object::OpImplicit(this); }
    };

    // A canvas element on a canvas renderer that queues itself for graphics when it starts and, at
    // the first graphic stage, builds a quad of its half sizes and colour centred on its object with
    // the mesh builder, writes it into a mesh and hands that to its renderer with the default UI
    // material ("quad vertices <n> indices <n>").
    struct BuiltQuad : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(BuiltQuad, OrvixEngine::TarmicBehaviour, "UIFixtures", "BuiltQuad")
        TARMIC_IMPLEMENTS(OrvixEngine::UI::CanvasElement)
        TARMIC_FIELD(float, m_HalfWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_HalfHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Color, m_Color, Tarmic::kFieldPublic)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)

        void Start();
        void RebuildForStage(OrvixEngine::UI::RebuildStage stage);
        OrvixEngine::Transform* GetElementTransform() { return transform(); }
        void OnLayoutRebuilt() {}
        void OnGraphicRebuilt() {}
        bool IsElementDestroyed() { return !OrvixEngine::Object::OpImplicit(this); }
    };

    // Logs "event <object> <kind> frame <frame> clicks <click count>" for each pointer event it
    // receives; "trigger <object> frame <frame>" when an event trigger calls OnTriggered.
    struct EventLogger : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EventLogger, OrvixEngine::TarmicBehaviour, "UIFixtures", "EventLogger")
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerEnterHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerExitHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerDownHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerUpHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerClickHandler)
        TARMIC_METHOD(OnPointerEnter, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerExit, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerDown, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerUp, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)
        TARMIC_METHOD(OnTriggered)

        void OnPointerEnter(OrvixEngine::UI::PointerEvent* data) { Log("PointerEnter", data); }
        void OnPointerExit(OrvixEngine::UI::PointerEvent* data) { Log("PointerExit", data); }
        void OnPointerDown(OrvixEngine::UI::PointerEvent* data) { Log("PointerDown", data); }
        void OnPointerUp(OrvixEngine::UI::PointerEvent* data) { Log("PointerUp", data); }
        void OnPointerClick(OrvixEngine::UI::PointerEvent* data) { Log("PointerClick", data); }
        void OnTriggered(OrvixEngine::UI::UIEvent* data);

        void Log(const char* kind, OrvixEngine::UI::PointerEvent* data);
    };

    // The controls' stored listeners' target: logs "control <object> clicked frame <frame>",
    // "control <object> toggled <true|false>", "control <object> slid <value> frame <frame>", a
    // dropdown's "control <object> chose <index> frame <frame>" and a field's "control <object>
    // changed [<text>] frame <frame>" and "control <object> ended [<text>] frame <frame>".
    struct ControlLogger : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ControlLogger, OrvixEngine::TarmicBehaviour, "UIFixtures", "ControlLogger")
        TARMIC_METHOD(OnClicked)
        TARMIC_METHOD(OnToggled)
        TARMIC_METHOD(OnSlid)
        TARMIC_METHOD(OnChose)
        TARMIC_METHOD(OnChanged)
        TARMIC_METHOD(OnEnded)

        void OnClicked();
        void OnToggled(bool on);
        void OnSlid(float value);
        void OnChose(int32_t index);
        void OnChanged(TarmicString* text) { LogText("changed", text); }
        void OnEnded(TarmicString* text) { LogText("ended", text); }

        void LogText(const char* what, TarmicString* text);
    };

    // Logs "font rebuilt <font> frame <frame>" for every font texture rebuild from its Awake on: on
    // the scene's first object it hears the rebuilds its texts cause when they first draw.
    struct FontRebuildLogger : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(FontRebuildLogger, OrvixEngine::TarmicBehaviour, "UIFixtures", "FontRebuildLogger")
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnRebuilt)

        void Awake();
        static void OnRebuilt(OrvixEngine::Font* font);
    };

    // Logs "drag <object> <kind> frame <frame>" for the press, release, click and drag events.
    struct DragLogger : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(DragLogger, OrvixEngine::TarmicBehaviour, "UIFixtures", "DragLogger")
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerDownHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerUpHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerClickHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DragPrepareHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DragStartHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DragHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DragEndHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::DropHandler)
        TARMIC_METHOD(OnPointerDown, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerUp, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragPrepare, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragStart, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrag, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragEnd, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrop, Tarmic::kVirtual)

        void OnPointerDown(OrvixEngine::UI::PointerEvent*) { Log("PointerDown"); }
        void OnPointerUp(OrvixEngine::UI::PointerEvent*) { Log("PointerUp"); }
        void OnPointerClick(OrvixEngine::UI::PointerEvent*) { Log("PointerClick"); }
        void OnDragPrepare(OrvixEngine::UI::PointerEvent*) { Log("DragPrepare"); }
        void OnDragStart(OrvixEngine::UI::PointerEvent*) { Log("DragStart"); }
        void OnDrag(OrvixEngine::UI::PointerEvent*) { Log("Drag"); }
        void OnDragEnd(OrvixEngine::UI::PointerEvent*) { Log("DragEnd"); }
        void OnDrop(OrvixEngine::UI::PointerEvent*) { Log("Drop"); }

        void Log(const char* kind);
    };

    // Logs "nav <object> <kind> frame <frame>" for the navigation events it receives as the selected
    // object, a move with its direction's number ("nav <object> Move 2 frame <frame>").
    struct NavigationLogger : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(NavigationLogger, OrvixEngine::TarmicBehaviour, "UIFixtures", "NavigationLogger")
        TARMIC_IMPLEMENTS(OrvixEngine::UI::MoveHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::SubmitHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::CancelHandler)
        TARMIC_IMPLEMENTS(OrvixEngine::UI::SelectedUpdateHandler)
        TARMIC_METHOD(OnMove, Tarmic::kVirtual)
        TARMIC_METHOD(OnSubmit, Tarmic::kVirtual)
        TARMIC_METHOD(OnCancel, Tarmic::kVirtual)
        TARMIC_METHOD(OnSelectedUpdate, Tarmic::kVirtual)

        void OnMove(OrvixEngine::UI::AxisEvent* data);
        void OnSubmit(OrvixEngine::UI::UIEvent*) { Log("Submit"); }
        void OnCancel(OrvixEngine::UI::UIEvent*) { Log("Cancel"); }
        void OnSelectedUpdate(OrvixEngine::UI::UIEvent*) { Log("SelectedUpdate"); }

        void Log(const std::string& kind);
    };
}

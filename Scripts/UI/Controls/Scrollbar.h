// A selectable holding a value in [0, 1], optionally in steps, shown by a handle whose length is a
// fraction of the bar. A press on the track pages the value by one handle length at once and again
// every frame while held.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "Scripts/UI/Controls/BarDirection.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Core/CanvasElement.h"

namespace OrvixEngine::UI
{
    struct Scrollbar;

    struct ScrollbarEvent : Events::ScriptEvent1<float>
    {
        TARMIC_CLASS(ScrollbarEvent, Events::ScriptEvent1<float>, "OrvixEngine.UI", "ScrollbarEvent", Tarmic::kTypeSerializable)
        static ScrollbarEvent* New();
    };

    // The paging of one press, a step at the end of every frame until the press ends or drags.
    struct ScrollbarRepeatRoutine : TarmicObject
    {
        TARMIC_CLASS(ScrollbarRepeatRoutine, TarmicObject, "OrvixEngine.UI", "ScrollbarRepeatRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(Scrollbar*, m_Bar, Tarmic::kFieldPrivate)
        TARMIC_FIELD(PointerEvent*, m_Event, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, m_Current, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Done, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TARMIC_METHOD(Dispose, Tarmic::kVirtual)

        static ScrollbarRepeatRoutine* New(Scrollbar* bar, PointerEvent* data);
        bool MoveNext();
        TarmicObject* get_Current() { return m_Current; }
        void Reset() { Tarmic::RaiseNotSupported("A scrollbar's paging routine cannot be reset"); }
        void Dispose() { m_Done = true; }
    };

    struct Scrollbar : Selectable
    {
        static constexpr int32_t kMaxStepCount = 11;

        TARMIC_CLASS(Scrollbar, Selectable, "OrvixEngine.UI", "Scrollbar")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Scrollbar::ComponentMenu)
        TARMIC_IMPLEMENTS(DragStartHandler)
        TARMIC_IMPLEMENTS(DragHandler)
        TARMIC_IMPLEMENTS(DragPrepareHandler)
        TARMIC_IMPLEMENTS(CanvasElement)
        TARMIC_FIELD(RectTransform*, m_HandleTarget, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(BarDirection, m_Direction, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_RawValue, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_HandleSize, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_StepCount, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(ScrollbarEvent*, m_OnValueChanged, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(RectTransform*, m_Container, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_DragOffset, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Coroutine*, m_RepeatHandle, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_RepeatActive, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(RepeatWhileHeld)
        TARMIC_METHOD(get_handleTarget)
        TARMIC_METHOD(set_handleTarget)
        TARMIC_METHOD(get_direction)
        TARMIC_METHOD(set_direction)
        TARMIC_METHOD(get_value)
        TARMIC_METHOD(set_value)
        TARMIC_METHOD(get_handleSize)
        TARMIC_METHOD(set_handleSize)
        TARMIC_METHOD(get_stepCount)
        TARMIC_METHOD(set_stepCount)
        TARMIC_METHOD(get_onValueChanged)
        TARMIC_METHOD(set_onValueChanged)
        TARMIC_METHOD(get_stepSize)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(FindParts)
        TARMIC_METHOD_OVERLOAD(ApplyValue, Tarmic::kMethodPublic, void (Scrollbar::*)(float))
        TARMIC_METHOD_OVERLOAD(ApplyValue, Tarmic::kMethodPublic, void (Scrollbar::*)(float, bool))
        TARMIC_METHOD(OnRectTransformDimensionsChange, Tarmic::kOverride)
        TARMIC_METHOD(get_axis)
        TARMIC_METHOD(get_reversed)
        TARMIC_METHOD(PlaceVisuals)
        TARMIC_METHOD(DragTo)
        TARMIC_METHOD(CanDrag)
        TARMIC_METHOD(OnDragStart, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrag, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerDown, Tarmic::kOverride)
        TARMIC_METHOD(OnPointerUp, Tarmic::kOverride)
        TARMIC_METHOD(OnMove, Tarmic::kOverride)
        TARMIC_METHOD(NeighbourLeft, Tarmic::kOverride)
        TARMIC_METHOD(NeighbourRight, Tarmic::kOverride)
        TARMIC_METHOD(NeighbourUp, Tarmic::kOverride)
        TARMIC_METHOD(NeighbourDown, Tarmic::kOverride)
        TARMIC_METHOD(OnDragPrepare, Tarmic::kVirtual)
        TARMIC_METHOD(ChangeDirection)

        void Construct();
        System::Collections::IEnumerator* RepeatWhileHeld(PointerEvent* data);
        RectTransform* get_handleTarget() { return m_HandleTarget; }
        void set_handleTarget(RectTransform* value);
        BarDirection get_direction() { return m_Direction; }
        void set_direction(BarDirection value);
        // Rounded to the nearest step (halves to even) when there are steps.
        float get_value();
        void set_value(float value) { ApplyValue(value, true); }
        float get_handleSize() { return m_HandleSize; }
        // Kept within [0, 1].
        void set_handleSize(float value);
        int32_t get_stepCount() { return m_StepCount; }
        void set_stepCount(int32_t value);
        ScrollbarEvent* get_onValueChanged() { return m_OnValueChanged; }
        void set_onValueChanged(ScrollbarEvent* value) { m_OnValueChanged = value; }
        float get_stepSize() { return m_StepCount > 1 ? 1.0f / static_cast<float>(m_StepCount - 1) : 0.1f; }
        float RawValue() const { return m_RawValue; }
        bool RepeatActive() const { return m_RepeatActive; }

        void RebuildForStage(RebuildStage) {}
        void OnLayoutRebuilt() {}
        void OnGraphicRebuilt() {}
        bool IsElementDestroyed() { return IsDestroyed(); }
        Transform* GetElementTransform() { return transform(); }
        void OnEnable();
        void OnDisable() { Selectable::OnDisable(); }
        void FindParts();
        void ApplyValue(float input) { ApplyValue(input, true); }
        // A value that is not finite is refused with a warning.
        void ApplyValue(float input, bool notify);
        void OnRectTransformDimensionsChange();
        BarAxis get_axis() { return AxisOf(m_Direction); }
        bool get_reversed() { return IsReversed(m_Direction); }
        void PlaceVisuals();
        void DragTo(PointerEvent* data);
        bool CanDrag(PointerEvent* data);
        void OnDragStart(PointerEvent* data);
        void OnDrag(PointerEvent* data);
        void OnPointerDown(PointerEvent* data);
        void OnPointerUp(PointerEvent* data);
        void OnMove(AxisEvent* data);
        Selectable* NeighbourLeft();
        Selectable* NeighbourRight();
        Selectable* NeighbourUp();
        Selectable* NeighbourDown();
        void OnDragPrepare(PointerEvent* data) { data->set_applyDragThreshold(false); }
        void ChangeDirection(BarDirection direction, bool includeRectLayouts);

        // One step of the paging: false once the press is over.
        bool RepeatStep(PointerEvent* data);

        static void ComponentMenu(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::ScrollbarEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ScrollbarRepeatRoutine)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Scrollbar)

// A selectable holding a number between a minimum and a maximum, shown by moving a fill rectangle
// and a handle through their anchors; dragged with the pointer and stepped by navigation moves
// along its own axis.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/UI/Controls/BarDirection.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Core/CanvasElement.h"

namespace OrvixEngine::UI
{
    struct SliderEvent : Events::ScriptEvent1<float>
    {
        TARMIC_CLASS(SliderEvent, Events::ScriptEvent1<float>, "OrvixEngine.UI", "SliderEvent", Tarmic::kTypeSerializable)
        static SliderEvent* New();
    };

    struct Slider : Selectable
    {
        TARMIC_CLASS(Slider, Selectable, "OrvixEngine.UI", "Slider")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Slider::ComponentMenu)
        TARMIC_IMPLEMENTS(DragHandler)
        TARMIC_IMPLEMENTS(DragPrepareHandler)
        TARMIC_IMPLEMENTS(CanvasElement)
        TARMIC_FIELD(RectTransform*, m_FillTarget, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(RectTransform*, m_HandleTarget, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(BarDirection, m_Direction, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_Minimum, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_Maximum, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_IntegerSteps, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_RawValue, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(SliderEvent*, m_OnValueChanged, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Image*, m_FillImage, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Transform*, m_FillTransform, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectTransform*, m_FillContainer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Transform*, m_HandleTransform, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectTransform*, m_HandleContainer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_DragOffset, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_fillTarget)
        TARMIC_METHOD(set_fillTarget)
        TARMIC_METHOD(get_handleTarget)
        TARMIC_METHOD(set_handleTarget)
        TARMIC_METHOD(get_direction)
        TARMIC_METHOD(set_direction)
        TARMIC_METHOD(get_minimum)
        TARMIC_METHOD(set_minimum)
        TARMIC_METHOD(get_maximum)
        TARMIC_METHOD(set_maximum)
        TARMIC_METHOD(get_integerSteps)
        TARMIC_METHOD(set_integerSteps)
        TARMIC_METHOD(get_value, Tarmic::kVirtual)
        TARMIC_METHOD(set_value, Tarmic::kVirtual)
        TARMIC_METHOD(get_normalizedValue)
        TARMIC_METHOD(set_normalizedValue)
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
        TARMIC_METHOD(OnDidApplyAnimationProperties, Tarmic::kOverride)
        TARMIC_METHOD(FindParts)
        TARMIC_METHOD(ClampValue)
        TARMIC_METHOD_OVERLOAD(ApplyValue, Tarmic::kMethodPublic, void (Slider::*)(float))
        TARMIC_METHOD_OVERLOAD(ApplyValue, Tarmic::kVirtual, void (Slider::*)(float, bool))
        TARMIC_METHOD(OnRectTransformDimensionsChange, Tarmic::kOverride)
        TARMIC_METHOD(get_axis)
        TARMIC_METHOD(get_reversed)
        TARMIC_METHOD(PlaceVisuals)
        TARMIC_METHOD(DragTo)
        TARMIC_METHOD(CanDrag)
        TARMIC_METHOD(OnPointerDown, Tarmic::kOverride)
        TARMIC_METHOD(OnDrag, Tarmic::kVirtual)
        TARMIC_METHOD(OnMove, Tarmic::kOverride)
        TARMIC_METHOD(NeighbourLeft, Tarmic::kOverride)
        TARMIC_METHOD(NeighbourRight, Tarmic::kOverride)
        TARMIC_METHOD(NeighbourUp, Tarmic::kOverride)
        TARMIC_METHOD(NeighbourDown, Tarmic::kOverride)
        TARMIC_METHOD(OnDragPrepare, Tarmic::kVirtual)
        TARMIC_METHOD(ChangeDirection)

        void Construct();
        RectTransform* get_fillTarget() { return m_FillTarget; }
        void set_fillTarget(RectTransform* value);
        RectTransform* get_handleTarget() { return m_HandleTarget; }
        void set_handleTarget(RectTransform* value);
        BarDirection get_direction() { return m_Direction; }
        void set_direction(BarDirection value);
        float get_minimum() { return m_Minimum; }
        void set_minimum(float value);
        float get_maximum() { return m_Maximum; }
        void set_maximum(float value);
        bool get_integerSteps() { return m_IntegerSteps; }
        void set_integerSteps(bool value);
        // Rounded to whole numbers (halves to even) when integer steps are on.
        float get_value();
        void set_value(float value) { CallApplyValue(value, true); }
        float get_normalizedValue();
        void set_normalizedValue(float value);
        SliderEvent* get_onValueChanged() { return m_OnValueChanged; }
        void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
        float get_stepSize();
        float RawValue() const { return m_RawValue; }

        void RebuildForStage(RebuildStage) {}
        void OnLayoutRebuilt() {}
        void OnGraphicRebuilt() {}
        bool IsElementDestroyed() { return IsDestroyed(); }
        Transform* GetElementTransform() { return transform(); }
        void OnEnable();
        void OnDisable() { Selectable::OnDisable(); }
        void OnDidApplyAnimationProperties();
        void FindParts();
        float ClampValue(float input);
        void ApplyValue(float input) { CallApplyValue(input, true); }
        // A value that is not finite is refused with a warning.
        void ApplyValue(float input, bool notify);
        void OnRectTransformDimensionsChange();
        BarAxis get_axis() { return AxisOf(m_Direction); }
        bool get_reversed() { return IsReversed(m_Direction); }
        void PlaceVisuals();
        void DragTo(PointerEvent* data, Camera* camera);
        bool CanDrag(PointerEvent* data);
        void OnPointerDown(PointerEvent* data);
        void OnDrag(PointerEvent* data);
        void OnMove(AxisEvent* data);
        Selectable* NeighbourLeft();
        Selectable* NeighbourRight();
        Selectable* NeighbourUp();
        Selectable* NeighbourDown();
        void OnDragPrepare(PointerEvent* data) { data->set_applyDragThreshold(false); }
        void ChangeDirection(BarDirection direction, bool includeRectLayouts);

        void CallApplyValue(float input, bool notify);
        static void ComponentMenu(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::SliderEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Slider)

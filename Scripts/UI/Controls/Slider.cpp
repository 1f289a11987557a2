// The slider's value rules, the placing of its fill and handle, and its pointer and navigation
// input.
#include "Scripts/UI/Controls/Slider.h"

#include <cmath>

#include "Platform/Tarmic/TarmicObject.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/BarNavigation.h"
#include "Scripts/UI/Core/PropertySetters.h"

namespace OrvixEngine::UI
{
    namespace
    {
        RectTransform* ParentRect(Transform* transform)
        {
            Transform* parent = transform->GetParent();
            if (parent == nullptr)
                return nullptr;
            RectTransform* rect = parent->GetComponent<RectTransform>();
            return Object::OpImplicit(rect) ? rect : nullptr;
        }

        bool IsFilledImage(Image* image) { return Object::OpImplicit(image) && image->get_drawMode() == ImageDrawMode::Filled; }
    }

    SliderEvent* SliderEvent::New()
    {
        SliderEvent* event = static_cast<SliderEvent*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    void Slider::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Slider"); }

    void Slider::Construct()
    {
        m_Direction = BarDirection::LeftToRight;
        m_Minimum = 0.0f;
        m_Maximum = 1.0f;
        m_OnValueChanged = SliderEvent::New();
        Selectable::Construct();
    }

    // ---- settings ---------------------------------------------------------------------------

    void Slider::set_fillTarget(RectTransform* value)
    {
        if (!PropertySetHelper::SetReference(m_FillTarget, value))
            return;
        FindParts();
        PlaceVisuals();
    }

    void Slider::set_handleTarget(RectTransform* value)
    {
        if (!PropertySetHelper::SetReference(m_HandleTarget, value))
            return;
        FindParts();
        PlaceVisuals();
    }

    void Slider::set_direction(BarDirection value)
    {
        if (PropertySetHelper::SetValue(m_Direction, value))
            PlaceVisuals();
    }

    void Slider::set_minimum(float value)
    {
        if (!PropertySetHelper::SetValue(m_Minimum, value))
            return;
        CallApplyValue(m_RawValue, true);
        PlaceVisuals();
    }

    void Slider::set_maximum(float value)
    {
        if (!PropertySetHelper::SetValue(m_Maximum, value))
            return;
        CallApplyValue(m_RawValue, true);
        PlaceVisuals();
    }

    void Slider::set_integerSteps(bool value)
    {
        if (!PropertySetHelper::SetValue(m_IntegerSteps, value))
            return;
        CallApplyValue(m_RawValue, true);
        PlaceVisuals();
    }

    float Slider::get_value() { return m_IntegerSteps ? std::nearbyint(m_RawValue) : m_RawValue; }

    float Slider::get_normalizedValue()
    {
        if (Mathf::Approximately(m_Minimum, m_Maximum))
            return 0.0f;
        return Mathf::Clamp01((get_value() - m_Minimum) / (m_Maximum - m_Minimum));
    }

    void Slider::set_normalizedValue(float value) { set_value(m_Minimum + (m_Maximum - m_Minimum) * Mathf::Clamp01(value)); }

    float Slider::get_stepSize() { return m_IntegerSteps ? 1.0f : (m_Maximum - m_Minimum) * 0.1f; }

    // ---- value ------------------------------------------------------------------------------

    float Slider::ClampValue(float input)
    {
        float value = input < m_Minimum ? m_Minimum : (input > m_Maximum ? m_Maximum : input);
        if (m_IntegerSteps)
            value = std::nearbyint(value);
        return value;
    }

    void Slider::CallApplyValue(float input, bool notify)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "ApplyValue", 2);
        CallUIVirtual<void>(this, s_Method, input, notify);
    }

    void Slider::ApplyValue(float input, bool notify)
    {
        // NaN compares false both ways and would pass the clamp into the anchors.
        if (!std::isfinite(input))
        {
            Debug::LogWarning(Tarmic::StringNewUTF8("The slider ignores a value that is not a finite number."), this);
            return;
        }
        const float value = ClampValue(input);
        if (value == m_RawValue)
            return;
        m_RawValue = value;
        PlaceVisuals();
        if (notify)
            m_OnValueChanged->Invoke(value);
    }

    // ---- lifecycle --------------------------------------------------------------------------

    void Slider::OnEnable()
    {
        Selectable::OnEnable();
        FindParts();
        CallApplyValue(m_RawValue, false);
        PlaceVisuals();
    }

    void Slider::OnDidApplyAnimationProperties()
    {
        m_RawValue = ClampValue(m_RawValue);
        float old = get_normalizedValue();
        const int32_t axis = static_cast<int32_t>(get_axis());
        if (m_FillContainer != nullptr)
        {
            if (IsFilledImage(m_FillImage))
                old = m_FillImage->get_fillAmount();
            else
                old = get_reversed() ? 1.0f - AxisValue(m_FillTarget->GetAnchorMin(), axis) : AxisValue(m_FillTarget->GetAnchorMax(), axis);
        }
        else if (m_HandleContainer != nullptr)
            old = get_reversed() ? 1.0f - AxisValue(m_HandleTarget->GetAnchorMin(), axis) : AxisValue(m_HandleTarget->GetAnchorMin(), axis);
        PlaceVisuals();
        if (old != get_normalizedValue())
            m_OnValueChanged->Invoke(m_RawValue);
    }

    void Slider::OnRectTransformDimensionsChange()
    {
        if (IsComponentActive(this))
            PlaceVisuals();
    }

    void Slider::FindParts()
    {
        if (Object::OpImplicit(m_FillTarget))
        {
            m_FillTransform = m_FillTarget;
            Image* image = m_FillTarget->GetComponent<Image>();
            m_FillImage = Object::OpImplicit(image) ? image : nullptr;
            m_FillContainer = ParentRect(m_FillTransform);
        }
        else
        {
            m_FillContainer = nullptr;
            m_FillImage = nullptr;
        }
        if (Object::OpImplicit(m_HandleTarget))
        {
            m_HandleTransform = m_HandleTarget;
            m_HandleContainer = ParentRect(m_HandleTransform);
        }
        else
            m_HandleContainer = nullptr;
    }

    void Slider::PlaceVisuals()
    {
        const int32_t axis = static_cast<int32_t>(get_axis());
        const float normalized = get_normalizedValue();
        if (m_FillContainer != nullptr && Object::OpImplicit(m_FillTarget))
        {
            Vector2 min = Vector2::Make(0.0f, 0.0f);
            Vector2 max = Vector2::Make(1.0f, 1.0f);
            if (IsFilledImage(m_FillImage))
                m_FillImage->set_fillAmount(normalized);
            else if (get_reversed())
                SetAxisValue(min, axis, 1.0f - normalized);
            else
                SetAxisValue(max, axis, normalized);
            m_FillTarget->SetAnchorMin(min);
            m_FillTarget->SetAnchorMax(max);
        }
        if (m_HandleContainer != nullptr && Object::OpImplicit(m_HandleTarget))
        {
            Vector2 min = Vector2::Make(0.0f, 0.0f);
            Vector2 max = Vector2::Make(1.0f, 1.0f);
            const float at = get_reversed() ? 1.0f - normalized : normalized;
            SetAxisValue(min, axis, at);
            SetAxisValue(max, axis, at);
            m_HandleTarget->SetAnchorMin(min);
            m_HandleTarget->SetAnchorMax(max);
        }
    }

    // ---- input ------------------------------------------------------------------------------

    bool Slider::CanDrag(PointerEvent* data)
    {
        return IsComponentActive(this) && CallCanInteract(this) && data->get_button() == PointerButton::Left;
    }

    void Slider::DragTo(PointerEvent* data, Camera* camera)
    {
        RectTransform* area = m_HandleContainer != nullptr ? m_HandleContainer : m_FillContainer;
        const int32_t axis = static_cast<int32_t>(get_axis());
        if (area == nullptr)
            return;
        const Rect r = area->GetRect();
        if (!(AxisSize(r, axis) > 0.0f))
            return;
        Vector2 local = Vector2::Make(0.0f, 0.0f);
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, data->get_position(), camera, local))
            return;
        local = local - r.get_position();
        const float t = Mathf::Clamp01(AxisValue(local - m_DragOffset, axis) / AxisSize(r, axis));
        set_normalizedValue(get_reversed() ? 1.0f - t : t);
    }

    void Slider::OnPointerDown(PointerEvent* data)
    {
        if (!CanDrag(data))
            return;
        Selectable::OnPointerDown(data);
        m_DragOffset = Vector2::Make(0.0f, 0.0f);
        if (m_HandleContainer != nullptr && RectTransformUtility::RectangleContainsScreenPoint(m_HandleTarget, data->get_position(), data->get_hoverCamera()))
        {
            Vector2 local = Vector2::Make(0.0f, 0.0f);
            if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleTarget, data->get_position(), data->get_pressCamera(), local))
                m_DragOffset = local;
        }
        else
            DragTo(data, data->get_pressCamera());
    }

    void Slider::OnDrag(PointerEvent* data)
    {
        if (CanDrag(data))
            DragTo(data, data->get_pressCamera());
    }

    void Slider::OnMove(AxisEvent* data)
    {
        BarMove(this, data, [this](float value) { CallApplyValue(value, true); });
    }

    Selectable* Slider::NeighbourLeft() { return BarKeepsAxis(this, m_Direction, BarAxis::Horizontal) ? nullptr : Selectable::NeighbourLeft(); }
    Selectable* Slider::NeighbourRight() { return BarKeepsAxis(this, m_Direction, BarAxis::Horizontal) ? nullptr : Selectable::NeighbourRight(); }
    Selectable* Slider::NeighbourUp() { return BarKeepsAxis(this, m_Direction, BarAxis::Vertical) ? nullptr : Selectable::NeighbourUp(); }
    Selectable* Slider::NeighbourDown() { return BarKeepsAxis(this, m_Direction, BarAxis::Vertical) ? nullptr : Selectable::NeighbourDown(); }

    void Slider::ChangeDirection(BarDirection direction, bool includeRectLayouts)
    {
        const BarDirection before = m_Direction;
        set_direction(direction);
        if (includeRectLayouts)
            FlipBarLayout(GetComponent<RectTransform>(), before, m_Direction);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::SliderEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Slider)

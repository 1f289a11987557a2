// The scrollbar's stepped value, its handle placement, dragging and track paging.
#include "Scripts/UI/Controls/Scrollbar.h"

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
    ScrollbarEvent* ScrollbarEvent::New()
    {
        ScrollbarEvent* event = static_cast<ScrollbarEvent*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    ScrollbarRepeatRoutine* ScrollbarRepeatRoutine::New(Scrollbar* bar, PointerEvent* data)
    {
        ScrollbarRepeatRoutine* routine = static_cast<ScrollbarRepeatRoutine*>(Tarmic::ObjectNew(Class()));
        routine->m_Bar = bar;
        routine->m_Event = data;
        return routine;
    }

    bool ScrollbarRepeatRoutine::MoveNext()
    {
        if (m_Done)
            return false;
        if (m_Bar->RepeatStep(m_Event))
        {
            if (m_Current == nullptr)
                m_Current = Tarmic::ObjectNew(WaitForEndOfFrame::Class());
            return true;
        }
        m_Done = true;
        m_Current = nullptr;
        return false;
    }

    void Scrollbar::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Scrollbar"); }

    void Scrollbar::Construct()
    {
        m_Direction = BarDirection::LeftToRight;
        m_HandleSize = 0.2f;
        m_OnValueChanged = ScrollbarEvent::New();
        Selectable::Construct();
    }

    // ---- settings ---------------------------------------------------------------------------

    void Scrollbar::set_handleTarget(RectTransform* value)
    {
        if (!PropertySetHelper::SetReference(m_HandleTarget, value))
            return;
        FindParts();
        PlaceVisuals();
    }

    void Scrollbar::set_direction(BarDirection value)
    {
        if (PropertySetHelper::SetValue(m_Direction, value))
            PlaceVisuals();
    }

    float Scrollbar::get_value()
    {
        if (m_StepCount > 1)
        {
            const float last = static_cast<float>(m_StepCount - 1);
            return std::nearbyint(m_RawValue * last) / last;
        }
        return m_RawValue;
    }

    void Scrollbar::set_handleSize(float value)
    {
        if (PropertySetHelper::SetValue(m_HandleSize, Mathf::Clamp01(value)))
            PlaceVisuals();
    }

    void Scrollbar::set_stepCount(int32_t value)
    {
        if (!PropertySetHelper::SetValue(m_StepCount, value))
            return;
        ApplyValue(m_RawValue, true);
        PlaceVisuals();
    }

    void Scrollbar::ApplyValue(float input, bool notify)
    {
        if (!std::isfinite(input))
        {
            Debug::LogWarning(Tarmic::StringNewUTF8("The scrollbar ignores a value that is not a finite number."), this);
            return;
        }
        // The stepped value before and after: a raw change inside one step is no change.
        const float old = get_value();
        m_RawValue = Mathf::Clamp01(input);
        if (old == get_value())
            return;
        PlaceVisuals();
        if (notify)
            m_OnValueChanged->Invoke(get_value());
    }

    // ---- lifecycle --------------------------------------------------------------------------

    void Scrollbar::OnEnable()
    {
        Selectable::OnEnable();
        FindParts();
        ApplyValue(m_RawValue, false);
        PlaceVisuals();
    }

    void Scrollbar::OnRectTransformDimensionsChange()
    {
        if (IsComponentActive(this))
            PlaceVisuals();
    }

    void Scrollbar::FindParts()
    {
        m_Container = nullptr;
        if (!Object::OpImplicit(m_HandleTarget))
            return;
        Transform* parent = m_HandleTarget->GetParent();
        if (parent == nullptr)
            return;
        RectTransform* rect = parent->GetComponent<RectTransform>();
        m_Container = Object::OpImplicit(rect) ? rect : nullptr;
    }

    void Scrollbar::PlaceVisuals()
    {
        if (m_Container == nullptr || !Object::OpImplicit(m_HandleTarget))
            return;
        const int32_t axis = static_cast<int32_t>(get_axis());
        Vector2 min = Vector2::Make(0.0f, 0.0f);
        Vector2 max = Vector2::Make(1.0f, 1.0f);
        const float movement = get_value() * (1.0f - m_HandleSize);
        if (get_reversed())
        {
            SetAxisValue(min, axis, 1.0f - movement - m_HandleSize);
            SetAxisValue(max, axis, 1.0f - movement);
        }
        else
        {
            SetAxisValue(min, axis, movement);
            SetAxisValue(max, axis, movement + m_HandleSize);
        }
        m_HandleTarget->SetAnchorMin(min);
        m_HandleTarget->SetAnchorMax(max);
    }

    // ---- input ------------------------------------------------------------------------------

    bool Scrollbar::CanDrag(PointerEvent* data)
    {
        return IsComponentActive(this) && CallCanInteract(this) && data->get_button() == PointerButton::Left;
    }

    void Scrollbar::DragTo(PointerEvent* data)
    {
        if (data->get_button() != PointerButton::Left || m_Container == nullptr)
            return;
        Vector2 local = Vector2::Make(0.0f, 0.0f);
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Container, data->get_position(), data->get_pressCamera(), local))
            return;
        const Rect container = m_Container->GetRect();
        const Vector2 handleCentre = local - m_DragOffset - container.get_position();
        const Rect handle = m_HandleTarget->GetRect();
        const Vector2 handleSize = Vector2::Make(handle.get_width(), handle.get_height()) - m_HandleTarget->GetSizeDelta();
        const Vector2 handleCorner = handleCentre - handleSize * 0.5f;
        const float length = get_axis() == BarAxis::Horizontal ? container.get_width() : container.get_height();
        const float free = length * (1.0f - m_HandleSize);
        if (!(free > 0.0f))
            return;
        switch (m_Direction)
        {
            case BarDirection::LeftToRight: ApplyValue(handleCorner.x / free, true); break;
            case BarDirection::RightToLeft: ApplyValue(1.0f - handleCorner.x / free, true); break;
            case BarDirection::BottomToTop: ApplyValue(handleCorner.y / free, true); break;
            case BarDirection::TopToBottom: ApplyValue(1.0f - handleCorner.y / free, true); break;
        }
    }

    void Scrollbar::OnDragStart(PointerEvent* data)
    {
        m_RepeatActive = false;
        if (!CanDrag(data) || m_Container == nullptr)
            return;
        m_DragOffset = Vector2::Make(0.0f, 0.0f);
        Vector2 local = Vector2::Make(0.0f, 0.0f);
        if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleTarget, data->get_position(), data->get_hoverCamera())
            && RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleTarget, data->get_position(), data->get_pressCamera(), local))
        {
            const Rect handle = m_HandleTarget->GetRect();
            m_DragOffset = local - handle.get_center();
        }
    }

    void Scrollbar::OnDrag(PointerEvent* data)
    {
        if (CanDrag(data) && m_Container != nullptr)
            DragTo(data);
    }

    void Scrollbar::OnPointerDown(PointerEvent* data)
    {
        if (!CanDrag(data))
            return;
        Selectable::OnPointerDown(data);
        m_RepeatActive = true;
        m_RepeatHandle = StartCoroutine(RepeatWhileHeld(data));
    }

    void Scrollbar::OnPointerUp(PointerEvent* data)
    {
        Selectable::OnPointerUp(data);
        m_RepeatActive = false;
    }

    System::Collections::IEnumerator* Scrollbar::RepeatWhileHeld(PointerEvent* data)
    {
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(ScrollbarRepeatRoutine::New(this, data)));
    }

    bool Scrollbar::RepeatStep(PointerEvent* data)
    {
        if (!m_RepeatActive)
        {
            if (m_RepeatHandle != nullptr)
                StopCoroutine(m_RepeatHandle);
            m_RepeatHandle = nullptr;
            return false;
        }
        Vector2 local = Vector2::Make(0.0f, 0.0f);
        if (Object::OpImplicit(m_HandleTarget) && !RectTransformUtility::RectangleContainsScreenPoint(m_HandleTarget, data->get_position(), data->get_hoverCamera())
            && RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleTarget, data->get_position(), data->get_pressCamera(), local))
        {
            const float c = get_axis() == BarAxis::Horizontal ? local.x : local.y;
            set_value(c < 0.0f ? get_value() - m_HandleSize : get_value() + m_HandleSize);
        }
        return true;
    }

    void Scrollbar::OnMove(AxisEvent* data)
    {
        BarMove(this, data, [this](float value) { ApplyValue(value, true); });
    }

    Selectable* Scrollbar::NeighbourLeft() { return BarKeepsAxis(this, m_Direction, BarAxis::Horizontal) ? nullptr : Selectable::NeighbourLeft(); }
    Selectable* Scrollbar::NeighbourRight() { return BarKeepsAxis(this, m_Direction, BarAxis::Horizontal) ? nullptr : Selectable::NeighbourRight(); }
    Selectable* Scrollbar::NeighbourUp() { return BarKeepsAxis(this, m_Direction, BarAxis::Vertical) ? nullptr : Selectable::NeighbourUp(); }
    Selectable* Scrollbar::NeighbourDown() { return BarKeepsAxis(this, m_Direction, BarAxis::Vertical) ? nullptr : Selectable::NeighbourDown(); }

    void Scrollbar::ChangeDirection(BarDirection direction, bool includeRectLayouts)
    {
        const BarDirection before = m_Direction;
        set_direction(direction);
        if (includeRectLayouts)
            FlipBarLayout(GetComponent<RectTransform>(), before, m_Direction);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::ScrollbarEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ScrollbarRepeatRoutine)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Scrollbar)

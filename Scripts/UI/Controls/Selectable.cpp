// The look of a control from its three flags, the canvas-group walk, and the neighbour search.
#include "Scripts/UI/Controls/Selectable.h"

#include <cmath>
#include <limits>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/EventSystem/EventSystem.h"

namespace OrvixEngine::UI
{
    namespace
    {
        RectTransform* AsRect(Transform* transform)
        {
            if (transform == nullptr || !Tarmic::ObjectIsInstanceOf(transform, RectTransform::Class()))
                return nullptr;
            return static_cast<RectTransform*>(static_cast<TarmicObject*>(transform));
        }

        Vector3 RectCentre(RectTransform* rect)
        {
            if (rect == nullptr)
                return Vector3::Make(0.0f, 0.0f, 0.0f);
            const Rect r = rect->GetRect();
            return Vector3::Make(r.get_x() + r.get_width() / 2.0f, r.get_y() + r.get_height() / 2.0f, 0.0f);
        }

        bool IsEmptyName(TarmicString* name) { return name == nullptr || name->Length() == 0; }

        Selectable* CallNeighbour(Selectable* selectable, const char* name)
        {
            return CallUIVirtual<Selectable*>(selectable, UIMethod(Selectable::Class(), name, 0));
        }
    }

    void Selectable::InteractableTooltip(TarmicObject* attribute)
    {
        static_cast<TooltipAttribute*>(attribute)->tooltip = Tarmic::StringNewUTF8("Can the Selectable be interacted with?");
    }

    void Selectable::Construct()
    {
        m_Navigation = NavigationSettings::get_Default();
        m_Transition = TransitionKind::Tint;
        m_Colors = TransitionColors::get_Default();
        m_AnimationTriggers = TransitionTriggerNames::New();
        m_InteractionEnabled = true;
        m_GroupsPermitInteraction = true;
        m_CanvasGroupScratch = CanvasGroupList::New();
    }

    Selectable::SelectableList* Selectable::get_ActiveSelectables()
    {
        if (s_ActiveSelectables == nullptr)
            s_ActiveSelectables = SelectableList::New();
        return s_ActiveSelectables;
    }

    // ---- settings ---------------------------------------------------------------------------

    void Selectable::set_navigation(NavigationSettings value)
    {
        if (PropertySetHelper::SetValue(m_Navigation, value))
            ApplyState(false);
    }

    void Selectable::set_transition(TransitionKind value)
    {
        if (PropertySetHelper::SetValue(m_Transition, value))
            ApplyState(false);
    }

    void Selectable::set_colors(TransitionColors value)
    {
        if (PropertySetHelper::SetValue(m_Colors, value))
            ApplyState(false);
    }

    void Selectable::set_spriteState(TransitionSprites value)
    {
        if (PropertySetHelper::SetValue(m_SpriteState, value))
            ApplyState(false);
    }

    void Selectable::set_animationTriggers(TransitionTriggerNames* value)
    {
        if (PropertySetHelper::SetReference(m_AnimationTriggers, value))
            ApplyState(false);
    }

    void Selectable::set_highlightGraphic(Graphic* value)
    {
        if (PropertySetHelper::SetReference(m_Highlight, value))
            ApplyState(false);
    }

    void Selectable::set_interactionEnabled(bool value)
    {
        if (PropertySetHelper::SetValue(m_InteractionEnabled, value))
            ApplyState(false);
    }

    Image* Selectable::get_image()
    {
        if (m_Highlight == nullptr || !Tarmic::ObjectIsInstanceOf(m_Highlight, Image::Class()))
            return nullptr;
        return static_cast<Image*>(m_Highlight);
    }

    Animator* Selectable::get_animator()
    {
        Animator* animator = GetComponent<Animator>();
        return Object::OpImplicit(animator) ? animator : nullptr;
    }

    // ---- lifecycle --------------------------------------------------------------------------

    void Selectable::Awake()
    {
        if (!Object::OpImplicit(m_Highlight))
            m_Highlight = GetComponent<Graphic>();
    }

    void Selectable::OnEnable()
    {
        get_ActiveSelectables()->Add(this);
        m_CurrentState = m_Selected ? InteractionState::Highlighted : InteractionState::Normal;
        ApplyState(true);
    }

    void Selectable::OnDisable()
    {
        get_ActiveSelectables()->Remove(this);
        static const TarmicMethod* const s_Reset = UIMethod(Class(), "ResetLookInstantly", 0);
        CallUIVirtual<void>(this, s_Reset);
    }

    void Selectable::OnDidApplyAnimationProperties() { ApplyState(false); }

    void Selectable::OnCanvasGroupChanged()
    {
        bool allow = true;
        Transform* level = transform();
        while (level != nullptr)
        {
            level->gameObject()->GetComponents<CanvasGroup>(m_CanvasGroupScratch);
            bool last = false;
            for (int32_t i = 0; i < m_CanvasGroupScratch->get_Count(); ++i)
            {
                CanvasGroup* group = m_CanvasGroupScratch->get_Item(i);
                if (!group->get_interactable())
                {
                    allow = false;
                    last = true;
                }
                if (group->get_ignoreParentGroups())
                    last = true;
            }
            if (last)
                break;
            level = level->GetParent();
        }
        if (allow != m_GroupsPermitInteraction)
        {
            m_GroupsPermitInteraction = allow;
            ApplyState(false);
        }
    }

    // ---- the look ---------------------------------------------------------------------------

    bool Selectable::CallCanInteract(Selectable* selectable)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "CanInteract", 0);
        return CallUIVirtual<bool>(selectable, s_Method);
    }

    void Selectable::CallShowState(Selectable* selectable, InteractionState state, bool instant)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "ShowState", 2);
        CallUIVirtual<void>(selectable, s_Method, state, instant);
    }

    void Selectable::ResetLookInstantly()
    {
        m_PointerInside = false;
        m_PointerHeld = false;
        m_Selected = false;
        switch (m_Transition)
        {
            case TransitionKind::Tint: TintTo(Color::Make(1.0f, 1.0f, 1.0f, 1.0f), true); break;
            case TransitionKind::Sprite: SwapSprite(nullptr); break;
            case TransitionKind::Trigger: FireTrigger(m_AnimationTriggers != nullptr ? m_AnimationTriggers->get_normalTrigger() : nullptr); break;
            case TransitionKind::None: break;
        }
    }

    void Selectable::ShowState(InteractionState state, bool instant)
    {
        Color color = Color::Make(0.0f, 0.0f, 0.0f, 1.0f);
        Sprite* sprite = nullptr;
        TarmicString* trigger = nullptr;
        TransitionTriggerNames* names = m_AnimationTriggers;
        switch (state)
        {
            case InteractionState::Normal:
                color = m_Colors.get_normalColor();
                trigger = names != nullptr ? names->get_normalTrigger() : nullptr;
                break;
            case InteractionState::Highlighted:
                color = m_Colors.get_highlightedColor();
                sprite = m_SpriteState.get_highlightedSprite();
                trigger = names != nullptr ? names->get_highlightedTrigger() : nullptr;
                break;
            case InteractionState::Pressed:
                color = m_Colors.get_pressedColor();
                sprite = m_SpriteState.get_pressedSprite();
                trigger = names != nullptr ? names->get_pressedTrigger() : nullptr;
                break;
            case InteractionState::Disabled:
                color = m_Colors.get_disabledColor();
                sprite = m_SpriteState.get_disabledSprite();
                trigger = names != nullptr ? names->get_disabledTrigger() : nullptr;
                break;
            default:
                trigger = Tarmic::StringEmpty();
                break;
        }
        if (!gameObject()->GetActiveInHierarchy())
            return;
        switch (m_Transition)
        {
            // Not clamped: a multiplier above 1 may brighten past white.
            case TransitionKind::Tint: TintTo(color * m_Colors.get_tintMultiplier(), instant); break;
            case TransitionKind::Sprite: SwapSprite(sprite); break;
            case TransitionKind::Trigger: FireTrigger(trigger); break;
            case TransitionKind::None: break;
        }
    }

    void Selectable::TintTo(Color color, bool instant)
    {
        if (!Object::OpImplicit(m_Highlight))
            return;
        m_Highlight->FadeToColor(color, instant ? 0.0f : m_Colors.get_fadeDuration(), true, true, true);
    }

    void Selectable::SwapSprite(Sprite* sprite)
    {
        Image* image = get_image();
        if (!Object::OpImplicit(image))
            return;
        image->SetOverrideSprite(sprite);
    }

    void Selectable::FireTrigger(TarmicString* name)
    {
        Animator* animator = get_animator();
        if (animator == nullptr || !animator->GetIsActiveAndEnabled() || !Object::OpImplicit(animator->get_runtimeAnimatorController()) || IsEmptyName(name))
            return;
        TransitionTriggerNames* names = m_AnimationTriggers;
        if (names != nullptr)
        {
            animator->ResetTrigger(names->get_normalTrigger());
            animator->ResetTrigger(names->get_pressedTrigger());
            animator->ResetTrigger(names->get_highlightedTrigger());
            animator->ResetTrigger(names->get_disabledTrigger());
        }
        animator->SetTrigger(name);
    }

    // ---- state ------------------------------------------------------------------------------

    bool Selectable::IsHeld() { return IsComponentActive(this) && m_PointerInside && m_PointerHeld; }

    bool Selectable::ShouldHighlight(UIEvent* data)
    {
        if (!IsComponentActive(this) || IsHeld())
            return false;
        bool highlight = m_Selected;
        if (data != nullptr && Tarmic::ObjectIsInstanceOf(data, PointerEvent::Class()))
        {
            GameObject* pressTarget = static_cast<PointerEvent*>(data)->get_pressTarget();
            GameObject* own = gameObject();
            highlight |= (m_PointerHeld && !m_PointerInside && pressTarget == own)
                || (!m_PointerHeld && m_PointerInside && pressTarget == own)
                || (!m_PointerHeld && m_PointerInside && pressTarget == nullptr);
        }
        else
            highlight |= m_PointerInside;
        return highlight;
    }

    void Selectable::ComputeState(UIEvent* data)
    {
        if (IsHeld())
            m_CurrentState = InteractionState::Pressed;
        else if (ShouldHighlight(data))
            m_CurrentState = InteractionState::Highlighted;
        else
            m_CurrentState = InteractionState::Normal;
    }

    void Selectable::RefreshState(UIEvent* data)
    {
        if (!IsComponentActive(this))
            return;
        ComputeState(data);
        ApplyState(false);
    }

    void Selectable::ApplyState(bool instant)
    {
        InteractionState state = m_CurrentState;
        if (IsComponentActive(this) && !CallCanInteract(this))
            state = InteractionState::Disabled;
        CallShowState(this, state, instant);
    }

    // ---- pointer and selection ----------------------------------------------------------------

    void Selectable::OnPointerDown(PointerEvent* data)
    {
        if (data->get_button() != PointerButton::Left)
            return;
        if (CallCanInteract(this) && m_Navigation.get_mode() != NavigationMode::None)
        {
            EventSystem* system = EventSystem::get_activeSystem();
            if (system == nullptr)
                Tarmic::RaiseNullReference("No event system is active to select the control");
            system->SetSelectedObject(gameObject(), data);
        }
        m_PointerHeld = true;
        RefreshState(data);
    }

    void Selectable::OnPointerUp(PointerEvent* data)
    {
        if (data->get_button() != PointerButton::Left)
            return;
        m_PointerHeld = false;
        RefreshState(data);
    }

    void Selectable::OnPointerEnter(PointerEvent* data)
    {
        m_PointerInside = true;
        RefreshState(data);
    }

    void Selectable::OnPointerExit(PointerEvent* data)
    {
        m_PointerInside = false;
        RefreshState(data);
    }

    void Selectable::OnSelect(UIEvent* data)
    {
        m_Selected = true;
        RefreshState(data);
    }

    void Selectable::OnDeselect(UIEvent* data)
    {
        m_Selected = false;
        RefreshState(data);
    }

    void Selectable::Select()
    {
        EventSystem* system = EventSystem::get_activeSystem();
        if (system == nullptr)
            Tarmic::RaiseNullReference("No event system is active to select the control");
        if (system->get_isSelecting())
            return;
        system->SetSelectedObject(gameObject());
    }

    // ---- navigation -------------------------------------------------------------------------

    Selectable* Selectable::NeighbourLeft()
    {
        if (m_Navigation.get_mode() == NavigationMode::ExplicitTargets)
            return m_Navigation.get_selectOnLeft();
        if ((static_cast<int32_t>(m_Navigation.get_mode()) & 1) == 0)
            return nullptr;
        return FindNeighbourInDirection(transform()->GetRotation() * Vector3::Make(-1.0f, 0.0f, 0.0f));
    }

    Selectable* Selectable::NeighbourRight()
    {
        if (m_Navigation.get_mode() == NavigationMode::ExplicitTargets)
            return m_Navigation.get_selectOnRight();
        if ((static_cast<int32_t>(m_Navigation.get_mode()) & 1) == 0)
            return nullptr;
        return FindNeighbourInDirection(transform()->GetRotation() * Vector3::Make(1.0f, 0.0f, 0.0f));
    }

    Selectable* Selectable::NeighbourUp()
    {
        if (m_Navigation.get_mode() == NavigationMode::ExplicitTargets)
            return m_Navigation.get_selectOnUp();
        if ((static_cast<int32_t>(m_Navigation.get_mode()) & 2) == 0)
            return nullptr;
        return FindNeighbourInDirection(transform()->GetRotation() * Vector3::Make(0.0f, 1.0f, 0.0f));
    }

    Selectable* Selectable::NeighbourDown()
    {
        if (m_Navigation.get_mode() == NavigationMode::ExplicitTargets)
            return m_Navigation.get_selectOnDown();
        if ((static_cast<int32_t>(m_Navigation.get_mode()) & 2) == 0)
            return nullptr;
        return FindNeighbourInDirection(transform()->GetRotation() * Vector3::Make(0.0f, -1.0f, 0.0f));
    }

    void Selectable::OnMove(AxisEvent* data)
    {
        switch (data->get_direction())
        {
            case NavDirection::Left: MoveSelectionTo(data, CallNeighbour(this, "NeighbourLeft")); break;
            case NavDirection::Up: MoveSelectionTo(data, CallNeighbour(this, "NeighbourUp")); break;
            case NavDirection::Right: MoveSelectionTo(data, CallNeighbour(this, "NeighbourRight")); break;
            case NavDirection::Down: MoveSelectionTo(data, CallNeighbour(this, "NeighbourDown")); break;
            case NavDirection::None: break;
        }
    }

    void Selectable::MoveSelectionTo(AxisEvent* data, Selectable* target)
    {
        if (!Object::OpImplicit(target) || !IsComponentActive(target))
            return;
        data->set_selectedObject(target->gameObject());
    }

    Vector3 Selectable::RectEdgePoint(RectTransform* rect, Vector2 direction)
    {
        if (rect == nullptr)
            return Vector3::Make(0.0f, 0.0f, 0.0f);
        if (direction.x * direction.x + direction.y * direction.y >= 1e-10f)
        {
            const float largest = std::fmax(std::fabs(direction.x), std::fabs(direction.y));
            direction = Vector2::Make(direction.x / largest, direction.y / largest);
        }
        const Rect r = rect->GetRect();
        const Vector3 centre = RectCentre(rect);
        return Vector3::Make(centre.x + r.get_width() * direction.x * 0.5f, centre.y + r.get_height() * direction.y * 0.5f, 0.0f);
    }

    Selectable* Selectable::FindNeighbourInDirection(Vector3 direction)
    {
        const Vector3 dir = Vector3::Normalize(direction);
        Transform* own = transform();
        const Vector3 localDir = Quaternion::Inverse(own->GetRotation()) * dir;
        const Vector3 origin = own->TransformPoint(RectEdgePoint(AsRect(own), Vector2::Make(localDir.x, localDir.y)));
        Selectable* best = nullptr;
        float bestScore = -std::numeric_limits<float>::infinity();
        SelectableList* active = get_ActiveSelectables();
        for (int32_t i = 0; i < active->get_Count(); ++i)
        {
            Selectable* candidate = active->get_Item(i);
            if (candidate == this || !Object::OpImplicit(candidate))
                continue;
            if (!CallCanInteract(candidate) || candidate->m_Navigation.get_mode() == NavigationMode::None)
                continue;
            Transform* where = candidate->transform();
            const Vector3 v = where->TransformPoint(RectCentre(AsRect(where))) - origin;
            const float d = Vector3::Dot(dir, v);
            if (!(d > 0.0f))
                continue;
            const float score = d / Vector3::Dot(v, v);
            if (score > bestScore)
            {
                best = candidate;
                bestScore = score;
            }
        }
        return best;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::Selectable)

// The toggle's state changes under its group's rules, and the group's member list.
#include "Scripts/UI/Controls/Toggle.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/PropertySetters.h"

namespace OrvixEngine::UI
{
    ToggleEvent* ToggleEvent::New()
    {
        ToggleEvent* event = static_cast<ToggleEvent*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    void Toggle::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Toggle"); }

    void Toggle::IsOnTooltip(TarmicObject* attribute)
    {
        static_cast<TooltipAttribute*>(attribute)->tooltip = Tarmic::StringNewUTF8("Is the toggle currently on or off?");
    }

    void Toggle::Construct()
    {
        m_CheckTransition = ToggleTransition::Fade;
        m_OnValueChanged = ToggleEvent::New();
        Selectable::Construct();
    }

    void Toggle::set_group(ToggleGroup* value)
    {
        JoinGroup(value, true);
        PlayEffect(true);
    }

    void Toggle::SetState(bool value, bool notify)
    {
        if (value == m_IsOn)
            return;
        m_IsOn = value;
        if (Object::OpImplicit(m_Group) && IsComponentActive(this))
        {
            if (m_IsOn || (!m_Group->AnyOn() && !m_Group->get_allowAllOff()))
            {
                m_IsOn = true;
                m_Group->OnMemberTurnedOn(this);
            }
        }
        PlayEffect(m_CheckTransition == ToggleTransition::None);
        if (notify)
            m_OnValueChanged->Invoke(m_IsOn);
    }

    void Toggle::PlayEffect(bool instant)
    {
        if (!Object::OpImplicit(m_CheckGraphic))
            return;
        m_CheckGraphic->FadeToAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
    }

    void Toggle::JoinGroup(ToggleGroup* group, bool store)
    {
        ToggleGroup* old = m_Group;
        if (Object::OpImplicit(m_Group))
            m_Group->Unregister(this);
        if (store)
            m_Group = group;
        if (Object::OpImplicit(m_Group) && IsComponentActive(this))
            m_Group->Register(this);
        if (Object::OpImplicit(group) && !Object::CompareBaseObjects(group, old) && m_IsOn && IsComponentActive(this))
            m_Group->OnMemberTurnedOn(this);
    }

    void Toggle::Flip()
    {
        if (!IsComponentActive(this) || !CallCanInteract(this))
            return;
        set_isOn(!m_IsOn);
    }

    void Toggle::OnPointerClick(PointerEvent* data)
    {
        if (data->get_button() != PointerButton::Left)
            return;
        Flip();
    }

    void Toggle::OnSubmit(UIEvent*) { Flip(); }

    void Toggle::OnEnable()
    {
        Selectable::OnEnable();
        JoinGroup(m_Group, false);
        PlayEffect(true);
    }

    void Toggle::OnDisable()
    {
        JoinGroup(nullptr, false);
        Selectable::OnDisable();
    }

    void Toggle::Start() { PlayEffect(true); }

    void Toggle::OnDidApplyAnimationProperties()
    {
        if (Object::OpImplicit(m_CheckGraphic))
        {
            const bool visible = !Mathf::Approximately(m_CheckGraphic->get_canvasRenderer()->GetColor().a, 0.0f);
            if (visible != m_IsOn)
            {
                m_IsOn = visible;
                SetState(!visible, true);
            }
        }
        Selectable::OnDidApplyAnimationProperties();
    }

    // ---- the group --------------------------------------------------------------------------

    void ToggleGroup::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Toggle Group"); }

    void ToggleGroup::Register(Toggle* toggle)
    {
        if (!m_Members->Contains(toggle))
            m_Members->Add(toggle);
    }

    void ToggleGroup::Unregister(Toggle* toggle) { m_Members->Remove(toggle); }

    void ToggleGroup::CheckMember(Toggle* toggle)
    {
        if (toggle != nullptr && m_Members->Contains(toggle))
            return;
        const std::string toggleName = toggle != nullptr ? Tarmic::StringToUTF8(toggle->gameObject()->GetName()) : std::string("(none)");
        const std::string message = "The toggle " + toggleName + " is not a member of the toggle group " + Tarmic::StringToUTF8(gameObject()->GetName());
        Tarmic::RaiseArgument(message.c_str());
    }

    void ToggleGroup::OnMemberTurnedOn(Toggle* toggle)
    {
        CheckMember(toggle);
        for (int32_t i = 0; i < m_Members->get_Count(); ++i)
        {
            Toggle* member = m_Members->get_Item(i);
            if (Object::CompareBaseObjects(member, toggle))
                continue;
            member->set_isOn(false);
        }
    }

    bool ToggleGroup::AnyOn()
    {
        for (int32_t i = 0; i < m_Members->get_Count(); ++i)
        {
            Toggle* member = m_Members->get_Item(i);
            if (member->get_isOn())
                return Object::OpImplicit(member);
        }
        return false;
    }

    System::Collections::IEnumerable* ToggleGroup::OnMembers()
    {
        return static_cast<System::Collections::IEnumerable*>(static_cast<TarmicObject*>(ToggleGroupOnWalk::New(this, -1)));
    }

    void ToggleGroup::TurnAllOff()
    {
        const bool remembered = m_AllowAllOff;
        m_AllowAllOff = true;
        for (int32_t i = 0; i < m_Members->get_Count(); ++i)
            m_Members->get_Item(i)->set_isOn(false);
        m_AllowAllOff = remembered;
    }

    ToggleGroupOnWalk* ToggleGroupOnWalk::New(ToggleGroup* group, int32_t start)
    {
        ToggleGroupOnWalk* walk = static_cast<ToggleGroupOnWalk*>(Tarmic::ObjectNew(Class()));
        walk->m_Group = group;
        walk->m_Index = start;
        return walk;
    }

    // Each walk of the sequence starts its own cursor, so members turned on later are seen.
    System::Collections::IEnumerator* ToggleGroupOnWalk::GetEnumerator()
    {
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(New(m_Group, -1)));
    }

    bool ToggleGroupOnWalk::MoveNext()
    {
        ToggleGroup::ToggleList* members = m_Group->Members();
        while (++m_Index < members->get_Count())
        {
            Toggle* member = members->get_Item(m_Index);
            if (member->get_isOn())
            {
                m_Current = member;
                return true;
            }
        }
        m_Current = nullptr;
        return false;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::ToggleEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Toggle)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ToggleGroup)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ToggleGroupOnWalk)

// A selectable with an on/off state whose check graphic fades in when on, and the group that lets
// only one of its members be on (and, unless it allows all off, keeps the last one on).
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Core/CanvasElement.h"

namespace OrvixEngine::UI
{
    struct ToggleGroup;

    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };
    TARMIC_ENUM(ToggleTransition, "OrvixEngine.UI", "ToggleTransition", { "None", 0 }, { "Fade", 1 })

    // The listeners of a toggle, told its new state.
    struct ToggleEvent : Events::ScriptEvent1<bool>
    {
        TARMIC_CLASS(ToggleEvent, Events::ScriptEvent1<bool>, "OrvixEngine.UI", "ToggleEvent", Tarmic::kTypeSerializable)
        static ToggleEvent* New();
    };

    struct Toggle : Selectable
    {
        static constexpr float kFadeDuration = 0.1f;
        inline static constexpr char kFormerIsOn[] = "m_IsActive";

        TARMIC_CLASS(Toggle, Selectable, "OrvixEngine.UI", "Toggle")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Toggle::ComponentMenu)
        TARMIC_IMPLEMENTS(PointerClickHandler)
        TARMIC_IMPLEMENTS(SubmitHandler)
        TARMIC_IMPLEMENTS(CanvasElement)
        TARMIC_FIELD(ToggleTransition, m_CheckTransition, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Graphic*, m_CheckGraphic, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(ToggleGroup*, m_Group, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(ToggleEvent*, m_OnValueChanged, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_IsOn, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerIsOn)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &Toggle::IsOnTooltip)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_toggleTransition)
        TARMIC_METHOD(set_toggleTransition)
        TARMIC_METHOD(get_checkGraphic)
        TARMIC_METHOD(set_checkGraphic)
        TARMIC_METHOD(get_group)
        TARMIC_METHOD(set_group)
        TARMIC_METHOD(get_onValueChanged)
        TARMIC_METHOD(set_onValueChanged)
        TARMIC_METHOD(get_isOn)
        TARMIC_METHOD(set_isOn)
        TARMIC_METHOD_OVERLOAD(SetState, Tarmic::kMethodPublic, void (Toggle::*)(bool))
        TARMIC_METHOD_OVERLOAD(SetState, Tarmic::kMethodPublic, void (Toggle::*)(bool, bool))
        TARMIC_METHOD(PlayEffect)
        TARMIC_METHOD(JoinGroup)
        TARMIC_METHOD(Flip)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)
        TARMIC_METHOD(OnSubmit, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(Start, Tarmic::kOverride)
        TARMIC_METHOD(OnDidApplyAnimationProperties, Tarmic::kOverride)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)

        void Construct();
        ToggleTransition get_toggleTransition() { return m_CheckTransition; }
        void set_toggleTransition(ToggleTransition value) { m_CheckTransition = value; }
        Graphic* get_checkGraphic() { return m_CheckGraphic; }
        void set_checkGraphic(Graphic* value) { m_CheckGraphic = value; }
        ToggleGroup* get_group() { return m_Group; }
        // Leaves the old group; when on and active, turns the new group's other members off.
        void set_group(ToggleGroup* value);
        ToggleEvent* get_onValueChanged() { return m_OnValueChanged; }
        void set_onValueChanged(ToggleEvent* value) { m_OnValueChanged = value; }
        bool get_isOn() { return m_IsOn; }
        void set_isOn(bool value) { SetState(value, true); }
        void SetState(bool value) { SetState(value, true); }
        // Applies the group's rules: the last member on in a group that does not allow all off
        // stays on, and its listeners are told true.
        void SetState(bool value, bool notify);
        void PlayEffect(bool instant);
        void JoinGroup(ToggleGroup* group, bool store);
        void Flip();
        void OnPointerClick(PointerEvent* data);
        void OnSubmit(UIEvent* data);
        void OnEnable();
        void OnDisable();
        void Start();
        void OnDidApplyAnimationProperties();
        void RebuildForStage(RebuildStage) {}
        void OnLayoutRebuilt() {}
        void OnGraphicRebuilt() {}
        bool IsElementDestroyed() { return IsDestroyed(); }
        Transform* GetElementTransform() { return transform(); }

        static void ComponentMenu(TarmicObject* attribute);
        static void IsOnTooltip(TarmicObject* attribute);
    };

    struct ToggleGroup : UIComponent
    {
        using ToggleList = System::Collections::Generic::List<Toggle*>;

        TARMIC_CLASS(ToggleGroup, UIComponent, "OrvixEngine.UI", "ToggleGroup")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &ToggleGroup::ComponentMenu)
        TARMIC_FIELD(bool, m_AllowAllOff, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(ToggleList*, m_Members, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_allowAllOff)
        TARMIC_METHOD(set_allowAllOff)
        TARMIC_METHOD(Register)
        TARMIC_METHOD(Unregister)
        TARMIC_METHOD(OnMemberTurnedOn)
        TARMIC_METHOD(AnyOn)
        TARMIC_METHOD(OnMembers)
        TARMIC_METHOD(TurnAllOff)
        TARMIC_METHOD(CheckMember)

        void Construct() { m_Members = ToggleList::New(); }
        bool get_allowAllOff() { return m_AllowAllOff; }
        void set_allowAllOff(bool value) { m_AllowAllOff = value; }
        ToggleList* Members() { return m_Members; }
        void Register(Toggle* toggle);
        void Unregister(Toggle* toggle);
        // Every other member off, in member order; an argument error for a non-member.
        void OnMemberTurnedOn(Toggle* toggle);
        bool AnyOn();
        // The members that are on, found afresh each time the sequence is walked.
        System::Collections::IEnumerable* OnMembers();
        void TurnAllOff();
        void CheckMember(Toggle* toggle);

        static void ComponentMenu(TarmicObject* attribute);
    };

    // The lazy walk behind ToggleGroup.OnMembers.
    struct ToggleGroupOnWalk : TarmicObject
    {
        TARMIC_CLASS(ToggleGroupOnWalk, TarmicObject, "OrvixEngine.UI", "ToggleGroupOnWalk", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerable)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(ToggleGroup*, m_Group, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Index, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Toggle*, m_Current, Tarmic::kFieldPrivate)
        TARMIC_METHOD(GetEnumerator, Tarmic::kVirtual)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        static ToggleGroupOnWalk* New(ToggleGroup* group, int32_t start);
        System::Collections::IEnumerator* GetEnumerator();
        bool MoveNext();
        TarmicObject* get_Current() { return m_Current; }
        void Reset() { m_Index = -1; m_Current = nullptr; }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::ToggleEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Toggle)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ToggleGroup)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ToggleGroupOnWalk)

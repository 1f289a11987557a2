// The simplest control: a selectable that calls its listeners when clicked with the left button
// or a touch, or submitted. A submit shows the pressed look for one fade and then returns.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/UI/Controls/Selectable.h"

namespace OrvixEngine::UI
{
    struct Button;

    // One submit's return to the current look after the fade: a new object per run.
    struct ButtonReleaseRoutine : TarmicObject
    {
        TARMIC_CLASS(ButtonReleaseRoutine, TarmicObject, "OrvixEngine.UI", "ButtonReleaseRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(float, m_FadeDuration, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Elapsed, Tarmic::kFieldPrivate)
        // 0 new, 1 waiting, -1 done.
        TARMIC_FIELD(int32_t, m_State, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Button*, m_Button, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TARMIC_METHOD(Dispose, Tarmic::kVirtual)

        static ButtonReleaseRoutine* New(Button* button);
        bool MoveNext();
        TarmicObject* get_Current() { return nullptr; }
        void Reset() { Tarmic::RaiseNotSupported("A button's release routine cannot be reset"); }
        void Dispose() { m_State = -1; }
    };

    struct Button : Selectable
    {
        using ClickEvent = Events::ScriptEvent;

        inline static constexpr char kFormerOnClick[] = "onClick";

        TARMIC_CLASS(Button, Selectable, "OrvixEngine.UI", "Button")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Button::ComponentMenu)
        TARMIC_IMPLEMENTS(PointerClickHandler)
        TARMIC_IMPLEMENTS(SubmitHandler)
        TARMIC_FIELD(ClickEvent*, m_OnClick, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerOnClick)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_onClick)
        TARMIC_METHOD(set_onClick)
        TARMIC_METHOD(Press)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)
        TARMIC_METHOD(OnSubmit, Tarmic::kVirtual)
        TARMIC_METHOD(ReleaseAfterFade)

        void Construct();
        ClickEvent* get_onClick() { return m_OnClick; }
        void set_onClick(ClickEvent* value) { m_OnClick = value; }
        // Every listener in order, when the button is active and interactable.
        void Press();
        // Left button or touch only.
        void OnPointerClick(PointerEvent* data);
        void OnSubmit(UIEvent* data);
        System::Collections::IEnumerator* ReleaseAfterFade();

        static void ComponentMenu(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::ButtonReleaseRoutine)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Button)

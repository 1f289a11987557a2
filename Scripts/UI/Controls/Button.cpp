// Clicks, submits and the timed return from the pressed look.
#include "Scripts/UI/Controls/Button.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Core/PropertySetters.h"

namespace OrvixEngine::UI
{
    // Calls a button's listeners on a left click or a submit, and shows the pressed look for a
    // while after a submit. OnSubmit starts a ButtonReleaseRoutine as a coroutine. Its MoveNext
    // adds up frame time on each resume and at the end shows the button's current state again.
    ButtonReleaseRoutine* ButtonReleaseRoutine::New(Button* button)
    {
        ButtonReleaseRoutine* routine = static_cast<ButtonReleaseRoutine*>(Tarmic::ObjectNew(Class()));
        routine->m_Button = button;
        return routine;
    }

    bool ButtonReleaseRoutine::MoveNext()
    {
        if (m_State == 0)
        {
            m_FadeDuration = m_Button->get_colors().get_fadeDuration();
            m_Elapsed = 0.0f;
            m_State = 1;
        }
        else if (m_State != 1)
            return false;
        if (m_Elapsed < m_FadeDuration)
        {
            // With a fade of 0.1 and frames of 0.04, three calls return true (0.04, 0.08, 0.12)
            // and the fourth restores the look.
            m_Elapsed += Time::get_unscaledDeltaTime();
            return true;
        }
        Selectable::CallShowState(m_Button, m_Button->get_currentState(), false);
        m_State = -1;
        return false;
    }

    void Button::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Button"); }

    void Button::Construct()
    {
        m_OnClick = ClickEvent::New();
        Selectable::Construct();
    }

    void Button::Press()
    {
        if (!IsComponentActive(this) || !CallCanInteract(this))
            return;
        m_OnClick->Invoke();
    }

    void Button::OnPointerClick(PointerEvent* data)
    {
        if (data->get_button() != PointerButton::Left)
            return;
        Press();
    }

    void Button::OnSubmit(UIEvent*)
    {
        Press();
        // Tested again because a listener run by Press may have disabled the button; then no
        // pressed look is shown and no routine starts.
        if (!IsComponentActive(this) || !CallCanInteract(this))
            return;
        CallShowState(this, InteractionState::Pressed, false);
        StartCoroutine(ReleaseAfterFade());
    }

    System::Collections::IEnumerator* Button::ReleaseAfterFade()
    {
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(ButtonReleaseRoutine::New(this)));
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::ButtonReleaseRoutine)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Button)

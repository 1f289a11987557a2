// The pause window and its real-time countdown.
#include "Scripts/Game/Menus/PauseMenu.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Menus/MenuSounds.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/WindowTexts.h"
#include "Scripts/Game/Play/GameController.h"

namespace Game
{
    namespace
    {
        void SetShownOf(OrvixEngine::Component* component, bool shown)
        {
            static_cast<OrvixEngine::GameObject*>(NullChecked(component)->GetGameObjectObject())->SetActive(shown);
        }
    }

    void PauseMenu::ShowCountdown(bool counting)
    {
        SetShownOf(countdownText, counting);
        SetShownOf(pausePanel, !counting);
        SetShownOf(pauseBackground, !counting);
    }

    void PauseMenu::OnEnable()
    {
        ShowCountdown(false);
        // A window opened again while it holds time keeps the scale it first took.
        if (!holdingTime)
            resumeScale = OrvixEngine::Time::get_timeScale();
        // Comes after the scale is read; the other way round the window would remember 0 and later
        // restore a stopped game.
        OrvixEngine::Time::set_timeScale(0.0f);
        holdingTime = true;
        s_Holding = this;
    }

    void PauseMenu::OnDisable()
    {
        // A countdown that ended early (the window closed or destroyed, a field missing) must not
        // leave the game stopped.
        if (holdingTime)
            ReleaseTime();
    }

    void PauseMenu::ReleaseTime()
    {
        // Cleared so that hiding the window afterwards, which runs OnDisable, finds nothing held
        // and does not set the scale a second time. s_Holding is cleared only by the window it
        // names, so another window's hold stays.
        holdingTime = false;
        if (s_Holding == this)
            s_Holding = nullptr;
        OrvixEngine::Time::set_timeScale(resumeScale);
    }

    void PauseMenu::SetPlayTimeScale(float scale)
    {
        // If a step asks for 1 during the pause, resumeScale becomes 1 and time stays at 0 until
        // the window lets go. A holder that fails the engine's object test is passed over.
        PauseMenu* holding = s_Holding;
        if (OrvixEngine::Object::OpImplicit(holding) && holding->holdingTime)
            holding->resumeScale = scale;
        else
            OrvixEngine::Time::set_timeScale(scale);
    }

    void PauseMenu::Update()
    {
        if (OrvixEngine::Input::GetKeyDown(Tarmic::StringNewUTF8(WindowTexts::kBackKeyName)))
            Resume();
    }

    void PauseMenu::Resume()
    {
        PlayCloseClip();
        StartCoroutine(CountdownRoutine());
    }

    System::Collections::IEnumerator* PauseMenu::CountdownRoutine()
    {
        PauseCountdownRoutine* routine = static_cast<PauseCountdownRoutine*>(Tarmic::ObjectNew(PauseCountdownRoutine::Class()));
        routine->menu = this;
        // The interface is declared through TARMIC_IMPLEMENTS and is no C++ base of the routine,
        // so the cast has to go by way of TarmicObject.
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(routine));
    }

    void PauseMenu::OnHomeClicked()
    {
        PlayCloseClip();
        // Leaving the run: the fade and the next scene run in normal time, whatever stopped it.
        resumeScale = 1.0f;
        // Puts the 1 set above in force. A countdown still running may release again later and
        // then also sets 1.
        ReleaseTime();
        NullChecked(SceneLoader::Get<GameController>())->OnFadeClicked();
    }

    void PauseCountdownRoutine::Show()
    {
        NullChecked(menu->countdownText)->set_text(Tarmic::StringNewUTF8(std::to_string(number).c_str()));
        // Taken anew for each number, so a late frame delays the rest of the countdown instead of
        // skipping a number.
        shownAt = OrvixEngine::Time::get_realtimeSinceStartup();
    }

    bool PauseCountdownRoutine::MoveNext()
    {
        if (!started)
        {
            started = true;
            menu->ShowCountdown(true);
            number = kFirstNumber;
            Show();
            return true;
        }
        // Real time: game time stands still meanwhile.
        if (OrvixEngine::Time::get_realtimeSinceStartup() < shownAt + kNumberSeconds)
            return true;
        // With 3 shown at 10.0 s, 2 follows at 11.0 s, 1 at 12.0 s and time runs from 13.0 s, or
        // slightly later as calls come once in a while.
        --number;
        if (number >= 1)
        {
            Show();
            return true;
        }
        menu->ReleaseTime();
        menu->gameObject()->SetActive(false);
        return false;
    }
}

TARMIC_DEFINE_TABLE(Game::PauseCountdownRoutine)
TARMIC_DEFINE_TABLE(Game::PauseMenu)

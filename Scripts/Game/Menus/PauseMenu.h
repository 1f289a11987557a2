// The in-play pause window. Activating it stops game time and shows the pause controls; resuming
// counts 3, 2, 1 in real time, one second each, before time runs again and the window hides; the
// home control restores time and hands over to the controller's fade. The back key resumes. A
// window disabled while its pause holds (a countdown cut short) lets time run again.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    struct PauseMenu;

    // The resume's countdown: the number shown and the real time it was shown at.
    struct PauseCountdownRoutine : TarmicObject
    {
        TARMIC_CLASS(PauseCountdownRoutine, TarmicObject, "Game", "PauseCountdownRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(PauseMenu*, menu, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, number, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, shownAt, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, started, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        static constexpr int32_t kFirstNumber = 3;
        static constexpr float kNumberSeconds = 1.0f;

        TarmicObject* get_Current() { return nullptr; }
        bool MoveNext();
        void Reset() { Tarmic::RaiseNotSupported("The pause countdown cannot be reset"); }
        // The number's text, and the real time it is shown from.
        void Show();
    };

    struct PauseMenu : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PauseMenu, OrvixEngine::TarmicBehaviour, "Game", "PauseMenu")
        TARMIC_FIELD(OrvixEngine::UI::Text*, countdownText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, pausePanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, pauseBackground, Tarmic::kFieldPublic)
        // This window's time scale of 0 is in force.
        TARMIC_FIELD(bool, holdingTime, Tarmic::kFieldPrivate)
        // The time scale in force when the window opened: a tutorial step that stopped time keeps it
        // stopped after the countdown.
        TARMIC_FIELD(float, resumeScale, Tarmic::kFieldPrivate)
        // The window that holds time now, if any.
        TARMIC_STATIC_FIELD(PauseMenu*, s_Holding, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Resume)
        TARMIC_METHOD(OnHomeClicked)
        TARMIC_METHOD(CountdownRoutine)

        // The pause controls shown, the countdown hidden, time stopped.
        void OnEnable();
        void OnDisable();
        void Update();
        // The close clip and a countdown; a second one while one runs only writes the same label.
        void Resume();
        void OnHomeClicked();
        System::Collections::IEnumerator* CountdownRoutine();
        // Time runs again at the scale it had when the window opened, and the window no longer
        // holds it.
        void ReleaseTime();
        void ShowCountdown(bool counting);
        // The time scale play goes on at: while a pause window holds time it is what the countdown
        // restores (a step that gives time back while the game is paused leaves it paused), else it
        // is set at once.
        static void SetPlayTimeScale(float scale);
    };
}

TARMIC_EXTERN_TABLE(Game::PauseCountdownRoutine)
TARMIC_EXTERN_TABLE(Game::PauseMenu)

// A routine of steps on scaled game time: each frame it is resumed, a step waits until its time
// has passed since it began. The batch-mode player resumes it after the Update behaviours.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct TimedRoutine : TarmicObject
    {
        TARMIC_CLASS(TimedRoutine, TarmicObject, "Game", "TimedRoutine", Tarmic::kTypeAbstract)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(int32_t, step, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, stepStart, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        TarmicObject* get_Current() { return nullptr; }
        void Reset() { step = 0; }
        // Moves to the next step, which starts now.
        void Next();
        bool Waited(float seconds);
        // Starts the routine as a coroutine of the behaviour.
        static void Run(OrvixEngine::TarmicBehaviour* host, TimedRoutine* routine);
    };
}

TARMIC_EXTERN_TABLE(Game::TimedRoutine)

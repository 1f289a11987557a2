// Timed routine steps.
#include "Scripts/Game/Play/TimedRoutine.h"

#include "Scripts/Engine/Time.h"

namespace Game
{
    void TimedRoutine::Next()
    {
        ++step;
        stepStart = OrvixEngine::Time::get_time();
    }

    bool TimedRoutine::Waited(float seconds)
    {
        return OrvixEngine::Time::get_time() - stepStart >= seconds;
    }

    void TimedRoutine::Run(OrvixEngine::TarmicBehaviour* host, TimedRoutine* routine)
    {
        host->StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(routine)));
    }
}

TARMIC_DEFINE_TABLE(Game::TimedRoutine)

#include "Scripts/Game/Rink/EndOfFrameRoutine.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Engine/YieldInstructions.h"

namespace Game
{
    TarmicObject* EndOfFrameRoutine::get_Current()
    {
        return step == 1 ? Tarmic::ObjectNew(OrvixEngine::WaitForEndOfFrame::Class()) : nullptr;
    }
}

TARMIC_DEFINE_TABLE(Game::EndOfFrameRoutine)

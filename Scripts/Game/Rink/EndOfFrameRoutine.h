// A routine whose second step waits for the end of the frame: the pieces' set-up that must see the
// frame's placement done first.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    struct EndOfFrameRoutine : TimedRoutine
    {
        TARMIC_CLASS(EndOfFrameRoutine, TimedRoutine, "Game", "EndOfFrameRoutine", Tarmic::kTypeAbstract)
        TARMIC_METHOD(get_Current, Tarmic::kOverride)

        // The end of the frame after the first step; the next frame after the others.
        TarmicObject* get_Current();
    };
}

TARMIC_EXTERN_TABLE(Game::EndOfFrameRoutine)

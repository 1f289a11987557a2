// The colour the run's screen fades pass to the persistent overlay.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    struct FadeColour : TarmicObject
    {
        TARMIC_CLASS(FadeColour, TarmicObject, "Game", "FadeColour", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(OrvixEngine::Color, colour, Tarmic::kFieldPublic)
        TARMIC_STATIC_CONSTRUCTOR(Initialise)

        static void Initialise() { colour = OrvixEngine::Color::Make(0.52f, 0.78f, 0.88f, 1.0f); }
        // For native callers, which do not pass through the class initialiser.
        static OrvixEngine::Color Colour()
        {
            static const bool initialised = (Initialise(), true);
            (void)initialised;
            return colour;
        }
    };
}

TARMIC_EXTERN_TABLE(Game::FadeColour)

// Turns an object while the player drags across the screen: only the horizontal part of a drag
// counts, scaled by the screen width and the frame time.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    struct DragRotator : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(DragRotator, OrvixEngine::TarmicBehaviour, "Game", "DragRotator")
        // Local to the object's current rotation.
        TARMIC_FIELD(OrvixEngine::Vector3, axis, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, speed, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, invert, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector2, lastPointer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, dragging, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Update)

        void Construct();
        // The frame of the press only remembers the pointer; a drag across the whole screen in a
        // frame of 1/60 s turns about 83 degrees at speed 1.
        void Update();
    };
}

TARMIC_EXTERN_TABLE(Game::DragRotator)

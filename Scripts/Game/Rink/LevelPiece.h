// A piece of the rink: its difficulty bucket, its length along the track and how long the factory
// holds it back after handing it out; the piece types fill the two hooks.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct LevelPiece : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LevelPiece, OrvixEngine::TarmicBehaviour, "Game", "LevelPiece")
        TARMIC_FIELD(int32_t, bucketIndex, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, pieceLength, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, reuseGap, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(OnReuse, Tarmic::kVirtual)
        TARMIC_METHOD(OnCreate, Tarmic::kVirtual)

        void Construct() { pieceLength = 2.0f; }
        // Each time a pooled piece is handed out again.
        void OnReuse() {}
        // Once, right after a new instance is made.
        void OnCreate() {}

        // The piece's own hooks, overrides included.
        static void NotifyReuse(LevelPiece* piece);
        static void NotifyCreate(LevelPiece* piece);
    };
}

TARMIC_EXTERN_TABLE(Game::LevelPiece)

// The vehicle that trails the character at a gap along x, closes in when the character stands still
// late in a run and crushes it on contact. Its engine loop grows louder as the gap closes.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    struct PlayerController;
    struct MovingSoundSource;

    // Five seconds of real time: the vehicle rolls on past the crushed character; once the first
    // second is over, a revived character has it put back behind every frame.
    struct VehicleCrushRoutine : TimedRoutine
    {
        TARMIC_CLASS(VehicleCrushRoutine, TimedRoutine, "Game", "VehicleCrushRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(MovingSoundSource*, vehicle, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, startTime, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct MovingSoundSource : ContactTarget
    {
        TARMIC_CLASS(MovingSoundSource, ContactTarget, "Game", "MovingSoundSource")
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, followRate, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, gapRate, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, stopSpeed, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, maxGap, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, gap, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::AudioSource*, loopSource, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, firstPlay, Tarmic::kFieldPrivate)
        // How long the closing vehicle has been in the camera's view; it holds its gap there until a
        // second has passed, so that what crushes the character is seen coming.
        TARMIC_FIELD(float, shownTime, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(StartCrush)
        TARMIC_METHOD(ResetBehindPlayer)

        void Construct();
        void Start();
        void Update();
        void StartCrush();
        // Its front (the end toward the character) inside the main camera's view.
        bool InView();
        static constexpr float kWarningSeconds = 1.0f;
        // From its position to its front, along the rink.
        static constexpr float kFrontReach = 1.3f;
        static constexpr float kFrontHeight = 1.0f;
        // The share of the view at each edge that does not count as in view.
        static constexpr float kViewMargin = 0.1f;
        // Stops its tweens and stands maxGap behind the character on the character's line.
        void ResetBehindPlayer();
    };
}

TARMIC_EXTERN_TABLE(Game::VehicleCrushRoutine)
TARMIC_EXTERN_TABLE(Game::MovingSoundSource)

// Obstacles that hop in place: the swaying props hop in short series and turn at the end of each,
// the show-hide one vanishing when hit; the mover jumps up tumbling at random intervals.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    // What the two series props share: their body and its hop.
    struct HoppingProp : ContactTarget
    {
        TARMIC_CLASS(HoppingProp, ContactTarget, "Game", "HoppingProp", Tarmic::kTypeAbstract)
        TARMIC_FIELD(OrvixEngine::GameObject*, body, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hopHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hopTime, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)

        void Construct();
        // From the rest pose at a random quarter turn, a new series; the body shown first when asked.
        void BeginSeries(bool showBody);
        void StartSeries();
    };

    // One or two plain hops a quarter second apart, then a hop with a turn; then the next series.
    struct HopSeriesRoutine : TimedRoutine
    {
        TARMIC_CLASS(HopSeriesRoutine, TimedRoutine, "Game", "HopSeriesRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(HoppingProp*, prop, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, hops, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, done, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct RandomWaveProp : HoppingProp
    {
        TARMIC_CLASS(RandomWaveProp, HoppingProp, "Game", "RandomWaveProp")
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(Begin)

        void OnEnable() { Begin(); }
        void Begin() { BeginSeries(false); }
    };

    struct RandomShowHideProp : HoppingProp
    {
        TARMIC_CLASS(RandomShowHideProp, HoppingProp, "Game", "RandomShowHideProp")
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(Begin)
        TARMIC_METHOD(OnHit, Tarmic::kOverride)

        void OnEnable() { Begin(); }
        // Shows the body again before the series starts.
        void Begin() { BeginSeries(true); }
        // The hit sound, then the body vanishes until the prop is enabled again.
        void OnHit();
    };

    // Jumps up at random intervals, tumbling, and shows its hit effect after landing.
    struct RandomMover : ContactTarget
    {
        TARMIC_CLASS(RandomMover, ContactTarget, "Game", "RandomMover")
        TARMIC_FIELD(OrvixEngine::GameObject*, body, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, minInterval, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, maxInterval, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, jumpHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, restHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, countdown, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnDisable)

        void Start();
        void Update();
        void OnDisable();
    };

    struct MoverHopRoutine : TimedRoutine
    {
        TARMIC_CLASS(MoverHopRoutine, TimedRoutine, "Game", "MoverHopRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(RandomMover*, mover, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };
}

TARMIC_EXTERN_TABLE(Game::HoppingProp)
TARMIC_EXTERN_TABLE(Game::HopSeriesRoutine)
TARMIC_EXTERN_TABLE(Game::RandomWaveProp)
TARMIC_EXTERN_TABLE(Game::RandomShowHideProp)
TARMIC_EXTERN_TABLE(Game::RandomMover)
TARMIC_EXTERN_TABLE(Game::MoverHopRoutine)

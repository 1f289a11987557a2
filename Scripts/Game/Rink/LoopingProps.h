// Props that animate for as long as they are enabled, with tweens and routines that start afresh
// from their rest pose on every enable: a pooled piece restarts them each time it is reused.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    // A walker that circles a unit square clockwise, a quarter turn at each corner, beside a hoverer
    // that bobs up and down.
    struct LoopingPropMover : ContactTarget
    {
        TARMIC_CLASS(LoopingPropMover, ContactTarget, "Game", "LoopingPropMover")
        TARMIC_FIELD(OrvixEngine::GameObject*, walker, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, hoverer, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hoverHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hoverTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, legTime, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)

        void Construct();
        void OnEnable();
        void OnDisable();
        void StartSquare();
    };

    struct SquareRoutine : TimedRoutine
    {
        TARMIC_CLASS(SquareRoutine, TimedRoutine, "Game", "SquareRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(LoopingPropMover*, mover, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, corner, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // A body that hovers above its rest height at a random quarter turn.
    struct TweenPatrol : ContactTarget
    {
        TARMIC_CLASS(TweenPatrol, ContactTarget, "Game", "TweenPatrol")
        TARMIC_FIELD(OrvixEngine::GameObject*, body, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hoverHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hoverTime, Tarmic::kFieldPublic)
        // Kept for the scenes' data; the patrol reads it nowhere.
        TARMIC_FIELD(float, patrolRange, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, restY, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)

        void Construct();
        void Awake();
        void OnEnable();
        void OnDisable();
    };

    // A hovering body that turns to a random quarter every one or two seconds.
    struct RandomRotateLoop : ContactTarget
    {
        TARMIC_CLASS(RandomRotateLoop, ContactTarget, "Game", "RandomRotateLoop")
        TARMIC_FIELD(OrvixEngine::GameObject*, body, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hoverHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hoverTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, restY, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)

        void Construct();
        void Awake();
        void OnEnable();
        void OnDisable();
        void StartTurn();
    };

    struct TurnRoutine : TimedRoutine
    {
        TARMIC_CLASS(TurnRoutine, TimedRoutine, "Game", "TurnRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(RandomRotateLoop*, loop, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, pause, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // Items that sway along z, each a quarter second after the one before.
    struct TweenBackAndForth : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TweenBackAndForth, OrvixEngine::TarmicBehaviour, "Game", "TweenBackAndForth")
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, items, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, swayDistance, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, swayTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, restZ, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)

        void Construct();
        // The rest depth of the first item; without items it logs an error and the prop stands still.
        void Awake();
        void OnEnable();
        void OnDisable();
    };
}

TARMIC_EXTERN_TABLE(Game::LoopingPropMover)
TARMIC_EXTERN_TABLE(Game::SquareRoutine)
TARMIC_EXTERN_TABLE(Game::TweenPatrol)
TARMIC_EXTERN_TABLE(Game::RandomRotateLoop)
TARMIC_EXTERN_TABLE(Game::TurnRoutine)
TARMIC_EXTERN_TABLE(Game::TweenBackAndForth)

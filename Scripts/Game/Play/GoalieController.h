// A goal with its goalie: four corner shutters (two a side, upper and lower) that open at angle 0
// and close at ±90 degrees, two aim points, and the goalie's body that dives toward the decoy side.
// The upper shutters turn about their local x, the lower ones about the vertical.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    struct GoalieController;

    // Closes the corners, shows them one after another, and closes them again.
    struct GoalieIntroRoutine : TimedRoutine
    {
        TARMIC_CLASS(GoalieIntroRoutine, TimedRoutine, "Game", "GoalieIntroRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(GoalieController*, goalie, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct GoalieController : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(GoalieController, OrvixEngine::TarmicBehaviour, "Game", "GoalieController")
        TARMIC_FIELD(OrvixEngine::Component*, upperA, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, lowerA, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, upperB, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, lowerB, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, body, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, aimA, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, aimB, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, goalEffect, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, chosenAim, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Transform*, decoyAim, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, openUpper, Tarmic::kFieldPrivate)
        TARMIC_METHOD(GetChosenAim)
        TARMIC_METHOD(GetDecoyAim)
        TARMIC_METHOD(SetDecoyAim)
        TARMIC_METHOD(GetOpenUpper)
        TARMIC_METHOD(StartGuard)
        TARMIC_METHOD(CloseCorners)
        TARMIC_METHOD(OpenRandomCorner)
        TARMIC_METHOD(Dive)
        TARMIC_METHOD(StartIntro)

        OrvixEngine::Transform* GetChosenAim() { return chosenAim; }
        OrvixEngine::Transform* GetDecoyAim() { return decoyAim; }
        void SetDecoyAim(OrvixEngine::Transform* aim) { decoyAim = aim; }
        int32_t GetOpenUpper() { return openUpper; }
        // The guard pose of the goalie's character animator (on the goal or below it).
        void StartGuard();
        void CloseCorners();
        // Picks a side and one of its corners to open; the other side becomes the decoy.
        void OpenRandomCorner();
        // The body moves to the decoy's depth only, then the dive fires.
        void Dive();
        void StartIntro();

        // Shutter tweens: out cubic, closing over 0.25 s, opening over 0.15 s.
        static void Close(OrvixEngine::Component* shutter, OrvixEngine::Vector3 closed);
        static void Open(OrvixEngine::Component* shutter);
    };
}

TARMIC_EXTERN_TABLE(Game::GoalieIntroRoutine)
TARMIC_EXTERN_TABLE(Game::GoalieController)

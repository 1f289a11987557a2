// The start-up scene's loading screen: a scene loader whose wake-up runs the game's one-time
// start-up, pops its two parts in, and two seconds after its show began loads the next level.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    struct LoadingScreen;

    struct LoadingShowRoutine : TimedRoutine
    {
        TARMIC_CLASS(LoadingShowRoutine, TimedRoutine, "Game", "LoadingShowRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(LoadingScreen*, screen, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        // A step routine starts over only by being made again.
        TARMIC_METHOD(Reset, Tarmic::kOverride)

        bool MoveNext();
        void Reset();
    };

    struct LoadingScreen : SceneLoader
    {
        TARMIC_CLASS(LoadingScreen, SceneLoader, "Game", "LoadingScreen")
        TARMIC_FIELD(TarmicString*, levelName, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, firstPart, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, secondPart, Tarmic::kFieldPublic)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(ShowRoutine)

        static constexpr float kPopTime = 0.5f;
        static constexpr int32_t kPopEase = Tween::kEaseCubicOut;
        // From the start of the show, whatever the pop-in.
        static constexpr float kShowTime = 2.0f;

        // The scene loader's wake-up, then both parts at nothing.
        void Awake();
        void Start();
        LoadingShowRoutine* ShowRoutine();
        void PopIn();
    };
}

TARMIC_EXTERN_TABLE(Game::LoadingShowRoutine)
TARMIC_EXTERN_TABLE(Game::LoadingScreen)

// Every scene's main object: its wake-up makes it the current loader and, once an application run,
// performs the game's one-time start-up. It loads scenes by name and reloads the current one. The
// first scene's loader goes on to the loading scene, whose screen loads the play scene; the level
// spawner lays out the level's rows.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    struct SceneLoader : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SceneLoader, OrvixEngine::TarmicBehaviour, "Game", "SceneLoader")
        TARMIC_STATIC_FIELD(SceneLoader*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(bool, initialised, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(GetInstance)
        TARMIC_METHOD(LoadScene)
        TARMIC_METHOD(ReloadScene)
        TARMIC_METHOD(ResetStartup)
        TARMIC_METHOD(IsInitialised)

        // Becomes the current loader; the first wake-up of the run (or the first after
        // ResetStartup) performs the start-up; every one refreshes the social data and caches an ad.
        void Awake();
        static SceneLoader* GetInstance();
        // The current loader when it is a T, else null.
        template<class T>
        static T* Get()
        {
            SceneLoader* instance = GetInstance();
            return instance != nullptr && Tarmic::ClassIsSubclassOf(instance->m_Class, T::Class()) ? static_cast<T*>(instance) : nullptr;
        }
        static void LoadScene(TarmicString* name);
        static void ReloadScene();
        static void ResetStartup() { initialised = false; }
        static bool IsInitialised() { return initialised; }
        // The start-up's steps in their order. Each runs apart: one that raises is logged by its
        // name and the others still run.
        static void RunStartup();
    };

    // Waits a frame, then loads the loading scene.
    struct StartupLoadRoutine : TimedRoutine
    {
        TARMIC_CLASS(StartupLoadRoutine, TimedRoutine, "Game", "StartupLoadRoutine", Tarmic::kTypeSealed)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct StartupSceneLoader : SceneLoader
    {
        TARMIC_CLASS(StartupSceneLoader, SceneLoader, "Game", "StartupSceneLoader")
        TARMIC_METHOD(Start)
        void Start();
    };

    // One object with a row layout per row of the level builder's layout, 100 units below the ice at
    // the row's start.
    struct LevelSpawner : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LevelSpawner, OrvixEngine::TarmicBehaviour, "Game", "LevelSpawner")
        TARMIC_METHOD(Start)

        static constexpr float kRowDepth = -100.0f;

        void Start();
    };
}

TARMIC_EXTERN_TABLE(Game::SceneLoader)
TARMIC_EXTERN_TABLE(Game::StartupLoadRoutine)
TARMIC_EXTERN_TABLE(Game::StartupSceneLoader)
TARMIC_EXTERN_TABLE(Game::LevelSpawner)

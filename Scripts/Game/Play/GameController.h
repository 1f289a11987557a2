// The play scene's controller: it holds the scene's cameras, the character, the control HUD and the
// read-outs, checks at start that the scene set every one of them, brings the scene to its resting
// state before a run (run camera on, read-outs written, the character halted at its start) and
// offers the waits on real time that the flows use while time stands still.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/UI/Core/Text.h"

namespace OrvixEngine
{
    struct Coroutine;
}

namespace Game
{
    struct GameController : SceneLoader
    {
        TARMIC_CLASS(GameController, SceneLoader, "Game", "GameController")
        TARMIC_FIELD(OrvixEngine::Camera*, runCamera, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Behaviour*, goalieCamera, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Behaviour*, enemyCamera, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Behaviour*, crashCamera, Tarmic::kFieldPublic)
        // The character; the crossing skaters watch it.
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_FIELD(ControlHud*, hud, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, controlHint, Tarmic::kFieldPublic)
        TARMIC_FIELD(PointsPopup*, pointsPopup, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, distanceText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, coinsText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, piecesRoot, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintPanel*, hintPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, runTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, runStarted, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, runOver, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, distance, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GoalieController*, currentGoalie, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EnemyController*, currentEnemy, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, newRecord, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(UseRunCamera)
        TARMIC_METHOD(UseCrashCamera)
        TARMIC_METHOD(SetDistanceText)
        TARMIC_METHOD(GetCoins)
        TARMIC_METHOD(SetCoins)
        TARMIC_METHOD(IsRunStarted)
        TARMIC_METHOD(IsRunOver)
        TARMIC_METHOD(WaitRealtime)
        TARMIC_METHOD(RewardDuration)
        TARMIC_METHOD(PlaceFormationRoutine)

        void Start();
        // The run camera on, the other three off, the enemy camera's follower on.
        void UseRunCamera();
        // The crash camera on, the other three off, its follower off.
        void UseCrashCamera();
        void SetDistanceText(int32_t value);
        int32_t GetDistance() { return distance; }
        int32_t GetCoins();
        void SetCoins(int32_t value);
        bool IsRunStarted() { return runStarted; }
        bool IsRunOver() { return runOver; }
        // A wait of that many seconds of unscaled time, started on this behaviour for a routine to
        // yield on.
        OrvixEngine::Coroutine* WaitRealtime(float seconds);
        // Seconds of reward an encounter grants: a draw from the character's range, the bonus when the
        // store holds its flag, scaled for a reward character by its variant.
        float RewardDuration();
        // Sixteen of the prefab placer's prefabs, one every 0.375 s, at random among five points a
        // unit above the ice: across the depths -3 to 3 at the centre's x, or along x 2 beyond it.
        void PlaceFormationRoutine(OrvixEngine::Vector3 centre, bool alongDepth);
        // Logs every scene reference that is not set, by its field name; true when all are.
        bool HasAllReferences();

    private:
        // Only the camera given stays on.
        void UseCamera(OrvixEngine::Behaviour* active);
    };

    struct FormationRoutine : TimedRoutine
    {
        TARMIC_CLASS(FormationRoutine, TimedRoutine, "Game", "FormationRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(OrvixEngine::Vector3, centre, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, alongDepth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, placed, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        static constexpr int32_t kCount = 16;
        static constexpr float kGap = 6.0f / kCount;

        bool MoveNext();
        OrvixEngine::Vector3 SpawnPoint(int32_t index);
    };

    // A wait on unscaled time: it ends while the time scale is 0.
    struct RealtimeWait : TarmicObject
    {
        TARMIC_CLASS(RealtimeWait, TarmicObject, "Game", "RealtimeWait", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(float, seconds, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, elapsed, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        static RealtimeWait* New(float seconds);
        TarmicObject* get_Current() { return nullptr; }
        bool MoveNext();
        void Reset() { elapsed = 0.0f; }
    };
}

// The pieces that carry an enemy: they remember its pose a frame after they are made and, each time
// the factory hands them out again, bring it back there and send it round its path anew. A skater
// piece also stops its crossing skater and arms it again.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Rink/EndOfFrameRoutine.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/Game/Rink/LevelPiece.h"

namespace Game
{
    struct EnemyPiece : LevelPiece
    {
        TARMIC_CLASS(EnemyPiece, LevelPiece, "Game", "EnemyPiece")
        TARMIC_FIELD(OrvixEngine::Vector3, savedPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Quaternion, savedRotation, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EnemyController*, enemy, Tarmic::kFieldPrivate)
        TARMIC_METHOD(GetEnemy)
        TARMIC_METHOD(OnCreate, Tarmic::kOverride)
        TARMIC_METHOD(OnReuse, Tarmic::kOverride)
        TARMIC_METHOD(CreateReuseRoutine, Tarmic::kVirtual)

        // The cached enemy while it lives, else the first one on the piece or its active children.
        EnemyController* GetEnemy();
        void OnCreate();
        void OnReuse();
        TimedRoutine* CreateReuseRoutine();
        OrvixEngine::Vector3 SavedPosition() { return savedPosition; }
        OrvixEngine::Quaternion SavedRotation() { return savedRotation; }
        void RememberPose();
    };

    struct SkaterPiece : EnemyPiece
    {
        TARMIC_CLASS(SkaterPiece, EnemyPiece, "Game", "SkaterPiece")
        TARMIC_METHOD(OnReuse, Tarmic::kOverride)
        void OnReuse();
    };

    // Two ends of frames after the piece is made: the enemy's pose, then its patrol.
    struct EnemyCreateRoutine : TimedRoutine
    {
        TARMIC_CLASS(EnemyCreateRoutine, TimedRoutine, "Game", "EnemyCreateRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(EnemyPiece*, piece, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kOverride)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        TarmicObject* get_Current();
        bool MoveNext();
    };

    // At once: the enemy back, collider on, at its pose; at the end of the frame its patrol anew.
    struct EnemyReuseRoutine : EndOfFrameRoutine
    {
        TARMIC_CLASS(EnemyReuseRoutine, EndOfFrameRoutine, "Game", "EnemyReuseRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(EnemyPiece*, piece, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };
}

TARMIC_EXTERN_TABLE(Game::EnemyPiece)
TARMIC_EXTERN_TABLE(Game::SkaterPiece)
TARMIC_EXTERN_TABLE(Game::EnemyCreateRoutine)
TARMIC_EXTERN_TABLE(Game::EnemyReuseRoutine)

// The goalie's rink piece: it remembers where the goalie's body stood once the piece was made, and
// on every reuse puts it back and switches the colliders of its goal on again.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Rink/EndOfFrameRoutine.h"
#include "Scripts/Game/Rink/LevelPiece.h"

namespace Game
{
    struct ChildColliderToggler : LevelPiece
    {
        TARMIC_CLASS(ChildColliderToggler, LevelPiece, "Game", "ChildColliderToggler")
        TARMIC_FIELD(OrvixEngine::Vector3, savedBodyPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GoalieController*, goalie, Tarmic::kFieldPrivate)
        TARMIC_METHOD(GetGoalie)
        TARMIC_METHOD(OnCreate, Tarmic::kOverride)
        TARMIC_METHOD(OnReuse, Tarmic::kOverride)

        // The cached goalie while it lives, else the first one on the piece or its active children.
        GoalieController* GetGoalie();
        void OnCreate();
        void OnReuse();
        OrvixEngine::Vector3 SavedBodyPosition() { return savedBodyPosition; }
    };

    // At the end of the piece's first frame: the goalie's body position.
    struct GoaliePieceCreateRoutine : EndOfFrameRoutine
    {
        TARMIC_CLASS(GoaliePieceCreateRoutine, EndOfFrameRoutine, "Game", "GoaliePieceCreateRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(ChildColliderToggler*, piece, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };
}

TARMIC_EXTERN_TABLE(Game::ChildColliderToggler)
TARMIC_EXTERN_TABLE(Game::GoaliePieceCreateRoutine)

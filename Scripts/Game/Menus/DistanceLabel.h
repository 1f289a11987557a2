// A friend's marker on the rink: a piece whose two text meshes, the label and its shadow, show
// the friend's name over the distance they reached.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Game/Rink/LevelPiece.h"

namespace Game
{
    struct DistanceLabel : LevelPiece
    {
        TARMIC_CLASS(DistanceLabel, LevelPiece, "Game", "DistanceLabel")
        TARMIC_FIELD(OrvixEngine::TextMesh*, labelText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::TextMesh*, shadowText, Tarmic::kFieldPublic)
        TARMIC_METHOD(SetLabel)

        // Both meshes: the caption, the separator, the decimal distance. A marker without its meshes
        // (a bare piece of the level builder's) shows nothing and still takes its place.
        void SetLabel(TarmicString* caption, int32_t distance);
    };
}

TARMIC_EXTERN_TABLE(Game::DistanceLabel)

// A friend's marker on the rink: a piece whose two text meshes show the friend's name and the
// distance they reached. The menus' own label fills in its look.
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
        TARMIC_FIELD(OrvixEngine::TextMesh*, nameText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::TextMesh*, distanceText, Tarmic::kFieldPublic)
        TARMIC_METHOD(SetLabel)

        // The name, and the distance in its decimal text; a text mesh that is not set shows nothing.
        void SetLabel(TarmicString* name, int32_t distance);
    };
}

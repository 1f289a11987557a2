// What the showcase's scenarios look for after a spawn: the live copies of an effect.
#pragma once

#include <string>
#include <vector>

#include "Scripts/Engine/GameObject.h"

namespace GamePlayer
{
    // The live copies ("<name>(Clone)") of the named effect, in the order of their instance IDs.
    std::vector<OrvixEngine::GameObject*> LiveEffectCopies(const std::string& name);
}

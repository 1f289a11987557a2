// The run's effects (a smash, a goal, a hit, a picked-up coin, the skater's spray) through the
// scene's effect pool: a prefab is preloaded there on its first show, and each later show hands out
// a waiting copy instead of making one.
#pragma once

#include <cstdint>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    // The copies the pool makes of a run effect on its first show.
    inline constexpr int32_t kPooledRunEffectCopies = 6;

    // Shows the effect at the point, or under the parent at its origin when one is given: the pool's
    // next copy of the prefab when a pool is ready (the prefab preloaded there first when the pool
    // has none of it), else a new copy. A copy shown under a parent goes when the parent goes; the
    // pool then makes new copies in its turns. Null when the prefab is null or nothing was shown.
    OrvixEngine::GameObject* ShowRunEffect(OrvixEngine::GameObject* prefab, const OrvixEngine::Vector3& at, OrvixEngine::Transform* parent = nullptr);

    // Where the skater's spray is found in the resources: a looping system that clears itself away
    // once stopped.
    inline constexpr const char* kSkateSprayPath = "Effects/Run/SkateSpray";

    // A looping effect under the parent, standing where the prefab's own transform puts it there (the
    // spray low behind the blades, thrown backwards): a copy from the pool as ShowRunEffect hands
    // them out. Null when the prefab or the parent is null or nothing was shown.
    OrvixEngine::GameObject* ShowLoopingEffect(OrvixEngine::GameObject* prefab, OrvixEngine::Transform* parent);
    // Stops the shown copy's emission; its particles live out their time, and then the copy goes
    // back to the pool (or away, when it is no pool's).
    void StopLoopingEffect(OrvixEngine::GameObject* shown);
}

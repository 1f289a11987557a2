// The procedural-texture system's slot. This build has no procedural textures, so the slot stays
// null and the player loop skips its update; the module that brings them installs itself here.
#pragma once

#include <cstdint>

class SubstanceSystem
{
public:
    virtual ~SubstanceSystem();
    // Mode 0 is the player loop's per-frame update.
    virtual void Update(int32_t mode) = 0;
};

SubstanceSystem* GetSubstanceSystem();
// The caller keeps ownership; null empties the slot.
void SetSubstanceSystem(SubstanceSystem* system);

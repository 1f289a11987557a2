// The procedural-texture system's slot.
#include "Runtime/Textures/SubstanceSystem.h"

namespace
{
    // Starts null; installing another system only overwrites the pointer, so the replaced one is
    // never deleted here.
    SubstanceSystem* s_SubstanceSystem = nullptr;
}

SubstanceSystem::~SubstanceSystem()
{
}

SubstanceSystem* GetSubstanceSystem()
{
    return s_SubstanceSystem;
}

void SetSubstanceSystem(SubstanceSystem* system)
{
    s_SubstanceSystem = system;
}

// The realtime GI inputs that the periphery supplies: albedo and emission renders, the ambient
// environment and the scene's lights. Until they exist these steps send the kit nothing, so the
// kit solves with what it was given directly (tests feed it an environment through the update
// manager).
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"

bool EnlightenRuntimeManager::RenderSystemAlbedo(const Hash128&, bool, bool)
{
    return false;
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
}

void EnlightenRuntimeManager::UpdateLights()
{
}

bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128&)
{
    return false;
}

bool EnlightenRuntimeManager::UpdateRendererEmission(BaseRenderer&, const ColorRGBAf&)
{
    return false;
}

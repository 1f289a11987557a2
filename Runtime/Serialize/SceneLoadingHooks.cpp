// The scene-loading hook table.
#include "Runtime/Serialize/SceneLoadingHooks.h"

namespace
{
    SceneLoadingHooks s_Hooks;
}

void SetSceneLoadingHooks(const SceneLoadingHooks& hooks)
{
    s_Hooks = hooks;
}

const SceneLoadingHooks& GetSceneLoadingHooks()
{
    return s_Hooks;
}

std::string GetLevelFileNameForBuildIndex(int32_t buildIndex)
{
    return s_Hooks.getLevelFileName != nullptr ? s_Hooks.getLevelFileName(buildIndex) : std::string();
}

int32_t GetBuildIndexForSceneName(const char* sceneName)
{
    return s_Hooks.getBuildIndexForSceneName != nullptr && sceneName != nullptr ? s_Hooks.getBuildIndexForSceneName(sceneName) : -1;
}

void FinishQueuedTextureUploads()
{
    if (s_Hooks.finishQueuedTextureUploads != nullptr)
        s_Hooks.finishQueuedTextureUploads();
}

bool IsProceduralSystemBusy()
{
    return s_Hooks.isProceduralSystemBusy != nullptr && s_Hooks.isProceduralSystemBusy();
}

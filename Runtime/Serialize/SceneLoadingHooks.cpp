// The scene-loading hook table.
#include "Runtime/Serialize/SceneLoadingHooks.h"

namespace
{
    // Every entry starts as null, so the functions below give their empty answers until a table is
    // set.
    SceneLoadingHooks s_SceneLoadingHooks;
}

void SetSceneLoadingHooks(const SceneLoadingHooks& hooks)
{
    // The whole table is replaced, not merged: an entry left null in the new table drops the
    // earlier one.
    s_SceneLoadingHooks = hooks;
}

const SceneLoadingHooks& GetSceneLoadingHooks()
{
    return s_SceneLoadingHooks;
}

std::string GetLevelFileNameForBuildIndex(int32_t buildIndex)
{
    return s_SceneLoadingHooks.getLevelFileName != nullptr ? s_SceneLoadingHooks.getLevelFileName(buildIndex) : std::string();
}

int32_t GetBuildIndexForSceneName(const char* sceneName)
{
    // Both the entry and the name are tested first, so a null name answers -1 without reaching the
    // hook.
    return s_SceneLoadingHooks.getBuildIndexForSceneName != nullptr && sceneName != nullptr ? s_SceneLoadingHooks.getBuildIndexForSceneName(sceneName) : -1;
}

void FinishQueuedTextureUploads()
{
    if (s_SceneLoadingHooks.finishQueuedTextureUploads != nullptr)
        s_SceneLoadingHooks.finishQueuedTextureUploads();
}

bool IsProceduralSystemBusy()
{
    return s_SceneLoadingHooks.isProceduralSystemBusy != nullptr && s_SceneLoadingHooks.isProceduralSystemBusy();
}

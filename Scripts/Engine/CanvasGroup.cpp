// CanvasGroup's script members.
#include "Scripts/Engine/CanvasGroup.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Forwards the group's properties to the engine through internal calls and caches none of
    // them. IsLocationValid is the exception: it makes no call of its own but answers through
    // get_blocksRaycasts, so a group with that flag off rejects every point.
    float CanvasGroup::get_alpha() { return CallInternal<InternalCalls::CanvasGroup_get_alpha>(this); }
    void CanvasGroup::set_alpha(float value) { CallInternal<InternalCalls::CanvasGroup_set_alpha>(this, value); }
    bool CanvasGroup::get_interactable() { return CallInternal<InternalCalls::CanvasGroup_get_interactable>(this); }
    bool CanvasGroup::get_blocksRaycasts() { return CallInternal<InternalCalls::CanvasGroup_get_blocksRaycasts>(this); }
    bool CanvasGroup::get_ignoreParentGroups() { return CallInternal<InternalCalls::CanvasGroup_get_ignoreParentGroups>(this); }
    // The parameters are unnamed because they are not used, but they must stay, since the
    // signature is the one RaycastFilter's callers expect.
    bool CanvasGroup::IsLocationValid(Vector2, Camera*) { return get_blocksRaycasts(); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::CanvasGroup)

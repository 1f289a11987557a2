// OrvixEngine.CanvasGroup: a subtree's fade and its interactable and blocks-raycasts flags.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/RaycastFilter.h"

namespace OrvixEngine
{
    struct CanvasGroup : Behaviour
    {
        TARMIC_CLASS(CanvasGroup, Behaviour, "OrvixEngine", "CanvasGroup", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(RaycastFilter)
        TARMIC_METHOD(get_alpha)
        TARMIC_METHOD(set_alpha)
        TARMIC_METHOD(get_interactable)
        TARMIC_METHOD(get_blocksRaycasts)
        TARMIC_METHOD(get_ignoreParentGroups)
        TARMIC_METHOD(IsLocationValid, Tarmic::kVirtual)

        float get_alpha();
        // Kept within 0..1; an unchanged value tells nobody.
        void set_alpha(float value);
        bool get_interactable();
        bool get_blocksRaycasts();
        bool get_ignoreParentGroups();
        // The blocks-raycasts flag, wherever the point is.
        bool IsLocationValid(Vector2 screenPoint, Camera* eventCamera);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::CanvasGroup)

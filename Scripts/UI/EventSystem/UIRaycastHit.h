// One hit of a UI raycast: what was hit, by which raycaster, and the values hits are ranked by.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Core/UIComponent.h"

namespace OrvixEngine::UI
{
    struct RaycasterBase;

    struct UIRaycastHit
    {
        // The raycaster is declared as the component base: the raycaster's class takes lists of
        // hits, so it comes after this record.
        TARMIC_STRUCT(UIRaycastHit, "OrvixEngine.UI.Events", "UIRaycastHit")
        TARMIC_FIELD(GameObject*, hitObject, Tarmic::kFieldPublic)
        TARMIC_FIELD(UIComponent*, raycaster, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, distance, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, index, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, depth, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, sortingLayer, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, sortingOrder, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector3, worldPosition, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector3, worldNormal, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector2, screenPosition, Tarmic::kFieldPublic)
        TARMIC_METHOD(get_isValid)
        TARMIC_METHOD(Clear)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        RaycasterBase* GetRaycaster() const;
        // Both the raycaster and the hit object are alive.
        bool get_isValid();
        // Every field zero, except the normal, which points up.
        void Clear();
        // Empty for an invalid hit; else one labelled line per value.
        TarmicString* ToString();
        TarmicString* Describe() { return ToString(); }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::UIRaycastHit)

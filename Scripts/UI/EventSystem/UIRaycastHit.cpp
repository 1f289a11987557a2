// The hit record's validity, clearing and description.
#include "Scripts/UI/EventSystem/UIRaycastHit.h"

#include <cstdio>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/UI/EventSystem/RaycasterBase.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Tells whether a hit still refers to live objects, resets it and describes it as text.
        // The raycaster and the hit object can be destroyed after the hit was stored, so validity
        // is worked out on each call and not kept. The description relies on that test before it
        // goes through the raycaster.
        std::string HitNameOf(Object* object)
        {
            return Object::OpImplicit(object) ? Tarmic::StringToUTF8(object->GetName()) : std::string("null");
        }

        std::string VectorText(float x, float y, float z)
        {
            char text[96];
            std::snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f)", double(x), double(y), double(z));
            return text;
        }
    }

    // The cast needs the complete raycaster class, included only here; a null raycaster stays
    // null.
    RaycasterBase* UIRaycastHit::GetRaycaster() const { return static_cast<RaycasterBase*>(raycaster); }

    bool UIRaycastHit::get_isValid() { return Object::OpImplicit(raycaster) && Object::OpImplicit(hitObject); }

    void UIRaycastHit::Clear()
    {
        *this = UIRaycastHit{};
        // Must follow the reset, which zeroes the normal as well.
        worldNormal = Vector3::get_up();
    }

    TarmicString* UIRaycastHit::ToString()
    {
        // Has to come first, since the lines below dereference the raycaster.
        if (!get_isValid())
            return Tarmic::StringNewUTF8("");
        RaycasterBase* caster = GetRaycaster();
        // Looks on the raycaster's own object, so the result may be null and then prints as
        // "null".
        Camera* camera = caster->gameObject()->GetComponent<Camera>();
        std::string text;
        text += "Name: " + HitNameOf(hitObject) + "\n";
        text += "module: " + HitNameOf(caster) + "\n";
        text += "eventCamera: " + HitNameOf(camera) + "\n";
        // Floats print with six decimals: a distance of 1.5 gives "1.500000". The index is a float
        // too, so 2 prints as "2.000000".
        text += "distance: " + std::to_string(distance) + "\n";
        text += "index: " + std::to_string(index) + "\n";
        text += "depth: " + std::to_string(depth) + "\n";
        text += "worldNormal: " + VectorText(worldNormal.x, worldNormal.y, worldNormal.z) + "\n";
        text += "worldPosition: " + VectorText(worldPosition.x, worldPosition.y, worldPosition.z) + "\n";
        // The screen position has two components; the third always prints as 0.0.
        text += "screenPosition: " + VectorText(screenPosition.x, screenPosition.y, 0.0f) + "\n";
        text += "module.sortOrderPriority: " + std::to_string(RaycasterBase::CallSortOrderPriority(caster)) + "\n";
        text += "module.renderOrderPriority: " + std::to_string(RaycasterBase::CallRenderOrderPriority(caster)) + "\n";
        text += "sortingLayer: " + std::to_string(sortingLayer) + "\n";
        // Ends without a line break, because the pointer record's description adds its own where
        // needed.
        text += "sortingOrder: " + std::to_string(sortingOrder);
        return Tarmic::StringNewUTF8(text.c_str());
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::UIRaycastHit)

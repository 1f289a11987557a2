// The base of every raycaster, and the registry of the enabled ones, in registration order, that
// the event system casts through.
#pragma once

#include <climits>
#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/EventSystem/UIEvent.h"
#include "Scripts/UI/EventSystem/UIRaycastHit.h"

namespace OrvixEngine::UI
{
    // Derived raycasters supply the raycast and the event camera, while the two order priorities
    // have defaults they may override. Code holding only a base pointer goes through the static
    // Call functions, which dispatch on the object's runtime class. OnEnable and OnDisable tie
    // each instance to the registry's single static list, so an override of either has to call the
    // base version to stay listed correctly.
    struct RaycasterBase : UIComponent
    {
        using HitList = System::Collections::Generic::List<UIRaycastHit>;

        TARMIC_CLASS(RaycasterBase, UIComponent, "OrvixEngine.UI.Events", "RaycasterBase", Tarmic::kTypeAbstract)
        TARMIC_ABSTRACT_METHOD(Raycast, void(PointerEvent*, HitList*))
        TARMIC_ABSTRACT_METHOD(get_eventCamera, Camera*())
        TARMIC_METHOD(get_priority, Tarmic::kVirtual)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &RaycasterBase::PriorityObsolete)
        TARMIC_METHOD(get_sortOrderPriority, Tarmic::kVirtual)
        TARMIC_METHOD(get_renderOrderPriority, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        int32_t get_priority() { return 0; }
        // INT32_MIN is the lowest possible value, so a raycaster that does not override this never
        // compares above one that does.
        int32_t get_sortOrderPriority() { return INT32_MIN; }
        int32_t get_renderOrderPriority() { return INT32_MIN; }
        void OnEnable();
        void OnDisable();
        TarmicString* ToString();

        // The operations as the raycaster's class answers them.
        static void CallRaycast(RaycasterBase* raycaster, PointerEvent* pointer, HitList* hits);
        static Camera* CallEventCamera(RaycasterBase* raycaster);
        // Calling get_sortOrderPriority directly on a base pointer binds to the default above and
        // gives INT32_MIN; this form reaches the override.
        static int32_t CallSortOrderPriority(RaycasterBase* raycaster);
        static int32_t CallRenderOrderPriority(RaycasterBase* raycaster);

        // Fills in the message of the attribute attached to get_priority; the cast relies on being
        // handed an ObsoleteAttribute.
        static void PriorityObsolete(TarmicObject* attribute);
    };

    struct RaycasterRegistry : TarmicObject
    {
        using RaycasterList = System::Collections::Generic::List<RaycasterBase*>;

        TARMIC_CLASS(RaycasterRegistry, TarmicObject, "OrvixEngine.UI.Events", "RaycasterRegistry", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(RaycasterList*, s_Raycasters, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Add)
        TARMIC_METHOD(Remove)
        TARMIC_METHOD(get_All)

        // Appends unless already listed.
        static void Add(RaycasterBase* raycaster);
        // A raycaster that is not listed leaves the list unchanged.
        static void Remove(RaycasterBase* raycaster);
        // Hands out the live list, not a copy: enabling or disabling a raycaster during a walk
        // over it changes the list being walked.
        static RaycasterList* get_All();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::RaycasterBase)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::RaycasterRegistry)

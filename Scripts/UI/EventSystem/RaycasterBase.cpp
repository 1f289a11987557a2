// Raycasters register while enabled; the event system asks them through their virtual operations.
#include "Scripts/UI/EventSystem/RaycasterBase.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"

namespace OrvixEngine::UI
{
    // A raycaster joins the shared registry list when it is enabled and leaves it when disabled,
    // so the list follows the order of enabling. The Call functions resolve a method by name and
    // argument count on their first use, keep it in a function static, and dispatch on the
    // raycaster's own class, so an override answers. ToString reads camera and priorities the same
    // way and therefore shows the concrete class's values.
    void RaycasterBase::OnEnable() { RaycasterRegistry::Add(this); }
    void RaycasterBase::OnDisable() { RaycasterRegistry::Remove(this); }

    TarmicString* RaycasterBase::ToString()
    {
        // Fetched once and tested before its name is read, so a raycaster without a camera prints
        // "null".
        Camera* camera = CallEventCamera(this);
        std::string text = "Name: " + Tarmic::StringToUTF8(gameObject()->GetName()) + "\n";
        text += "eventCamera: " + (Object::OpImplicit(camera) ? Tarmic::StringToUTF8(camera->GetName()) : std::string("null")) + "\n";
        text += "sortOrderPriority: " + std::to_string(CallSortOrderPriority(this)) + "\n";
        text += "renderOrderPriority: " + std::to_string(CallRenderOrderPriority(this));
        return Tarmic::StringNewUTF8(text.c_str());
    }

    void RaycasterBase::CallRaycast(RaycasterBase* raycaster, PointerEvent* pointer, HitList* hits)
    {
        // The name and the count of 2 have to match the declaration of Raycast; renaming it or
        // changing its parameters means changing this lookup too.
        static const TarmicMethod* const s_Method = UIMethod(Class(), "Raycast", 2);
        CallUIVirtual<void, PointerEvent*, HitList*>(raycaster, s_Method, pointer, hits);
    }

    Camera* RaycasterBase::CallEventCamera(RaycasterBase* raycaster)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_eventCamera", 0);
        return CallUIVirtual<Camera*>(raycaster, s_Method);
    }

    int32_t RaycasterBase::CallSortOrderPriority(RaycasterBase* raycaster)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_sortOrderPriority", 0);
        return CallUIVirtual<int32_t>(raycaster, s_Method);
    }

    int32_t RaycasterBase::CallRenderOrderPriority(RaycasterBase* raycaster)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_renderOrderPriority", 0);
        return CallUIVirtual<int32_t>(raycaster, s_Method);
    }

    void RaycasterBase::PriorityObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message =
            Tarmic::StringNewUTF8("Please use sortOrderPriority and renderOrderPriority");
    }

    RaycasterRegistry::RaycasterList* RaycasterRegistry::get_All()
    {
        // Created on the first request, so Add, Remove and readers can come in any order.
        if (s_Raycasters == nullptr)
            s_Raycasters = RaycasterList::New();
        return s_Raycasters;
    }

    void RaycasterRegistry::Add(RaycasterBase* raycaster)
    {
        RaycasterList* all = get_All();
        // A second enable without a disable in between must not list the raycaster twice, or it
        // would appear twice to whoever walks the list.
        if (!all->Contains(raycaster))
            all->Add(raycaster);
    }

    void RaycasterRegistry::Remove(RaycasterBase* raycaster)
    {
        get_All()->Remove(raycaster);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::RaycasterBase)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::RaycasterRegistry)

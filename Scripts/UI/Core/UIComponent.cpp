// The UI component base's virtual-call helpers.
#include "Scripts/UI/Core/UIComponent.h"

#include "Platform/Tarmic/TarmicException.h"

namespace OrvixEngine::UI
{
    // Finds method records by name and parameter count, raising an error when none exists, so
    // callers need no null check. IsComponentActive uses such a record to reach a subclass's own
    // answer.
    const TarmicMethod* UIMethod(const TarmicClass* klass, const char* name, int32_t parameters)
    {
        const TarmicMethod* method = Tarmic::ClassFindMethodInHierarchy(klass, name, parameters);
        if (method == nullptr)
            Tarmic::RaiseMissingMethod(name);
        return method;
    }

    bool IsComponentActive(UIComponent* component)
    {
        // The static keeps the base record after the first call, so the search by name runs once;
        // the virtual call still picks the override for each component.
        static const TarmicMethod* const s_IsActive = UIMethod(UIComponent::Class(), "IsActive", 0);
        return CallUIVirtual<bool>(component, s_IsActive);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::UIComponent)

// Layer names and numbers for scripts.
#include "Runtime/ScriptAPI/LayerBindings.h"

#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

namespace LayerBindings
{
    // Looks layers up in the tag manager and converts their names to and from script strings.
    // Neither call checks that the manager exists, so it must be loaded first.
    TarmicString* LayerToName(int32_t layer)
    {
        const TagString& name = GetTagManager().LayerToName(layer);
        return ScriptStringResult(std::string_view(name.data(), name.size()));
    }

    int32_t NameToLayer(TarmicString* name)
    {
        return GetTagManager().NameToLayer(ScriptStringArgument(name));
    }
}

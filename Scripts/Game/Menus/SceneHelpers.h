// What the play scene's components share: whether a reference the scene may leave unset is set, a
// number's decimal text into a UI text, and the localized text of a key.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    // Set, and its native object not destroyed.
    inline bool IsSet(OrvixEngine::Object* reference)
    {
        return reference != nullptr && OrvixEngine::Object::IsNativeObjectAlive(reference);
    }

    inline void WriteNumber(OrvixEngine::UI::Text* text, int32_t value)
    {
        if (IsSet(text))
            text->set_text(Tarmic::StringNewUTF8(std::to_string(value).c_str()));
    }

    inline TarmicString* Localized(const char* key)
    {
        return Localization::GetLocalizedString(Tarmic::StringNewUTF8(key));
    }
}

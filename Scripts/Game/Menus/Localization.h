// The localized text of a key. The string tables belong to the menus; until they are loaded a key
// reads as itself.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct Localization : TarmicObject
    {
        TARMIC_CLASS(Localization, TarmicObject, "Game", "Localization", Tarmic::kTypeSealed)
        TARMIC_METHOD(GetLocalizedString)

        static TarmicString* GetLocalizedString(TarmicString* key);
    };
}

// Localized texts.
#include "Scripts/Game/Menus/Localization.h"

#include "Platform/Tarmic/TarmicString.h"

namespace Game
{
    // A null key becomes the empty string; others come back as the same object.
    TarmicString* Localization::GetLocalizedString(TarmicString* key)
    {
        return key != nullptr ? key : Tarmic::StringEmpty();
    }
}

// What the play scene's components share: whether a reference the scene may leave unset is set, a
// number's decimal text into a UI text, the coin read-out's text, and the localized text of a key.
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

    // The coin read-out stands beside the distance read-out with room for four characters: a larger
    // balance is shown in whole thousands ("K"), millions ("M") or billions ("B"), rounded down, so
    // the read-out never shows more than is saved.
    inline std::string CoinReadOutText(int32_t coins)
    {
        const int32_t kThousand = 1000;
        if (coins < 10 * kThousand)
            return std::to_string(coins);
        if (coins < kThousand * kThousand)
            return std::to_string(coins / kThousand) + "K";
        if (coins < kThousand * kThousand * kThousand)
            return std::to_string(coins / (kThousand * kThousand)) + "M";
        return std::to_string(coins / (kThousand * kThousand * kThousand)) + "B";
    }

    inline void WriteCoinCount(OrvixEngine::UI::Text* text, int32_t coins)
    {
        if (IsSet(text))
            text->set_text(Tarmic::StringNewUTF8(CoinReadOutText(coins).c_str()));
    }

    inline TarmicString* Localized(const char* key)
    {
        return Localization::GetLocalizedString(Tarmic::StringNewUTF8(key));
    }
}

/*
 * Builds one string from the caption, the separator and the distance, and gives it to whichever of
 * the two meshes are set.
 */
#include "Scripts/Game/Menus/DistanceLabel.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Menus/ScreenTexts.h"

namespace Game
{
    void DistanceLabel::SetLabel(TarmicString* caption, int32_t distance)
    {
        // A null caption counts as empty text, so the separator and the distance still appear.
        TarmicString* text = System::StringConcat3(caption != nullptr ? caption : Tarmic::StringNewUTF8(""),
            Tarmic::StringNewUTF8(ScreenTexts::kDistanceSeparator), Tarmic::StringNewUTF8(std::to_string(distance).c_str()));
        for (OrvixEngine::TextMesh* mesh : { labelText, shadowText })
            if (mesh != nullptr)
                mesh->set_text(text);
    }
}

TARMIC_DEFINE_TABLE(Game::DistanceLabel)

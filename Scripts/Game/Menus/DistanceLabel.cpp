#include "Scripts/Game/Menus/DistanceLabel.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"

namespace Game
{
    void DistanceLabel::SetLabel(TarmicString* name, int32_t distance)
    {
        if (nameText != nullptr)
            nameText->set_text(name);
        if (distanceText != nullptr)
            distanceText->set_text(Tarmic::StringNewUTF8(std::to_string(distance).c_str()));
    }
}

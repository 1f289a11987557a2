// The engine side of the LayerMask internal calls, over the tag manager.
#pragma once

#include <cstdint>

struct TarmicString;

namespace LayerBindings
{
    // "" for an unnamed layer; outside 0 to 31 the tag manager logs "Layer index out of bounds".
    TarmicString* LayerToName(int32_t layer);
    // -1 when no layer has the name.
    int32_t NameToLayer(TarmicString* name);
}

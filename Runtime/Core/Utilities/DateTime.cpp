// DateTime from a seconds count.
#include "Runtime/Core/Utilities/DateTime.h"

// Packs a signed seconds count into a 32-bit low part and a sign marker.
void DateTime::Clear()
{
    highSeconds = 0;
    reserved = 0;
    lowSeconds = 0;
}

DateTime DateTime::FromSeconds(int64_t seconds)
{
    DateTime time;
    time.lowSeconds = static_cast<uint32_t>(static_cast<uint64_t>(seconds));
    // For -1, lowSeconds is 0xFFFFFFFF and highSeconds 0xFFFF.
    time.highSeconds = seconds < 0 ? 0xFFFF : 0;
    return time;
}

// Sensor start and stop: only the state, as there is no motion hardware to drive.
#include "Runtime/Platform/iOS/Sensors.h"

namespace
{
    bool s_SensorsStarted = false;
}

void SensorsStart()
{
    s_SensorsStarted = true;
}

void SensorsStop()
{
    s_SensorsStarted = false;
}

bool AreSensorsStarted()
{
    return s_SensorsStarted;
}

// Sensor start and stop: only the state, as there is no motion hardware to drive.
#include "Runtime/Platform/iOS/Sensors.h"

namespace
{
    bool s_SensorsStarted = false;
    bool s_GyroscopeStarted = false;
    uint8_t s_GyroscopeFeature = 0;
}

void SensorsStart()
{
    s_SensorsStarted = true;
    s_GyroscopeStarted = s_GyroscopeFeature != 0;
}

void SensorsStop()
{
    s_SensorsStarted = false;
    s_GyroscopeStarted = false;
}

bool AreSensorsStarted()
{
    return s_SensorsStarted;
}

bool AreGyroscopeUpdatesStarted()
{
    return s_GyroscopeStarted;
}

uint8_t* GetGyroscopeFeatureByte()
{
    return &s_GyroscopeFeature;
}

// The motion sensors' start and stop. This host has no motion hardware, so only the state is kept;
// samples, when a shell has some, go through AddAccelerationSample (TouchInput.h).
#pragma once

#include <cstdint>

// Gyroscope and device-motion updates start with the sensors only while the gyroscope feature byte
// is set (0 by default; the entry point clears it again).
void SensorsStart();
void SensorsStop();
bool AreSensorsStarted();
bool AreGyroscopeUpdatesStarted();
uint8_t* GetGyroscopeFeatureByte();

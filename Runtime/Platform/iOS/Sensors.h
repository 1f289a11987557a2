// The motion sensors' start and stop. This host has no motion hardware, so only the state is kept;
// samples, when a shell has some, go through AddAccelerationSample (TouchInput.h).
#pragma once

void SensorsStart();
void SensorsStop();
bool AreSensorsStarted();

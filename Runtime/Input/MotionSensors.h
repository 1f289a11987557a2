// The motion sensors: accelerometer samples from the motion thread into the acceleration store,
// the per-frame gyroscope and device-motion poll, and the turning of every sensor value to the
// content orientation the game is drawn in (orientations 2, 3 and 4; others leave values as they
// are).
#pragma once

#include <cstdint>

// While set (the default), sensor vectors, attitudes and headings are turned.
void SetCompensateSensors(bool compensate);
bool GetCompensateSensors();
// The content orientation the compensation uses; the screen manager's orientation unless a test
// sets one (0 goes back to the screen manager).
void SetSensorOrientationOverride(int32_t orientation);
int32_t GetContentOrientation();

// The tables themselves (callers check the compensate flag).
// (x, y, z) turned in place by the orientation: 2 (-x, -y, z), 3 (-y, x, z), 4 (y, -x, z).
void CompensateVector(float vector[3], int32_t orientation);
// x, y, z, w; the attitude multiplied on the right by the orientation's quarter or half turn.
void CompensateAttitude(float attitude[4], int32_t orientation);
// Degrees: fmod(h + 360 + d, 360) with d = -180, -270, -90 for orientations 2, 3, 4.
float CompensateHeading(float heading, int32_t orientation);

// Once at graphics start: the motion manager, and the accelerometer at `frequency` updates per
// second (0 or less leaves it off). Gyroscope and device motion only while the gyroscope feature
// byte is set and the host has them.
void StartMotionUpdates(int32_t frequency);
void StopMotionUpdates();
bool IsAccelerometerRunning();
// Seconds between accelerometer updates; 0 while it is off.
double GetAccelerometerUpdateInterval();
// The motion thread's handler: one compensated sample into the acceleration store.
void AccelerometerHandler(const float acceleration[3], double timestamp);
// Every frame unless paused: gyroscope and device motion into the motion stores (zero vectors and
// the identity attitude without them).
void UpdateMotionSensors();

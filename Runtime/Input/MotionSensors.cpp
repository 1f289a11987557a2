// The motion manager over the host's motion kit, and the orientation tables.
#include "Runtime/Input/MotionSensors.h"

#include <atomic>
#include <cmath>

#include "Platform/Host/HostMotionManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Platform/iOS/TouchInput.h"

namespace
{
    // Read by the motion thread on every sample.
    std::atomic<bool> s_Compensate{ true };
    // Main-thread copy of the screen manager's orientation, made by RefreshOrientation and read by
    // the motion thread. Relaxed atomics are enough because no other data is published through it.
    std::atomic<int32_t> s_Orientation{ 0 };
    // Zero means no override, so orientation 0 itself cannot be forced; any other value wins over
    // the screen manager's.
    std::atomic<int32_t> s_OrientationOverride{ 0 };
    HostMotionManager* s_MotionManager = nullptr;
    const float kHalfSqrt2 = 0.70710677f;

    int32_t CurrentOrientation()
    {
        const int32_t forced = s_OrientationOverride.load(std::memory_order_relaxed);
        if (forced != 0)
            return forced;
        return s_Orientation.load(std::memory_order_relaxed);
    }

    // The screen manager is main-thread state; the motion thread reads the copy taken here.
    void RefreshOrientation()
    {
        ScreenManager* screen = GetScreenManagerPtr();
        s_Orientation.store(screen != nullptr ? screen->GetScreenOrientation() : 0, std::memory_order_relaxed);
    }

    // Copies the sample before turning it, because CompensateVector works in place and the input
    // is const. With the flag off, the copy leaves unchanged.
    void Compensated(const float in[3], float out[3])
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        if (s_Compensate.load(std::memory_order_relaxed))
            CompensateVector(out, CurrentOrientation());
    }
}

void SetCompensateSensors(bool compensate)
{
    s_Compensate.store(compensate, std::memory_order_relaxed);
}

bool GetCompensateSensors()
{
    return s_Compensate.load(std::memory_order_relaxed);
}

void SetSensorOrientationOverride(int32_t orientation)
{
    s_OrientationOverride.store(orientation, std::memory_order_relaxed);
}

// Refreshes before reading, so the caller gets the present orientation and not the one from the
// last frame. Since that touches the screen manager, the motion thread uses CurrentOrientation
// instead.
int32_t GetContentOrientation()
{
    RefreshOrientation();
    return CurrentOrientation();
}

void CompensateVector(float v[3], int32_t orientation)
{
    // Both components are saved first because cases 3 and 4 swap them in place. For orientation 3,
    // (1, 2, 5) becomes (-2, 1, 5); z is never changed.
    const float x = v[0];
    const float y = v[1];
    switch (orientation)
    {
        case 2: v[0] = -x; v[1] = -y; break;
        case 3: v[0] = -y; v[1] = x; break;
        case 4: v[0] = y; v[1] = -x; break;
        default: break;
    }
}

void CompensateAttitude(float a[4], int32_t orientation)
{
    // The turn is a unit quaternion about z, so multiplying by it keeps the attitude's length. The
    // identity attitude (0, 0, 0, 1) under orientation 2 becomes (0, 0, 1, 0).
    float c[4];
    switch (orientation)
    {
        case 2: c[0] = 0.0f; c[1] = 0.0f; c[2] = 1.0f; c[3] = 0.0f; break;
        case 3: c[0] = 0.0f; c[1] = 0.0f; c[2] = kHalfSqrt2; c[3] = -kHalfSqrt2; break;
        case 4: c[0] = 0.0f; c[1] = 0.0f; c[2] = -kHalfSqrt2; c[3] = -kHalfSqrt2; break;
        default: return;
    }
    // Hamilton product a x c on (x, y, z, w).
    const float x = a[3] * c[0] + a[0] * c[3] + a[1] * c[2] - a[2] * c[1];
    const float y = a[3] * c[1] - a[0] * c[2] + a[1] * c[3] + a[2] * c[0];
    const float z = a[3] * c[2] + a[0] * c[1] - a[1] * c[0] + a[2] * c[3];
    const float w = a[3] * c[3] - a[0] * c[0] - a[1] * c[1] - a[2] * c[2];
    // Written back only after all four products are done, since each of them reads the old
    // components.
    a[0] = x;
    a[1] = y;
    a[2] = z;
    a[3] = w;
}

float CompensateHeading(float heading, int32_t orientation)
{
    const float d = orientation == 2 ? -180.0f : (orientation == 3 ? -270.0f : (orientation == 4 ? -90.0f : 0.0f));
    // The added 360 keeps the sum from going below zero for headings from 0 up, as fmod keeps the
    // sign of its first operand. Heading 10 with orientation 3 gives 10 + 360 - 270 = 100; heading
    // 300 with orientation 2 gives 480, which wraps to 120.
    return std::fmod(heading + 360.0f + d, 360.0f);
}

// Only the call that creates the manager can start the accelerometer. While a manager exists, a
// further call just refreshes the orientation, so a new frequency takes effect only after
// StopMotionUpdates. With a frequency of 0 or less the manager is still created, which
// UpdateMotionSensors takes into account.
void StartMotionUpdates(int32_t frequency)
{
    // Taken before the updates start, so that the first sample already finds a current
    // orientation.
    RefreshOrientation();
    const bool created = s_MotionManager == nullptr;
    if (created)
        s_MotionManager = ORVIX_NEW(HostMotionManager, kMemInput)();
    // Gyroscope and device motion would start here while the gyroscope feature byte is set, but
    // the host's motion manager has neither.
    if (!created || !s_MotionManager->IsAccelerometerAvailable() || frequency <= 0)
        return;
    // The manager takes an interval in seconds: 50 updates per second become 0.02.
    s_MotionManager->StartAccelerometerUpdates(1.0 / double(frequency), &AccelerometerHandler);
}

void StopMotionUpdates()
{
    if (s_MotionManager == nullptr)
        return;
    // Updates are stopped while the manager still exists. Clearing the pointer afterwards lets a
    // later StartMotionUpdates create a new one and makes a second stop harmless.
    s_MotionManager->StopAccelerometerUpdates();
    ORVIX_DELETE(s_MotionManager, kMemInput);
    s_MotionManager = nullptr;
}

bool IsAccelerometerRunning()
{
    return s_MotionManager != nullptr && s_MotionManager->IsAccelerometerActive();
}

double GetAccelerometerUpdateInterval()
{
    return IsAccelerometerRunning() ? s_MotionManager->GetAccelerometerUpdateInterval() : 0.0;
}

// Runs on the motion thread, so it reads only the atomics and never the screen manager.
void AccelerometerHandler(const float acceleration[3], double timestamp)
{
    float turned[3];
    Compensated(acceleration, turned);
    AddAccelerationSample(turned, timestamp);
}

void UpdateMotionSensors()
{
    // Done even without a manager. This per-frame refresh is what carries a screen rotation over
    // to the motion thread's samples.
    RefreshOrientation();
    const float zero[3] = { 0.0f, 0.0f, 0.0f };
    float attitude[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    // Without a manager the identity attitude is stored unturned. With one, the compensation below
    // applies, so orientation 2 stores (0, 0, 1, 0) instead.
    if (s_MotionManager == nullptr)
    {
        SetGyroRotationRate(zero);
        SetGyroRotationRateUnbiased(zero);
        SetUserAcceleration(zero);
        SetGravity(zero);
        SetAttitude(attitude);
        return;
    }
    // The host has no gyroscope or device motion: their missing data reads as zero vectors and the
    // identity attitude, turned as real data would be.
    float turned[3];
    Compensated(zero, turned);
    SetGyroRotationRate(turned);
    SetGyroRotationRateUnbiased(turned);
    SetUserAcceleration(turned);
    SetGravity(turned);
    if (s_Compensate.load(std::memory_order_relaxed))
        CompensateAttitude(attitude, CurrentOrientation());
    SetAttitude(attitude);
}

// The frame-time update before each frame, the frame rate a vSync count implies, the target frame
// rate setting, the section tick source and the short sleep of wait loops.
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopSupport.h"

namespace
{
    // Any value of zero or below acts as no target: ComputeVSyncFrameRate turns it into
    // kMaximumFrameRate when vSync is off.
    int32_t s_TargetFrameRate = -1;
    FramerateChangeCallback s_FramerateChangeCallback = nullptr;

    constexpr float kMaximumFrameRate = 1000.0f;
    constexpr int32_t kDefaultRefreshRate = 60;
}

uint64_t GetPlayerLoopTicks()
{
    return GetMonotonicNanoseconds();
}

int32_t GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int32_t frameRate)
{
    // Stored before the callback runs, so a callback that asks GetTargetFrameRate gets the new
    // rate.
    s_TargetFrameRate = frameRate;
    if (s_FramerateChangeCallback != nullptr)
        s_FramerateChangeCallback(frameRate);
}

void SetFramerateChangeCallback(FramerateChangeCallback callback)
{
    s_FramerateChangeCallback = callback;
}

float ComputeVSyncFrameRate(int32_t vSyncCount)
{
    float rate;
    if (vSyncCount >= 1)
    {
        // Zero stands for an unknown rate, so a missing screen manager and a resolution without a
        // positive refresh rate both end at kDefaultRefreshRate.
        int32_t refreshRate = 0;
        if (ScreenManager* screen = GetScreenManagerPtr())
            refreshRate = screen->GetCurrentResolution().refreshRate;
        if (refreshRate <= 0)
            refreshRate = kDefaultRefreshRate;
        // A 60 Hz screen gives 60 for a count of 1 and 30 for a count of 2.
        rate = float(refreshRate) / float(vSyncCount);
    }
    else
    {
        rate = float(s_TargetFrameRate);
    }
    // A target of -1 with vSync off arrives here as -1.0 and leaves as 1000.
    if (!(rate > 0.0f))
        return kMaximumFrameRate;
    return rate < kMaximumFrameRate ? rate : kMaximumFrameRate;
}

void UpdateFrameTime()
{
    // Missing quality settings are treated as vSync off.
    int32_t vSyncCount = 0;
    if (QualitySettings* quality = GetQualitySettingsPtr())
        vSyncCount = quality->GetCurrent().vSyncCount;
    TimeManager* timeManager = GetTimeManagerPtr();
    if (timeManager == nullptr)
    {
        PlayerLoopSupport::ReportMissing("time manager");
        return;
    }
    // The cast drops the fraction: 144 Hz with a count of 5 is 28.8 and is passed as 28. With
    // vSync off the value is 0, not the target frame rate.
    timeManager->SetFramePacingValue(vSyncCount >= 1 ? int32_t(ComputeVSyncFrameRate(vSyncCount)) : 0);
    timeManager->Update();
}

void PlayerSleep10ms()
{
    Thread::Sleep(0.01);
}

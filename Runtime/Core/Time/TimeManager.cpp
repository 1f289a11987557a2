// Frame and fixed-step clocks, time scale and the real clock behind them.
#include "Runtime/Core/Time/TimeManager.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"

namespace
{
    // Turns readings of a replaceable real clock into a scaled frame clock and a fixed-step clock
    // that catches up with it. Update moves the frame clock, then StepFixedTime is called until it
    // answers false; each true leaves the fixed clock active, and the closing false puts the frame
    // clock back. Script getters read the active copy. A zero point ties frame time to real time,
    // and Update rebases it after each advance, so clamped or paused time leaves no debt. Resets
    // and level loads work through first-frame flags that later updates consume.
    const float kNominalDeltaTime = 0.02f;
    const float kDefaultFixedDeltaTime = 0.02f;
    const float kDefaultMaximumAllowedTimestep = 1.0f / 3.0f;
    const float kMinimumFixedDeltaTime = 0.0001f;
    const float kMaximumFixedDeltaTime = 10.0f;
    const float kMaximumTimeScale = 100.0f;
    // A frame never advances by less than this, so the delta stays usable as a divisor.
    const double kMinimumFrameAdvance = 1e-5;
    const float kSmoothingFactor = 0.2f;

    double DefaultRealClock(void*)
    {
        return GetTimeSinceStartup();
    }

    TimeManager::RealClockFunction s_StartupRealClock = &DefaultRealClock;
    void* s_StartupRealClockUserData = nullptr;
}

TimeManager::TimeManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_FirstFrameAfterReset(true)
    , m_FirstFrameAfterPause(true)
    , m_FirstFixedFrameAfterReset(true)
    , m_FrameCount(0)
    , m_RenderFrameCount(0)
    , m_CaptureFramerate(0)
    , m_ZeroTime(0.0)
    , m_RealtimeStartTime(0.0)
    , m_LevelLoadOffset(0.0)
    , m_RealtimeSinceStartup(0.0)
    , m_RealDeltaTime(0.0)
    , m_IsInFixedTimeStep(false)
    , m_TimeScale(1.0f)
    , m_MaximumAllowedTimestep(kDefaultMaximumAllowedTimestep)
    , m_FramePacingValue(-1)
    , m_RealClock(s_StartupRealClock)
    , m_RealClockUserData(s_StartupRealClockUserData)
{
    // Must precede ResetTime, which divides by the fixed step to get its inverse.
    m_FixedTime.m_DeltaTime = kDefaultFixedDeltaTime;
    // The world always plays in this system, so the clocks start with the nominal delta.
    ResetTime(true);
}

TimeManager::~TimeManager()
{
}

int32_t TimeManager::GetClassIDVirtual() const
{
    return kClassID;
}

void TimeManager::SetRealClock(RealClockFunction clock, void* userData)
{
    m_RealClock = clock != nullptr ? clock : &DefaultRealClock;
    m_RealClockUserData = clock != nullptr ? userData : nullptr;
}

void TimeManager::SetStartupRealClock(RealClockFunction clock, void* userData)
{
    // Managers copy this pair when constructed, so existing ones keep their clock.
    s_StartupRealClock = clock != nullptr ? clock : &DefaultRealClock;
    s_StartupRealClockUserData = clock != nullptr ? userData : nullptr;
}

double TimeManager::RealClockNow() const
{
    return m_RealClock(m_RealClockUserData);
}

// Restarts both clocks and the counters but keeps the time scale, fixed step, maximum timestep and
// clock source. With nominalDelta the frame delta reads 0.02 and its inverse 50 before any update;
// otherwise both read 0.
void TimeManager::ResetTime(bool nominalDelta)
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;
    m_DynamicTime.m_DeltaTime = nominalDelta ? kNominalDeltaTime : 0.0f;
    m_DynamicTime.m_InvDeltaTime = nominalDelta ? 1.0f / kNominalDeltaTime : 0.0f;

    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;

    m_ActiveTime = m_DynamicTime;

    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    const double now = RealClockNow();
    m_ZeroTime = now;
    m_RealtimeStartTime = now;
    m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    m_RealtimeSinceStartup = 0.0;
    m_RealDeltaTime = 0.0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    const double now = RealClockNow();
    const double sinceStart = now - m_RealtimeStartTime;
    m_RealDeltaTime = sinceStart - m_RealtimeSinceStartup;
    m_RealtimeSinceStartup = sinceStart;

    const double cur = m_DynamicTime.m_CurFrameTime;
    const float scale = m_TimeScale;
    double t;
    if (m_CaptureFramerate >= 1)
    {
        // Capture ignores elapsed real time: at 50 frames per second and scale 0.5, an update adds
        // 0.01 s however long it took.
        const float step = (1.0f / float(m_CaptureFramerate)) * scale;
        t = cur + step;
    }
    else if (m_FirstFrameAfterReset)
    {
        // The frame that follows a reset or a level load keeps time where it is.
        m_FirstFrameAfterReset = false;
        // Returning here leaves the frame delta and zero point untouched, though the counters and
        // real-time values above have already moved. After a reset or load the pause flag is still
        // set, so the next update takes the nominal step.
        return;
    }
    else if (m_FirstFrameAfterPause)
    {
        t = cur + double(kNominalDeltaTime * scale);
    }
    else
    {
        // Real seconds since the last rebase, before scaling. With a 1/3 s maximum and scale 0.5,
        // a 2 s hitch adds about 0.167 s.
        const double elapsed = (now - m_ZeroTime) - cur;
        if (elapsed > double(m_MaximumAllowedTimestep))
            t = cur + double(m_MaximumAllowedTimestep * scale);
        else if (elapsed < kMinimumFrameAdvance)
            t = cur + kMinimumFrameAdvance * double(scale);
        else if (std::fabs(scale - 1.0f) <= 1e-6f)
            // Unscaled time is read straight off the real clock, so no rounding piles up.
            t = now - m_ZeroTime;
        else
            t = cur + elapsed * double(scale);
    }

    m_DynamicTime.m_LastFrameTime = cur;
    m_DynamicTime.m_CurFrameTime = t;
    const float delta = float(t - cur);
    m_DynamicTime.m_DeltaTime = delta;
    m_DynamicTime.m_InvDeltaTime = delta > 1e-5f ? 1.0f / delta : 1.0f;

    // With the weight at 0 the first smoothed value is the delta itself; the weight then tends to
    // 1 and the filter to a moving average with factor 0.2.
    const float weight = m_DynamicTime.m_SmoothingWeight * (1.0f - kSmoothingFactor) + kSmoothingFactor;
    // Weights run 0.2, 0.36, 0.488, so the blend runs 1, 0.56, 0.41 on its way to 0.2.
    const float blend = kSmoothingFactor / weight;
    m_DynamicTime.m_SmoothingWeight = weight;
    m_DynamicTime.m_SmoothDeltaTime = blend * delta + (1.0f - blend) * m_DynamicTime.m_SmoothDeltaTime;

    // Moving the zero point drops time lost to clamping, so it is never caught up later.
    m_ZeroTime = now - t;
    m_ActiveTime = m_DynamicTime;

    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        // Discards the nominal frame's share, so smoothing restarts from the next delta.
        m_DynamicTime.m_SmoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    TimeHolder& fixed = m_FixedTime;
    const double step = fixed.m_DeltaTime;
    // The first step after a reset runs at the current fixed time without advancing. Then, with a
    // 0.02 step and the frame clock at 0.05, calls run at 0.02 and 0.04 and stop because 0.06
    // would overshoot.
    if (fixed.m_CurFrameTime + step > m_DynamicTime.m_CurFrameTime && !m_FirstFixedFrameAfterReset)
    {
        m_ActiveTime = m_DynamicTime;
        m_IsInFixedTimeStep = false;
        return false;
    }
    fixed.m_LastFrameTime = fixed.m_CurFrameTime;
    if (!m_FirstFixedFrameAfterReset)
        fixed.m_CurFrameTime += step;
    m_ActiveTime = fixed;
    m_IsInFixedTimeStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::DidFinishLoadingLevel()
{
    // Loading that ends at 12.5 s stores -12.5, so time since load reads 2.5 when the active clock
    // reaches 15.
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    // The time spent loading must not count as a frame.
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return RealClockNow() - m_RealtimeStartTime;
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    // The step is serialized without its inverse or smoothed value, so both are rebuilt here.
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    ClampFixedStepValues();
}

void TimeManager::ClampFixedStepValues()
{
    // NaN is tested first because both range comparisons are false for it. The step is settled
    // before the maximum is compared with it: a step of 20 becomes 10, and a maximum of 1/3 is
    // then raised to 10.
    float& step = m_FixedTime.m_DeltaTime;
    if (std::isnan(step))
        step = kDefaultFixedDeltaTime;
    else if (step < kMinimumFixedDeltaTime)
        step = kMinimumFixedDeltaTime;
    else if (step > kMaximumFixedDeltaTime)
        step = kMaximumFixedDeltaTime;
    // Written so that a NaN maximum is raised as well.
    if (!(m_MaximumAllowedTimestep >= step))
        m_MaximumAllowedTimestep = step;
}

void TimeManager::RepairLoadedTimeScale()
{
    const float loaded = m_TimeScale;
    if (loaded >= 0.0f && loaded <= kMaximumTimeScale)
        return;
    // NaN fails the range test above and becomes 1, while -2 becomes 0 and 250 becomes 100.
    m_TimeScale = std::isnan(loaded) ? 1.0f : (loaded < 0.0f ? 0.0f : kMaximumTimeScale);
    ErrorStringObject(Format("The loaded time scale %g is out of range (0 to 100); %g is used instead.", double(loaded), double(m_TimeScale)), GetInstanceID());
}

void TimeManager::Reset()
{
    Super::Reset();
    m_FixedTime.m_DeltaTime = kDefaultFixedDeltaTime;
    m_TimeScale = 1.0f;
    m_MaximumAllowedTimestep = kDefaultMaximumAllowedTimestep;
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerFromContext(kTimeManagerSlot));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}

// The global manager that owns game time: the frame clock, the fixed-step clock, the time scale
// and the real clock since start-up.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/GameManager.h"

// One clock's state. m_FixedTime, m_DynamicTime and m_ActiveTime share this layout, so the active
// clock can be a plain copy of whichever of the other two is current.
struct TimeHolder
{
    double m_CurFrameTime = 0.0;
    double m_LastFrameTime = 0.0;
    float m_DeltaTime = 0.0f;
    float m_SmoothDeltaTime = 0.0f;
    float m_SmoothingWeight = 0.0f;
    float m_InvDeltaTime = 0.0f;
};

class TimeManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 5;
    static constexpr const char* kClassName = "TimeManager";
    static constexpr bool kIsAbstract = false;

    // Where the manager reads real seconds from; the default is GetTimeSinceStartup.
    typedef double (*RealClockFunction)(void* userData);

    explicit TimeManager(MemLabelId label);
    ~TimeManager() override;

    int32_t GetClassIDVirtual() const override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()

    // The three serialized values, after the (field-less) global-manager part. Reading repairs a
    // time scale outside [0, 100] with a logged error and clamps the fixed-step values silently.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Advances the frame clock; the player loop calls it once per pass.
    virtual void Update();
    // True: run one fixed step now and call again. False: this frame's fixed steps are done.
    bool StepFixedTime();
    void ResetTime(bool nominalDelta);
    void DidFinishLoadingLevel();
    void SetFirstFrameAfterPause() { m_FirstFrameAfterPause = true; }

    // Stores scale when 0 <= scale <= 100; anything else (NaN too) is refused with a logged error.
    void SetTimeScale(float scale);
    float GetTimeScale() const { return m_TimeScale; }

    // Live: the real clock now, not the frame's snapshot.
    double GetRealtimeSinceStartup() const;

    // What the script API reads.
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    double GetUnscaledTime() const { return m_RealtimeSinceStartup; }
    double GetUnscaledDeltaTime() const { return m_RealDeltaTime; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }

    // The two clocks behind the active one.
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    double GetDynamicTime() const { return m_DynamicTime.m_CurFrameTime; }
    const TimeHolder& GetFixedTimeHolder() const { return m_FixedTime; }
    const TimeHolder& GetDynamicTimeHolder() const { return m_DynamicTime; }
    const TimeHolder& GetActiveTimeHolder() const { return m_ActiveTime; }
    bool IsUsingFixedTimeStep() const { return m_IsInFixedTimeStep; }

    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumAllowedTimestep; }
    int32_t GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int32_t framerate) { m_CaptureFramerate = framerate; }
    double GetZeroTime() const { return m_ZeroTime; }
    double GetRealtimeStartTime() const { return m_RealtimeStartTime; }
    bool IsFirstFrameAfterReset() const { return m_FirstFrameAfterReset; }
    bool IsFirstFrameAfterPause() const { return m_FirstFrameAfterPause; }

    // Written by the player loop before every Update; nothing in the time manager reads it.
    void SetFramePacingValue(int32_t value) { m_FramePacingValue = value; }
    int32_t GetFramePacingValue() const { return m_FramePacingValue; }

    // Replaces the real clock (null restores the default). Tests drive it by hand so every frame
    // is exact; call ResetTime afterwards to start the clocks from the new source.
    void SetRealClock(RealClockFunction clock, void* userData);
    RealClockFunction GetRealClock() const { return m_RealClock; }

    // The real clock of every time manager made from now on, from its first reading (null: the
    // default). A host whose frames are of a fixed length sets it before the engine starts, so the
    // real time since start-up runs from the same origin whenever the process started.
    static void SetStartupRealClock(RealClockFunction clock, void* userData);

private:
    double RealClockNow() const;
    void ClampFixedStepValues();
    void RepairLoadedTimeScale();

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    int32_t m_CaptureFramerate;
    double m_ZeroTime;
    double m_RealtimeStartTime;
    double m_LevelLoadOffset;
    double m_RealtimeSinceStartup;
    double m_RealDeltaTime;
    bool m_IsInFixedTimeStep;
    float m_TimeScale;
    float m_MaximumAllowedTimestep;
    int32_t m_FramePacingValue;
    RealClockFunction m_RealClock;
    void* m_RealClockUserData;
};

// Context slot 7; null before the global managers are loaded.
TimeManager* GetTimeManagerPtr();
// Only valid once the global managers are loaded.
TimeManager& GetTimeManager();

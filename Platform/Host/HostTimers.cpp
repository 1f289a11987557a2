// The timers: a run-loop source that looks at the clock once per turn.
#include "Platform/Host/HostTimers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostRunLoop.h"

namespace
{
    class TimerSource : public HostRunLoopSource
    {
    public:
        void Poll() override;
    };

    struct Timer
    {
        HostTimers::Handle handle;
        uint64_t due;
        std::function<void()> task;
    };

    struct TimerState
    {
        RealHeadlessClock realClock;
        HeadlessClock* clock = nullptr;
        std::vector<Timer> timers;
        HostTimers::Handle next = 1;
        TimerSource source;
        bool sourceAdded = false;
    };

    TimerState& State()
    {
        static TimerState state;
        return state;
    }

    void TimerSource::Poll()
    {
        TimerState& state = State();
        const uint64_t now = HostTimers::GetClock().Now();
        // Due tasks run as this turn's queued tasks (polling comes before the turn takes them).
        for (auto it = state.timers.begin(); it != state.timers.end();)
        {
            if (it->due <= now)
            {
                GetMainRunLoop().Post(std::move(it->task));
                it = state.timers.erase(it);
            }
            else
                ++it;
        }
    }
}

void HostTimers::SetClock(HeadlessClock* clock)
{
    State().clock = clock;
}

HeadlessClock& HostTimers::GetClock()
{
    TimerState& state = State();
    return state.clock != nullptr ? *state.clock : state.realClock;
}

HostTimers::Handle HostTimers::Schedule(double seconds, std::function<void()> task)
{
    TimerState& state = State();
    if (!state.sourceAdded)
    {
        GetMainRunLoop().AddSource(state.source);
        state.sourceAdded = true;
    }
    const double nanoseconds = std::isfinite(seconds) && seconds > 0.0 ? std::min(seconds, 1e9) * 1e9 : 0.0;
    const Handle handle = state.next++;
    state.timers.push_back(Timer { handle, GetClock().Now() + static_cast<uint64_t>(nanoseconds), std::move(task) });
    return handle;
}

void HostTimers::Cancel(Handle handle)
{
    std::vector<Timer>& timers = State().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [handle](const Timer& timer) { return timer.handle == handle; }), timers.end());
}

size_t HostTimers::GetPendingCount()
{
    return State().timers.size();
}

void HostTimers::Reset()
{
    State().timers.clear();
    State().clock = nullptr;
}

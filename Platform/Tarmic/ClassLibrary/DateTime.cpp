// DateTime's clock and arithmetic.
#include "Platform/Tarmic/ClassLibrary/DateTime.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace
{
    constexpr int64_t kMaxTicks = 3155378975999999999;

    int64_t SystemUtcTicks()
    {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return System::DateTime::UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    }

    int64_t SystemLocalOffset(int64_t utcTicks)
    {
        const time_t seconds = static_cast<time_t>((utcTicks - System::DateTime::UnixEpochTicks) / System::DateTime::TicksPerSecond);
        struct tm local;
        if (localtime_r(&seconds, &local) == nullptr)
            return 0;
        return local.tm_gmtoff;
    }

    const Tarmic::DateTimeClock kSystemClock = { &SystemUtcTicks, &SystemLocalOffset };
    std::atomic<const Tarmic::DateTimeClock*> s_Clock{&kSystemClock};
}

namespace System
{
    DateTime DateTime::AddSeconds(double seconds)
    {
        const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
        const double result = static_cast<double>(_ticks) + ticks;
        if (!(result >= 0.0 && result <= static_cast<double>(kMaxTicks)))
            Tarmic::RaiseArgumentOutOfRange("value", "The added or subtracted value results in an un-representable DateTime.");
        return DateTime{ _ticks + static_cast<int64_t>(ticks) };
    }

    DateTime DateTime::get_UtcNow()
    {
        return DateTime{ s_Clock.load(std::memory_order_acquire)->utcTicks() };
    }

    DateTime DateTime::get_Now()
    {
        const Tarmic::DateTimeClock* clock = s_Clock.load(std::memory_order_acquire);
        const int64_t utc = clock->utcTicks();
        return DateTime{ utc + clock->localOffsetSeconds(utc) * TicksPerSecond };
    }
}

namespace Tarmic
{
    void SetDateTimeClock(const DateTimeClock* clock)
    {
        s_Clock.store(clock != nullptr ? clock : &kSystemClock, std::memory_order_release);
    }

    namespace Internal
    {
        void RegisterDateTimeClasses(const char* image)
        {
            RegisterClass(image, &g_ClassSlot<System::DateTime>);
        }
    }
}

TARMIC_DEFINE_TABLE(System::DateTime)

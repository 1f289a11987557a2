// DateTime's clock and arithmetic.
#include "Platform/Tarmic/ClassLibrary/DateTime.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace
{
    // The last tick of 9999-12-31: one less than 3,652,059 whole days of 864,000,000,000 ticks.
    // Add and AddSeconds raise rather than return a date past it.
    constexpr int64_t kMaxTicks = 3155378975999999999;

    int64_t SystemUtcTicks()
    {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        // Dividing nanoseconds by 100 gives ticks, and adding UnixEpochTicks moves the zero point
        // from 1970 to 0001. One second after the Unix epoch gives UnixEpochTicks + 10,000,000.
        return System::DateTime::UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    }

    int64_t SystemLocalOffset(int64_t utcTicks)
    {
        const time_t seconds = static_cast<time_t>((utcTicks - System::DateTime::UnixEpochTicks) / System::DateTime::TicksPerSecond);
        struct tm local;
        // If the platform can't convert the time, the offset is 0 and get_Now gives the same value
        // as UTC.
        if (localtime_r(&seconds, &local) == nullptr)
            return 0;
        // Seconds east of UTC for that instant, daylight saving included: 7200 where local time is
        // two hours ahead.
        return local.tm_gmtoff;
    }

    const Tarmic::DateTimeClock kSystemClock = { &SystemUtcTicks, &SystemLocalOffset };
    // Never null, because SetDateTimeClock stores kSystemClock in place of null, so the readers
    // call through it without a check.
    std::atomic<const Tarmic::DateTimeClock*> s_Clock{&kSystemClock};
}

namespace System
{
    namespace
    {
        TimeSpan Interval(double value, double millisecondsPerUnit)
        {
            // NaN needs its own test: it compares false with both limits below and would otherwise
            // reach the integer cast.
            if (std::isnan(value))
                Tarmic::RaiseArgument("TimeSpan does not accept floating point Not-a-Number values.");
            const double milliseconds = value * millisecondsPerUnit;
            // Adding half a unit away from zero makes the truncating cast below round: 1.6 becomes
            // 2.1 and then 2, while -1.5 becomes -2.0 and then -2.
            const double rounded = milliseconds + (milliseconds >= 0.0 ? 0.5 : -0.5);
            // The range in whole milliseconds: int64 ticks over 10,000 ticks a millisecond.
            constexpr double kMaxMilliseconds = 922337203685477.0;
            // Checked before the cast, since converting a double outside the int64 range is
            // undefined. Infinities are caught here too, and the limit keeps the multiplication by
            // 10,000 within int64.
            if (rounded > kMaxMilliseconds || rounded < -kMaxMilliseconds)
                Tarmic::RaiseOverflow("TimeSpan overflowed because the duration is too long.");
            return TimeSpan{ static_cast<int64_t>(rounded) * TimeSpan::TicksPerMillisecond };
        }
    }

    TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86400000.0); }
    TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3600000.0); }
    TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60000.0); }
    TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000.0); }
    TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1.0); }

    TimeSpan TimeSpan::op_Addition(TimeSpan a, TimeSpan b)
    {
        int64_t sum = 0;
        if (__builtin_add_overflow(a._ticks, b._ticks, &sum))
            Tarmic::RaiseOverflow("TimeSpan overflowed because the duration is too long.");
        return TimeSpan{ sum };
    }

    TimeSpan TimeSpan::op_Subtraction(TimeSpan a, TimeSpan b)
    {
        int64_t difference = 0;
        if (__builtin_sub_overflow(a._ticks, b._ticks, &difference))
            Tarmic::RaiseOverflow("TimeSpan overflowed because the duration is too long.");
        return TimeSpan{ difference };
    }

    TarmicString* TimeSpan::ToString()
    {
        // The magnitude as an unsigned count, so the most negative span has one too.
        const bool negative = _ticks < 0;
        // Negated as unsigned, because negating the smallest int64 as a signed value would
        // overflow.
        const uint64_t ticks = negative ? 0 - static_cast<uint64_t>(_ticks) : static_cast<uint64_t>(_ticks);
        const uint64_t days = ticks / static_cast<uint64_t>(TicksPerDay);
        const uint64_t rest = ticks % static_cast<uint64_t>(TicksPerDay);
        char text[64];
        // Each snprintf below appends at `length`. The longest text, for the most negative span,
        // is 26 characters ("-10675199.02:48:05.4775808"), so 64 bytes hold every case. A span of
        // -936,035,000,000 ticks prints as "-1.02:00:03.5000000".
        int length = std::snprintf(text, sizeof(text), "%s", negative ? "-" : "");
        if (days != 0)
            length += std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), "%llu.", static_cast<unsigned long long>(days));
        length += std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), "%02llu:%02llu:%02llu",
            static_cast<unsigned long long>(rest / static_cast<uint64_t>(TicksPerHour)),
            static_cast<unsigned long long>(rest / static_cast<uint64_t>(TicksPerMinute) % 60),
            static_cast<unsigned long long>(rest / static_cast<uint64_t>(TicksPerSecond) % 60));
        const uint64_t fraction = rest % static_cast<uint64_t>(TicksPerSecond);
        if (fraction != 0)
            std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), ".%07llu", static_cast<unsigned long long>(fraction));
        return Tarmic::StringNewUTF8(text);
    }

    DateTime DateTime::Add(TimeSpan span)
    {
        int64_t result = 0;
        // The overflow test comes first, as a wrapped sum could land inside the valid range. Both
        // ends, 0 and kMaxTicks, are accepted.
        if (__builtin_add_overflow(_ticks, span._ticks, &result) || result < 0 || result > kMaxTicks)
            Tarmic::RaiseArgumentOutOfRange("value", "The added or subtracted value results in an un-representable DateTime.");
        return DateTime{ result };
    }

    DateTime DateTime::AddSeconds(double seconds)
    {
        // Rounds to a whole tick, not to a millisecond as TimeSpan::FromSeconds does: 1.23456789
        // seconds is 12,345,679 ticks.
        const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
        const double result = static_cast<double>(_ticks) + ticks;
        // Written as a negated range test so that NaN, which fails both comparisons, raises as
        // well.
        if (!(result >= 0.0 && result <= static_cast<double>(kMaxTicks)))
            Tarmic::RaiseArgumentOutOfRange("value", "The added or subtracted value results in an un-representable DateTime.");
        // The sum is made again in integers because a double can't hold every tick: near
        // present-day dates, neighbouring doubles are 128 ticks apart.
        return DateTime{ _ticks + static_cast<int64_t>(ticks) };
    }

    DateTime DateTime::get_UtcNow()
    {
        return DateTime{ s_Clock.load(std::memory_order_acquire)->utcTicks() };
    }

    DateTime DateTime::get_Now()
    {
        // Loaded once, so the time and its offset come from the same clock even if another is
        // installed meanwhile.
        const Tarmic::DateTimeClock* clock = s_Clock.load(std::memory_order_acquire);
        const int64_t utc = clock->utcTicks();
        return DateTime{ utc + clock->localOffsetSeconds(utc) * TicksPerSecond };
    }
}

namespace Tarmic
{
    void SetDateTimeClock(const DateTimeClock* clock)
    {
        // Only the pointer is kept, so the caller's clock must outlive its use. The release store
        // pairs with the acquire loads in get_Now and get_UtcNow, which makes a clock filled in
        // before this call visible to other threads.
        s_Clock.store(clock != nullptr ? clock : &kSystemClock, std::memory_order_release);
    }

    namespace Internal
    {
        void RegisterDateTimeClasses(const char* image)
        {
            RegisterClass(image, &g_ClassSlot<System::TimeSpan>);
            RegisterClass(image, &g_ClassSlot<System::DateTime>);
        }
    }
}

TARMIC_DEFINE_TABLE(System::TimeSpan)
TARMIC_DEFINE_TABLE(System::DateTime)

// System.DateTime: a count of 100-nanosecond ticks from 0001-01-01, with a clock tests can replace;
// System.TimeSpan: a signed count of the same ticks.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    struct TimeSpan
    {
        TARMIC_STRUCT(TimeSpan, "System", "TimeSpan")
        TARMIC_FIELD(int64_t, _ticks, Tarmic::kFieldPrivate)
        TARMIC_CONSTANT(int64_t, TicksPerMillisecond, 10000)
        TARMIC_CONSTANT(int64_t, TicksPerSecond, 10000000)
        TARMIC_CONSTANT(int64_t, TicksPerMinute, 600000000)
        TARMIC_CONSTANT(int64_t, TicksPerHour, 36000000000)
        TARMIC_CONSTANT(int64_t, TicksPerDay, 864000000000)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_Ticks)
        TARMIC_METHOD(get_Days)
        TARMIC_METHOD(get_Hours)
        TARMIC_METHOD(get_Minutes)
        TARMIC_METHOD(get_Seconds)
        TARMIC_METHOD(get_Milliseconds)
        TARMIC_METHOD(get_TotalDays)
        TARMIC_METHOD(get_TotalHours)
        TARMIC_METHOD(get_TotalMinutes)
        TARMIC_METHOD(get_TotalSeconds)
        TARMIC_METHOD(get_TotalMilliseconds)
        TARMIC_METHOD(FromDays)
        TARMIC_METHOD(FromHours)
        TARMIC_METHOD(FromMinutes)
        TARMIC_METHOD(FromSeconds)
        TARMIC_METHOD(FromMilliseconds)
        TARMIC_METHOD(op_Addition, Tarmic::kMethodPublic | Tarmic::kMethodSpecialName)
        TARMIC_METHOD(op_Subtraction, Tarmic::kMethodPublic | Tarmic::kMethodSpecialName)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        void Construct(int64_t ticks) { _ticks = ticks; }
        int64_t get_Ticks() { return _ticks; }
        // The parts truncate toward zero and carry the span's sign.
        int32_t get_Days() { return static_cast<int32_t>(_ticks / TicksPerDay); }
        int32_t get_Hours() { return static_cast<int32_t>(_ticks / TicksPerHour % 24); }
        int32_t get_Minutes() { return static_cast<int32_t>(_ticks / TicksPerMinute % 60); }
        int32_t get_Seconds() { return static_cast<int32_t>(_ticks / TicksPerSecond % 60); }
        int32_t get_Milliseconds() { return static_cast<int32_t>(_ticks / TicksPerMillisecond % 1000); }
        double get_TotalDays() { return static_cast<double>(_ticks) / static_cast<double>(TicksPerDay); }
        double get_TotalHours() { return static_cast<double>(_ticks) / static_cast<double>(TicksPerHour); }
        double get_TotalMinutes() { return static_cast<double>(_ticks) / static_cast<double>(TicksPerMinute); }
        double get_TotalSeconds() { return static_cast<double>(_ticks) / static_cast<double>(TicksPerSecond); }
        double get_TotalMilliseconds() { return static_cast<double>(_ticks) / static_cast<double>(TicksPerMillisecond); }
        // Rounded to the nearest millisecond (halves away from zero); NaN raises ArgumentException,
        // a value past the range OverflowException.
        static TimeSpan FromDays(double value);
        static TimeSpan FromHours(double value);
        static TimeSpan FromMinutes(double value);
        static TimeSpan FromSeconds(double value);
        static TimeSpan FromMilliseconds(double value);
        // OverflowException past the range.
        static TimeSpan op_Addition(TimeSpan a, TimeSpan b);
        static TimeSpan op_Subtraction(TimeSpan a, TimeSpan b);
        // "[-][d.]hh:mm:ss[.fffffff]"
        TarmicString* ToString();
    };

    struct DateTime
    {
        TARMIC_STRUCT(DateTime, "System", "DateTime")
        TARMIC_FIELD(int64_t, _ticks, Tarmic::kFieldPrivate)
        TARMIC_CONSTANT(int64_t, TicksPerSecond, 10000000)
        // 1970-01-01 and 2010-01-01, the two epochs the engine and the game count from.
        TARMIC_CONSTANT(int64_t, UnixEpochTicks, 621355968000000000)
        TARMIC_CONSTANT(int64_t, Epoch2010Ticks, 633979008000000000)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_Ticks)
        TARMIC_METHOD(AddSeconds)
        TARMIC_METHOD(get_Now)
        TARMIC_METHOD(get_UtcNow)
        TARMIC_METHOD(get_MinValue)
        TARMIC_METHOD(Add)
        TARMIC_METHOD_NAMED("op_Subtraction", Subtract, Tarmic::kMethodPublic | Tarmic::kMethodSpecialName)

        // The constructor the engine calls: 100-ns ticks.
        void Construct(int64_t ticks) { _ticks = ticks; }
        int64_t get_Ticks() { return _ticks; }
        DateTime AddSeconds(double seconds);
        // Local time.
        static DateTime get_Now();
        static DateTime get_UtcNow();
        static DateTime get_MinValue() { return DateTime{ 0 }; }
        // ArgumentOutOfRangeException past the representable dates.
        DateTime Add(TimeSpan span);
        // The span from b to a.
        static TimeSpan Subtract(DateTime a, DateTime b) { return TimeSpan{ a._ticks - b._ticks }; }
    };
}

namespace Tarmic
{
    // The clock DateTime reads: UTC ticks and the local offset from UTC in seconds. Null restores
    // the system clock.
    struct DateTimeClock
    {
        int64_t (*utcTicks)();
        int64_t (*localOffsetSeconds)(int64_t utcTicks);
    };
    void SetDateTimeClock(const DateTimeClock* clock);
}

TARMIC_EXTERN_TABLE(System::TimeSpan)
TARMIC_EXTERN_TABLE(System::DateTime)

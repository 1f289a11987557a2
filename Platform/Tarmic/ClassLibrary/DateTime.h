// System.DateTime: a count of 100-nanosecond ticks from 0001-01-01, with a clock tests can replace.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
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

        // The constructor the engine calls: 100-ns ticks.
        void Construct(int64_t ticks) { _ticks = ticks; }
        int64_t get_Ticks() { return _ticks; }
        DateTime AddSeconds(double seconds);
        // Local time.
        static DateTime get_Now();
        static DateTime get_UtcNow();
        static DateTime get_MinValue() { return DateTime{ 0 }; }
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

TARMIC_EXTERN_TABLE(System::DateTime)

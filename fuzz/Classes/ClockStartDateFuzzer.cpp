// Fuzz target: arbitrary bytes as the host settings' clock start date, read the way the player
// reads it: a date or a named refusal, never a tick count before the Unix epoch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "Classes/HostOptions.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteClockStartDateSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("date", "2026-01-05");
        writer.Add("leap", "2024-02-29");
        writer.Add("not-leap", "2023-02-29");
        writer.Add("short", "2026-1-5");
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteClockStartDateSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::map<std::string, std::string> settings = { { "ClockStartDate", std::string(reinterpret_cast<const char*>(data), size) } };
    int64_t ticks = 0;
    std::string error;
    const bool ok = ReadClockStartDate(settings, ticks, error);
    if (ok != error.empty() || (ok && ticks < 621355968000000000ll))
        std::abort();
    return 0;
}

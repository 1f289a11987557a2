// DateTime: the file-time record the local file system fills from a file's modification time.
#pragma once

#include <cstdint>

struct DateTime
{
    // High 16 bits of the seconds count: 0xFFFF for a negative count, else 0.
    uint16_t highSeconds = 0;
    // Kept 0; present so the record keeps its stored layout.
    uint16_t reserved = 0;
    // Low 32 bits of the seconds count.
    uint32_t lowSeconds = 0;

    void Clear();
    // Keeps the low 32 bits of the count; the high part only records its sign.
    static DateTime FromSeconds(int64_t seconds);

    bool operator==(const DateTime& other) const
    {
        return highSeconds == other.highSeconds && reserved == other.reserved && lowSeconds == other.lowSeconds;
    }
    bool operator!=(const DateTime& other) const { return !(*this == other); }
};

static_assert(sizeof(DateTime) == 8, "DateTime is two 16-bit parts and a 32-bit part");

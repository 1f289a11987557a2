// Fuzz target: arbitrary bytes through the UTF-8 decoder and, when accepted, back through the
// encoder; checks capacities are never overrun and that accepted text round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "Runtime/Serialize/UTF8.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteUTF8Seeds(FuzzSeedWriter& writer)
    {
        writer.Add("ascii", std::string_view("plain text"));
        writer.Add("mixed", std::string_view("\x24 \xC2\xA2 \xE2\x82\xAC \xF0\x90\x8D\x88 \xED\x9F\xBF"));
        writer.Add("invalid", std::string_view("\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82"));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteUTF8Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    // Exact-size buffers, so ASan reports any write past the stated capacity.
    std::vector<uint16_t> units(size == 0 ? 1 : size);
    size_t unitCount = 0;
    bool decoded = DecodeUTF8ToUTF16(bytes, size, units.data(), size, &unitCount);
    if (!decoded)
    {
        if (unitCount != 0)
            abort();
        return 0;
    }
    if (unitCount > size)
        abort();

    std::vector<char> text(unitCount * 4 + 1);
    size_t byteCount = 0;
    if (!EncodeUTF16ToUTF8(units.data(), unitCount, text.data(), unitCount * 4, &byteCount))
        abort();

    // Decoding the encoder's output gives the same units back.
    std::vector<uint16_t> again(byteCount == 0 ? 1 : byteCount);
    size_t againCount = 0;
    if (!DecodeUTF8ToUTF16(text.data(), byteCount, again.data(), byteCount, &againCount))
        abort();
    if (againCount != unitCount || memcmp(again.data(), units.data(), unitCount * sizeof(uint16_t)) != 0)
        abort();
    return 0;
}

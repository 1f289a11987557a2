// Fuzz target: the script library's number texts. Byte 0 picks the operation; the rest is the text
// to parse, or (for the formats) eight bytes of a double followed by the format string. Parsing
// may raise only the script exceptions it documents, and what "R" prints parses back to the same
// value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // The first byte selects a parser (0 to 4) or a formatter (5 to 8), and the formatters take
    // their double from the front of the remaining bytes. Calls that may raise script exceptions
    // run inside CatchAtBoundary; the Try forms and the plain formatters run bare, so nothing here
    // catches an exception from them. Only operations 3 and 8 compare results, while the others
    // just have to return. The runtime is started once, before the first input.
    void Seed(FuzzSeedWriter& writer, const char* name, uint8_t operation, const std::string& text)
    {
        std::string bytes(1, static_cast<char>(operation));
        writer.Add(name, bytes + text);
    }

    void SeedFormat(FuzzSeedWriter& writer, const char* name, uint8_t operation, double value, const std::string& format)
    {
        std::string bytes(1, static_cast<char>(operation));
        // The double is stored in the host's byte order, which is how the target copies it back.
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
        writer.Add(name, bytes + format);
    }

    void WriteNumberFormatSeeds(FuzzSeedWriter& writer)
    {
        // This is the lowest int32, whose magnitude does not fit a positive int32, with blanks on
        // both sides.
        Seed(writer, "int32", 0, " -2147483648 ");
        Seed(writer, "double", 1, "-1.5E+300");
        Seed(writer, "single", 2, "  3.4028235E+38");
        Seed(writer, "try-int32", 3, "+42");
        // 1e-320 lies below the smallest normal double, so it parses to a subnormal.
        Seed(writer, "try-double", 4, "1e-320");
        SeedFormat(writer, "pattern-n", 5, 1234567.891, "N2");
        SeedFormat(writer, "pattern-custom", 5, -0.5, "#,##0.00#");
        SeedFormat(writer, "pattern-d", 6, 42.0, "D12");
        SeedFormat(writer, "general", 7, 1.0 / 3.0, "\x11");
        SeedFormat(writer, "round-trip", 8, 5e-324, "R");
    }

    bool Finite(double value)
    {
        return std::isfinite(value);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Tarmic::RuntimeConfig config{"Fuzz Domain", "", [](const char*) {}};
    if (!Tarmic::RuntimeStart(config))
        std::abort();
    WriteFuzzSeedsIfAsked(argc, argv, WriteNumberFormatSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The remainder gives every byte an operation, so mutations are not wasted: 14 becomes 5. The
    // seeds' values 0 to 8 stay as they are.
    const uint8_t operation = data[0] % 9;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    double value = 0.0;
    std::string format;
    if (operation >= 5)
    {
        // Eight bytes exactly are enough and leave an empty format; seven are not.
        if (text.size() < sizeof(double))
            return 0;
        std::memcpy(&value, text.data(), sizeof(double));
        format = text.substr(sizeof(double));
    }
    switch (operation)
    {
    case 0:
        Tarmic::CatchAtBoundary([&]() { Tarmic::ParseInt32(Tarmic::StringNewUTF8(text.data(), text.size())); });
        break;
    case 1:
        Tarmic::CatchAtBoundary([&]() { Tarmic::ParseDouble(Tarmic::StringNewUTF8(text.data(), text.size())); });
        break;
    case 2:
        Tarmic::CatchAtBoundary([&]() { Tarmic::ParseSingle(Tarmic::StringNewUTF8(text.data(), text.size())); });
        break;
    case 3:
    {
        int32_t parsed = 0;
        // What parses prints back to a text that parses to the same value.
        if (Tarmic::TryParseInt32(text, parsed))
        {
            // Values are compared, not texts, since "+42" prints as "42" and loses its sign.
            int32_t again = 0;
            if (!Tarmic::TryParseInt32(Tarmic::FormatInt64(parsed), again) || again != parsed)
                std::abort();
        }
        break;
    }
    case 4:
    {
        double parsed = 0.0;
        Tarmic::TryParseDouble(text, parsed);
        break;
    }
    case 5:
        // The length's parity supplies the last flag without spending an input byte: "N2" gives
        // false, the nine characters of "#,##0.00#" give true.
        Tarmic::CatchAtBoundary([&]() { Tarmic::FormatWithPattern(value, false, 0, format, (format.size() & 1) != 0); });
        break;
    case 6:
    {
        int64_t integer = 0;
        // The bits are copied, not converted, so every int64 can be reached and no out-of-range
        // conversion happens. The seed's 42.0 becomes 4631107791820423168.
        std::memcpy(&integer, &value, sizeof(integer));
        // The integer is passed beside its double because a double holds whole numbers exactly
        // only up to 2^53.
        Tarmic::CatchAtBoundary([&]() { Tarmic::FormatWithPattern(static_cast<double>(integer), true, integer, format, false); });
        Tarmic::FormatInt64(integer);
        Tarmic::FormatUInt64(static_cast<uint64_t>(integer));
        break;
    }
    case 7:
        // The digit count is 0 to 39, and the seed's "\x11" asks for 17. The cast keeps bytes
        // above 127 from turning negative where char is signed.
        Tarmic::FormatGeneral(value, format.empty() ? 15 : static_cast<uint8_t>(format[0]) % 40);
        Tarmic::FormatSingle(static_cast<float>(value));
        Tarmic::FormatDouble(value);
        break;
    case 8:
    {
        std::string printed;
        Tarmic::CatchAtBoundary([&]() { printed = Tarmic::FormatWithPattern(value, false, 0, "R", false); });
        double parsed = 0.0;
        // NaN never equals itself, so only finite values can be held to the round trip.
        if (Finite(value) && (!Tarmic::TryParseDouble(printed, parsed) || parsed != value))
            std::abort();
        break;
    }
    default:
        break;
    }
    return 0;
}

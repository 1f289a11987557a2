// Fuzz target: the engine's small text parsers over arbitrary text. Byte 0 picks the parser; the
// rest is its text (NUL-terminated copies for the C-string parsers). Properties that must hold for
// every text are checked: normalising a result without a root changes nothing, accepted hex
// round-trips.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/HexEncoding.h"
#include "Runtime/Core/Strings/NumberStrings.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Strings/PathNormalization.h"
#include "Runtime/Core/Strings/VersionString.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Each seed is one selector byte followed by the text for that parser, the layout the target
    // reads back.
    void WriteTextParsersSeeds(FuzzSeedWriter& writer)
    {
        // The selector is a separate one-character string because an escape in the literal would
        // run on into the text: "\02026" reads as the octal character \020 and then "26". The
        // explicit length of 1 also keeps the zero byte, which would end a plain C string.
        const std::pair<const char*, std::string> seeds[] = {
            { "version", std::string(1, '\0') + "2026.1.15p3" },
            { "colour-name", std::string(1, '\1') + "magenta" },
            { "colour-hex", std::string(1, '\1') + "#12345678" },
            { "hex", std::string(1, '\2') + "00ff7fA0" },
            { "int", std::string(1, '\3') + "  -2147483649" },
            { "float", std::string(1, '\4') + "-12.5e3" },
            { "normalize", std::string(1, '\5') + "C:\\a\\.\\b\\..\\..\\..\\c//d/" },
            { "normalize-relative", std::string(1, '\6') + "//?/UNC/server/share/x/../y" },
            { "root", std::string(1, '\7') + "//./device/path" },
            { "components", std::string(1, '\x08') + "/a//b/c.ext/" },
        };
        for (const auto& seed : seeds)
            writer.Add(seed.first, seed.second);
    }

    // Normalises twice with the same relative flag and aborts when the second pass still changes
    // the text, so one pass has to reach the final form.
    void CheckNormalized(const std::string& text, bool relative)
    {
        const std::string once = NormalizePathName(text, relative);
        // A ":" left in the result is read as a root again, by design.
        if (once.find(':') == std::string::npos && NormalizePathName(once, relative) != once)
            std::abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    SilenceConsole();
    WriteFuzzSeedsIfAsked(argc, argv, WriteTextParsersSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Exact-size copy, so a read past the terminator is reported.
    std::vector<char> text(data + 1, data + size);
    // The C-string parsers stop at the first zero byte, while the view runs to the end of the
    // input. For the bytes 'a', 0, 'b' they see "a" and the view holds three characters.
    text.push_back('\0');
    const char* c = text.data();
    // The length leaves out the added terminator, so an input of one byte gives an empty view.
    const std::string_view view(text.data(), text.size() - 1);
    // Selectors repeat every nine values: byte 9 picks the version parser again, and a remainder
    // of 8 falls to the default case.
    switch (data[0] % 9)
    {
    case 0:
        ParseVersionString(c);
        break;
    case 1:
    {
        ColorRGBA32 colour;
        ParseColorString(c, colour);
        break;
    }
    case 2:
    {
        // Two digits make one byte and an odd last character is left out, so seven characters give
        // a count of 3.
        const size_t count = view.size() / 2;
        // An empty vector may return a null data pointer, so a count of zero still gets one byte
        // of storage.
        std::vector<uint8_t> bytes(count == 0 ? 1 : count);
        if (HexToBytes(c, count, bytes.data()))
        {
            // The encoder's output is compared in lower case, so only the letters' case may differ
            // from the input: "00ff7fA0" decodes to 4 bytes and has to come back as "00ff7fa0".
            std::string lower(view.substr(0, count * 2));
            for (char& ch : lower)
                if (ch >= 'A' && ch <= 'F')
                    ch = static_cast<char>(ch - 'A' + 'a');
            if (BytesToHexString(bytes.data(), count) != lower)
                std::abort();
        }
        break;
    }
    case 3:
        StringToInt(c);
        break;
    case 4:
    {
        // Starting at -1 makes a parser that never sets the count fail the range check below. A
        // count equal to the text's length passes, as it stops right at the terminator.
        int consumed = -1;
        ParseSimpleFloat(c, &consumed);
        if (consumed < 0 || static_cast<size_t>(consumed) > view.size())
            std::abort();
        break;
    }
    case 5:
        CheckNormalized(std::string(view), false);
        break;
    case 6:
        CheckNormalized(std::string(view), true);
        break;
    case 7:
        // The results here and in the default case are dropped; these calls only have to finish
        // without a bad access.
        StripPathRoot(view);
        break;
    default:
    {
        std::vector<std::string> components;
        FindSeparatedPathComponents(c, view.size(), '/', components);
        GetPathNameExtension(view);
        DeletePathNameExtension(view);
        DeleteLastPathNameComponent(view);
        GetLastPathNameComponent(view);
        RemoveLeadingSlash(view);
        // The conversion gets a string of its own, since a view gives no write access to its
        // characters.
        std::string slashes(view);
        ConvertSeparatorsToSlashes(slashes);
        break;
    }
    }
    return 0;
}

// Parses the input as JSON text and reads a path out of it. The first line is the path, the rest the
// text (as UTF-8). Whatever the text, the parse returns (null with an error position on failure),
// a successful parse writes back to text that parses to the same writing, and the path reads raise
// only script errors.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Data/JsonPath.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteJsonCodecSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("table", std::string_view("a.b\n{\"a\":{\"b\":[1,2.5e3,true,null,\"x\\u00e9\"]}}"));
        writer.Add("list-index", std::string_view("list.1\n{\"list\":[5,6]}"));
        writer.Add("dotted-key", std::string_view("a.b\n{\"a.b\":\"t\"}"));
        writer.Add("lenient", std::string_view("0\n[1 2 ,, 3,]"));
        writer.Add("broken", std::string_view("a\n{\"a\":{\"b\" 1},\"c\":2}"));
        writer.Add("surrogates", std::string_view("\n\"\\ud83d\\ude00\""));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteJsonCodecSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    if (!s_Started)
        std::abort();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string path(input.substr(0, newline == std::string_view::npos ? 0 : newline));
    const std::string_view text = newline == std::string_view::npos ? input : input.substr(newline + 1);

    TarmicString* json = Tarmic::StringNewUTF8(text.data(), text.size());
    TarmicObject* value = Game::JsonCodec::Deserialize(json);
    const int32_t position = Game::JsonCodec::LastErrorPosition();
    if (value != nullptr && position != -1)
        std::abort();
    if (position < -1 || position > json->Length())
        std::abort();
    Game::JsonCodec::LastErrorExcerpt();
    if (position == -1)
    {
        TarmicString* written = Game::JsonCodec::Serialize(value);
        if (written == nullptr)
            std::abort();
        TarmicObject* again = Game::JsonCodec::Deserialize(written);
        if (!Game::JsonCodec::LastParseSucceeded())
        {
            std::fprintf(stderr, "the writer's text does not parse: %s\n", Tarmic::StringToUTF8(written).c_str());
            std::abort();
        }
        TarmicString* rewritten = Game::JsonCodec::Serialize(again);
        if (rewritten == nullptr || !Tarmic::StringEquals(written, rewritten))
            std::abort();
    }

    TarmicString* pathText = Tarmic::StringNewUTF8(path.c_str());
    // Script errors (a path that does not resolve, a bad index, a value of another kind) are the
    // readers' answers; anything else escapes the boundary's catch and crashes.
    Tarmic::CatchAtBoundary([&] { Game::JsonPath::Has(value, pathText); });
    Tarmic::CatchAtBoundary([&] { Game::JsonPath::GetInt(value, pathText); });
    Tarmic::CatchAtBoundary([&] { Game::JsonPath::GetFloat(value, pathText); });
    Tarmic::CatchAtBoundary([&] { Game::JsonPath::GetText(value, pathText); });
    Tarmic::CatchAtBoundary([&] { Game::JsonPath::GetList(value, pathText); });
    Tarmic::CatchAtBoundary([&] { Game::JsonPath::GetTable(value, pathText); });
    Tarmic::CatchAtBoundary([&] { Game::JsonPath::GetBoolean(value, pathText); });
    return 0;
}

// Parsing a level layout of about 100 KB: the game's codec into script tables and lists, beside
// nlohmann-json into its own tree, both from the same UTF-8 text (ours converts it to UTF-16 first,
// as a text asset's text arrives).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/JsonCodec.h"

namespace
{
    // Rows of pieces as the level builder reads them, with names, numbers, flags and nesting.
    const std::string& Layout()
    {
        static const std::string text = [] {
            std::string json = "{\"name\":\"rink\",\"version\":3,\"rows\":[";
            for (int row = 0; json.size() < 100 * 1024; ++row)
            {
                if (row > 0)
                    json += ',';
                json += "{\"index\":" + std::to_string(row) + ",\"difficulty\":" + std::to_string(0.125 * (row % 9)) +
                    ",\"threat\":" + (row % 3 == 0 ? "true" : "false") + ",\"tracks\":[";
                for (int track = 0; track < 3; ++track)
                {
                    if (track > 0)
                        json += ',';
                    json += "{\"piece\":\"piece_" + std::to_string((row * 7 + track) % 23) + "\",\"offset\":" + std::to_string(-1.5 + track * 1.5) +
                        ",\"seed\":" + std::to_string(row * 31 + track) + ",\"tags\":[\"coin\",\"wall\"]}";
                }
                json += "]}";
            }
            json += "]}";
            return json;
        }();
        return text;
    }

    void BM_JsonDeserialize_Orvix(benchmark::State& state)
    {
        static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Bench Domain", "", nullptr });
        if (!s_Started)
            std::abort();
        const std::string& text = Layout();
        for (auto _ : state)
        {
            TarmicString* json = Tarmic::StringNewUTF8(text.data(), text.size());
            benchmark::DoNotOptimize(Game::JsonCodec::Deserialize(json));
            if (!Game::JsonCodec::LastParseSucceeded())
                state.SkipWithError("the layout did not parse");
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    }
    BENCHMARK(BM_JsonDeserialize_Orvix)->Name("BM_JsonDeserialize/Orvix")->Unit(benchmark::kMillisecond);

    void BM_JsonDeserialize_Nlohmann(benchmark::State& state)
    {
        const std::string& text = Layout();
        for (auto _ : state)
        {
            nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
            if (tree.is_discarded())
                state.SkipWithError("the layout did not parse");
            benchmark::DoNotOptimize(tree);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    }
    BENCHMARK(BM_JsonDeserialize_Nlohmann)->Name("BM_JsonDeserialize/Nlohmann")->Unit(benchmark::kMillisecond);
}

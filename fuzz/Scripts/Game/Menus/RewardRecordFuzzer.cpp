// Reads the coins of a rewarded video's record as the offers panel does. The first line is the
// balance in decimal, the rest the record as the ad service's JSON text. Whatever the text, the read
// raises nothing, and an amount it accepts is whole, not negative, and fits the balance.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteRewardRecordSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("reward", std::string_view("5\n{\"zone\": \"rewardedVideoZone\", \"name\": \"coins\", \"amount\": 30}"));
        writer.Add("fraction", std::string_view("0\n{\"amount\": 2.5}"));
        writer.Add("huge", std::string_view("2147483000\n{\"amount\": 1e12}"));
        writer.Add("negative", std::string_view("-7\n{\"amount\": -1}"));
        writer.Add("text", std::string_view("1\n{\"amount\": \"30\"}"));
        writer.Add("list", std::string_view("1\n[30]"));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteRewardRecordSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    if (!s_Started)
        std::abort();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    const std::string first = input.substr(0, line);
    const std::string text = line == std::string::npos ? std::string() : input.substr(line + 1);
    const long long parsed = std::strtoll(first.c_str(), nullptr, 10);
    const int32_t balance = static_cast<int32_t>(std::max<long long>(std::numeric_limits<int32_t>::min(), std::min<long long>(parsed, std::numeric_limits<int32_t>::max())));
    int32_t amount = -1;
    bool read = false;
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
        TarmicObject* record = Game::JsonCodec::Deserialize(Tarmic::StringNewUTF8(text.c_str(), text.size()));
        read = Game::OptionsPanel::RewardAmountOf(record, balance, amount);
    });
    if (raised != nullptr)
        std::abort();
    if (read && (amount < 0 || static_cast<int64_t>(std::max(balance, 0)) + amount > std::numeric_limits<int32_t>::max()))
        std::abort();
    return 0;
}

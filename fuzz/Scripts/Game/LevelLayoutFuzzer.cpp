// Reads the input as a level layout the way the level builder loads one: the JSON parse, the
// layout's check, and, for a layout the check passes, the rows read from it. A passed layout reads
// whole (rows that follow one another, each at least one long); a refused one names its problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteLevelLayoutSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("two-rows", std::string_view(R"({"firstTimeBonus": 7, "levelValues": [3, 5], "threatSpacing": 30, "spare": 4, "bonusMin": 1, "bonusMax": 2,
            "rows": [{"count": 100, "envelope": {"peak": 10}}, {"count": 50, "envelope": {"peak": 20, "base": 5, "margin": 0.25}}]})"));
        writer.Add("empty-rows", std::string_view(R"({"firstTimeBonus": 0, "levelValues": [], "threatSpacing": 1, "spare": 0, "bonusMin": 0, "bonusMax": 0, "rows": []})"));
        writer.Add("zero-count", std::string_view(R"({"firstTimeBonus": 0, "levelValues": [0], "threatSpacing": 1, "spare": 0, "bonusMin": 0, "bonusMax": 0,
            "rows": [{"count": 0, "envelope": {"peak": 1}}]})"));
        writer.Add("list-root", std::string_view("[1, 2]"));
    }

    int32_t IntAt(TarmicObject* row, const char* key)
    {
        TarmicObject* value = static_cast<System::Collections::Hashtable*>(row)->get_Item(Tarmic::StringNewUTF8(key));
        return value != nullptr ? *static_cast<const int32_t*>(Tarmic::ObjectUnbox(value)) : -1;
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteLevelLayoutSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    if (!s_Started)
        std::abort();
    TarmicObject* root = Game::JsonCodec::Deserialize(Tarmic::StringNewUTF8(reinterpret_cast<const char*>(data), size));
    if (!Game::JsonCodec::LastParseSucceeded())
        return 0;
    TarmicString* problem = Game::LevelBuilder::ValidateLayout(root);
    if (problem != nullptr)
    {
        if (problem->m_Length == 0)
            std::abort();
        return 0;
    }
    // The rows of a passed layout, read into a builder's fields (no scene is needed for them).
    Game::LevelBuilder* builder = static_cast<Game::LevelBuilder*>(Tarmic::ObjectNew(Game::LevelBuilder::Class()));
    builder->ReadLayout(root);
    System::Collections::ArrayList* rows = builder->Rows();
    if (rows == nullptr || rows->get_Count() == 0 || builder->levelValues == nullptr)
        std::abort();
    int32_t start = 0;
    for (int32_t i = 0; i < rows->get_Count(); ++i)
    {
        TarmicObject* row = rows->get_Item(i);
        const int32_t rowStart = IntAt(row, GameTexts::kRowStartKey);
        const int32_t rowEnd = IntAt(row, GameTexts::kRowEndKey);
        if (rowStart != start || rowEnd <= rowStart)
            std::abort();
        start = rowEnd;
    }
    return 0;
}

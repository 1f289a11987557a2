// Fuzz target: arbitrary bytes as the game service's fixture file. A refused document names what it
// refused and leaves an empty fixture; an accepted one has pictures of sides the engine can make,
// and its photos decode from base64 back to what it held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Services/GameService/GameServiceFixture.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // The whole input is parsed as one text, and the result decides which of two sets of checks
    // runs. Every broken expectation ends in an abort, which the fuzzer records as a crash with
    // the input that caused it. The seeds give the mutator each section of the document in a small
    // form, plus two malformed ones.
    void WriteGameServiceFixtureSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("player", R"({"localPlayer": {"alias": "Skater One", "playerID": "P:1", "friends": ["P:2"],
            "photo": {"width": 64, "height": 48, "png": "iVBORw0KGgo="}}, "players": [{"alias": "Goalie", "playerID": "P:2"}]})");
        writer.Add("achievements", R"({"achievementDescriptions": [{"identifier": "a", "title": "A", "hidden": true, "maximumPoints": 5,
            "image": {"width": 2, "height": 2}}], "achievements": [{"identifier": "a", "percentComplete": 50.5, "lastReportedDate": 86400}]})");
        // The score 4294967301 is 2^32 + 5, so a value cut to 32 bits would show up as 5.
        writer.Add("boards", R"({"leaderboards": [{"category": "goals", "title": "Most", "maxRange": 25,
            "scores": [{"playerID": "P:1", "value": 4294967301, "formattedValue": "x", "date": 1.5, "rank": 1}]}]})");
        // A height of 1e400 is beyond the range of a double, and "players" is an object where the
        // other seeds have an array.
        writer.Add("wrong-types", R"({"localPlayer": {"photo": {"width": -1, "height": 1e400}}, "players": {}, "leaderboards": [[]]})");
        writer.Add("deep", std::string(200, '[') + std::string(200, ']'));
    }

    void Check(bool condition)
    {
        if (!condition)
            std::abort();
    }

    void CheckImage(bool has, const GameService::Image& image)
    {
        if (!has)
            return;
        Check(image.width >= 1 && image.width <= 16384 && image.height >= 1 && image.height <= 16384);
        // The trip starts from the decoded bytes, not from the document's text, because different
        // base64 texts can stand for the same bytes. A picture without bytes has to survive it
        // too.
        std::vector<uint8_t> again;
        Check(GameService::DecodeBase64(GameService::EncodeBase64(image.png), again) && again == image.png);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteGameServiceFixtureSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameService::Fixture fixture;
    std::string error;
    if (!GameService::ParseFixture(text, fixture, error))
    {
        Check(!error.empty());
        // A document can fail after some sections were read, and none of those may remain in the
        // fixture.
        Check(!fixture.hasLocalPlayer && fixture.players.empty() && fixture.descriptions.empty() && fixture.achievements.empty() &&
            fixture.leaderboards.empty());
        return 0;
    }
    CheckImage(fixture.localPlayer.hasPhoto, fixture.localPlayer.photo);
    for (const GameService::Player& player : fixture.players)
        CheckImage(player.hasPhoto, player.photo);
    for (const GameService::AchievementDescription& description : fixture.descriptions)
        CheckImage(description.hasImage, description.image);
    for (const GameService::FixtureLeaderboard& board : fixture.leaderboards)
    {
        // The document names the category once, on the board, yet each score must carry it as
        // well. A rank of 0 is allowed.
        for (const GameService::Score& score : board.scores)
            Check(score.category == board.category && score.rank >= 0);
    }
    return 0;
}

// The game service's fixture file: the local player, the other players, the achievements with their
// descriptions and the leaderboards, as JSON.
//
//   { "localPlayer": { "alias": "Skater One", "playerID": "P:1", "underage": false,
//                      "signInRequired": false, "friends": ["P:2"],
//                      "photo": { "width": 64, "height": 48, "png": "<base64>" } },
//     "players": [ { "alias": "...", "playerID": "P:2", "photo": { ... } } ],
//     "achievementDescriptions": [ { "identifier": "...", "title": "...", "achievedDescription": "...",
//                      "unachievedDescription": "...", "hidden": false, "maximumPoints": 10, "image": { ... } } ],
//     "achievements": [ { "identifier": "...", "percentComplete": 50, "hidden": false, "lastReportedDate": 0 } ],
//     "leaderboards": [ { "category": "...", "title": "...", "maxRange": 25,
//                      "scores": [ { "playerID": "P:1", "value": 1, "formattedValue": "1", "date": 0, "rank": 1 } ] } ] }
//
// Every key may be left out; a key of the wrong type, or a document that is no JSON object, is an
// error that names the key.
#pragma once

#include <string>
#include <vector>

#include "Platform/Services/GameService/GameServiceKit.h"

namespace GameService
{
    struct FixtureLeaderboard
    {
        std::string category;
        std::string title;
        bool hasTitle = false;
        uint32_t maxRange = 0;
        std::vector<Score> scores;
    };

    struct Fixture
    {
        bool hasLocalPlayer = false;
        Player localPlayer;
        bool underage = false;
        bool signInRequired = false;
        bool hasFriendIDs = false;
        std::vector<std::string> friendIDs;
        std::vector<Player> players;
        std::vector<AchievementDescription> descriptions;
        std::vector<Achievement> achievements;
        std::vector<FixtureLeaderboard> leaderboards;
    };

    // False with errorText set, and out left empty, for a document it cannot take.
    bool ParseFixture(const std::string& text, Fixture& out, std::string& errorText);
    bool ReadFixtureFile(const std::string& path, Fixture& out, std::string& errorText);

    // Standard base64 (padding optional, no line breaks); false for any other character.
    bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out);
    std::string EncodeBase64(const std::vector<uint8_t>& bytes);
}

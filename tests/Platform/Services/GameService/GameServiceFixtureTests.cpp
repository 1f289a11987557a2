// The game-service kit on its own: the fixture reader (a whole document, and documents it refuses
// with the key they name), base64, the fixture named by the host setting, the absent kit, and
// leaderboard answers cut to the asked range.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Services/GameService/GameServiceFixture.h"
#include "Platform/Services/GameService/GameServiceTesting.h"
#include "tests/Support/TempFolder.h"

namespace
{
    using namespace GameService;

    // Each pass hands the main loop one round of queued tasks. The kit's delays are counted in
    // these rounds, so the number passed in a test is part of what it checks, not just a wait that
    // is long enough.
    void RunTurns(int turns)
    {
        for (int i = 0; i < turns; ++i)
            GetMainRunLoop().RunQueuedTasks();
    }

    // The values are picked to separate cases. "P:2" is in the friends list and "P:3" is not, the
    // second player has neither alias nor photo, and the score 4294967301 is 2^32 + 5, which a
    // 32-bit read would turn into 5.
    const char* const kWholeDocument = R"({
        "localPlayer": { "alias": "Skater One", "playerID": "P:1", "underage": true, "signInRequired": true,
                         "friends": ["P:2"], "photo": { "width": 64, "height": 48, "png": "iVBORw==" } },
        "players": [ { "alias": "Goalie", "playerID": "P:2" }, { "playerID": "P:3" } ],
        "achievementDescriptions": [ { "identifier": "ach.one", "title": "One", "achievedDescription": "yes",
                         "unachievedDescription": "no", "hidden": true, "maximumPoints": 10 } ],
        "achievements": [ { "identifier": "ach.one", "percentComplete": 50.5, "lastReportedDate": 86400 } ],
        "leaderboards": [ { "category": "goals", "title": "Most goals", "maxRange": 25,
                         "scores": [ { "playerID": "P:1", "value": 4294967301, "formattedValue": "4,294,967,301", "date": 3, "rank": 1 } ] } ]
    })";

    TEST(GameServiceFixture, AWholeDocumentReadsIntoEveryRecord)
    {
        Fixture fixture;
        std::string error;
        ASSERT_TRUE(ParseFixture(kWholeDocument, fixture, error)) << error;
        EXPECT_TRUE(fixture.hasLocalPlayer);
        EXPECT_EQ(fixture.localPlayer.alias, "Skater One");
        // The two flags are written inside "localPlayer" but are kept on the fixture itself,
        // beside the player record.
        EXPECT_TRUE(fixture.underage);
        EXPECT_TRUE(fixture.signInRequired);
        EXPECT_EQ(fixture.localPlayer.photo.width, 64);
        EXPECT_EQ(fixture.localPlayer.photo.png, (std::vector<uint8_t>{ 0x89, 'P', 'N', 'G' }));
        ASSERT_EQ(fixture.players.size(), 2u);
        // Friendship comes from the local player's "friends" list and not from the player's own
        // entry, which carries no such key.
        EXPECT_TRUE(fixture.players[0].isFriend);
        EXPECT_FALSE(fixture.players[1].isFriend);
        EXPECT_FALSE(fixture.players[1].hasAlias) << "a player without alias";
        EXPECT_FALSE(fixture.players[1].hasPhoto);
        ASSERT_EQ(fixture.descriptions.size(), 1u);
        EXPECT_TRUE(fixture.descriptions[0].hidden);
        EXPECT_EQ(fixture.descriptions[0].maximumPoints, 10);
        ASSERT_EQ(fixture.achievements.size(), 1u);
        EXPECT_DOUBLE_EQ(fixture.achievements[0].percentComplete, 50.5);
        ASSERT_EQ(fixture.leaderboards.size(), 1u);
        EXPECT_EQ(fixture.leaderboards[0].maxRange, 25u);
        ASSERT_EQ(fixture.leaderboards[0].scores.size(), 1u);
        EXPECT_EQ(fixture.leaderboards[0].scores[0].value, 4294967301LL);
        // The score entry names no category. It takes "goals" from the board that holds it.
        EXPECT_EQ(fixture.leaderboards[0].scores[0].category, "goals");
    }

    TEST(GameServiceFixture, RefusedDocumentsNameTheirKeyAndLeaveNothing)
    {
        // A text to refuse and a part of the error it must give. The part is searched for, so the
        // error may carry more words around it.
        struct Case
        {
            const char* text;
            const char* named;
        };
        // Errors give the path to the bad value, with list places counted from 0: in ["P:2", 3]
        // the wrong entry is friends[1]. Type and range are separate refusals: 1.5 is a number but
        // not a whole one, -1 is whole but out of range, and 18446744073709551615 is 2^64 - 1,
        // more than a signed 64-bit value can hold.
        const Case cases[] = {
            { "", "not JSON" },
            { "[1, 2]", "not a JSON object" },
            { R"({"localPlayer": 3})", "fixture.localPlayer: is not an object" },
            { R"({"localPlayer": {"alias": 7}})", "localPlayer.alias: is not a string" },
            { R"({"localPlayer": {"friends": ["P:2", 3]}})", "localPlayer.friends[1]: is not a string" },
            { R"({"localPlayer": {"photo": {"width": 64}}})", "localPlayer.photo: needs a width and a height" },
            { R"({"localPlayer": {"photo": {"width": 0, "height": 4}}})", "localPlayer.photo.width: is out of range" },
            { R"({"localPlayer": {"photo": {"width": 4, "height": 4, "png": "@@@@"}}})", "localPlayer.photo.png: is not base64" },
            { R"({"players": [1]})", "players[0]: is not an object" },
            { R"({"achievements": [{"percentComplete": "half"}]})", "achievements[0].percentComplete: is not a number" },
            { R"({"achievementDescriptions": [{"maximumPoints": 1.5}]})", "achievementDescriptions[0].maximumPoints: is not a whole number" },
            { R"({"leaderboards": [{"maxRange": -1}]})", "leaderboards[0].maxRange: is out of range" },
            { R"({"leaderboards": [{"scores": [{"value": 18446744073709551615}]}]})", "leaderboards[0].scores[0].value: is out of range" },
        };
        for (const Case& c : cases)
        {
            Fixture fixture;
            // Set beforehand so that the last check means something: a refused parse has to clear
            // what the caller's fixture held, not merely leave it alone.
            fixture.hasLocalPlayer = true;
            std::string error;
            EXPECT_FALSE(ParseFixture(c.text, fixture, error)) << c.text;
            EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " gave " << error;
            EXPECT_FALSE(fixture.hasLocalPlayer) << c.text;
        }
    }

    TEST(GameServiceFixture, Base64RoundTripsAndRefusesOtherCharacters)
    {
        // Lengths 0 to 6 meet every remainder of three more than once, and so every padding: 3
        // bytes need none, 4 bytes end in two '=' and 5 bytes in one.
        for (size_t length = 0; length < 7; ++length)
        {
            std::vector<uint8_t> bytes;
            // The sum passes 255 at the fourth byte, where 0x105 is cut to 0x05, so the longer
            // inputs mix high and low byte values.
            for (size_t i = 0; i < length; ++i)
                bytes.push_back(static_cast<uint8_t>(0xF0 + i * 7));
            std::vector<uint8_t> decoded;
            ASSERT_TRUE(DecodeBase64(EncodeBase64(bytes), decoded)) << length;
            EXPECT_EQ(decoded, bytes) << length;
        }
        std::vector<uint8_t> decoded;
        EXPECT_FALSE(DecodeBase64("ab c", decoded));
        EXPECT_FALSE(DecodeBase64("abcde", decoded)) << "a lone sextet is no byte";
        // "abcde" opens with a complete group of four characters, yet nothing of it may remain in
        // the output after the refusal.
        EXPECT_TRUE(decoded.empty());
    }

    // The kit, the main loop and the host settings outlive a single test, so this class empties
    // them on both sides of each one.
    class GameServiceKitTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Draining comes before the reset so that answers still queued from earlier work run
            // now and not in the middle of the next test. Twenty turns is well above the longest
            // delay scripted here, which is 3.
            RunTurns(20);
            Testing::Reset();
        }
        void TearDown() override
        {
            RunTurns(20);
            Testing::Reset();
            // The settings may still name a document in a temporary folder that went away with the
            // test body, so the defaults are put back.
            SetCurrentHostSettings(HostSettings());
        }
    };

    TEST_F(GameServiceKitTest, TheFixtureNamedByTheHostSettingSignsInItsPlayer)
    {
        TempFolder folder;
        const std::string path = folder.Child("service.json");
        // The stream is a temporary that closes at the end of this statement, so the document is
        // completely on disk before the kit is pointed at it.
        std::ofstream(path) << kWholeDocument;
        HostSettings settings;
        settings.values["GameServiceFixture"] = path;
        SetCurrentHostSettings(settings);
        EXPECT_FALSE(IsAuthenticated()) << "nobody is signed in before a sign-in";
        int answers = 0;
        // Success counts 1 and an error 100, so the final value of 1 proves one answer without an
        // error. A second success would give 2.
        AuthenticateWithCompletion([&answers](const Error* error) { answers += error == nullptr ? 1 : 100; });
        // The document sets signInRequired, so turns alone must not bring the answer. It comes
        // after FinishSignIn, and then through the loop again.
        RunTurns(3);
        EXPECT_EQ(answers, 0) << "a required sign-in waits for its end";
        Testing::FinishSignIn(true);
        RunTurns(3);
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(IsAuthenticated());
        EXPECT_TRUE(IsUnderage());
        EXPECT_EQ(GetAlias(), "Skater One");
    }

    TEST_F(GameServiceKitTest, AnAbsentKitAnswersNothing)
    {
        // With the kit absent, requests are dropped without an error answer. Callers cannot count
        // on their callback running, and the call log stays empty as well.
        Testing::SetPresent(false);
        int answers = 0;
        SetAuthenticateHandler([&answers](Screen*, const Error*) { ++answers; });
        LoadAchievements([&answers](const std::vector<Achievement>&, const Error*) { ++answers; });
        EXPECT_EQ(CreateAchievementScreen(), nullptr);
        RunTurns(3);
        EXPECT_EQ(answers, 0);
        EXPECT_TRUE(Testing::GetCallLog().empty());
    }

    TEST_F(GameServiceKitTest, AnswersWaitTheirTurnsAndCarryTheScriptedError)
    {
        Fixture fixture;
        fixture.hasLocalPlayer = true;
        Testing::SetFixture(fixture);
        // Delays and errors are scripted per request name. With 3 turns, two rounds leave the
        // callback silent and the third delivers it.
        Testing::SetDelayTurns("reportScore", 3);
        Testing::SetError("reportScore", "Offline", "The network is down.");
        std::string heard;
        // The error's texts are copied into the string while the callback runs, so nothing reads
        // the pointer afterwards. Hearing "ok" would mean that the scripted error was not applied.
        ReportScore("goals", 7, [&heard](const Error* error) { heard = error != nullptr ? error->name + ": " + error->description : "ok"; });
        EXPECT_EQ(heard, "") << "answered inside the request";
        RunTurns(2);
        EXPECT_EQ(heard, "");
        RunTurns(1);
        EXPECT_EQ(heard, "Offline: The network is down.");
    }

    TEST_F(GameServiceKitTest, ABoardLetGoBeforeItsAnswerHearsNothing)
    {
        Fixture fixture;
        FixtureLeaderboard board;
        board.category = "goals";
        for (int rank = 1; rank <= 4; ++rank)
        {
            Score score;
            score.rank = rank;
            board.scores.push_back(score);
        }
        fixture.leaderboards = { board };
        Testing::SetFixture(fixture);
        std::shared_ptr<Leaderboard> kept = Leaderboard::Create();
        kept->category = "goals";
        // The range counts ranks from 1, not list positions from 0: start 2 with length 2 selects
        // ranks 2 and 3 of the four scores.
        kept->rangeStart = 2;
        kept->rangeLength = 2;
        // The board has four scores, so 99 can only mean that no answer came, which an initial 0
        // would not tell apart from an empty answer.
        size_t keptScores = 99;
        kept->LoadScores([&keptScores](const std::vector<Score>& scores, const Error*) { keptScores = scores.size(); });
        bool dropped = false;
        std::shared_ptr<Leaderboard> gone = Leaderboard::Create();
        gone->category = "goals";
        gone->LoadScores([&dropped](const std::vector<Score>&, const Error*) { dropped = true; });
        EXPECT_TRUE(gone->IsLoading());
        // This gives up the test's only reference while the request is pending. The callback must
        // then stay unused, since its owner may be gone along with whatever the callback refers
        // to.
        gone.reset();
        // Both requests were made in the same turn, so the rounds that bring the kept board its
        // answer also give the dropped one its chance to call back.
        RunTurns(2);
        EXPECT_EQ(keptScores, 2u) << "ranks 2 and 3";
        EXPECT_FALSE(kept->IsLoading());
        EXPECT_FALSE(dropped);
    }
}

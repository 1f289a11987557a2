// The social manager against the stand-in network and a loopback graph server: the login flow, the
// friends read once per friend whatever the server sends, pictures by id, the score post and the
// feed share.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Services/Social/SocialKit.h"
#include "Platform/Services/Social/SocialTesting.h"
#include "Platform/Services/Transport/ServiceTransfer.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "Scripts/Game/Services/SocialService.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"
#include "tests/Scripts/Game/Services/ServicesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using Game::SocialManager;
    using GameTests::Text;
    using ServicesTests::Heard;
    using System::Collections::Hashtable;

    // The length is counted from the body in bytes, so a test can swap bodies freely: Reply("{}")
    // announces Content-Length: 2. A wrong length would leave the client waiting or cut the JSON
    // short.
    std::string Reply(const std::string& body, const char* status = "200 OK")
    {
        return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // One row of the scores list. The score goes in without quotes, so "90" becomes the JSON
    // number 90. Nothing is escaped: a quote or backslash in an argument would break the reply.
    std::string Friend(const std::string& id, const std::string& name, const std::string& score, const std::string& picture)
    {
        return R"({"user": {"id": ")" + id + R"(", "name": ")" + name + R"(", "picture": {"data": {"url": ")" + picture + R"("}}}, "score": )" + score + "}";
    }

    // A graph server: the profile and the scores list as the test sets them.
    struct Graph
    {
        std::string profile = R"({"id": "me-1", "name": "Sam", "picture": {"data": {"url": "http://pics/me.png"}}})";
        const char* profileStatus = "200 OK";
        std::string scores = R"({"data": []})";
        // The handler reads the members at each request, so a test can change a reply between two
        // fetches. It captures this, so a Graph must stay where it was built. The server is
        // declared last, which makes it the first member destroyed, before the strings it reads.
        // Paths are matched by prefix, and other requests, the score post among them, get an empty
        // object.
        LoopbackHTTPServer server{ [this](const std::string& request, const LoopbackHTTPServer::Writer& write) {
            if (request.rfind("GET /me?", 0) == 0)
                write(Reply(profile, profileStatus));
            else if (request.rfind("GET /social-id/scores", 0) == 0)
                write(Reply(scores));
            else
                write(Reply("{}"));
        } };
    };

    class SocialManagerTests : public GameTests::PrefsTest
    {
    protected:
        void SetUp() override
        {
            PrefsTest::SetUp();
            m_Services.SetUpServices();
            manager = static_cast<SocialManager*>(Tarmic::ObjectNew(SocialManager::Class()));
            // The fixture lives off the stack: a handle keeps the manager from the collector.
            m_ManagerHandle = Tarmic::GCHandleNew(manager, Tarmic::kGCHandleStrong);
            manager->Setup();
            manager->InitEntries();
            Game::SocialService::Initialize(nullptr);
            Frames(2);
            // The graph member and its server were built with the fixture, before SetUp, so the
            // address is known here. From now on graph requests go to the loopback server.
            SocialKit::SetGraphBaseURL(graph.server.URL(""));
        }
        // Undoes the set-up while the members still exist: the graph server is destroyed only
        // after this returns, so it outlives the frames that TearDownServices runs.
        void TearDown() override
        {
            SocialKit::SetGraphBaseURL("");
            Tarmic::GCHandleFree(m_ManagerHandle);
            m_Services.TearDownServices();
            PrefsTest::TearDown();
        }

        static void Frames(int count) { ServicesTests::ServicesTest::RunFrames(count); }

        // Frames until every exchange ended (10 s at most), then the frames that hand answers over;
        // a flow of several requests settles in a few rounds.
        static void Settle()
        {
            // An answer handed over in the frames may start the next request, as the profile's
            // answer leads to the scores request during a login. One wait for zero transfers would
            // stop too early, hence the repeated rounds.
            for (int round = 0; round < 4; ++round)
            {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                // Running past the deadline only ends the wait and fails nothing here. A stuck
                // request shows up in the expectations that follow, after at most 40 s over the
                // four rounds.
                GetMainRunLoop().RunUntil([&] { return Services::GetActiveTransferCount() == 0 || std::chrono::steady_clock::now() > deadline; });
                Frames(2);
            }
        }

        // Records the tag with the result, such as "login true", so a test can tell which callback
        // ran, how often and in what order. The lambda keeps only the pointer, so the tag must
        // outlive the callback; the tests pass literals.
        static Game::SocialLoginCallback* Hear(const char* tag)
        {
            return Game::SocialLoginCallback::FromLambda([tag](bool ok) { Heard().push_back(std::string(tag) + (ok ? " true" : " false")); });
        }

        // The class is checked before unboxing, so a missing score or one stored as text gives -1,
        // which stays distinct from a real score of 0.
        static int32_t Score(Hashtable* entry)
        {
            TarmicObject* value = entry->get_Item(GameTests::S(SocialManager::kScoreKey));
            return value != nullptr && value->m_Class == Tarmic::ClassOf<int32_t>() ? *static_cast<const int32_t*>(Tarmic::ObjectUnbox(value)) : -1;
        }

        // The cast is unchecked, so the key must be one that holds text.
        static std::string TextOf(Hashtable* entry, const char* key) { return Text(static_cast<TarmicString*>(entry->get_Item(GameTests::S(key)))); }

        // Gives each friend as "name:score", for example "Ann:90", in the order the manager holds
        // them, so one comparison covers names, scores, order and duplicates.
        std::vector<std::string> Friends()
        {
            std::vector<std::string> names;
            for (int32_t i = 0; i < manager->GetFriendEntries()->get_Count(); ++i)
            {
                Hashtable* entry = static_cast<Hashtable*>(manager->GetFriendEntries()->get_Item(i));
                names.push_back(TextOf(entry, SocialManager::kNameKey) + ":" + std::to_string(Score(entry)));
            }
            return names;
        }

        // The result has to be set before LogIn asks for it. This leaves "login true" in Heard(),
        // so a test that counts later callbacks clears the list first.
        void LogInConfirmed()
        {
            SocialKit::Testing::SetLoginResult(true, "me-1", { "user_friends", "publish_actions" });
            manager->LogIn(Hear("login"));
            Settle();
        }

        ServicesTests::ServicesFixture m_Services;
        Graph graph;
        SocialManager* manager = nullptr;
        uint32_t m_ManagerHandle = 0;
    };
}

// The expected scores are not sorted: the comparison also pins the order in which the built-in
// entries are created.
TEST_F(SocialManagerTests, TheBuiltInOpponentsAndThePlayerStartTheBoard)
{
    std::vector<int32_t> scores;
    for (int32_t i = 0; i < manager->GetBuiltInEntries()->get_Count(); ++i)
        scores.push_back(Score(static_cast<Hashtable*>(manager->GetBuiltInEntries()->get_Item(i))));
    EXPECT_EQ(scores, (std::vector<int32_t>{ 500, 100, 50, 400, 200, 300 }));
    EXPECT_EQ(Score(manager->GetPlayerEntry()), 0);
    EXPECT_TRUE(manager->GetFriendEntries()->get_Count() == 0);
}

TEST_F(SocialManagerTests, AConfirmedLoginWhoseProfileFailsReportsTrueAndReadsNoFriends)
{
    graph.profileStatus = "500 Internal Server Error";
    // Ann is on offer so that an empty friends list proves the list was not read, rather than that
    // it had no rows.
    graph.scores = R"({"data": [)" + Friend("f-1", "Ann", "90", "http://pics/ann.png") + "]}";
    LogInConfirmed();
    EXPECT_EQ(Heard(), std::vector<std::string>{ "login true" });
    EXPECT_TRUE(Friends().empty());
    for (const std::string& request : graph.server.Requests())
        EXPECT_EQ(request.find("/scores"), std::string::npos) << "the friends were asked for";
    EXPECT_TRUE(SocialManager::HasPublishPermission()) << "the publish login granted the permission";

    Heard().clear();
    SocialKit::Testing::SetLoginResult(false);
    SocialKit::Testing::Reset();
    SocialManager* other = static_cast<SocialManager*>(Tarmic::ObjectNew(SocialManager::Class()));
    other->Setup();
    other->LogIn(Hear("refused"));
    Settle();
    EXPECT_EQ(Heard(), std::vector<std::string>{ "refused false" });
}

TEST_F(SocialManagerTests, AFetchUpdatesThePlayerAndEachFriendOnceWhateverTheServerSends)
{
    // The list holds the logged-in player too. The row whose id matches the profile's, me-1, must
    // update the player's entry and not become a friend. Bo's picture address is not a web one,
    // yet his name and score still count.
    graph.scores = R"({"data": [)" + Friend("me-1", "Sam", "321", "http://pics/me.png") + "," + Friend("f-1", "Ann", "90", "http://pics/ann.png") + "," +
        Friend("f-2", "Bo", "45", "file:///etc/passwd") + "]}";
    LogInConfirmed();
    EXPECT_EQ(Heard(), std::vector<std::string>{ "login true" });
    EXPECT_EQ(Score(manager->GetPlayerEntry()), 321) << "the player's own row";
    EXPECT_EQ(TextOf(manager->GetPlayerEntry(), SocialManager::kIdKey), "me-1");
    EXPECT_EQ(Friends(), (std::vector<std::string>{ "Ann:90", "Bo:45" }));

    // A second fetch with new scores and a new friend leaves one entry per friend.
    graph.scores = R"({"data": [)" + Friend("f-2", "Bo", "60", "http://pics/bo.png") + "," + Friend("f-3", "Cy", "7", "https://pics/cy.png") + "," +
        Friend("f-1", "Ann", "95", "http://pics/ann.png") + "]}";
    manager->RequestFriends(Hear("again"));
    Settle();
    EXPECT_EQ(Heard().back(), "again true");
    // The reply came as Bo, Cy, Ann, but the known friends keep their places with new scores and
    // only Cy is appended.
    EXPECT_EQ(Friends(), (std::vector<std::string>{ "Ann:95", "Bo:60", "Cy:7" }));

    // Hostile rows: missing objects, a text score, a list where a record belongs; the good ones count.
    LogCapture log;
    // Five rows are unusable: one has no user, one no name, one a text score, and two are not
    // records at all. Ed has no picture and still counts, so a picture is optional.
    graph.scores = R"({"data": [{"score": 5}, {"user": {"id": "f-9"}, "score": 1}, {"user": {"id": "f-8", "name": "Di"}, "score": "12"},
        [1, 2], null, {"user": {"id": "f-7", "name": "Ed"}, "score": 3}]})";
    manager->RequestFriends(Hear("hostile"));
    Settle();
    EXPECT_EQ(Heard().back(), "hostile true");
    // Ann, Bo and Cy are absent from this reply and stay with their last scores: a fetch adds and
    // updates but does not remove.
    EXPECT_EQ(Friends(), (std::vector<std::string>{ "Ann:95", "Bo:60", "Cy:7", "Ed:3" }));
    EXPECT_EQ(log.Count("unreadable element"), 1) << "one warning for the reply";
}

// Passes the parsed list straight to ReadFriends, with no login or server, so only the reading is
// under test.
TEST_F(SocialManagerTests, ALargeScoresListReadsWhole)
{
    std::string rows;
    // Ids run from f0 to f9999, so an entry's expected id follows from its index. Every picture
    // has an ftp address, which makes all 10000 count as unusable.
    for (int i = 0; i < 10000; ++i)
        rows += (i == 0 ? "" : ",") + Friend("f" + std::to_string(i), "F" + std::to_string(i), std::to_string(i), "ftp://pics/" + std::to_string(i));
    TarmicObject* result = Game::JsonCodec::Deserialize(GameTests::S((R"({"data": [)" + rows + "]}").c_str()));
    ASSERT_NE(result, nullptr);
    LogCapture log;
    manager->ReadFriends(static_cast<Hashtable*>(result));
    EXPECT_EQ(manager->GetFriendEntries()->get_Count(), 10000);
    int32_t outOfPlace = 0;
    // Each mismatch adds 1, so a wrong order gives one failure with a total instead of thousands
    // of messages.
    for (int32_t i = 0; i < manager->GetFriendEntries()->get_Count(); ++i)
        outOfPlace += TextOf(static_cast<Hashtable*>(manager->GetFriendEntries()->get_Item(i)), SocialManager::kIdKey) != "f" + std::to_string(i);
    EXPECT_EQ(outOfPlace, 0) << "the friends keep the order of the list";
    // The bad addresses are summed up in a single line; one line per row would flood the log.
    EXPECT_EQ(log.Count("10000 picture(s) at no web address"), 1);
}

TEST_F(SocialManagerTests, APictureLandsInTheOneEntryOfItsIdAndAFailedOneKeepsTheOld)
{
    graph.scores = R"({"data": [)" + Friend("f-1", "Ann", "90", "http://pics/ann.png") + "]}";
    LogInConfirmed();
    manager->RequestFriends(nullptr); // the login read the list once; this is the refetch
    Settle();
    ASSERT_EQ(Friends().size(), 1u);
    // A plain engine object is enough as the picture, since the test only compares which object
    // the entry holds.
    OrvixEngine::Object* first = static_cast<OrvixEngine::Object*>(Tarmic::ObjectNew(OrvixEngine::Object::Class()));
    manager->ApplyPicture(GameTests::S("f-1"), first);
    Hashtable* ann = static_cast<Hashtable*>(manager->GetFriendEntries()->get_Item(0));
    EXPECT_EQ(ann->get_Item(GameTests::S(SocialManager::kPictureKey)), first);
    manager->ApplyPicture(GameTests::S("f-1"), nullptr);
    EXPECT_EQ(ann->get_Item(GameTests::S(SocialManager::kPictureKey)), first) << "a failed download keeps the picture";
    // The player's entry is found by id as well; it has the id me-1 from the login's profile.
    manager->ApplyPicture(GameTests::S("me-1"), first);
    EXPECT_EQ(manager->GetPlayerEntry()->get_Item(GameTests::S(SocialManager::kPictureKey)), first);
}

TEST_F(SocialManagerTests, SharingAndSubmittingFollowTheLogin)
{
    // Logged out: the score only reaches the player's entry.
    manager->SubmitScore(77);
    EXPECT_EQ(Score(manager->GetPlayerEntry()), 77);
    EXPECT_TRUE(graph.server.Requests().empty());

    LogInConfirmed();
    Heard().clear();
    // The login has already made calls of its own, so the share is measured as one more than this
    // count.
    const size_t before = SocialKit::Testing::GetCallLog().size();
    manager->ShareScore(88, Hear("share"));
    EXPECT_EQ(Heard(), std::vector<std::string>{ "share true" }) << "logged in: shared at once";
    ASSERT_EQ(SocialKit::Testing::GetCallLog().size(), before + 1);
    EXPECT_NE(SocialKit::Testing::GetCallLog().back().find("I skated 88 m"), std::string::npos) << SocialKit::Testing::GetCallLog().back();
    Settle();
    // Still one after the frames ran: the callback must not fire a second time when late answers
    // are handed over.
    EXPECT_EQ(Heard().size(), 1u);

    // With the permission saved the score is posted at once.
    manager->SubmitScore(99);
    Settle();
    bool posted = false;
    // The list also holds the login's requests, so the post is searched for by its path and its
    // exact body.
    for (const std::string& request : graph.server.Requests())
        posted = posted || (request.rfind("POST /me/scores", 0) == 0 && RequestBody(request) == "score=99");
    EXPECT_TRUE(posted);
}

TEST_F(SocialManagerTests, AScorePublishLoginThatIsRefusedSavesNoPermission)
{
    SocialKit::Testing::SetLoginResult(true, "me-1", { "user_friends" });
    manager->LogIn(nullptr);
    Settle();
    EXPECT_FALSE(SocialManager::HasPublishPermission());
    manager->SubmitScore(12);
    Settle();
    EXPECT_FALSE(SocialManager::HasPublishPermission()) << "saved before the grant was looked at";
    // rfind returns 0 only when the request starts with POST, so the GET requests of the login
    // pass.
    for (const std::string& request : graph.server.Requests())
        EXPECT_NE(request.rfind("POST", 0), 0u) << "posted without the permission";
}

// The platform game service end to end: script requests through GameCenterPlatform, the native
// service over the offline kit, answers back to the script class directly or through the queue, one
// queued answer per frame. Covers sign-in, friends and users with photos, achievement descriptions,
// progress reports against the cache, scores, leaderboard queries and the service screens.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/HostViewController.h"
#include "Platform/Services/GameService/GameServiceTesting.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/GameService/GameCenterScreens.h"
#include "Runtime/GameService/GameCenterService.h"
#include "Runtime/GameService/GameCenterTextures.h"
#include "Runtime/Input/GameCenterCallbacks.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "tests/Runtime/GameService/GameServiceTestWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    namespace GC = OrvixEngine::SocialPlatforms::GameCenter;
    namespace SP = OrvixEngine::SocialPlatforms;
    namespace Kit = GameService::Testing;
    using namespace GameServiceTestWorld;

    // The placeholder's plain grey, as RGBA.
    constexpr uint32_t kPlaceholderPixel = 0x808080FF;
    constexpr uint32_t kPhotoPixel = 0xC82828FF;

    TarmicString* S(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    // Each call makes a new object, yet the tests can sign in through one and ask another, because
    // the callbacks, users and boards they touch are static members of the class.
    GC::GameCenterPlatform* Platform()
    {
        return GC::GameCenterPlatform::New();
    }

    // What a bool callback heard, and on which frame.
    struct BoolAnswers
    {
        // Holds one entry per call, in order, so comparing with a one-element vector checks both
        // the answer and that it came exactly once.
        std::vector<bool> values;
        GC::BoolCallback* Callback()
        {
            // The lambda keeps a plain pointer to this struct, so the struct must stay alive and
            // in place until the last answer has arrived. That is why tests declare it before the
            // request and call Settle before it goes out of scope.
            BoolAnswers* self = this;
            return GC::BoolCallback::FromLambda([self](bool value) { self->values.push_back(value); });
        }
    };

    // Puts a profile into one comparable string of name, ID, friend mark and image size, such as
    // "Goalie|P:2|friend|16x16". The image is read at the moment of the call, so calling this
    // inside a callback shows what script code would see there.
    std::string Describe(SP::UserProfile* profile)
    {
        if (profile == nullptr)
            return "<null>";
        // The placeholder mark depends on the first pixel and not on the size, so a 76x76 texture
        // that was never filled with the grey would lack the mark and fail the comparison.
        const TextureInfo image = InfoOf(ToScriptingObject(profile->m_Image));
        return Utf8(profile->m_UserName) + "|" + Utf8(profile->m_ID) + "|" + (profile->m_IsFriend ? "friend" : "-") + "|" +
            std::to_string(image.width) + "x" + std::to_string(image.height) + (image.firstPixel == kPlaceholderPixel ? " placeholder" : "");
    }

    // What a profile-array callback heard: each call's profiles, described.
    struct ProfileAnswers
    {
        // A call with a null array still adds an empty inner list, so the outer size counts calls
        // and the inner size counts profiles.
        std::vector<std::vector<std::string>> calls;
        GC::ProfilesCallback* Callback()
        {
            ProfileAnswers* self = this;
            return GC::ProfilesCallback::FromLambda([self](Tarmic::Array<SP::UserProfile*>* profiles) {
                std::vector<std::string> described;
                for (uint32_t i = 0; profiles != nullptr && i < profiles->m_Length; ++i)
                    described.push_back(Describe(profiles->Data()[i]));
                self->calls.push_back(described);
            });
        }
    };

    // Resets the world on both sides of every test, since callbacks, cached achievements and
    // boards are held outside the test object and would otherwise carry over to the next test.
    class GameCenterServiceTest : public testing::Test
    {
    protected:
        void SetUp() override { Reset(); }
        void TearDown() override { Reset(); }

        // Signs in through the normal request and checks that it worked. It returns nothing
        // because the ASSERT macros can only be used in functions returning void.
        void SignIn(const GameService::Fixture& fixture)
        {
            // The fixture has to be in place before Authenticate, because the kit answers the
            // sign-in from it.
            Kit::SetFixture(fixture);
            BoolAnswers answers;
            Platform()->Authenticate(nullptr, answers.Callback());
            Settle();
            ASSERT_EQ(answers.values, std::vector<bool>{ true });
            // The callback heard into this frame's answers.
            OrvixEngine::SocialPlatforms::GameCenter::GameCenterPlatform::s_AuthenticateCallback = nullptr;
            // Drops the sign-in's own kit calls, so a test that expects an empty log or counts
            // lines sees just the requests it makes itself.
            Kit::ClearCallLog();
        }
    };

    // ---- sign-in ----

    TEST_F(GameCenterServiceTest, NobodySignedInAnswersFalseOnALaterFrame)
    {
        // No fixture is set here, so the kit has no player to sign in.
        BoolAnswers answers;
        Platform()->Authenticate(nullptr, answers.Callback());
        // Checked before any frame has run: an answer given inside Authenticate would already be
        // in the list.
        EXPECT_TRUE(answers.values.empty()) << "the answer came inside the request";
        Settle();
        EXPECT_EQ(answers.values, std::vector<bool>{ false });
        EXPECT_FALSE(Platform()->get_LocalPlayer()->get_authenticated());
    }

    TEST_F(GameCenterServiceTest, TheFixturePlayerIsRefreshedBeforeTheCallbackRuns)
    {
        Kit::SetFixture(SkaterOne());
        // Filled inside the callback rather than read after Settle, because the test is about
        // order: a player refreshed after the callback would look right by the time Settle
        // returns.
        std::string seen;
        Platform()->Authenticate(nullptr, GC::BoolCallback::FromLambda([&seen](bool value) {
            SP::LocalUser* user = GC::GameCenterPlatform::New()->get_LocalPlayer();
            seen = std::string(value ? "true " : "false ") + (user->get_authenticated() ? "signed-in " : "out ") + Describe(user);
        }));
        Settle();
        EXPECT_EQ(seen, "true signed-in Skater One|P:1|-|64x48");
    }

    TEST_F(GameCenterServiceTest, BelowTheFirstServiceVersionTheAnswerIsFalseAtOnce)
    {
        // Replaces the world made by SetUp with one on an older system version. The fixture is set
        // afterwards, so a player is available and the false answer can come only from the
        // version.
        Reset("4.0");
        Kit::SetFixture(SkaterOne());
        BoolAnswers answers;
        Platform()->Authenticate(nullptr, answers.Callback());
        // No frame has run yet, unlike the signed-out case on a supported version, where the
        // answer has to come later.
        EXPECT_EQ(answers.values, std::vector<bool>{ false }) << "the unavailable service answers inside the request";
        SP::LocalUser* user = Platform()->get_LocalPlayer();
        EXPECT_EQ(Utf8(GC::GameCenterPlatform::Internal_UserName()), "");
        EXPECT_EQ(Utf8(GC::GameCenterPlatform::Internal_UserID()), "");
        // Name and ID are empty rather than null, so their fields vanish between the bars: empty,
        // empty, "-", then the placeholder's size.
        EXPECT_EQ(Describe(user), "||-|76x76 placeholder");
        EXPECT_TRUE(Kit::GetCallLog().empty()) << "the kit was asked although the service is unavailable";
    }

    TEST_F(GameCenterServiceTest, TheSignInScreenStaysOnTheRootUntilTheSignInEnds)
    {
        // The root lives on this test's stack, so the host's pointer to it is cleared at the end,
        // before the object is destroyed.
        HostViewController root;
        SetHostRootViewController(&root);
        GameService::Fixture fixture = SkaterOne();
        fixture.signInRequired = true;
        Kit::SetFixture(fixture);
        BoolAnswers answers;
        Platform()->Authenticate(nullptr, answers.Callback());
        // Runs a fixed number of frames, as the sign-in cannot end by itself here: it waits for
        // FinishSignIn, and until then the screen stays and no answer is heard.
        Frames(5);
        ASSERT_NE(GetRootPresentedViewController(), nullptr) << "no sign-in screen was shown";
        EXPECT_EQ(GetRootPresentingViewController(), &root);
        EXPECT_EQ(static_cast<GameService::Screen*>(GetRootPresentedViewController())->GetKind(), GameService::Screen::kSignIn);
        EXPECT_TRUE(answers.values.empty());
        Kit::FinishSignIn(true);
        // The screen must be gone as soon as FinishSignIn returns, with no frame in between, while
        // the script's answer may still take the frames that Settle runs.
        EXPECT_EQ(GetRootPresentedViewController(), nullptr) << "the finished sign-in screen is still shown";
        Settle();
        EXPECT_EQ(answers.values, std::vector<bool>{ true });
        EXPECT_EQ(Utf8(Platform()->get_LocalPlayer()->get_userName()), "Skater One");
        SetHostRootViewController(nullptr);
    }

    TEST_F(GameCenterServiceTest, TheCompletionFormSignsInWithoutAScreen)
    {
        Kit::SetFixture(SkaterOne());
        // Takes the handler form away, so the service has to fall back to the completion form. The
        // log check at the end proves that this path was taken, since both forms give the same
        // answer.
        Kit::SetHandlerFormAvailable(false);
        BoolAnswers answers;
        Platform()->Authenticate(nullptr, answers.Callback());
        Settle();
        EXPECT_EQ(answers.values, std::vector<bool>{ true });
        EXPECT_TRUE(KitLogged("authenticate completion"));
    }

    // ---- friends and users ----

    GameService::Fixture WithFriends()
    {
        // Each friend has a different photo size, so a photo given to the wrong player shows up in
        // the described text. "Rookie" has a 0x0 photo and stands for a player whose photo cannot
        // be used.
        GameService::Fixture fixture = SkaterOne();
        fixture.hasFriendIDs = true;
        fixture.friendIDs = { "P:2", "P:3", "P:4" };
        fixture.players = { MakePlayer("Goalie", "P:2", 16, 16), MakePlayer("Winger", "P:3", 8, 4), MakePlayer("Rookie", "P:4", 0, 0) };
        for (GameService::Player& player : fixture.players)
            player.isFriend = true;
        return fixture;
    }

    // Reads the friends list inside the callback, so a trigger that ran before the photos were set
    // would record the wrong image sizes. The leading "true" would appear twice if the trigger ran
    // twice.
    TEST_F(GameCenterServiceTest, FriendsArriveWithTheirPhotosBeforeTheOneTrigger)
    {
        SignIn(WithFriends());
        std::vector<std::string> heard;
        Platform()->LoadFriends(nullptr, GC::BoolCallback::FromLambda([&heard](bool value) {
            heard.push_back(value ? "true" : "false");
            Tarmic::Array<SP::UserProfile*>* friends = GC::GameCenterPlatform::New()->get_LocalPlayer()->m_Friends;
            for (uint32_t i = 0; friends != nullptr && i < friends->m_Length; ++i)
                heard.push_back(Describe(friends->Data()[i]));
        }));
        Settle();
        const std::vector<std::string> expected = { "true", "Goalie|P:2|friend|16x16", "Winger|P:3|friend|8x4", "Rookie|P:4|friend|76x76 placeholder" };
        EXPECT_EQ(heard, expected);
        int photos = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this
        // adds 1 for each line beginning with "loadPhoto" and 0 for the others.
        for (const std::string& line : Kit::GetCallLog())
            photos += line.rfind("loadPhoto", 0) == 0;
        // Three requests for three friends: the player without a usable photo is asked about as
        // well, and gets the placeholder only afterwards.
        EXPECT_EQ(photos, 3);
    }

    TEST_F(GameCenterServiceTest, BeforePhotosExistEveryFriendCarriesAPlaceholderAndTheTriggerFollows)
    {
        // The version is chosen before signing in, because the reset starts a fresh world in which
        // nobody is signed in.
        Reset("4.3");
        SignIn(WithFriends());
        BoolAnswers answers;
        Platform()->LoadFriends(nullptr, answers.Callback());
        Settle();
        ASSERT_EQ(answers.values, std::vector<bool>{ true });
        Tarmic::Array<SP::UserProfile*>* friends = Platform()->get_LocalPlayer()->m_Friends;
        // A fatal check, as the loop below indexes three entries and must not run on a shorter
        // array.
        ASSERT_EQ(friends->m_Length, 3u);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_NE(Describe(friends->Data()[i]).find("76x76 placeholder"), std::string::npos) << i;
        // The placeholders must come from the service itself, without a photo request that the
        // older system could not answer.
        EXPECT_FALSE(KitLogged("loadPhoto"));
    }

    TEST_F(GameCenterServiceTest, FriendsWhileSignedOutAnswerFalseAtOnceAndQueueNothing)
    {
        BoolAnswers answers;
        Platform()->LoadFriends(nullptr, answers.Callback());
        EXPECT_EQ(answers.values, std::vector<bool>{ false });
        // An empty queue shows that the false answer was given directly; a queued one would arrive
        // a second time on a later frame.
        EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0);
    }

    // Both requests run to their end, but the second callback replaces the first, so it hears two
    // answers and the first hears none. Callers cannot tell from the callback which request an
    // answer belongs to.
    TEST_F(GameCenterServiceTest, ASecondFriendsRequestTakesOverTheCallbackForEveryAnswer)
    {
        SignIn(WithFriends());
        BoolAnswers first, second;
        Platform()->LoadFriends(nullptr, first.Callback());
        Platform()->LoadFriends(nullptr, second.Callback());
        Settle();
        EXPECT_TRUE(first.values.empty());
        EXPECT_EQ(second.values, (std::vector<bool>{ true, true }));
    }

    TEST_F(GameCenterServiceTest, TwoPlayerLoadsAtOnceEachTriggerAfterTheirOwnPhotos)
    {
        SignIn(WithFriends());
        // One player's photo comes late for both loads, so the two loads' photos arrive interleaved:
        // a counter shared by the loads would never reach either load's count.
        Kit::SetDelayTurns("loadPhoto:P:3", 4);
        std::vector<std::string> friends;
        ProfileAnswers users;
        Platform()->LoadFriends(nullptr, GC::BoolCallback::FromLambda([&friends](bool value) {
            friends.push_back(value ? "true" : "false");
            Tarmic::Array<SP::UserProfile*>* list = GC::GameCenterPlatform::New()->get_LocalPlayer()->m_Friends;
            for (uint32_t i = 0; list != nullptr && i < list->m_Length; ++i)
                friends.push_back(Describe(list->Data()[i]));
        }));
        // The friends' IDs arrive first; then both player lists are answered on the same turn.
        Frame();
        // Asks for two of the three friends again, so "P:3" with its late photo is part of both
        // loads while each load waits for a different number of photos: three for the friends, two
        // for the users.
        Tarmic::Array<TarmicString*>* ids = Tarmic::Array<TarmicString*>::New(2);
        ids->Data()[0] = S("P:2");
        ids->Data()[1] = S("P:3");
        Platform()->LoadUsers(ids, users.Callback());
        Settle();
        const std::vector<std::string> expectedFriends = { "true", "Goalie|P:2|friend|16x16", "Winger|P:3|friend|8x4",
            "Rookie|P:4|friend|76x76 placeholder" };
        EXPECT_EQ(friends, expectedFriends);
        // A single call is required before its content is looked at; a trigger for each photo
        // would give more than one.
        ASSERT_EQ(users.calls.size(), 1u);
        const std::vector<std::string> expectedUsers = { "Goalie|P:2|friend|16x16", "Winger|P:3|friend|8x4" };
        EXPECT_EQ(users.calls[0], expectedUsers) << "the users' trigger came before their photos";
    }

    TEST_F(GameCenterServiceTest, UsersOfAnEmptyOrMissingIDListOnlyTrigger)
    {
        SignIn(WithFriends());
        // Gives the users array two entries beforehand, so that an array left alone (size 2) can
        // be told from one that was cleared (size 0).
        GC::GameCenterPlatform::ClearUsers(2);
        Tarmic::Array<SP::UserProfile*>* before = GC::GameCenterPlatform::s_users;
        // The null needs the cast because all values in the braced list must have the same type
        // for the loop to deduce it.
        for (Tarmic::Array<TarmicString*>* ids : { Tarmic::Array<TarmicString*>::New(0), static_cast<Tarmic::Array<TarmicString*>*>(nullptr) })
        {
            ProfileAnswers users;
            Platform()->LoadUsers(ids, users.Callback());
            // Counted before any frame runs. With no IDs there is nothing to wait for, yet the
            // answer still goes through the queue instead of being called directly.
            EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 1) << "the trigger is queued at once";
            Settle();
            ASSERT_EQ(users.calls.size(), 1u);
            EXPECT_EQ(users.calls[0].size(), 2u) << "the users were cleared";
            // Compares the array object itself and not just its length, so replacing it with
            // another array of two would fail as well.
            EXPECT_EQ(GC::GameCenterPlatform::s_users, before);
        }
        EXPECT_FALSE(KitLogged("loadPlayers"));
    }

    TEST_F(GameCenterServiceTest, APhotoThatDoesNotDecodeGivesTheFilledPlaceholder)
    {
        GameService::Fixture fixture = WithFriends();
        // Changes just the encoded bytes. The player was made with a 16x16 photo, so the expected
        // 76x76 can come only from the placeholder.
        fixture.players[0].photo.png = { 0x89, 'P', 'N', 'G', 1, 2, 3 };
        SignIn(fixture);
        ProfileAnswers users;
        Tarmic::Array<TarmicString*>* ids = Tarmic::Array<TarmicString*>::New(1);
        ids->Data()[0] = S("P:2");
        LogCapture log;
        Platform()->LoadUsers(ids, users.Callback());
        Settle();
        ASSERT_EQ(users.calls.size(), 1u);
        EXPECT_EQ(users.calls[0], std::vector<std::string>{ "Goalie|P:2|friend|76x76 placeholder" });
    }

    TEST_F(GameCenterServiceTest, APlayerWithoutAnAliasHasANullName)
    {
        GameService::Fixture fixture = WithFriends();
        // The flag and the text are both cleared, so the player has no alias at all rather than an
        // empty one.
        fixture.players[1].hasAlias = false;
        fixture.players[1].alias.clear();
        SignIn(fixture);
        ProfileAnswers users;
        Tarmic::Array<TarmicString*>* ids = Tarmic::Array<TarmicString*>::New(1);
        ids->Data()[0] = S("P:3");
        Platform()->LoadUsers(ids, users.Callback());
        Settle();
        ASSERT_EQ(users.calls.size(), 1u);
        // Here "<null>" stands for the name alone, as the ID and image follow it. A null name is
        // thus kept apart from the empty name that an unavailable service gives.
        EXPECT_EQ(users.calls[0], std::vector<std::string>{ "<null>|P:3|friend|8x4" });
    }

    // ---- achievements ----

    GameService::AchievementDescription Description(const char* id, bool image)
    {
        // The title is built from the identifier, as in "Title of ach.one", so a description that
        // received another one's fields is noticed.
        GameService::AchievementDescription description;
        description.identifier = id;
        description.title = std::string("Title of ") + id;
        description.achievedDescription = "done";
        description.unachievedDescription = "not yet";
        description.maximumPoints = 10;
        if (image)
        {
            // The 12x6 image is not square and differs from the 76x76 placeholder, so neither
            // swapped sides nor a missing image can pass for it.
            description.hasImage = true;
            description.image.width = 12;
            description.image.height = 6;
            description.image.png = SolidPNG(12, 6, 200, 40, 40);
        }
        return description;
    }

    // Requests the descriptions, runs until the answer and returns what the callback heard: a
    // "count" line for each call, then a line for each description. Settle must come before the
    // return, because the callback writes into a local list.
    std::vector<std::string> LoadDescriptions()
    {
        std::vector<std::string> heard;
        Platform()->LoadAchievementDescriptions(GC::DescriptionsCallback::FromLambda([&heard](Tarmic::Array<SP::AchievementDescription*>* descriptions) {
            // The array is used without a null check, so the service has to hand over an empty
            // array, not null, when there is nothing to deliver.
            heard.push_back("count " + std::to_string(descriptions->m_Length));
            for (uint32_t i = 0; i < descriptions->m_Length; ++i)
            {
                SP::AchievementDescription* d = descriptions->Data()[i];
                const TextureInfo image = InfoOf(ToScriptingObject(d->m_Image));
                heard.push_back(Utf8(d->get_id()) + "|" + Utf8(d->get_title()) + "|" + std::to_string(d->get_points()) + "|" + std::to_string(image.width) +
                    "x" + std::to_string(image.height));
            }
        }));
        Settle();
        return heard;
    }

    // The images are measured inside the callback, so the sizes in the expected text show that
    // both images were set before the trigger.
    TEST_F(GameCenterServiceTest, DescriptionsArriveWithTheirImagesThenTheTrigger)
    {
        GameService::Fixture fixture = SkaterOne();
        fixture.descriptions = { Description("ach.one", true), Description("ach.two", true) };
        SignIn(fixture);
        const std::vector<std::string> expected = { "count 2", "ach.one|Title of ach.one|10|12x6", "ach.two|Title of ach.two|10|12x6" };
        EXPECT_EQ(LoadDescriptions(), expected);
    }

    TEST_F(GameCenterServiceTest, NoDescriptionsQueueTheTriggerAlone)
    {
        SignIn(SkaterOne());
        LogCapture log;
        EXPECT_EQ(LoadDescriptions(), std::vector<std::string>{ "count 0" });
        // With no descriptions there is no image to wait for, so the trigger cannot depend on a
        // last image arriving.
        EXPECT_FALSE(KitLogged("loadAchievementImage"));
    }

    TEST_F(GameCenterServiceTest, AFailedDescriptionLoadLogsTheErrorAndStillTriggers)
    {
        GameService::Fixture fixture = SkaterOne();
        fixture.descriptions = { Description("ach.one", true) };
        SignIn(fixture);
        // Leaves an array of three in place first. The expected "count 0" then proves that the
        // failed load emptied it and did not hand out old entries.
        GC::GameCenterPlatform::ClearAchievementDescriptions(3);
        // Set after signing in, so the error meets the description load.
        Kit::SetError("loadAchievementDescriptions", "Offline", "The network is down.");
        LogCapture log;
        EXPECT_EQ(LoadDescriptions(), std::vector<std::string>{ "count 0" });
        EXPECT_TRUE(log.Contains("Failed to load achievement descriptions The network is down.")) << testing::PrintToString(log.Messages());
    }

    GameService::Achievement Cached(const char* id, double percent)
    {
        GameService::Achievement achievement;
        achievement.identifier = id;
        achievement.percentComplete = percent;
        return achievement;
    }

    // Loads the achievements, so the service holds its cache.
    void LoadAchievementsIntoCache()
    {
        // The callback's one call shows that the load has finished, and with it the cache that
        // later reports are compared against. Reporting before this point would take the path that
        // loads first.
        int calls = 0;
        GC::GameCenterPlatform::New()->LoadAchievements(GC::AchievementsCallback::FromLambda([&calls](Tarmic::Array<SP::Achievement*>*) { ++calls; }));
        Settle();
        ASSERT_EQ(calls, 1);
    }

    // One report against a cached value. The answer and the kit call are expected separately, so a
    // refused report that still reached the kit would be caught.
    struct ProgressCase
    {
        const char* name;
        double cached;
        double reported;
        bool answer;
        bool reachesKit;
    };

    TEST_F(GameCenterServiceTest, AReportAgainstTheCacheAnswersExactlyOnce)
    {
        // With 50 cached, 40 is refused and 60 goes out; 100 over a cached 100 is refused too.
        // Refused reports answer false without asking the kit.
        const ProgressCase cases[] = {
            { "lower than cached", 50, 40, false, false },
            { "higher than cached", 50, 60, true, true },
            { "already complete", 100, 100, false, false },
        };
        for (const ProgressCase& c : cases)
        {
            // Each case needs its own world, since the cache left by the one before would decide
            // the next answer.
            Reset();
            GameService::Fixture fixture = SkaterOne();
            // The second entry guards the lookup: were the report of 40 compared with the 10 of
            // "ach.two", it would count as progress and answer true.
            fixture.achievements = { Cached("ach.one", c.cached), Cached("ach.two", 10) };
            SignIn(fixture);
            LoadAchievementsIntoCache();
            // Removes the achievement load from the log, leaving just what the report causes.
            Kit::ClearCallLog();
            BoolAnswers answers;
            Platform()->ReportProgress(S("ach.one"), c.reported, answers.Callback());
            Settle();
            EXPECT_EQ(answers.values, std::vector<bool>{ c.answer }) << c.name;
            EXPECT_EQ(KitLogged("reportAchievement ach.one"), c.reachesKit) << c.name;
        }
    }

    TEST_F(GameCenterServiceTest, ANewAchievementIsLookedForAndReported)
    {
        GameService::Fixture fixture = SkaterOne();
        fixture.achievements = { Cached("ach.one", 50), Cached("ach.two", 10) };
        SignIn(fixture);
        LoadAchievementsIntoCache();
        LogCapture log;
        BoolAnswers answers;
        Platform()->ReportProgress(S("ach.new"), 30, answers.Callback());
        Settle();
        // The count in the message is taken before the new achievement is added: two were loaded,
        // and the check below finds three.
        EXPECT_TRUE(log.Contains("Looking for ach.new, cache count is 2")) << testing::PrintToString(log.Messages());
        EXPECT_EQ(answers.values, std::vector<bool>{ true });
        EXPECT_EQ(GetGameCenterAchievementCacheCount(), 3);
    }

    // The banner is switched on for both versions, but the report carries it only on the newer
    // one.
    TEST_F(GameCenterServiceTest, ANewAchievementCarriesTheBannerFlagFromTheSystemThatShowsBanners)
    {
        struct Case
        {
            const char* version;
            const char* reported;
        };
        const Case cases[] = {
            { "9.1", "reportAchievement ach.new 30 banner" },
            { "4.3", "reportAchievement ach.new 30" },
        };
        for (const Case& c : cases)
        {
            Reset(c.version);
            SignIn(SkaterOne());
            LoadAchievementsIntoCache();
            // Must be called before the report, because the flag is passed on with the new
            // achievement at that moment.
            Platform()->ShowDefaultAchievementBanner(true);
            BoolAnswers answers;
            Platform()->ReportProgress(S("ach.new"), 30, answers.Callback());
            Settle();
            EXPECT_EQ(answers.values, std::vector<bool>{ true }) << c.version;
            // Compares whole lines, because the line expected on 4.3 is the beginning of the one
            // expected on 9.1: a prefix match would accept a banner where none may be.
            bool found = false;
            for (const std::string& line : Kit::GetCallLog())
                found = found || line == c.reported;
            EXPECT_TRUE(found) << c.version << ": " << testing::PrintToString(Kit::GetCallLog());
        }
    }

    TEST_F(GameCenterServiceTest, WithoutACacheTheReportWaitsForTheLoadAndAFailedLoadAnswersFalse)
    {
        GameService::Fixture fixture = SkaterOne();
        fixture.achievements = { Cached("ach.one", 50) };
        SignIn(fixture);
        {
            // No achievements were loaded beforehand, so the report itself has to start the load.
            // Once the cache holds 50, the reported 70 is higher and goes out.
            BoolAnswers answers;
            Platform()->ReportProgress(S("ach.one"), 70, answers.Callback());
            Settle();
            EXPECT_EQ(answers.values, std::vector<bool>{ true }) << "the load made the cache, then the report went out";
        }
        // The first half left a cache behind; without this reset the second report would be
        // answered from it and never meet the failing load.
        Reset();
        SignIn(fixture);
        Kit::SetError("loadAchievements", "Offline", "The network is down.");
        BoolAnswers answers;
        Platform()->ReportProgress(S("ach.one"), 70, answers.Callback());
        Settle();
        EXPECT_EQ(answers.values, std::vector<bool>{ false });
        // A count of -1 means that there is no cache, so a failed load must not leave an empty one
        // that looks loaded.
        EXPECT_EQ(GetGameCenterAchievementCacheCount(), -1);
    }

    TEST_F(GameCenterServiceTest, NullIdentifiersAndCategoriesAnswerFalseAtOnce)
    {
        SignIn(SkaterOne());
        BoolAnswers progress, score;
        Platform()->ReportProgress(nullptr, 50, progress.Callback());
        Platform()->ReportScore(5, nullptr, score.Callback());
        // Read before any frame runs, so both answers were given inside the requests.
        EXPECT_EQ(progress.values, std::vector<bool>{ false });
        EXPECT_EQ(score.values, std::vector<bool>{ false });
        Settle();
        // Running on checks that no second answer was queued behind the direct one.
        EXPECT_EQ(progress.values.size(), 1u);
        EXPECT_TRUE(Kit::GetCallLog().empty());
    }

    TEST_F(GameCenterServiceTest, AchievementsArriveAsRecordsAndResetAnswers)
    {
        GameService::Fixture fixture = SkaterOne();
        GameService::Achievement done = Cached("ach.done", 100);
        // One day and half a second after the start of 1970, in seconds. The text shows 1970-01-02
        // 00:00:00, without the half second, while the achievement with no date set shows the
        // first day.
        done.lastReportedDate = 86400.5;
        fixture.achievements = { done, Cached("ach.half", 50) };
        SignIn(fixture);
        std::vector<std::string> heard;
        Platform()->LoadAchievements(GC::AchievementsCallback::FromLambda([&heard](Tarmic::Array<SP::Achievement*>* achievements) {
            // Compares the text of each record, which covers identifier, percentage, completion
            // and date at once: 100 gives True for completion and 50 gives False.
            for (uint32_t i = 0; i < achievements->m_Length; ++i)
                heard.push_back(Utf8(achievements->Data()[i]->ToString()));
        }));
        Settle();
        const std::vector<std::string> expected = { "ach.done - 100 - True - False - 1970-01-02 00:00:00", "ach.half - 50 - False - False - 1970-01-01 00:00:00" };
        EXPECT_EQ(heard, expected);
        BoolAnswers reset;
        Platform()->ResetAllAchievements(reset.Callback());
        Settle();
        EXPECT_EQ(reset.values, std::vector<bool>{ true });
        // Asks the kit itself, so a reset that answered true without removing anything would fail.
        EXPECT_TRUE(Kit::GetAchievements().empty());
    }

    // ---- scores and leaderboards ----

    GameService::Fixture WithBoard(int scoreCount)
    {
        // Makes one board, "goals", with as many scores as asked for, ranked from 1. Its maximum
        // range of 25 differs from the numbers of scores used by the tests, so the two cannot be
        // confused.
        GameService::Fixture fixture = SkaterOne();
        GameService::FixtureLeaderboard board;
        board.category = "goals";
        board.title = "Most goals";
        board.hasTitle = true;
        board.maxRange = 25;
        for (int rank = 1; rank <= scoreCount; ++rank)
        {
            GameService::Score score;
            score.category = "goals";
            // Rank 3 belongs to the signed-in player "P:1"; the others are named after their rank,
            // so rank 4 is "P:104".
            score.playerID = rank == 3 ? "P:1" : "P:" + std::to_string(100 + rank);
            // Values fall as the rank number rises and lie around 2 to the power 32: rank 1 has
            // 4294967300 and rank 3 has 4294967298, which do not fit into 32 bits.
            score.value = 4294967301LL - rank;
            score.formattedValue = std::to_string(score.value);
            score.rank = rank;
            board.scores.push_back(score);
        }
        fixture.leaderboards = { board };
        return fixture;
    }

    TEST_F(GameCenterServiceTest, AReportedScoreAndTheGlobalLoadCarryTheWholeValue)
    {
        GameService::Fixture fixture = WithBoard(0);
        GameService::Score mine;
        mine.category = "goals";
        mine.playerID = "P:1";
        // This is 2 to the power 32 plus 5, so a value cut to 32 bits anywhere on the way would
        // arrive as 5.
        mine.value = 4294967301LL;
        mine.rank = 1;
        fixture.leaderboards[0].scores = { mine };
        SignIn(fixture);
        BoolAnswers reported;
        Platform()->ReportScore(4294967301LL, S("goals"), reported.Callback());
        Settle();
        EXPECT_EQ(reported.values, std::vector<bool>{ true });
        EXPECT_TRUE(KitLogged("reportScore goals 4294967301"));

        std::vector<int64_t> values;
        Platform()->LoadScores(S("goals"), GC::ScoresCallback::FromLambda([&values](Tarmic::Array<SP::Score*>* scores) {
            for (uint32_t i = 0; i < scores->m_Length; ++i)
                values.push_back(scores->Data()[i]->get_value());
        }));
        Settle();
        EXPECT_TRUE(KitLogged("loadScores goals timeScope 2 playerScope 0 range 1 1")) << testing::PrintToString(Kit::GetCallLog());
        EXPECT_EQ(values, std::vector<int64_t>{ 4294967301LL });

        Kit::SetError("loadScores", "Offline", "The network is down.");
        int calls = 0;
        // Starts at a length that no answer here gives, so the final 0 must have been written by
        // the callback.
        uint32_t length = 99;
        Platform()->LoadScores(S("goals"), GC::ScoresCallback::FromLambda([&calls, &length](Tarmic::Array<SP::Score*>* scores) {
            ++calls;
            length = scores->m_Length;
        }));
        Settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(length, 0u);
    }

    // Follows one query from request to answer. The board is filled in place, so the caller reads
    // the results from the same object it passed in.
    TEST_F(GameCenterServiceTest, ABoardReceivesItsRangeTheLocalScoreTheMaximumAndTheTitle)
    {
        SignIn(WithBoard(12));
        // Holds the answer back for some turns; otherwise the query might finish before the
        // loading flag could be seen as true after a frame.
        Kit::SetDelayTurns("loadScores", 3);
        SP::Leaderboard* board = Platform()->NewLeaderboard();
        board->set_id(S("goals"));
        BoolAnswers answers;
        Platform()->LoadScores(board, answers.Callback());
        EXPECT_TRUE(Platform()->IsLeaderboardLoading(board)) << "the kit holds the answer";
        Frame();
        EXPECT_TRUE(Platform()->IsLeaderboardLoading(board));
        Settle();
        EXPECT_FALSE(Platform()->IsLeaderboardLoading(board));
        EXPECT_EQ(answers.values, std::vector<bool>{ true });
        ASSERT_NE(board->m_Scores, nullptr);
        // The board has twelve scores, but the default range asks for ten from rank 1, so ranks 11
        // and 12 are left out.
        EXPECT_EQ(board->m_Scores->m_Length, 10u);
        EXPECT_EQ(board->m_Scores->Data()[0]->m_Rank, 1);
        EXPECT_EQ(board->m_Scores->Data()[9]->m_Rank, 10);
        ASSERT_NE(board->m_LocalUserScore, nullptr);
        EXPECT_EQ(Utf8(board->m_LocalUserScore->m_UserID), "P:1");
        // The local player holds rank 3, and 4294967301 - 3 gives 4294967298.
        EXPECT_EQ(board->m_LocalUserScore->get_value(), 4294967298LL);
        EXPECT_EQ(board->m_MaxRange, 25u);
        EXPECT_EQ(Utf8(board->m_Title), "Most goals");
        EXPECT_TRUE(KitLogged("loadScores goals timeScope 2 playerScope 0 range 1 10"));
    }

    TEST_F(GameCenterServiceTest, APlayerFilteredBoardAsksForTheFirstTenOfEveryone)
    {
        SignIn(WithBoard(12));
        SP::Leaderboard* board = Platform()->NewLeaderboard();
        board->set_id(S("goals"));
        board->set_timeScope(SP::TimeScope::Week);
        board->set_userScope(SP::UserScope::FriendsOnly);
        SP::ScoreRange range;
        // A range and a friends filter are set on purpose although neither reaches the kit: with a
        // list of players the request reads "playerScope 0 range 1 10". The week does get through,
        // as timeScope 1.
        range.Construct(5, 3);
        board->set_range(range);
        board->m_UserIDs = Tarmic::Array<TarmicString*>::New(2);
        board->m_UserIDs->Data()[0] = S("P:1");
        board->m_UserIDs->Data()[1] = S("P:104");
        BoolAnswers answers;
        Platform()->LoadScores(board, answers.Callback());
        Settle();
        EXPECT_TRUE(KitLogged("loadScores goals timeScope 1 playerScope 0 range 1 10 players P:1 P:104")) << testing::PrintToString(Kit::GetCallLog());
        EXPECT_EQ(answers.values, std::vector<bool>{ true });
        // Of the twelve scores just two belong to the listed players: "P:1" at rank 3 and "P:104"
        // at rank 4.
        EXPECT_EQ(board->m_Scores->m_Length, 2u);
    }

    TEST_F(GameCenterServiceTest, ADisposedQueryDeliversNothing)
    {
        SignIn(WithBoard(12));
        // The delay keeps the query open, so that Dispose happens while the answer is still on its
        // way.
        Kit::SetDelayTurns("loadScores", 3);
        SP::Leaderboard* board = Platform()->NewLeaderboard();
        board->set_id(S("goals"));
        BoolAnswers answers;
        Platform()->LoadScores(board, answers.Callback());
        GC::GcLeaderboard* entry = GC::GameCenterPlatform::m_GcBoards->get_Item(0);
        entry->Dispose();
        EXPECT_EQ(entry->m_InternalLeaderboard, nullptr);
        // Disposing twice must do no harm, as the native query has already been let go by the
        // first call.
        entry->Dispose();
        Settle();
        EXPECT_TRUE(answers.values.empty());
        // The late answer neither calls back nor writes into the board, whose score array exists
        // but stays empty.
        EXPECT_EQ(board->m_Scores->m_Length, 0u);
        EXPECT_THROW(entry->Loading(), Tarmic::ScriptException) << "a disposed query has no loading flag";
    }

    TEST_F(GameCenterServiceTest, LoadingABoardTwiceKeepsOneEntryThatAnswersForTheLatestLoad)
    {
        SignIn(WithBoard(12));
        SP::Leaderboard* board = Platform()->NewLeaderboard();
        board->set_id(S("goals"));
        BoolAnswers answers;
        Platform()->LoadScores(board, answers.Callback());
        Settle();
        // Delays just the second load. The first has finished by now, so a loading flag of true
        // can come only from the new query.
        Kit::SetDelayTurns("loadScores", 3);
        Platform()->LoadScores(board, answers.Callback());
        // The entry is reused for the same board; a second one would leave the finished first load
        // to answer for the loading flag.
        EXPECT_EQ(GC::GameCenterPlatform::m_GcBoards->get_Count(), 1);
        EXPECT_TRUE(Platform()->IsLeaderboardLoading(board)) << "the loading flag answers from the finished first load";
        Settle();
        EXPECT_EQ(answers.values, (std::vector<bool>{ true, true }));
        // A board that was never loaded has no entry to ask, and counts as not loading.
        SP::Leaderboard* never = Platform()->NewLeaderboard();
        EXPECT_FALSE(Platform()->IsLeaderboardLoading(never));
    }

    TEST_F(GameCenterServiceTest, RequestsBeforeSignInAnswerAtOnceWithoutTheService)
    {
        BoolAnswers progress, score, board;
        // Starting at -1 tells a callback that was never called from one that received an empty
        // array, which sets 0.
        int descriptions = -1, achievements = -1, scores = -1;
        Platform()->ReportProgress(S("ach.one"), 10, progress.Callback());
        Platform()->ReportScore(1, S("goals"), score.Callback());
        Platform()->LoadScores(Platform()->NewLeaderboard(), board.Callback());
        Platform()->LoadAchievementDescriptions(
            GC::DescriptionsCallback::FromLambda([&descriptions](Tarmic::Array<SP::AchievementDescription*>* d) { descriptions = int(d->m_Length); }));
        Platform()->LoadAchievements(GC::AchievementsCallback::FromLambda([&achievements](Tarmic::Array<SP::Achievement*>* a) { achievements = int(a->m_Length); }));
        Platform()->LoadScores(S("goals"), GC::ScoresCallback::FromLambda([&scores](Tarmic::Array<SP::Score*>* s) { scores = int(s->m_Length); }));
        // No frame is run in this test, so every answer checked from here on was given inside its
        // request.
        EXPECT_EQ(progress.values, std::vector<bool>{ false });
        EXPECT_EQ(score.values, std::vector<bool>{ false });
        EXPECT_EQ(board.values, std::vector<bool>{ false });
        EXPECT_EQ(descriptions, 0);
        EXPECT_EQ(achievements, 0);
        EXPECT_EQ(scores, 0);
        EXPECT_TRUE(Kit::GetCallLog().empty());
    }

    // ---- screens ----

    TEST_F(GameCenterServiceTest, TheScreensSitOnTheRootUntilTheKitFinishesThem)
    {
        // As in the sign-in screen test, the root is local, so it is set before the first screen
        // is shown and cleared at the end.
        HostViewController root;
        SetHostRootViewController(&root);
        SignIn(SkaterOne());
        struct Case
        {
            // A plain function pointer, which only lambdas without captures convert to; each one
            // therefore fetches the platform object itself.
            void (*show)();
            const char* logged;
        };
        const Case cases[] = {
            { [] { GC::GameCenterPlatform::New()->ShowLeaderboardUI(); }, "showScreen leaderboard" },
            { [] { GC::GameCenterPlatform::New()->ShowSpecificLeaderboardUI(S("goals"), SP::TimeScope::Week); }, "showScreen leaderboard goals timeScope 1" },
            { [] { GC::GameCenterPlatform::New()->ShowAchievementsUI(); }, "showScreen achievements" },
        };
        for (const Case& c : cases)
        {
            // Each screen must be the only call in the log, so the lines of the one before are
            // removed first.
            Kit::ClearCallLog();
            c.show();
            ASSERT_NE(GetRootPresentedViewController(), nullptr) << c.logged;
            EXPECT_EQ(GetRootPresentingViewController(), &root);
            ASSERT_EQ(Kit::GetCallLog().size(), 1u);
            EXPECT_EQ(Kit::GetCallLog()[0], c.logged);
            EXPECT_EQ(Kit::GetLiveScreenCount(), 1);
            Kit::FinishScreens();
            EXPECT_EQ(GetRootPresentedViewController(), nullptr) << c.logged;
            // Checked apart from the root: a screen could be taken off the root and still be kept
            // alive by the service.
            EXPECT_EQ(Kit::GetLiveScreenCount(), 0) << "the finished screen was not let go";
        }
        SetHostRootViewController(nullptr);
    }

    // ---- delivery ----

    TEST_F(GameCenterServiceTest, ThreeQueuedAnswersArriveOverThreeFramesInQueueOrder)
    {
        std::vector<std::string> heard;
        // The callbacks are set directly and the answers queued by hand, so this tests the
        // delivery alone, without sign-in or kit.
        GC::GameCenterPlatform::s_ProgressCallback = GC::BoolCallback::FromLambda([&heard](bool v) { heard.push_back(v ? "progress true" : "progress false"); });
        GC::GameCenterPlatform::s_ScoreCallback = GC::BoolCallback::FromLambda([&heard](bool v) { heard.push_back(v ? "score true" : "score false"); });
        GC::GameCenterPlatform::s_ResetAchievements = GC::BoolCallback::FromLambda([&heard](bool v) { heard.push_back(v ? "reset true" : "reset false"); });
        // Queued in an order other than the one in which the callbacks were set, so the result
        // shows that the queue decides. The number becomes the bool: 0 is heard as false and 1 as
        // true.
        QueueGameCenterCallback("ScoreCallbackWrapper", 0);
        QueueGameCenterCallback("ProgressCallbackWrapper", 1);
        QueueGameCenterCallback("TriggerResetAchievementCallback", 1);
        const std::vector<std::string> expected = { "score false", "progress true", "reset true" };
        for (size_t frame = 0; frame < expected.size(); ++frame)
        {
            Frame();
            // After the first frame exactly one answer may have been heard, after the second two,
            // and so on. The check is fatal because the next line reads the last entry.
            ASSERT_EQ(heard.size(), frame + 1);
            EXPECT_EQ(heard.back(), expected[frame]);
        }
    }

    TEST_F(GameCenterServiceTest, ADirectAnswerFromAnotherThreadRunsAttached)
    {
        // Both flags start at the failing value, as does attachedAfter below, so a callback or
        // thread that does not run cannot pass the test.
        bool attached = false;
        bool called = false;
        GC::GameCenterPlatform::s_ProgressCallback = GC::BoolCallback::FromLambda([&attached, &called](bool) {
            called = true;
            attached = ScriptingThreadCurrent() != nullptr;
        });
        bool attachedAfter = true;
        std::thread platform([&attachedAfter] {
            // Calls into the script class straight from this thread instead of queueing, so the
            // call itself has to attach the thread for its duration and detach it again.
            InvokeGameCenterStaticInt("ProgressCallbackWrapper", 1);
            attachedAfter = ScriptingThreadCurrent() != nullptr;
        });
        // Joining first ensures that the thread has finished writing the flags before they are
        // read, and that it does not outlive the locals it refers to.
        platform.join();
        EXPECT_TRUE(called);
        EXPECT_TRUE(attached) << "the script ran on a thread the runtime did not know";
        EXPECT_FALSE(attachedAfter) << "the thread stayed attached after the call";
    }
}

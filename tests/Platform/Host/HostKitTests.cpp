// The host kit: the run loop's turns, the display link's interval and pause, the notification
// centre, the URL check and the settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostDisplayLink.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostObject.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostURLOpener.h"

namespace
{
    // Checks the small services the host offers to the engine: a run loop, a display link, a
    // notification centre, a URL opener and a settings parser. A recurring question is what
    // happens when a callback changes the thing that is calling it: a task posts a task, a source
    // removes a source, an observer removes an observer. Most tests build their own objects and
    // share nothing. The URL opener and its record of opened URLs are process-wide, so that test
    // clears them before it starts and again at the end.
    TEST(HostRunLoop, ATaskPostedDuringATurnRunsOnTheNextOne)
    {
        HostRunLoop loop;
        std::vector<std::string> order;
        loop.Post([&]() {
            order.push_back("first");
            loop.Post([&]() { order.push_back("posted by first"); });
        });
        loop.Post([&]() { order.push_back("second"); });
        EXPECT_EQ(loop.RunQueuedTasks(), 2u);
        EXPECT_EQ(order, (std::vector<std::string>{ "first", "second" }));
        EXPECT_EQ(loop.GetPendingCount(), 1u);
        loop.RunOneTurn();
        EXPECT_EQ(order.back(), "posted by first");
        EXPECT_EQ(loop.GetPendingCount(), 0u);
    }

    TEST(HostRunLoop, ASourceRemovedByAnotherDuringAPollIsNotPolled)
    {
        // A source that can remove another one from inside its own poll. Its loop pointer is
        // needed just when removes is set, so second leaves both null.
        struct Source : HostRunLoopSource
        {
            void Poll() override
            {
                ++polls;
                if (removes != nullptr)
                    loop->RemoveSource(*removes);
            }
            HostRunLoop* loop = nullptr;
            Source* removes = nullptr;
            int polls = 0;
        };
        HostRunLoop loop;
        Source first, second;
        first.loop = &loop;
        first.removes = &second;
        // The order matters: first must be polled before second for the removal to come in time.
        loop.AddSource(first);
        loop.AddSource(second);
        loop.Post([] {});
        loop.RunOneTurn();
        EXPECT_EQ(first.polls, 1);
        EXPECT_EQ(second.polls, 0) << "removed before its turn came";
    }

    TEST(HostDisplayLink, CallbacksComeEveryIntervalAndNotWhilePaused)
    {
        struct Case
        {
            int32_t interval;
            uint64_t frameDuration;
            bool pausedFromRefresh3;
            // Refresh indexes (0-based) whose wait fired the callback, over 8 waits.
            std::vector<int> fired;
        };
        // The first wait fires, then each one that is a whole interval later: an interval of 3
        // gives 0, 3 and 6 within eight waits.
        const Case cases[] = {
            { 1, 0, false, { 0, 1, 2, 3, 4, 5, 6, 7 } },
            { 2, 0, false, { 0, 2, 4, 6 } },
            { 3, 0, false, { 0, 3, 6 } },
            { 0, 0, false, { 0, 1, 2, 3, 4, 5, 6, 7 } },
            // A paused link lets refreshes pass without a callback.
            { 1, 0, true, { 0, 1, 2 } },
            // A frame of 1.5 refreshes: the refresh it overran counts towards the interval.
            { 2, 25000000, false, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        };
        for (const Case& c : cases)
        {
            VirtualHeadlessClock clock(100);
            // The loop below assigns this variable and does not declare its own, so the callback
            // records the index of the wait it was called from.
            int wait = 0;
            std::vector<int> fired;
            HostDisplayLink link(clock, [&]() {
                fired.push_back(wait);
                // Lets time pass inside the callback, as a frame that takes that long would. By
                // the table's note 25000000 is 1.5 refreshes, so the next wait ends on the second
                // refresh after this one and an interval of 2 fires on each wait.
                clock.Advance(c.frameDuration);
            });
            link.SetFrameInterval(c.interval);
            for (wait = 0; wait < 8; ++wait)
            {
                // Paused just before wait 3, so the callbacks of waits 0 to 2 are the last.
                if (c.pausedFromRefresh3 && wait == 3)
                    link.SetPaused(true);
                link.WaitForRefresh();
            }
            EXPECT_EQ(fired, c.fired) << "interval " << c.interval << " duration " << c.frameDuration;
            EXPECT_EQ(link.GetCallbackCount(), c.fired.size());
            // An interval below 1 is stored as 1, which is why the row with 0 fires like the row
            // with 1.
            EXPECT_EQ(link.GetFrameInterval(), c.interval < 1 ? 1 : c.interval);
        }
    }

    TEST(HostNotificationCenter, ObserversAreCalledByNameAndSenderOnlyWhileRegistered)
    {
        HostNotificationCenter center;
        std::vector<std::string> calls;
        HostObject a;
        HostObject b;
        // Just the address serves, as the identity of a sender; the value is never read.
        int sender = 0;
        a.Implement("seen:", [&](const void* argument) {
            // The handler receives an untyped pointer, so this cast must match what the centre
            // passes to Perform.
            const HostNotification& note = *static_cast<const HostNotification*>(argument);
            calls.push_back("a " + note.name + (note.userInfo.count("k") ? " " + note.userInfo.at("k") : ""));
            // Removing another observer during the post: it is not called any more.
            center.RemoveObserver(&b);
        });
        b.Implement("seen:", [&](const void*) { calls.push_back("b"); });
        EXPECT_TRUE(a.RespondsTo("seen:"));
        EXPECT_FALSE(a.RespondsTo("other:"));
        EXPECT_FALSE(a.Perform("other:", nullptr));

        // Registered without a sender, a hears N from anyone; b hears it from &sender alone.
        center.AddObserver(&a, "seen:", "N");
        center.AddObserver(&b, "seen:", "N", &sender);
        center.Post("N", nullptr, HostDictionary{ { "k", "v" } });
        EXPECT_EQ(calls, (std::vector<std::string>{ "a N v" }));
        EXPECT_FALSE(center.IsObserving(&b, "N"));

        calls.clear();
        // Needed again, because a's handler took b out during the post above.
        center.AddObserver(&b, "seen:", "N", &sender);
        center.Post("M");
        // Both observers match this post. The first, a, removes b before its turn, so one call is
        // recorded, without a suffix because no userInfo was given.
        center.Post("N", &sender);
        EXPECT_EQ(calls, (std::vector<std::string>{ "a N" }));
        center.RemoveObserver(&a, "N");
        calls.clear();
        // Nobody is left: a was removed by name just now, and b by a's handler in the post before.
        center.Post("N", &sender);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(center.CountObservers(&a), 0u);
    }

    TEST(HostURLOpener, OnlyBrowserAndMailURLsReachTheOpener)
    {
        struct Case
        {
            const char* url;
            HostOpenURLResult result;
        };
        // The scheme is matched in any case. A blank or a line break anywhere refuses the URL, and
        // so does a scheme with nothing after it.
        const Case cases[] = {
            { "https://example.org/a?b=c", HostOpenURLResult::Opened },
            { "HTTP://example.org", HostOpenURLResult::Opened },
            { "mailto:someone@example.org", HostOpenURLResult::Opened },
            { "file:///etc/passwd", HostOpenURLResult::Refused },
            { "javascript:alert(1)", HostOpenURLResult::Refused },
            { "--help", HostOpenURLResult::Refused },
            { "https://example.org/a b", HostOpenURLResult::Refused },
            { "https://example.org/\n;rm -rf", HostOpenURLResult::Refused },
            { "https:", HostOpenURLResult::Refused },
            { "", HostOpenURLResult::Refused },
            { nullptr, HostOpenURLResult::Refused },
        };
        ClearRecordedURLs();
        std::vector<std::string> opened;
        for (const Case& c : cases)
        {
            EXPECT_EQ(HostOpenURL(c.url), c.result) << (c.url != nullptr ? c.url : "null");
            if (c.result == HostOpenURLResult::Opened)
                opened.push_back(c.url);
        }
        // The record keeps the accepted URLs in order and exactly as given; a refused one leaves
        // no entry.
        EXPECT_EQ(GetRecordedURLs(), opened);
        // The text is 5007 characters long, so a URL with an accepted scheme can still be refused
        // for its length.
        EXPECT_FALSE(IsOpenableURL(std::string(5000, 'a').insert(0, "http://").c_str()));

        // An opener that reports failure gives Failed, which stays apart from Refused, the answer
        // for a URL that does not pass the check.
        SetHostURLOpener([](const char*) { return false; });
        EXPECT_EQ(HostOpenURL("http://example.org"), HostOpenURLResult::Failed);
        // The opener outlives the test, so the stub must be taken out again.
        SetHostURLOpener(nullptr);
        ClearRecordedURLs();
    }

    TEST(HostSettings, TheFileNamesTheStoryboardAndTheSystemVersion)
    {
        HostSettings settings;
        std::string error;
        // Comments and empty lines are skipped and blanks around key and value are trimmed. The
        // line is split at its first equals sign, so Other keeps "x = y".
        ASSERT_TRUE(ParseHostSettings("# comment\n\nLaunchStoryboardName = LaunchScreen\nSystemVersion=8.2\nOther = x = y\n", settings, error)) << error;
        EXPECT_EQ(settings.launchStoryboardName, "LaunchScreen");
        EXPECT_EQ(settings.systemVersion, "8.2");
        EXPECT_EQ(settings.values.at("Other"), "x = y");

        // The same object is parsed into again: the version goes from 8.2 back to the default 9.1,
        // so nothing stays from the file before.
        ASSERT_TRUE(ParseHostSettings("", settings, error));
        EXPECT_EQ(settings.systemVersion, "9.1");
        EXPECT_FALSE(ParseHostSettings("a line without a key\n", settings, error));
        EXPECT_EQ(error, "line 1 is not \"Key = Value\"");
        EXPECT_FALSE(ParseHostSettings("SystemVersion = nine\n", settings, error));
        EXPECT_EQ(settings.systemVersion, "9.1");
        // A file that does not exist is no error; the defaults stand.
        EXPECT_TRUE(ReadHostSettings("/nonexistent/HostSettings.txt", settings, error));
        EXPECT_EQ(settings.systemVersion, "9.1");

        struct Case
        {
            const char* a;
            const char* b;
            int order;
        };
        // Versions compare part by part as numbers, so 9.10 is after 9.9 and 010 equals 10. A
        // missing part counts as zero, which makes 8 equal to 8.0. The part of twenty nines is
        // larger than 64 bits hold and must still compare as greater than 1.
        const Case cases[] = {
            { "9.1", "9.1", 0 }, { "9.10", "9.9", 1 }, { "8", "8.0", 0 }, { "8.0.1", "8.0", 1 }, { "7.1", "8.0", -1 },
            { "010.0", "9.0", 1 }, { "99999999999999999999", "1", 1 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " " << c.b;
    }
}

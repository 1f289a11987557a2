// The recorded-event feed: what its reader accepts, the errors that name the line, and the player
// that hands each frame's events to the input hooks and the lifecycle to the run loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostInputHooks.h"
#include "Platform/Host/HostMotionManager.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostObject.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreenEvents.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // Shared by the hooks and the delegate, so a test can check the order across both. Being
    // static, it is reachable from hook lambdas that capture nothing. It outlives each test, so a
    // test clears it before it compares.
    std::vector<std::string> s_Heard;

    TEST(HostEventFeed, ReadsEveryKindOfEvent)
    {
        // Mixes a CRLF ending, a comment and an empty line with the events, because recorded feeds
        // may hold all of them.
        const char* text =
            "# comment\n"
            "\n"
            "1 finger down 3 0.25 0.5\r\n"
            "1 mouse up 0 1\n"
            "2 text hello  w\xC3\xB6rld \n"
            "2 key escape\n"
            "3 controller add 7 basic\n"
            "3 controller remove 7\n"
            "4 button 7 start down\n"
            "4 axis 7 righty -0.5\n"
            "5 accel 0 -1 0.25\n"
            "6 resign\n"
            "6 activate\n"
            "7 terminate\n"
            "8 finger move 3 0.5 0.5 radius 10 1.5 force 0.5 6.67\n"
            "8 capability available\n"
            "8 capability undetermined\n"
            "9 key newline\n";
        std::vector<HostFeedEvent> events;
        std::string error;
        ASSERT_TRUE(ReadHostEventFeed(text, events, error)) << error;
        // Eighteen lines, of which the comment and the empty one give no event. The checks below
        // use positions in this list, so a line added in the middle of the text shifts them.
        ASSERT_EQ(events.size(), 16u);
        EXPECT_FALSE(events[0].forceKnown);
        EXPECT_FALSE(events[0].radiusKnown);
        EXPECT_TRUE(events[12].forceKnown);
        EXPECT_EQ(events[12].force[1], 6.67f);
        // Radius and force are optional, each with its own flag. Event 0 has neither, event 12 has
        // both.
        EXPECT_TRUE(events[12].radiusKnown);
        EXPECT_EQ(events[12].radius[0], 10.0f);
        EXPECT_EQ(events[12].radius[1], 1.5f);
        EXPECT_EQ(events[13].kind, HostFeedEvent::kForceTouchCapability);
        EXPECT_EQ(events[13].phase, kHostForceTouchAvailable);
        EXPECT_EQ(events[14].phase, kHostForceTouchUnknown);
        EXPECT_EQ(events[0].kind, HostFeedEvent::kFinger);
        EXPECT_EQ(events[0].finger, 3);
        EXPECT_EQ(events[0].values[1], 0.5f);
        // A mouse line has no finger number. The fixed touch id tells it apart from a finger.
        EXPECT_EQ(events[1].touch, kHostMouseTouchID);
        EXPECT_EQ(events[1].phase, HostFingerEvent::kUp);
        // Text runs to the end of the line as it stands: the double space, the trailing space and
        // the UTF-8 bytes all survive.
        EXPECT_EQ(events[2].text, "hello  w\xC3\xB6rld ");
        EXPECT_EQ(events[3].index, kHostKeyEscape);
        EXPECT_EQ(events[15].kind, HostFeedEvent::kEditKey);
        EXPECT_EQ(events[15].index, kHostKeyNewline);
        EXPECT_EQ(events[4].phase, 0);
        EXPECT_EQ(events[5].kind, HostFeedEvent::kControllerRemoved);
        // For a button, index is the button and phase is 1 for down.
        EXPECT_EQ(events[6].index, 6);
        EXPECT_EQ(events[6].phase, 1);
        EXPECT_EQ(events[7].index, 3);
        EXPECT_EQ(events[7].values[0], -0.5f);
        EXPECT_EQ(events[8].values[2], 0.25f);
        EXPECT_EQ(events[9].kind, HostFeedEvent::kResignActive);
        EXPECT_EQ(events[11].frame, 7);
    }

    TEST(HostEventFeed, ErrorsNameTheLine)
    {
        const struct
        {
            const char* text;
            const char* error;
        } cases[] = {
            { "1 wave\n", "line 1: unknown event \"wave\"" },
            { "# ok\n1 resign\nx resign\n", "line 3: expected a frame number, found \"x\"" },
            { "0 resign\n", "line 1: frame 0 is not a frame number (1 or more)" },
            { "5 resign\n4 resign\n", "line 2: frame 4 comes after frame 5" },
            { "1 finger press 1 0 0\n", "line 1: unknown finger phase \"press\"" },
            { "1 finger down 1 0\n", "line 1: expected y, found \"\"" },
            { "1 finger down 1 0 nan\n", "line 1: expected y, found \"nan\"" },
            { "1 axis 0 leftx 1.5\n", "line 1: axis value outside -1..1" },
            { "1 button 0 select down\n", "line 1: unknown button \"select\"" },
            { "1 controller add 0 fancy\n", "line 1: unknown controller profile \"fancy\"" },
            { "1 key space\n", "line 1: unknown key \"space\"" },
            { "1 resign now\n", "line 1: unexpected \"now\" at the end" },
            { "1 finger down 1 0 0 force 0.5\n", "line 1: expected a maximum force, found \"\"" },
            { "1 finger down 1 0 0 force 0.5 1 force 0.5 1\n", "line 1: unexpected \"force\" at the end" },
            { "1 finger down 1 0 0 radius -1 0\n", "line 1: negative radius" },
            { "1 finger down 1 0 0 force 1 -2\n", "line 1: negative force" },
            { "1 finger down 1 0 0 size 3\n", "line 1: unexpected \"size\" at the end" },
            { "1 capability maybe\n", "line 1: unknown capability \"maybe\"" },
            { "99999999999999999999999 resign\n", "line 1: expected a frame number, found \"99999999999999999999999\"" },
            { "1 screen disconnect 0\n", "line 1: screen 0 is the main screen, which cannot be disconnected" },
            { "1 screen disconnect -1\n", "line 1: screen index -1 outside 1..64" },
            { "1 screen disconnect\n", "line 1: expected a screen index, found \"\"" },
            { "1 screen connect 800\n", "line 1: expected a screen height, found \"\"" },
            { "1 screen connect 100000 600\n", "line 1: screen size outside 1..16384 pixels a side" },
            { "1 screen connect 8192 600 4\n", "line 1: screen size outside 1..16384 pixels a side" },
            { "1 screen connect 0 600\n", "line 1: screen size outside 1..16384 pixels a side" },
            { "1 screen connect 800 600 0\n", "line 1: screen scale outside (0, 16]" },
            { "1 screen connect 800 600 big\n", "line 1: expected a screen scale, found \"big\"" },
            { "1 screen connect 800 600 2 3\n", "line 1: unexpected \"3\" at the end" },
            { "1 screen rotate\n", "line 1: unknown screen action \"rotate\"" },
            { "1 audio\n", "line 1: expected \"route\" after \"audio\", found \"\"" },
            { "1 audio volume\n", "line 1: expected \"route\" after \"audio\", found \"volume\"" },
            { "1 audio route speaker\n", "line 1: unexpected \"speaker\" at the end" },
        };
        for (const auto& c : cases)
        {
            // Starts with one stale event, which shows that a refused feed empties the list
            // instead of leaving old or half-read events in it.
            std::vector<HostFeedEvent> events(1);
            std::string error;
            EXPECT_FALSE(ReadHostEventFeed(c.text, events, error)) << c.text;
            EXPECT_EQ(error, c.error) << c.text;
            EXPECT_TRUE(events.empty());
        }
        std::vector<HostFeedEvent> events;
        std::string error;
        EXPECT_FALSE(LoadHostEventFeed("/nonexistent/feed.txt", events, error));
        EXPECT_EQ(error, "cannot read the event feed \"/nonexistent/feed.txt\"");
        TempFolder folder;
        const std::string path = folder.Path() + "/feed.txt";
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("2 resign\n", file);
        // Closed before the load, since buffered bytes may not have reached the file until then.
        std::fclose(file);
        EXPECT_TRUE(LoadHostEventFeed(path, events, error)) << error;
        EXPECT_EQ(events.size(), 1u);
    }

    TEST(HostEventFeed, ScreensComeAndGoBetweenFramesThroughTheScreenSlots)
    {
        std::vector<HostFeedEvent> events;
        std::string error;
        ASSERT_TRUE(ReadHostEventFeed("2 screen connect 1024 768\n2 screen connect 800 600 2\n4 screen disconnect 2\n", events, error)) << error;
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].kind, HostFeedEvent::kScreenConnected);
        // The first line gives no scale, so it becomes 1.
        EXPECT_EQ(events[0].values[2], 1.0f);
        EXPECT_EQ(events[1].values[1], 600.0f);
        EXPECT_EQ(events[1].values[2], 2.0f);
        EXPECT_EQ(events[2].kind, HostFeedEvent::kScreenDisconnected);
        EXPECT_EQ(events[2].index, 2);

        // A reference to the process's own hooks, not a copy. What is set here stays until the
        // reset at the end of the test.
        HostScreenHooks& screens = GetHostScreenHooks();
        screens.connect = [](float w, float h, float scale, int32_t) {
            s_Heard.push_back("connect " + std::to_string(int(w)) + "x" + std::to_string(int(h)) + "@" + std::to_string(int(scale)));
        };
        screens.disconnect = [](int32_t index) { s_Heard.push_back("disconnect " + std::to_string(index)); };
        HostRunLoop loop;
        HostNotificationCenter center;
        HostApplication application(loop, center);
        s_Heard.clear();
        // The player takes the events over, so every check on the list has to come before this.
        HostEventFeedPlayer player(std::move(events));
        player.PlayFrame(2, 0, &application);
        EXPECT_TRUE(s_Heard.empty()) << "not inside the frame";
        // The turn of the loop is what runs the screen changes. PlayFrame only queues them, and
        // they keep the order of the feed.
        loop.RunOneTurn();
        EXPECT_EQ(s_Heard, (std::vector<std::string>{ "connect 1024x768@1", "connect 800x600@2" }));
        // Frame 3 is never played. Going straight from 2 to 4 is allowed.
        player.PlayFrame(4, 0, &application);
        loop.RunOneTurn();
        EXPECT_EQ(s_Heard.back(), "disconnect 2");
        // Without an application they are dropped, as the lifecycle is.
        std::vector<HostFeedEvent> more;
        ASSERT_TRUE(ReadHostEventFeed("1 screen disconnect 1\n", more, error));
        HostEventFeedPlayer dropped(std::move(more));
        dropped.PlayFrame(1, 0, nullptr);
        // Still the two connects and one disconnect from above, so the event without an
        // application reached no hook.
        EXPECT_EQ(s_Heard.size(), 3u);
        // Puts back empty hooks, or later tests in the process would go on writing to s_Heard.
        screens = HostScreenHooks();
    }

    TEST(HostEventFeed, AudioRouteChangesReachTheApplicationsCentreBetweenFrames)
    {
        std::vector<HostFeedEvent> events;
        std::string error;
        // The second line has two spaces between its words and must still be read as the same
        // event.
        ASSERT_TRUE(ReadHostEventFeed("3 audio route\n3 audio  route\n", events, error)) << error;
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, HostFeedEvent::kAudioRouteChange);

        HostRunLoop loop;
        HostNotificationCenter center;
        HostApplication application(loop, center);
        HostObject listener;
        int heard = 0;
        listener.Implement("routeChanged:", [&heard](const void* argument) {
            const HostNotification* note = static_cast<const HostNotification*>(argument);
            // The notification is posted without a sender.
            EXPECT_EQ(note->object, nullptr);
            ++heard;
        });
        center.AddObserver(&listener, "routeChanged:", kHostAudioRouteChangeNotification);
        HostEventFeedPlayer player(std::move(events));
        player.PlayFrame(2, 0, &application);
        loop.RunOneTurn();
        EXPECT_EQ(heard, 0) << "not before its frame";
        player.PlayFrame(3, 0, &application);
        EXPECT_EQ(heard, 0) << "not inside the frame";
        loop.RunOneTurn();
        // Two lines in one frame give two notifications. They are not merged into one.
        EXPECT_EQ(heard, 2);
        // The listener is declared after the centre and so is destroyed first. Removing it here
        // keeps the centre from holding a pointer to a dead object.
        center.RemoveObserver(&listener);

        std::vector<HostFeedEvent> more;
        ASSERT_TRUE(ReadHostEventFeed("1 audio route\n", more, error));
        HostEventFeedPlayer dropped(std::move(more));
        dropped.PlayFrame(1, 0, nullptr);
        // Dropped events count as played, so a run without an application can still reach the end
        // of its feed.
        EXPECT_TRUE(dropped.IsFinished());
    }

    // Writes the lifecycle calls into the same list as the input hooks, which lets the test below
    // see which of them came first.
    class FeedRecordingDelegate : public HostApplicationDelegate
    {
    public:
        bool DidFinishLaunching() override { return true; }
        void DidBecomeActive() override { s_Heard.push_back("active"); }
        void WillResignActive() override { s_Heard.push_back("resign"); }
        void WillTerminate() override { s_Heard.push_back("terminate"); }
    };

    TEST(HostEventFeed, ThePlayerDeliversEachFramesEventsAndPostsTheLifecycle)
    {
        std::vector<HostFeedEvent> events;
        std::string error;
        ASSERT_TRUE(ReadHostEventFeed("1 finger down 2 0.5 0.5\n1 text a\n2 button 1 b down\n3 resign\n3 activate\n3 accel 1 2 3\n"
                                      "5 terminate\n",
            events, error));
        // The hooks are the process's: the shell's, when the shared engine session runs, come back.
        struct RestoredHooks
        {
            // A copy of all the hooks, taken before any is replaced. The destructor assigns it
            // back, so they return however the test body is left.
            HostInputHooks saved = GetHostInputHooks();
            ~RestoredHooks() { GetHostInputHooks() = saved; }
        } restored;
        HostInputHooks& hooks = GetHostInputHooks();
        // Records the time as well, to show that the player stamps an event with the time given to
        // PlayFrame and not with one from the feed.
        hooks.finger = [](const HostFingerEvent& e) { s_Heard.push_back("finger " + std::to_string(e.fingerID) + " " + std::to_string(e.timestamp)); };
        hooks.text = [](const char* text) { s_Heard.push_back(std::string("text ") + text); };
        hooks.controllerButton = [](int32_t c, int32_t b, bool down) {
            s_Heard.push_back("button " + std::to_string(c) + " " + std::to_string(b) + (down ? " down" : " up"));
        };
        HostRunLoop loop;
        HostNotificationCenter center;
        HostApplication application(loop, center);
        FeedRecordingDelegate delegate;
        application.Launch(delegate);
        // Launching may already have called the delegate, and those calls are not part of the
        // test.
        s_Heard.clear();

        HostEventFeedPlayer player(std::move(events));
        player.PlayFrame(1, 16, &application);
        // Input arrives during PlayFrame itself, with no turn of the loop, and in the order of the
        // feed.
        EXPECT_EQ(s_Heard, (std::vector<std::string>{ "finger 2 16", "text a" }));
        // Frames 2 and 3 at once: everything up to 3, the lifecycle only on the loop's next turn.
        s_Heard.clear();
        player.PlayFrame(3, 50, &application);
        // Button b is number 1. Resign and activate are due as well but wait in the loop, so they
        // must not be in the list yet.
        EXPECT_EQ(s_Heard, (std::vector<std::string>{ "button 1 1 down" }));
        float reading[3];
        GetHostAccelerometerReading(reading);
        // The accelerometer line stands after resign and activate in the feed, yet its reading is
        // already in place before those two have run. It is set at once, like the input.
        EXPECT_EQ(reading[2], 3.0f);
        loop.RunOneTurn();
        EXPECT_EQ(s_Heard, (std::vector<std::string>{ "button 1 1 down", "resign", "active" }));
        // The terminate of frame 5 is still to come.
        EXPECT_FALSE(player.IsFinished());
        player.PlayFrame(9, 90, &application);
        // Finished means that all events were handed over, not that they took effect: the
        // terminate runs only on the loop's turn below.
        EXPECT_TRUE(player.IsFinished());
        loop.RunOneTurn();
        EXPECT_EQ(s_Heard.back(), "terminate");
        EXPECT_EQ(application.GetState(), HostApplication::kTerminated);

        // The reading is global to the process, so it goes back to zero for the tests that follow.
        SetHostAccelerometerReading(0.0f, 0.0f, 0.0f);
    }
}

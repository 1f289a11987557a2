// Full-screen movies over the shared engine session's root view, on test movies written by code and
// a virtual clock: the engine paused while the movie shows, the holder on top laid out with the
// root view, the end, leaving full screen, cancel-on-touch, the platform stop step, a second finish
// and a movie player that cannot be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Classes/Orvix/MPVideoContext.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostTimers.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "tests/Classes/EngineSession.h"
#include "tests/Support/TempFolder.h"
#include "tools/MovieWriter/MovieWriter.h"

namespace
{
    // Plays generated movies through MPVideoContext and follows three things: the engine's pause,
    // the holder view on the root view, and the slot that holds the current context. Start brings
    // a movie to the playing state by turning the main run loop around the media loads, and
    // Showing compares the root view's topmost subview with the context's holder. Time moves only
    // when a test advances the virtual clock. The engine session is shared, so TearDown ends a
    // movie still running and lifts the pause.
    class MPVideoContextTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            GetEngineSession();
            ASSERT_NE(GetAppControllerRootView(), nullptr);
            HostTimers::SetClock(&clock);
            SetPlayerPausedFromPlatform(false);
            GetMainRunLoop().RunQueuedTasks();
            TestMovieOptions options;
            // Twenty frames; the first test expects frame 10 after advancing the clock by
            // 1000000000, so the movie lasts twice that.
            options.frames = 20;
            std::string error;
            path = folder.Child("movie.ogv");
            ASSERT_TRUE(WriteTestMovieFile(options, path, error)) << error;
        }

        void TearDown() override
        {
            // The movie ends while the test's clock is still installed; Reset follows because the
            // clock is a member of this fixture and must not stay in use after it.
            FinishCurrentMovie();
            HostTimers::Reset();
            SetPlayerPausedFromPlatform(false);
            GetMainRunLoop().RunQueuedTasks();
        }

        void Turn()
        {
            // Waking the loop first gives the turn something to return for when no event is
            // pending.
            GetMainRunLoop().Wake();
            GetMainRunLoop().RunOneTurn();
        }

        // Started, loaded and playing.
        std::weak_ptr<MPVideoContext> Start(bool cancelOnTouch)
        {
            // The 0 and the 1 come back as the player's control style and scaling mode in the
            // first test; the colour is opaque blue.
            std::shared_ptr<MPVideoContext> context =
                MPVideoContext::InitAndPlay("file://" + path, MovieColor { 0.0f, 0.0f, 1.0f, 1.0f }, 0, 1, cancelOnTouch);
            // The pause is in force as soon as InitAndPlay returns, before the loop has turned and
            // the player has loaded anything.
            EXPECT_TRUE(IsPlayerPaused());
            Turn();
            // The first turn lets the load begin and this waits for it; the turns after it deliver
            // the results on the main loop.
            MediaKit::WaitForLoads();
            for (int i = 0; i < 4; ++i)
                Turn();
            // Returned as a weak pointer, so the local reference ends here and a test can tell
            // whether something else still owns the context.
            return context;
        }

        bool Showing() const
        {
            const HostView* root = GetAppControllerRootView();
            MPVideoContext* context = GetCurrentMovieContext();
            // The last subview is the one on top, so a holder covered by another view does not
            // count as showing.
            return context != nullptr && context->GetMovieHolderView() != nullptr && !root->GetSubviews().empty() &&
                root->GetSubviews().back() == context->GetMovieHolderView();
        }

        VirtualHeadlessClock clock { 1000 };
        TempFolder folder;
        std::string path;
    };
}

TEST_F(MPVideoContextTest, TheMovieShowsOverTheEngineUntilItEnds)
{
    std::weak_ptr<MPVideoContext> context = Start(false);
    ASSERT_TRUE(Showing());
    EXPECT_TRUE(IsPlayerPaused()) << "the engine stays paused while the movie shows";
    MoviePlayerController* player = GetCurrentMovieContext()->GetMoviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsPlaying()) << "started by itself once prepared";
    EXPECT_EQ(player->GetScalingMode(), 1);
    EXPECT_EQ(player->GetControlStyle(), 0);

    // The movie's first frame fitted on the background colour, both over the root view's bounds.
    const HostRect root = GetAppControllerRootView()->GetBounds();
    MovieHolderView* holder = GetCurrentMovieContext()->GetMovieHolderView();
    EXPECT_EQ(holder->frame.width, root.width);
    EXPECT_EQ(holder->GetMovieView()->frame.height, root.height);
    ASSERT_TRUE(player->GetView()->HasContent());
    EXPECT_EQ(player->GetView()->GetContentMode(), kHostContentScaleAspectFit);
    uint8_t rgb[3];
    TestMovieFrameColor(0, rgb);
    const HostImage& frame = player->GetView()->GetContent();
    // Red byte of the pixel at row 24, column 32 in a frame 64 pixels wide: (24 * 64 + 32) * 4 =
    // 6272. The tolerance of 8 allows for lossy video coding.
    EXPECT_NEAR(frame.rgba[(size_t(24) * 64 + 32) * 4], rgb[0], 8);
    // The background is a single RGBA pixel, the 0 and 1 colour components turned into 0 and 255.
    EXPECT_EQ(player->GetBackgroundView()->GetContent().rgba, (std::vector<uint8_t> { 0, 0, 255, 255 }));

    // The root view's layout reaches the holder.
    GetAppControllerRootView()->SetBounds(HostRect { 0.0f, 0.0f, root.width + 10.0f, root.height });
    GetAppControllerRootView()->LayoutSubviews();
    EXPECT_EQ(holder->frame.width, root.width + 10.0f);
    // The root view belongs to the shared session, so its own bounds are put back for what
    // follows.
    GetAppControllerRootView()->SetBounds(root);

    clock.Advance(1000000000);
    Turn();
    TestMovieFrameColor(10, rgb);
    EXPECT_NEAR(player->GetView()->GetContent().rgba[(size_t(24) * 64 + 32) * 4], rgb[0], 8) << "the frame of the player's time";

    // Together with the first advance this makes 2500000000, past the 2000000000 at which the
    // twentieth frame ends. The two turns let the end reach the context and its slot.
    clock.Advance(1500000000);
    Turn();
    Turn();
    EXPECT_FALSE(Showing());
    EXPECT_EQ(GetCurrentMovieContext(), nullptr);
    EXPECT_FALSE(IsPlayerPaused()) << "the engine runs again";
    EXPECT_TRUE(context.expired()) << "the slot held the last reference";
}

TEST_F(MPVideoContextTest, ALiftedTouchEndsTheMovieOnlyWithCancelOnTouch)
{
    for (bool cancel : { false, true })
    {
        SCOPED_TRACE(cancel ? "cancel on touch" : "touches swallowed");
        Start(cancel);
        ASSERT_TRUE(Showing());
        MovieHolderView* holder = GetCurrentMovieContext()->GetMovieHolderView();
        holder->TouchesBegan();
        holder->TouchesMoved();
        // Beginning and moving a touch are sent in both passes, but the result is read only after
        // the lift: without cancel the movie still shows and the engine stays paused, with it both
        // have ended.
        holder->TouchesEnded();
        EXPECT_EQ(Showing(), !cancel);
        EXPECT_EQ(IsPlayerPaused(), !cancel);
        // Ends the movie the first pass left showing, so the second starts from an empty slot; in
        // the second pass it is already gone.
        FinishCurrentMovie();
    }
}

TEST_F(MPVideoContextTest, TheStopStepAndLeavingFullScreenEndTheMovie)
{
    Start(false);
    ASSERT_TRUE(Showing());
    StopPlatformSession();
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(IsPlayerPaused());
    StopPlatformSession();  // an empty slot: nothing

    Start(false);
    ASSERT_TRUE(Showing());
    // Leaving full screen is asked of the player, not the context, so this checks that the
    // player's notice reaches the context and ends the movie at once, without a turn.
    GetCurrentMovieContext()->GetMoviePlayer()->ExitFullscreen();
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(IsPlayerPaused());
}

TEST_F(MPVideoContextTest, ASecondFinishOnlyRechecksThePause)
{
    // The strong reference keeps the context alive after Finish has emptied the slot; without it
    // there would be no object left for the second call.
    std::shared_ptr<MPVideoContext> context = Start(false).lock();
    ASSERT_NE(context, nullptr);
    context->Finish();
    EXPECT_EQ(context->GetMoviePlayer(), nullptr);
    EXPECT_EQ(GetCurrentMovieContext(), nullptr);
    // Something else paused the engine meanwhile: the second finish lets it run.
    SetPlayerPausedFromPlatform(true);
    context->Finish();
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_EQ(context->GetMovieHolderView(), nullptr);
}

TEST_F(MPVideoContextTest, AMovieThatCannotBeMadeLetsTheEngineRun)
{
    testing::internal::CaptureStdout();
    MPVideoContext::InitAndPlay("no url at all", MovieColor(), 0, 1, false);
    // Even an unusable address pauses the engine first; the failure comes to light in the
    // following turn, which must lift the pause again.
    EXPECT_TRUE(IsPlayerPaused());
    Turn();
    // Text still in the C library's buffer would be missing from the captured output.
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no movie player can be made"), std::string::npos);
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_EQ(GetCurrentMovieContext(), nullptr);

    // A file that is no movie: the player reports the end, which ends the context.
    const std::string broken = folder.Child("broken.ogv");
    FILE* file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a movie", file);
    std::fclose(file);
    // Unlike the first case a player can be made here; the failure comes from the load, so the
    // load is waited for and its result delivered by further turns.
    MPVideoContext::InitAndPlay("file://" + broken, MovieColor(), 0, 1, false);
    Turn();
    MediaKit::WaitForLoads();
    for (int i = 0; i < 4; ++i)
        Turn();
    EXPECT_EQ(GetCurrentMovieContext(), nullptr);
    EXPECT_FALSE(IsPlayerPaused());
}

// The video player on test movies written by code, under a virtual clock on the OpenGL ES device:
// the texture of the first frame stamped later than the clock, requests without progress, the end,
// seeks, readiness, the audio mix, the route change, a movie served over HTTP, a movie without
// video, damaged movies, and a player released while it loads.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/Orvix/VideoPlayer.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostTimers.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tests/Classes/Orvix/VideoGLESFixture.h"
#include "tests/Support/TempFolder.h"
#include "tools/MovieWriter/MovieWriter.h"

namespace
{
    struct RecordingDelegate : VideoPlayerDelegate
    {
        void OnPlayerReady() override { ++ready; }
        void OnPlayerDidFinishPlayingVideo() override { ++finished; }
        int ready = 0;
        int finished = 0;
    };

    class VideoPlayerTest : public VideoGLESTest
    {
    protected:
        void SetUp() override
        {
            VideoGLESTest::SetUp();
            HostTimers::SetClock(&clock);
            VideoPlayer::ResetAudioRouteChangedForTests();
            GetMainRunLoop().RunQueuedTasks();
            player = std::make_unique<VideoPlayer>();
            player->SetDelegate(delegate);
        }

        void TearDown() override
        {
            player.reset();
            HostTimers::Reset();
            VideoPlayer::ResetAudioRouteChangedForTests();
            GetMainRunLoop().RunQueuedTasks();
            VideoGLESTest::TearDown();
        }

        std::string WriteMovie(const TestMovieOptions& options, const std::string& name = "movie.ogv")
        {
            const std::string path = folder.Child(name);
            std::string error;
            EXPECT_TRUE(WriteTestMovieFile(options, path, error)) << error;
            return path;
        }

        void Turn()
        {
            GetMainRunLoop().Wake();
            GetMainRunLoop().RunOneTurn();
        }

        // The load finishes, then the turns that settle the preparation and the item.
        void Settle()
        {
            MediaKit::WaitForLoads();
            for (int i = 0; i < 4; ++i)
                Turn();
        }

        void LoadReady(const std::string& url)
        {
            ASSERT_TRUE(player->LoadVideo(url));
            Settle();
            ASSERT_TRUE(player->ReadyToPlay());
            ASSERT_EQ(delegate->ready, 1);
        }

        // Seconds since the clock's start.
        void SetTime(double seconds)
        {
            const uint64_t target = start + uint64_t(std::llround(seconds * 1e9));
            if (target > clock.Now())
                clock.Advance(target - clock.Now());
        }

        // Frame k's colour at the texture's centre, within the codec's error.
        testing::AssertionResult HoldsFrame(intptr_t texture, int32_t frame)
        {
            if (texture == 0)
                return testing::AssertionFailure() << "no texture";
            const std::vector<uint8_t> pixels = ReadBack(texture, 64, 48);
            const uint8_t* pixel = &pixels[(size_t(24) * 64 + 32) * 4];
            uint8_t rgb[3];
            TestMovieFrameColor(frame, rgb);
            for (int i = 0; i < 3; ++i)
            {
                if (std::abs(int(pixel[i]) - int(rgb[i])) > 8)
                    return testing::AssertionFailure() << "RGB (" << int(pixel[0]) << ", " << int(pixel[1]) << ", " << int(pixel[2])
                                                       << "), frame " << frame << " is (" << int(rgb[0]) << ", " << int(rgb[1]) << ", "
                                                       << int(rgb[2]) << ")";
            }
            return testing::AssertionSuccess();
        }

        VirtualHeadlessClock clock { 1000 };
        uint64_t start = 1000;
        TempFolder folder;
        std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
        std::unique_ptr<VideoPlayer> player;
    };
}

TEST_F(VideoPlayerTest, TextureHoldsTheFirstFrameStampedAfterTheClock)
{
    LoadReady("file://" + WriteMovie(TestMovieOptions()));
    float width = 0.0f, height = 0.0f;
    player->GetVideoSize(&width, &height);
    EXPECT_EQ(width, 64.0f);
    EXPECT_EQ(height, 48.0f);
    EXPECT_NEAR(player->DurationSeconds(), 3.0f, 0.01f);
    ASSERT_TRUE(player->PlayToTexture());
    start = clock.Now();
    EXPECT_TRUE(player->IsPlaying());

    for (int step = 0; step < 29; ++step)
    {
        const double t = 0.05 + 0.1 * step;
        SCOPED_TRACE(testing::Message() << "t = " << t);
        SetTime(t);
        const intptr_t texture = player->CurFrameTexture();
        EXPECT_TRUE(HoldsFrame(texture, int32_t(std::floor(10.0 * t)) + 1));
        // No clock progress: the same texture, and no frame read.
        const uint64_t read = player->GetFramesRead();
        EXPECT_EQ(player->CurFrameTexture(), texture);
        EXPECT_EQ(player->GetFramesRead(), read);
    }

    SetTime(2.95);
    EXPECT_EQ(player->CurFrameTexture(), 0) << "past the last frame";
    EXPECT_EQ(delegate->finished, 0);
    SetTime(3.0);
    Turn();
    Turn();
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_FALSE(player->IsPlaying());
    SetTime(4.0);
    Turn();
    EXPECT_EQ(delegate->finished, 1) << "the end is told once";
}

TEST_F(VideoPlayerTest, ReadinessGatesPauseVolumeAndSeeksLandOnWholeSeconds)
{
    EXPECT_FALSE(player->SetAudioVolume(0.5f));
    player->Pause();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->PlayToTexture());
    EXPECT_EQ(player->CurFrameTexture(), 0);

    LoadReady("file://" + WriteMovie(TestMovieOptions()));
    EXPECT_TRUE(player->SetAudioVolume(0.5f));
    ASSERT_EQ(player->GetPlayerItem()->GetAudioMix().size(), 1u);
    EXPECT_EQ(player->GetPlayerItem()->GetAudioMix()[0].volume, 0.5f);

    struct Case
    {
        float seconds;
        double landed;
    };
    const Case cases[] = { { 1.7f, 1.0 }, { 2.2f, 2.0 }, { std::nanf(""), 0.0 }, { -4.0f, 0.0 }, { 99.0f, 3.0 }, { 0.9f, 0.0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "seek to " << c.seconds);
        player->SeekTo(c.seconds);
        EXPECT_DOUBLE_EQ(MediaTimeSeconds(player->GetPlayer()->GetCurrentTime()), c.landed);
    }
    player->Resume();
    EXPECT_TRUE(player->IsPlaying());
    player->Pause();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VideoPlayerTest, AfterARouteChangeAPausedTexturePlayerRunsAgain)
{
    LoadReady("file://" + WriteMovie(TestMovieOptions()));
    ASSERT_TRUE(player->PlayToTexture());
    start = clock.Now();
    SetTime(0.25);
    EXPECT_NE(player->CurFrameTexture(), 0);
    player->Pause();
    SetTime(0.5);
    player->CurFrameTexture();
    EXPECT_EQ(player->GetPlayer()->GetRate(), 0.0f) << "no route change yet";
    MediaKit::PostAudioRouteChange();
    EXPECT_TRUE(VideoPlayer::HasAudioRouteChanged());
    player->CurFrameTexture();
    EXPECT_EQ(player->GetPlayer()->GetRate(), 1.0f);
}

TEST_F(VideoPlayerTest, AServedMoviePlaysToAViewButNotToATexture)
{
    std::vector<uint8_t> movie;
    std::string error;
    ASSERT_TRUE(WriteTestMovie(TestMovieOptions(), movie, error)) << error;
    LoopbackHTTPServer server([&movie](const std::string&, const LoopbackHTTPServer::Writer& write) {
        write("HTTP/1.1 200 OK\r\nContent-Type: video/ogg\r\nContent-Length: " + std::to_string(movie.size()) + "\r\n\r\n" +
            std::string(movie.begin(), movie.end()));
    });
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(server.URL("/movie.ogv")));
    LoadReady(server.URL("/movie.ogv"));
    VideoPlayerView view;
    ASSERT_TRUE(player->PlayToView(&view));
    EXPECT_EQ(view.GetPlayer(), player->GetPlayer());
    EXPECT_TRUE(player->IsPlaying());

    testing::internal::CaptureStdout();
    ASSERT_TRUE(player->PlayToTexture()) << "playback starts without a reader";
    EXPECT_NE(TakeStdout().find("[prepareReader]Error: non-file url. no video to texture.\n"), std::string::npos);
    SetTime(0.5);
    EXPECT_EQ(player->CurFrameTexture(), 0);
}

TEST_F(VideoPlayerTest, AMovieWithoutVideoIsReadyWithNoSize)
{
    TestMovieOptions options;
    options.noVideo = true;
    LoadReady("file://" + WriteMovie(options));
    float width = -1.0f, height = -1.0f;
    player->GetVideoSize(&width, &height);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(player->PlayToTexture());
    EXPECT_NE(TakeStdout().find("[prepareReader]Error: canAddOutput returned false\n"), std::string::npos);
    EXPECT_EQ(player->CurFrameTexture(), 0);
}

TEST_F(VideoPlayerTest, UnplayableAndDamagedMoviesAreReportedOrEndEarly)
{
    TestMovieOptions options;
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(WriteTestMovie(options, good, error));
    std::vector<uint8_t> flipped = good;
    for (size_t i = good.size() / 4; i < good.size(); i += 61)
        flipped[i] ^= 0xA5;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 3)) },
        { "bits flipped", flipped },
        { "not a movie", std::vector<uint8_t>(2000, 'x') },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Child(std::string(c.name) + ".ogv");
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        std::fclose(file);
        VideoPlayer damaged;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(damaged.LoadVideo("file://" + path));
        Settle();
        const std::string out = TakeStdout();
        if (!damaged.ReadyToPlay())
        {
            EXPECT_NE(out.find("[prepareAsset]Error: "), std::string::npos) << out;
            continue;
        }
        ASSERT_TRUE(damaged.PlayToTexture());
        start = clock.Now();
        int textures = 0;
        for (int step = 0; step < 31; ++step)
        {
            SetTime(0.05 + 0.1 * step);
            textures += damaged.CurFrameTexture() != 0 ? 1 : 0;
        }
        EXPECT_LT(textures, 30) << "a damaged movie ends early";
    }
    testing::internal::CaptureStdout();
    VideoPlayer missing;
    ASSERT_TRUE(missing.LoadVideo("file://" + folder.Child("none.ogv")));
    Settle();
    EXPECT_NE(TakeStdout().find("[prepareAsset]Error: "), std::string::npos);
    EXPECT_FALSE(missing.LoadVideo("movie.ogv")) << "not a URL";
}

TEST_F(VideoPlayerTest, APlayerReleasedWithoutUnloadLeavesNothingBehind)
{
    const std::string url = "file://" + WriteMovie(TestMovieOptions());
    auto loading = std::make_unique<VideoPlayer>();
    ASSERT_TRUE(loading->LoadVideo(url));
    loading.reset();
    Settle();

    LoadReady(url);
    ASSERT_TRUE(player->PlayToTexture());
    const VideoPlayer* released = player.get();
    player.reset();
    EXPECT_EQ(HostNotificationCenter::Default().CountObservers(released), 0u);
    MediaKit::PostAudioRouteChange();
    SetTime(10.0);
    Turn();
    EXPECT_EQ(delegate->finished, 0) << "the released player's item is gone with it";
}

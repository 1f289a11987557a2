// Camera capture on the synthetic camera under a virtual clock: the preset and frame-rate choices,
// the refused permission, and the frames read back from the engine's camera texture on the OpenGL
// ES device, with pause, start and stop.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Classes/Orvix/CameraCaptureController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostTimers.h"
#include "Platform/Services/Capture/CaptureTesting.h"
#include "Runtime/Textures/CameraTexture.h"
#include "tests/Classes/Orvix/VideoGLESFixture.h"

namespace
{
    // Every format is BGRA, so cases differ only in size and frame-rate ranges. An empty list of
    // ranges is allowed, and one test relies on it to reach the path without ranges.
    CaptureFormat Format(int32_t width, int32_t height, std::vector<CaptureFrameRateRange> ranges)
    {
        return CaptureFormat { kCapturePixelBGRA, width, height, std::move(ranges) };
    }

    // The same ranges go to every size, so the choice of preset can't change which rates are on
    // offer. Without full HD the widest format is 1280 x 720.
    std::vector<CaptureFormat> PresetFormats(std::vector<CaptureFrameRateRange> ranges, bool withFullHD = true)
    {
        std::vector<CaptureFormat> formats = { Format(352, 288, ranges), Format(640, 480, ranges), Format(1280, 720, ranges) };
        if (withFullHD)
            formats.push_back(Format(1920, 1080, ranges));
        return formats;
    }

    // The synthetic device, the timers' clock and the main run loop are shared by the whole
    // process, not owned by the fixture. They are therefore reset on the way in as well as on the
    // way out, so that no test sees another's formats, permission or queued frames.
    class CameraCaptureTest : public VideoGLESTest
    {
    protected:
        void SetUp() override
        {
            VideoGLESTest::SetUp();
            Capture::Testing::Reset();
            HostTimers::SetClock(&clock);
            // Runs whatever is still queued now, so that it can't arrive in the first turn the
            // test itself takes.
            GetMainRunLoop().RunQueuedTasks();
        }

        void TearDown() override
        {
            // The controller stops first, while the base fixture is still up and before the
            // texture its frames go to is destroyed. The texture is null in the tests that never
            // make one.
            controller.Stop();
            if (record.texture != nullptr)
                DestroySingleObject(record.texture);
            // The timers hold the address of this fixture's clock, so they have to let go of it
            // before the fixture is destroyed.
            HostTimers::Reset();
            Capture::Testing::Reset();
            GetMainRunLoop().RunQueuedTasks();
            VideoGLESTest::TearDown();
        }

        SyntheticCaptureDevice& Camera() { return Capture::Testing::GetSyntheticDevice(); }

        // Moves time by whole nanoseconds (1/30 s becomes 33333333) and then gives the run loop
        // exactly one turn. A step of 0 delivers what is already due without moving time.
        void Step(double seconds)
        {
            clock.Advance(uint64_t(std::llround(seconds * 1e9)));
            GetMainRunLoop().Wake();
            GetMainRunLoop().RunOneTurn();
        }

        // The frame number the engine texture's device texture shows.
        uint32_t EngineTextureFrame()
        {
            // Returns 0 when the texture has no device texture. The tests expect numbers from 1
            // up, so 0 can't pass for a frame.
            const intptr_t name = device->GetNativeTexturePointer(record.texture->GetTextureID());
            if (name == 0)
                return 0;
            const std::vector<uint8_t> pixels = ReadBack(name, int(controller.GetWidth()), int(controller.GetHeight()));
            // RGBA read back: the number's low byte is in blue.
            const uint8_t bgra[3] = { pixels[2], pixels[1], pixels[0] };
            return SyntheticFrameNumber(bgra);
        }

        VirtualHeadlessClock clock { 5000 };
        CameraCaptureController controller;
        // The controller gets only a pointer to this record, and the test that uses it fills in
        // the texture. Being declared last it is destroyed first, which is one more reason for
        // TearDown to stop the controller.
        CameraTexture record;
    };
}

TEST_F(CameraCaptureTest, PresetIsTheSettableOneClosestInWidth)
{
    struct Case
    {
        int32_t width;
        bool withFullHD;
        const char* preset;
    };
    // Worked distances: 496 is 144 from both 352 and 640, and 1000 is 280 from 1280 but 360 from
    // 640. A width beyond either end, such as -50 or 4000, gets the nearest end.
    const Case cases[] = {
        { 496, true, kCaptureSessionPreset352x288 },  // as far from 352 as from 640: the smaller
        { 1000, true, kCaptureSessionPreset1280x720 },
        { 4000, true, kCaptureSessionPreset1920x1080 },
        { 4000, false, kCaptureSessionPreset1280x720 }, // the widest settable
        { -50, true, kCaptureSessionPreset352x288 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "width " << c.width << (c.withFullHD ? "" : " without 1920 x 1080"));
        Camera().SetFormats(PresetFormats({ MakeFrameRateRange(2, 30) }, c.withFullHD));
        CameraCaptureController picker;
        ASSERT_TRUE(picker.InitCapture(&Camera(), c.width, 0, 30.0f));
        EXPECT_EQ(picker.GetCaptureSession()->GetSessionPreset(), c.preset);
        EXPECT_EQ(picker.PickPresetFromWidth(c.width, 12345), std::string(c.preset)) << "the height plays no part";
    }

    // 800 x 600 matches none of the preset sizes. That is not a failure: the capture starts with
    // the high preset and logs a line.
    Camera().SetFormats({ Format(800, 600, { MakeFrameRateRange(2, 30) }) });
    CameraCaptureController none;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(none.InitCapture(&Camera(), 640, 480, 30.0f));
    EXPECT_NE(TakeStdout().find("Cannot pick capture preset\n"), std::string::npos);
    EXPECT_EQ(none.GetCaptureSession()->GetSessionPreset(), kCaptureSessionPresetHigh);
}

TEST_F(CameraCaptureTest, FrameRateRangeClosestToTheRateSetsTheDevice)
{
    struct Case
    {
        const char* name;
        std::vector<CaptureFrameRateRange> ranges;
        float rate;
        // The device's active frame durations' timescales (value 1): max rate, min rate.
        int32_t fastest, slowest;
    };
    // A duration is one over a rate, so the minimum duration carries the fastest rate. The chosen
    // range is set whole, not narrowed to the request: 24 inside 5 to 30 still gives 30 and 5. For
    // 60, the first range is 30 away and the second 0, so the second wins.
    const Case cases[] = {
        { "60 in the second range", { MakeFrameRateRange(2, 30), MakeFrameRateRange(2, 60) }, 60.0f, 60, 2 },
        { "60 above the only range", { MakeFrameRateRange(2, 30) }, 60.0f, 30, 2 },
        { "1 below the range", { MakeFrameRateRange(2, 30) }, 1.0f, 30, 2 },
        { "inside both: the first", { MakeFrameRateRange(5, 30), MakeFrameRateRange(2, 60) }, 24.0f, 30, 5 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera().SetFormats({ Format(352, 288, c.ranges) });
        CameraCaptureController picker;
        ASSERT_TRUE(picker.InitCapture(&Camera(), 352, 288, c.rate));
        EXPECT_EQ(Camera().GetActiveMinFrameDuration().timescale, c.fastest);
        EXPECT_EQ(Camera().GetActiveMinFrameDuration().value, 1);
        EXPECT_EQ(Camera().GetActiveMaxFrameDuration().timescale, c.slowest);
        EXPECT_FALSE(picker.GetCaptureOutput()->GetMinFrameDuration().flags & 1) << "the device's rate, not the output's";
        EXPECT_TRUE(picker.GetCaptureOutput()->AlwaysDiscardsLateVideoFrames());
    }
}

TEST_F(CameraCaptureTest, WithoutRangesTheOutputTakesWholeRatesOnly)
{
    struct Case
    {
        float rate;
        bool set;
        int32_t timescale;
    };
    // The rate is cut, not rounded, so 15.7 gives 15 and 0.5 gives 0, which is not set. NaN has to
    // be refused before the cut, since converting it to an integer is undefined in C++.
    const Case cases[] = {
        { 15.7f, true, 15 },
        { 1.0f, true, 1 },
        { 0.5f, false, 0 },
        { std::numeric_limits<float>::quiet_NaN(), false, 0 },
        { -3.0f, false, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate);
        Camera().SetFormats({ Format(352, 288, {}) });
        CameraCaptureController picker;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(picker.InitCapture(&Camera(), 352, 288, c.rate));
        // The line is logged even when the output then takes the rate.
        EXPECT_NE(TakeStdout().find("Cannot pick frame rate range\n"), std::string::npos);
        // Bit 0 of the flags tells whether the duration was set at all; an unset one has timescale
        // 0.
        const HostMediaTime& duration = picker.GetCaptureOutput()->GetMinFrameDuration();
        EXPECT_EQ((duration.flags & 1) != 0, c.set);
        EXPECT_EQ(duration.timescale, c.set ? c.timescale : 0);
    }

    // A device that refuses the lock keeps its rate and its output's.
    Camera().SetFormats({ Format(352, 288, { MakeFrameRateRange(2, 30) }) });
    Camera().SetRefusesLock(true);
    CameraCaptureController locked;
    // The refused lock doesn't fail the call. Since the device does have a range, the output isn't
    // used as a fallback either.
    ASSERT_TRUE(locked.InitCapture(&Camera(), 352, 288, 10.0f));
    EXPECT_FALSE(Camera().GetActiveMinFrameDuration().flags & 1);
    EXPECT_FALSE(locked.GetCaptureOutput()->GetMinFrameDuration().flags & 1);
}

TEST_F(CameraCaptureTest, RefusedPermissionMakesNoSession)
{
    for (int status : { kCaptureStatusDenied, kCaptureStatusRestricted })
    {
        Capture::Testing::SetAuthorizationStatus(kCaptureMediaVideo, status);
        EXPECT_EQ(QueryCaptureAuthorization(kCaptureMediaVideo), kCapturePermissionRefused);
        CameraCaptureController refused;
        EXPECT_FALSE(refused.InitCapture(&Camera(), 640, 480, 30.0f));
        EXPECT_EQ(refused.GetCaptureSession(), nullptr);
        EXPECT_EQ(refused.GetCaptureInput(), nullptr);
        EXPECT_FALSE(Camera().IsOpen());
    }
    Capture::Testing::SetAuthorizationStatus(kCaptureMediaVideo, kCaptureStatusNotDetermined);
    EXPECT_EQ(QueryCaptureAuthorization(kCaptureMediaVideo), kCapturePermissionNotDetermined);
    // The status set for video doesn't carry over to these other media values, which read as
    // refused.
    EXPECT_EQ(QueryCaptureAuthorization(0), kCapturePermissionRefused);
    EXPECT_EQ(QueryCaptureAuthorization(3), kCapturePermissionRefused);
    CameraCaptureController noDevice;
    // Permission is granted here so that the null device is the only cause left for the failure.
    Capture::Testing::SetAuthorizationStatus(kCaptureMediaVideo, kCaptureStatusAuthorized);
    EXPECT_FALSE(noDevice.InitCapture(nullptr, 640, 480, 30.0f));
    EXPECT_EQ(noDevice.GetCaptureSession(), nullptr);
}

TEST_F(CameraCaptureTest, EveryFrameReachesTheEngineTextureOnce)
{
    Camera().SetFormats(PresetFormats({ MakeFrameRateRange(2, 30) }));
    record.texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
    ASSERT_TRUE(controller.InitCapture(&Camera(), 352, 288, 30.0f));
    // Set before the start, so that the very first frame finds its record.
    controller.SetUserData(&record);
    // The size comes from the frames, not from the request, so it is 0 until one arrives.
    EXPECT_EQ(controller.GetWidth(), 0u);
    controller.Start();
    ASSERT_DOUBLE_EQ(controller.GetCaptureSession()->GetStreamingRate(), 30.0);

    Step(0.0);
    EXPECT_EQ(controller.GetWidth(), 352u);
    EXPECT_EQ(controller.GetHeight(), 288u);
    EXPECT_EQ(EngineTextureFrame(), 1u);
    for (uint32_t frame = 2; frame <= 6; ++frame)
    {
        Step(1.0 / 30.0);
        EXPECT_EQ(EngineTextureFrame(), frame);
        // The count and the frame number rise together, so no frame is skipped or delivered twice.
        EXPECT_EQ(record.updateCount, frame);
        EXPECT_EQ(record.nativeTexture, LastSampledVideoTexture(&controller.GetVideoSampling()));
    }

    controller.Pause();
    for (int i = 0; i < 3; ++i)
        Step(1.0 / 30.0);
    EXPECT_EQ(record.updateCount, 6u) << "paused: no updates";
    EXPECT_NE(controller.GetCaptureSession(), nullptr);
    controller.Start();
    Step(0.0);
    // The count belongs to the record and runs on over the restart, while the stream's own
    // numbering begins again.
    EXPECT_EQ(record.updateCount, 7u);
    EXPECT_EQ(EngineTextureFrame(), 1u) << "a new stream counts from its first frame";

    // A frame queued before the stop is dropped, not put into the released sampling state.
    clock.Advance(uint64_t(1e9 / 30.0) + 1);
    // Polling directly queues the due frame without a run loop turn, so it is still waiting when
    // the stop comes. The later step runs the turn that would have delivered it.
    controller.GetCaptureSession()->Poll();
    const intptr_t lastTexture = record.nativeTexture;
    controller.Stop();
    Step(1.0 / 30.0);
    EXPECT_EQ(record.updateCount, 7u);
    EXPECT_EQ(controller.GetCaptureSession(), nullptr);
    EXPECT_EQ(controller.GetCaptureInput(), nullptr);
    EXPECT_EQ(controller.GetCaptureOutput(), nullptr);
    EXPECT_EQ(controller.GetCaptureDevice(), nullptr);
    EXPECT_EQ(controller.GetVideoSampling().cvTextureCache, nullptr);
    EXPECT_FALSE(Camera().IsOpen());
    EXPECT_FALSE(glIsTexture(GLuint(lastTexture))) << "the cache's textures went with it";
}

// The capture kit on the synthetic camera under a virtual clock: sessions and presets, frames
// delivered on the main queue with their numbers, late frames dropped, nothing delivered after a
// stop; the kernel's devices where this machine has one.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostTimers.h"
#include "Platform/Services/Capture/CaptureKit.h"
#include "Platform/Services/Capture/CaptureTesting.h"

namespace
{
    // Reads the frame number out of the picture itself, where the synthetic camera puts it. Frames
    // of a real device carry no such number, so the kernel test looks at the widths only.
    class FrameRecorder : public CaptureVideoDataOutputDelegate
    {
    public:
        void CaptureOutputDidOutputSampleBuffer(CaptureVideoDataOutput*, const HostSampleBufferRef& sample) override
        {
            numbers.push_back(SyntheticFrameNumber(sample->image->bytes.data()));
            widths.push_back(sample->image->width);
        }
        std::vector<uint32_t> numbers;
        std::vector<int32_t> widths;
    };

    class CaptureKitTest : public testing::Test
    {
    protected:
        // Runs what an earlier test left in the main queue before the test begins, so no foreign
        // delivery lands in its recorder.
        void SetUp() override
        {
            Capture::Testing::Reset();
            HostTimers::SetClock(&clock);
            GetMainRunLoop().RunQueuedTasks();
        }

        void TearDown() override
        {
            // The timers let go of the clock here, because it is a member of the fixture and is
            // destroyed after this method.
            HostTimers::Reset();
            Capture::Testing::Reset();
            GetMainRunLoop().RunQueuedTasks();
        }

        // Runs one turn of the main loop at the present virtual time. The loop is woken first so
        // that the turn need not wait for a clock that stands still.
        void Turn()
        {
            GetMainRunLoop().Wake();
            GetMainRunLoop().RunOneTurn();
        }

        // The seconds pass, then one turn.
        void Step(double seconds)
        {
            // The clock counts nanoseconds, so 0.1 seconds become 100000000.
            clock.Advance(uint64_t(seconds * 1e9));
            Turn();
        }

        // Time moves only when a test advances it, which makes the frame numbers exact.
        VirtualHeadlessClock clock { 1000 };
    };
}

TEST_F(CaptureKitTest, SessionDeliversNumberedFramesOnTheMainQueue)
{
    SyntheticCaptureDevice& camera = Capture::Testing::GetSyntheticDevice();
    std::unique_ptr<CaptureDeviceInput> input = CaptureDeviceInput::Make(&camera, nullptr);
    ASSERT_NE(input, nullptr);
    CaptureVideoDataOutput output;
    FrameRecorder recorder;
    output.SetSampleBufferDelegate(&recorder);
    output.SetAlwaysDiscardsLateVideoFrames(true);
    // A least duration of 1/10 second limits the stream to 10 frames a second, the rate checked
    // after the start.
    output.SetMinFrameDuration(HostMediaTime { 1, 10, 1, 0 });
    // The session gets plain pointers and does not own its parts. It is declared last, so it is
    // destroyed before the output, the recorder and the input.
    CaptureSession session;
    session.AddInput(input.get());
    session.AddOutput(&output);
    ASSERT_TRUE(session.SetSessionPreset(kCaptureSessionPreset640x480));

    session.StartRunning();
    ASSERT_TRUE(session.IsRunning());
    EXPECT_DOUBLE_EQ(session.GetStreamingRate(), 10.0);
    EXPECT_TRUE(recorder.numbers.empty()) << "nothing before the main loop turns";
    // The first frame is due at once, so it arrives without any time passing. A second turn at the
    // same time brings nothing new.
    Turn();
    EXPECT_EQ(recorder.numbers, std::vector<uint32_t>({ 1 }));
    EXPECT_EQ(recorder.widths.back(), 640);
    Turn();
    EXPECT_EQ(recorder.numbers.size(), 1u) << "no new frame before its time";
    for (int i = 0; i < 3; ++i)
        Step(0.1);
    EXPECT_EQ(recorder.numbers, std::vector<uint32_t>({ 1, 2, 3, 4 }));

    // Half a second in one go: the frames the poll came too late for are not made at all.
    Step(0.5);
    // Numbers count the time slots and not the pictures made. Frame 4 is due at 0.3 seconds and
    // the poll at 0.8 finds slot 9. Only 1, 2, 3, 4 and 9 were made, hence five frames.
    EXPECT_EQ(recorder.numbers.back(), 9u);
    EXPECT_EQ(camera.GetFramesMade(), 5u);

    // A frame made but not delivered when the session stops is dropped.
    clock.Advance(100000000);
    // The poll makes the frame and queues its delivery, and the session stops before the main loop
    // can run it. The turn that follows must drop the delivery, or the delegate would be called
    // after the stop.
    session.Poll();
    session.StopRunning();
    Turn();
    EXPECT_EQ(recorder.numbers.back(), 9u);
    EXPECT_FALSE(camera.IsStreaming());
}

TEST_F(CaptureKitTest, LateFramesAreDiscardedOnlyWhenAsked)
{
    for (bool discards : { true, false })
    {
        SCOPED_TRACE(discards ? "discards" : "queues");
        // A camera for each pass, so numbering starts at 1 again and the two passes cannot affect
        // one another.
        SyntheticCaptureDevice camera;
        std::unique_ptr<CaptureDeviceInput> input = CaptureDeviceInput::Make(&camera, nullptr);
        CaptureVideoDataOutput output;
        FrameRecorder recorder;
        output.SetSampleBufferDelegate(&recorder);
        output.SetAlwaysDiscardsLateVideoFrames(discards);
        CaptureSession session;
        session.AddInput(input.get());
        session.AddOutput(&output);
        session.StartRunning();
        // Two frames made by one poll each, before the main queue runs the first delivery.
        session.Poll();
        // No least duration is set, so the camera runs at 60 frames a second. 1e9 / 60 is cut to
        // 16666666, and the added nanosecond puts the clock just past the next frame's time.
        clock.Advance(uint64_t(1e9 / 60.0) + 1);
        session.Poll();
        Turn();
        // When discarding, the newer frame takes the place of the one still waiting, so only 2
        // arrives and one drop is counted. Otherwise both arrive in order.
        EXPECT_EQ(recorder.numbers, discards ? std::vector<uint32_t>({ 2 }) : std::vector<uint32_t>({ 1, 2 }));
        EXPECT_EQ(output.GetDroppedFrameCount(), discards ? 1u : 0u);
    }
}

TEST_F(CaptureKitTest, PresetsNeedAFormatOfTheirSize)
{
    SyntheticCaptureDevice camera;
    CaptureFormat small { kCapturePixelBGRA, 352, 288, { MakeFrameRateRange(2, 30) } };
    CaptureFormat wide { kCapturePixelBGRA, 1280, 720, { MakeFrameRateRange(2, 30) } };
    // Offers just two sizes, so the presets that must be refused have no format to fall back on.
    camera.SetFormats({ small, wide });
    CaptureSession session;
    EXPECT_FALSE(session.CanSetSessionPreset(kCaptureSessionPreset352x288)) << "no input yet";
    std::unique_ptr<CaptureDeviceInput> input = CaptureDeviceInput::Make(&camera, nullptr);
    session.AddInput(input.get());
    EXPECT_TRUE(session.CanSetSessionPreset(kCaptureSessionPreset352x288));
    EXPECT_FALSE(session.CanSetSessionPreset(kCaptureSessionPreset640x480));
    EXPECT_FALSE(session.SetSessionPreset(kCaptureSessionPreset1920x1080));
    // A refused preset leaves the session as it was, on its initial preset.
    EXPECT_EQ(session.GetSessionPreset(), kCaptureSessionPresetHigh);
    ASSERT_TRUE(session.SetSessionPreset(kCaptureSessionPreset1280x720));
    // Setting the preset also switches the device to the format of that size, here the second in
    // the list.
    EXPECT_EQ(camera.GetActiveFormatIndex(), 1);
    EXPECT_FALSE(session.CanSetSessionPreset("AVCaptureSessionPresetPhoto"));
}

TEST_F(CaptureKitTest, SyntheticAuthorizationIsScriptable)
{
    EXPECT_EQ(CaptureAuthorizationStatusForMediaType(kCaptureMediaVideo), kCaptureStatusAuthorized);
    // A media type the kit does not know counts as restricted, not as an error.
    EXPECT_EQ(CaptureAuthorizationStatusForMediaType(7), kCaptureStatusRestricted);
    Capture::Testing::SetAuthorizationStatus(kCaptureMediaVideo, kCaptureStatusDenied);
    EXPECT_EQ(CaptureAuthorizationStatusForMediaType(kCaptureMediaVideo), kCaptureStatusDenied);
    std::string error;
    // Without permission no input can be made, and the reason goes into the string. Other tests
    // pass null there because they do not need it.
    EXPECT_EQ(CaptureDeviceInput::Make(&Capture::Testing::GetSyntheticDevice(), &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(CaptureKitTest, KernelDevicesStreamWhereTheMachineHasOne)
{
    std::vector<std::unique_ptr<CaptureDevice>> devices = ListV4L2CaptureDevices();
    if (devices.empty())
        GTEST_SKIP() << "this machine has no video capture device";
    CaptureDevice& device = *devices.front();
    std::string error;
    std::unique_ptr<CaptureDeviceInput> input = CaptureDeviceInput::Make(&device, &error);
    ASSERT_NE(input, nullptr) << error;
    ASSERT_NE(device.GetActiveFormat(), nullptr) << device.GetUniqueID() << " lists no format the kit reads";
    CaptureVideoDataOutput output;
    FrameRecorder recorder;
    output.SetSampleBufferDelegate(&recorder);
    CaptureSession session;
    session.AddInput(input.get());
    session.AddOutput(&output);
    session.StartRunning();
    ASSERT_TRUE(session.IsRunning());
    // A real device delivers in real time while the virtual clock would stand still, so the test
    // leaves it before waiting.
    HostTimers::Reset();
    RealHeadlessClock real;
    const uint64_t end = real.Now() + 3000000000ull;
    // Turns the loop until a frame arrives or three seconds have passed, so a silent device fails
    // the test instead of hanging it.
    while (recorder.widths.empty() && real.Now() < end)
        GetMainRunLoop().RunOneTurn();
    ASSERT_FALSE(recorder.widths.empty()) << "no frame within three seconds";
    EXPECT_EQ(recorder.widths.front(), device.GetActiveFormat()->width);
}

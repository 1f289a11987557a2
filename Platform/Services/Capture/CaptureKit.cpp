// Devices, inputs, outputs and sessions of the capture kit, the source selection and the synthetic
// camera.
#include "Platform/Services/Capture/CaptureKit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostTimers.h"
#include "Platform/Services/Capture/CaptureTesting.h"

// Frames are pulled, not pushed: a running session registers a source with the main run loop, each
// poll asks the device for its newest frame, and the output queues that frame and posts its
// delivery to the delegate for a later turn. An input opens its device when it is made and closes
// it when destroyed, while sessions only borrow their input and output. The usual order is
// therefore device, input, session, preset, then start, because the format and rate are read at
// the start. One process-wide state holds the chosen source, the devices and the test overrides.
const char* const kCaptureSessionPreset352x288 = "AVCaptureSessionPreset352x288";
const char* const kCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const kCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const kCaptureSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
const char* const kCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

namespace
{
    // Used only when neither a duration nor a frame-rate range gives a rate.
    const double kDefaultCaptureRate = 30.0;

    struct PresetSize
    {
        const char* const* name;
        int32_t width;
        int32_t height;
    };
    // The high preset has no row because its size depends on the device; SetSessionPreset relies
    // on the failed lookup to tell it apart. The synthetic camera also builds its formats from
    // this table in this order, so it starts with 352x288 active.
    const PresetSize kPresets[] = {
        { &kCaptureSessionPreset352x288, 352, 288 },
        { &kCaptureSessionPreset640x480, 640, 480 },
        { &kCaptureSessionPreset1280x720, 1280, 720 },
        { &kCaptureSessionPreset1920x1080, 1920, 1080 },
    };

    bool IsValid(const HostMediaTime& time)
    {
        // Bit 0 of the flags marks a time as valid. Requiring a positive value and timescale as
        // well lets RateOfDuration divide without meeting zero.
        return (time.flags & 1) != 0 && time.value > 0 && time.timescale > 0;
    }

    struct KitState
    {
        // -1: from the host setting.
        int synthetic = -1;
        // Statuses set by tests, keyed by media type. They are consulted only while the synthetic
        // source is selected, and a type without an entry counts as authorized.
        std::map<int, int> statuses;
        std::unique_ptr<SyntheticCaptureDevice> syntheticDevice;
        std::unique_ptr<CaptureDevice> v4l2Device;
        // Remembers that the search was made even if it found nothing, so a null v4l2Device is not
        // searched for again.
        bool v4l2Looked = false;
    };

    KitState& State()
    {
        static KitState state;
        return state;
    }

    bool UsesSyntheticSource()
    {
        KitState& state = State();
        // A choice made through the test interface (0 or 1) wins over the host setting, which is
        // read afresh on each call otherwise.
        if (state.synthetic >= 0)
            return state.synthetic == 1;
        const auto& values = GetCurrentHostSettings().values;
        const auto it = values.find("CaptureSource");
        if (it == values.end() || it->second.empty() || it->second == "v4l2")
            return false;
        if (it->second == "synthetic")
            return true;
        // The status and the default device are asked for repeatedly, so an unknown setting is
        // reported only once per process.
        static bool s_Reported = false;
        if (!s_Reported)
            std::printf("CaptureSource: unknown source \"%s\"; the kernel's video devices are used.\n", it->second.c_str());
        s_Reported = true;
        return false;
    }

    void PaintSyntheticFrame(HostPixelBuffer& image, uint32_t number)
    {
        // A background that changes with the frame and a bar that walks across it.
        const uint8_t red = uint8_t(number * 7), green = uint8_t(80 + number * 3), blue = uint8_t(160 - number * 5);
        // The bar moves 4 pixels per frame and starts again at the left edge: at width 352, frame
        // 87 puts it at 348 and frame 88 at 0. The width check avoids a modulo by zero.
        const int32_t bar = image.width > 0 ? int32_t((number * 4) % uint32_t(image.width)) : 0;
        for (int32_t y = 0; y < image.height; ++y)
        {
            uint8_t* row = image.Row(y);
            for (int32_t x = 0; x < image.width; ++x)
            {
                const bool onBar = x >= bar && x < bar + 4;
                row[x * 4 + 0] = onBar ? 255 : blue;
                row[x * 4 + 1] = onBar ? 255 : green;
                row[x * 4 + 2] = onBar ? 255 : red;
                row[x * 4 + 3] = 255;
            }
        }
        // The number overwrites blue, green and red of the top left pixel after painting, so the
        // bar cannot cover it. Alpha stays 255. SyntheticFrameNumber reads these bytes back in the
        // same order; only the low 24 bits survive.
        uint8_t* corner = image.Row(0);
        corner[0] = uint8_t(number);
        corner[1] = uint8_t(number >> 8);
        corner[2] = uint8_t(number >> 16);
    }
}

// ---- devices ----

const CaptureFormat* CaptureDevice::GetActiveFormat() const
{
    if (m_ActiveFormat < 0 || size_t(m_ActiveFormat) >= m_Formats.size())
        return nullptr;
    return &m_Formats[size_t(m_ActiveFormat)];
}

bool CaptureDevice::SetActiveFormatIndex(int index)
{
    if (index < 0 || size_t(index) >= m_Formats.size())
        return false;
    // Choosing the format that is already active keeps the frame durations the caller set; only a
    // real change clears them.
    if (index != m_ActiveFormat)
    {
        // A new format starts at its own default rate.
        m_ActiveMinFrameDuration = HostMediaTime { 0, 0, 0, 0 };
        m_ActiveMaxFrameDuration = HostMediaTime { 0, 0, 0, 0 };
    }
    m_ActiveFormat = index;
    return true;
}

bool CaptureDevice::LockForConfiguration()
{
    // The lock is a flag, not a count: locking twice succeeds, and one unlock releases it.
    if (m_RefusesLock)
        return false;
    m_Locked = true;
    return true;
}

void CaptureDevice::SetActiveMinFrameDuration(const HostMediaTime& duration)
{
    // Without the lock the call has no effect and reports nothing. StartRunning later reads this
    // duration as the device's highest rate.
    if (m_Locked)
        m_ActiveMinFrameDuration = IsValid(duration) ? duration : HostMediaTime { 0, 0, 0, 0 };
}

void CaptureDevice::SetActiveMaxFrameDuration(const HostMediaTime& duration)
{
    if (m_Locked)
        m_ActiveMaxFrameDuration = IsValid(duration) ? duration : HostMediaTime { 0, 0, 0, 0 };
}

// ---- the synthetic camera ----

SyntheticCaptureDevice::SyntheticCaptureDevice()
{
    m_UniqueID = "synthetic:0";
    std::vector<CaptureFormat> formats;
    for (const PresetSize& preset : kPresets)
    {
        CaptureFormat format;
        format.pixelFormat = kCapturePixelBGRA;
        format.width = preset.width;
        format.height = preset.height;
        format.frameRateRanges.push_back(MakeFrameRateRange(1.0, 60.0));
        formats.push_back(format);
    }
    SetFormats(formats);
}

void SyntheticCaptureDevice::SetFormats(const std::vector<CaptureFormat>& formats)
{
    m_Formats = formats;
    for (CaptureFormat& format : m_Formats)
        format.pixelFormat = kCapturePixelBGRA;
    // Clearing the index first makes format 0 count as a change, so durations set for the old list
    // are reset. With an empty list the index stays -1 and GetActiveFormat returns null.
    m_ActiveFormat = -1;
    SetActiveFormatIndex(m_Formats.empty() ? -1 : 0);
}

bool SyntheticCaptureDevice::Open(std::string& error, bool& denied)
{
    // Only the denied status refuses the camera; the other status values let it open.
    denied = CaptureAuthorizationStatusForMediaType(kCaptureMediaVideo) == kCaptureStatusDenied;
    if (denied)
    {
        error = "The synthetic camera is not authorized.";
        return false;
    }
    m_Open = true;
    return true;
}

bool SyntheticCaptureDevice::StartStreaming(int formatIndex, double rate)
{
    // Open must have succeeded first. Writing the test as !(rate > 0.0) also turns away a rate
    // that is not a number.
    if (!m_Open || formatIndex < 0 || size_t(formatIndex) >= m_Formats.size() || !(rate > 0.0))
        return false;
    m_StreamFormat = formatIndex;
    m_Rate = rate;
    m_StartTime = HostTimers::GetClock().Now();
    // Each start begins a new count: the first poll after it delivers a frame at once, and
    // presentation times begin at 0 again.
    m_LastFrameIndex = 0;
    m_FramesMade = 0;
    m_Streaming = true;
    return true;
}

HostSampleBufferRef SyntheticCaptureDevice::PollFrame()
{
    if (!m_Streaming)
        return nullptr;
    const uint64_t elapsed = HostTimers::GetClock().Now() - m_StartTime;
    // Frame 1 at the start, frame n at (n - 1) / rate; frames the poll came too late for are skipped.
    // A clock that steps by the frame time rounded to nanoseconds is on time.
    const uint64_t index = uint64_t(std::floor(double(elapsed) * m_Rate / 1e9 + 1e-4)) + 1;
    // At most one frame is made per frame time, however often the run loop polls.
    if (index <= m_LastFrameIndex)
        return nullptr;
    m_LastFrameIndex = index;
    ++m_FramesMade;
    const CaptureFormat& format = m_Formats[size_t(m_StreamFormat)];
    std::shared_ptr<HostPixelBuffer> image = HostPixelBuffer::Make(format.width, format.height);
    PaintSyntheticFrame(*image, uint32_t(index));
    auto sample = std::make_shared<HostSampleBuffer>();
    sample->image = image;
    // The time follows from the frame number, not from the moment of the poll, so late polls add
    // no jitter. Frame 2 at 30 per second is stamped 33333 microseconds.
    sample->presentationTime = HostMediaTime { int64_t(std::llround(double(index - 1) / m_Rate * 1e6)), 1000000, 1, 0 };
    return sample;
}

uint32_t SyntheticFrameNumber(const uint8_t* bgra)
{
    return uint32_t(bgra[0]) | (uint32_t(bgra[1]) << 8) | (uint32_t(bgra[2]) << 16);
}

// ---- the source ----

int CaptureAuthorizationStatusForMediaType(int mediaType)
{
    if (mediaType != kCaptureMediaVideo && mediaType != kCaptureMediaAudio)
        return kCaptureStatusRestricted;
    if (UsesSyntheticSource())
    {
        const auto& statuses = State().statuses;
        const auto it = statuses.find(mediaType);
        return it != statuses.end() ? it->second : kCaptureStatusAuthorized;
    }
    // The kernel's video devices offer no sound, so audio is restricted with this source.
    if (mediaType == kCaptureMediaAudio)
        return kCaptureStatusRestricted;
    // A device node the user may not open is a refused permission.
    bool any = false, allowed = false;
    // One node that opens is enough for authorized, even if others were refused. If no node exists
    // at all the answer is also authorized: a missing camera is not a refused permission.
    for (int i = 0; i < 64; ++i)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "/dev/video%d", i);
        FILE* probe = std::fopen(path, "r");
        if (probe != nullptr)
        {
            std::fclose(probe);
            any = allowed = true;
            break;
        }
        // Nothing may run between the failed fopen and this test, or errno could be overwritten.
        // Other errors, such as a missing node, do not count as a refusal.
        if (errno == EACCES || errno == EPERM)
            any = true;
    }
    return any && !allowed ? kCaptureStatusDenied : kCaptureStatusAuthorized;
}

CaptureDevice* DefaultCaptureDeviceForVideo()
{
    KitState& state = State();
    if (UsesSyntheticSource())
        return &Capture::Testing::GetSyntheticDevice();
    if (!state.v4l2Looked)
    {
        state.v4l2Looked = true;
        std::vector<std::unique_ptr<CaptureDevice>> devices = ListV4L2CaptureDevices();
        // Only the first device is kept; the others are destroyed with the local list.
        if (!devices.empty())
            state.v4l2Device = std::move(devices.front());
    }
    return state.v4l2Device.get();
}

// ---- inputs ----

std::unique_ptr<CaptureDeviceInput> CaptureDeviceInput::Make(CaptureDevice* device, std::string* error)
{
    if (device == nullptr)
    {
        if (error != nullptr)
            *error = "No capture device.";
        return nullptr;
    }
    std::string reason;
    bool denied = false;
    if (!device->Open(reason, denied))
    {
        if (error != nullptr)
            *error = reason;
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here. The input borrows the
    // device, so the device has to outlive it.
    return std::unique_ptr<CaptureDeviceInput>(new CaptureDeviceInput(device));
}

CaptureDeviceInput::~CaptureDeviceInput()
{
    // Streaming stops before the device closes. A session still holding this input is not told, so
    // the input should be removed from it first.
    m_Device->StopStreaming();
    m_Device->Close();
}

// ---- outputs ----

CaptureVideoDataOutput::CaptureVideoDataOutput() : m_Self(std::make_shared<CaptureVideoDataOutput*>(this)) {}

CaptureVideoDataOutput::~CaptureVideoDataOutput()
{
    *m_Self = nullptr;
}

bool CaptureVideoDataOutput::SetVideoPixelFormat(uint32_t pixelFormat)
{
    if (pixelFormat != kCapturePixelBGRA)
        return false;
    m_PixelFormat = pixelFormat;
    return true;
}

void CaptureVideoDataOutput::Enqueue(const HostSampleBufferRef& sample)
{
    // With discarding on, at most one frame waits, and it is the newest. With it off, frames pile
    // up until Deliver hands them all over in order.
    if (m_DiscardsLate && !m_Queued.empty())
    {
        m_Dropped += m_Queued.size();
        m_Queued.clear();
    }
    m_Queued.push_back(sample);
    // One posted delivery serves all frames queued before it runs, so a second post is not needed.
    if (m_DeliveryPosted)
        return;
    m_DeliveryPosted = true;
    // The posted call may run after the output is gone. It holds only a weak reference to the
    // shared cell, and the destructor clears that cell, so a late call finds nothing to deliver
    // to.
    std::weak_ptr<CaptureVideoDataOutput*> self = m_Self;
    GetMainRunLoop().Post([self]() {
        if (auto output = self.lock(); output && *output != nullptr)
            (*output)->Deliver();
    });
}

void CaptureVideoDataOutput::DropQueued()
{
    // A delivery already posted stays posted. It finds an empty queue, or serves frames queued in
    // the meantime.
    m_Dropped += m_Queued.size();
    m_Queued.clear();
}

void CaptureVideoDataOutput::Deliver()
{
    // The flag is cleared and the queue swapped out before the delegate is called, so a frame
    // queued during a callback goes into a fresh queue with its own post.
    m_DeliveryPosted = false;
    std::vector<HostSampleBufferRef> queued;
    queued.swap(m_Queued);
    for (const HostSampleBufferRef& sample : queued)
    {
        // The delegate is looked at again for each frame, so one that clears itself in a callback
        // gets no more. Frames that find no delegate are discarded without counting as dropped.
        if (m_Delegate != nullptr)
            m_Delegate->CaptureOutputDidOutputSampleBuffer(this, sample);
    }
}

// ---- sessions ----

namespace
{
    class SessionSource final : public HostRunLoopSource
    {
    public:
        explicit SessionSource(CaptureSession* session) : m_Session(session) {}
        void Poll() override { m_Session->Poll(); }

    private:
        CaptureSession* m_Session;
    };

    // Owns one run-loop source per running session. StartRunning adds the entry and StopRunning
    // erases it, so a source never outlives its session.
    std::map<const CaptureSession*, std::unique_ptr<SessionSource>>& Sources()
    {
        static std::map<const CaptureSession*, std::unique_ptr<SessionSource>> sources;
        return sources;
    }

    double RateOfDuration(const HostMediaTime& duration)
    {
        // The inverse of a duration, 1/30 giving 30; 0 stands for no limit set.
        return IsValid(duration) ? double(duration.timescale) / double(duration.value) : 0.0;
    }
}

bool GetCaptureSessionPresetSize(const char* preset, int32_t* width, int32_t* height)
{
    if (preset == nullptr)
        return false;
    for (const PresetSize& size : kPresets)
    {
        // The text is compared, not the pointer, so a caller's own string with the same name
        // works. On failure width and height are left as they were.
        if (std::strcmp(*size.name, preset) == 0)
        {
            *width = size.width;
            *height = size.height;
            return true;
        }
    }
    return false;
}

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession()
{
    // Stopping reaches into the input and the output, so both must still exist here unless they
    // were removed before.
    StopRunning();
}

void CaptureSession::AddInput(CaptureDeviceInput* input)
{
    if (CanAddInput(input))
        m_Input = input;
}

void CaptureSession::RemoveInput(CaptureDeviceInput* input)
{
    if (input != nullptr && input == m_Input)
    {
        // The stop has to come before the pointer is cleared, because StopRunning uses it to stop
        // the device.
        StopRunning();
        m_Input = nullptr;
    }
}

void CaptureSession::AddOutput(CaptureVideoDataOutput* output)
{
    if (CanAddOutput(output))
        m_Output = output;
}

void CaptureSession::RemoveOutput(CaptureVideoDataOutput* output)
{
    if (output != nullptr && output == m_Output)
    {
        // The session keeps running without an output; Poll still takes frames from the device and
        // lets them go.
        output->DropQueued();
        m_Output = nullptr;
    }
}

bool CaptureSession::CanSetSessionPreset(const char* preset) const
{
    if (m_Input == nullptr || preset == nullptr)
        return false;
    const std::vector<CaptureFormat>& formats = m_Input->GetDevice()->GetFormats();
    if (std::strcmp(preset, kCaptureSessionPresetHigh) == 0)
        return !formats.empty();
    int32_t width = 0, height = 0;
    return GetCaptureSessionPresetSize(preset, &width, &height) && FindCaptureFormat(formats, width, height) >= 0;
}

bool CaptureSession::SetSessionPreset(const char* preset)
{
    if (!CanSetSessionPreset(preset))
        return false;
    CaptureDevice* device = m_Input->GetDevice();
    int32_t width = 0, height = 0;
    int index = -1;
    // The check above guarantees a match in either branch: a sized preset has a format, and the
    // high preset has a list that is not empty. The index is therefore never -1 afterwards.
    if (GetCaptureSessionPresetSize(preset, &width, &height))
        index = FindCaptureFormat(device->GetFormats(), width, height);
    else
    {
        // The high preset: the largest format.
        const std::vector<CaptureFormat>& formats = device->GetFormats();
        for (size_t i = 0; i < formats.size(); ++i)
        {
            // Size means area, multiplied in 64 bits. The first of equally large formats is kept.
            if (index < 0 || int64_t(formats[i].width) * formats[i].height > int64_t(formats[size_t(index)].width) * formats[size_t(index)].height)
                index = int(i);
        }
    }
    if (index != device->GetActiveFormatIndex())
        device->SetActiveFormatIndex(index);
    m_Preset = preset;
    return true;
}

void CaptureSession::StartRunning()
{
    if (m_Running || m_Input == nullptr)
        return;
    CaptureDevice* device = m_Input->GetDevice();
    const CaptureFormat* format = device->GetActiveFormat();
    if (format == nullptr)
        return;
    // The device's own rate where one was set, else the output's limit, else the format's highest.
    double rate = device->AnswersActiveFrameDurations() ? RateOfDuration(device->GetActiveMinFrameDuration()) : 0.0;
    // When both the device and the output set a limit, the slower one wins: 1/60 on the device and
    // 1/15 on the output give 15 frames per second.
    if (m_Output != nullptr && RateOfDuration(m_Output->GetMinFrameDuration()) > 0.0)
        rate = rate > 0.0 ? std::min(rate, RateOfDuration(m_Output->GetMinFrameDuration())) : RateOfDuration(m_Output->GetMinFrameDuration());
    if (!(rate > 0.0))
    {
        for (const CaptureFrameRateRange& range : format->frameRateRanges)
            rate = std::max(rate, range.maxFrameRate);
    }
    if (!(rate > 0.0))
        rate = kDefaultCaptureRate;
    // A device that fails to start leaves the session stopped, with no source registered. The
    // caller learns of it only through IsRunning.
    if (!device->StartStreaming(device->GetActiveFormatIndex(), rate))
        return;
    m_Rate = rate;
    m_Running = true;
    auto& sources = Sources();
    auto& source = sources[this];
    if (source == nullptr)
        source = std::make_unique<SessionSource>(this);
    GetMainRunLoop().AddSource(*source);
}

void CaptureSession::StopRunning()
{
    if (!m_Running)
        return;
    // Clearing the flag first makes a repeated stop, such as the one from the destructor, do
    // nothing.
    m_Running = false;
    m_Rate = 0.0;
    auto& sources = Sources();
    auto it = sources.find(this);
    if (it != sources.end())
    {
        // The run loop refers to the source object, so it must let go of it before the erase
        // destroys it.
        GetMainRunLoop().RemoveSource(*it->second);
        sources.erase(it);
    }
    if (m_Input != nullptr)
        m_Input->GetDevice()->StopStreaming();
    // Frames still waiting are thrown away and added to the output's dropped count.
    if (m_Output != nullptr)
        m_Output->DropQueued();
}

void CaptureSession::Poll()
{
    if (!m_Running || m_Input == nullptr)
        return;
    HostSampleBufferRef sample = m_Input->GetDevice()->PollFrame();
    // Enqueue only posts, so the delegate does not run inside this call and may stop the session
    // without destroying the source that is being polled.
    if (sample != nullptr && m_Output != nullptr)
        m_Output->Enqueue(sample);
}

// ---- the test interface ----

void Capture::Testing::Reset()
{
    KitState& state = State();
    // Selects the synthetic source outright and does not go back to the host setting. The kernel
    // device and the note that it was looked for are kept.
    state.synthetic = 1;
    state.statuses.clear();
    // Destroys the camera, so inputs made on it must be gone already: their destructor still calls
    // the device. The next GetSyntheticDevice makes a new one with default formats.
    state.syntheticDevice.reset();
}

void Capture::Testing::UseSyntheticSource(bool synthetic)
{
    State().synthetic = synthetic ? 1 : 0;
}

void Capture::Testing::SetAuthorizationStatus(int mediaType, int status)
{
    State().statuses[mediaType] = status;
}

SyntheticCaptureDevice& Capture::Testing::GetSyntheticDevice()
{
    KitState& state = State();
    // Made on first use; the reference stays good until Reset. DefaultCaptureDeviceForVideo hands
    // out this same object, so tests can adjust the camera the program will use.
    if (state.syntheticDevice == nullptr)
        state.syntheticDevice = std::make_unique<SyntheticCaptureDevice>();
    return *state.syntheticDevice;
}

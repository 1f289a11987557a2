// The capture kit: camera devices with their formats and an active format, device inputs, a
// video-data output that delivers BGRA frames on the main queue (late frames discarded), sessions
// with presets, and the authorization status per media type. Two sources: the kernel's video devices
// ("/dev/video*", memory-mapped streaming) and a synthetic camera whose frames carry their number
// (what tests and machines without a camera use). The host setting "CaptureSource" ("v4l2", the
// default, or "synthetic") picks the one the default device comes from. Main thread; the frames are
// produced when the main run loop polls the running sessions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostPixelBuffer.h"
#include "Platform/Services/Capture/CaptureFormats.h"

enum CaptureMediaType
{
    kCaptureMediaVideo = 1,
    kCaptureMediaAudio = 2,
};

// The platform's status values.
enum CaptureAuthorizationStatus
{
    kCaptureStatusNotDetermined = 0,
    kCaptureStatusRestricted = 1,
    kCaptureStatusDenied = 2,
    kCaptureStatusAuthorized = 3,
};

// The session presets, by name.
extern const char* const kCaptureSessionPreset352x288;
extern const char* const kCaptureSessionPreset640x480;
extern const char* const kCaptureSessionPreset1280x720;
extern const char* const kCaptureSessionPreset1920x1080;
extern const char* const kCaptureSessionPresetHigh;

class CaptureDevice
{
public:
    virtual ~CaptureDevice() = default;

    const std::string& GetUniqueID() const { return m_UniqueID; }
    const std::vector<CaptureFormat>& GetFormats() const { return m_Formats; }
    // Null when the device has no formats.
    const CaptureFormat* GetActiveFormat() const;
    bool SetActiveFormatIndex(int index);
    int GetActiveFormatIndex() const { return m_ActiveFormat; }

    bool LockForConfiguration();
    void UnlockForConfiguration() { m_Locked = false; }
    bool IsLockedForConfiguration() const { return m_Locked; }
    // Whether the device answers the active minimum and maximum frame-duration properties.
    virtual bool AnswersActiveFrameDurations() const { return true; }
    // Only while locked; a duration that is not valid resets the property to the format's default.
    void SetActiveMinFrameDuration(const HostMediaTime& duration);
    void SetActiveMaxFrameDuration(const HostMediaTime& duration);
    const HostMediaTime& GetActiveMinFrameDuration() const { return m_ActiveMinFrameDuration; }
    const HostMediaTime& GetActiveMaxFrameDuration() const { return m_ActiveMaxFrameDuration; }

    // ---- what the kit's inputs and sessions use ----
    // Opens the device for capture; false with the reason (denied is set for a refused permission).
    virtual bool Open(std::string& error, bool& denied) = 0;
    virtual void Close() = 0;
    // Starts delivering frames of the format at the rate (frames per second).
    virtual bool StartStreaming(int formatIndex, double rate) = 0;
    virtual void StopStreaming() = 0;
    // The newest frame produced since the last call, if any.
    virtual HostSampleBufferRef PollFrame() = 0;

protected:
    std::string m_UniqueID;
    std::vector<CaptureFormat> m_Formats;
    int m_ActiveFormat = -1;
    bool m_Locked = false;
    // Invalid (flags 0) until set.
    HostMediaTime m_ActiveMinFrameDuration { 0, 0, 0, 0 };
    HostMediaTime m_ActiveMaxFrameDuration { 0, 0, 0, 0 };
    // A device that refuses the lock (tests of the lock's failure).
    bool m_RefusesLock = false;
};

// The status for the media type from the selected source; a code that names no media type is
// restricted.
int CaptureAuthorizationStatusForMediaType(int mediaType);
// The selected source's first video device, or null. The kit owns it.
CaptureDevice* DefaultCaptureDeviceForVideo();
// Every video device of the kernel's interface that opens (tests and hosts that list them). The
// caller owns them.
std::vector<std::unique_ptr<CaptureDevice>> ListV4L2CaptureDevices();
// The kernel device at the path, whatever the setting says; its formats are read when it opens.
std::unique_ptr<CaptureDevice> MakeV4L2CaptureDevice(const std::string& path);

class CaptureDeviceInput
{
public:
    // Null with the reason when the device cannot be opened.
    static std::unique_ptr<CaptureDeviceInput> Make(CaptureDevice* device, std::string* error);
    ~CaptureDeviceInput();
    CaptureDevice* GetDevice() const { return m_Device; }

private:
    explicit CaptureDeviceInput(CaptureDevice* device) : m_Device(device) {}
    CaptureDevice* m_Device;
};

class CaptureVideoDataOutput;

class CaptureVideoDataOutputDelegate
{
public:
    virtual void CaptureOutputDidOutputSampleBuffer(CaptureVideoDataOutput* output, const HostSampleBufferRef& sample) = 0;

protected:
    ~CaptureVideoDataOutputDelegate() = default;
};

class CaptureVideoDataOutput
{
public:
    CaptureVideoDataOutput();
    ~CaptureVideoDataOutput();
    CaptureVideoDataOutput(const CaptureVideoDataOutput&) = delete;
    CaptureVideoDataOutput& operator=(const CaptureVideoDataOutput&) = delete;

    void SetAlwaysDiscardsLateVideoFrames(bool discards) { m_DiscardsLate = discards; }
    bool AlwaysDiscardsLateVideoFrames() const { return m_DiscardsLate; }
    // Frames come no more often than this; an invalid duration (flags 0) means the device's rate.
    void SetMinFrameDuration(const HostMediaTime& duration) { m_MinFrameDuration = duration; }
    const HostMediaTime& GetMinFrameDuration() const { return m_MinFrameDuration; }
    // Only 32-bit BGRA is delivered; false for any other pixel format.
    bool SetVideoPixelFormat(uint32_t pixelFormat);
    uint32_t GetVideoPixelFormat() const { return m_PixelFormat; }
    // Calls arrive on the main queue; null stops them.
    void SetSampleBufferDelegate(CaptureVideoDataOutputDelegate* delegate) { m_Delegate = delegate; }

    // ---- the session's side ----
    // Queues the frame for delivery on a later turn; an undelivered frame before it is dropped when
    // late frames are discarded.
    void Enqueue(const HostSampleBufferRef& sample);
    // Frames queued and not delivered are dropped (the output left its session).
    void DropQueued();
    uint64_t GetDroppedFrameCount() const { return m_Dropped; }

private:
    void Deliver();

    CaptureVideoDataOutputDelegate* m_Delegate = nullptr;
    bool m_DiscardsLate = false;
    HostMediaTime m_MinFrameDuration { 0, 0, 0, 0 };
    uint32_t m_PixelFormat = kCapturePixelBGRA;
    std::vector<HostSampleBufferRef> m_Queued;
    bool m_DeliveryPosted = false;
    uint64_t m_Dropped = 0;
    // Cleared when the output goes: a delivery posted for it does nothing.
    std::shared_ptr<CaptureVideoDataOutput*> m_Self;
};

class CaptureSession
{
public:
    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    bool CanAddInput(const CaptureDeviceInput* input) const { return input != nullptr && m_Input == nullptr; }
    void AddInput(CaptureDeviceInput* input);
    void RemoveInput(CaptureDeviceInput* input);
    bool CanAddOutput(const CaptureVideoDataOutput* output) const { return output != nullptr && m_Output == nullptr; }
    void AddOutput(CaptureVideoDataOutput* output);
    void RemoveOutput(CaptureVideoDataOutput* output);

    // A preset can be set when the input's device has a format of its size (the high preset: any
    // format); without an input none can.
    bool CanSetSessionPreset(const char* preset) const;
    // False (the preset unchanged) for one that cannot be set. Setting it makes the device's format
    // of that size the active one.
    bool SetSessionPreset(const char* preset);
    const std::string& GetSessionPreset() const { return m_Preset; }

    void StartRunning();
    void StopRunning();
    bool IsRunning() const { return m_Running; }
    // The frames per second the device was started at (0 when not running).
    double GetStreamingRate() const { return m_Rate; }

    // The running session's turn: the device's newest frame goes to the output.
    void Poll();

private:
    CaptureDeviceInput* m_Input = nullptr;
    CaptureVideoDataOutput* m_Output = nullptr;
    std::string m_Preset = kCaptureSessionPresetHigh;
    bool m_Running = false;
    double m_Rate = 0.0;
    double m_LastFrameTime = -1.0;
};

// The preset's frame size; false for a name that is not a preset (or the high preset).
bool GetCaptureSessionPresetSize(const char* preset, int32_t* width, int32_t* height);

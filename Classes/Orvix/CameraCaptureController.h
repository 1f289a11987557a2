// Live camera capture for the engine: a device chosen by the engine opened in a capture session
// with a preset picked from a requested width and a frame-rate range picked from a requested rate;
// every frame arrives on the main queue, becomes a texture through the video sampling state and goes
// to the engine's camera texture (the user data) through CameraFrameArrived. Nothing in the engine
// makes one: whoever owns it sets the user data and calls start, pause and stop. Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "Classes/Orvix/CMVideoSampling.h"
#include "Platform/Services/Capture/CaptureKit.h"

// Permission results: 0 not determined, 1 authorized, 2 refused.
enum
{
    kCapturePermissionNotDetermined = 0,
    kCapturePermissionAuthorized = 1,
    kCapturePermissionRefused = 2,
};

// Media-type codes 1 video, 2 audio; any other code names no type and is refused.
int32_t QueryCaptureAuthorization(int32_t mediaTypeCode);

class CameraCaptureController : public CaptureVideoDataOutputDelegate
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController();
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    // False, with no session made, when the permission is refused or the input or the output
    // cannot be made.
    bool InitCapture(CaptureDevice* device, int32_t width, int32_t height, float fps);
    void Start();
    // The session stops running; everything stays set up.
    void Pause();
    // Releases everything: session, input, output, device and the sampling state. Frames queued
    // before it are dropped.
    void Stop();

    // The preset whose width is closest to the requested one among those the session can set (the
    // smaller on a tie); the high preset, logged, when none can be set.
    const char* PickPresetFromWidth(int32_t width, int32_t height) const;
    // The active format's range closest to the rate; null (logged when the format has no ranges)
    // without one.
    const CaptureFrameRateRange* PickFrameRateRange(float fps) const;

    void CaptureOutputDidOutputSampleBuffer(CaptureVideoDataOutput* output, const HostSampleBufferRef& sample) override;

    CaptureDevice* GetCaptureDevice() const { return m_Device; }
    CaptureSession* GetCaptureSession() const { return m_Session.get(); }
    CaptureDeviceInput* GetCaptureInput() const { return m_Input.get(); }
    CaptureVideoDataOutput* GetCaptureOutput() const { return m_Output.get(); }
    void SetUserData(void* userData) { m_UserData = userData; }
    void* GetUserData() const { return m_UserData; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    const CMVideoSampling& GetVideoSampling() const { return m_Sampling; }

private:
    CaptureDevice* m_Device = nullptr;
    std::unique_ptr<CaptureSession> m_Session;
    std::unique_ptr<CaptureDeviceInput> m_Input;
    std::unique_ptr<CaptureVideoDataOutput> m_Output;
    CMVideoSampling m_Sampling;
    bool m_SamplingReady = false;
    void* m_UserData = nullptr;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
};

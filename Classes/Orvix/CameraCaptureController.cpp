// Capture set-up, the preset and frame-rate choices, and the frames handed to the engine.
#include "Classes/Orvix/CameraCaptureController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Runtime/Textures/CameraTexture.h"

namespace
{
    // Holds the address of the preset constant, not its value, so the table does not depend on the
    // order in which globals are initialized; the name is read when a preset is chosen.
    struct PresetEntry
    {
        int32_t width;
        const char* const* preset;
    };

    // In the order the choice walks them.
    const PresetEntry kPresetTable[] = {
        { 352, &kCaptureSessionPreset352x288 },
        { 640, &kCaptureSessionPreset640x480 },
        { 1280, &kCaptureSessionPreset1280x720 },
        { 1920, &kCaptureSessionPreset1920x1080 },
    };
}

int32_t QueryCaptureAuthorization(int32_t mediaTypeCode)
{
    // Unknown codes are turned away before the capture service is asked.
    if (mediaTypeCode != kCaptureMediaVideo && mediaTypeCode != kCaptureMediaAudio)
        return kCapturePermissionRefused;
    switch (CaptureAuthorizationStatusForMediaType(mediaTypeCode))
    {
        case kCaptureStatusAuthorized: return kCapturePermissionAuthorized;
        case kCaptureStatusNotDetermined: return kCapturePermissionNotDetermined;
        default: return kCapturePermissionRefused;
    }
}

CameraCaptureController::~CameraCaptureController()
{
    Stop();
}

// Expects a new or stopped controller, since the sampling state is overwritten and not released. A
// permission not yet determined does not stop the set-up.
bool CameraCaptureController::InitCapture(CaptureDevice* device, int32_t width, int32_t height, float fps)
{
    if (QueryCaptureAuthorization(kCaptureMediaVideo) == kCapturePermissionRefused)
        return false;
    m_Device = device;
    m_Input = CaptureDeviceInput::Make(device, nullptr);
    m_Output = std::make_unique<CaptureVideoDataOutput>();
    if (m_Output == nullptr || m_Input == nullptr)
    {
        m_Input.reset();
        m_Output.reset();
        m_Device = nullptr;
        return false;
    }
    m_Output->SetAlwaysDiscardsLateVideoFrames(true);

    // When the lock is not granted, the frame rate stays as it is and the set-up goes on.
    if (device->LockForConfiguration())
    {
        // Without a range the output is limited instead, with the fraction of the rate dropped:
        // 29.97 gives a duration of 1/29 second.
        if (const CaptureFrameRateRange* range = PickFrameRateRange(fps))
        {
            if (device->AnswersActiveFrameDurations())
            {
                // Both limits come from the range, not from the rate: asking 24 of a 2 to 30 range
                // applies that range's own durations.
                device->SetActiveMinFrameDuration(range->minFrameDuration);
                device->SetActiveMaxFrameDuration(range->maxFrameDuration);
            }
        }
        else if (fps >= 1.0f && fps < float(std::numeric_limits<int32_t>::max()))
        {
            // A rate below one frame a second (or not a number) would make a zero timescale: the
            // output keeps its own duration then.
            m_Output->SetMinFrameDuration(HostMediaTime { 1, int32_t(fps), 1, 0 });
        }
        device->UnlockForConfiguration();
    }

    m_Output->SetSampleBufferDelegate(this);
    m_Output->SetVideoPixelFormat(kCapturePixelBGRA);

    m_Session = std::make_unique<CaptureSession>();
    m_Session->AddInput(m_Input.get());
    m_Session->AddOutput(m_Output.get());
    // Needs m_Session set: without it PickPresetFromWidth accepts no entry and falls back to the
    // high preset.
    m_Session->SetSessionPreset(PickPresetFromWidth(width, height));

    InitVideoSampling(&m_Sampling);
    // From here on frames are accepted and Stop has a cache to release.
    m_SamplingReady = true;
    m_Width = 0;
    m_Height = 0;
    return true;
}

void CameraCaptureController::Start()
{
    if (m_Session != nullptr)
        m_Session->StartRunning();
}

void CameraCaptureController::Pause()
{
    if (m_Session != nullptr)
        m_Session->StopRunning();
}

void CameraCaptureController::Stop()
{
    if (m_Session != nullptr)
    {
        // The session was given bare pointers to the input and output, so it stops and lets go of
        // both before they are destroyed.
        m_Session->StopRunning();
        m_Session->RemoveInput(m_Input.get());
        m_Session->RemoveOutput(m_Output.get());
    }
    m_Session.reset();
    m_Output.reset();
    m_Input.reset();
    m_Device = nullptr;
    // The flag makes a second Stop, or one without a set-up, skip the release.
    if (m_SamplingReady)
        ReleaseVideoSampling(&m_Sampling);
    m_SamplingReady = false;
}

// The height plays no part. With all presets settable, width 1000 gives distances 648, 360, 280
// and 920, so 1280 wins; 496 lies 144 from both 352 and 640 and keeps 352.
const char* CameraCaptureController::PickPresetFromWidth(int32_t width, int32_t) const
{
    const char* best = nullptr;
    // Farther from any non-negative width than the table's entries are, so the first settable
    // preset is always taken.
    int64_t bestWidth = -10000;
    for (const PresetEntry& entry : kPresetTable)
    {
        const bool closer = std::llabs(int64_t(width) - entry.width) < std::llabs(int64_t(width) - bestWidth);
        if (closer && m_Session != nullptr && m_Session->CanSetSessionPreset(*entry.preset))
        {
            best = *entry.preset;
            bestWidth = entry.width;
        }
    }
    if (best == nullptr)
    {
        std::printf("Cannot pick capture preset\n");
        return kCaptureSessionPresetHigh;
    }
    return best;
}

// The result points into the device's active format and is not owned by the caller.
const CaptureFrameRateRange* CameraCaptureController::PickFrameRateRange(float fps) const
{
    const CaptureFormat* format = m_Device != nullptr ? m_Device->GetActiveFormat() : nullptr;
    if (format == nullptr)
        return nullptr;
    const CaptureFrameRateRange* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const CaptureFrameRateRange& range : format->frameRateRanges)
    {
        const double rate = fps;
        // Clamps the rate into the range, so a range that contains it has distance 0. A rate of 60
        // against 2 to 30 clamps to 30, at distance 30.
        const double candidate = rate > range.maxFrameRate ? range.maxFrameRate : (rate <= range.minFrameRate ? range.minFrameRate : rate);
        const double distance = std::fabs(rate - candidate);
        // The first of equally close ranges wins. A rate that is not a number fails this test for
        // every range and yields null.
        if (distance < bestDistance)
        {
            best = &range;
            bestDistance = distance;
        }
    }
    if (format->frameRateRanges.empty())
        std::printf("Cannot pick frame rate range\n");
    return best;
}

void CameraCaptureController::CaptureOutputDidOutputSampleBuffer(CaptureVideoDataOutput*, const HostSampleBufferRef& sample)
{
    // Only while set up: a stopped controller has no sampling state to put a frame in.
    if (!m_SamplingReady || sample == nullptr)
        return;
    int32_t width = 0, height = 0;
    const intptr_t texture = SampleVideoFrame(&m_Sampling, *sample, &width, &height);
    // Stored before the engine is told, so GetWidth and GetHeight already match the new texture.
    m_Width = uint32_t(width);
    m_Height = uint32_t(height);
    CameraFrameArrived(texture, m_UserData);
}

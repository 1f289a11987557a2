// The synthetic camera and what tests script of it: its formats, whether it answers the
// frame-duration properties and takes the configuration lock, the authorization status per media
// type, and how its frames are marked. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Services/Capture/CaptureKit.h"

class HeadlessClock;

// A camera that makes a moving pattern at any size of its formats and at the rate it is started
// at, timed on the host's clock (HostTimers). Frame n (from 1) carries n in its top-left pixel: blue
// the low byte, green the next, red the third.
class SyntheticCaptureDevice : public CaptureDevice
{
public:
    // The four preset sizes, each with the range [1, 60].
    SyntheticCaptureDevice();

    // Replaces the formats (all BGRA); the first becomes the active one.
    void SetFormats(const std::vector<CaptureFormat>& formats);
    void SetAnswersActiveFrameDurations(bool answers) { m_AnswersDurations = answers; }
    void SetRefusesLock(bool refuses) { m_RefusesLock = refuses; }
    bool AnswersActiveFrameDurations() const override { return m_AnswersDurations; }

    bool Open(std::string& error, bool& denied) override;
    void Close() override { m_Open = false; }
    bool StartStreaming(int formatIndex, double rate) override;
    void StopStreaming() override { m_Streaming = false; }
    HostSampleBufferRef PollFrame() override;

    bool IsOpen() const { return m_Open; }
    bool IsStreaming() const { return m_Streaming; }
    // Frames made since the stream started.
    uint64_t GetFramesMade() const { return m_FramesMade; }

private:
    bool m_AnswersDurations = true;
    bool m_Open = false;
    bool m_Streaming = false;
    int m_StreamFormat = -1;
    double m_Rate = 0.0;
    uint64_t m_StartTime = 0;
    uint64_t m_LastFrameIndex = 0;
    uint64_t m_FramesMade = 0;
};

// The frame number a synthetic frame's top-left BGRA pixel carries.
uint32_t SyntheticFrameNumber(const uint8_t* bgra);

namespace Capture::Testing
{
    // Synthetic source, every status authorized, a fresh synthetic camera.
    void Reset();
    // Which source the default device and the statuses come from, whatever the host setting says.
    void UseSyntheticSource(bool synthetic);
    void SetAuthorizationStatus(int mediaType, int status);
    // The synthetic camera the default device is while the synthetic source is used.
    SyntheticCaptureDevice& GetSyntheticDevice();
}

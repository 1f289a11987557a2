// The kernel's video devices: capabilities, the format answers read into the negotiation, and
// memory-mapped streaming polled without blocking.
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Services/Capture/CaptureKit.h"

namespace
{
    // Both the number of buffers asked of the driver and the most frames one poll takes out. The
    // driver may grant more or fewer than four, so the mapping loop goes by the granted count.
    const unsigned kStreamBufferCount = 4;

    // Repeats a call that a signal cut short, so callers need not handle EINTR. Other errors,
    // EAGAIN among them, come back at once as -1 with errno still set.
    int Ioctl(int fd, unsigned long request, void* argument)
    {
        int result;
        do
            result = ioctl(fd, request, argument);
        while (result == -1 && errno == EINTR);
        return result;
    }

    // Asks by rising index until the driver refuses one, which is how V4L2 marks the end of a
    // list; the cap bounds the loop if a driver never refuses. No answer at all gives an empty
    // list, not an error.
    std::vector<CaptureIntervalAnswer> ReadIntervals(int fd, uint32_t fourcc, uint32_t width, uint32_t height)
    {
        std::vector<CaptureIntervalAnswer> intervals;
        for (uint32_t i = 0; i < kCaptureMaxIntervalsPerSize; ++i)
        {
            // The braces zero the whole struct, as V4L2 asks for its reserved fields.
            v4l2_frmivalenum query {};
            query.index = i;
            query.pixel_format = fourcc;
            query.width = width;
            query.height = height;
            if (Ioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &query) != 0)
                break;
            CaptureIntervalAnswer answer;
            if (query.type == V4L2_FRMIVAL_TYPE_DISCRETE)
                answer.discrete = CaptureFraction { query.discrete.numerator, query.discrete.denominator };
            else
            {
                answer.stepwise = true;
                // Intervals are seconds per frame, not rates: 1/30 means 30 frames a second, so
                // the smallest interval is the highest rate.
                answer.min = CaptureFraction { query.stepwise.min.numerator, query.stepwise.min.denominator };
                answer.max = CaptureFraction { query.stepwise.max.numerator, query.stepwise.max.denominator };
            }
            intervals.push_back(answer);
            // A stepwise or continuous range is given whole at index 0, so there is nothing more
            // to ask for.
            if (query.type != V4L2_FRMIVAL_TYPE_DISCRETE)
                break;
        }
        return intervals;
    }

    // Walks formats, then the sizes of each, then the intervals of each size, keeping the driver's
    // order. A format whose sizes cannot be listed still gets an entry, with no sizes in it.
    std::vector<CapturePixelFormatAnswer> ReadFormatAnswers(int fd)
    {
        std::vector<CapturePixelFormatAnswer> answers;
        for (uint32_t f = 0; f < kCaptureMaxPixelFormats; ++f)
        {
            v4l2_fmtdesc description {};
            description.index = f;
            description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (Ioctl(fd, VIDIOC_ENUM_FMT, &description) != 0)
                break;
            CapturePixelFormatAnswer answer;
            answer.fourcc = description.pixelformat;
            for (uint32_t s = 0; s < kCaptureMaxSizesPerFormat; ++s)
            {
                v4l2_frmsizeenum size {};
                size.index = s;
                size.pixel_format = description.pixelformat;
                if (Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) != 0)
                    break;
                CaptureSizeAnswer sizeAnswer;
                if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE)
                {
                    sizeAnswer.width = size.discrete.width;
                    sizeAnswer.height = size.discrete.height;
                    sizeAnswer.intervals = ReadIntervals(fd, answer.fourcc, size.discrete.width, size.discrete.height);
                }
                else
                {
                    sizeAnswer.stepwise = true;
                    sizeAnswer.minWidth = size.stepwise.min_width;
                    sizeAnswer.maxWidth = size.stepwise.max_width;
                    sizeAnswer.stepWidth = size.stepwise.step_width;
                    sizeAnswer.minHeight = size.stepwise.min_height;
                    sizeAnswer.maxHeight = size.stepwise.max_height;
                    sizeAnswer.stepHeight = size.stepwise.step_height;
                    // A range has no single size to ask intervals for, so those of the largest
                    // size stand for the whole range.
                    sizeAnswer.intervals = ReadIntervals(fd, answer.fourcc, size.stepwise.max_width, size.stepwise.max_height);
                }
                answer.sizes.push_back(std::move(sizeAnswer));
                if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
                    break;
            }
            answers.push_back(std::move(answer));
        }
        return answers;
    }

    // Goes from closed to open to streaming and back. StartStreaming refuses without an open
    // descriptor, and Close ends the stream before it gives the descriptor up. The object owns the
    // descriptor and the mappings; the destructor releases both.
    class V4L2CaptureDevice : public CaptureDevice
    {
    public:
        explicit V4L2CaptureDevice(const std::string& path) { m_UniqueID = path; }
        ~V4L2CaptureDevice() override { Close(); }

        bool Open(std::string& error, bool& denied) override;
        void Close() override;
        bool StartStreaming(int formatIndex, double rate) override;
        void StopStreaming() override;
        HostSampleBufferRef PollFrame() override;

        // Opens the node far enough to read its formats (ListV4L2CaptureDevices).
        bool Probe();

    private:
        struct Mapping
        {
            void* start = MAP_FAILED;
            size_t length = 0;
        };

        // Negative means closed; Open, Close and StartStreaming decide by it.
        int m_FD = -1;
        std::vector<Mapping> m_Buffers;
        bool m_Streaming = false;
        // This and the next three fields hold what the driver settled on in the last
        // StartStreaming, which may differ from the format asked for. PollFrame converts by them.
        uint32_t m_StreamFormat = 0;
        int32_t m_Width = 0;
        int32_t m_Height = 0;
        uint32_t m_BytesPerLine = 0;
        uint64_t m_Sequence = 0;
    };

    bool V4L2CaptureDevice::Open(std::string& error, bool& denied)
    {
        denied = false;
        if (m_FD >= 0)
            return true;
        // O_NONBLOCK lets PollFrame return at once: with no frame waiting, the dequeue fails with
        // EAGAIN and does not sleep.
        m_FD = open(m_UniqueID.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_FD < 0)
        {
            // Only a permission failure counts as denied; a missing or busy node gives just the
            // error text.
            denied = errno == EACCES || errno == EPERM;
            error = m_UniqueID + ": " + std::strerror(errno);
            return false;
        }
        v4l2_capability capability {};
        const bool answered = Ioctl(m_FD, VIDIOC_QUERYCAP, &capability) == 0;
        // The node's own capabilities where the driver gives them, else the whole device's.
        const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
        if (!answered || (caps & V4L2_CAP_VIDEO_CAPTURE) == 0 || (caps & V4L2_CAP_STREAMING) == 0)
        {
            error = m_UniqueID + ": not a streaming video capture device";
            // The descriptor is given up and reset here, or the next Open would take the early
            // return above and report success for an unusable node.
            close(m_FD);
            m_FD = -1;
            return false;
        }
        m_Formats = BuildCaptureFormats(ReadFormatAnswers(m_FD));
        // The old index belonged to the list just replaced.
        m_ActiveFormat = -1;
        // The format the device is set to now is the active one, else the first.
        v4l2_format current {};
        current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        int active = -1;
        if (Ioctl(m_FD, VIDIOC_G_FMT, &current) == 0)
            active = FindCaptureFormat(m_Formats, int32_t(current.fmt.pix.width), int32_t(current.fmt.pix.height));
        SetActiveFormatIndex(active >= 0 ? active : 0);
        return true;
    }

    bool V4L2CaptureDevice::Probe()
    {
        std::string error;
        bool denied = false;
        return Open(error, denied);
    }

    void V4L2CaptureDevice::Close()
    {
        StopStreaming();
        if (m_FD >= 0)
            close(m_FD);
        m_FD = -1;
    }

    bool V4L2CaptureDevice::StartStreaming(int formatIndex, double rate)
    {
        if (m_FD < 0 || formatIndex < 0 || size_t(formatIndex) >= m_Formats.size())
            return false;
        // A running stream is ended first, because drivers refuse a new format while buffers are
        // allocated.
        StopStreaming();
        const CaptureFormat& format = m_Formats[size_t(formatIndex)];
        v4l2_format setting {};
        setting.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        setting.fmt.pix.width = uint32_t(format.width);
        setting.fmt.pix.height = uint32_t(format.height);
        setting.fmt.pix.pixelformat = format.pixelFormat;
        setting.fmt.pix.field = V4L2_FIELD_NONE;
        // The driver may change the request and writes back what it will deliver, so the checks
        // and the stored values use the answer. Asked for 1280x720, it may settle on 640x480; that
        // is accepted, and frames are then made at 640x480.
        if (Ioctl(m_FD, VIDIOC_S_FMT, &setting) != 0 || !IsCapturePixelFormatSupported(setting.fmt.pix.pixelformat) ||
            setting.fmt.pix.width == 0 || setting.fmt.pix.height == 0 || setting.fmt.pix.width > uint32_t(kCaptureMaxFrameSide) ||
            setting.fmt.pix.height > uint32_t(kCaptureMaxFrameSide))
            return false;
        m_StreamFormat = setting.fmt.pix.pixelformat;
        m_Width = int32_t(setting.fmt.pix.width);
        m_Height = int32_t(setting.fmt.pix.height);
        m_BytesPerLine = setting.fmt.pix.bytesperline;

        if (rate > 0.0 && std::isfinite(rate))
        {
            v4l2_streamparm parameters {};
            parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            parameters.parm.capture.timeperframe.numerator = 1000;
            // The interval is the inverse of the rate, scaled by 1000 to keep three decimals:
            // 29.97 becomes 1000/29970 of a second.
            parameters.parm.capture.timeperframe.denominator = uint32_t(std::lround(rate * 1000.0));
            // A device that keeps its own rate still streams.
            Ioctl(m_FD, VIDIOC_S_PARM, &parameters);
        }

        v4l2_requestbuffers request {};
        request.count = kStreamBufferCount;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(m_FD, VIDIOC_REQBUFS, &request) != 0 || request.count == 0)
            return false;
        for (uint32_t i = 0; i < request.count; ++i)
        {
            v4l2_buffer buffer {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            // Leaving the loop, not skipping an index, keeps buffer i at position i of m_Buffers,
            // which PollFrame relies on. If at least one buffer was mapped, streaming goes on with
            // those.
            if (Ioctl(m_FD, VIDIOC_QUERYBUF, &buffer) != 0)
                break;
            Mapping mapping;
            mapping.length = buffer.length;
            mapping.start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_FD, buffer.m.offset);
            if (mapping.start == MAP_FAILED)
                break;
            m_Buffers.push_back(mapping);
            // The driver fills only queued buffers, so each is handed over before the stream is
            // switched on.
            Ioctl(m_FD, VIDIOC_QBUF, &buffer);
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_Buffers.empty() || Ioctl(m_FD, VIDIOC_STREAMON, &type) != 0)
        {
            // m_Streaming is still false here, so this skips STREAMOFF and just unmaps and frees
            // what was set up.
            StopStreaming();
            return false;
        }
        m_Streaming = true;
        m_Sequence = 0;
        return true;
    }

    // Can be called in any state, also twice or while closed: each step checks whether it has
    // something to undo. The formats read by Open stay.
    void V4L2CaptureDevice::StopStreaming()
    {
        if (m_FD >= 0 && m_Streaming)
        {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            Ioctl(m_FD, VIDIOC_STREAMOFF, &type);
        }
        m_Streaming = false;
        // Unmapping comes before the request below, since a driver may refuse to free buffers that
        // are still mapped.
        for (Mapping& mapping : m_Buffers)
            munmap(mapping.start, mapping.length);
        m_Buffers.clear();
        if (m_FD >= 0)
        {
            // A request with a count of zero frees the driver's buffers.
            v4l2_requestbuffers release {};
            release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            release.memory = V4L2_MEMORY_MMAP;
            Ioctl(m_FD, VIDIOC_REQBUFS, &release);
        }
    }

    // Returns null when not streaming, when no frame is waiting, or when none of those taken could
    // be converted. With three frames waiting, all three are converted, the fourth dequeue fails,
    // and the third is returned.
    HostSampleBufferRef V4L2CaptureDevice::PollFrame()
    {
        if (!m_Streaming)
            return nullptr;
        // Only the newest frame the device filled counts; older ones go back at once.
        HostSampleBufferRef newest;
        // The bound keeps a fast device from holding the caller in this loop, as requeued buffers
        // can fill again meanwhile.
        for (unsigned attempt = 0; attempt < kStreamBufferCount; ++attempt)
        {
            v4l2_buffer buffer {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (Ioctl(m_FD, VIDIOC_DQBUF, &buffer) != 0)
                break;
            if (buffer.index < m_Buffers.size())
            {
                const Mapping& mapping = m_Buffers[buffer.index];
                std::shared_ptr<HostPixelBuffer> image = HostPixelBuffer::Make(m_Width, m_Height);
                // The byte count comes from the driver, so it is capped at the mapped length to
                // keep the conversion from reading past the mapping.
                const size_t used = std::min<size_t>(buffer.bytesused, mapping.length);
                if (ConvertCaptureFrame(m_StreamFormat, static_cast<const uint8_t*>(mapping.start), used, m_BytesPerLine, *image))
                {
                    auto sample = std::make_shared<HostSampleBuffer>();
                    sample->image = image;
                    // Seconds and microseconds become one count of microseconds: 12 s and 345678
                    // us give 12345678 over 1000000.
                    sample->presentationTime =
                        HostMediaTime { int64_t(buffer.timestamp.tv_sec) * 1000000 + buffer.timestamp.tv_usec, 1000000, 1, 0 };
                    newest = sample;
                    ++m_Sequence;
                }
            }
            // Handed back only after the conversion, because the driver may overwrite a queued
            // buffer. Frames that failed to convert go back too; otherwise the driver would run
            // out of buffers.
            Ioctl(m_FD, VIDIOC_QBUF, &buffer);
        }
        return newest;
    }
}

std::unique_ptr<CaptureDevice> MakeV4L2CaptureDevice(const std::string& path)
{
    return std::make_unique<V4L2CaptureDevice>(path);
}

// Tries the node numbers 0 to 63 and passes over gaps, since numbers need not be consecutive. A
// node that cannot be opened or does not stream video is left out without an error.
std::vector<std::unique_ptr<CaptureDevice>> ListV4L2CaptureDevices()
{
    std::vector<std::unique_ptr<CaptureDevice>> devices;
    for (int i = 0; i < 64; ++i)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "/dev/video%d", i);
        if (access(path, F_OK) != 0)
            continue;
        auto device = std::make_unique<V4L2CaptureDevice>(path);
        if (!device->Probe())
            continue;
        // Listed closed; an input opens it again.
        device->Close();
        // Close leaves the formats in place, so a listed device can still tell them.
        devices.push_back(std::move(device));
    }
    return devices;
}

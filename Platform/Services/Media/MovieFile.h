// A movie file: an Ogg file with one Theora video stream and at most one Vorbis audio stream, read
// from its bytes. Opening reads the pages and every stream's headers; frames are decoded in order on
// request, each converted from Y'CbCr (4:2:0, 4:2:2 or 4:4:4, cropped to the picture region) to
// BGRA rows with its presentation time. libogg, libtheoradec and libvorbis are opened on first use.
// A file that is not such a movie, or that is damaged, gives an error text and no crash; decoding
// stops at the first frame that does not decode. One thread at a time per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostPixelBuffer.h"

struct MovieFileInfo
{
    bool hasVideo = false;
    // The picture region's size.
    int32_t width = 0;
    int32_t height = 0;
    // Frames per second (0 without video).
    double frameRate = 0.0;
    // 0 4:2:0, 2 4:2:2, 3 4:4:4 (the codec's pixel formats).
    int32_t pixelFormat = 0;
    bool hasAudio = false;
    int32_t audioChannels = 0;
    int32_t audioRate = 0;
    // The end of the last frame (or of the audio when longer), in seconds.
    double duration = 0.0;
    int32_t frameCount = 0;
};

// The opened libraries, or false (logged once) when one is missing.
bool AreMovieLibrariesAvailable();

class MovieFile
{
public:
    ~MovieFile();
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    // Null with the reason for bytes that are no playable movie (no Theora stream, two of one kind,
    // broken headers). A movie whose pages end early keeps what came before.
    static std::unique_ptr<MovieFile> Open(std::vector<uint8_t> bytes, std::string& error);

    const MovieFileInfo& GetInfo() const { return m_Info; }
    // The next frame in order, or null at the end (or at the first damaged frame: the error says
    // so). maxSide refuses frames above the renderer's texture limit.
    HostSampleBufferRef DecodeNextFrame(std::string* error = nullptr);
    // Back to the first frame.
    void Rewind();
    // Skips frames until the next one starts at or after the time (seconds).
    void SkipTo(double seconds);
    // Presentation time of frame n in seconds.
    double FrameTime(int64_t frame) const;

private:
    MovieFile() = default;
    struct Streams;
    bool ReadHeaders(std::string& error);

    std::vector<uint8_t> m_Bytes;
    MovieFileInfo m_Info;
    std::unique_ptr<Streams> m_Streams;
    size_t m_NextPacket = 0;
    int64_t m_NextFrame = 0;
};

// Y'CbCr planes to BGRA rows (studio range, BT.601). Each plane: data, stride and size; the chroma
// planes' sizes follow from the pixel format. The picture region (x, y, width, height) is cut out.
struct MoviePlane
{
    const uint8_t* data = nullptr;
    int32_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
};
// False for a region outside the planes or planes too small for the format.
bool ConvertYCbCrToBGRA(const MoviePlane planes[3], int32_t pixelFormat, int32_t pictureX, int32_t pictureY, HostPixelBuffer& out);

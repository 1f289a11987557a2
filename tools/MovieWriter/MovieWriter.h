// Test movies made by code: an Ogg file with a Theora stream whose frame k is one flat colour
// derived from k (so a test tells which frame a texture holds), and optionally a Vorbis stream
// with a sine tone. Tools and tests only; links the encoders directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestMovieOptions
{
    int32_t width = 64;
    int32_t height = 48;
    int32_t frames = 30;
    int32_t framesPerSecond = 10;
    // 440 Hz, mono, 44.1 kHz, as long as the video.
    bool tone = true;
    // 0 4:2:0, 2 4:2:2, 3 4:4:4.
    int32_t pixelFormat = 0;
    // Without a video stream (only the tone).
    bool noVideo = false;
};

// The RGB colour of frame k.
void TestMovieFrameColor(int32_t frame, uint8_t rgb[3]);
// The movie's bytes; false with the reason for options the encoder refuses.
bool WriteTestMovie(const TestMovieOptions& options, std::vector<uint8_t>& out, std::string& error);
bool WriteTestMovieFile(const TestMovieOptions& options, const std::string& path, std::string& error);

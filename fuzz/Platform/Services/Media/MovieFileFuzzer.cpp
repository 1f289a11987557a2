// Fuzz target: arbitrary bytes as a movie file. A refused file names why; an opened one has a
// picture within the size limit (or none), and every frame it decodes is a BGRA picture of that
// size with times that grow; decoding ends within the frame count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Services/Media/MovieFile.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/MovieWriter/MovieWriter.h"

namespace
{
    // The seeds are tiny movies produced by the test writer, one for each picture format and one
    // with sound alone. A run opens a copy of the input, leaves early when it is refused or has no
    // picture, and otherwise pulls frames until null comes back. The frame count and the last time
    // are carried from one frame to the next, so a decoder that loops or steps backwards aborts.
    void WriteMovieFileSeeds(FuzzSeedWriter& writer)
    {
        struct Seed
        {
            const char* name;
            int32_t pixelFormat;
            bool tone;
            bool noVideo;
        };
        for (const Seed& seed : { Seed { "420-tone", 0, true, false }, Seed { "422", 2, false, false }, Seed { "444", 3, false, false },
                 Seed { "tone-only", 0, true, true } })
        {
            TestMovieOptions options;
            options.width = 16;
            options.height = 16;
            options.frames = 4;
            options.pixelFormat = seed.pixelFormat;
            options.tone = seed.tone;
            options.noVideo = seed.noVideo;
            std::vector<uint8_t> bytes;
            std::string error;
            // A variant the writer cannot make is left out, and the others are still added.
            if (WriteTestMovie(options, bytes, error))
                writer.Add(seed.name, bytes);
        }
    }

    void Check(bool condition)
    {
        if (!condition)
            std::abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteMovieFileSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::unique_ptr<MovieFile> movie = MovieFile::Open(std::vector<uint8_t>(data, data + size), error);
    if (movie == nullptr)
    {
        Check(!error.empty());
        return 0;
    }
    const MovieFileInfo& info = movie->GetInfo();
    Check(info.hasVideo || info.hasAudio);
    if (!info.hasVideo)
    {
        Check(info.width == 0 && info.height == 0 && movie->DecodeNextFrame() == nullptr);
        return 0;
    }
    // The comparison with 0.0 also rejects a frame rate that is NaN.
    Check(info.width >= 1 && info.width <= 8192 && info.height >= 1 && info.height <= 8192 && info.frameRate > 0.0);
    int64_t frames = 0;
    // Starting below zero lets the first frame sit at time 0, which the strict comparison would
    // otherwise refuse.
    double last = -1.0;
    while (HostSampleBufferRef sample = movie->DecodeNextFrame())
    {
        Check(sample->image != nullptr && sample->image->width == info.width && sample->image->height == info.height);
        // The cast comes before the division: in integers, 1/30 and 2/30 would both be 0 and the
        // times would not grow.
        const double time = double(sample->presentationTime.value) / sample->presentationTime.timescale;
        Check(time > last);
        last = time;
        // Counting before comparing allows exactly frameCount frames; with a count of 4 the fifth
        // aborts.
        Check(++frames <= info.frameCount);
    }
    return 0;
}

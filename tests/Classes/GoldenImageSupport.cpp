/*
 * Turns a player run's PNG screenshot into RGB pixels and judges them against a reference image or
 * a known colour. MatchesReference loads the reference through ReadPicture, checks that the sizes
 * agree and only then lets Compare walk both pixel arrays. The folder helpers build paths from
 * their arguments and the environment, so two processes given the same name and pid arrive at the
 * same folder. No state is kept between calls.
 */
#include "tests/Classes/GoldenImageSupport.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace GoldenImage
{
    bool ReadPicture(const std::string& path, Picture& out)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return false;
        std::vector<uint8_t> bytes;
        uint8_t buffer[65536];
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + read);
        std::fclose(file);
        PngDecoder decoder;
        decoder.SetMemorySource(bytes.data(), bytes.size());
        if (decoder.HasError())
            return false;
        std::vector<uint8_t> rgba(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4);
        decoder.Decode(rgba.data(), decoder.GetWidth() * 4, false, kTexFormatRGBA32);
        if (decoder.HasError())
            return false;
        // The output is first touched here, after both decoder checks, so a failed read leaves the
        // caller's picture as it was.
        out.width = decoder.GetWidth();
        out.height = decoder.GetHeight();
        out.rgb.clear();
        for (size_t i = 0; i < rgba.size(); i += 4)
            out.rgb.insert(out.rgb.end(), &rgba[i], &rgba[i] + 3);
        return true;
    }

    // Indexes both arrays with the first picture's dimensions, so the caller must have checked
    // that the sizes match.
    Difference Compare(const Picture& a, const Picture& b)
    {
        Difference difference;
        size_t close = 0;
        double sum = 0.0;
        const size_t pixels = size_t(a.width) * size_t(a.height);
        for (size_t i = 0; i < pixels; ++i)
        {
            int worst = 0;
            for (int c = 0; c < 3; ++c)
            {
                const int d = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
                worst = std::max(worst, d);
                sum += d;
            }
            // A pixel counts by its worst channel: differences of 3, 0 and 2 are close, 4, 0 and 0
            // are not.
            close += worst <= 3 ? 1 : 0;
        }
        difference.withinThree = double(close) / double(pixels);
        difference.mean = sum / double(pixels * 3);
        return difference;
    }

    testing::AssertionResult MatchesReference(const Picture& frame, const std::string& referencePath)
    {
        Picture reference;
        if (!ReadPicture(referencePath, reference))
            return testing::AssertionFailure() << referencePath << " is missing: tools/update-reference-images writes it";
        if (reference.width != frame.width || reference.height != frame.height)
            return testing::AssertionFailure() << "the frame is " << frame.width << "x" << frame.height << ", the reference " << reference.width << "x"
                                               << reference.height;
        const Difference difference = Compare(frame, reference);
        // The two limits catch different faults. At 640x360 up to 1152 of the 230400 pixels may be
        // off by more than 3; a shift of 1 in every channel keeps all pixels within 3 but fails on
        // its mean of 1.0.
        if (difference.withinThree < 0.995 || difference.mean > 0.5)
            return testing::AssertionFailure() << "against " << referencePath << ": " << difference.withinThree * 100.0 << "% of pixels within 3 (99.5% asked), mean difference "
                                               << difference.mean << " (0.5 at most)";
        return testing::AssertionSuccess();
    }

    // An exact match, without the tolerance of 3 that Compare grants.
    bool IsBackground(const uint8_t* pixel, const int background[3])
    {
        return pixel[0] == background[0] && pixel[1] == background[1] && pixel[2] == background[2];
    }

    bool IsUniform(const Picture& picture)
    {
        // Starts at the second pixel and compares with the first, so a picture of one pixel or
        // none is uniform.
        for (size_t i = 3; i < picture.rgb.size(); i += 3)
            if (!std::equal(&picture.rgb[i], &picture.rgb[i] + 3, &picture.rgb[0]))
                return false;
        return true;
    }

    std::string Describe(const PlayerProcessResult& result)
    {
        return "exit " + std::to_string(result.exitStatus) + " signal " + std::to_string(result.signal) + "\n--- stdout\n" + result.out +
            "--- stderr\n" + result.err;
    }

    std::string FixtureFolderFor(const char* name, pid_t testProcess)
    {
        // An empty TMPDIR counts as unset: "gi-bounce" with pid 42 then gives
        // "/tmp/orvix-gi-bounce-42".
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/orvix-" + name + "-" + std::to_string(testProcess);
    }

    std::string WriteIsolatedFontConfig(const std::string& folder)
    {
        const std::string fonts = AppendPathName(folder, "fonts");
        // The result is ignored because the folder may already exist; if it could not be made,
        // creating the subfolder below fails.
        mkdir(folder.c_str(), 0755);
        if (mkdir(fonts.c_str(), 0755) != 0 && errno != EEXIST)
            return std::string();
        const std::string path = AppendPathName(folder, "fonts.conf");
        FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr)
            return std::string();
        const bool written = std::fprintf(file,
                                 "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>%s</dir>\n"
                                 "  <cachedir>%s</cachedir>\n</fontconfig>\n",
                                 fonts.c_str(), AppendPathName(folder, "fonts-cache").c_str()) > 0;
        // Closing comes first in the condition so that the file is closed even after a failed
        // print, and because buffered text may only fail to reach the disk at this point.
        return std::fclose(file) == 0 && written ? path : std::string();
    }
}

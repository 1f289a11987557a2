// What the GLES golden-image tests share: an RGBA picture read back from the device, top row first,
// compared with a small reference PNG within the golden-image tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace GLESGoldenImage
{
    // Whether the picture (RGBA rows, the top row first) matches `<referenceFolder>/<fileName>`:
    // 99.5% of its pixels within 3 on every channel and a mean difference of at most 0.5. On a
    // failure the drawn picture is written to "<actualName>-actual.png" in the working folder and
    // the message names it and `updateTool`. With the environment variable `updateVariable` set to
    // a folder, the picture is written there as the new reference instead.
    testing::AssertionResult MatchesReference(const std::vector<uint8_t>& rgba, int32_t width, int32_t height,
        const std::string& referenceFolder, const std::string& fileName, const char* actualName,
        const char* updateVariable, const char* updateTool);
}

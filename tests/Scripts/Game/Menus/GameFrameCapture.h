// The default data's game captured by the headless player, as the windows' golden images run it:
// a fixture folder with the data written, the fixed clock of the host settings, a preference store
// prepared with integers, the isolated font configuration and a recorded feed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"

namespace GamePlayer
{
    struct GameFrameCapture
    {
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        // The player ran to its end and the screenshot was read.
        bool read = false;
    };

    // A store that played once (the first-play pointer stays away) with the given further integers,
    // in English; the fixture folder is removed again.
    GameFrameCapture CaptureGameFrame(const char* fixtureName, const std::vector<std::pair<std::string, int32_t>>& preferences,
        const std::string& feed, int frames);

    // The feed line pair of a tap at a canvas point from its top-left corner, in canvas units that
    // are the 640 x 360 screen's pixels.
    std::string TapFromTopLeft(int frame, float x, float y);
}

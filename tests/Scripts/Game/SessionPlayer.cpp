// The player program on the game, as tools/run-player runs it, that also captures the frames a
// session's checks look at: ORVIX_CAPTURE_FRAMES="<frame>=<png path>;..." asks for a capture of
// each frame named (frames count from 1, as the player's -frames and the event feed count them),
// besides the -screenshot of the last one.
#include <cstdlib>
#include <map>
#include <string>

#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    EngineEntryPoints s_Engine;
    std::map<long, std::string> s_Captures;
    long s_Frame = 0;

    long s_LastFrame = 0;
    // Frames drawn before each capture, so what a capture shows has been drawn as in a whole run
    // (a trail, a fade that reads the frame before).
    constexpr long kDrawnBeforeCapture = 3;

    // Only the frames near a capture are drawn: drawing every frame of a long session headless is
    // most of its cost, and through a run the skater, the rink and the HUD stay in view, so nothing
    // that waits on being seen stops in the frames between (the captures are the same as when every
    // frame is drawn).
    bool Drawn(long frame)
    {
        const auto next = s_Captures.lower_bound(frame);
        return (next != s_Captures.end() && next->first - frame <= kDrawnBeforeCapture) || (s_LastFrame > 0 && s_LastFrame - frame <= kDrawnBeforeCapture);
    }

    void PlayerLoopOnce(bool batchMode)
    {
        ++s_Frame;
        const auto found = s_Captures.find(s_Frame);
        if (found != s_Captures.end() && s_Engine.requestScreenCapture != nullptr)
            s_Engine.requestScreenCapture(found->second.c_str());
        s_Engine.playerLoopOnce(batchMode || !Drawn(s_Frame));
    }

    void ReadCaptures(const char* text)
    {
        std::string list = text != nullptr ? text : "";
        size_t at = 0;
        while (at < list.size())
        {
            size_t end = list.find(';', at);
            if (end == std::string::npos)
                end = list.size();
            const std::string item = list.substr(at, end - at);
            const size_t equals = item.find('=');
            if (equals != std::string::npos)
                s_Captures[std::strtol(item.substr(0, equals).c_str(), nullptr, 10)] = item.substr(equals + 1);
            at = end + 1;
        }
    }
}

int main(int argc, char** argv)
{
    ReadCaptures(std::getenv("ORVIX_CAPTURE_FRAMES"));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "-frames")
            s_LastFrame = std::strtol(argv[i + 1], nullptr, 10);
    s_Engine = GetEngineEntryPoints();
    EngineEntryPoints engine = s_Engine;
    engine.playerLoopOnce = &PlayerLoopOnce;
    // The session's clock is the display link's frames (the fixed clock of its host settings), so
    // it need not wait for real ticks.
    VirtualHeadlessClock clock;
    return RunPlayerProgram(argc, argv, BuildPaths::kDefaultBundlePath, engine, &clock);
}

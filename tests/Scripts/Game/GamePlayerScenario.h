// What the game's headless-player scenarios share: the bundle written for the scenario, the player
// on it, and the checks a child process reports at its end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/Classes/BatchModePlayer.h"

namespace GamePlayer
{
    // Which probe of the bundle's level acts in this run; the others stay idle.
    enum class Scenario
    {
        Tweens,
        SaveData,
        Sound,
        BundledResources,
        Skater,
        Services,
        Menus,
    };
    extern Scenario s_Scenario;

    // What the probes and scenarios saw, in the order the engine delivered it.
    std::vector<std::string>& Trace();

    struct Player : BatchModePlayer
    {
        // A feed, when given, plays its events before the frames it names.
        bool Start(HostEventFeedPlayer* feed = nullptr);
    };

    // Starts the player on the bundle; a failure is checked and ends the child.
    void StartOrEnd(Player& player);

    // Writes the bundle (with the game's resources when asked) and a preferences folder of the
    // scenario's own; a failure ends the child.
    void StartChild(const char* prefix, bool gameResources = false);
    void Check(bool condition, const std::string& text);
    // Reports the checks and ends the child process.
    [[noreturn]] void EndChild();
    // The feed of the lines, each on the frame at its offset from this one; lines that do not read
    // fail a check.
    HostEventFeedPlayer FeedAfter(int frame, const std::vector<std::pair<int, std::string>>& lines);

    // The scenarios' suites: each scenario runs in a child process of its own.
    class ScenarioTest : public testing::Test
    {
    protected:
        void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    };
}

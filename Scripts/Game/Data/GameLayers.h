// The physics layers of the game's objects, shared by the scripts and the data builder. The first
// user layer of the tag manager is 8; the builder registers the names in this order.
#pragma once

#include <cstdint>

namespace Game::GameLayers
{
    // Walls the character cannot steer into.
    inline constexpr int32_t kWalls = 8;
    inline constexpr int32_t kCoins = 9;
    // What the character meets: threats, enemies, props, the goalie.
    inline constexpr int32_t kContactTargets = 10;
    // The tutorial's markers.
    inline constexpr int32_t kMarkers = 11;

    inline constexpr int32_t kFirst = kWalls;
    inline constexpr int32_t kCount = 4;
    inline constexpr const char* kNames[kCount] = { "Walls", "Coins", "ContactTargets", "Markers" };
}

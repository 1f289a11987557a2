// The image the game's script classes register into.
#pragma once

namespace Game
{
    inline constexpr const char* kGameImageName = "Game.dll";
}

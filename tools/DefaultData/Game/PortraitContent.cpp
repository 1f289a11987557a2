/*
 * Keeps one table of portrait paths with their background colours and makes a disc sprite for each
 * row. The list of paths, the colour lookup and the sprites all read that table, so a new row
 * serves all three, and its place in the table is its place in the output.
 */
#include "tools/DefaultData/Game/PortraitContent.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Scripts/Engine/Object.h"
#include "tools/DefaultData/Game/GameResources.h"
#include "tools/DefaultData/Game/WindowContent.h"

namespace
{
    struct Portrait
    {
        const char* path;
        ColorRGBA32 background;
    };

    // A face's colour on a background of the portrait's own.
    const ColorRGBA32 kPortraitFace(240, 200, 170, 255);
    const Portrait kPortraits[] = {
        { "Portraits/Coach", ColorRGBA32(60, 60, 70, 255) },
        { "Portraits/Mascot", ColorRGBA32(250, 170, 40, 255) },
        { "Portraits/Driver", ColorRGBA32(90, 150, 90, 255) },
        { "Portraits/Captain", ColorRGBA32(20, 20, 30, 255) },
        { "Portraits/Referee", ColorRGBA32(235, 235, 235, 255) },
        { "Portraits/Goalie", ColorRGBA32(200, 60, 50, 255) },
        { "Portraits/Player", ColorRGBA32(40, 90, 220, 255) },
        { "Portraits/Rookie", ColorRGBA32(40, 90, 220, 255) },
        { "Portraits/Blitz", ColorRGBA32(210, 40, 40, 255) },
        { "Portraits/Penny", ColorRGBA32(240, 210, 40, 255) },
        { "Portraits/Weave", ColorRGBA32(60, 170, 110, 255) },
        { "Portraits/Stash", ColorRGBA32(150, 60, 160, 255) },
        { "Portraits/Clover", ColorRGBA32(120, 200, 60, 255) },
        { "Portraits/Breeze", ColorRGBA32(240, 180, 200, 255) },
        { "Portraits/Boulder", ColorRGBA32(110, 90, 70, 255) },
        { "Portraits/Ace", ColorRGBA32(230, 110, 30, 255) },
        { "Portraits/Magnet", ColorRGBA32(30, 160, 180, 255) },
        { "Portraits/Frost", ColorRGBA32(170, 210, 240, 255) },
        { "Portraits/Jinx", ColorRGBA32(250, 220, 80, 255) },
    };
}

const std::vector<std::string>& GetPortraitPaths()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<std::string> s_Paths = [] {
        std::vector<std::string> paths;
        for (const Portrait& portrait : kPortraits)
            paths.push_back(portrait.path);
        return paths;
    }();
    return s_Paths;
}

ColorRGBA32 GetPortraitBackground(const std::string& path)
{
    // The whole path has to match, folder and case included.
    for (const Portrait& portrait : kPortraits)
        if (path == portrait.path)
            return portrait.background;
    return ColorRGBA32(0, 0, 0, 255);
}

bool AddPortraits(GameResources& resources)
{
    for (const Portrait& portrait : kPortraits)
    {
        std::vector<Object*> made;
        const std::string path = portrait.path;
        // The sprite is named by what follows the last slash: "Portraits/Coach" gives "Coach".
        OrvixEngine::Sprite* sprite = MakeDiscSprite(made, path.substr(path.rfind('/') + 1).c_str(), portrait.background, kPortraitFace);
        // The lines below rely on exactly two objects, the texture first and the sprite second.
        if (sprite == nullptr || made.size() != 2)
        {
            // Objects made before the failure pass to the resources, so they are not lost with the
            // local list. Portraits added in earlier rounds stay there as well.
            resources.objects.insert(resources.objects.end(), made.begin(), made.end());
            return false;
        }
        // The texture loads with its sprite.
        AddGameAsset(resources, path, made[1], { made[0] });
    }
    return true;
}

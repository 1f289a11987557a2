// A popup's frame: a rounded border in navy with a gold line inside it, drawn sliced over the popup's
// own plain panel so the corners keep their size whatever the popup's, its middle clear so the panel
// shows through. The menus' data file lays it under each framed popup's other parts.
#pragma once

struct MenuContentTools;

namespace OrvixEngine
{
    struct Sprite;
}

// The frame's sprite, or null, logged, when it cannot be made.
OrvixEngine::Sprite* MakePopupFrameSprite(const MenuContentTools& tools);

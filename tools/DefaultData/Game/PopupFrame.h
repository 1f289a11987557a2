// A framed popup: over the popup's own plain panel, a rounded frame with a navy border and a gold
// line inside it, drawn sliced so the corners keep their size whatever the popup's, its middle clear
// so the panel shows through. The frame takes no presses.
#pragma once

#include <vector>

class GameObject;

namespace MenuKit
{
    struct MenuBuilder;
}

// Frames each host with one sprite, the frame lying under the host's other parts. False, logged,
// when a part cannot be made.
bool FramePopups(MenuKit::MenuBuilder& b, const std::vector<GameObject*>& hosts);

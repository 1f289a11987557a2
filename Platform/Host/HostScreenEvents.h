// The slots through which a window system (or the recorded feed) reports screens coming and going: a
// new screen's size in points, its scale and the window system's index of it (-1 from the feed), a
// screen gone by its place in screen order (0 is the main screen). A slot that is null drops its
// events.
#pragma once

#include <cstdint>

struct HostScreenHooks
{
    void (*connect)(float widthPoints, float heightPoints, float scale, int32_t systemDisplay) = nullptr;
    void (*disconnect)(int32_t index) = nullptr;
};

HostScreenHooks& GetHostScreenHooks();

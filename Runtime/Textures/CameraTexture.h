// The engine's side of a camera feed: the texture the feed's frames are adopted into, and the entry
// the shell's capture hands every frame to.
#pragma once

#include <cstdint>

class Texture2D;

struct CameraTexture
{
    // The engine texture scripts draw; its device texture becomes the frame's.
    Texture2D* texture = nullptr;
    // The device texture of the last frame (a GL name or a Metal texture), 0 before the first.
    intptr_t nativeTexture = 0;
    // The player-loop frame of the last update (-1 before the first).
    int32_t updatedFrame = -1;
    uint64_t updateCount = 0;
};

// A frame's device texture for the camera texture (the capture's user data): stored, marked as
// updated in this frame, and adopted as the texture's device texture (a 2D external texture).
// Nothing for a null record; without a texture or a device only the record changes.
void CameraFrameArrived(intptr_t nativeTexture, void* userData);

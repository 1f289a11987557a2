// The overlay canvases' draw, after the cameras: the UI library builds each canvas's batches and
// the camera and world canvases go to the cameras; the screen-space overlays are drawn here.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"

class GfxDevice;

namespace UI
{
class Canvas;
struct DrawCommand;

// The overlay's pixel projection (the screen's size) times the root canvas's transform.
Matrix4x4f GetOverlayProjection(Canvas& canvas);
// The canvas's commands in order, a nested canvas's where its command stands; a zero-size screen
// draws nothing.
void DrawCanvas(GfxDevice& device, Canvas& canvas);
// Every pass of the command's material over the command's batches.
void DrawCommandBatches(GfxDevice& device, Canvas& canvas, const DrawCommand& command);
} // namespace UI

// The frame's overlay step: the viewport over the whole screen, no depth test against the scene,
// and every screen-space overlay canvas drawn; nothing while there is no canvas manager.
void RenderOverlayCanvases(GfxDevice& device);

// The immediate-mode GUI's repaint drawn: the GUI module decides the controls, their layout, clip
// regions and style states and lists the draws; here they reach the device the frame hands down.
#pragma once

class GfxDevice;
class GUIDrawList;

// The list's draws in order: each clip region becomes the viewport, the projection (with the
// device's half-texel convention) and an identity view; each clip rect the mask mapping of the GUI
// clip shaders; each texture its geometry through every pass of its material; each text its mesh
// under its offset, the mask mapping moved with it, the world matrix kept around it. A draw whose
// material, texture or mesh is gone draws nothing.
void DrawGUIRepaint(GfxDevice& device, const GUIDrawList& draws);

// The GUI texture golden image's scene, as level 0 holds it: "Main Camera" with a GUI layer, clearing
// to the first scene's background, and three GUI textures drawn by the layer. "Centre": a 64x64
// texture at viewport (0.5, 0.5) with scale 0 and pixel inset (-32, -32, 64, 64). "Slice": a 32x32
// texture (blue 8-pixel border, yellow inside) with 8-pixel borders, stretched to 200x100 around
// viewport (0.25, 0.25). "Low" (red, z 1) and "High" (green, z 2): two 80x80 squares around viewport
// (0.8, 0.7), the second moved by (30, 30) pixels. The textures are point-filtered and clamped.
#pragma once

#include <vector>

#include "Runtime/Core/Math/Rectf.h"

class GameObject;
class Object;
class SerializedFileWriter;

struct GUITextureSceneObjects
{
    GameObject* camera = nullptr;
    std::vector<GameObject*> elements;
    std::vector<Object*> textures;
};

// The pixel rects the four elements cover on a screen of that size, origin at the bottom left, in
// the order Centre, Slice, Low, High.
std::vector<Rectf> GUITextureSceneRects(float screenWidth, float screenHeight);

// False, logged, when a part cannot be made (what was made stays for DestroyGUITextureScene).
bool MakeGUITextureScene(GUITextureSceneObjects& scene);
bool AddGUITextureScene(SerializedFileWriter& writer, const GUITextureSceneObjects& scene);
void DestroyGUITextureScene(GUITextureSceneObjects& scene);

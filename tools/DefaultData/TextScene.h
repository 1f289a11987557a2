// The text golden image's scene, as level 0 holds it: "Main Camera" at (0, 0, -10) looking at the
// origin (the first scene's camera settings) and two text meshes on the built-in font, each anchored
// at its middle centre: "Title" at (0, 1.5, 0) with "Orvix 120" at size 32, and "Caption" at
// (0, -1.5, 0) with "<b>bold</b> <color=#ff4000>orange</color>" at size 24, centred. The level
// refers to the font in the built-in resource file; the writer's process keeps its own dynamic font
// over the same bytes, names and size, so the meshes laid out here are the ones the player lays out.
#pragma once

#include <vector>

class GameObject;
class Object;
class SerializedFileWriter;
class Texture2D;

namespace TextRenderingPrivate
{
class Font;
}

struct TextSceneObjects
{
    GameObject* camera = nullptr;
    GameObject* title = nullptr;
    GameObject* caption = nullptr;
    // Never written: references to it become references to the built-in font.
    TextRenderingPrivate::Font* font = nullptr;
    // The font's glyph texture, which its glyphs are measured into.
    Texture2D* fontTexture = nullptr;
};

extern const char* const kTextSceneTitle;
extern const char* const kTextSceneCaption;

// Makes the objects and lays the texts out. False, logged, when a part cannot be made (what was
// made stays in scene for DestroyTextScene).
bool MakeTextScene(TextSceneObjects& scene);
// References to the font written by the writer go to the built-in resource file's font. False,
// logged, when the built-in resource table has no font.
bool MapToBuiltinFont(SerializedFileWriter& writer, const Object* font);
// Maps the font to the built-in one and adds the game objects and their components.
bool AddTextScene(SerializedFileWriter& writer, const TextSceneObjects& scene);
void DestroyTextScene(TextSceneObjects& scene);

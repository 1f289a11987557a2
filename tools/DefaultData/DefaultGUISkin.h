// The default GUI skin of the built-in resource file: its nine-slice textures, drawn here, and the
// skin asset (a script asset of the engine assembly's GUISkin) whose twenty styles use them with the
// built-in font.
#pragma once

#include "tools/DataWriter/BuiltinResourcesWriter.h"

class Texture2D;
namespace OrvixEngine
{
    struct Font;
    struct GUISkin;
}

// The skin's rows: the asset and the script row that names its class.
constexpr const char* kDefaultSkinRowName = "GameSkin/GameSkin.guiskin";
constexpr const char* kDefaultSkinScriptRowName = "GUISkin";
// The folder prefix of the skin's texture rows.
constexpr const char* kDefaultSkinTexturePrefix = "GameSkin/";

// Draws every skin texture row, and, when the engine assembly is loaded, binds the "GUISkin" script
// row to its class and fills the skin row with the default look. Without a loaded engine assembly the
// skin row stays the empty script asset it was. False, logged, when a texture or the skin cannot be
// made.
bool CompleteDefaultGUISkin(const BuiltinResourceObjects& written);

// Draws the skin texture row of that name; false for a name that is no skin texture.
bool DrawDefaultSkinTexture(const char* rowName, Texture2D& texture);

// Fills a skin whose slots a refresh has made with the default look: the font, and each slot's
// backgrounds (the written skin texture rows), offsets, text colours and sizing.
void FillDefaultGUISkin(OrvixEngine::GUISkin& skin, OrvixEngine::Font* font, const BuiltinResourceObjects& written);

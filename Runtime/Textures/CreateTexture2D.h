// Runtime textures made from code (a web request's body, a player's photo): one place that makes
// them as scripts' own textures are made.
#pragma once

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Memory/MemLabel.h"

class Texture2D;

// A new texture with an instance ID, reset to its defaults and awoken with the mode; null when the
// class is not registered.
Texture2D* CreateTexture2DObject(AwakeFromLoadMode awakeMode, MemLabelId label);

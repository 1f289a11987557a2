// The textures the game service hands to scripts: photos and achievement images, and the plain
// placeholder that stands in for a picture the service could not give.
#pragma once

#include "Runtime/Tarmic/ScriptingTypes.h"

namespace GameService
{
    struct Error;
    struct Image;
}

// The side of a placeholder.
constexpr int32_t kGameCenterPlaceholderSide = 76;

// A 76 x 76 ARGB32 texture filled with one colour, as a script object.
ScriptingObjectPtr CreateGameCenterPlaceholder();
// The picture at its size in points, filled from its PNG; the placeholder when it does not decode.
ScriptingObjectPtr CreateGameCenterTexture(const GameService::Image& image);
// A loaded photo: the placeholder when there is none (an error without a photo, or no photo at all).
ScriptingObjectPtr CreateGameCenterPhotoTexture(const GameService::Image* photo, const GameService::Error* error);

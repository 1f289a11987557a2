// Makes one Texture2D from a PNG or JPEG file: RGBA32 for PNG, RGB24 for JPEG, with its full mip
// chain, named after the file.
#pragma once

#include <string>

class Texture2D;

// Null, with an error line on stderr, when the file cannot be read or does not decode. The texture
// is the caller's to destroy.
Texture2D* MakeTextureFromImageFile(const std::string& path);

// The default lit shader "Standard" and one material on it: the shader lies in level 0's shared
// assets, the file a first level loads whole, so that the shader-name map in "mainData" and the
// material beside it both refer to that one object; loading level 0 never makes a second copy.
#pragma once

#include <cstdint>

class ScriptMapper;
class SerializedFileWriter;
class Shader;

namespace Orvix
{
    class Material;
}

// Where the shader is stored, as the material and the map refer to it.
extern const char kDefaultLitShaderFile[];
constexpr int64_t kDefaultLitShaderPathID = 2;
// The material's name in "mainData".
extern const char kDefaultLitMaterialName[];

struct DefaultLitContent
{
    Shader* shader = nullptr;
    Orvix::Material* material = nullptr;
};

// Makes the shader from its text, and adds it to level 0's shared-assets writer at its path ID.
// False, logged, when it cannot be made, does not parse or the writer refuses it.
bool AddDefaultLitShader(SerializedFileWriter& sharedAssets, DefaultLitContent& content);
// Makes the shader (when not made yet) and the material on it, adds the material to the writer of
// "mainData" with the shader mapped to its place in the shared assets, and maps the shader's
// name in the mapper when one is given. False, logged, on the first failure.
bool AddDefaultLitMaterial(SerializedFileWriter& mainData, ScriptMapper* mapper, DefaultLitContent& content);
// Destroys what was made.
void DestroyDefaultLitContent(DefaultLitContent& content);

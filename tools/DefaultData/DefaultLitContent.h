// The default lit shader "Standard" and one material on it, stored in "mainData" beside the
// managers, with the shader-name map's entry that lets materials ask for the shader by name.
#pragma once

class ScriptMapper;
class SerializedFileWriter;
class Shader;

namespace Orvix
{
    class Material;
}

struct DefaultLitContent
{
    Shader* shader = nullptr;
    Orvix::Material* material = nullptr;
};

// The material's name in "mainData".
extern const char kDefaultLitMaterialName[];

// Makes the shader from its text and the material on it, maps the shader under its name in the
// mapper (when given) and adds both to the writer. False, logged, when either cannot be made, the
// text does not parse or the writer refuses them; what was made is in `content` either way.
bool AddDefaultLitContent(SerializedFileWriter& writer, ScriptMapper* mapper, DefaultLitContent& content);
void DestroyDefaultLitContent(DefaultLitContent& content);

// The hidden shaders of the lens flares and the realtime GI debug views, "Unlit/Color" and the two
// particle shaders (alpha-blended and additive): stored
// in "mainData" beside the shader-name map, which finds them by name.
#pragma once

#include <vector>

class ScriptMapper;
class SerializedFileWriter;
class Shader;

// The shader names, in the order they are written.
constexpr int kPeripheryShaderCount = 6;
extern const char* const kPeripheryShaderNames[kPeripheryShaderCount];
// The text of one of them, or null for another name.
const char* GetPeripheryShaderText(const char* name);

// Makes the shaders, adds them to the writer and maps their names in the mapper (when given); the
// made shaders are appended to made for the caller to destroy. False, logged, on the first failure.
bool AddPeripheryShaders(SerializedFileWriter& mainData, ScriptMapper* mapper, std::vector<Shader*>& made);

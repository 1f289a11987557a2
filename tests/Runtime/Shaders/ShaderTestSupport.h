// Shared by the shader tests: the shaders folder's classes registered once, and producing shaders.
#pragma once

#include <string>

class Shader;

// Also registers the engine classes the tests need and fills the manager context's slot classes.
void EnsureShaderClassRegistered();
Shader* MakeShader();
Shader* MakeNamedShader(const std::string& name);
void DestroyLoadedShaders();

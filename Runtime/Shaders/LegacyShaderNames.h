// Old built-in shader names that content may still ask for, translated to the current names.
#pragma once

#include <cstddef>

// The current name paired with the old one; null when the name is not an old name.
const char* FindLegacyShaderName(const char* name);
size_t GetLegacyShaderNameCount();

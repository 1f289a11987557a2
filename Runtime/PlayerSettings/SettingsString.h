// The string and array types the settings managers keep their serialized data in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

// Manager data lives with the other object data.
typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemBaseObject>> SettingsString;
typedef std::vector<SettingsString, LabelAllocator<SettingsString, kMemBaseObject>> SettingsStringArray;
// The growable arrays of numbers and references.
typedef std::vector<int32_t, LabelAllocator<int32_t, kMemDynamicArray>> SettingsIntArray;

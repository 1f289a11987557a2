// Byte-wise string equality, concatenation and ASCII lower-casing of engine strings.
#pragma once

#include <string>
#include <string_view>

// Equal length and equal bytes.
bool StringEquals(std::string_view a, std::string_view b);

// A new string a + b.
std::string ConcatStrings(std::string_view a, std::string_view b);

// A to Z become a to z in place; every other byte is left as it is.
void ToLowerASCII(std::string& text);

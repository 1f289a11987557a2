// Building and taking apart "/"-separated path names; nothing here touches the disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Exactly one "/" between a and b; an empty side gives the other.
std::string AppendPathName(std::string_view a, std::string_view b);
// name + "." + extension, or name when the extension is empty.
std::string AppendPathNameExtension(std::string_view name, std::string_view extension);

// The text after the last "." of the last component; "" when it has none.
std::string GetPathNameExtension(std::string_view path);
// The path without the last component's extension (and its "."); unchanged when there is none.
std::string DeletePathNameExtension(std::string_view path);

// The text after the last "/", or the whole path.
std::string GetLastPathNameComponent(std::string_view path);
// The parent: trailing separators ignored, separators before the last component removed; "/" for a
// top-level absolute path; "" when there is no separator before the last component, for "" and "/".
std::string DeleteLastPathNameComponent(std::string_view path);

// Appends the non-empty pieces between separator characters to out, in order.
void FindSeparatedPathComponents(const char* text, size_t length, char separator, std::vector<std::string>& out);

// Drops one leading "/" unless the path is "/" alone or starts with "//".
std::string RemoveLeadingSlash(std::string_view path);

// Replace every backslash with "/" in place.
void ConvertSeparatorsToSlashes(char* text);
void ConvertSeparatorsToSlashes(std::string& text);

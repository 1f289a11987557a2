// Concatenating, joining, trimming and splitting engine strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/Strings/TempString.h"

std::string Concat(const char* a, const char* b);

// out = first, then separator only when both first and second are non-empty, then second.
void JoinWithSeparator(TempString& out, std::string_view first, std::string_view separator, std::string_view second);

// The text from the first to the last character not in `characters`; empty when all are.
std::string Trim(std::string_view text, std::string_view characters);

// Appends to out the non-empty pieces between separators. With maxParts >= 1 at most maxParts - 1
// pieces are cut and the rest of the text (separators included) is the final piece; maxParts <= 0
// means no limit.
void Split(std::string_view text, char separator, std::vector<std::string>& out, int maxParts);

// printf-style formatting into engine strings; results are cut at kMaxFormattedLength characters.
#pragma once

#include <cstdarg>
#include <string>

#include "Runtime/Core/Strings/TempString.h"

// The formatting buffer holds 10240 bytes, the terminator included.
const int kMaxFormattedLength = 10239;

void FormatStringV(std::string& out, const char* format, va_list args);
void FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatTempString(TempString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

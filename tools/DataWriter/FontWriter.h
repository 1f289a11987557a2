// Dynamic fonts over font files, for the written data: the built-in "Arial.ttf" font, whose bytes are
// DejaVu Sans of Debian's fonts-dejavu-core (located when the build is configured, read when the data
// is written, never committed), and the fonts of orvix-write-data --font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TextRenderingPrivate
{
class Font;
}

extern const char* const kBuiltinFontFile;
// The package's licence text, and the name it is written under beside the data that holds the font.
extern const char* const kBuiltinFontLicenceFile;
extern const char* const kBuiltinFontLicenceName;

// The built-in font's names and size before it sets itself up (its family is put first then).
const std::vector<std::string>& GetBuiltinFontNames();
constexpr int32_t kBuiltinFontSize = 16;

// Makes the font a dynamic font over the bytes of the file, with the names and size given. False, with
// a one-line reason in outError and the font unchanged, when the file cannot be read or FreeType does
// not open its bytes as a font. The font engine must be set up (the font class's start-up hook).
bool MakeDynamicFontFromFile(TextRenderingPrivate::Font& font, const std::string& path, const std::vector<std::string>& names,
    int32_t size, std::string& outError);

// Copies the licence text into "<dataFolder>/<kBuiltinFontLicenceName>". False, logged, on failure.
bool WriteBuiltinFontLicence(const std::string& dataFolder);

// Installed fonts through the font-service kit: the best installed match for a family with bold and
// italic wishes, and the list of every installed face, each with the file the font engine opens.
#pragma once

#include <string>
#include <vector>

namespace FontKit
{
struct Descriptor;
}

struct SystemFontInfo
{
    std::string fontName;
    std::string familyName;
    std::string styleName;
    // Empty when the platform gives no file location.
    std::string filePath;
    bool bold = false;
    bool italic = false;
};

SystemFontInfo ReadSystemFontInfo(const FontKit::Descriptor* descriptor);
// Every field empty or false when no installed face has the family; bold and italic are wishes.
SystemFontInfo FindSystemFont(const char* familyName, bool bold, bool italic);
// One record per installed face, families and their fonts in the platform's order.
std::vector<SystemFontInfo> ListSystemFonts();

// The fonts the text tests run against: a font-service configuration that installs only copies of
// DejaVu Sans, DejaVu Sans Bold and the WenQuanYi Micro Hei collection, and the bytes of those files.
#pragma once

#include <string>
#include <vector>

extern const char* const kDejaVuSansPath;
extern const char* const kDejaVuSansBoldPath;
extern const char* const kMicroHeiPath;

std::vector<unsigned char> ReadWholeFile(const std::string& path);

// Installs the configuration for its lifetime; Ok() is false (with the missing package named in the
// test's failure) when the machine lacks the font files.
class InstalledTestFonts
{
public:
    InstalledTestFonts();
    ~InstalledTestFonts();
    bool Ok() const { return m_Ok; }
    const std::string& Folder() const { return m_Folder; }

private:
    std::string m_Folder;
    bool m_Ok = false;
};

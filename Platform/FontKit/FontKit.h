// The font-service kit: descriptors of installed fonts by font name or by family and traits, a best
// installed match in which the family is mandatory, the lists of family and font names, and what a
// descriptor says about its face (file path, family, font name, style name, traits).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FontKit
{
struct Descriptor;

enum SymbolicTraits : uint32_t
{
    kTraitItalic = 1,
    kTraitBold = 2,
};

// Replaces the configuration of installed fonts with the one a configuration file describes; false
// (the old one stays) when the file cannot be read. Mainly for tests that install their own fonts.
bool UseConfigurationFile(const char* path);
// Back to the system's configuration.
void UseSystemConfiguration();

// The installed face whose font name is the name; null when none is installed.
Descriptor* CreateDescriptorWithName(const char* fontName);
// A request for a family with traits; it names no installed face until it is matched.
Descriptor* CreateDescriptorWithAttributes(const char* familyName, uint32_t symbolicTraits);
// The installed face that best fits the request. The family is mandatory (a face of another family
// is no match, null); the traits are preferences.
Descriptor* CreateMatchingDescriptor(const Descriptor* request);
void Release(Descriptor* descriptor);

// Each is false, leaving the output empty, when the descriptor lacks the attribute.
bool CopyFilePath(const Descriptor* descriptor, std::string& outPath);
bool CopyFamilyName(const Descriptor* descriptor, std::string& outName);
bool CopyFontName(const Descriptor* descriptor, std::string& outName);
bool CopyStyleName(const Descriptor* descriptor, std::string& outName);
bool CopySymbolicTraits(const Descriptor* descriptor, uint32_t& outTraits);

// Installed families, sorted by name, each once.
std::vector<std::string> FamilyNames();
// Font names of one family's installed faces, sorted.
std::vector<std::string> FontNamesForFamily(const char* familyName);
} // namespace FontKit

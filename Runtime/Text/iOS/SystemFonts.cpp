/*
 * Turns font descriptors from the platform's font kit into plain records of names, file path and
 * style flags. The search by family and the listing of installed faces both create descriptors,
 * pass them to one shared reader, and release them once the strings are copied.
 */
#include "Runtime/Text/iOS/SystemFonts.h"

#include "Platform/FontKit/FontKit.h"

SystemFontInfo ReadSystemFontInfo(const FontKit::Descriptor* descriptor)
{
    SystemFontInfo info;
    // A search without a match arrives here as null and yields the empty record.
    if (descriptor == nullptr)
        return info;
    // The path is kept whole, however long.
    FontKit::CopyFilePath(descriptor, info.filePath);
    FontKit::CopyFamilyName(descriptor, info.familyName);
    FontKit::CopyFontName(descriptor, info.fontName);
    FontKit::CopyStyleName(descriptor, info.styleName);
    uint32_t traits = 0;
    // Without traits both flags keep their default, false.
    if (FontKit::CopySymbolicTraits(descriptor, traits))
    {
        info.italic = (traits & FontKit::kTraitItalic) != 0;
        info.bold = (traits & FontKit::kTraitBold) != 0;
    }
    return info;
}

SystemFontInfo FindSystemFont(const char* familyName, bool bold, bool italic)
{
    const uint32_t traits = (italic ? FontKit::kTraitItalic : 0u) | (bold ? FontKit::kTraitBold : 0u);
    FontKit::Descriptor* request = FontKit::CreateDescriptorWithAttributes(familyName, traits);
    if (request == nullptr)
        return SystemFontInfo();
    FontKit::Descriptor* match = FontKit::CreateMatchingDescriptor(request);
    SystemFontInfo info = ReadSystemFontInfo(match);
    // info holds its own copies, so both descriptors can go before it is returned.
    FontKit::Release(match);
    FontKit::Release(request);
    return info;
}

std::vector<SystemFontInfo> ListSystemFonts()
{
    std::vector<SystemFontInfo> fonts;
    for (const std::string& family : FontKit::FamilyNames())
    {
        for (const std::string& name : FontKit::FontNamesForFamily(family.c_str()))
        {
            FontKit::Descriptor* descriptor = FontKit::CreateDescriptorWithName(name.c_str());
            if (descriptor == nullptr)
                continue;
            fonts.push_back(ReadSystemFontInfo(descriptor));
            FontKit::Release(descriptor);
        }
    }
    return fonts;
}

#include "Platform/FontKit/FontKit.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>

namespace FontKit
{
struct Descriptor
{
    FcPattern* pattern = nullptr;
};

namespace
{
FcConfig* gConfig = nullptr;

FcConfig* Config()
{
    if (gConfig == nullptr)
    {
        FcInit();
        gConfig = FcConfigReference(nullptr);
    }
    return gConfig;
}

Descriptor* Wrap(FcPattern* pattern)
{
    if (pattern == nullptr)
        return nullptr;
    Descriptor* descriptor = new Descriptor;
    descriptor->pattern = pattern;
    return descriptor;
}

bool CopyString(const Descriptor* descriptor, const char* object, std::string& out)
{
    out.clear();
    FcChar8* value = nullptr;
    if (descriptor == nullptr || FcPatternGetString(descriptor->pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return false;
    out = reinterpret_cast<const char*>(value);
    return true;
}

bool HasFamily(FcPattern* pattern, const FcChar8* family)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (value != nullptr && FcStrCmpIgnoreCase(value, family) == 0)
            return true;
    return false;
}

// Lists the installed faces that have every property of the pattern, with the objects asked.
template<class Visit>
void ListFaces(FcPattern* pattern, Visit visit)
{
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT,
        FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(Config(), pattern, objects);
    if (set != nullptr)
    {
        for (int i = 0; i < set->nfont; ++i)
            visit(set->fonts[i]);
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
}
} // namespace

bool UseConfigurationFile(const char* path)
{
    if (path == nullptr)
        return false;
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return false;
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path), FcTrue) || !FcConfigBuildFonts(config))
    {
        FcConfigDestroy(config);
        return false;
    }
    if (gConfig != nullptr)
        FcConfigDestroy(gConfig);
    gConfig = config;
    return true;
}

void UseSystemConfiguration()
{
    if (gConfig != nullptr)
        FcConfigDestroy(gConfig);
    gConfig = nullptr;
}

Descriptor* CreateDescriptorWithName(const char* fontName)
{
    if (fontName == nullptr || fontName[0] == '\0')
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(fontName));
    FcPattern* found = nullptr;
    ListFaces(pattern, [&](FcPattern* face) {
        if (found == nullptr)
        {
            FcPatternReference(face);
            found = face;
        }
    });
    FcPatternDestroy(pattern);
    return Wrap(found);
}

Descriptor* CreateDescriptorWithAttributes(const char* familyName, uint32_t symbolicTraits)
{
    if (familyName == nullptr)
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    FcPatternAddInteger(pattern, FC_WEIGHT, (symbolicTraits & kTraitBold) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (symbolicTraits & kTraitItalic) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return Wrap(pattern);
}

Descriptor* CreateMatchingDescriptor(const Descriptor* request)
{
    FcChar8* family = nullptr;
    if (request == nullptr || FcPatternGetString(request->pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return nullptr;
    FcPattern* pattern = FcPatternDuplicate(request->pattern);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    // Fontconfig always answers with some face; one lacking the family asked for is no match.
    if (match != nullptr && !HasFamily(match, family))
    {
        FcPatternDestroy(match);
        match = nullptr;
    }
    return Wrap(match);
}

void Release(Descriptor* descriptor)
{
    if (descriptor == nullptr)
        return;
    FcPatternDestroy(descriptor->pattern);
    delete descriptor;
}

bool CopyFilePath(const Descriptor* descriptor, std::string& outPath)
{
    return CopyString(descriptor, FC_FILE, outPath);
}

bool CopyFamilyName(const Descriptor* descriptor, std::string& outName)
{
    return CopyString(descriptor, FC_FAMILY, outName);
}

bool CopyFontName(const Descriptor* descriptor, std::string& outName)
{
    return CopyString(descriptor, FC_POSTSCRIPT_NAME, outName) || CopyString(descriptor, FC_FULLNAME, outName);
}

bool CopyStyleName(const Descriptor* descriptor, std::string& outName)
{
    return CopyString(descriptor, FC_STYLE, outName);
}

bool CopySymbolicTraits(const Descriptor* descriptor, uint32_t& outTraits)
{
    outTraits = 0;
    if (descriptor == nullptr)
        return false;
    int weight = 0;
    int slant = 0;
    const bool hasWeight = FcPatternGetInteger(descriptor->pattern, FC_WEIGHT, 0, &weight) == FcResultMatch;
    const bool hasSlant = FcPatternGetInteger(descriptor->pattern, FC_SLANT, 0, &slant) == FcResultMatch;
    if (!hasWeight && !hasSlant)
        return false;
    if (hasWeight && weight >= FC_WEIGHT_BOLD)
        outTraits |= kTraitBold;
    if (hasSlant && slant != FC_SLANT_ROMAN)
        outTraits |= kTraitItalic;
    return true;
}

std::vector<std::string> FamilyNames()
{
    std::set<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    ListFaces(pattern, [&](FcPattern* face) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(face, FC_FAMILY, 0, &value) == FcResultMatch && value != nullptr)
            names.insert(reinterpret_cast<const char*>(value));
    });
    FcPatternDestroy(pattern);
    return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::string> FontNamesForFamily(const char* familyName)
{
    std::vector<std::string> names;
    if (familyName == nullptr)
        return names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    ListFaces(pattern, [&](FcPattern* face) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(face, FC_POSTSCRIPT_NAME, 0, &value) == FcResultMatch && value != nullptr)
            names.push_back(reinterpret_cast<const char*>(value));
    });
    FcPatternDestroy(pattern);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
} // namespace FontKit

/*
 * Answers font queries through fontconfig, which is reached through a table of functions loaded at
 * run time. A query builds an FcPattern, lists or matches it against the shared gConfig, and hands
 * back a Descriptor that owns one pattern reference until Release drops it. Entry points that can
 * be the first use test GetFontconfigFunctions for null before calling Fc(), while those that take
 * a descriptor or find gConfig set rely on the table having been loaded already. gConfig has no
 * lock here, so switching the configuration must not overlap other calls.
 */
#include "Platform/FontKit/FontKit.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>

#include "Platform/KitLoader/KitLibrary.h"

namespace FontKit
{
struct Descriptor
{
    // One owned reference: Wrap takes it over and Release gives it back.
    FcPattern* pattern = nullptr;
};

namespace
{
// fontconfig is opened by the first font lookup: a program that never looks a font up never loads
// it or reads the font configuration.
#define ORVIX_FONTKIT_FUNCTIONS(X) \
    X(FcConfigBuildFonts) X(FcConfigCreate) X(FcConfigDestroy) X(FcConfigParseAndLoad) X(FcConfigReference) X(FcConfigSubstitute) \
    X(FcDefaultSubstitute) X(FcFontList) X(FcFontMatch) X(FcFontSetDestroy) X(FcInit) X(FcObjectSetBuild) \
    X(FcObjectSetDestroy) X(FcPatternAddInteger) X(FcPatternAddString) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternDuplicate) \
    X(FcPatternGetInteger) X(FcPatternGetString) X(FcPatternReference) X(FcStrCmpIgnoreCase)
struct FontconfigFunctions
{
    ORVIX_FONTKIT_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
};

// Null when fontconfig cannot be opened (logged once).
const FontconfigFunctions* GetFontconfigFunctions()
{
    static const char* const kFileNames[] = { "libfontconfig.so.1" };
    // The members and the names expand from the same list, so they agree in order and count; a new
    // fontconfig function is added to the list alone.
    static const char* const kFunctionNames[] = { ORVIX_FONTKIT_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
    return OpenKitLibraryOnce<FontconfigFunctions>("Font service", kFileNames, kFunctionNames);
}
#undef ORVIX_FONTKIT_FUNCTIONS

// Only once a descriptor, a configuration or a guarded entry point needed the table.
const FontconfigFunctions& Fc()
{
    return *GetFontconfigFunctions();
}

// Holds one reference to the configuration in use; null means the system's one has not been asked
// for yet.
FcConfig* gConfig = nullptr;

FcConfig* Config()
{
    if (gConfig == nullptr)
    {
        Fc().FcInit();
        // With null, fontconfig returns its current configuration with a reference added, so a
        // later FcConfigDestroy drops just that reference.
        gConfig = Fc().FcConfigReference(nullptr);
    }
    return gConfig;
}

// Takes over the caller's reference. A null pattern gives a null descriptor, so lookups can pass
// their result straight through.
Descriptor* Wrap(FcPattern* pattern)
{
    if (pattern == nullptr)
        return nullptr;
    Descriptor* descriptor = new Descriptor;
    descriptor->pattern = pattern;
    return descriptor;
}

// Reads the first value of the property. Fontconfig hands out a pointer into the pattern, so the
// text is copied to outlive the descriptor.
bool CopyString(const Descriptor* descriptor, const char* object, std::string& out)
{
    out.clear();
    FcChar8* value = nullptr;
    if (descriptor == nullptr || Fc().FcPatternGetString(descriptor->pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return false;
    out = reinterpret_cast<const char*>(value);
    return true;
}

// A face can carry several family names, so each is compared, ignoring case: with "Alpha" and
// "Alpha Light", asking for "alpha light" succeeds at i = 1. The loop ends when the index runs
// past the last value.
bool HasFamily(FcPattern* pattern, const FcChar8* family)
{
    FcChar8* value = nullptr;
    for (int i = 0; Fc().FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (value != nullptr && Fc().FcStrCmpIgnoreCase(value, family) == 0)
            return true;
    return false;
}

// Lists the installed faces that have every property of the pattern, with the objects asked.
template<class Visit>
void ListFaces(FcPattern* pattern, Visit visit)
{
    // Listed faces carry just the properties named here, so one missing from this list could not
    // be read from a descriptor made by CreateDescriptorWithName. The null ends the variable
    // argument list.
    FcObjectSet* objects = Fc().FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT,
        FC_SLANT, nullptr);
    FcFontSet* set = Fc().FcFontList(Config(), pattern, objects);
    if (set != nullptr)
    {
        for (int i = 0; i < set->nfont; ++i)
            visit(set->fonts[i]);
        // This drops the set's faces as well; a visitor that keeps one must take its own reference
        // first.
        Fc().FcFontSetDestroy(set);
    }
    Fc().FcObjectSetDestroy(objects);
}
} // namespace

bool UseConfigurationFile(const char* path)
{
    if (path == nullptr || GetFontconfigFunctions() == nullptr)
        return false;
    // The new configuration is built completely before gConfig is touched, so a failure leaves the
    // old one in use.
    FcConfig* config = Fc().FcConfigCreate();
    if (config == nullptr)
        return false;
    if (!Fc().FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path), FcTrue) || !Fc().FcConfigBuildFonts(config))
    {
        Fc().FcConfigDestroy(config);
        return false;
    }
    if (gConfig != nullptr)
        Fc().FcConfigDestroy(gConfig);
    gConfig = config;
    return true;
}

void UseSystemConfiguration()
{
    // A set gConfig implies that the table is loaded, so Fc() needs no test. The next Config()
    // call fetches the system's configuration again.
    if (gConfig != nullptr)
        Fc().FcConfigDestroy(gConfig);
    gConfig = nullptr;
}

Descriptor* CreateDescriptorWithName(const char* fontName)
{
    if (fontName == nullptr || fontName[0] == '\0' || GetFontconfigFunctions() == nullptr)
        return nullptr;
    FcPattern* pattern = Fc().FcPatternCreate();
    Fc().FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(fontName));
    FcPattern* found = nullptr;
    ListFaces(pattern, [&](FcPattern* face) {
        // Several faces may share the name; the first one listed wins.
        if (found == nullptr)
        {
            // Without this reference the face would die with the font set when ListFaces returns.
            Fc().FcPatternReference(face);
            found = face;
        }
    });
    Fc().FcPatternDestroy(pattern);
    return Wrap(found);
}

Descriptor* CreateDescriptorWithAttributes(const char* familyName, uint32_t symbolicTraits)
{
    if (familyName == nullptr || GetFontconfigFunctions() == nullptr)
        return nullptr;
    FcPattern* pattern = Fc().FcPatternCreate();
    Fc().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    // Both properties are set even when a trait is absent, so traits of 0 ask for a regular, roman
    // face rather than leaving them open.
    Fc().FcPatternAddInteger(pattern, FC_WEIGHT, (symbolicTraits & kTraitBold) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    Fc().FcPatternAddInteger(pattern, FC_SLANT, (symbolicTraits & kTraitItalic) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return Wrap(pattern);
}

Descriptor* CreateMatchingDescriptor(const Descriptor* request)
{
    // This pointer stays valid and keeps the caller's family, since the substitutions below edit a
    // duplicate and not the request.
    FcChar8* family = nullptr;
    if (request == nullptr || Fc().FcPatternGetString(request->pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return nullptr;
    FcPattern* pattern = Fc().FcPatternDuplicate(request->pattern);
    // Fontconfig needs both substitutions before a match, the configuration's rules first and then
    // the defaults. They may add other families to the pattern, which is why the result is checked
    // against the family requested.
    Fc().FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    Fc().FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = Fc().FcFontMatch(Config(), pattern, &result);
    Fc().FcPatternDestroy(pattern);
    // Fontconfig always answers with some face; one lacking the family asked for is no match.
    if (match != nullptr && !HasFamily(match, family))
    {
        Fc().FcPatternDestroy(match);
        match = nullptr;
    }
    return Wrap(match);
}

void Release(Descriptor* descriptor)
{
    if (descriptor == nullptr)
        return;
    Fc().FcPatternDestroy(descriptor->pattern);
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
    // Faces without a PostScript name fall back to their full name; CopyString clears the output
    // at each attempt.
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
    const bool hasWeight = Fc().FcPatternGetInteger(descriptor->pattern, FC_WEIGHT, 0, &weight) == FcResultMatch;
    const bool hasSlant = Fc().FcPatternGetInteger(descriptor->pattern, FC_SLANT, 0, &slant) == FcResultMatch;
    // One of the two properties is enough for an answer; the missing one leaves its trait unset.
    if (!hasWeight && !hasSlant)
        return false;
    // Heavier weights count as bold too, while a demibold face, below FC_WEIGHT_BOLD, does not.
    if (hasWeight && weight >= FC_WEIGHT_BOLD)
        outTraits |= kTraitBold;
    // An oblique face is reported as italic as well.
    if (hasSlant && slant != FC_SLANT_ROMAN)
        outTraits |= kTraitItalic;
    return true;
}

std::vector<std::string> FamilyNames()
{
    // The set both sorts the names and merges the faces that share a family.
    std::set<std::string> names;
    if (GetFontconfigFunctions() == nullptr)
        return std::vector<std::string>();
    // An empty pattern demands no property, so it lists every installed face.
    FcPattern* pattern = Fc().FcPatternCreate();
    ListFaces(pattern, [&](FcPattern* face) {
        FcChar8* value = nullptr;
        if (Fc().FcPatternGetString(face, FC_FAMILY, 0, &value) == FcResultMatch && value != nullptr)
            names.insert(reinterpret_cast<const char*>(value));
    });
    Fc().FcPatternDestroy(pattern);
    return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::string> FontNamesForFamily(const char* familyName)
{
    std::vector<std::string> names;
    if (familyName == nullptr || GetFontconfigFunctions() == nullptr)
        return names;
    FcPattern* pattern = Fc().FcPatternCreate();
    Fc().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    ListFaces(pattern, [&](FcPattern* face) {
        FcChar8* value = nullptr;
        // Faces without a PostScript name are left out, with no fallback to the full name as in
        // CopyFontName.
        if (Fc().FcPatternGetString(face, FC_POSTSCRIPT_NAME, 0, &value) == FcResultMatch && value != nullptr)
            names.push_back(reinterpret_cast<const char*>(value));
    });
    Fc().FcPatternDestroy(pattern);
    // Sorting comes first because std::unique removes only neighbouring duplicates.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
} // namespace FontKit

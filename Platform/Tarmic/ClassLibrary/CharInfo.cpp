// Lookups in the generated character tables: a binary search over the category runs and over the
// sorted case mappings.
#include "Platform/Tarmic/ClassLibrary/CharInfo.h"

#include <algorithm>
#include <iterator>

namespace System
{
    namespace
    {
        // A run of code units of one category, from `first` up to the next run's first.
        struct CategoryRun
        {
            uint16_t first;
            uint8_t category;
        };

        struct CaseMapping
        {
            uint16_t code;
            uint16_t upper;
            uint16_t lower;
        };

#include "CharTables.inc"

        const CaseMapping* FindMapping(char16_t c)
        {
            const CaseMapping* end = std::end(kCaseMappings);
            const CaseMapping* found = std::lower_bound(std::begin(kCaseMappings), end, c,
                [](const CaseMapping& mapping, char16_t code) { return mapping.code < code; });
            return found != end && found->code == c ? found : nullptr;
        }
    }

    UnicodeCategory CharGetUnicodeCategory(char16_t c)
    {
        const CategoryRun* after = std::upper_bound(std::begin(kCategoryRuns), std::end(kCategoryRuns), c,
            [](char16_t code, const CategoryRun& run) { return code < run.first; });
        // The first run starts at 0, so every code unit has a run before the one found.
        return static_cast<UnicodeCategory>(std::prev(after)->category);
    }

    bool CharIsLetter(char16_t c) { return CharGetUnicodeCategory(c) <= UnicodeCategory::OtherLetter; }
    bool CharIsUpper(char16_t c) { return CharGetUnicodeCategory(c) == UnicodeCategory::UppercaseLetter; }
    bool CharIsLower(char16_t c) { return CharGetUnicodeCategory(c) == UnicodeCategory::LowercaseLetter; }

    char16_t CharToUpperInvariant(char16_t c)
    {
        const CaseMapping* mapping = FindMapping(c);
        return mapping != nullptr ? static_cast<char16_t>(mapping->upper) : c;
    }

    char16_t CharToLowerInvariant(char16_t c)
    {
        const CaseMapping* mapping = FindMapping(c);
        return mapping != nullptr ? static_cast<char16_t>(mapping->lower) : c;
    }
}

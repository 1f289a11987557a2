// Char's general categories and invariant simple case mappings, read from the generated tables:
// single characters, characters inside the database's First/Last ranges, unassigned code points
// and surrogates.
#include <gtest/gtest.h>

#include "Platform/Tarmic/ClassLibrary/CharInfo.h"

namespace
{
    using System::UnicodeCategory;

    // Compares the category lookup with a fixed table, then checks that the letter and case
    // predicates agree with it for a title-case letter and a digit.
    TEST(TarmicCharInfo, CategoriesCoverSinglesRangesAndGaps)
    {
        struct Row
        {
            char16_t c;
            UnicodeCategory category;
        };
        const Row rows[] = {
            { u'\0', UnicodeCategory::Control },
            { u'A', UnicodeCategory::UppercaseLetter },
            { u'z', UnicodeCategory::LowercaseLetter },
            { u'\u01C5', UnicodeCategory::TitlecaseLetter },
            { u'\u02B0', UnicodeCategory::ModifierLetter },
            { u'\u4E2D', UnicodeCategory::OtherLetter },
            { u'\u3400', UnicodeCategory::OtherLetter },
            { u'\uAC01', UnicodeCategory::OtherLetter },
            { u'5', UnicodeCategory::DecimalDigitNumber },
            { u' ', UnicodeCategory::SpaceSeparator },
            { u'\'', UnicodeCategory::OtherPunctuation },
            { u'-', UnicodeCategory::DashPunctuation },
            { u'\u0301', UnicodeCategory::NonSpacingMark },
            { u'\u20AC', UnicodeCategory::CurrencySymbol },
            { u'\u0378', UnicodeCategory::OtherNotAssigned },
            { static_cast<char16_t>(0xD800), UnicodeCategory::Surrogate },
            { static_cast<char16_t>(0xDFFF), UnicodeCategory::Surrogate },
            { u'\uE000', UnicodeCategory::PrivateUse },
            { u'\uFFFF', UnicodeCategory::OtherNotAssigned },
        };
        // The cast to int makes a failing row print its code point as a hex number instead of a
        // character.
        for (const Row& row : rows)
            EXPECT_EQ(System::CharGetUnicodeCategory(row.c), row.category) << std::hex << static_cast<int>(row.c);
        // Title case counts as a letter even though both case predicates below reject it.
        EXPECT_TRUE(System::CharIsLetter(u'\u01C5'));
        EXPECT_FALSE(System::CharIsLetter(u'5'));
        EXPECT_FALSE(System::CharIsUpper(u'\u01C5')) << "title case is neither upper nor lower";
        EXPECT_FALSE(System::CharIsLower(u'\u01C5'));
    }

    TEST(TarmicCharInfo, CaseMappingsAreTheInvariantSimpleOnes)
    {
        struct Row
        {
            char16_t c;
            char16_t upper;
            char16_t lower;
        };
        // Each row is the input, its upper case and its lower case. U+01C5 changes in both
        // directions, to U+01C4 and to U+01C6, so neither mapping may assume its input is already
        // in one of the two cases.
        const Row rows[] = {
            { u'a', u'A', u'a' },
            { u'Q', u'Q', u'q' },
            { u'\u00E9', u'\u00C9', u'\u00E9' },
            { u'\u03C3', u'\u03A3', u'\u03C3' },
            { u'\u0436', u'\u0416', u'\u0436' },
            // No single-character upper case: unchanged.
            { u'\u00DF', u'\u00DF', u'\u00DF' },
            { u'\u01C5', u'\u01C4', u'\u01C6' },
            // The dotted capital I lowers to a plain i, whatever the culture.
            { u'\u0130', u'\u0130', u'i' },
            { u'5', u'5', u'5' },
            { u'\u4E2D', u'\u4E2D', u'\u4E2D' },
        };
        for (const Row& row : rows)
        {
            // Both mappings run on each row, so characters already in the requested case, or
            // without case such as 5, are shown to come back unchanged.
            EXPECT_EQ(System::CharToUpperInvariant(row.c), row.upper) << std::hex << static_cast<int>(row.c);
            EXPECT_EQ(System::CharToLowerInvariant(row.c), row.lower) << std::hex << static_cast<int>(row.c);
        }
    }
}

// The methods of System.Char that need the Unicode character database: general categories and the
// invariant simple case mappings of UTF-16 code units (surrogates answer Surrogate and map to
// themselves). The tables are generated at build time from UnicodeData.txt.
#pragma once

#include <cstdint>

namespace System
{
    enum class UnicodeCategory : int32_t
    {
        UppercaseLetter = 0,
        LowercaseLetter = 1,
        TitlecaseLetter = 2,
        ModifierLetter = 3,
        OtherLetter = 4,
        NonSpacingMark = 5,
        SpacingCombiningMark = 6,
        EnclosingMark = 7,
        DecimalDigitNumber = 8,
        LetterNumber = 9,
        OtherNumber = 10,
        SpaceSeparator = 11,
        LineSeparator = 12,
        ParagraphSeparator = 13,
        Control = 14,
        Format = 15,
        Surrogate = 16,
        PrivateUse = 17,
        ConnectorPunctuation = 18,
        DashPunctuation = 19,
        OpenPunctuation = 20,
        ClosePunctuation = 21,
        InitialQuotePunctuation = 22,
        FinalQuotePunctuation = 23,
        OtherPunctuation = 24,
        MathSymbol = 25,
        CurrencySymbol = 26,
        ModifierSymbol = 27,
        OtherSymbol = 28,
        OtherNotAssigned = 29,
    };

    UnicodeCategory CharGetUnicodeCategory(char16_t c);
    // Lu, Ll, Lt, Lm or Lo.
    bool CharIsLetter(char16_t c);
    bool CharIsUpper(char16_t c);
    bool CharIsLower(char16_t c);
    char16_t CharToUpperInvariant(char16_t c);
    char16_t CharToLowerInvariant(char16_t c);
}

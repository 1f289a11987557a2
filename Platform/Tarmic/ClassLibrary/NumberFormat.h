// Invariant-culture number text: formatting and parsing that never consults the process locale.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace Tarmic
{
    std::string FormatInt64(int64_t value);
    std::string FormatUInt64(uint64_t value);
    // General format with the given number of significant digits: fixed notation unless the
    // exponent is below -5 or at least the precision ("1E+15", "1.5E-07"), trailing zeros dropped.
    std::string FormatGeneral(double value, int significantDigits);
    // The default texts: 7 significant digits for single precision, 15 for double precision.
    std::string FormatSingle(float value);
    std::string FormatDouble(double value);
    // Standard formats "G[n]", "F[n]", "N[n]", "E[n]", "D[n]" (integers), "R", and simple custom
    // patterns of '0', '#', '.' and ','. Unknown formats raise FormatException.
    std::string FormatWithPattern(double value, bool isInteger, int64_t integerValue, const std::string& format, bool isSingle);

    // Invariant parsing: surrounding white space, an optional sign; FormatException on bad text,
    // OverflowException when the value does not fit.
    int32_t ParseInt32(const TarmicString* text);
    double ParseDouble(const TarmicString* text);
    float ParseSingle(const TarmicString* text);
    bool TryParseInt32(const std::string& text, int32_t& value);
    bool TryParseDouble(const std::string& text, double& value);

    // ToString, ToString(format), Equals and GetHashCode of a primitive class.
    template<class T>
    void AddPrimitiveMethods(ClassBuilder& b);
}

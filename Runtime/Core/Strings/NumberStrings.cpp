// Number parsing and printing.
#include "Runtime/Core/Strings/NumberStrings.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Converts decimal text to numbers and back, giving 0 for null or for text that does not start
// with a number.
int StringToInt(const char* text)
{
    if (text == nullptr)
        return 0;
    // atol's long is 32 bits on the original targets; clamp so 64-bit hosts give the same answers.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

std::string IntToString(int value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    return std::string(buffer);
}

// Skips no leading spaces and reads no exponent; parsing ends at the first character that does not
// fit. "-1.5e3" gives -1.5 with 4 characters consumed.
float ParseSimpleFloat(const char* text, int* outConsumed)
{
    if (text == nullptr)
    {
        if (outConsumed != nullptr)
            *outConsumed = 0;
        return 0.0f;
    }

    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    // Summed in double and narrowed once at the end, which keeps rounding errors of the digit
    // steps small.
    double sum = 0.0;
    for (; *p >= '0' && *p <= '9'; ++p)
        sum = sum * 10.0 + (*p - '0');

    if (*p == '.')
    {
        ++p;
        double factor = 0.1;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            sum += (*p - '0') * factor;
            factor *= 0.1;
        }
    }

    // Signs and the point count too, so "-" alone reports 1 consumed without any digit read.
    if (outConsumed != nullptr)
        *outConsumed = static_cast<int>(p - text);
    return static_cast<float>(negative ? -sum : sum);
}

/*
 * Turns markup such as "<b>hi</b>" into a list of FormatChange records ordered by position, and
 * applies such records to a stack of formats. ParseRichText walks the text once: MatchTag
 * recognises a tag at "<", ReadValue and ReadQuadAttributes collect what follows its name, and
 * TagsNest then accepts or rejects the list as a whole. Afterwards a caller such as the layout
 * engine hands the records in list order to ApplyFormatChange, which pushes or pops. Nothing is
 * kept between calls: the list and the stack belong to the caller.
 */
#include "Runtime/Text/RichText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "Runtime/Core/Color/ColorString.h"

namespace
{
// The search order is also the code of a match.
enum TagCode : int32_t
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    // These four carry meaning inside a quad tag. They must stay consecutive and in this order,
    // because ReadQuadAttributes picks the target field by code - kTagX.
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount,
    kTagNone = -1,
};

const char* const kTagNames[kTagCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
// Indexed by TagCode like the names above, so enum, names and bits must change together. A zero
// marks a name that is an attribute and not a tag of its own.
const uint32_t kTagBits[kTagCount] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatQuad, 0, 0, 0, 0};

// Looks at the low byte alone and folds A to Z, so 'B' (0x42) compares equal to 'b' (0x62).
inline uint32_t FoldedLow8(uint16_t c)
{
    uint32_t low = c & 0xFFu;
    if (low >= 'A' && low <= 'Z')
        low += 'a' - 'A';
    return low;
}

// True when the name's letters stand at position; the character after it is not examined.
bool NameAt(const uint16_t* text, int32_t length, int32_t position, const char* name, int32_t nameLength)
{
    if (position < 0 || nameLength > length - position)
        return false;
    for (int32_t i = 0; i < nameLength; ++i)
        if (FoldedLow8(text[position + i]) != static_cast<uint8_t>(name[i]))
            return false;
    return true;
}

struct TagMatch
{
    int32_t code = kTagNone;
    bool closing = false;
    // The character after the name.
    int32_t next = 0;
};

// Tries the names in table order against what follows the "<" at position. Without an accepted
// name the code stays kTagNone. That includes a name that ends the text: "<b" with nothing after
// it is plain text.
TagMatch MatchTag(const uint16_t* text, int32_t length, int32_t position)
{
    TagMatch match;
    if (position + 1 >= length)
        return match;
    const bool closing = text[position + 1] == '/';
    const int32_t nameStart = closing ? position + 2 : position + 1;
    for (int32_t code = 0; code < kTagCount; ++code)
    {
        const int32_t nameLength = static_cast<int32_t>(std::char_traits<char>::length(kTagNames[code]));
        // The name must be followed by a deciding character.
        if (nameStart + nameLength >= length || !NameAt(text, length, nameStart, kTagNames[code], nameLength))
            continue;
        const uint16_t follow = text[nameStart + nameLength];
        // The character after the name keeps "<bold>" from matching "b", as 'o' is not accepted. A
        // closing tag takes no value, and a space may follow "quad" alone, because its attributes
        // come after it.
        const bool accepted = (follow == '=' && !closing) || follow == '>' || (code == kTagQuad && follow == ' ');
        if (!accepted)
            continue;
        match.code = code;
        match.closing = closing;
        match.next = nameStart + nameLength;
        return match;
    }
    return match;
}

// Reads the value after the "=" at equalsPosition; returns the position of the character that ended
// it (the length of the text when it ran to the end).
int32_t ReadValue(const uint16_t* text, int32_t length, int32_t equalsPosition, bool inQuad, std::string& outValue)
{
    outValue.clear();
    int32_t position = equalsPosition + 1;
    while (position < length && text[position] != '>' && !(inQuad && text[position] == ' '))
    {
        outValue.push_back(static_cast<char>(text[position] & 0xFFu));
        ++position;
    }
    // One matching pair of quotes is dropped, so a quoted red of five characters becomes the three
    // letters. The minimum of three leaves a bare pair of quotes as it is. The loop above does not
    // look at quotes, so a '>' between them still ends the value.
    if (outValue.size() >= 3 && outValue.front() == outValue.back() && (outValue.front() == '\'' || outValue.front() == '"'))
        outValue = outValue.substr(1, outValue.size() - 2);
    return position;
}

// The value's leading decimal integer, 0 without one, saturated to 32 bits.
int32_t LeadingInteger(const std::string& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    int64_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    {
        magnitude = magnitude * 10 + (value[i] - '0');
        // The cap is one above INT32_MAX so that -2147483648 comes out exactly; a positive value
        // at the cap is brought down to INT32_MAX below. Capping in each round also keeps long
        // digit strings from overflowing 64 bits.
        if (magnitude > int64_t(INT32_MAX) + 1)
            magnitude = int64_t(INT32_MAX) + 1;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(signedValue);
}

// Leaves the field alone when no number can be read, so a quad keeps its defaults of 0 for x and y
// and 1 for width and height.
void ReadFloat(const std::string& value, float& field)
{
    if (value.empty())
        return;
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(value.c_str(), &end);
    if (end != value.c_str())
        field = parsed;
}

void ReadColor(const std::string& value, ColorRGBA32& outColor)
{
    if (!ParseColorString(value.c_str(), outColor))
        outColor = ColorRGBA32(255, 255, 255, 255);
}

// Reads a quad's attributes from position up to ">" or the end; returns where reading stopped.
int32_t ReadQuadAttributes(const uint16_t* text, int32_t length, int32_t position, FormatChange& change)
{
    std::string value;
    while (position < length && text[position] != '>')
    {
        int32_t code = kTagNone;
        int32_t nameLength = 0;
        for (int32_t candidate = 0; candidate < kTagCount; ++candidate)
        {
            const int32_t candidateLength = static_cast<int32_t>(std::char_traits<char>::length(kTagNames[candidate]));
            // The "=" must follow the name directly: "width =2" matches nothing and is skipped
            // character by character.
            if (position + candidateLength < length && NameAt(text, length, position, kTagNames[candidate], candidateLength) &&
                text[position + candidateLength] == '=')
            {
                code = candidate;
                nameLength = candidateLength;
                break;
            }
        }
        if (code == kTagNone)
        {
            ++position;
            continue;
        }
        const int32_t equals = position + nameLength;
        switch (code)
        {
        case kTagColor:
            position = ReadValue(text, length, equals, true, value);
            change.flags |= kFormatColor;
            ReadColor(value, change.color);
            break;
        case kTagSize:
            position = ReadValue(text, length, equals, true, value);
            change.flags |= kFormatSize;
            change.size = LeadingInteger(value);
            break;
        case kTagMaterial:
            position = ReadValue(text, length, equals, true, value);
            change.flags |= kFormatMaterial;
            change.material = LeadingInteger(value);
            break;
        case kTagX:
        case kTagY:
        case kTagWidth:
        case kTagHeight:
        {
            position = ReadValue(text, length, equals, true, value);
            float* fields[] = {&change.quadX, &change.quadY, &change.quadWidth, &change.quadHeight};
            // kTagWidth - kTagX is 2 and picks quadWidth. These attributes set no flag of their
            // own; kFormatQuad tells the layout to read them.
            ReadFloat(value, *fields[code - kTagX]);
            break;
        }
        default:
            // The other names mean nothing inside a quad. Moving to the "=" steps past the name,
            // so the loop still advances.
            position = equals;
            break;
        }
    }
    return position;
}

// Keeps the flags of the open tags on a stack and wants each closing record to match the last one
// opened. "<b><i></b>" fails because 1 meets 2 on top, and an unclosed tag fails at the end. An
// attribute name used as a tag has the closing bit alone, which leaves 0 and matches no opening
// flags, so "<x>" rejects the markup too.
bool TagsNest(const std::vector<FormatChange>& changes)
{
    std::vector<uint32_t> open;
    for (const FormatChange& change : changes)
    {
        if ((change.flags & kFormatClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~uint32_t(kFormatClosing)))
            return false;
        open.pop_back();
    }
    return open.empty();
}
} // namespace

void ParseRichText(const uint16_t* text, int32_t length, std::vector<FormatChange>& outChanges)
{
    outChanges.clear();
    if (text == nullptr || length <= 0)
        return;
    std::string value;
    int32_t position = 0;
    while (position < length)
    {
        if (text[position] != '<')
        {
            ++position;
            continue;
        }
        const TagMatch match = MatchTag(text, length, position);
        if (match.code == kTagNone)
        {
            ++position;
            continue;
        }
        FormatChange change;
        change.startPosition = position;
        int32_t stop = match.next;
        if (match.closing)
            change.flags = kFormatClosing | kTagBits[match.code];
        else
        {
            // An attribute name used as a tag keeps the closing bit alone.
            change.flags = kTagBits[match.code] != 0 ? kTagBits[match.code] : uint32_t(kFormatClosing);
            const bool hasValue = text[match.next] == '=';
            switch (match.code)
            {
            case kTagColor:
                if (hasValue)
                {
                    stop = ReadValue(text, length, match.next, false, value);
                    ReadColor(value, change.color);
                }
                break;
            case kTagSize:
            case kTagMaterial:
                if (hasValue)
                {
                    stop = ReadValue(text, length, match.next, false, value);
                    (match.code == kTagSize ? change.size : change.material) = LeadingInteger(value);
                }
                break;
            case kTagQuad:
                stop = ReadQuadAttributes(text, length, match.next, change);
                break;
            case kTagBold:
            case kTagItalic:
                break;
            default:
                if (hasValue)
                    stop = ReadValue(text, length, match.next, false, value);
                break;
            }
        }
        // A value cut off by the end of the text stops at length, one past the last character. For
        // "<b>" at 0, stop is 2 and the length becomes 3.
        const int32_t last = stop < length ? stop : length - 1;
        change.length = last - position + 1;
        outChanges.push_back(change);
        // A record of length 0 at the same start closes the quad at once. It copies the flags,
        // colour or size bits included, because TagsNest compares them whole.
        if (match.code == kTagQuad && !match.closing)
        {
            FormatChange closing = change;
            closing.flags |= kFormatClosing;
            closing.length = 0;
            outChanges.push_back(closing);
        }
        // Scanning resumes behind the tag, so starts never decrease along the list; the layout
        // engine relies on that order.
        position = last + 1;
    }
    if (!TagsNest(outChanges))
        outChanges.clear();
}

void ApplyFormatChange(std::vector<TextFormat>& stack, const FormatChange& change)
{
    if ((change.flags & kFormatClosing) != 0)
    {
        // The last entry stays, so a stack that began with one format can be read through back()
        // at any time.
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    // What the tag does not set is inherited: a size tag inside bold text keeps style 1. Styles
    // add up, so italic inside bold gives 3.
    TextFormat format = stack.empty() ? TextFormat() : stack.back();
    if ((change.flags & kFormatBold) != 0)
        format.style |= 1;
    if ((change.flags & kFormatItalic) != 0)
        format.style |= 2;
    if ((change.flags & kFormatColor) != 0)
        format.color = change.color;
    if ((change.flags & kFormatSize) != 0)
        format.size = change.size;
    if ((change.flags & kFormatMaterial) != 0)
        format.material = change.material;
    stack.push_back(format);
}

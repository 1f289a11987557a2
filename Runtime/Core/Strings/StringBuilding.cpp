// Concatenating, joining, trimming and splitting.
#include "Runtime/Core/Strings/StringBuilding.h"

std::string Concat(const char* a, const char* b)
{
    std::string result(a != nullptr ? a : "");
    result += (b != nullptr ? b : "");
    return result;
}

void JoinWithSeparator(TempString& out, std::string_view first, std::string_view separator, std::string_view second)
{
    out.assign(first.data(), first.size());
    if (!first.empty() && !second.empty())
        out.append(separator.data(), separator.size());
    out.append(second.data(), second.size());
}

std::string Trim(std::string_view text, std::string_view characters)
{
    const size_t begin = text.find_first_not_of(characters);
    if (begin == std::string_view::npos)
        return std::string();
    const size_t end = text.find_last_not_of(characters);
    return std::string(text.substr(begin, end - begin + 1));
}

void Split(std::string_view text, char separator, std::vector<std::string>& out, int maxParts)
{
    int pieces = 0;
    size_t position = 0;
    for (;;)
    {
        // Empty pieces are skipped and do not count towards maxParts.
        while (position < text.size() && text[position] == separator)
            ++position;
        if (position >= text.size())
            return;
        if (maxParts >= 1 && pieces == maxParts - 1)
        {
            out.emplace_back(text.substr(position));
            return;
        }
        size_t end = text.find(separator, position);
        if (end == std::string_view::npos)
            end = text.size();
        out.emplace_back(text.substr(position, end - position));
        ++pieces;
        position = end;
    }
}

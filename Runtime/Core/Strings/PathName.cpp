// Path-name building and splitting.
#include "Runtime/Core/Strings/PathName.h"

#include <algorithm>

std::string AppendPathName(std::string_view a, std::string_view b)
{
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);

    std::string result(a);
    const bool aEnds = a.back() == '/';
    const bool bStarts = b.front() == '/';
    if (aEnds && bStarts)
        result.append(b.substr(1));
    else if (!aEnds && !bStarts)
        result.append("/").append(b);
    else
        result.append(b);
    return result;
}

std::string AppendPathNameExtension(std::string_view name, std::string_view extension)
{
    std::string result(name);
    if (!extension.empty())
        result.append(".").append(extension);
    return result;
}

namespace
{
    // Position of the "." that starts the last component's extension, or npos.
    size_t FindExtensionDot(std::string_view path)
    {
        const size_t dot = path.find_last_of("./");
        if (dot == std::string_view::npos || path[dot] != '.')
            return std::string_view::npos;
        return dot;
    }
}

std::string GetPathNameExtension(std::string_view path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string DeletePathNameExtension(std::string_view path)
{
    const size_t dot = FindExtensionDot(path);
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string GetLastPathNameComponent(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DeleteLastPathNameComponent(std::string_view path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return std::string();

    size_t separator = path.rfind('/', end - 1);
    if (separator == std::string_view::npos)
        return std::string();
    while (separator > 0 && path[separator - 1] == '/')
        --separator;
    if (separator == 0)
        return std::string("/");
    return std::string(path.substr(0, separator));
}

void FindSeparatedPathComponents(const char* text, size_t length, char separator, std::vector<std::string>& out)
{
    if (text == nullptr)
        return;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                out.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
}

std::string RemoveLeadingSlash(std::string_view path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        return std::string(path.substr(1));
    return std::string(path);
}

void ConvertSeparatorsToSlashes(char* text)
{
    if (text == nullptr)
        return;
    for (char* p = text; *p != '\0'; ++p)
    {
        if (*p == '\\')
            *p = '/';
    }
}

void ConvertSeparatorsToSlashes(std::string& text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
}

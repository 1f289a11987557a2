// Root stripping and normalisation of foreign paths.
#include "Runtime/Core/Strings/PathNormalization.h"

#include <vector>

#include "Runtime/Core/Strings/PathName.h"

namespace
{
    // Removes the root made of `count` components, searching for the first "/" from `offset` on:
    // the text before the "/" that ends the last component goes. When a component has no "/" after it,
    // everything before that component goes instead.
    void SkipRootComponents(std::string& path, size_t offset, int count)
    {
        size_t componentStart = path.rfind('/', offset == 0 ? 0 : offset - 1);
        componentStart = componentStart == std::string::npos ? 0 : componentStart + 1;

        size_t slash = path.find('/', offset);
        for (int i = 1; i < count && slash != std::string::npos; ++i)
        {
            componentStart = slash + 1;
            slash = path.find('/', slash + 1);
        }
        if (slash == std::string::npos)
            path.erase(0, componentStart);
        else
            path.erase(0, slash);
    }
}

std::string StripPathRoot(std::string_view input)
{
    std::string path(input);
    ConvertSeparatorsToSlashes(path);

    if (path.compare(0, 4, "//?/") == 0)
    {
        if (path.compare(4, 4, "UNC/") == 0)
            SkipRootComponents(path, 9, 2);
        else
            SkipRootComponents(path, 5, path.find(':', 4) == std::string::npos ? 2 : 1);
    }
    if (path.compare(0, 4, "//./") == 0)
        SkipRootComponents(path, 5, 1);
    if (path.compare(0, 2, "//") == 0)
        SkipRootComponents(path, 3, 2);

    const size_t colon = path.find(':');
    if (colon != std::string::npos)
        path.erase(0, colon + 1);
    return path;
}

std::string NormalizePathName(std::string_view input, bool relative)
{
    std::string path = StripPathRoot(input);
    for (size_t doubled = path.find("//"); doubled != std::string::npos; doubled = path.find("//", doubled))
        path.erase(doubled, 1);

    const bool startsWithSlash = !path.empty() && path.front() == '/';
    const bool endsWithSlash = !path.empty() && path.back() == '/';

    std::vector<std::string> components;
    FindSeparatedPathComponents(path.c_str(), path.size(), '/', components);

    std::vector<std::string> kept;
    kept.reserve(components.size());
    for (const std::string& component : components)
    {
        if (component == ".")
            continue;
        if (component == "..")
        {
            // Folding ".." into a kept ".." would point somewhere else, so it stays as well.
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!relative)
                kept.push_back(component);
            continue;
        }
        kept.push_back(component);
    }

    std::string result;
    if (kept.empty())
        return result;
    if (startsWithSlash && !relative)
        result.push_back('/');
    for (const std::string& component : kept)
        result.append(component).push_back('/');
    if (!endsWithSlash)
        result.pop_back();
    return result;
}

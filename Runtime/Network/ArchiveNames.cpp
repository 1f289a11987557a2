// The folder and kind of an archive's files, by name.
#include "Runtime/Network/ArchiveNames.h"

#include <cstring>

namespace
{
    // Derives an archive's folder from the start of its name, and tells serialized files from
    // others by extension; matching is case-sensitive.
    bool StartsWith(const std::string& text, const char* prefix)
    {
        return text.compare(0, std::strlen(prefix), prefix) == 0;
    }
}

std::string GetArchiveFolderName(const std::string& fileName)
{
    if (StartsWith(fileName, "CustomAssetBundle") || StartsWith(fileName, "CAB"))
        return fileName + "/";
    if (StartsWith(fileName, "BuildPlayer"))
    {
        // Either slash separates here: "BuildPlayer-x/level.one.assets" gives "level.one/", as
        // just the last extension goes.
        const size_t slash = fileName.find_last_of("/\\");
        std::string component = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
        const size_t dot = component.rfind('.');
        if (dot != std::string::npos)
            component.erase(dot);
        return component + "/";
    }
    return std::string();
}

std::string GetArchivePath(const std::string& fileName)
{
    // A name with no known prefix gives the bare "archive:/".
    return "archive:/" + GetArchiveFolderName(fileName);
}

bool IsSerializedFileName(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder, so "v1.2/level0" has no extension and
    // counts as serialized.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return true;
    const std::string extension = name.substr(dot + 1);
    return extension == "assets" || extension == "sharedAssets";
}

// The game's data folder in a bundle of a test's own, as a link to the one the build writes: the
// build's step runs the same writer (WriteGameDataFolder) and its output is the same bytes, and the
// players only read it. Each test wrote the whole folder again in a child process before, which
// took five seconds of every such test in the address sanitizer tree.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/Support/BuildPaths.h"

namespace GamePlayer
{
    // Makes the bundle folder (and its parents) and its Data as a link to the build's game data
    // folder; false, naming the cause on stderr, when either cannot be made or the build's folder
    // has no mainData (the default-data step has not run).
    inline bool LinkGameDataFolder(const std::string& bundle)
    {
        const std::filesystem::path data = std::filesystem::path(BuildPaths::kGameBundlePath) / "Data";
        std::error_code error;
        if (!std::filesystem::is_regular_file(data / "mainData", error))
        {
            std::fprintf(stderr, "the build's game data folder %s holds no mainData\n", data.c_str());
            return false;
        }
        std::filesystem::create_directories(bundle, error);
        if (!error)
            std::filesystem::create_directory_symlink(data, std::filesystem::path(bundle) / "Data", error);
        if (error)
            std::fprintf(stderr, "the bundle %s could not link the game's data folder: %s\n", bundle.c_str(), error.message().c_str());
        return !error;
    }
}

// The player program's own command-line options, read in the engine's "-name value" style next to
// the engine's keys (-batchmode and the others pass through untouched).
#pragma once

#include <cstdint>
#include <string>

struct HostOptions
{
    bool showHelp = false;
    // The folder that holds Data/.
    std::string bundlePath;
    // 0: run until terminated.
    int64_t frameLimit = 0;
    // No window even where a display is there.
    bool headless = false;
    // The rendering APIs the probe may offer, as bits 1 << api: "-api gles3" 8, "gles2" 4, "none" 0.
    uint32_t renderingAPIs = (1u << 2) | (1u << 3);
    // "-screenshot <file>": where the last presented frame is written as PNG; empty for none.
    std::string screenshotPath;
};

// The default bundle: the executable's folder when it holds "Data/mainData", else the build's
// default data folder.
std::string ChooseDefaultBundlePath(const std::string& executableFolder, const std::string& buildBundlePath);
// The folder of the running executable ("" when it cannot be found).
std::string GetExecutableFolder();

// Reads "--help", "-bundlePath <folder>", "-frames <count>", "-headless", "-api <name>" and
// "-screenshot <file>" from the command line that
// ParseCommandLine stored. False, with errorText set, for a missing or malformed value.
bool ReadHostOptions(const std::string& defaultBundlePath, HostOptions& out, std::string& errorText);

// The text --help prints.
std::string GetHostUsage(const std::string& defaultBundlePath);

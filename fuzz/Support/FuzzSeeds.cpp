// Writing a fuzz target's seeds into the folder its command line names.
#include "fuzz/Support/FuzzSeeds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

void FuzzSeedWriter::Add(std::string_view name, const std::vector<uint8_t>& bytes)
{
    const std::string path = m_Folder + "/" + std::string(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written)
    {
        std::fprintf(stderr, "fuzz seeds: \"%s\" could not be written: %s\n", path.c_str(), std::strerror(errno));
        m_Succeeded = false;
    }
}

void FuzzSeedWriter::Add(std::string_view name, std::string_view text)
{
    Add(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void WriteFuzzSeedsIfAsked(int* argc, char*** argv, WriteFuzzSeedsFunction write)
{
    static const char kFlag[] = "-write_seeds=";
    for (int i = 1; argc != nullptr && i < *argc; ++i)
    {
        const char* argument = (*argv)[i];
        if (std::strncmp(argument, kFlag, sizeof(kFlag) - 1) != 0)
            continue;
        const std::string folder = argument + sizeof(kFlag) - 1;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
        {
            std::fprintf(stderr, "fuzz seeds: the folder \"%s\" could not be created: %s\n", folder.c_str(), error.message().c_str());
            std::_Exit(1);
        }
        FuzzSeedWriter writer(folder);
        write(writer);
        std::fflush(stderr);
        // The engine state the target set up is left as it is: the leak check at exit would only
        // report what a fuzzing run keeps for its whole life.
        std::_Exit(writer.Succeeded() ? 0 : 1);
    }
}

void AppendU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

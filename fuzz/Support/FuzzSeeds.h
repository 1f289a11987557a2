// Seed inputs of a fuzz target, written by the target itself when the build runs it as
//   <fuzzer> -write_seeds=<folder>
// so that each seed's layout is made beside the code that reads that layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FuzzSeedWriter
{
public:
    explicit FuzzSeedWriter(std::string folder) : m_Folder(std::move(folder)) {}

    // One file of the folder; a failed write is reported and makes the run fail.
    void Add(std::string_view name, const std::vector<uint8_t>& bytes);
    void Add(std::string_view name, std::string_view text);
    bool Succeeded() const { return m_Succeeded; }

private:
    std::string m_Folder;
    bool m_Succeeded = true;
};

typedef void (*WriteFuzzSeedsFunction)(FuzzSeedWriter& writer);

// Called from LLVMFuzzerInitialize once the target is set up: when the arguments hold
// -write_seeds=<folder>, creates the folder, writes the seeds into it and ends the process (status 0
// when every seed was written). Otherwise does nothing.
void WriteFuzzSeedsIfAsked(int* argc, char*** argv, WriteFuzzSeedsFunction write);

// Little-endian appends, for seeds of the targets' length-prefixed layouts.
void AppendU16(std::vector<uint8_t>& out, uint16_t value);
void AppendU32(std::vector<uint8_t>& out, uint32_t value);

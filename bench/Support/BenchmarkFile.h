// A patterned file in a fresh temporary folder for read benchmarks, removed with its folder.
#pragma once

#include <cstddef>
#include <string>

class BenchmarkFile
{
public:
    // Writes size bytes of a pattern to <temporary folder>/<name>; Path() is empty on failure.
    BenchmarkFile(const char* name, size_t size);
    ~BenchmarkFile();
    BenchmarkFile(const BenchmarkFile&) = delete;
    BenchmarkFile& operator=(const BenchmarkFile&) = delete;

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Folder;
    std::string m_Path;
};

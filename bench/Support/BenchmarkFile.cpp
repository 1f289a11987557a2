// Patterned temporary files for the read benchmarks.
#include "bench/Support/BenchmarkFile.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

// Builds the file in stages and records each stage in a member only once it has succeeded: the
// folder after mkdtemp, the path after a full write and close. The destructor goes by those
// members, so an object whose construction stopped early still removes what it made.
BenchmarkFile::BenchmarkFile(const char* name, size_t size)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/orvix-bench-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (::mkdtemp(folder.data()) == nullptr)
        return;
    m_Folder = folder.data();
    std::string path = m_Folder + "/" + name;
    std::vector<unsigned char> bytes(size);
    // i * 31 alone repeats every 256 bytes; i >> 12 shifts each 4096-byte block by one, so byte 0
    // is 0 and byte 4096 is 1.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 31 + (i >> 12));
    FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr)
        return;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // fclose flushes buffered bytes and can fail itself; it comes first in the condition so that
    // it runs even after a short write.
    written = std::fclose(stream) == 0 && written;
    if (written)
        m_Path = path;
    else
        ::unlink(path.c_str());
}

BenchmarkFile::~BenchmarkFile()
{
    if (!m_Path.empty())
        ::unlink(m_Path.c_str());
    // rmdir removes only an empty folder, so the file has to go first.
    if (!m_Folder.empty())
        ::rmdir(m_Folder.c_str());
}

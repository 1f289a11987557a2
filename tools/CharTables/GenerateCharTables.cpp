// Writes the character tables of the script runtime's Char queries from a UnicodeData.txt: the
// general category of every UTF-16 code unit as runs, and the simple upper- and lower-case
// mappings within the Basic Multilingual Plane. Usage: generate-char-tables UnicodeData.txt out.inc
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // The category codes in the order of the runtime's UnicodeCategory values.
    const char* const kCategoryCodes[] = { "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Zs", "Zl", "Zp", "Cc",
        "Cf", "Cs", "Co", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Cn" };
    constexpr int kNotAssigned = 29;

    int CategoryIndex(const std::string& code)
    {
        for (int i = 0; i < 30; ++i)
            if (code == kCategoryCodes[i])
                return i;
        return -1;
    }

    std::vector<std::string> Fields(const std::string& line)
    {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream in(line);
        while (std::getline(in, field, ';'))
            fields.push_back(field);
        if (!line.empty() && line.back() == ';')
            fields.emplace_back();
        return fields;
    }
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: generate-char-tables UnicodeData.txt output.inc\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<uint8_t> category(0x10000, kNotAssigned);
    std::vector<uint16_t> upper(0x10000), lower(0x10000);
    for (uint32_t c = 0; c < 0x10000; ++c)
        upper[c] = lower[c] = static_cast<uint16_t>(c);
    std::string line;
    long rangeStart = -1;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 14)
        {
            std::cerr << argv[1] << ":" << lineNumber << ": expected 15 fields\n";
            return 1;
        }
        const long code = std::stol(f[0], nullptr, 16);
        const int cat = CategoryIndex(f[2]);
        if (cat < 0)
        {
            std::cerr << argv[1] << ":" << lineNumber << ": unknown category " << f[2] << "\n";
            return 1;
        }
        // Large blocks are given as a First/Last pair of lines.
        if (f[1].find(", First>") != std::string::npos)
        {
            rangeStart = code;
            continue;
        }
        const long first = f[1].find(", Last>") != std::string::npos && rangeStart >= 0 ? rangeStart : code;
        rangeStart = -1;
        for (long c = first; c <= code && c < 0x10000; ++c)
            category[static_cast<size_t>(c)] = static_cast<uint8_t>(cat);
        if (code >= 0x10000)
            continue;
        if (!f[12].empty())
        {
            const long u = std::stol(f[12], nullptr, 16);
            if (u < 0x10000)
                upper[static_cast<size_t>(code)] = static_cast<uint16_t>(u);
        }
        if (!f[13].empty())
        {
            const long l = std::stol(f[13], nullptr, 16);
            if (l < 0x10000)
                lower[static_cast<size_t>(code)] = static_cast<uint16_t>(l);
        }
    }
    FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr)
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    std::fprintf(out, "// Generated from UnicodeData.txt; do not edit.\n");
    std::fprintf(out, "static const CategoryRun kCategoryRuns[] = {\n");
    for (uint32_t c = 0; c < 0x10000;)
    {
        uint32_t end = c;
        while (end + 1 < 0x10000 && category[end + 1] == category[c])
            ++end;
        std::fprintf(out, "    { 0x%04X, %u },\n", c, category[c]);
        c = end + 1;
    }
    std::fprintf(out, "};\n");
    std::fprintf(out, "static const CaseMapping kCaseMappings[] = {\n");
    for (uint32_t c = 0; c < 0x10000; ++c)
        if (upper[c] != c || lower[c] != c)
            std::fprintf(out, "    { 0x%04X, 0x%04X, 0x%04X },\n", c, upper[c], lower[c]);
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}

// The libFuzzer entry points of a fuzz program (the program of one folder of targets): the target is
// the one named by the program's name (each target's name is a symlink to it), and every entry point
// goes to that target's own.
#include "fuzz/Support/FuzzProgram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace
{
    const FuzzTarget* s_Target = nullptr;

    const char* BaseName(const char* path)
    {
        const char* slash = std::strrchr(path, '/');
        return slash != nullptr ? slash + 1 : path;
    }

    // libFuzzer turns its input length control off for a program with a custom mutator, and this
    // program always has one; a target without its own asks for libFuzzer's default back (unless
    // the arguments set it), so its inputs grow from short ones as in a program of its own.
    void KeepLengthControl(int* argc, char*** argv)
    {
        for (int i = 1; i < *argc; ++i)
        {
            if (std::string_view((*argv)[i]).starts_with("-len_control="))
                return;
        }
        static std::vector<char*> s_Arguments;
        static char s_LengthControl[] = "-len_control=100";
        s_Arguments.assign(*argv, *argv + *argc);
        s_Arguments.push_back(s_LengthControl);
        s_Arguments.push_back(nullptr);
        *argc += 1;
        *argv = s_Arguments.data();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* name = *argc > 0 ? BaseName((*argv)[0]) : "";
    for (size_t i = 0; i < kFuzzTargetCount && s_Target == nullptr; ++i)
    {
        if (std::strcmp(kFuzzTargets[i].name, name) == 0)
            s_Target = &kFuzzTargets[i];
    }
    if (s_Target == nullptr)
    {
        std::fprintf(stderr, "\"%s\" is not a fuzz target; run the program under one of these names (a symlink to it):\n", name);
        for (size_t i = 0; i < kFuzzTargetCount; ++i)
            std::fprintf(stderr, "  %s\n", kFuzzTargets[i].name);
        std::exit(2);
    }
    const int status = s_Target->initialize != nullptr ? s_Target->initialize(argc, argv) : 0;
    if (s_Target->customMutator == nullptr)
        KeepLengthControl(argc, argv);
    return status;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return s_Target->testOneInput(data, size);
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    if (s_Target->customMutator != nullptr)
        return s_Target->customMutator(data, size, maxSize, seed);
    return LLVMFuzzerMutate(data, size, maxSize);
}

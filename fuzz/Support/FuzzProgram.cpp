// The libFuzzer entry points of a fuzz program (the program of one folder of targets): the target is
// the one named by the program's name (each target's name is a symlink to it), and every entry point
// goes to that target's own.
#include "fuzz/Support/FuzzProgram.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ORVIX_FUZZ_LEAK_CHECKER 1
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>
#endif
#endif

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

#if ORVIX_FUZZ_LEAK_CHECKER
// The script collector's, when the program links it (a program without scripts has none of them).
extern "C"
{
    __attribute__((weak)) int GC_is_init_called(void);
    __attribute__((weak)) void GC_gcollect(void);
    __attribute__((weak)) void* GC_call_with_alloc_lock(void* (*function)(void*), void* data);
    __attribute__((weak)) void GC_enumerate_reachable_objects_inner(void (*visit)(void* object, size_t bytes, void* data), void* data);
}
#endif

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

#if ORVIX_FUZZ_LEAK_CHECKER
    // libFuzzer checks for leaks after an input that allocated more than it freed: it runs the
    // input a second time and, when that run allocated more than it freed too, asks the leak
    // checker. The checker scans the C heap, statics, stacks and thread data but not the script
    // collector's heap, so a native record that only a script object holds (a style, an event, a
    // coroutine) would look leaked there. So before that check, at the end of such a second run,
    // the script objects a collection keeps (live, or waiting for their finalizers) become the
    // checker's roots in place of the ones shown before: a record they hold is reachable, one nothing
    // holds is still a leak. A run of the same input as the run before, both allocating more than
    // they freed, is taken for that second run; the rare repeat of an input by mutation costs one
    // collection more, nothing else.
    typedef std::vector<std::pair<uintptr_t, uintptr_t>> HeldRanges;
    HeldRanges s_ShownRanges;
    HeldRanges s_HeldRanges;
    std::vector<uint8_t> s_LastInput;
    bool s_LastInputGrew = false;
    bool s_CountingAllocations = false;
    std::atomic<size_t> s_Allocations{ 0 };
    std::atomic<size_t> s_Frees{ 0 };

    void CountAllocation(const volatile void*, size_t)
    {
        s_Allocations.fetch_add(1, std::memory_order_relaxed);
    }

    void CountFree(const volatile void*)
    {
        s_Frees.fetch_add(1, std::memory_order_relaxed);
    }

    bool UsesScriptCollector()
    {
        return GC_is_init_called != nullptr && GC_gcollect != nullptr && GC_call_with_alloc_lock != nullptr && GC_enumerate_reachable_objects_inner != nullptr &&
            GC_is_init_called() != 0;
    }

    // After the target's initialisation, which starts the script runtime when it has one.
    void StartCountingAllocations()
    {
        s_CountingAllocations = UsesScriptCollector() && __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountFree) != 0;
    }

    // The same walk as the script runtime's own roots for the leak checker at exit, written here
    // because this program is linked into targets without the script runtime: it reaches the
    // collector only through its weak symbols, never through the runtime's library.
    void VisitHeldObject(void* object, size_t bytes, void* data)
    {
        HeldRanges& ranges = *static_cast<HeldRanges*>(data);
        const uintptr_t begin = reinterpret_cast<uintptr_t>(object);
        // The collector walks its blocks in order: neighbours join into one range.
        if (!ranges.empty() && ranges.back().second == begin)
            ranges.back().second = begin + bytes;
        else
            ranges.emplace_back(begin, begin + bytes);
    }

    void* CollectHeldRangesUnderLock(void* data)
    {
        GC_enumerate_reachable_objects_inner(VisitHeldObject, data);
        return nullptr;
    }

    void ForgetShownRanges()
    {
        for (const std::pair<uintptr_t, uintptr_t>& range : s_ShownRanges)
            __lsan_unregister_root_region(reinterpret_cast<const void*>(range.first), range.second - range.first);
        s_ShownRanges.clear();
    }

    void ShowHeldScriptObjects()
    {
        GC_gcollect();
        // Both lists keep their storage from input to input, so this adds no allocation the
        // check would count.
        s_HeldRanges.clear();
        GC_call_with_alloc_lock(CollectHeldRangesUnderLock, &s_HeldRanges);
        ForgetShownRanges();
        for (const std::pair<uintptr_t, uintptr_t>& range : s_HeldRanges)
            __lsan_register_root_region(reinterpret_cast<const void*>(range.first), range.second - range.first);
        std::swap(s_ShownRanges, s_HeldRanges);
    }

    void ShowHeldScriptObjectsIfRepeated(const uint8_t* data, size_t size, bool grew)
    {
        const bool repeated = s_LastInput.size() == size && (size == 0 || std::memcmp(s_LastInput.data(), data, size) == 0);
        if (repeated && grew && s_LastInputGrew)
            ShowHeldScriptObjects();
        if (!repeated)
            s_LastInput.assign(data, data + size);
        s_LastInputGrew = grew;
    }
#endif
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
#if ORVIX_FUZZ_LEAK_CHECKER
    // The check at exit sees the script objects of that moment (the script runtime shows them),
    // not the ones of the last checked input: handlers run in reverse order, so this one runs
    // before the checker's, installed at start.
    std::atexit(ForgetShownRanges);
    StartCountingAllocations();
#endif
    if (s_Target->customMutator == nullptr)
        KeepLengthControl(argc, argv);
    return status;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#if ORVIX_FUZZ_LEAK_CHECKER
    const size_t allocationsBefore = s_Allocations.load(std::memory_order_relaxed);
    const size_t freesBefore = s_Frees.load(std::memory_order_relaxed);
#endif
    const int status = s_Target->testOneInput(data, size);
#if ORVIX_FUZZ_LEAK_CHECKER
    if (s_CountingAllocations)
    {
        const size_t allocations = s_Allocations.load(std::memory_order_relaxed) - allocationsBefore;
        const size_t frees = s_Frees.load(std::memory_order_relaxed) - freesBefore;
        ShowHeldScriptObjectsIfRepeated(data, size, allocations > frees);
    }
#endif
    return status;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    if (s_Target->customMutator != nullptr)
        return s_Target->customMutator(data, size, maxSize, seed);
    return LLVMFuzzerMutate(data, size, maxSize);
}

// Tests of the memory manager: label routing, temporary stacks, reports, the global operators,
// threads mixing temporary and job memory, and the fall-back after runtime clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/OrvixDefaultAllocator.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Allocator/ThreadBlockCache.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "tests/Support/ChildProcess.h"

namespace
{
#if defined(ORVIX_MEMORY_PASSTHROUGH) && ORVIX_MEMORY_PASSTHROUGH
    // Exercises the memory manager through labelled calls, the global operators and its own
    // queries, mostly by asking which allocator owns a block. File-scope variables allocate before
    // main, so that a later test can release blocks older than the allocators. ConsoleCapture
    // reads the reports, and fill bytes derived from block addresses show whether a block's
    // contents were overwritten. The tests share one manager, so each has to release what it
    // takes; the test of the early blocks runs in a fresh process and the clean-up test in a child
    // process.
    const bool kPassthrough = true;
#else
    const bool kPassthrough = false;
#endif
#if defined(ORVIX_ASAN)
    // Here the sanitizer supplies operator new and delete, so tests of their routing skip
    // themselves.
    const bool kOperatorNewOverridden = false;
#else
    const bool kOperatorNewOverridden = true;
#endif

// GTEST_SKIP returns from the enclosing function, so this must stand directly in a test body;
// inside a helper or lambda it would leave only that function and the test would run on.
#define SKIP_IF_PASSTHROUGH() \
    if (kPassthrough) \
        GTEST_SKIP() << "every label goes straight to malloc in this build"

    // Made by static initialisers, before main builds the allocators.
    void* s_EarlyBlock = AllocateLabeled(48, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    void* s_EarlyJobBlock = AllocateLabeled(48, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    // Variables of one file are initialised from top to bottom, so this samples the state right
    // after the two early blocks were made.
    bool s_ReadyDuringStaticInit = GetMemoryManager().IsReady();

    // Under a sanitizer an impossible malloc aborts unless the run allows it to return null.
    bool MallocMayReturnNull()
    {
#if defined(ORVIX_ASAN) || defined(ORVIX_TSAN)
#if defined(ORVIX_ASAN)
        const char* options = getenv("ASAN_OPTIONS");
#else
        const char* options = getenv("TSAN_OPTIONS");
#endif
        // Looks for this exact spelling anywhere in the option list; any other way to write the
        // setting counts as not set, and the impossible requests are then left out.
        return options != nullptr && strstr(options, "allocator_may_return_null=1") != nullptr;
#else
        return true;
#endif
    }

    // Larger than any object may be; read at run time so the compiler does not reject the calls.
    volatile size_t s_ImpossibleSize = (SIZE_MAX >> 1) + 1;

    // Gives null once a block has been freed, which the reallocation test relies on.
    BaseAllocator* Owner(const void* ptr) { return GetMemoryManager().FindOwningAllocator(ptr); }
    BaseAllocator* AllocatorOf(MemLabelId label) { return GetMemoryManager().GetAllocator(label); }

    // Returns null when the manager has no thread allocator, as after runtime clean-up. The cast
    // holds only while that allocator is a TLSAllocator of StackAllocator. The result belongs to
    // the calling thread, so it must be fetched on the thread under test.
    StackAllocator* CurrentStack()
    {
        BaseAllocator* temp = GetMemoryManager().GetThreadTempAllocator();
        return temp != nullptr ? static_cast<TLSAllocator<StackAllocator>*>(temp)->GetCurrentAllocator() : nullptr;
    }

    // Records what the manager asks of a custom label's allocator.
    class RecordingAllocator : public BaseAllocator
    {
    public:
        RecordingAllocator() : BaseAllocator("RECORDING"), m_Inner("RECORDING_INNER") {}
        // Notes the request before forwarding it, so the fields hold what the manager passed and
        // not what the inner allocator makes of it. The inner allocator hands out real blocks, so
        // Contains and GetPtrSize can answer for them.
        void* Allocate(size_t size, size_t align) override
        {
            lastSize = size;
            lastAlign = align;
            return m_Inner.Allocate(size, align);
        }
        void* Reallocate(void* ptr, size_t size, size_t align) override { return m_Inner.Reallocate(ptr, size, align); }
        void Deallocate(void* ptr) override { m_Inner.Deallocate(ptr); }
        bool Contains(const void* ptr) const override { return m_Inner.Contains(ptr); }
        size_t GetPtrSize(const void* ptr) const override { return m_Inner.GetPtrSize(ptr); }

        size_t lastSize = 0;
        size_t lastAlign = 0;

    private:
        OrvixDefaultAllocator<LowLevelAllocator> m_Inner;
    };
}

// The six registered allocators are compared by position, because the memory overview prints them
// in that order. The initial allocator and the per-thread temporary one are not among them and are
// reached through their own getters.
TEST(MemoryManager, BuildsTheAllocatorsInOrderAndBindsTheirLabels)
{
    MemoryManager& manager = GetMemoryManager();
    EXPECT_FALSE(s_ReadyDuringStaticInit);
    ASSERT_TRUE(manager.IsReady());
    EXPECT_STREQ(manager.GetInitialAllocator()->GetName(), "ALLOC_FALLBACK");
    EXPECT_STREQ(manager.GetThreadTempAllocator()->GetName(), "ALLOC_TEMP_THREAD");

    const char* registered[] = { "ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER" };
    ASSERT_EQ(manager.GetRegisteredAllocatorCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(manager.GetRegisteredAllocator(i)->GetName(), registered[i]);

    // The temporary flag does not follow from the allocator: kMemTempOverflow is temporary, yet it
    // is bound to ALLOC_DEFAULT like many lasting labels.
    const struct { MemLabelId label; const char* allocator; bool temp; } bindings[] = {
        { kMemDefault, "ALLOC_DEFAULT", false }, { kMemPermanent, "ALLOC_DEFAULT", false }, { kMemNewDelete, "IOS new_delete", false },
        { kMemManager, "ALLOC_DEFAULT", false }, { kMemBaseObject, "ALLOC_GAMEOBJECT", false },
        { kMemDynamicGeometry, "ALLOC_GFX", false }, { kMemVertexData, "ALLOC_GFX", false }, { kMemImmediateGeometry, "ALLOC_GFX", false },
        { kMemGeometry, "ALLOC_GFX", false }, { kMemBatchedGeometry, "ALLOC_GFX", false }, { kMemTexture, "ALLOC_GFX", false },
        { kMemParticles, "ALLOC_DEFAULT", false }, { kMemProfiler, "ALLOC_PROFILER", false }, { kMemMemoryProfiler, "ALLOC_PROFILER", false },
        { kMemMemoryProfilerString, "ALLOC_PROFILER", false }, { kMemTempAlloc, "ALLOC_TEMP_THREAD", true },
        { kMemTempJobAlloc, "ALLOC_TEMP_JOB", true }, { kMemTempOverflow, "ALLOC_DEFAULT", true }, { kMemSketchUp, "ALLOC_DEFAULT", false },
    };
    for (const auto& binding : bindings)
    {
        EXPECT_STREQ(AllocatorOf(binding.label)->GetName(), binding.allocator) << binding.label;
        EXPECT_EQ(manager.IsTempLabel(binding.label), binding.temp) << binding.label;
    }
}

// Binds a custom label to the recording allocator and reads back what each request had become by
// the time it arrived there.
TEST(MemoryManager, RaisesSizeAndAlignmentBeforeTheAllocatorSeesThem)
{
    SKIP_IF_PASSTHROUGH();
    MemoryManager& manager = GetMemoryManager();
    // Lives on the test's stack, so its label has to be removed before the test returns; otherwise
    // the manager would keep a dangling pointer.
    RecordingAllocator recording;
    MemLabelId label = manager.AddCustomAllocator(&recording);
    ASSERT_GE(label, kMemLabelCount);
    EXPECT_EQ(AllocatorOf(label), &recording);

    // Size 0 is raised to 1. Alignment is raised to at least 16 and then to a power of two, so 48
    // arrives as 64, while 32 and 4096 pass unchanged.
    const struct { size_t size; size_t align; size_t seenSize; size_t seenAlign; } cases[] = {
        { 0, 4, 1, 16 }, { 10, 0, 10, 16 }, { 10, 4, 10, 16 }, { 10, 16, 10, 16 }, { 10, 32, 10, 32 }, { 10, 48, 10, 64 }, { 10, 4096, 10, 4096 },
    };
    for (const auto& c : cases)
    {
        void* ptr = AllocateLabeled(c.size, c.align, label, kAllocateOptionNone, __FILE__, __LINE__);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(recording.lastSize, c.seenSize);
        EXPECT_EQ(recording.lastAlign, c.seenAlign);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % c.seenAlign, 0u);
        EXPECT_EQ(Owner(ptr), &recording);
        FreeLabeled(ptr, label);
        EXPECT_FALSE(recording.Contains(ptr));
    }

    void* first = AllocateLabeled(0, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    void* second = AllocateLabeled(0, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second) << "zero-size blocks are distinct";
    FreeLabeled(first, label);
    FreeLabeled(second, label);

    // Once removed, the label has no allocator, so a request under it must return null and be
    // reported under the name given to labels past the table.
    manager.RemoveCustomAllocator(label);
    EXPECT_EQ(AllocatorOf(label), nullptr);
    ConsoleCapture console;
    EXPECT_EQ(AllocateLabeled(64, 16, label, kAllocateOptionNone, "CustomTest.cpp", 7), nullptr);
    EXPECT_TRUE(console.Contains("MemoryLabel: Custom\n"));
}

// Requests an impossible size under several labels and compares the start of the report, up to the
// first allocator's figures, which vary from run to run.
TEST(MemoryManager, OutOfMemoryReportNamesTheLabelAndWhere)
{
    const struct { MemLabelId label; const char* name; } cases[] = {
        { kMemTempJobAlloc, "TempJobAlloc" }, { kMemDefault, "Default" }, { kMemBaseObject, "BaseObject" },
        { kMemTexture, "Texture" }, { kMemNewDelete, "NewDelete" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A request that reaches malloc would abort the run under a sanitizer that may not return
        // null, so such labels are passed over there.
        bool reachesMalloc = kPassthrough || c.label == kMemNewDelete;
        if (reachesMalloc && !MallocMayReturnNull())
            continue;

        ConsoleCapture console;
        EXPECT_EQ(AllocateLabeled(size_t(s_ImpossibleSize), 16, c.label, kAllocateOptionNone, "OomTest.cpp", 42), nullptr);
        std::string text = console.Get();
        std::string expected = std::string("Could not allocate memory: System out of memory!\n")
            + "Trying to allocate: " + std::to_string(size_t(s_ImpossibleSize)) + "B with 16 alignment. MemoryLabel: " + c.name + "\n"
            + "Allocation happend at: Line:42 in OomTest.cpp\n"
            + "Memory overview\n\n[ ALLOC_DEFAULT ] used: ";
        // Searching backwards from position 0 can match only at position 0, which makes this a
        // test for a prefix.
        EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
        // The same text also goes through the central log, with the caller's file and line.
        EXPECT_NE(text.find("(Filename: OomTest.cpp Line: 42)"), std::string::npos) << text;
    }

    // Starts after the loop's last capture has been destroyed; the constructor clears the shared
    // text, so an empty result here speaks for this request alone.
    ConsoleCapture console;
    if (!kPassthrough || MallocMayReturnNull())
    {
        EXPECT_EQ(AllocateLabeled(size_t(s_ImpossibleSize), 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__), nullptr);
        EXPECT_EQ(console.Get(), "") << "a caller that accepts null gets no report";
    }
}

// Builds the expected report from the lines it finds in the real one. The figures may therefore
// vary, while the format, the order and the absence of extra text are still checked by the final
// comparison.
TEST(MemoryManager, PrintsAnOverviewLineForEveryRegisteredAllocator)
{
    MemoryManager& manager = GetMemoryManager();
    void* block = AllocateLabeled(1000, 16, kMemProfiler, kAllocateOptionNone, __FILE__, __LINE__);
    // Starting with some text shows that the overview is appended and does not replace what the
    // caller already had.
    std::string text = "before\n";
    manager.PrintMemoryOverview(text);

    std::string expected = "before\nMemory overview\n\n";
    for (int i = 0; i < manager.GetRegisteredAllocatorCount(); ++i)
    {
        const BaseAllocator* allocator = manager.GetRegisteredAllocator(i);
        std::string line = std::string("[ ") + allocator->GetName() + " ] used: ";
        size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << allocator->GetName();
        std::smatch match;
        // The match keeps iterators into the searched string, so the string needs a name and must
        // live until the match has been read. Cutting it here also lets the anchored pattern begin
        // at this allocator's line.
        std::string rest = text.substr(at);
        ASSERT_TRUE(std::regex_search(rest, match, std::regex("^\\[ [^\\]]+ \\] used: (\\d+)B \\| peak: (\\d+)B \\| reserved: (\\d+)B \\n")));
        EXPECT_LE(std::stoull(match[1]), std::stoull(match[2])) << "used never exceeds peak";
        expected += match[0].str();
    }
    EXPECT_EQ(text, expected) << "one line per allocator, in registration order";
    if (!kPassthrough)
    {
        // The exact figure counts the 1000 requested bytes, and holds only while no other block is
        // live under a profiler label.
        EXPECT_NE(text.find("[ ALLOC_PROFILER ] used: 1000B"), std::string::npos) << text;
    }
    FreeLabeled(block, kMemProfiler);
}

// Goes through the plain, array, non-throwing, aligned and sized forms. Each block must belong to
// the NewDelete allocator while it lives and to nobody there after its release.
TEST(MemoryManager, GlobalOperatorsAllocateUnderNewDelete)
{
    if (!kOperatorNewOverridden)
        GTEST_SKIP() << "the sanitizer's own operators are in use";
    SKIP_IF_PASSTHROUGH();
    BaseAllocator* newDelete = AllocatorOf(kMemNewDelete);
    // An alignment of 64 is above what plain operator new promises, so new and delete of this type
    // pick the overloads that take an alignment.
    struct alignas(64) Wide { char bytes[64]; };

    int* single = new int(7);
    int* array = new int[10];
    int* noThrow = new (std::nothrow) int(3);
    int* noThrowArray = new (std::nothrow) int[3];
    Wide* wide = new Wide;
    Wide* wideArray = new Wide[3];
    Wide* wideNoThrow = new (std::nothrow) Wide;
    void* zeroA = ::operator new(0);
    void* zeroB = ::operator new(0);
    // 200 characters do not fit inside the string object, so its text gets a second block, and
    // both blocks are checked.
    std::string* text = new std::string(200, 'x');

    const void* blocks[] = { single, array, noThrow, noThrowArray, wide, wideArray, wideNoThrow, zeroA, zeroB, text, text->data() };
    for (const void* block : blocks)
        EXPECT_EQ(Owner(block), newDelete) << block;
    EXPECT_NE(zeroA, zeroB);
    for (const void* block : { static_cast<const void*>(wide), static_cast<const void*>(wideArray), static_cast<const void*>(wideNoThrow) })
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);

    delete single;
    delete[] array;
    ::operator delete(noThrow, std::nothrow);
    delete[] noThrowArray;
    delete wide;
    delete[] wideArray;
    ::operator delete(wideNoThrow, std::align_val_t(64), std::nothrow);
#if defined(__cpp_sized_deallocation)
    ::operator delete(zeroA, size_t(0));
#else
    ::operator delete(zeroA);
#endif
    ::operator delete(zeroB);
    delete text;
    // The pointers are stale by now; they serve only as addresses to look up and are not read
    // through.
    for (const void* block : blocks)
        EXPECT_FALSE(newDelete->Contains(block)) << block;

    // operator delete of another label's block releases it through its owner, not free().
    void* other = AllocateLabeled(48, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_EQ(Owner(other), AllocatorOf(kMemDefault));
    ::operator delete(other);
    EXPECT_FALSE(AllocatorOf(kMemDefault)->Contains(other));
}

namespace
{
    // Drops the low four address bits, which are equal for blocks aligned to 16, and spreads the
    // rest. Address 0x1000 gives 7 and 0x1010 gives 138; since 131 is odd, 256 neighbouring
    // 16-byte steps all get different bytes.
    uint8_t FillOfBlock(const void* ptr) { return uint8_t((reinterpret_cast<uintptr_t>(ptr) >> 4) * 131 + 7); }
    void FillBlock(void* ptr, size_t size) { memset(ptr, FillOfBlock(ptr), size); }
    // The expected byte is worked out from the pointer again, so a block can be checked on any
    // thread with nothing but its address and size.
    bool BlockKeptItsFill(const void* ptr, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(ptr);
        for (size_t i = 0; i < size; ++i)
        {
            if (bytes[i] != FillOfBlock(ptr))
                return false;
        }
        return true;
    }
}

// Released small blocks are kept by the releasing thread for later requests: each must come back
// only to a request it holds whole, once, under label "NewDelete", around every class boundary.
TEST(MemoryManager, BlocksTheGlobalOperatorsReleaseServeOnlyRequestsTheyHold)
{
    if (!kOperatorNewOverridden)
        GTEST_SKIP() << "the sanitizer's own operators are in use";
    SKIP_IF_PASSTHROUGH();
    BaseAllocator* newDelete = AllocatorOf(kMemNewDelete);
    // Neighbours such as 24 and 25 or 1048 and 1049 sit on the two sides of a boundary, so a block
    // released at the smaller size must not come back for the larger one unless it really holds
    // it.
    const size_t sizes[] = { 1, 8, 24, 25, 40, 41, 56, 57, 100, 255, 256, 1000, 1047, 1048, 1049, 2000 };
    std::mt19937 random(11);
    std::vector<std::pair<void*, size_t>> live;
    for (int round = 0; round < 6; ++round)
    {
        // The first round goes from 0 to 120 live blocks and back to 30; each later round climbs
        // from 30 to 150 before shrinking again. New blocks are thus served partly from released
        // ones while older ones are still in use.
        for (int i = 0; i < 120; ++i)
        {
            size_t size = sizes[random() % (sizeof(sizes) / sizeof(sizes[0]))];
            void* ptr = round % 2 == 0 ? ::operator new(size) : static_cast<void*>(new char[size]);
            ASSERT_EQ(Owner(ptr), newDelete) << size;
            // Checked before the fill, because filling a block smaller than its request would
            // write beyond it.
            ASSERT_GE(newDelete->GetPtrSize(ptr), size);
            FillBlock(ptr, size);
            live.push_back({ ptr, size });
        }
        // Every live block still holds its own bytes: no block was handed out twice.
        for (const auto& block : live)
            ASSERT_TRUE(BlockKeptItsFill(block.first, block.second)) << "round " << round << ", " << block.second << " bytes";
        // Shuffling separates the order of release from the order of allocation and changes which
        // blocks survive into the next round.
        std::shuffle(live.begin(), live.end(), random);
        // Most blocks go back, the rest stay live into the next round.
        while (live.size() > 30)
        {
            ::operator delete(live.back().first);
            // A released block no longer counts as owned, even though the thread may be keeping it
            // for a later request.
            EXPECT_FALSE(newDelete->Contains(live.back().first));
            live.pop_back();
        }
    }
    for (const auto& block : live)
    {
        EXPECT_TRUE(BlockKeptItsFill(block.first, block.second));
        ::operator delete(block.first);
    }
}

// A second delete of a block the thread kept is reported, and the block is not kept twice.
TEST(MemoryManager, ASecondDeleteOfAKeptBlockIsReportedAndItIsHandedOutOnce)
{
    if (!kOperatorNewOverridden)
        GTEST_SKIP() << "the sanitizer's own operators are in use";
    SKIP_IF_PASSTHROUGH();
    for (size_t size : { size_t(16), size_t(64), size_t(1000) })
    {
        void* block = ::operator new(size);
        // Read back through a volatile, as a stale copy would be: the compiler may not see the reuse.
        void* volatile stale = block;
        ::operator delete(block);
        {
            // Opened only around the second delete, so the report cannot stem from the first one.
            ConsoleCapture console;
            ::operator delete(stale);
            EXPECT_TRUE(console.Contains("no allocator owns it")) << size;
        }
        // Had the second delete stored the block again, these two requests of the same size could
        // both receive it.
        void* first = ::operator new(size);
        void* second = ::operator new(size);
        EXPECT_NE(first, second) << size;
        ::operator delete(first);
        ::operator delete(second);
    }
}

// Blocks made on one thread and released on another stay whole while threads trade them, and a
// thread's kept blocks go back when it ends.
TEST(MemoryManager, ThreadsTradingBlocksOfTheGlobalOperatorsKeepThemWhole)
{
    // The lock guards traded alone. Failures are counted in an atomic, and the test checks the
    // total after the threads have been joined.
    struct Shared
    {
        std::mutex lock;
        std::vector<std::pair<void*, size_t>> traded;
        std::atomic<int> errors{ 0 };
    };
    Shared shared;
    auto work = [&shared](unsigned seed) {
        std::mt19937 random(seed);
        std::vector<std::pair<void*, size_t>> mine;
        for (int step = 0; step < 4000; ++step)
        {
            size_t size = 1 + random() % 600;
            void* ptr = ::operator new(size);
            FillBlock(ptr, size);
            mine.push_back({ ptr, size });
            // Below 40 blocks a thread only allocates. At 40 it gives one away, may take one, and
            // frees one, which leaves 38 or 39 and keeps the load steady.
            if (mine.size() < 40)
                continue;
            std::pair<void*, size_t> given = mine.back();
            mine.pop_back();
            std::pair<void*, size_t> taken{ nullptr, 0 };
            {
                // Only the pool is locked; allocating, filling, checking and freeing stay outside,
                // so the threads really use the allocator at the same time. The lock also makes
                // the bytes one thread wrote visible to the thread that takes the block.
                std::lock_guard<std::mutex> guard(shared.lock);
                shared.traded.push_back(given);
                // A block is taken only when the pool reaches 17, so it holds at most 16 whenever
                // the lock is free. The block taken may be the one just given.
                if (shared.traded.size() > 16)
                {
                    size_t index = random() % shared.traded.size();
                    taken = shared.traded[index];
                    shared.traded.erase(shared.traded.begin() + std::ptrdiff_t(index));
                }
            }
            if (taken.first != nullptr)
                mine.push_back(taken);
            // At least 39 blocks are left here, so the modulus is never zero.
            size_t index = random() % mine.size();
            if (!BlockKeptItsFill(mine[index].first, mine[index].second))
                shared.errors.fetch_add(1);
            ::operator delete(mine[index].first);
            mine.erase(mine.begin() + std::ptrdiff_t(index));
        }
        // What is left is freed before the thread ends, so the cache of a finishing thread is
        // filled just before it has to be given back.
        for (const auto& block : mine)
        {
            if (!BlockKeptItsFill(block.first, block.second))
                shared.errors.fetch_add(1);
            ::operator delete(block.first);
        }
    };
    std::vector<std::thread> threads;
    // Seeds 100 to 103 give each thread its own repeatable sequence of sizes; how the threads
    // interleave still varies.
    for (unsigned i = 0; i < 4; ++i)
        threads.emplace_back(work, 100 + i);
    for (std::thread& thread : threads)
        thread.join();
    // The workers have been joined, so the pool is read without its lock. The blocks still in it
    // were made by threads that no longer exist.
    for (const auto& block : shared.traded)
    {
        if (!BlockKeptItsFill(block.first, block.second))
            shared.errors.fetch_add(1);
        ::operator delete(block.first);
    }
    EXPECT_EQ(shared.errors.load(), 0);
}

#if !defined(ORVIX_ASAN) && !defined(ORVIX_TSAN)
// What a thread keeps of its released blocks is bounded: a burst far beyond the bound leaves the C
// library holding little more than the bound once it is released.
TEST(MemoryManager, TheBlocksAThreadKeepsAreBounded)
{
    SKIP_IF_PASSTHROUGH();
    const size_t kBlocks = 4000;
    const size_t kSize = 1000;
    // Allocated before the first reading, so the vector's own storage does not count towards the
    // difference.
    std::vector<void*> blocks(kBlocks);
    size_t before = mallinfo2().uordblks;
    for (void*& block : blocks)
    {
        block = ::operator new(kSize);
        FillBlock(block, kSize);
    }
    // The 4000 blocks must show up as at least 4,000,000 bytes in use; otherwise the later reading
    // would prove nothing about what was returned.
    EXPECT_GE(mallinfo2().uordblks - before, kBlocks * kSize);
    for (void* block : blocks)
        ::operator delete(block);
    size_t after = mallinfo2().uordblks;
    // The readings are unsigned, so a value below the starting point is clamped to 0 instead of
    // wrapping to a huge number. The 64 KiB on top of the bound are slack for other allocations.
    EXPECT_LT(after > before ? after - before : 0, ThreadBlockCache::kCapacityBytes + 64 * 1024);
}
#endif

TEST(MemoryManager, GlobalNewFailsWithBadAllocAfterTheReport)
{
    if (!kOperatorNewOverridden)
        GTEST_SKIP() << "the sanitizer's own operators are in use";
    if (!MallocMayReturnNull())
        GTEST_SKIP() << "the sanitizer aborts on impossible sizes in this run";
    ConsoleCapture console;
    EXPECT_THROW(static_cast<void>(::operator new(size_t(s_ImpossibleSize))), std::bad_alloc);
    EXPECT_TRUE(console.Contains("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n"));
    EXPECT_EQ(::operator new[](size_t(s_ImpossibleSize), std::nothrow), nullptr);
    // The same capture holds both reports, and the brackets tell the array form's text from the
    // earlier one.
    EXPECT_TRUE(console.Contains("Allocation happend at: Line:0 in Overloaded New[]\n"));
}

// Covers blocks that fit the main thread's stack and one that cannot, checking each time who owns
// the block and that the stack returns to its empty state.
TEST(MemoryManager, TempAllocUsesTheCallingThreadsStack)
{
    SKIP_IF_PASSTHROUGH();
    StackAllocator* stack = CurrentStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->GetBlockSize(), size_t(MemoryManager::kMainThreadTempStackSize));

    void* a = AllocateLabeled(100, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    void* b = AllocateLabeled(100, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_TRUE(stack->Contains(a));
    // Ownership is reported as the per-thread allocator that wraps the stacks, not as the single
    // stack holding the block.
    EXPECT_EQ(Owner(a), GetMemoryManager().GetThreadTempAllocator());
    // The block taken first goes first, against stack order; the stack must still be empty once
    // both are released.
    FreeLabeled(a, kMemTempAlloc);
    FreeLabeled(b, kMemTempAlloc);
    EXPECT_TRUE(stack->IsEmpty());

    // Bigger than the whole stack: served by "ALLOC_TEMP_JOB" and released with label 97.
    void* big = AllocateLabeled(2 * MemoryManager::kMainThreadTempStackSize, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(Owner(big), AllocatorOf(kMemTempJobAlloc));
    // The stack counts the overflow while the block lives, although another allocator holds it,
    // and the count must fall back to zero on release.
    EXPECT_GT(stack->GetCurrentOverflow(), 0u);
    FreeLabeled(big, kMemTempAlloc);
    EXPECT_EQ(stack->GetCurrentOverflow(), 0u);
    EXPECT_FALSE(AllocatorOf(kMemTempJobAlloc)->Contains(big));
}

// A plain std::thread has no temporary stack here, so its temporary request is served by the
// default label's allocator and must find its way back there although it is freed under the
// temporary label.
TEST(MemoryManager, TempAllocWithoutAStackComesFromTheDefaultLabel)
{
    SKIP_IF_PASSTHROUGH();
    void* mainBlock = AllocateLabeled(64, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    std::thread worker([mainBlock] {
        void* block = AllocateLabeled(64, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        // An assertion inside the lambda leaves only the lambda, so the join below still runs.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Owner(block), AllocatorOf(kMemDefault));
        FreeLabeled(block, kMemTempAlloc);
        EXPECT_FALSE(AllocatorOf(kMemDefault)->Contains(block));

        // Another thread's stack block is not this thread's to release: it is reported and kept.
        ConsoleCapture console;
        FreeLabeled(mainBlock, kMemTempAlloc);
        EXPECT_TRUE(console.Contains("no allocator owns it"));
    });
    worker.join();
    // Looked up after the join and on the owning thread, since CurrentStack answers for the
    // caller. The block survived the foreign release and can now be freed in the normal way.
    EXPECT_TRUE(CurrentStack()->Contains(mainBlock));
    FreeLabeled(mainBlock, kMemTempAlloc);
    EXPECT_TRUE(CurrentStack()->IsEmpty());
}

TEST(MemoryManager, BlocksFromBeforeTheAllocatorsExistAreReleasedLater)
{
    // The early blocks are made once, before main, and this test releases them.
    ORVIX_TEST_IN_FRESH_PROCESS();
    MemoryManager& manager = GetMemoryManager();
    ASSERT_NE(s_EarlyBlock, nullptr);
    ASSERT_NE(s_EarlyJobBlock, nullptr);
    // In this build no allocator can be asked about ownership, so the blocks are just released and
    // the pointers cleared.
    if (kPassthrough)
    {
        FreeLabeled(s_EarlyBlock, kMemDefault);
        FreeLabeled(s_EarlyJobBlock, kMemTempJobAlloc);
        s_EarlyBlock = s_EarlyJobBlock = nullptr;
        GTEST_SKIP() << "every label goes straight to malloc in this build";
    }
    EXPECT_EQ(Owner(s_EarlyBlock), manager.GetInitialAllocator());
    EXPECT_EQ(Owner(s_EarlyJobBlock), manager.GetInitialAllocator());
    // The early job block was made under a temporary label before the manager was ready, so at
    // least that one must be counted.
    EXPECT_GE(manager.GetLiveTempAllocationsBeforeReady(), 1);

    // Counts are taken before the release, so the test can tell that both blocks leave the initial
    // allocator and that the job allocator's count does not move.
    size_t jobAllocations = AllocatorOf(kMemTempJobAlloc)->GetNumberOfAllocations();
    size_t fallbackAllocations = manager.GetInitialAllocator()->GetNumberOfAllocations();
    FreeLabeled(s_EarlyBlock, kMemDefault);
    FreeLabeled(s_EarlyJobBlock, kMemTempJobAlloc);
    EXPECT_EQ(manager.GetInitialAllocator()->GetNumberOfAllocations(), fallbackAllocations - 2);
    EXPECT_EQ(AllocatorOf(kMemTempJobAlloc)->GetNumberOfAllocations(), jobAllocations) << "not mistaken for a job block";
    // Cleared so that nothing can free the blocks twice; the null checks at the top would stop a
    // second run.
    s_EarlyBlock = s_EarlyJobBlock = nullptr;
}

// Sends one block through a chain of labels, sizes and alignments and checks its first 64 bytes
// after each step. No step asks for fewer than 64 bytes, so those bytes have to survive growing,
// shrinking and changes of owner alike.
TEST(MemoryManager, ReallocateAllocatesFreesAndMovesBetweenLabels)
{
    void* fromNull = ReallocateLabeled(nullptr, 0, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_NE(fromNull, nullptr) << "a null pointer allocates, zero size included";
    FreeLabeled(fromNull, kMemDefault);
    char* ptr = static_cast<char*>(ReallocateLabeled(nullptr, 64, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    ASSERT_NE(ptr, nullptr);
    for (int i = 0; i < 64; ++i)
        ptr[i] = char(i);

    const struct { MemLabelId label; size_t size; size_t align; } steps[] = {
        { kMemDefault, 4000, 16 }, { kMemBaseObject, 100, 16 }, { kMemTempAlloc, 3000, 32 }, { kMemTempAlloc, 200, 16 },
        { kMemTexture, 50000, 64 }, { kMemNewDelete, 64, 16 }, { kMemDefault, 64, 16 },
    };
    // Follows the label last asked for, so that the final release names the right one.
    MemLabelId current = kMemDefault;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(GetMemLabelName(step.label));
        char* moved = static_cast<char*>(ReallocateLabeled(ptr, step.size, step.align, step.label, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % step.align, 0u);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(moved[i], char(i));
        // A block that is not on the stack cannot move onto it: label 97 falls back to label 0.
        if (!kPassthrough)
        {
            EXPECT_EQ(Owner(moved), AllocatorOf(step.label == kMemTempAlloc ? kMemDefault : step.label));
        }
        ptr = moved;
        current = step.label;
    }
    // Size 0 means different things: with a live block it frees and returns null, while with a
    // null pointer, as in the first call of this test, it allocates.
    EXPECT_EQ(ReallocateLabeled(ptr, 0, 16, current, kAllocateOptionNone, __FILE__, __LINE__), nullptr);
    if (!kPassthrough)
    {
        EXPECT_EQ(Owner(ptr), nullptr) << "size 0 frees";
    }
}

// Passes addresses inside a local array to three ways of releasing and to reallocation. None may
// touch the memory, because it came from no allocator.
TEST(MemoryManager, APointerNoAllocatorOwnsIsReportedAndLeftAlone)
{
    SKIP_IF_PASSTHROUGH();
    // Aligned to 16, so that the addresses at offsets 0, 16 and 32 are as well aligned as those of
    // real blocks and are not rejected for alignment alone.
    alignas(16) char notHeap[64];
    memset(notHeap, 0x5C, sizeof(notHeap));
    ConsoleCapture console;
    FreeLabeled(notHeap, kMemDefault);
    FreeLabeled(notHeap + 16, kMemNewDelete);
    GetMemoryManager().DeallocateUnlabeled(notHeap + 32);
    EXPECT_TRUE(console.Contains("no allocator owns it"));
    for (char byte : notHeap)
        ASSERT_EQ(byte, 0x5C);
    // A pointer without an owner yields null here, not a fresh block, even though the requested
    // size could easily be served.
    EXPECT_EQ(ReallocateLabeled(notHeap, 128, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__), nullptr);
}

namespace
{
    // Written by the thread and read once it has exited. The test zeroes it first, so a thread
    // that finds no stack leaves sizes of 0 and the expectations fail.
    struct StackGrowthResult
    {
        size_t initialSize;
        size_t grownSize;
        size_t resizedSize;
        bool resizeRefusedWhileLive;
    };

    // Must run on the engine thread itself, because the stack, the frame maintenance and the
    // resize all act on the calling thread. It overflows the stack, lets maintenance grow it, and
    // then tries an explicit resize with and without a live block.
    void* StackGrowthThread(void* data)
    {
        StackGrowthResult* result = static_cast<StackGrowthResult*>(data);
        MemoryManager& manager = GetMemoryManager();
        StackAllocator* stack = CurrentStack();
        if (stack == nullptr)
            return nullptr;
        result->initialSize = stack->GetBlockSize();
        void* most = AllocateLabeled(60 * 1024, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        // 60 KiB and 10 KiB together exceed the 64 KiB stack, so this block overflows and gives
        // the maintenance a reason to grow the stack.
        void* spill = AllocateLabeled(10 * 1024, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        FreeLabeled(spill, kMemTempAlloc);
        FreeLabeled(most, kMemTempAlloc);
        // Called after both blocks are gone, so the stack is empty when its size changes.
        manager.ThreadTempFrameMaintenance();
        result->grownSize = stack->GetBlockSize();

        // One live block is enough to pin the stack: moving it would invalidate the pointer. The
        // same resize to 256 KiB goes through once the block is freed.
        void* live = AllocateLabeled(16, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        manager.ResizeThreadTempAllocator(0x40000);
        result->resizeRefusedWhileLive = stack->GetBlockSize() == result->grownSize;
        FreeLabeled(live, kMemTempAlloc);
        manager.ResizeThreadTempAllocator(0x40000);
        result->resizedSize = stack->GetBlockSize();
        return nullptr;
    }
}

TEST(MemoryManager, EngineThreadsGetA64KStackThatGrowsBetweenFrames)
{
    SKIP_IF_PASSTHROUGH();
    StackGrowthResult result = {};
    Thread thread;
    thread.SetName("MemStackGrowth");
    ConsoleCapture console;
    ASSERT_TRUE(thread.Run(StackGrowthThread, &result));
    thread.WaitForExit(false);
    EXPECT_EQ(result.initialSize, size_t(MemoryManager::kThreadTempStackSize));
    // The peak of 70 KiB does not fit in 64 KiB, and twice that size is expected after one
    // maintenance call.
    EXPECT_EQ(result.grownSize, 128u * 1024);
    EXPECT_TRUE(result.resizeRefusedWhileLive);
    EXPECT_TRUE(console.Contains("Could not resize the temporary allocator"));
    EXPECT_EQ(result.resizedSize, 0x40000u);
}

namespace
{
    // Eight engine threads: out-of-order temporary blocks on their own stacks (some overflowing),
    // job-temporary blocks handed to other threads to check and free, and reallocations.
    struct MixShared
    {
        // Guards jobBlocks; the two counters are atomic and need no lock.
        std::mutex mutex;
        std::vector<std::pair<uint8_t*, size_t>> jobBlocks;
        std::atomic<int> errors{ 0 };
        // Gives each thread its own seed from 1 to 8, in whatever order the threads start.
        std::atomic<int> nextSeed{ 1 };
    };

    // Takes the fill as an argument, because a reallocated block still carries the pattern of its
    // old address.
    bool CheckFill(const uint8_t* ptr, size_t size, uint8_t fill)
    {
        for (size_t i = 0; i < size; ++i)
            if (ptr[i] != fill)
                return false;
        return true;
    }

    // Uses the address in steps of 16 bytes, cut to one byte: 0x1230 gives 0x23. Neighbouring
    // blocks therefore differ, and the pattern repeats after 4096 bytes.
    uint8_t FillOf(const void* ptr) { return uint8_t(reinterpret_cast<uintptr_t>(ptr) >> 4); }

    // Each iteration fills a few temporary blocks, sometimes resizes one, adds a job block, then
    // checks and frees the temporary ones before trading the job block. Errors are only counted,
    // and the test judges the total after all threads have ended.
    void* MixThread(void* data)
    {
        MixShared& shared = *static_cast<MixShared*>(data);
        std::mt19937 random(unsigned(shared.nextSeed.fetch_add(1)));
        for (int iteration = 0; iteration < 400; ++iteration)
        {
            struct Temp { uint8_t* ptr; size_t size; };
            std::vector<Temp> temps;
            int count = 2 + int(random() % 5);
            for (int i = 0; i < count; ++i)
            {
                // About one request in sixteen asks for 48 KiB and the others for 16 to 4015
                // bytes. Two large ones in the same iteration exceed a 64 KiB stack, so the
                // overflow path runs beside ordinary use.
                size_t size = random() % 16 == 0 ? 48 * 1024 : 16 + random() % 4000;
                uint8_t* ptr = static_cast<uint8_t*>(AllocateLabeled(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
                if (ptr == nullptr)
                {
                    shared.errors.fetch_add(1);
                    continue;
                }
                memset(ptr, FillOf(ptr), size);
                temps.push_back({ ptr, size });
            }
            if (!temps.empty() && random() % 4 == 0)
            {
                Temp& temp = temps[random() % temps.size()];
                // Taken before the call, since afterwards the pointer may have changed while the
                // contents keep the old pattern.
                uint8_t oldFill = FillOf(temp.ptr);
                size_t newSize = 16 + random() % 8000;
                uint8_t* resized = static_cast<uint8_t*>(ReallocateLabeled(temp.ptr, newSize, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
                // Only the part common to both sizes has to survive: 100 bytes when a block goes
                // from 100 to 500, and also when it goes from 500 to 100.
                if (resized == nullptr || !CheckFill(resized, std::min(newSize, temp.size), oldFill))
                    shared.errors.fetch_add(1);
                if (resized != nullptr)
                {
                    // Refilled for its new address, because the check before the release derives
                    // the pattern from the current pointer.
                    memset(resized, FillOf(resized), newSize);
                    temp = { resized, newSize };
                }
            }
            // Blocks are then freed in random order, so the stack has to cope with releases from
            // below its top.
            std::shuffle(temps.begin(), temps.end(), random);

            size_t jobSize = 16 + random() % 6000;
            uint8_t* job = static_cast<uint8_t*>(AllocateLabeled(jobSize, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
            if (job != nullptr)
                memset(job, FillOf(job), jobSize);
            else
                shared.errors.fetch_add(1);

            for (const Temp& temp : temps)
            {
                if (!CheckFill(temp.ptr, temp.size, FillOf(temp.ptr)))
                    shared.errors.fetch_add(1);
                FreeLabeled(temp.ptr, kMemTempAlloc);
            }

            std::pair<uint8_t*, size_t> other(nullptr, 0);
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                // The block was filled before it is published here, so whichever thread picks it
                // up finds the complete pattern.
                if (job != nullptr)
                    shared.jobBlocks.emplace_back(job, jobSize);
                if (shared.jobBlocks.size() > 16)
                {
                    size_t index = random() % shared.jobBlocks.size();
                    other = shared.jobBlocks[index];
                    // Overwrites the chosen entry with the last one and shortens the list, which
                    // avoids shifting the rest. The entry has been copied out before.
                    shared.jobBlocks[index] = shared.jobBlocks.back();
                    shared.jobBlocks.pop_back();
                }
            }
            if (other.first != nullptr)
            {
                if (!CheckFill(other.first, other.second, FillOf(other.first)))
                    shared.errors.fetch_add(1);
                // The block may have been allocated by another thread, and that thread may have
                // ended already.
                FreeLabeled(other.first, kMemTempJobAlloc);
            }
            // Runs at the end of an iteration, when this thread has freed its temporary blocks and
            // its stack may be resized.
            if (iteration % 50 == 49)
                GetMemoryManager().ThreadTempFrameMaintenance();
        }
        return nullptr;
    }
}

// Starts the mixing threads, waits for them, empties the pool and then compares the manager's
// counts with those from before, so leaked blocks or stacks show up as a difference.
TEST(MemoryManager, EightNamedThreadsMixTemporaryAndJobMemory)
{
    static const char* const kNames[] = { "MemMix0", "MemMix1", "MemMix2", "MemMix3", "MemMix4", "MemMix5", "MemMix6", "MemMix7" };
    MixShared shared;
    BaseAllocator* temp = GetMemoryManager().GetThreadTempAllocator();
    // Compared relative to the start, because other threads may already have registered a stack of
    // their own.
    const int threadsBefore = static_cast<TLSAllocator<StackAllocator>*>(temp)->GetRegisteredThreadCount();
    const size_t jobAllocationsBefore = AllocatorOf(kMemTempJobAlloc)->GetNumberOfAllocations();

    Thread threads[8];
    for (int i = 0; i < 8; ++i)
    {
        threads[i].SetName(kNames[i]);
        ASSERT_TRUE(threads[i].Run(MixThread, &shared));
    }
    for (Thread& thread : threads)
        thread.WaitForExit(false);

    // Up to 16 job blocks are still waiting when the threads end. They are checked and freed here
    // first, or the allocation count below could not match.
    for (const auto& block : shared.jobBlocks)
    {
        if (!CheckFill(block.first, block.second, FillOf(block.first)))
            shared.errors.fetch_add(1);
        FreeLabeled(block.first, kMemTempJobAlloc);
    }
    EXPECT_EQ(shared.errors.load(), 0);
    EXPECT_EQ(static_cast<TLSAllocator<StackAllocator>*>(temp)->GetRegisteredThreadCount(), threadsBefore)
        << "every thread's stack is gone with its thread";
    if (!kPassthrough)
    {
        EXPECT_EQ(AllocatorOf(kMemTempJobAlloc)->GetNumberOfAllocations(), jobAllocationsBefore);
    }
}

// Clean-up takes the shared allocators away for good, so it happens in a child process. The child
// gathers its findings in one flag and hands them back as the exit code, with 0 for success.
TEST(MemoryManagerDeathTest, RuntimeCleanupFallsBackToTheInitialAllocator)
{
    // In this style the child runs the test program again up to this test instead of continuing
    // from a bare fork, which suits a program that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MemoryManager& manager = GetMemoryManager();
            void* fromBefore = AllocateLabeled(64, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
            manager.FrameMaintenance(true);
            MemoryManager::ThreadCleanupCurrent();

            bool ok = !manager.IsReady() && manager.GetRegisteredAllocatorCount() == 0 && manager.GetThreadTempAllocator() == nullptr;
            void* after = AllocateLabeled(64, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
            void* temp = AllocateLabeled(64, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            int* viaNew = new int(5);
            ok = ok && after != nullptr && temp != nullptr && viaNew != nullptr;
            if (!kPassthrough)
            {
                // After clean-up even the temporary label is served by the initial allocator.
                // These checks are left out where labels go straight to malloc, as no owner could
                // be named.
                ok = ok && manager.GetAllocator(kMemDefault) == manager.GetInitialAllocator()
                    && manager.FindOwningAllocator(after) == manager.GetInitialAllocator()
                    && manager.FindOwningAllocator(temp) == manager.GetInitialAllocator();
                // Blocks from new belong to the manager only where the global operators are its
                // own.
                if (kOperatorNewOverridden)
                    ok = ok && manager.FindOwningAllocator(viaNew) == manager.GetInitialAllocator();
            }
            FreeLabeled(after, kMemDefault);
            FreeLabeled(temp, kMemTempAlloc);
            delete viaNew;
            // Its allocator is gone: released silently, never handed to free().
            FreeLabeled(fromBefore, kMemDefault);
            fflush(stdout);
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

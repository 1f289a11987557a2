// The kit's process-wide parts: result texts, the memory hooks, the debug level and the call
// entry check with its testing controls.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "Platform/AudioKit/AudioKitInternal.h"
#include "Platform/AudioKit/AudioKitTesting.h"

namespace AudioKit
{
    namespace
    {
        // The entries follow the order of AUDIOKIT_RESULT_LIST and DescribeResult indexes them by
        // result number, so a new result belongs in that list, not here.
        const char* const kResultTexts[] = {
#define AUDIOKIT_RESULT_TEXT(name, text) text,
            AUDIOKIT_RESULT_LIST(AUDIOKIT_RESULT_TEXT)
#undef AUDIOKIT_RESULT_TEXT
        };

        // These four are plain variables written without a lock, so they must be set before other
        // threads allocate.
        MEMORY_ALLOCCALLBACK s_Alloc = nullptr;
        MEMORY_REALLOCCALLBACK s_Realloc = nullptr;
        MEMORY_FREECALLBACK s_Free = nullptr;
        uint32_t s_MemoryTypes = MEMORY_ALL;
        std::atomic<uint32_t> s_DebugLevel{ 0 };
        std::atomic<uint64_t> s_CallCount{ 0 };
        std::atomic<uint64_t> s_SummedInputCount{ 0 };

        // One armed failure: calls whose name matches get result until times runs out.
        struct ArmedFailure
        {
            std::string name;
            RESULT result;
            int times;
        };
        // Guards both s_Failures and s_InitCalls.
        std::mutex s_TestingLock;
        std::vector<ArmedFailure> s_Failures;
        // Mirrors whether s_Failures holds entries. It changes only under s_TestingLock, and lets
        // EnterCall skip that mutex when nothing is armed.
        std::atomic<bool> s_AnyFailure{ false };
        std::vector<Testing::InitCall> s_InitCalls;
    }

    void (*g_MixerThreadAttachHook)() = nullptr;
    void (*g_MixerThreadDetachHook)() = nullptr;

    const char* DescribeResult(int32_t result)
    {
        // The parameter is a plain integer, so numbers outside the enumeration, negative ones
        // included, get a text instead of reading past the table.
        if (result < 0 || result >= RESULT_COUNT)
            return "Unknown error.";
        return kResultTexts[result];
    }

    RESULT Memory_Initialize(void* poolmem, int poollen, MEMORY_ALLOCCALLBACK useralloc, MEMORY_REALLOCCALLBACK userrealloc, MEMORY_FREECALLBACK userfree, uint32_t memtypeflags)
    {
        AUDIOKIT_ENTER("Memory_Initialize");
        // A fixed pool is not offered: the callbacks are the one way to place the kit's memory.
        if (poolmem != nullptr || poollen != 0)
            return ERR_UNSUPPORTED;
        // Allocate and free come as a pair or not at all, otherwise blocks from one heap would be
        // released to the other. Two nulls go back to malloc and free. The checks precede the
        // writes, so a refused call keeps the earlier callbacks.
        if ((useralloc == nullptr) != (userfree == nullptr))
            return ERR_INVALID_PARAM;
        s_Alloc = useralloc;
        s_Realloc = userrealloc;
        s_Free = userfree;
        s_MemoryTypes = memtypeflags;
        return OK;
    }

    RESULT Debug_SetLevel(uint32_t level)
    {
        AUDIOKIT_ENTER("Debug_SetLevel");
        s_DebugLevel.store(level);
        return OK;
    }

    uint32_t Debug_GetLevel()
    {
        return s_DebugLevel.load();
    }

    void SetMixerThreadHooks(void (*attach)(), void (*detach)())
    {
        g_MixerThreadAttachHook = attach;
        g_MixerThreadDetachHook = detach;
    }

    void* KitAllocate(size_t size, uint32_t type)
    {
        // The callback takes an unsigned int, so a larger size would be cut: 0x100000010 would ask
        // for 16 bytes. The limit holds for malloc too.
        if (size > 0xFFFFFFFFu)
            return nullptr;
        // Type 0 matches any nonzero mask. A type outside the mask goes to malloc even when a
        // callback is set.
        if (s_Alloc != nullptr && (s_MemoryTypes & (type == 0 ? 0xFFFFFFFFu : type)) != 0)
            return s_Alloc(static_cast<unsigned int>(size), type);
        return std::malloc(size);
    }

    void KitFree(void* pointer, uint32_t type)
    {
        if (pointer == nullptr)
            return;
        // Repeats KitAllocate's choice from the current settings, so a block must be freed with
        // the type it was allocated with, and the callbacks and mask must not change while blocks
        // are live.
        if (s_Free != nullptr && (s_MemoryTypes & (type == 0 ? 0xFFFFFFFFu : type)) != 0)
            s_Free(pointer, type);
        else
            std::free(pointer);
    }

    float* KitAllocateFloats(size_t count, uint32_t type)
    {
        // Keeps the byte count from wrapping in a 64-bit size_t. Exactly 2^30 floats pass here but
        // make 0x100000000 bytes, which KitAllocate refuses.
        if (count > (size_t(1) << 30))
            return nullptr;
        float* floats = static_cast<float*>(KitAllocate(count * sizeof(float), type));
        if (floats != nullptr)
            std::memset(floats, 0, count * sizeof(float));
        return floats;
    }

    RESULT EnterCall(const char* name)
    {
        // Counted before the failure check, so calls made to fail are included.
        s_CallCount.fetch_add(1, std::memory_order_relaxed);
        if (!s_AnyFailure.load(std::memory_order_acquire))
            return OK;
        std::lock_guard<std::mutex> lock(s_TestingLock);
        for (size_t i = 0; i < s_Failures.size(); ++i)
        {
            // The first match wins, so failures armed twice for one name are used up in the order
            // they were added.
            if (s_Failures[i].name != name)
                continue;
            // Copied out first, because the erase below may remove this entry.
            const RESULT result = s_Failures[i].result;
            // With times at 2, the first matching call leaves 1, the second reaches 0 and removes
            // the entry, and the third succeeds. A count of 0 or less still fails one call.
            if (--s_Failures[i].times <= 0)
                s_Failures.erase(s_Failures.begin() + static_cast<std::ptrdiff_t>(i));
            s_AnyFailure.store(!s_Failures.empty(), std::memory_order_release);
            return result;
        }
        return OK;
    }

    void CountSummedInput()
    {
        s_SummedInputCount.fetch_add(1, std::memory_order_relaxed);
    }

    namespace Testing
    {
        uint64_t GetCallCount() { return s_CallCount.load(); }
        void ResetCallCount() { s_CallCount.store(0); }
        uint64_t GetSummedInputCount() { return s_SummedInputCount.load(); }
        void ResetSummedInputCount() { s_SummedInputCount.store(0); }

        void FailCall(const char* name, RESULT result, int times)
        {
            std::lock_guard<std::mutex> lock(s_TestingLock);
            s_Failures.push_back(ArmedFailure{ name, result, times });
            // Raised only after the entry is in the list and while the lock is held, so a caller
            // that sees the flag and takes the lock finds the entry unless it has been used up or
            // cleared.
            s_AnyFailure.store(true, std::memory_order_release);
        }

        void ClearFailures()
        {
            std::lock_guard<std::mutex> lock(s_TestingLock);
            s_Failures.clear();
            s_AnyFailure.store(false, std::memory_order_release);
        }

        std::vector<InitCall> GetInitCalls()
        {
            std::lock_guard<std::mutex> lock(s_TestingLock);
            // Returns a copy made under the lock, so the caller can walk it while further calls
            // are recorded.
            return s_InitCalls;
        }

        void ClearInitCalls()
        {
            std::lock_guard<std::mutex> lock(s_TestingLock);
            s_InitCalls.clear();
        }

        void RecordInitCall(const InitCall& call)
        {
            std::lock_guard<std::mutex> lock(s_TestingLock);
            s_InitCalls.push_back(call);
        }
    }
}

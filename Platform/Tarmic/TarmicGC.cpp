// The collector behind script memory (Boehm, thread-enabled): allocation by scan map, GC handles,
// finalizers run on demand on the main thread, thread registration and static constructors.
#ifndef GC_THREADS
#define GC_THREADS
#endif
#include <gc/gc.h>
#include <gc/gc_mark.h>
#include <gc/gc_typed.h>

#include "Platform/Tarmic/TarmicGC.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <vector>

#if ORVIX_ASAN
#include <sanitizer/lsan_interface.h>
#endif

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace Tarmic
{
    namespace
    {
        // Puts script memory on the Boehm collector: it chooses how each object is scanned, keeps
        // objects reachable through root cells and handles, and runs finalizers and static
        // constructors. GCInitialize comes first, on the thread that is to count as the main one,
        // and makes finalizers wait until RunPendingFinalizers is called there. ObjectNew runs the
        // static constructor before it allocates, and AllocateObject registers a finalizer if the
        // class has one. Other threads attach before using script memory and detach afterwards.
        // The handle table and the static constructor states each have their own lock.
        bool s_Initialized = false;
        pthread_t s_MainThread;
        thread_local TarmicThread* t_Thread = nullptr;
        // Set only when attaching made the registration with the collector, so that detaching does
        // not undo one made elsewhere.
        thread_local bool t_RegisteredByUs = false;

        // Builds the bitmap that tells the collector which words of an instance hold pointers,
        // once per class, and caches it. With 8-byte pointers and 64-bit words, a 40-byte instance
        // has 5 words and needs one bitmap word; a reference at offset 16 is word 2 and sets bit
        // 2.
        GC_descr DescriptorOf(TarmicClass* klass)
        {
            // The acquire pairs with the release store below, so a thread that sees the flag set
            // also sees the finished descriptor.
            if (klass->m_DescriptorReady.load(std::memory_order_acquire))
                return static_cast<GC_descr>(klass->m_GCDescriptor);
            const size_t words = (klass->m_InstanceSize + kPointerSize - 1) / kPointerSize;
            std::vector<GC_word> bitmap((words + GC_WORDSZ - 1) / GC_WORDSZ, 0);
            // Pointers to collector memory that are not script references need their bits too, or
            // what they point at could be reclaimed while still in use.
            for (const std::vector<uint32_t>* offsets : {&klass->m_ReferenceOffsets, &klass->m_HeapPointerOffsets})
                for (uint32_t offset : *offsets)
                {
                    const size_t word = offset / kPointerSize;
                    bitmap[word / GC_WORDSZ] |= GC_word(1) << (word % GC_WORDSZ);
                }
            const GC_descr descriptor = GC_make_descriptor(bitmap.data(), words);
            // Racing threads compute the same value; the first store wins harmlessly.
            klass->m_GCDescriptor = static_cast<uintptr_t>(descriptor);
            klass->m_DescriptorReady.store(true, std::memory_order_release);
            return descriptor;
        }

        void RunFinalizerChain(TarmicObject* object)
        {
            // Each class's own finalizer runs, most derived first; an exception in one is reported
            // and the base finalizers still run.
            for (TarmicClass* klass = object->m_Class; klass != nullptr; klass = klass->m_Parent)
            {
                for (const TarmicMethod* method : klass->m_Methods)
                {
                    // Only instance methods with an invoker can be run here. The match is by name
                    // within the class's own method list, which is why the outer loop has to visit
                    // the parents.
                    if (method->m_Invoker == nullptr || method->IsStatic() || std::strcmp(method->m_Name, "Finalize") != 0)
                        continue;
                    // Starts as null for each call, so an exception from one finalizer is not
                    // reported again after the next.
                    TarmicObject* exception = nullptr;
                    RuntimeInvokeRaw(method, object, nullptr, nullptr, &exception);
                    if (exception != nullptr)
                        ReportUnhandledException(exception);
                }
            }
        }

        void FinalizerCallback(void* object, void*)
        {
            RunFinalizerChain(static_cast<TarmicObject*>(object));
        }

        // ---- GC handles -------------------------------------------------------------------------

        const uint32_t kPageSlots = 1024;

        // Strong and weak handles number their slots separately. For each kind the used list holds
        // 1024 entries per page, and the free list holds exactly the indices whose used entry is
        // 0.
        struct HandleTable
        {
            std::mutex lock;
            // Strong slots are scanned (uncollectable pages); weak slots hold hidden pointers that
            // the collector clears (pointer-free uncollectable pages).
            std::vector<void**> strongPages;
            std::vector<GC_word*> weakPages;
            std::vector<uint8_t> strongUsed;
            std::vector<uint8_t> weakUsed;
            std::vector<uint32_t> strongFree;
            std::vector<uint32_t> weakFree;
        };

        HandleTable& Handles()
        {
            // Created on first use and never destroyed, so handles still work in code that runs
            // during static destruction at exit.
            static HandleTable* table = new HandleTable();
            return *table;
        }

        uint32_t MakeHandle(uint32_t index, GCHandleType type)
        {
            // The low two bits carry the type and the rest the index plus one, so index 0 gives 4
            // plus the type and index 5 gives 24 plus the type. No handle is below 4, which leaves
            // 0 free to mean failure.
            return ((index + 1) << 2) | static_cast<uint32_t>(type);
        }

        struct RevealArgs
        {
            GC_word* slot;
            void* result;
        };

        void* RevealUnderLock(void* data)
        {
            RevealArgs* args = static_cast<RevealArgs*>(data);
            const GC_word hidden = *args->slot;
            // Hiding inverts the bits, so an empty slot has to be tested first: revealing 0 would
            // give an address with all bits set instead of null.
            args->result = hidden == 0 ? nullptr : GC_REVEAL_POINTER(hidden);
            return nullptr;
        }


#if ORVIX_ASAN
        // The leak checker scans the C heap, statics, stacks and thread data but not the collector's
        // heap, and script objects still reachable at exit are never finalized: every native record
        // that only a script object holds (a style, an event, a coroutine) looked leaked at exit, and
        // each process that ran scripts had its stacks symbolized to match suppressions.
        typedef std::vector<std::pair<uintptr_t, uintptr_t>> HeldRanges;

        // Ranges are half open. A 32-byte object at 4096 followed by one at 4128 gives the single
        // range 4096 to 4160, which keeps the number of regions registered with the leak checker
        // small.
        void GC_CALLBACK AddHeldObject(void* object, size_t bytes, void* data)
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
            // This inner form expects the allocation lock to be held already, so it is reached
            // through GC_call_with_alloc_lock. The range list grows on the C heap, so filling it
            // does not allocate from the collector.
            GC_enumerate_reachable_objects_inner(AddHeldObject, data);
            return nullptr;
        }
#endif

        std::mutex s_StaticConstructorLock;
        std::condition_variable s_StaticConstructorDone;
        // Tells which thread is running the constructor of which class, so a nested use on the
        // same thread can be told from another thread that has to wait.
        std::vector<std::pair<TarmicClass*, pthread_t>> s_StaticConstructorsRunning;
    }

    namespace Internal
    {
        bool GCInitialize()
        {
            if (s_Initialized)
                return true;
            // The collector counts the machine's processors; a process allowed fewer (pinned)
            // would start marker threads that only wait for one another. GC_MARKERS still wins.
            cpu_set_t allowed;
            if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
                GC_set_markers_count(static_cast<unsigned>(CPU_COUNT(&allowed)));
            GC_INIT();
            GC_allow_register_threads();
            // Without this the collector could run finalizers from inside any allocation, on
            // whichever thread made it, even while the handle table's lock is held.
            GC_set_finalize_on_demand(1);
            GC_set_warn_proc(GC_ignore_warn_proc);
            s_MainThread = pthread_self();
            // The main thread starts with a count of 1, so balanced attach and detach calls on it
            // leave its record in place.
            t_Thread = new TarmicThread{reinterpret_cast<void*>(s_MainThread), 1};
            s_Initialized = true;
#if ORVIX_ASAN
            // Handlers run in reverse order, so this runs before the checker's own, installed at start.
            std::atexit(ShowScriptObjectsToTheLeakChecker);
#endif
            return true;
        }

        // Returns zeroed memory with the class set, or null when memory runs out. The kind flags
        // pick the scan: conservative, by descriptor, or none at all for classes without
        // references.
        TarmicObject* AllocateObject(TarmicClass* klass, size_t size)
        {
            void* memory;
            if ((klass->m_Kind & kClassScanConservatively) != 0)
            {
                memory = GC_MALLOC(size);
            }
            else if ((klass->m_Kind & kClassHasReferences) != 0 && size == klass->m_InstanceSize)
            {
                // The descriptor covers exactly one instance of m_InstanceSize bytes, so an object
                // of any other size takes the next branch and has all its words scanned.
                memory = GC_MALLOC_EXPLICITLY_TYPED(size, DescriptorOf(klass));
            }
            else if ((klass->m_Kind & kClassHasReferences) != 0)
            {
                memory = GC_MALLOC(size);
            }
            else
            {
                memory = GC_MALLOC_ATOMIC(size);
                // Pointer-free memory comes back uncleared, unlike the other two kinds, and script
                // fields must start at zero.
                if (memory != nullptr)
                    std::memset(memory, 0, size);
            }
            if (memory == nullptr)
                return nullptr;
            TarmicObject* object = static_cast<TarmicObject*>(memory);
            object->m_Class = klass;
            // Registered without ordering, so objects that refer to each other in a cycle can
            // still be finalized.
            if ((klass->m_Kind & kClassHasFinalizer) != 0)
                GC_REGISTER_FINALIZER_NO_ORDER(memory, FinalizerCallback, nullptr, nullptr, nullptr);
            return object;
        }

        TarmicObject* AllocateUncollectableObject(TarmicClass* klass)
        {
            // Scanned for pointers but never reclaimed by a collection, and no finalizer is
            // registered for it even when the class has one.
            TarmicObject* object = static_cast<TarmicObject*>(GC_MALLOC_UNCOLLECTABLE(klass->m_InstanceSize));
            if (object != nullptr)
                object->m_Class = klass;
            return object;
        }

        // The cell is scanned and stays until FreeRootCell, so it keeps its object alive even when
        // the only pointer to the cell lies in memory the collector does not look at. Null on
        // failed allocation.
        TarmicObject** NewRootCell(TarmicObject* object)
        {
            TarmicObject** cell = static_cast<TarmicObject**>(GC_MALLOC_UNCOLLECTABLE(sizeof(TarmicObject*)));
            if (cell != nullptr)
                *cell = object;
            return cell;
        }

        void FreeRootCell(TarmicObject** cell)
        {
            if (cell != nullptr)
                GC_FREE(cell);
        }

        // Makes sure the static constructor has run once, or raises if it failed. The state goes
        // from 0, not started, to 1, running, and then to 2, done, or 3, failed; the last two are
        // final. Other threads wait while it is 1.
        void EnsureStaticConstructor(TarmicClass* klass)
        {
            // The common case takes no lock. The acquire makes everything the constructor wrote
            // visible to a thread that sees state 2.
            if (klass->m_StaticConstructorState.load(std::memory_order_acquire) == 2)
                return;
            std::unique_lock<std::mutex> lock(s_StaticConstructorLock);
            for (;;)
            {
                const int32_t state = klass->m_StaticConstructorState.load(std::memory_order_acquire);
                if (state == 2)
                    return;
                if (state == 3)
                {
                    // Released first, so that other classes are not held up while the exception is
                    // built.
                    lock.unlock();
                    RaiseByName(GetCoreLibrary(), "System", "TypeInitializationException",
                        (std::string("The type initializer for '") + ClassGetFullName(klass) + "' threw an exception.").c_str());
                }
                if (state == 0)
                    break;
                // Running: on this thread it is a use from inside the constructor itself.
                bool mine = false;
                for (auto& running : s_StaticConstructorsRunning)
                    if (running.first == klass && pthread_equal(running.second, pthread_self()))
                        mine = true;
                // Waiting here would never end, since this very thread has to finish the
                // constructor. It goes on with the class partly initialised.
                if (mine)
                    return;
                s_StaticConstructorDone.wait(lock);
            }
            // Set while the lock is still held, so of several threads that find state 0 only one
            // goes on to run the constructor.
            klass->m_StaticConstructorState.store(1, std::memory_order_release);
            s_StaticConstructorsRunning.emplace_back(klass, pthread_self());
            // The constructor may use other classes and come back into this function, and the
            // mutex is not recursive, so it cannot stay locked during the call.
            lock.unlock();

            TarmicObject* exception = nullptr;
            // A raise comes back through the out slot instead of unwinding, so the state update
            // and the wake-up below still happen.
            RuntimeInvokeRaw(klass->m_StaticConstructor, nullptr, nullptr, nullptr, &exception);

            lock.lock();
            for (size_t i = 0; i < s_StaticConstructorsRunning.size(); ++i)
                if (s_StaticConstructorsRunning[i].first == klass)
                {
                    s_StaticConstructorsRunning.erase(s_StaticConstructorsRunning.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            klass->m_StaticConstructorState.store(exception == nullptr ? 2 : 3, std::memory_order_release);
            // The condition is shared by all classes, so each waiter has to wake and look at the
            // state of its own class again.
            s_StaticConstructorDone.notify_all();
            lock.unlock();
            if (exception != nullptr)
            {
                // Only the thread that ran the constructor gets the original exception as the
                // inner one; later uses of the class raise a wrapper without it.
                TarmicObject* wrapper = ExceptionFromName(GetCoreLibrary(), "System", "TypeInitializationException",
                    (std::string("The type initializer for '") + ClassGetFullName(klass) + "' threw an exception.").c_str());
                if (wrapper != nullptr)
                    static_cast<System::Exception*>(wrapper)->_innerException = static_cast<System::Exception*>(exception);
                Raise(wrapper != nullptr ? wrapper : exception);
            }
        }
    }

    TarmicObject* ObjectNew(TarmicClass* klass)
    {
        // Gives null instead of raising for classes that have no plain instances. Strings and
        // arrays are refused because their size is not fixed by the class.
        if (klass == nullptr || (klass->m_Flags & (kTypeAbstract | kTypeInterface)) != 0 ||
            (klass->m_Kind & (kClassIsGenericDefinition | kClassIsArray | kClassIsGenericParameter)) != 0 ||
            klass->m_TypeCode == kTarmicTypeString || klass->m_InstanceSize < kObjectHeaderSize)
            return nullptr;
        Internal::EnsureStaticConstructor(klass);
        return Internal::AllocateObject(klass, klass->m_InstanceSize);
    }

    void* AllocateScanned(size_t size)
    {
        // Comes zeroed and is scanned conservatively, so pointers stored in it keep script objects
        // alive.
        return GC_MALLOC(size);
    }

    void* AllocatePointerFree(size_t size)
    {
        // The collector does not look inside this block, so a reference stored here does not keep
        // its object alive.
        void* memory = GC_MALLOC_ATOMIC(size);
        if (memory != nullptr)
            std::memset(memory, 0, size);
        return memory;
    }

    namespace
    {
        // Frames that returned leave their words below the stack pointer; the collector's own
        // frames reuse that memory without initialising all of it, and a stale copy of a dropped
        // reference would then be scanned as live. Clearing it first keeps collections precise
        // for everything but the live frames.
        // Uninstrumented: AddressSanitizer's redzones around the buffer would be left uncleared.
        __attribute__((noinline, no_sanitize_address)) void ClearDeadStack()
        {
            // The volatile qualifier keeps the compiler from dropping writes to a buffer nobody
            // reads, and since the function is not inlined, its 32768 bytes lie where the
            // collector's frames will go next.
            volatile unsigned char buffer[32 * 1024];
            for (size_t i = 0; i < sizeof(buffer); ++i)
                buffer[i] = 0;
        }
    }

    // Finds unreachable objects and queues their finalizers but does not run them; that takes a
    // later RunPendingFinalizers.
    void Collect()
    {
        ClearDeadStack();
        GC_gcollect();
    }

#if ORVIX_ASAN
    void ShowScriptObjectsToTheLeakChecker()
    {
        // A fresh collection comes first because the walk reports objects by their mark state, and
        // dropped ones should not be shown as held.
        Collect();
        HeldRanges ranges;
        GC_call_with_alloc_lock(CollectHeldRangesUnderLock, &ranges);
        for (const std::pair<uintptr_t, uintptr_t>& range : ranges)
            __lsan_register_root_region(reinterpret_cast<const void*>(range.first), range.second - range.first);
    }
#endif

    void AddRoots(void* begin, void* end)
    {
        // The range is half open; a null start or an empty or reversed range is ignored.
        if (begin != nullptr && begin < end)
            GC_add_roots(begin, end);
    }

    void RemoveRoots(void* begin, void* end)
    {
        if (begin != nullptr && begin < end)
            GC_remove_roots(begin, end);
    }

    size_t HeapSize()
    {
        return GC_get_heap_size();
    }

    size_t TotalAllocatedBytes()
    {
        return GC_get_total_bytes();
    }

    // Returns a handle for the object, or 0 when a new page cannot be allocated. A null object is
    // accepted and still takes up a slot.
    uint32_t GCHandleNew(TarmicObject* object, GCHandleType type)
    {
        HandleTable& table = Handles();
        std::lock_guard<std::mutex> lock(table.lock);
        const bool strong = type == kGCHandleStrong;
        std::vector<uint32_t>& freeList = strong ? table.strongFree : table.weakFree;
        std::vector<uint8_t>& used = strong ? table.strongUsed : table.weakUsed;
        if (freeList.empty())
        {
            // Each page adds 1024 entries, so this is the first index of the new page: 0 for the
            // first page, 1024 for the second.
            const uint32_t first = static_cast<uint32_t>(used.size());
            if (strong)
                table.strongPages.push_back(static_cast<void**>(GC_MALLOC_UNCOLLECTABLE(kPageSlots * sizeof(void*))));
            else
                table.weakPages.push_back(static_cast<GC_word*>(GC_MALLOC_ATOMIC_UNCOLLECTABLE(kPageSlots * sizeof(GC_word))));
            if (strong ? table.strongPages.back() == nullptr : table.weakPages.back() == nullptr)
            {
                (strong ? static_cast<void>(table.strongPages.pop_back()) : static_cast<void>(table.weakPages.pop_back()));
                // The page entry is taken back out first, so the page list and the used list still
                // match for the next attempt.
                return 0;
            }
            // Strong pages come zeroed from the collector, while pointer-free ones do not.
            if (!strong)
                std::memset(table.weakPages.back(), 0, kPageSlots * sizeof(GC_word));
            used.resize(used.size() + kPageSlots, 0);
            // Pushed from high to low because indices are taken from the back, so the lowest index
            // of the page is handed out first.
            for (uint32_t i = kPageSlots; i-- > 0;)
                freeList.push_back(first + i);
        }
        const uint32_t index = freeList.back();
        freeList.pop_back();
        used[index] = 1;
        if (strong)
        {
            table.strongPages[index / kPageSlots][index % kPageSlots] = object;
        }
        else
        {
            GC_word* slot = &table.weakPages[index / kPageSlots][index % kPageSlots];
            *slot = object != nullptr ? GC_HIDE_POINTER(object) : 0;
            // The link makes the collector zero the slot once nothing else reaches the object.
            // That happens before its finalizer runs, so a finalizer already sees its weak handles
            // empty.
            if (object != nullptr)
                GC_GENERAL_REGISTER_DISAPPEARING_LINK(reinterpret_cast<void**>(slot), object);
        }
        return MakeHandle(index, type);
    }

    TarmicObject* GCHandleGetTarget(uint32_t handle)
    {
        const uint32_t type = handle & 3u;
        if (handle < 4 || (type != kGCHandleStrong && type != kGCHandleWeak))
            return nullptr;
        // Undoes MakeHandle: 24 plus a type shifts down to 6 and gives index 5. The check above
        // rejects values below 4, for which the subtraction would wrap around.
        const uint32_t index = (handle >> 2) - 1;
        HandleTable& table = Handles();
        std::lock_guard<std::mutex> lock(table.lock);
        if (type == kGCHandleStrong)
        {
            // An index past the end or a freed slot gives null, so a forged or already freed
            // handle does not index outside the pages.
            if (index >= table.strongUsed.size() || !table.strongUsed[index])
                return nullptr;
            return static_cast<TarmicObject*>(table.strongPages[index / kPageSlots][index % kPageSlots]);
        }
        if (index >= table.weakUsed.size() || !table.weakUsed[index])
            return nullptr;
        // The collector may clear the slot at any point; reveal it under the allocation lock so the
        // object cannot be reclaimed between the read and the caller seeing a live pointer.
        RevealArgs args{&table.weakPages[index / kPageSlots][index % kPageSlots], nullptr};
        GC_call_with_alloc_lock(RevealUnderLock, &args);
        return static_cast<TarmicObject*>(args.result);
    }

    void GCHandleFree(uint32_t handle)
    {
        const uint32_t type = handle & 3u;
        if (handle < 4 || (type != kGCHandleStrong && type != kGCHandleWeak))
            return;
        const uint32_t index = (handle >> 2) - 1;
        HandleTable& table = Handles();
        std::lock_guard<std::mutex> lock(table.lock);
        if (type == kGCHandleStrong)
        {
            // Freeing a handle twice in a row stops here; otherwise its index would be in the free
            // list twice and two new handles would share one slot.
            if (index >= table.strongUsed.size() || !table.strongUsed[index])
                return;
            // Drops the reference, so from now on the object lives only as long as something else
            // holds it.
            table.strongPages[index / kPageSlots][index % kPageSlots] = nullptr;
            table.strongUsed[index] = 0;
            table.strongFree.push_back(index);
            return;
        }
        if (index >= table.weakUsed.size() || !table.weakUsed[index])
            return;
        GC_word* slot = &table.weakPages[index / kPageSlots][index % kPageSlots];
        // Unregistered before the slot goes back to the free list, or the death of the old object
        // would clear the slot under its next user.
        GC_unregister_disappearing_link(reinterpret_cast<void**>(slot));
        *slot = 0;
        table.weakUsed[index] = 0;
        table.weakFree.push_back(index);
    }

    void SuppressFinalize(TarmicObject* object)
    {
        // Registering a null callback removes the finalizer set by AllocateObject. Objects of
        // classes without one are left alone.
        if (object != nullptr && (object->m_Class->m_Kind & kClassHasFinalizer) != 0)
            GC_REGISTER_FINALIZER_NO_ORDER(object, nullptr, nullptr, nullptr, nullptr);
    }

    size_t RunPendingFinalizers()
    {
        if (!s_Initialized)
            return 0;
        if (!IsMainThread())
        {
            Internal::ReportError("Script finalizers run on the main thread only; RunPendingFinalizers was called from another thread.");
            return 0;
        }
        // Runs the queued finalizers through FinalizerCallback on this thread and returns how many
        // ran.
        return static_cast<size_t>(GC_invoke_finalizers());
    }

    bool HasPendingFinalizers()
    {
        return s_Initialized && GC_should_invoke_finalizers() != 0;
    }

    // Calls nest: the first registers the thread with the collector, later ones only raise the
    // count, and each needs its own ThreadDetach. Null when the stack base is unknown.
    TarmicThread* ThreadAttach()
    {
        if (t_Thread != nullptr)
        {
            ++t_Thread->m_AttachCount;
            return t_Thread;
        }
        GC_stack_base base;
        if (GC_get_stack_base(&base) != GC_SUCCESS)
        {
            Internal::ReportError("A thread could not be attached to the script runtime: its stack base is unknown.");
            return nullptr;
        }
        const int result = GC_register_my_thread(&base);
        // Any other result, such as the thread being registered already, leaves the flag false,
        // and the registration is then not ours to remove.
        t_RegisteredByUs = result == GC_SUCCESS;
        t_Thread = new TarmicThread{reinterpret_cast<void*>(pthread_self()), 1};
        return t_Thread;
    }

    void ThreadDetach(TarmicThread* thread)
    {
        // Only a thread's own record is accepted, since the count and the registration belong to
        // the calling thread.
        if (thread == nullptr || thread != t_Thread)
            return;
        if (--thread->m_AttachCount > 0)
            return;
        // Happens only when the last attach is undone. After this the collector no longer scans
        // this stack, so no script reference may be used from it.
        if (t_RegisteredByUs)
            GC_unregister_my_thread();
        t_RegisteredByUs = false;
        delete thread;
        t_Thread = nullptr;
    }

    void RunOnAttachedThread(void (*entry)(void* userData), void* userData)
    {
        TarmicThread* thread = ThreadAttach();
        TarmicObject* exception = CatchAtBoundary([&]() { entry(userData); });
        // Reported before detaching, while the stack that holds the exception object is still
        // scanned.
        if (exception != nullptr)
            ReportUnhandledException(exception);
        ThreadDetach(thread);
    }

    TarmicThread* ThreadCurrent()
    {
        return t_Thread;
    }

    bool IsMainThread()
    {
        // False on every thread until GCInitialize has recorded the main one.
        return s_Initialized && pthread_equal(pthread_self(), s_MainThread);
    }
}

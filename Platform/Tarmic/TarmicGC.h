// Memory of script objects on the collector's heap: allocation, collection, GC handles, finalizers
// and the registration of threads that run script code.
#pragma once

#include <cstddef>
#include <cstdint>

struct TarmicClass;
struct TarmicObject;

// The runtime's record of an attached thread.
struct TarmicThread
{
    void* m_NativeHandle;
    int32_t m_AttachCount;
};

namespace Tarmic
{
    // A new zeroed object of the class, constructor not run. Runs the class's static constructor
    // first (which may raise). Null for abstract classes, interfaces and when memory runs out.
    TarmicObject* ObjectNew(TarmicClass* klass);
    // Raw collector memory: scanned (for coroutine frames and closures) or pointer-free.
    void* AllocateScanned(size_t size);
    void* AllocatePointerFree(size_t size);

    void Collect();
#if ORVIX_ASAN
    // Collects, then makes the script objects the collection kept (live, or waiting for their
    // finalizers) roots of the leak checker, which scans the C heap but not the collector's: a native
    // record only a script object holds is then no leak. Runs at exit, before the checker; a test
    // calls it before a leak check of its own.
    void ShowScriptObjectsToTheLeakChecker();
#endif
    size_t HeapSize();
    // Bytes allocated on the collector's heap since the runtime started (never goes down).
    size_t TotalAllocatedBytes();

    enum GCHandleType : uint32_t
    {
        kGCHandleWeak = 1,
        kGCHandleStrong = 2,
    };
    // 32-bit handles; 0 is never issued. Strong handles keep their object alive (and in place: the
    // collector never moves objects, so every strong handle is pinned). Weak handles read null
    // once the object has been found unreachable, before its finalizer runs.
    uint32_t GCHandleNew(TarmicObject* object, GCHandleType type);
    TarmicObject* GCHandleGetTarget(uint32_t handle);
    void GCHandleFree(uint32_t handle);

    // Native memory that is not on the collector's heap but holds script references (a C++
    // object's fields, a container's storage): while registered, the range [begin, end) is scanned
    // like static storage, so the objects it refers to stay alive. RemoveRoots takes the same
    // bounds; it must run before the memory goes. A typed form for single references is
    // Tarmic::ScriptRoot (TarmicRoot.h).
    void AddRoots(void* begin, void* end);
    void RemoveRoots(void* begin, void* end);

    // The object's finalizer will not run: for an object whose native memory was released by an
    // explicit dispose, which can then be collected like any other instead of waiting for the
    // main thread's next finalizer pass.
    void SuppressFinalize(TarmicObject* object);
    // Runs the finalizers of objects found unreachable so far. Only the main thread calls it, once
    // per frame, so finalizer bodies never race with the engine. Returns how many ran.
    size_t RunPendingFinalizers();
    bool HasPendingFinalizers();

    // A thread must be attached before it touches script objects and detached before it ends.
    // Attaching twice counts; the main thread is attached by the start.
    TarmicThread* ThreadAttach();
    void ThreadDetach(TarmicThread* thread);
    // A thread entry point's boundary: attaches, runs the body, reports an exception that leaves it
    // as unhandled, detaches.
    void RunOnAttachedThread(void (*entry)(void* userData), void* userData);
    TarmicThread* ThreadCurrent();
    bool IsMainThread();
}

// Runtime-private helpers shared by the runtime's source files; not for engine or script code.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

struct TarmicClass;
struct TarmicClassSlot;
struct TarmicObject;

namespace Tarmic
{
    namespace Internal
    {
        // Class records are built under one recursive lock: building a class builds its parent and
        // the classes of its value-type fields first, on the same thread.
        std::recursive_mutex& BuildLock();
        // Publishes a finished record and remembers it for walks over all classes.
        void PublishClass(TarmicClassSlot* slot, TarmicClass* klass);
        // The record a slot is building on this thread, if any (so a cycle through generic
        // arguments sees the class in progress).
        TarmicClass* ClassInProgress(TarmicClassSlot* slot);
        void BeginBuilding(TarmicClassSlot* slot, TarmicClass* klass);
        void EndBuilding(TarmicClassSlot* slot);

        void ReportError(const std::string& message);
        void SetErrorReporter(void (*reporter)(const char* message));

        // Allocation of an object of the class: typed by its scan map when it has references,
        // pointer-free otherwise; registers its finalizer. No static constructor, no checks.
        TarmicObject* AllocateObject(TarmicClass* klass, size_t size);
        // An object that is never collected and is scanned as a root (System.Type objects).
        TarmicObject* AllocateUncollectableObject(TarmicClass* klass);
        // Runs the class's static constructor once (later callers wait for the first).
        void EnsureStaticConstructor(TarmicClass* klass);

        // A cell the collector scans, for holding one object from native memory.
        TarmicObject** NewRootCell(TarmicObject* object);
        void FreeRootCell(TarmicObject** cell);

        // The class library's registration with the core library image.
        void RegisterCoreLibrary();
        void RegisterExceptionClasses(const char* image);
        void RegisterCollectionClasses(const char* image);
        void RegisterDelegateClasses(const char* image);
        void RegisterEnumeratorClasses(const char* image);
        void RegisterNonGenericCollectionClasses(const char* image);
        void RegisterDateTimeClasses(const char* image);
        void RegisterAppDomainClasses(const char* image);
        void RegisterTextAndStreamClasses(const char* image);
        void RegisterRegexClasses(const char* image);
        void RegisterGlobalizationClasses(const char* image);
        void RaiseUnhandledExceptionEvent(TarmicObject* exception);
        void BuildImageLookups();

        // Turns a fault on the null page inside script code into NullReferenceException at the
        // faulting instruction (installed by the runtime start; see TarmicNullTrap.cpp).
        void InstallNullReferenceTrap();
    }
}

// Class records on demand, their publication, and the build lock that orders it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicReflection.h"

// Creates class records on first request and makes them visible to other threads. EnsureClass
// first reads the slot without locking; on a miss it takes the build lock, checks again, looks for
// a build already under way, and only then runs the slot's recipe. The list of published records
// and the map of unfinished ones are shared state with no locking of their own, so callers of the
// helpers that touch them must hold the build lock.
TarmicClass::TarmicClass()
    : m_Name("")
    , m_Namespace("")
    , m_Image(nullptr)
    , m_Parent(nullptr)
    , m_DeclaringClass(nullptr)
    , m_Slot(nullptr)
    , m_Flags(0)
    , m_Kind(0)
    , m_ByValType{kTarmicTypeClass, nullptr}
    , m_TypeCode(kTarmicTypeClass)
    , m_InstanceSize(0)
    , m_ValueSize(0)
    , m_Alignment(1)
    , m_DataEnd(0)
    , m_DescriptorReady(false)
    , m_GCDescriptor(0)
    , m_StaticConstructor(nullptr)
    , m_StaticConstructorState(2)
    , m_Finalizer(nullptr)
    , m_ElementClass(nullptr)
    , m_Rank(0)
    , m_ArrayClass(nullptr)
    , m_SystemType(nullptr)
    , m_GenericDefinition(nullptr)
{
}

namespace Tarmic
{
    namespace
    {
        struct ClassTables
        {
            std::vector<TarmicClass*> all;
            // Holds a record from BeginBuilding to EndBuilding, while its slot may still read
            // null.
            std::unordered_map<TarmicClassSlot*, TarmicClass*> inProgress;
        };

        ClassTables& Tables()
        {
            // Allocated once and never deleted, so it stays usable while static objects are being
            // destroyed at exit.
            static ClassTables* tables = new ClassTables();
            return *tables;
        }
    }

    namespace Internal
    {
        std::recursive_mutex& BuildLock()
        {
            // Recursive because a recipe runs with the lock held and may come back in through
            // EnsureClass or EnsureGenericDefinition on the same thread.
            static std::recursive_mutex* lock = new std::recursive_mutex();
            return *lock;
        }

        std::atomic<void (*)(const char*)> s_ErrorReporter{nullptr};

        void SetErrorReporter(void (*reporter)(const char* message))
        {
            s_ErrorReporter.store(reporter);
        }

        void ReportError(const std::string& message)
        {
            // Loaded once, so the pointer tested is the pointer called even if another thread
            // swaps the reporter.
            if (void (*reporter)(const char*) = s_ErrorReporter.load())
                reporter(message.c_str());
            else
                std::fprintf(stderr, "%s\n", message.c_str());
        }

        void BeginBuilding(TarmicClassSlot* slot, TarmicClass* klass)
        {
            Tables().inProgress[slot] = klass;
        }

        void EndBuilding(TarmicClassSlot* slot)
        {
            Tables().inProgress.erase(slot);
        }

        TarmicClass* ClassInProgress(TarmicClassSlot* slot)
        {
            auto found = Tables().inProgress.find(slot);
            return found == Tables().inProgress.end() ? nullptr : found->second;
        }

        void AssignRegisteredImage(TarmicClassSlot* slot, TarmicClass* klass);

        void PublishClass(TarmicClassSlot* slot, TarmicClass* klass)
        {
            Tables().all.push_back(klass);
            AssignRegisteredImage(slot, klass);
            // The release store comes last: a thread whose acquire load sees the pointer also sees
            // everything written to the record before it.
            slot->m_Class.store(klass, std::memory_order_release);
        }
    }

    TarmicClass* EnsureClass(TarmicClassSlot* slot)
    {
        if (slot == nullptr)
            return nullptr;
        TarmicClass* klass = slot->m_Class.load(std::memory_order_acquire);
        if (klass != nullptr)
            return klass;
        std::lock_guard<std::recursive_mutex> lock(Internal::BuildLock());
        // Another thread may have finished this class while we waited for the lock.
        klass = slot->m_Class.load(std::memory_order_acquire);
        if (klass != nullptr)
            return klass;
        // Ends cycles, such as a class with a field of its own type; the record returned here may
        // still be incomplete.
        if (TarmicClass* building = Internal::ClassInProgress(slot))
            return building;
        klass = slot->m_Build(slot);
        // Recipes that hand back an existing record (array classes) leave the slot to us.
        if (klass != nullptr && slot->m_Class.load(std::memory_order_acquire) == nullptr)
            slot->m_Class.store(klass, std::memory_order_release);
        return klass;
    }

    std::vector<TarmicClass*> AllClasses()
    {
        std::lock_guard<std::recursive_mutex> lock(Internal::BuildLock());
        // Returns a copy, so the caller can iterate without the lock while later builds append.
        return Tables().all;
    }

    TarmicClass* EnsureGenericDefinition(TarmicClassSlot* slot, const char* nameSpace, const char* name)
    {
        std::lock_guard<std::recursive_mutex> lock(Internal::BuildLock());
        if (TarmicClass* existing = slot->m_Class.load(std::memory_order_acquire))
            return existing;
        ClassBuilder b(slot, nameSpace, name, kTypePublic, kClassIsGenericDefinition, static_cast<uint32_t>(kObjectHeaderSize),
            static_cast<uint32_t>(kPointerSize));
        b.SetParent(&g_ClassSlot<TarmicObject>);
        return b.Finish();
    }

    TarmicClass* BuildMissingGenericDefinition(TarmicClassSlot*)
    {
        Internal::ReportError("A generic definition was requested before any of its instances was built.");
        // With null, EnsureClass leaves the slot empty, so a later request tries again.
        return nullptr;
    }
}

// Shared helpers of the generic collections and their registration.
#include "Platform/Tarmic/ClassLibrary/Collections.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace Tarmic
{
    // Serves StableSort in the header, so that every instantiation shares one out-of-line
    // allocation path.
    void* SortScratch(size_t bytes, bool hasReferences)
    {
        // A block that may hold references comes from the scanned allocator, so objects named in
        // the scratch space during a merge are visible to the collector.
        void* scratch = hasReferences ? AllocateScanned(bytes) : AllocatePointerFree(bytes);
        // StableSort writes through the result without testing it, so a null has to become an
        // exception here.
        if (scratch == nullptr)
            RaiseByName(GetCoreLibrary(), "System", "OutOfMemoryException", "The sort could not allocate its scratch space.");
        return scratch;
    }

    // Both the List iterator and Dictionary::ForEach end here when the version they saved no
    // longer matches.
    void RaiseCollectionModified()
    {
        RaiseInvalidOperation("Collection was modified; enumeration operation may not execute.");
    }

    namespace Internal
    {
        void RegisterCollectionClasses(const char* image)
        {
            using System::Collections::Generic::Dictionary;
            using System::Collections::Generic::HashSet;
            using System::Collections::Generic::List;
            // Reference instances closed at run time share the System.Object bodies.
            RegisterClass(image, &g_ClassSlot<List<TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<List>>);
            RegisterClass(image, &g_ClassSlot<Dictionary<TarmicObject*, TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<Dictionary>>);
            RegisterClass(image, &g_ClassSlot<HashSet<TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<HashSet>>);
        }
    }
}

// The reachability walk over script objects, following each class's scan map.
#include "Platform/Tarmic/TarmicLiveness.h"

#include <unordered_set>
#include <vector>

#include <gc/gc.h>

#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Platform/Tarmic/TarmicReflection.h"

namespace Tarmic
{
    // Walks the script object graph from roots and static fields and hands the matching objects to
    // a callback in batches. Begin creates the state, the root and static passes seed a worklist
    // and drain it, End delivers the remainder and Free releases the state. The visited set lasts
    // across passes, so an object reachable from several roots is reported and expanded once.
    // Objects that fail the filter are still followed, since matching ones may hang below them.
    struct LivenessState
    {
        TarmicClass* filter;
        int batchSize;
        LivenessRegisterCallback callback;
        void* userData;
        LivenessAuxCallback onWorldStarted;
        std::unordered_set<const TarmicObject*> visited;
        std::vector<TarmicObject*> pending;
        std::vector<TarmicObject*> batch;
        // Filled on the first heap block: what a word must point at to be a script object.
        std::unordered_set<const TarmicClass*> classes;
        std::unordered_set<const void*> visitedBlocks;
    };

    namespace
    {
        // The array passed to the callback is the batch's own storage, cleared and refilled
        // afterwards, so its contents must be used or copied during the call. With a null callback
        // the batch is simply dropped.
        void Flush(LivenessState* state)
        {
            if (!state->batch.empty() && state->callback != nullptr)
                state->callback(state->batch.data(), static_cast<int>(state->batch.size()), state->userData);
            state->batch.clear();
        }

        // Marks an object when it is queued, not when it is popped, so cycles end and the worklist
        // holds no duplicates. Null references are ignored here, which spares the callers a check.
        void Visit(LivenessState* state, TarmicObject* object)
        {
            if (object != nullptr && state->visited.insert(object).second)
                state->pending.push_back(object);
        }

        // References held by a value of `klass` stored at `base` (value-type elements and fields).
        void VisitValue(LivenessState* state, const TarmicClass* klass, const char* base)
        {
            // The map counts offsets from the start of a box, but this value has no header in
            // front of it. With 8-byte pointers the header is 16 bytes, so a reference mapped at
            // 24 is read at base + 8.
            for (uint32_t offset : klass->m_ReferenceOffsets)
                Visit(state, *reinterpret_cast<TarmicObject* const*>(base + offset - kObjectHeaderSize));
        }

        // A heap block that is no script object (a suspended coroutine's frame, a closure's
        // storage) holds its references among other words: every word that is the start of a
        // collector block whose first word is a class record is taken for an object, as the
        // collector's own conservative scan would keep it.
        void VisitHeapBlock(LivenessState* state, const void* pointer)
        {
            // GC_base turns an interior pointer into its block's start and gives null for memory
            // outside the collector's heap, which ends the scan.
            void* base = pointer != nullptr ? GC_base(const_cast<void*>(pointer)) : nullptr;
            if (base == nullptr || !state->visitedBlocks.insert(base).second)
                return;
            if (state->classes.empty())
                for (TarmicClass* klass : AllClasses())
                    state->classes.insert(klass);
            const size_t words = GC_size(base) / sizeof(void*);
            void* const* slots = static_cast<void* const*>(base);
            for (size_t i = 0; i < words; ++i)
            {
                void* word = slots[i];
                if (word == nullptr || GC_base(word) != word)
                    continue;
                // Reading the first word is valid because the word was just shown to be the start
                // of a heap block. The class pointer found there is only compared with known
                // records, not dereferenced, as it may be arbitrary data.
                const TarmicClass* klass = static_cast<const TarmicObject*>(word)->m_Class;
                if (state->classes.count(klass) != 0)
                    Visit(state, static_cast<TarmicObject*>(word));
            }
        }

        void Drain(LivenessState* state)
        {
            // Iterative: deep object graphs (long linked lists) must not exhaust the stack.
            while (!state->pending.empty())
            {
                TarmicObject* object = state->pending.back();
                state->pending.pop_back();
                const TarmicClass* klass = object->m_Class;
                // The filter decides only what is reported; the object's references are followed
                // below either way.
                if (state->filter == nullptr || ClassIsSubclassOf(klass, state->filter))
                {
                    state->batch.push_back(object);
                    // With a batch size of 2 and three matches, the callback gets two objects here
                    // and the third from LivenessEnd.
                    if (static_cast<int>(state->batch.size()) >= state->batchSize)
                        Flush(state);
                }
                if ((klass->m_Kind & kClassIsArray) != 0)
                {
                    const TarmicArray* array = static_cast<const TarmicArray*>(object);
                    const TarmicClass* element = klass->m_ElementClass;
                    if (!element->IsValueType())
                    {
                        TarmicObject* const* items = reinterpret_cast<TarmicObject* const*>(array->Elements());
                        for (uint32_t i = 0; i < array->m_Length; ++i)
                            Visit(state, items[i]);
                    }
                    else if (!element->m_ReferenceOffsets.empty())
                    {
                        // Value elements lie inline without headers, so the stride is the element
                        // size: with 16-byte elements, index 3 starts 48 bytes in. The product is
                        // formed in size_t so that large arrays do not overflow 32 bits.
                        const int32_t size = ClassArrayElementSize(element);
                        for (uint32_t i = 0; i < array->m_Length; ++i)
                            VisitValue(state, element, array->Elements() + static_cast<size_t>(i) * static_cast<size_t>(size));
                    }
                    continue;
                }
                // Boxed values and objects share one map in boxed coordinates.
                for (uint32_t offset : klass->m_ReferenceOffsets)
                {
                    TarmicObject* target = *reinterpret_cast<TarmicObject* const*>(reinterpret_cast<const char*>(object) + offset);
                    Visit(state, target);
                }
                for (uint32_t offset : klass->m_HeapPointerOffsets)
                    VisitHeapBlock(state, *reinterpret_cast<const void* const*>(reinterpret_cast<const char*>(object) + offset));
            }
        }
    }

    // The first callback runs before this returns, while the second is stored for LivenessEnd. A
    // batch size of zero or less becomes 1. The caller owns the returned state and releases it
    // with LivenessFree.
    LivenessState* LivenessBegin(TarmicClass* filter, int batchSize, LivenessRegisterCallback callback, void* userData,
        LivenessAuxCallback onWorldStopped, LivenessAuxCallback onWorldStarted)
    {
        LivenessState* state = new LivenessState();
        state->filter = filter;
        state->batchSize = batchSize > 0 ? batchSize : 1;
        state->callback = callback;
        state->userData = userData;
        state->onWorldStarted = onWorldStarted;
        if (onWorldStopped != nullptr)
            onWorldStopped(userData);
        return state;
    }

    void LivenessFromRoot(TarmicObject* root, LivenessState* state)
    {
        if (state == nullptr)
            return;
        Visit(state, root);
        Drain(state);
    }

    void LivenessFromStatics(LivenessState* state)
    {
        if (state == nullptr)
            return;
        for (TarmicClass* klass : AllClasses())
        {
            for (const TarmicField& field : klass->m_Fields)
            {
                if ((field.m_Flags & kFieldStatic) == 0 || field.m_StaticAddress == nullptr)
                    continue;
                TarmicClass* type = TypeGetClass(field.m_Type);
                if (type == nullptr)
                    continue;
                // Static storage holds either a reference or a bare value without a header, hence
                // the two ways of reading it.
                if (!type->IsValueType())
                    Visit(state, *static_cast<TarmicObject**>(field.m_StaticAddress));
                else
                    VisitValue(state, type, static_cast<const char*>(field.m_StaticAddress));
            }
        }
        Drain(state);
    }

    void LivenessEnd(LivenessState* state)
    {
        if (state == nullptr)
            return;
        // The partial batch goes out before the closing callback, so that callback runs after the
        // last report.
        Flush(state);
        if (state->onWorldStarted != nullptr)
            state->onWorldStarted(state->userData);
    }

    // Does not flush: matches still in the batch are lost unless LivenessEnd ran first. Null is
    // accepted.
    void LivenessFree(LivenessState* state)
    {
        delete state;
    }
}

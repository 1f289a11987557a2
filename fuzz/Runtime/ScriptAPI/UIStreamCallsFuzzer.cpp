// Fuzz target: what scripts hand the canvas renderer's stream calls: eight lists of any element
// type (or none) and any length, filled from the input, given to the vertex split, the index split
// or the stream build. A list of another element type or an index past an attribute list is
// refused with an exception and then no list was written; otherwise every list's count stays
// within its storage and the outputs take the count the call gives them.
//   input: 1 byte call (0 vertex split, 1 index split, 2 stream build), 8 bytes element kinds and
//   8 bytes lengths of the lists (vertices, positions, colors, uv0, uv1, normals, tangents,
//   indices), then the bytes the lists' elements are filled from in turn.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/TextGenerator.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"

namespace
{
    namespace Script = OrvixEngine;
    using System::Collections::Generic::List;

    const size_t kListCount = 8;
    const size_t kHeaderSize = 1 + 2 * kListCount;

    // The element kinds a list can have; the last is no list at all.
    enum ElementKind : uint8_t { kVertex, kVector3, kColor32, kVector2, kVector4, kInt, kNoList, kKindCount };
    // The kind each argument of the calls asks for, in argument order.
    const std::array<ElementKind, kListCount> kExpected = { kVertex, kVector3, kColor32, kVector2, kVector2, kVector3, kVector4, kInt };

    // Elements taken from the input in turn; past its end they are zero.
    struct ByteSource
    {
        const uint8_t* data;
        size_t left;

        template<class T>
        T Next()
        {
            T value{};
            const size_t n = std::min(sizeof(T), left);
            std::memcpy(static_cast<void*>(&value), data, n);
            data += n;
            left -= n;
            return value;
        }
    };

    template<class T>
    TarmicObject* FilledList(uint32_t length, ByteSource& source)
    {
        List<T>* list = List<T>::New();
        list->set_Capacity(static_cast<int32_t>(length));
        for (uint32_t i = 0; i < length; ++i)
            list->Add(source.Next<T>());
        return list;
    }

    TarmicObject* MakeList(uint8_t kind, uint32_t length, ByteSource& source)
    {
        switch (kind % kKindCount)
        {
            case kVertex: return FilledList<Script::UIVertex>(length, source);
            case kVector3: return FilledList<Script::Vector3>(length, source);
            case kColor32: return FilledList<Script::Color32>(length, source);
            case kVector2: return FilledList<Script::Vector2>(length, source);
            case kVector4: return FilledList<Script::Vector4>(length, source);
            case kInt: return FilledList<int32_t>(length, source);
            default: return nullptr;
        }
    }

    // Every list shares the layout of its first three fields whatever its element type.
    using AnyList = List<int32_t>;

    struct ListState
    {
        int32_t size = 0;
        int32_t version = 0;
    };

    ListState StateOf(TarmicObject* object)
    {
        if (object == nullptr)
            return {};
        auto* list = static_cast<AnyList*>(object);
        return { list->_size, list->_version };
    }

    void CheckWithinStorage(TarmicObject* object)
    {
        if (object == nullptr)
            return;
        auto* list = static_cast<AnyList*>(object);
        if (list->_size < 0 || (list->_size > 0 && (list->_items == nullptr || uint32_t(list->_size) > list->_items->m_Length)))
            std::abort();
    }

    void Call(uint8_t call, const std::array<TarmicObject*, kListCount>& l)
    {
        namespace Calls = Script::InternalCalls;
        switch (call % 3)
        {
            case 0: Script::CallInternal<Calls::CanvasRenderer_SplitUIVertexStreamsInternal>(l[0], l[1], l[2], l[3], l[4], l[5], l[6]); break;
            case 1: Script::CallInternal<Calls::CanvasRenderer_SplitIndiciesStreamsInternal>(l[0], l[7]); break;
            default: Script::CallInternal<Calls::CanvasRenderer_CreateUIVertexStreamInternal>(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]); break;
        }
    }

    // The lists the call reads or writes: the split reads the vertices and writes six, the index
    // split writes the indices, the build reads seven and writes the vertices.
    bool CallUses(uint8_t call, size_t list)
    {
        switch (call % 3)
        {
            case 0: return list < 7;
            case 1: return list == 0 || list == 7;
            default: return true;
        }
    }

    std::vector<uint8_t> Seed(uint8_t call, const std::array<uint8_t, kListCount>& kinds, const std::array<uint8_t, kListCount>& lengths,
        const std::vector<uint8_t>& payload)
    {
        std::vector<uint8_t> out = { call };
        out.insert(out.end(), kinds.begin(), kinds.end());
        out.insert(out.end(), lengths.begin(), lengths.end());
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }

    void WriteUIStreamCallsSeeds(FuzzSeedWriter& writer)
    {
        std::array<uint8_t, kListCount> matching{};
        for (size_t i = 0; i < kListCount; ++i)
            matching[i] = kExpected[i];
        std::vector<uint8_t> payload(6 * sizeof(Script::UIVertex), 0x3F);
        writer.Add("split-six", Seed(0, matching, { 6, 0, 0, 0, 0, 0, 0, 0 }, payload));
        writer.Add("index-split", Seed(1, matching, { 6, 0, 0, 0, 0, 0, 0, 2 }, payload));
        // Small indices (the payload's first list is the vertices, then the attributes, then the indices).
        std::vector<uint8_t> build(4 * (12 + 4 + 8 + 8 + 12 + 16) + 0, 0);
        for (int32_t index : { 0, 1, 2, 3, 2, 1 })
            for (size_t b = 0; b < 4; ++b)
                build.push_back(uint8_t(uint32_t(index) >> (8 * b)));
        writer.Add("build-six", Seed(2, matching, { 0, 4, 4, 4, 4, 4, 4, 6 }, build));
        std::array<uint8_t, kListCount> swapped = matching;
        std::swap(swapped[3], swapped[6]);
        writer.Add("swapped-kinds", Seed(0, swapped, { 3, 1, 1, 1, 1, 1, 1, 1 }, payload));
        std::array<uint8_t, kListCount> none = matching;
        none[2] = kNoList;
        writer.Add("missing-list", Seed(2, none, { 1, 2, 2, 2, 2, 2, 2, 2 }, payload));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteUIStreamCallsSeeds);
    ClassRegistry& registry = StartScriptRuntimeForFuzzing();
    registry.BuildClassTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    const uint8_t call = data[0];
    ByteSource source{ data + kHeaderSize, size - kHeaderSize };

    TarmicObject* raised = Tarmic::CatchAtBoundary([&]() {
        std::array<TarmicObject*, kListCount> lists{};
        bool wrongKind = false;
        for (size_t i = 0; i < kListCount; ++i)
        {
            const uint8_t kind = data[1 + i] % kKindCount;
            lists[i] = MakeList(kind, data[1 + kListCount + i], source);
            if (CallUses(call, i) && kind != kNoList && kind != kExpected[i])
                wrongKind = true;
        }
        std::array<ListState, kListCount> before{};
        for (size_t i = 0; i < kListCount; ++i)
            before[i] = StateOf(lists[i]);

        TarmicObject* refused = Tarmic::CatchAtBoundary([&]() { Call(call, lists); });
        if (wrongKind && refused == nullptr)
            std::abort();
        for (size_t i = 0; i < kListCount; ++i)
        {
            CheckWithinStorage(lists[i]);
            const ListState after = StateOf(lists[i]);
            if (refused != nullptr && (after.size != before[i].size || after.version != before[i].version))
                std::abort();
        }
        if (refused != nullptr)
            return;
        // What a call that went through leaves: the split's six lists hold one element per vertex,
        // the index split one index per vertex, the build one vertex per index.
        const int32_t vertices = before[0].size;
        switch (call % 3)
        {
            case 0:
                for (size_t i = 1; i < 7; ++i)
                    if (StateOf(lists[i]).size != vertices)
                        std::abort();
                break;
            case 1:
                if (StateOf(lists[7]).size != vertices)
                    std::abort();
                break;
            default:
                if (StateOf(lists[0]).size != before[7].size)
                    std::abort();
                break;
        }
    });
    if (raised != nullptr)
        std::abort();
    return 0;
}

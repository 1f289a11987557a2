// Fuzz target: the mesh builder driven by a script's calls: vertex and index streams of any length
// (or none), quads from arrays of any length, triangles with any indices, streams read back. Every
// failure is a script exception; after every operation the attribute lists keep one length and a
// read-back stream has one vertex per index.
//   input: a sequence of operations, each 1 byte kind, 1 byte vertex count, 1 byte index count,
//   then the bytes the vertices and indices are filled from in turn.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/UI/Graphics/VertexHelper.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"

namespace
{
    namespace Script = OrvixEngine;
    using System::Collections::Generic::List;

    // A cursor over the input that RunOperation takes by reference, so the vertices and indices of
    // one operation use up bytes that the next operation then no longer sees.
    struct ByteSource
    {
        const uint8_t* data;
        size_t left;

        // Copies the next sizeof(T) bytes into a value. When fewer are left, the rest of the value
        // stays zero: with 2 bytes left, an int32_t gets its first two bytes from the input and
        // zeros after them. At the end of the input it keeps returning zeros, so callers need no
        // length check.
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

    // Small indices mostly, so that read-backs often succeed.
    int32_t NextIndex(ByteSource& source) { return static_cast<int8_t>(source.Next<uint8_t>()); }

    // The vertex count is the reference the attribute lists are compared with. They hold different
    // element types and are viewed as List<int32_t> only to ask for their count; no element is
    // read through that type.
    void CheckConsistent(Script::UI::VertexHelper* helper)
    {
        const int32_t count = helper->VertexCount();
        for (auto* list : { static_cast<TarmicObject*>(helper->m_Colors), static_cast<TarmicObject*>(helper->m_Uv0S),
                 static_cast<TarmicObject*>(helper->m_Uv1S), static_cast<TarmicObject*>(helper->m_Normals),
                 static_cast<TarmicObject*>(helper->m_Tangents) })
            if (static_cast<List<int32_t>*>(list)->get_Count() != count)
                std::abort();
    }

    // Decodes one operation and calls the helper. A script exception leaves from the middle, and
    // the bytes read up to then stay consumed.
    void RunOperation(Script::UI::VertexHelper* helper, uint8_t kind, uint8_t vertexCount, uint8_t indexCount, ByteSource& source)
    {
        switch (kind % 6)
        {
            case 0:
            case 1:
            {
                List<Script::UIVertex>* vertices = nullptr;
                // A count of 0xFF stands for a null list and 0 for an empty one, so both cases
                // reach the helper; real lists hold at most 254 vertices.
                if (vertexCount != 0xFF)
                {
                    vertices = List<Script::UIVertex>::New();
                    for (uint8_t i = 0; i < vertexCount; ++i)
                        vertices->Add(source.Next<Script::UIVertex>());
                }
                if (kind % 6 == 1)
                {
                    helper->AddTriangleStream(vertices);
                    // The total index count is compared, not its growth, so a triangle stream must
                    // replace what earlier operations built. A null stream is exempt.
                    if (vertices != nullptr && helper->IndexCount() != vertices->get_Count())
                        std::abort();
                    break;
                }
                List<int32_t>* indices = nullptr;
                if (indexCount != 0xFF)
                {
                    indices = List<int32_t>::New();
                    for (uint8_t i = 0; i < indexCount; ++i)
                        indices->Add(NextIndex(source));
                }
                helper->AddVertexStream(vertices, indices);
                break;
            }
            case 2:
            {
                // Lengths run from 0 to 5, which covers the four corners of a quad as well as
                // arrays that are too short or too long.
                Tarmic::Array<Script::UIVertex>* quad = Tarmic::Array<Script::UIVertex>::New(vertexCount % 6);
                for (uint32_t i = 0; i < quad->m_Length; ++i)
                    (*quad)[i] = source.Next<Script::UIVertex>();
                helper->AddQuad(quad);
                break;
            }
            // Index bytes are signed: 0x09 gives 9 and 0xFF gives -1, so negative corners are
            // tried too.
            case 3: helper->AddTriangle(NextIndex(source), NextIndex(source), NextIndex(source)); break;
            case 4:
            {
                List<Script::UIVertex>* stream = List<Script::UIVertex>::New();
                helper->GetVertexStream(stream);
                if (stream->get_Count() != helper->IndexCount())
                    std::abort();
                break;
            }
            default:
            {
                Script::UIVertex vertex{};
                // The same index serves the read and the write; if the read throws, the write and
                // its vertex bytes are skipped.
                const int32_t at = NextIndex(source);
                helper->GetVertex(vertex, at);
                helper->SetVertex(source.Next<Script::UIVertex>(), at);
                break;
            }
        }
    }

    void WriteVertexHelperStreamSeeds(FuzzSeedWriter& writer)
    {
        std::vector<uint8_t> quad = { 2, 4, 0 };
        // Four vertices filled with 0x3F: a float made of these bytes is about 0.747, an ordinary
        // finite value. The operation appended next reads the stream back.
        quad.resize(3 + 4 * sizeof(Script::UIVertex), 0x3F);
        quad.insert(quad.end(), { 4, 0, 0 });
        writer.Add("quad-then-stream", quad);
        std::vector<uint8_t> streams = { 0, 3, 3 };
        streams.resize(3 + 3 * sizeof(Script::UIVertex), 0);
        streams.insert(streams.end(), { 0, 1, 2, 1, 3, 0, 5, 0, 0 });
        writer.Add("vertex-stream", streams);
        // Traced: null vertices and indices, a null triangle stream, a read-back, then a triangle
        // whose three corners are index 9.
        writer.Add("null-lists", { 0, 0xFF, 0xFF, 1, 0xFF, 0, 4, 0, 0, 3, 0, 0, 9, 9, 9 });
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Seeds here are plain bytes, so they can be written before the script runtime starts.
    WriteFuzzSeedsIfAsked(argc, argv, WriteVertexHelperStreamSeeds);
    ClassRegistry& registry = StartScriptRuntimeForFuzzing();
    registry.BuildClassTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One helper serves the whole input, so operations build on what earlier ones left.
    Script::UI::VertexHelper* helper = Script::UI::VertexHelper::New();
    ByteSource source{ data, size };
    // Each round consumes at least its three header bytes, so the loop ends; one or two trailing
    // bytes are ignored.
    while (source.left >= 3)
    {
        const uint8_t kind = source.Next<uint8_t>();
        const uint8_t vertexCount = source.Next<uint8_t>();
        const uint8_t indexCount = source.Next<uint8_t>();
        // A refused operation (an index out of range, a short quad) is the script's exception.
        Tarmic::CatchAtBoundary([&] { RunOperation(helper, kind, vertexCount, indexCount, source); });
        // Runs after refused operations as well, so a call that throws halfway must still leave
        // the lists equally long.
        CheckConsistent(helper);
    }
    helper->Release();
    return 0;
}

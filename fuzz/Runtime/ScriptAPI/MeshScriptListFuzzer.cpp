// Fuzz target: script lists handed to the mesh calls, whose counts claim anything (past their
// storage, negative) and whose UV element type may not match the dimension given: the calls read
// only what the lists hold, refuse the rest with a log entry and never raise.
//   input: 4 bytes claimed vertex count, 4 bytes claimed index count, 1 byte UV list kind (low two
//   bits: float, Vector2, Vector3, Vector4), 1 byte dimension, 1 byte UV set, 1 byte submesh, then
//   the floats of the vertex list; the same bytes, read as int32, are the index list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Mesh.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"

namespace
{
    using System::Collections::Generic::List;

    const size_t kHeaderSize = 12;

    uint32_t ReadU32(const uint8_t* data)
    {
        uint32_t value;
        std::memcpy(&value, data, sizeof value);
        return value;
    }

    // A list whose storage holds the elements the bytes make and whose count says what the input says.
    template<class T>
    List<T>* ClaimingList(const uint8_t* bytes, size_t size, int32_t claimedCount)
    {
        List<T>* list = List<T>::New();
        const uint32_t length = static_cast<uint32_t>(size / sizeof(T));
        list->_items = Tarmic::Array<T>::New(length);
        if (length > 0)
            std::memcpy(static_cast<void*>(list->_items->Data()), bytes, size_t(length) * sizeof(T));
        list->_size = claimedCount;
        return list;
    }

    TarmicObject* UVList(uint8_t kind, const uint8_t* bytes, size_t size, int32_t claimedCount)
    {
        switch (kind & 3)
        {
            case 0: return ClaimingList<float>(bytes, size, claimedCount);
            case 1: return ClaimingList<OrvixEngine::Vector2>(bytes, size, claimedCount);
            case 2: return ClaimingList<OrvixEngine::Vector3>(bytes, size, claimedCount);
            default: return ClaimingList<OrvixEngine::Vector4>(bytes, size, claimedCount);
        }
    }

    std::vector<uint8_t> Seed(uint32_t vertices, uint32_t indices, uint8_t kind, uint8_t dimension, uint8_t set, uint8_t submesh,
        const std::vector<float>& floats)
    {
        std::vector<uint8_t> out;
        AppendU32(out, vertices);
        AppendU32(out, indices);
        out.insert(out.end(), { kind, dimension, set, submesh });
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(floats.data());
        out.insert(out.end(), bytes, bytes + floats.size() * sizeof(float));
        return out;
    }

    void WriteMeshScriptListSeeds(FuzzSeedWriter& writer)
    {
        const std::vector<float> quad = { 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0 };
        writer.Add("quad", Seed(4, 3, 2, 3, 0, 0, quad));
        writer.Add("count-past-storage", Seed(4000, 3, 1, 2, 1, 0, quad));
        writer.Add("negative-count", Seed(0xFFFFFFFFu, 0xFFFFFFF0u, 0, 1, 2, 0, quad));
        writer.Add("dimension-mismatch", Seed(4, 6, 1, 4, 0, 1, quad));
        writer.Add("empty", Seed(0, 0, 3, 4, 3, 255, {}));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteMeshScriptListSeeds);
    ClassRegistry& registry = StartScriptRuntimeForFuzzing();
    RegisterMeshClasses(registry);
    registry.BuildClassTables();
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    const int32_t vertexCount = static_cast<int32_t>(ReadU32(data));
    const int32_t indexCount = static_cast<int32_t>(ReadU32(data + 4));
    const uint8_t kind = data[8];
    const int32_t dimension = data[9];
    const int32_t set = data[10];
    const int32_t submesh = static_cast<int8_t>(data[11]);
    const uint8_t* payload = data + kHeaderSize;
    const size_t payloadSize = size - kHeaderSize;

    OrvixEngine::Mesh* mesh = nullptr;
    TarmicObject* raised = Tarmic::CatchAtBoundary([&]() {
        mesh = OrvixEngine::Mesh::New();
        mesh->SetVertices(ClaimingList<OrvixEngine::Vector3>(payload, payloadSize, vertexCount));
        mesh->SetNormals(ClaimingList<OrvixEngine::Vector3>(payload, payloadSize, vertexCount));
        OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Mesh_SetUVInternal>(mesh, UVList(kind, payload, payloadSize, vertexCount), set, dimension);
        mesh->SetColors(ClaimingList<OrvixEngine::Color32>(payload, payloadSize, vertexCount));
        mesh->SetTriangles(ClaimingList<int32_t>(payload, payloadSize, indexCount), submesh);

        // What reads back is what the mesh holds, never more than a list's storage gave.
        const ::Mesh& native = *static_cast<const ::Mesh*>(mesh->m_CachedPtr);
        const uint32_t vertices = native.GetVertexCount();
        if (vertices > payloadSize / sizeof(OrvixEngine::Vector3) || mesh->get_vertices()->m_Length != vertices)
            std::abort();
        const uint32_t uvs = mesh->get_uv()->m_Length;
        if (uvs != 0 && uvs != vertices)
            std::abort();
        if (mesh->GetIndices(submesh)->m_Length > payloadSize / sizeof(int32_t))
            std::abort();
        mesh->get_normals();
        mesh->get_colors32();
        mesh->get_uv2();
    });
    if (raised != nullptr)
        std::abort();
    if (mesh != nullptr && mesh->m_CachedPtr != nullptr)
        DestroySingleObject(static_cast<::Mesh*>(mesh->m_CachedPtr));
    return 0;
}

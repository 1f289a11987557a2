// Fuzz target: arbitrary Metal program text, as a shader asset carries it, through the Metal device's
// program factory over the software Metal layer (the layer's source check and its function lookup by
// name), and a function name taken from the input looked up in the same source. A program is
// supported only with an entry point its source names; a function is found only when its name is
// in the source; the vertex stage is chosen only by the "metal_vs" opening.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // The input: one byte n, then n bytes of a function name, then the program text.
    void WriteMetalProgramTextSeeds(FuzzSeedWriter& writer)
    {
        const std::string vertex = "metal_vs\n#include <metal_stdlib>\nusing namespace metal;\n"
            "struct In { float4 p [[attribute(0)]]; };\nvertex float4 xlatMtlMain(In i [[stage_in]], constant float4x4& m [[buffer(0)]]) { return m * i.p; }\n";
        writer.Add("vertex", std::string(1, '\x0b') + "xlatMtlMain" + vertex);
        writer.Add("fragment-helper", std::string(1, '\x06') + "helper" + "metal_fs\nhalf4 helper(half4 c) { return c; }\nfragment half4 xlatMtlMain() { return helper(half4(1)); }\n");
        writer.Add("no-entry", std::string(1, '\x04') + "main" + "metal_fs\nfragment half4 main0() { return half4(0); }\n");
        writer.Add("unbalanced", std::string(1, '\x00') + "metal_vs\nvertex float4 xlatMtlMain( { /* [ */ return float4(0); ]\n");
        writer.Add("error-line", std::string(1, '\x00') + "metal_fs\n#error no\n");
        writer.Add("strings-comments", std::string(1, '\x01') + "x" + "metal_fs\n// x(\nconstant char* s = \"x(\";\n/* x( */ fragment half4 xlatMtlMain() { return half4(0); }\n");
    }


    bool IsIdentifierChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    WriteFuzzSeedsIfAsked(argc, argv, WriteMetalProgramTextSeeds);
    SilenceConsole();
    // Programs compile on the device the Metal state holds.
    mtl::Device* device = mtl::CreateSystemDefaultDevice();
    mtl::Assign(GetMetalState().device, device);
    mtl::Release(device);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t nameLength = data[0] < size - 1 ? data[0] : size - 1;
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    const std::string text(reinterpret_cast<const char*>(data + 1 + nameLength), size - 1 - nameLength);

    CreateGpuProgramOutput output;
    GpuProgram* program = CreateGpuProgramMetal(text, output);
    if (program == nullptr)
        std::abort();
    const GpuProgramMetal* metal = static_cast<const GpuProgramMetal*>(program);
    const bool vertex = text.compare(0, 8, "metal_vs") == 0;
    if (metal->GetStage() != (vertex ? 1 : 2) || program->GetKind() != metal->GetStage())
        std::abort();
    if (program->IsSupported() != (metal->GetFunction() != nullptr))
        std::abort();
    if (program->IsSupported() && (text.size() <= 9 || text.find("xlatMtlMain", 9) == std::string::npos))
        std::abort();
    delete program;

    mtl::Error* error = nullptr;
    mtl::Library* library = GetMetalState().device->NewLibraryWithSource(text, nullptr, &error);
    if ((library == nullptr) == (error == nullptr))
        std::abort();
    if (library != nullptr)
    {
        mtl::Function* function = library->NewFunctionWithName(name.c_str());
        // Found only as a whole identifier of the source (the name stops at its first zero byte).
        const std::string looked(name.c_str());
        if (function != nullptr)
        {
            if (looked.empty() || function->GetName() != looked)
                std::abort();
            bool whole = false;
            for (size_t at = text.find(looked); at != std::string::npos && !whole; at = text.find(looked, at + 1))
                whole = (at == 0 || !IsIdentifierChar(text[at - 1])) && (at + looked.size() == text.size() || !IsIdentifierChar(text[at + looked.size()]));
            if (!whole)
                std::abort();
        }
        mtl::Release(function);
        mtl::Release(library);
    }
    mtl::DrainAutoreleasePool();
    return 0;
}

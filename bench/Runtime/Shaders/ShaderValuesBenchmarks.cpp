// Shader values per draw: interning property names and finding them in a property sheet beside an
// unordered_map from the same texts, a variant-cache probe beside a full scoring pass over the same
// variants, and the value buffer of a 20-parameter program beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"

namespace
{
    constexpr int kNameCount = 64;
    constexpr int kVariantCount = 64;
    // PrepareFixture splits this range at 12, 16 and 18: vectors, then floats, then matrices, then
    // textures. Raising the count alone would only add textures.
    constexpr int kParameterCount = 20;

    // The runtime every benchmark needs, made once for the process.
    void EnsureShaderRuntime()
    {
        // The runtime start-up must run once, but the benchmarks that need it call this on every
        // entry; the flag turns the later calls into plain returns.
        static bool s_Started = false;
        if (s_Started)
            return;
        s_Started = true;
        InitializePropertyNames();
        PassForge::StartShaderRuntimeStep();
        PassForge::InitializeRuntime();
    }

    const std::vector<std::string>& Names()
    {
        static const std::vector<std::string> s_Names = [] {
            std::vector<std::string> names;
            // The multiplier spreads the numbers so that the names differ in length as well as in
            // digits: _BenchProperty0, _BenchProperty7919, up to _BenchProperty498897 for i = 63.
            for (int i = 0; i < kNameCount; ++i)
                names.push_back("_BenchProperty" + std::to_string(i * 7919));
            return names;
        }();
        return s_Names;
    }

    void BM_PropertyNameIntern_Orvix(benchmark::State& state)
    {
        EnsureShaderRuntime();
        const std::vector<std::string>& names = Names();
        // Interns all names once before timing, so that the loop measures finding a name that is
        // already registered and not the insertion of a new one.
        for (const std::string& name : names)
            MakePropertyName(name.c_str());
        for (auto _ : state)
        {
            for (const std::string& name : names)
            {
                FastPropertyName interned;
                interned.Init(name.c_str());
                benchmark::DoNotOptimize(interned.index);
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kNameCount);
    }
    BENCHMARK(BM_PropertyNameIntern_Orvix);

    void BM_PropertyNameIntern_UnorderedMap(benchmark::State& state)
    {
        const std::vector<std::string>& names = Names();
        std::unordered_map<std::string, int> map;
        // The 64 names are distinct and all go in here, so find in the loop cannot return end()
        // and its result can be read unchecked.
        for (int i = 0; i < kNameCount; ++i)
            map.emplace(names[static_cast<size_t>(i)], i);
        for (auto _ : state)
        {
            for (const std::string& name : names)
                benchmark::DoNotOptimize(map.find(name)->second);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kNameCount);
    }
    BENCHMARK(BM_PropertyNameIntern_UnorderedMap);

    // A material-sized sheet: 16 floats, looked up by interned name.
    void BM_SheetLookup_Orvix(benchmark::State& state)
    {
        EnsureShaderRuntime();
        PassForge::PropertySheet sheet;
        std::vector<FastPropertyName> names;
        for (int i = 0; i < 16; ++i)
        {
            // Interning is finished before the timing starts. The loop then searches the sheet by
            // interned name alone, while the map benchmark below hashes and compares the text on
            // each lookup.
            names.push_back(MakePropertyName(Names()[static_cast<size_t>(i)].c_str()));
            sheet.SetFloat(names.back(), static_cast<float>(i));
        }
        for (auto _ : state)
        {
            for (FastPropertyName name : names)
                benchmark::DoNotOptimize(sheet.FindPropertyOffset(name, PassForge::kPropertyFloat));
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 16);
    }
    BENCHMARK(BM_SheetLookup_Orvix);

    void BM_SheetLookup_UnorderedMap(benchmark::State& state)
    {
        std::unordered_map<std::string, int> map;
        for (int i = 0; i < 16; ++i)
            map.emplace(Names()[static_cast<size_t>(i)], i * 4);
        for (auto _ : state)
        {
            for (int i = 0; i < 16; ++i)
                benchmark::DoNotOptimize(map.find(Names()[static_cast<size_t>(i)])->second);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 16);
    }
    BENCHMARK(BM_SheetLookup_UnorderedMap);

    // An empty subclass, so that the device below can hand out a program object without compiling
    // anything.
    class BenchGpuProgram : public GpuProgram
    {
    };

    class VariantBenchDevice : public NullGfxDevice
    {
    public:
        VariantBenchDevice() { SetRenderer(8); }
        // Ignores the source and the output record and returns a new object on each call; the
        // device keeps no pointer to it.
        GpuProgram* CreateGpuProgram(const std::string&, CreateGpuProgramOutput&) override { return new BenchGpuProgram(); }
    };

    // 64 variants over keywords 0..11; the request shares some keywords with most of them.
    PassForge::Program* MakeVariants()
    {
        PassForge::Program* program = ORVIX_NEW(PassForge::Program, kMemShader)(kVariantCount, 0);
        for (int i = 0; i < kVariantCount; ++i)
        {
            PassForge::SubProgram* variant = ORVIX_NEW(PassForge::SubProgram, kMemShader)("variant", nullptr);
            ShaderKeywordSet keywords;
            for (int bit = 0; bit < 12; ++bit)
            {
                // The unsigned product wraps at 32 bits and its low 12 bits pick the keywords. For
                // i = 0 none are set; for i = 1 the low bits are 0x9B1, which enables 0, 4, 5, 7,
                // 8 and 11.
                if (((i * 2654435761u) >> bit) & 1u)
                    keywords.Enable(bit);
            }
            variant->SetKeywords(keywords);
            program->AddSubProgram(variant);
        }
        return program;
    }

    // All three keywords lie in the 0 to 11 range MakeVariants draws from. Variant 1, for one,
    // shares only keyword 4 with this request.
    ShaderKeywordSet Request()
    {
        ShaderKeywordSet request;
        request.Enable(1);
        request.Enable(4);
        request.Enable(9);
        return request;
    }

    void BM_VariantLookup_CacheProbe(benchmark::State& state)
    {
        VariantBenchDevice* device = ORVIX_NEW(VariantBenchDevice, kMemGfxDevice)();
        SetGfxDevice(device);
        PassForge::Program* program = MakeVariants();
        const ShaderKeywordSet request = Request();
        ShaderKeywordSet used;
        int32_t status = 0;
        // This untimed lookup goes through the selection once, so each timed call repeats a
        // request the program has already answered.
        program->GetSubProgram(request, used, status);
        for (auto _ : state)
            benchmark::DoNotOptimize(program->GetSubProgram(request, used, status));
        // Released while the device is still installed, so that clean-up reaching for the current
        // device finds one.
        program->Release(kMemShader);
        SetGfxDevice(nullptr);
    }
    BENCHMARK(BM_VariantLookup_CacheProbe);

    // Calls FindBestVariant directly, so the choice among the 64 variants is made anew in every
    // iteration, with the same variants and request as the cache probe.
    void BM_VariantLookup_FullScoring(benchmark::State& state)
    {
        PassForge::Program* program = MakeVariants();
        const ShaderKeywordSet request = Request();
        for (auto _ : state)
            benchmark::DoNotOptimize(program->FindBestVariant(request));
        program->Release(kMemShader);
    }
    BENCHMARK(BM_VariantLookup_FullScoring);

    // 20 parameters: 12 vectors and 4 floats from the material, 2 matrices and 2 textures from the
    // global sheet.
    struct PrepareFixture
    {
        PassForge::PropertySheet material;
        GpuProgramParameters params;
        std::vector<uint8_t> buffer;

        PrepareFixture()
        {
            EnsureShaderRuntime();
            ShaderPassContext& context = GetDefaultPassContext();
            for (int i = 0; i < kParameterCount; ++i)
            {
                // The same text goes to the sheet as an interned name and to the parameter list as
                // a string; the two must agree for PrepareValues to find the value.
                const std::string name = "_Prepare" + std::to_string(i);
                const FastPropertyName interned = MakePropertyName(name.c_str());
                if (i < 12)
                {
                    material.SetVector(interned, Vector4f(1, 2, 3, static_cast<float>(i)));
                    params.AddVectorParam(name.c_str(), i, kParamTypeFloat, 4, -1, nullptr);
                }
                else if (i < 16)
                {
                    material.SetFloat(interned, static_cast<float>(i));
                    params.AddVectorParam(name.c_str(), i, kParamTypeFloat, 1, -1, nullptr);
                }
                else if (i < 18)
                {
                    // Matrices and textures go into the default pass context and not into the
                    // fixture, which is why the benchmark fetches that same context to pass along.
                    context.properties.SetMatrix(interned, Matrix4x4f());
                    params.AddMatrixParam(name.c_str(), i, kParamTypeFloat, 4, 4, -1, nullptr);
                }
                else
                {
                    context.properties.SetTextureWithScaleOffset(interned, 60 + i, 4, 4, 0.25f, 0.25f, 1, 1);
                    params.AddTextureParam(name.c_str(), i, i - 18, 2, nullptr);
                }
            }
            // Sized last, since the value buffer size follows from the parameters added above.
            buffer.resize(static_cast<size_t>(params.GetValueBufferSize()));
        }
    };

    void BM_PrepareValues_Orvix(benchmark::State& state)
    {
        PrepareFixture fixture;
        const ShaderPassContext& context = GetDefaultPassContext();
        for (auto _ : state)
        {
            bool missing = false;
            benchmark::DoNotOptimize(fixture.params.PrepareValues(&fixture.material, context, fixture.buffer.data(), fixture.buffer.data(), nullptr, &missing));
            // The buffer is overwritten on every pass and not read in between; the barrier keeps
            // the compiler from treating those writes as dead.
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * fixture.params.GetValueBufferSize());
    }
    BENCHMARK(BM_PrepareValues_Orvix);

    void BM_PrepareValues_Memcpy(benchmark::State& state)
    {
        // The whole fixture is built only for its buffer size, which makes the copy exactly as
        // long as the value buffer of the other benchmark.
        PrepareFixture fixture;
        std::vector<uint8_t> source(fixture.buffer.size(), 0x5A);
        for (auto _ : state)
        {
            std::memcpy(fixture.buffer.data(), source.data(), source.size());
            benchmark::DoNotOptimize(fixture.buffer.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * static_cast<int64_t>(source.size()));
    }
    BENCHMARK(BM_PrepareValues_Memcpy);
}

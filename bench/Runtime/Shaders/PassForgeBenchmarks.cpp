// Shader texts and pass set-up: ParseShaderText in MB/s on a 1 MB text beside nlohmann::json
// parsing a document of the same size; Material::SetPass per draw beside setting the same device
// states and programs directly, both on a device that only counts the calls.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bench/Support/BenchShaderText.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassForgeParser.h"
#include "Runtime/Shaders/PassForgeParserRecords.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderMessageList.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"

namespace
{
    constexpr size_t kTextBytes = 1 << 20;

    // Sub-shaders of a typical lit pass (state commands, tags, two programs) until 1 MB.
    const std::string& ShaderText()
    {
        // Built on the first call and kept for the process. Google Benchmark may enter a benchmark
        // function several times to settle on an iteration count, and later entries reuse this
        // text.
        static std::string text;
        if (!text.empty())
            return text;
        text = "Shader \"Bench/Big\" {\nProperties { _Color (\"Color\", Color) = (1,1,1,1) _MainTex (\"Tex\", 2D) = \"white\" {} _Cut (\"Cut\", Range(0,1)) = 0.5 }\n";
        const std::string subShader =
            "SubShader { Tags { \"Queue\"=\"Geometry\" \"RenderType\"=\"Opaque\" } LOD 200\n"
            "  Pass { Name \"FORWARD\" Tags { \"LightMode\"=\"ForwardBase\" } Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Back\n"
            "    Stencil { Ref 2 Comp Equal Pass Keep }\n"
            "    Program \"vp\" { SubProgram \"gles3 \" { Keywords { \"DIRECTIONAL\" } Bind \"vertex\" Vertex Matrix 0 [orvix_MatrixVP] Vector 4 [_MainTex_ST]\n"
            "      \"!!GLES3\n#ifdef VERTEX\nin vec4 _glesVertex;\nuniform mat4 orvix_MatrixVP;\nvoid main() { gl_Position = orvix_MatrixVP * _glesVertex; }\n#endif\" } }\n"
            "    Program \"fp\" { SubProgram \"gles3 \" { Vector 0 [_Color] SetTexture 0 [_MainTex] 2D 0\n"
            "      \"!!GLES3\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nout lowp vec4 color;\nvoid main() { color = _Color; }\n#endif\" } }\n"
            "  }\n}\n";
        // The size is tested before each append, so the text is still under kTextBytes when the
        // loop ends; the short fallback line comes on top and can carry the total a few bytes past
        // it.
        while (text.size() + subShader.size() < kTextBytes)
            text += subShader;
        text += "Fallback \"Diffuse\"\n}\n";
        return text;
    }

    // A JSON document of the same size and a similar mix of keys, numbers and long strings.
    const std::string& JsonText()
    {
        static std::string text;
        if (!text.empty())
            return text;
        const std::string entry =
            "{\"tags\":{\"Queue\":\"Geometry\",\"RenderType\":\"Opaque\"},\"lod\":200,\"pass\":{\"name\":\"FORWARD\",\"blend\":[5,10],"
            "\"zwrite\":false,\"cull\":2,\"stencil\":{\"ref\":2,\"comp\":3,\"pass\":0},\"programs\":[{\"keywords\":[\"DIRECTIONAL\"],"
            "\"params\":[[\"orvix_MatrixVP\",0],[\"_MainTex_ST\",4]],\"text\":\"#ifdef VERTEX\\nin vec4 _glesVertex;\\nuniform mat4 "
            "orvix_MatrixVP;\\nvoid main() { gl_Position = orvix_MatrixVP * _glesVertex; }\\n#endif\"},{\"params\":[[\"_Color\",0]],"
            "\"text\":\"#ifdef FRAGMENT\\nuniform lowp vec4 _Color;\\nout lowp vec4 color;\\nvoid main() { color = _Color; }\\n#endif\"}]}}";
        text = "{\"name\":\"Bench/Big\",\"subShaders\":[";
        // The 3 bytes set aside are one comma and the closing "]}". A text of s bytes grows to s +
        // 1 + entry.size() and ends 2 bytes longer, so the finished document stays below
        // kTextBytes.
        while (text.size() + entry.size() + 3 < kTextBytes)
        {
            // Each entry ends in a closing brace, so the last character is '[' only before the
            // first entry; a comma there would make the JSON invalid.
            if (text.back() != '[')
                text += ",";
            text += entry;
        }
        text += "]}";
        return text;
    }

    // Each iteration parses the whole text into a new shader record and frees it again, so the
    // figure covers both building and tearing down the result, but not making the text.
    void BM_ParseShaderText_Orvix(benchmark::State& state)
    {
        InitializePropertyNames();
        const std::string& text = ShaderText();
        for (auto _ : state)
        {
            ShaderMessageList messages;
            PassForge::ParserShader* parsed = PassForge::ParseShaderText(text.data(), text.size(), 4, messages);
            benchmark::DoNotOptimize(parsed);
            // The caller owns the parsed shader. Without this the loop would pile up one record
            // per iteration; a null result is fine to delete.
            delete parsed;
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    }
    BENCHMARK(BM_ParseShaderText_Orvix)->Unit(benchmark::kMillisecond);

    void BM_ParseShaderText_NlohmannJson(benchmark::State& state)
    {
        const std::string& text = JsonText();
        for (auto _ : state)
        {
            // The document is destroyed at the end of each iteration, which matches the delete in
            // the shader benchmark. parse throws on malformed input, so a broken entry cannot
            // yield a figure.
            nlohmann::json document = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(document);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    }
    BENCHMARK(BM_ParseShaderText_NlohmannJson)->Unit(benchmark::kMillisecond);

    // Counts what reaches the device; nothing is drawn.
    class CountingDevice : public NullGfxDevice
    {
    public:
        // Each override counts the call and then passes it on, so the base device keeps its own
        // behaviour. Only these five entry points are counted; other device calls do not show up
        // in the figure.
        void SetBlendState(const DeviceBlendState* s) override { ++calls; NullGfxDevice::SetBlendState(s); }
        void SetDepthState(const DeviceDepthState* s) override { ++calls; NullGfxDevice::SetDepthState(s); }
        void SetRasterState(const DeviceRasterState* s) override { ++calls; NullGfxDevice::SetRasterState(s); }
        void SetStencilState(const DeviceStencilState* s, int32_t ref) override { ++calls; NullGfxDevice::SetStencilState(s, ref); }
        void SetShadersMainThread(const PassProgramSlots& p, const ShaderPropertySheet* a, const ShaderPropertySheet* b) override
        {
            ++calls;
            NullGfxDevice::SetShadersMainThread(p, a, b);
        }
        int64_t calls = 0;
    };

    // Brings up the engine parts the two SetPass benchmarks share, then makes one shader and one
    // material. The class tables must exist before Object::Produce can make a Shader by its class
    // ID, and the device is installed before the shader gets its script, so code that asks for the
    // current device meanwhile finds this one.
    struct SetPassFixture
    {
        CountingDevice* device = nullptr;
        Orvix::Material* material = nullptr;
        Shader* shader = nullptr;

        SetPassFixture()
        {
            ClassRegistry& registry = ClassRegistry::Get();
            RegisterAllClasses(registry);
            RegisterShadersClasses(registry);
            registry.BuildClassTables();
            GetManagerContext().Initialize();
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            device = ORVIX_NEW(CountingDevice, kMemGfxDevice)();
            SetGfxDevice(device);
            shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            // The blend factors name the properties _Src and _Dst and not fixed modes, so the
            // blend state depends on the material's values, here 5 and 10.
            shader->SetScript(
                "Shader \"Bench/Pass\" { Properties { _Src (\"s\", Float) = 5 _Dst (\"d\", Float) = 10 _Color (\"c\", Color) = (1,1,1,1) }\n"
                "SubShader { Pass { Blend [_Src] [_Dst] ZWrite Off Stencil { Ref 1 Comp Always Pass Replace }\n"
                ORVIX_BENCH_PASS_PROGRAMS " } } }");
            material = Orvix::Material::CreateMaterial(shader, 0);
        }
    };

    // A function-local static is constructed on the first call only, so class registration and
    // runtime start-up happen once however often the two benchmarks are entered, and both work on
    // the same device, shader and material.
    SetPassFixture& Fixture()
    {
        static SetPassFixture s_Fixture;
        return s_Fixture;
    }

    void BM_SetPass_Material(benchmark::State& state)
    {
        SetPassFixture& f = Fixture();
        ShaderPassContext& context = GetDefaultPassContext();
        for (auto _ : state)
            benchmark::DoNotOptimize(f.material->SetPass(0, context, 0));
        state.counters["device calls"] = static_cast<double>(f.device->calls);
    }
    BENCHMARK(BM_SetPass_Material);

    // Looks up the device states and programs once, before timing, so the loop holds nothing but
    // five device calls: the floor that Material::SetPass is measured against.
    void BM_SetPass_DirectDeviceCalls(benchmark::State& state)
    {
        SetPassFixture& f = Fixture();
        ShaderPassContext& context = GetDefaultPassContext();
        PassForge::Pass& pass = *f.shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
        // The material's hash and properties go in because the script's blend factors are
        // properties; the states cannot be settled from the pass alone.
        const PassForge::PassDeviceStates& states = pass.GetState().GetDeviceStates(f.material->GetStateHash(), f.material->GetProperties(), context);
        PassProgramSlots slots = {};
        for (int32_t slot = 0; slot < PassForge::kPassProgramSlots; ++slot)
        {
            PassForge::Program* program = pass.GetState().GetProgram(slot);
            // Takes the first variant with no keyword matching. A slot without a program, or whose
            // program has no variants, stays null; testing the count first keeps GetVariant(0) off
            // an empty list.
            slots.programs[slot] = program && program->GetVariantCount() ? program->GetVariant(0)->GetGpuProgram() : nullptr;
        }
        for (auto _ : state)
        {
            f.device->SetShadersMainThread(slots, nullptr, nullptr);
            f.device->SetBlendState(states.blend);
            f.device->SetDepthState(states.depth);
            f.device->SetRasterState(states.raster);
            // The reference value 1 repeats Ref 1 from the fixture's script and has to change with
            // it.
            f.device->SetStencilState(states.stencil, 1);
        }
        state.counters["device calls"] = static_cast<double>(f.device->calls);
    }
    BENCHMARK(BM_SetPass_DirectDeviceCalls);
}

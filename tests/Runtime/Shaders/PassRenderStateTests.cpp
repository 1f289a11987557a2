// Tests of a pass's render state: values taken from the parsed pass, device states resolved from
// material properties with their clamps and cached per key, stencil faces by cull mode, the
// device-support test and the choice of program variants with its bounded retries.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/CurrentCameraState.h"
#include "Runtime/Shaders/PassForgeParser.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderMessageList.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"

using namespace PassForge;

namespace
{
    // Has no code behind it: the argument is inverted into SetNotSupported, so support is fixed
    // when the object is made. StateDevice picks it from the source text.
    class StateProgram : public GpuProgram
    {
    public:
        explicit StateProgram(bool supported) { SetNotSupported(!supported); }
    };

    // A GLES-kind device whose programs fail for sources that say "bad".
    class StateDevice : public RecordingGfxDevice
    {
    public:
        StateDevice() { SetRenderer(11); }
        // Support is decided by a substring search, so "bad" anywhere in the source gives an
        // unsupported program, while "good" and "error" give usable ones. The output gets its
        // parameters in both cases, and a failure shows in the program's flag, not as a null
        // result.
        GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override
        {
            output.CreateParameters();
            return new StateProgram(source.find("bad") == std::string::npos);
        }
    };

    // The tests work on global state: the device, the capabilities, the fallback hooks and the
    // camera state. SetUp installs a fresh device and keeps a copy of the capabilities, and
    // TearDown puts everything back, so a test may change any of these without affecting the next
    // one.
    class PassRenderStateTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            InitializePropertyNames();
            StartShaderRuntimeStep();
            InitializeRuntime();
            // The device is handed to SetGfxDevice; the pointer stays here so that tests can read
            // and clear the recorded calls.
            m_Device = ORVIX_NEW(StateDevice, kMemGfxDevice)();
            SetGfxDevice(m_Device);
            // A copy by value, taken once the device is set. Tests write through the reference
            // that GetGraphicsCaps returns, which leaves this copy as it was for TearDown to
            // assign back.
            m_Caps = GetGraphicsCaps();
        }
        void TearDown() override
        {
            GetGraphicsCaps() = m_Caps;
            // The hooks of the variant test return the address of a pass that is local to that
            // test and gone by now, so they must not stay installed.
            SetPassFallbackHooks(nullptr);
            GetCurrentCameraState() = CurrentCameraState();
            SetGfxDevice(nullptr);
            CleanupRuntime();
            CleanupShaderRuntimeStep();
        }

        // The state of the first pass of "Shader { SubShader { Pass { <commands> } } }".
        void Init(PassRenderState& state, const std::string& commands)
        {
            const std::string text = "Shader \"T\" { SubShader { Pass { " + commands + " } } }";
            ShaderMessageList messages;
            ParserShader* parsed = ParseShaderText(text.data(), text.size(), 4, messages);
            // A fatal assertion in gtest leaves this helper only, not the calling test, so the
            // message carries the commands to show which case failed to parse.
            ASSERT_NE(parsed, nullptr) << commands;
            const ParserPass& pass = static_cast<const ParserPass&>(*parsed->subShaders[0]->passes[0]);
            state.InitFromParsedState(pass.state, &pass.state.tags, m_Usage);
            // The parsed form dies here while the callers go on using the state, so
            // InitFromParsedState must not leave pointers into it.
            delete parsed;
        }
        // Resolves the plain descriptions against m_Material as it is at the call, so properties
        // have to be set before. The depth description is filled in too but dropped, as none of
        // the callers checks it.
        void Describe(const PassRenderState& state, GfxBlendState& blend, GfxRasterState& raster, GfxStencilState& stencil, int32_t& ref)
        {
            GfxDepthState depth;
            state.ResolveDescriptions(&m_Material, GetDefaultPassContext(), blend, depth, raster, stencil, ref);
        }
        void SetFloat(const char* name, float value) { m_Material.SetFloat(MakePropertyName(name), value); }

        StateDevice* m_Device = nullptr;
        GraphicsCaps m_Caps;
        PropertySheet m_Material;
        // Every Init of a test adds to this one object, which is how the first test can see what
        // two passes with the same property add up to.
        PassPropertyUsage m_Usage;
    };

    TEST_F(PassRenderStateTest, ShadowCasterOffsetAndStencilReferenceUsage)
    {
        struct Case { const char* commands; float bias; float slope; };
        // Offset takes the slope factor first and the bias second: "Offset 2, 1" gives slope 2 and
        // bias 1. The pair 1, 1 is dropped to 0, 0 in a shadow caster pass, for which the
        // lower-case tag is enough; an untagged pass keeps it, and so does a shadow caster with
        // other values.
        const Case cases[] = {
            { "Tags { \"LightMode\"=\"shadowcaster\" } Offset 1, 1", 0, 0 },
            { "Offset 1, 1", 1, 1 },
            { "Tags { \"LightMode\"=\"ShadowCaster\" } Offset 2, 1", 1, 2 },
        };
        for (const Case& c : cases)
        {
            PassRenderState state;
            Init(state, c.commands);
            EXPECT_EQ(state.GetDepthBias().value, c.bias) << c.commands;
            EXPECT_EQ(state.GetSlopeDepthBias().value, c.slope) << c.commands;
        }
        PassRenderState state;
        Init(state, "Stencil { Ref [_Ref] }");
        // Parsed a second time on purpose: a property already in the usage counts once, so the
        // total stays at 4 bytes and does not grow to 8.
        Init(state, "Stencil { Ref [_Ref] }");
        EXPECT_EQ(m_Usage.names, std::set<int32_t> { MakePropertyName("_Ref").index });
        EXPECT_EQ(m_Usage.totalBytes, 4);
    }

    TEST_F(PassRenderStateTest, ValuesResolveWithClampsAndStencilFacesFollowCull)
    {
        // The first two values lie above their ranges and the third is not whole: 12 comes out as
        // blend factor 10, 20 as write mask 15, and the reference 3.7 is cut to 3, not rounded to
        // 4.
        SetFloat("_Src", 12.0f);
        SetFloat("_Mask", 20.0f);
        SetFloat("_Ref", 3.7f);
        PassRenderState clamped;
        Init(clamped, "Blend [_Src] Zero ColorMask [_Mask] Stencil { Ref [_Ref] }");
        GfxBlendState blend;
        GfxRasterState raster;
        GfxStencilState stencil;
        int32_t ref = 0;
        Describe(clamped, blend, raster, stencil, ref);
        EXPECT_EQ(blend.srcBlend, 10);
        // The command names one pair of factors, so alpha takes the colour factor, clamped in the
        // same way.
        EXPECT_EQ(blend.srcBlendAlpha, 10);
        EXPECT_EQ(blend.writeMask, 15u);
        EXPECT_EQ(ref, 3);
        // A reference alone, without a comparison or an operation, does not switch the stencil on,
        // although the reference itself still resolves.
        EXPECT_EQ(stencil.stencilEnable, 0);

        struct Case { const char* cull; int front; int back; };
        // The command's stencil settings reach just the faces that are drawn. With Cull Back the
        // front face compares with 3, from Equal, and the culled back face gets 8 instead; Cull
        // Front swaps them, and Cull Off gives both faces 3.
        const Case cases[] = { { "Cull Back", 3, 8 }, { "Cull Front", 8, 3 }, { "Cull Off", 3, 3 } };
        for (const Case& c : cases)
        {
            PassRenderState state;
            Init(state, std::string(c.cull) + " Stencil { Comp Equal Pass Replace }");
            Describe(state, blend, raster, stencil, ref);
            EXPECT_EQ(stencil.stencilEnable, 1) << c.cull;
            EXPECT_EQ(stencil.stencilFuncFront, c.front) << c.cull;
            EXPECT_EQ(stencil.stencilFuncBack, c.back) << c.cull;
            // The pass operation goes with the comparison: a face that has 3 also carries 2, from
            // Replace, and a culled face has 0.
            EXPECT_EQ(stencil.stencilPassOpFront, c.front == 3 ? 2 : 0) << c.cull;
            EXPECT_EQ(stencil.stencilPassOpBack, c.back == 3 ? 2 : 0) << c.cull;
        }
    }

    TEST_F(PassRenderStateTest, DeviceStatesAreCachedPerKeyAndForeignPropertiesHash)
    {
        SetFloat("_Dst", 10.0f);
        PassRenderState state;
        Init(state, "Blend SrcAlpha [_Dst] ZWrite [_Foreign]");
        // One entry exists before any states are asked for, so the counts below run one ahead of
        // the requests that missed.
        EXPECT_EQ(state.GetCachedStateCount(), 1u);
        const PassDeviceStates& first = state.GetDeviceStates(7, &m_Material, GetDefaultPassContext());
        // Comparing addresses shows that the second request returns the stored entry itself and
        // not an equal new one.
        EXPECT_EQ(&state.GetDeviceStates(7, &m_Material, GetDefaultPassContext()), &first);
        EXPECT_EQ(state.GetCachedStateCount(), 2u);

        // The shader declares _Dst but not _Foreign: the pass keys its states by the values.
        PropertySheet defaults;
        defaults.SetFloat(MakePropertyName("_Dst"), 1.0f);
        std::vector<int32_t> shaderProperties { MakePropertyName("_Other").index };
        state.CollectStateProperties(defaults, shaderProperties);
        EXPECT_TRUE(state.ReadsForeignProperties());
        // The list came in with _Other and gained the two properties the pass reads, _Dst and the
        // undeclared _Foreign: 1 + 2 = 3.
        EXPECT_EQ(shaderProperties.size(), 3u);

        SetFloat("_Foreign", 1.0f);
        // Key 7 already has an entry, yet this adds one, because the value of _Foreign now takes
        // part in the key. The second call finds that entry, so the count goes from 2 to 3 and not
        // to 4.
        state.Apply(7, &m_Material, GetDefaultPassContext(), nullptr);
        state.Apply(7, &m_Material, GetDefaultPassContext(), nullptr);
        EXPECT_EQ(state.GetCachedStateCount(), 3u);
        // The key passed in stays 7 and the value alone changes, which must lead to a further
        // entry. Reusing the previous one would keep depth writes on.
        SetFloat("_Foreign", 0.0f);
        state.Apply(7, &m_Material, GetDefaultPassContext(), nullptr);
        EXPECT_EQ(state.GetCachedStateCount(), 4u);
        // The one entry made while _Foreign was 1 is the only one that writes depth.
        size_t zWriteOn = 0;
        // Searching backwards from position 0 can match only at the start of the text, so this
        // counts the calls that begin with it. The records were not cleared, so the states made
        // earlier in the test are covered too.
        for (const std::string& call : m_Device->calls)
            zWriteOn += call.rfind("CreateDepthState 1,", 0) == 0 ? 1 : 0;
        EXPECT_EQ(zWriteOn, 1u);
    }

    TEST_F(PassRenderStateTest, StencilGoesToTheDeviceOnlyWhenPassesOwnIt)
    {
        SetFloat("_Ref", 3.7f);
        PassRenderState state;
        Init(state, "Stencil { Ref [_Ref] Comp Always Pass Replace }");
        // Drops what setup and Init recorded, so that the count below belongs to the single Apply.
        m_Device->ClearRecords();
        state.Apply(0, &m_Material, GetDefaultPassContext(), nullptr);
        ASSERT_EQ(m_Device->CountCalls("SetStencilState"), 1u);
        // Looks at the last record alone, so the stencil call must also be the final one Apply
        // makes. The 3 is the material's 3.7 cut to a whole number.
        EXPECT_NE(m_Device->calls.back().find(", 3"), std::string::npos) << m_Device->calls.back();

        // This is global camera state, read when the pass is applied: the same PassRenderState,
        // not built again, now makes no stencil call. TearDown resets it.
        GetCurrentCameraState().passStencilEnabled = false;
        m_Device->ClearRecords();
        state.Apply(0, &m_Material, GetDefaultPassContext(), nullptr);
        EXPECT_EQ(m_Device->CountCalls("SetStencilState"), 0u);
        EXPECT_EQ(m_Device->GetDeviceFlag(), 3);
    }

    TEST_F(PassRenderStateTest, BlendSupportFollowsTheCapabilities)
    {
        // The member pointer names the one capability a command depends on, so the loop can switch
        // it off without a branch per case.
        struct Case { const char* commands; bool GraphicsCaps::*cap; };
        const Case cases[] = {
            { "Blend SrcColor Zero", &GraphicsCaps::hasBlendSrcDstColor },
            { "Blend One Zero, SrcAlpha Zero", &GraphicsCaps::hasSeparateAlphaBlend },
            { "BlendOp RevSub", &GraphicsCaps::hasBlendSubtract },
            { "BlendOp Max", &GraphicsCaps::hasBlendMinMax },
            { "BlendOp LogicalXor", &GraphicsCaps::hasBlendLogicOps },
            { "BlendOp Multiply", &GraphicsCaps::hasAdvancedBlend },
        };
        for (const Case& c : cases)
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            // Every flag goes back on at each turn, since the turn before left one off. The
            // refusal below can then come from the case's own capability alone.
            caps.hasBlendSrcDstColor = caps.hasSeparateAlphaBlend = caps.hasBlendSubtract = true;
            caps.hasBlendMinMax = caps.hasBlendLogicOps = caps.hasAdvancedBlend = true;
            PassRenderState state;
            Init(state, c.commands);
            EXPECT_TRUE(state.IsSupportedByDevice()) << c.commands;
            caps.*c.cap = false;
            // The state was not rebuilt after the flag changed, so the answer has to come from the
            // capabilities as they are at the call.
            EXPECT_FALSE(state.IsSupportedByDevice()) << c.commands;
        }
        // Advanced operations must match between colour and alpha.
        GetGraphicsCaps().hasAdvancedBlend = GetGraphicsCaps().hasSeparateAlphaBlend = true;
        // The loop ended with hasAdvancedBlend off, hence the reset above. With all the flags on,
        // what is left to refuse this pass is the mismatch of Multiply for colour and Add for
        // alpha.
        PassRenderState mixed;
        Init(mixed, "BlendOp Multiply, Add");
        EXPECT_FALSE(mixed.IsSupportedByDevice());
    }

    // Adds one variant per source, in the given order, each with its own keyword counted up from
    // 60, so that no two share a keyword set. The caller gets a reference of its own and releases
    // it after AttachProgram; the pass is used after that, so it must hold another.
    Program* MakeProgram(std::initializer_list<const char*> sources)
    {
        Program* program = ORVIX_NEW(Program, kMemShader)(static_cast<int32_t>(sources.size()), 0);
        int32_t keyword = 60;
        for (const char* source : sources)
        {
            SubProgram* variant = ORVIX_NEW(SubProgram, kMemShader)(source, nullptr);
            ShaderKeywordSet set;
            set.Enable(keyword++);
            variant->SetKeywords(set);
            program->AddSubProgram(variant);
        }
        return program;
    }

    PassRenderState* s_ErrorPass = nullptr;
    // The hooks are lambdas without captures, so they reach the test through these variables. Here
    // -1 means that the hook was not called, and 0 or 1 gives the retried flag it was called with.
    int32_t s_QueuedRetried = -1;
    const PassFallbackHooks kHooks = {
        []() -> const PassRenderState* { return s_ErrorPass; },
        [](Shader*, bool retried) { s_QueuedRetried = retried ? 1 : 0; },
    };

    TEST_F(PassRenderStateTest, VariantFailuresRetryTenTimesThenUseTheErrorShader)
    {
        PassRenderState errorPass;
        Program* errorProgram = MakeProgram({ "error" });
        errorPass.AttachProgram(1, errorProgram);
        errorProgram->Release(kMemShader);
        s_ErrorPass = &errorPass;
        s_QueuedRetried = -1;
        SetPassFallbackHooks(&kHooks);
        Shader* shader = reinterpret_cast<Shader*>(&errorPass);

        struct Case { const char* label; std::initializer_list<const char*> sources; bool errorShader; };
        // The two cases sit on either side of the limit. With nine bad variants the tenth try
        // finds the good one; with ten bad ones the tries are used up, and the good variant in
        // eleventh place is never reached.
        const Case cases[] = {
            { "a good variant after nine bad ones", { "bad", "bad", "bad", "bad", "bad", "bad", "bad", "bad", "bad", "good" }, false },
            { "ten bad variants", { "bad", "bad", "bad", "bad", "bad", "bad", "bad", "bad", "bad", "bad", "good" }, true },
        };
        for (const Case& c : cases)
        {
            s_QueuedRetried = -1;
            PassRenderState state;
            Program* program = MakeProgram(c.sources);
            state.AttachProgram(1, program);
            program->Release(kMemShader);
            SubProgram* variants[kPassProgramSlots];
            state.SelectVariants(shader, GetDefaultPassContext(), variants);
            ASSERT_NE(variants[1], nullptr) << c.label;
            // The fallback is recognised by identity: the chosen variant must be the very object
            // that the error pass holds, and in the first case must not be.
            EXPECT_EQ(variants[1] == errorPass.GetProgram(1)->GetVariant(0), c.errorShader) << c.label;
            // The hook has to run with its retried flag set when the tries run out, and must not
            // run at all when a good variant was found.
            EXPECT_EQ(s_QueuedRetried, c.errorShader ? 1 : -1) << c.label;
        }
    }
}

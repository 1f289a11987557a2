// Tests of the conversion from shader text to the runtime shader: default sheets, passes and
// their tags, fallbacks and use passes found among baked dependencies, the removal of what the
// device cannot run, and the post-load choice of sub-shaders, queue and batching.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassForgeParser.h"
#include "Runtime/Shaders/PassForgeParserRecords.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderConversion.h"
#include "Runtime/Shaders/ShaderMessageList.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace PassForge;

namespace
{
    // A pass the device runs (no device: every program text is accepted).
    std::string RunnablePass(const std::string& commands)
    {
        // Both programs are needed for the pass to survive, since a pass without programs is
        // removed as unsupported. The commands come first, so callers can put tags, a name and
        // state there.
        return "Pass { " + commands + " Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";
    }

    // Works without a device and steers what is supported through the global capabilities. Convert
    // keeps the latest result in m_Runtime, and Runtime and PassAt read from it.
    class ShaderConversionTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureShaderClassRegistered();
            InitializePropertyNames();
            StartShaderRuntimeStep();
            InitializeRuntime();
            m_Caps = GetGraphicsCaps();
        }
        void TearDown() override
        {
            // The runtime shader goes first because it can hold references to passes of loaded
            // shaders, as the use-pass test shows. Those shaders, and the shader runtime, must
            // still exist when it lets go.
            delete m_Runtime;
            GetGraphicsCaps() = m_Caps;
            DestroyLoadedShaders();
            CleanupShaderRuntime();
            CleanupRuntime();
            CleanupShaderRuntimeStep();
        }
        // Each call destroys the previous result, so references taken from Runtime or PassAt end
        // with the next call. It returns null when nothing usable is left. The messages start
        // afresh, while m_Dependencies is kept, so a test fills it once for several conversions.
        RuntimeShader* Convert(const std::string& text, Shader* shader = nullptr, bool baked = false)
        {
            delete m_Runtime;
            // The conversion below may fail and leave no new result; without the reset, the next
            // call or TearDown would delete the old one again.
            m_Runtime = nullptr;
            m_Messages = ShaderMessageList();
            ParserShader* parsed = nullptr;
            RuntimeShader* runtime = ParseShader(text.data(), text.size(), &m_Dependencies, baked, &parsed, m_Messages, 4, shader);
            // The parsed form is freed whether or not the conversion succeeded; nothing read later
            // may depend on it.
            delete parsed;
            if (runtime)
            {
                // The active sub-shader, the render queue and similar choices are made here, so
                // the runtime shader is stored and returned only after it.
                runtime->PostLoad();
                m_Runtime = new RuntimeDeleter(runtime);
            }
            return runtime;
        }
        // Requires a successful Convert, as m_Runtime is null otherwise. This is why the tests
        // assert on the result of Convert before they look at passes.
        Pass& PassAt(int32_t subShader, int32_t pass) { return *m_Runtime->runtime->GetSubShader(subShader).GetPass(pass); }
        RuntimeShader& Runtime() { return *m_Runtime->runtime; }

        // Ties the runtime shader to ORVIX_DELETE with its memory label, so that a plain delete of
        // this holder frees it in the right way.
        struct RuntimeDeleter
        {
            explicit RuntimeDeleter(RuntimeShader* r) : runtime(r) {}
            ~RuntimeDeleter() { ORVIX_DELETE(runtime, kMemShader); }
            RuntimeShader* runtime;
        };
        RuntimeDeleter* m_Runtime = nullptr;
        ShaderMessageList m_Messages;
        Shader::DependencyArray m_Dependencies;
        GraphicsCaps m_Caps;
    };

    TEST_F(ShaderConversionTest, DefaultsPassesAndTagsComeFromTheText)
    {
        const std::string text =
            "Shader \"Conv\" {\n"
            "Properties { _Color (\"c\", Color) = (1,0.5,0.25,1) _Glow (\"g\", Vector) = (1,2,3,4) [sRGB] _Lin (\"l\", Vector) = (1,1,1,1)\n"
            "  _Cut (\"cut\", Range(0,1)) = 0.3 _Pow (\"p\", Float) = 2 _MainTex (\"t\", 2D) = \"white\" {} }\n"
            "SubShader { Tags { \"Queue\"=\"Transparent+1\" \"DisableBatching\"=\"LodFading\" } LOD 150\n"
            + RunnablePass("Name \"base\" Lighting On") + "\n"
            + RunnablePass("Tags { \"LightMode\"=\"ForwardAdd\" } Lighting On") + "\n"
            + RunnablePass("Tags { \"LightMode\"=\"Deferred\" }") + "\n"
            "} Fallback \"Conv\" }";
        ASSERT_NE(Convert(text), nullptr);
        // Naming itself as fallback does not make a shader fail: the name is dropped with a
        // message and the conversion goes on.
        EXPECT_TRUE(m_Messages.Contains("can't fallback to the same shader name 'Conv'", 0));
        EXPECT_EQ(Runtime().GetFallbackName(), "");

        PropertySheet& sheet = *Runtime().GetDefaultSheet();
        const int32_t cut = sheet.FindPropertyOffset(MakePropertyName("_Cut"), kPropertyFloat);
        ASSERT_GE(cut, 0);
        EXPECT_FLOAT_EQ(sheet.GetFloatAt(cut), 0.3f);
        // Range and Float properties are both stored as floats, so _Cut and _Pow are looked up
        // under the same kind.
        EXPECT_GE(sheet.FindPropertyOffset(MakePropertyName("_Pow"), kPropertyFloat), 0);
        EXPECT_GE(sheet.FindPropertyOffset(MakePropertyName("_MainTex"), kPropertyTexture), 0);
        struct GammaCase { const char* name; bool gamma; };
        // A Color property gets the gamma flag by its type. A Vector has none, as _Glow shows,
        // unless it is marked [sRGB] as _Lin is.
        for (const GammaCase& c : { GammaCase { "_Color", true }, GammaCase { "_Glow", false }, GammaCase { "_Lin", true } })
        {
            const int32_t index = sheet.FindPropertyIndex(MakePropertyName(c.name));
            ASSERT_GE(index, 0) << c.name;
            EXPECT_EQ((sheet.GetFlags(index) & kPropertyFlagGamma) != 0, c.gamma) << c.name;
        }

        // The deferred pass never arrives; lighting tags the untagged pass only.
        ASSERT_EQ(Runtime().GetSubShader(0).GetPassCount(), 2);
        // Pass names are stored in upper case, whatever the text says. UsePass paths have to be
        // written to match.
        EXPECT_EQ(PassAt(0, 0).GetName(), "BASE");
        // The pass names no light mode; "Lighting On" is what gives it the vertex tag. The next
        // pass has the same command but keeps the ForwardAdd it states.
        EXPECT_EQ(PassAt(0, 0).GetTags().at(kTagLightMode), kTagVertex);
        EXPECT_EQ(PassAt(0, 1).GetLightMode(), kLightModeForwardAdd);
        EXPECT_EQ(Runtime().GetSubShader(0).GetLOD(), 150);
        // "Transparent+1" is the named queue plus an offset: 3000 + 1.
        EXPECT_EQ(Runtime().GetRenderQueue(), 3001);
        EXPECT_EQ(Runtime().GetBatchingMode(), 2);
        EXPECT_TRUE(Runtime().GetSubShader(0).HasForwardAddPass());
    }

    TEST_F(ShaderConversionTest, UnsupportedPassesTakeTheirGroupOrTheirSubShader)
    {
        // Makes every pass with "Blend SrcColor Zero" unsupported. It has to be set before
        // Convert, as unsupported passes are removed during the conversion.
        GetGraphicsCaps().hasBlendSrcDstColor = false;
        // An unsupported forward-add pass takes its forward-base pass along, not the shadow caster.
        ASSERT_NE(Convert("Shader \"U\" { SubShader {"
                          + RunnablePass("Tags { \"LightMode\"=\"ForwardBase\" }")
                          + RunnablePass("Tags { \"LightMode\"=\"ForwardAdd\" } Blend SrcColor Zero")
                          + RunnablePass("Tags { \"LightMode\"=\"ShadowCaster\" }") + " } }"),
                  nullptr);
        ASSERT_EQ(Runtime().GetSubShader(0).GetPassCount(), 1);
        EXPECT_EQ(PassAt(0, 0).GetLightMode(), kLightModeShadowCaster);
        // The shadow caster was third in the text and is now the only pass, so the index must be
        // the one after the removal, 0 and not 2.
        EXPECT_EQ(Runtime().GetSubShader(0).GetShadowCasterPassIndex(), 0);

        // Untagged or vertex-lit unsupported passes drop the whole sub-shader.
        for (const char* tags : { "", "Tags { \"LightMode\"=\"Vertex\" }" })
        {
            // The second sub-shader can run and keeps the conversion from failing as a whole, so a
            // count of 1 instead of 2 shows that the first was dropped entirely.
            ASSERT_NE(Convert("Shader \"U\" { SubShader {" + RunnablePass(std::string(tags) + " Blend SrcColor Zero") + " } SubShader { " + RunnablePass("") + " } }"), nullptr) << tags;
            EXPECT_EQ(Runtime().GetSubShaderCount(), 1) << tags;
        }
        // Passes without programs leave nothing: the shader is not supported.
        struct NotSupportedCase { std::string text; const char* message; };
        // The texts differ only in "Fallback Off", which declares that there is no substitute and
        // so silences the message. The conversion returns null in both cases.
        const NotSupportedCase cases[] = {
            { "Shader \"F\" { SubShader { Pass { } } }", "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)" },
            { "Shader \"F\" { SubShader { Pass { } } Fallback Off }", nullptr },
        };
        for (const NotSupportedCase& c : cases)
        {
            EXPECT_EQ(Convert(c.text), nullptr);
            if (c.message)
            {
                EXPECT_TRUE(m_Messages.Contains(c.message, -1));
            }
            else
            {
                EXPECT_TRUE(m_Messages.Empty());
            }
        }
        // This Shader never got a script. Passing it along changes the message for the same text
        // to the one about shaders made from a string.
        Shader* scriptMade = MakeShader();
        EXPECT_EQ(Convert(cases[0].text, scriptMade), nullptr);
        EXPECT_TRUE(m_Messages.Contains("Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?", -1));
    }

    TEST_F(ShaderConversionTest, FallbacksAndUsePassesResolveAmongBakedDependencies)
    {
        Shader* base = MakeShader();
        ASSERT_TRUE(base->SetScript("Shader \"Lib/Base\" { SubShader { " + RunnablePass("Name \"Shared\"") + " } }"));
        m_Dependencies.push_back(PPtr<Shader>(base));

        // The one dependency is reached in two ways, by the use pass and by the fallback. The last
        // argument selects the baked lookup, which searches m_Dependencies.
        ASSERT_NE(Convert("Shader \"User\" { SubShader { UsePass \"Lib/Base/SHARED\" } Fallback \"Lib/Base\" }", nullptr, true), nullptr);
        ASSERT_EQ(Runtime().GetSubShaderCount(), 2) << "own sub-shader plus the fallback's";
        RuntimeShader* baseRuntime = base->GetRuntimeShader();
        Pass* shared = baseRuntime->GetSubShader(0).GetPass(0);
        // Passes are shared and not copied: both sub-shaders point to the pass object that belongs
        // to the base shader.
        EXPECT_EQ(&PassAt(0, 0), shared);
        EXPECT_EQ(&PassAt(1, 0), shared);
        // One reference from the base shader, one from the use pass and one from the fallback's
        // sub-shader make 3.
        EXPECT_EQ(shared->GetRefCount(), 3);
        EXPECT_EQ(m_Dependencies.size(), 1u) << "baked lookups leave the list alone";

        struct Case { const char* usePass; const char* error; };
        // "shared" fails because the stored name is upper case and the comparison is exact. An
        // unknown pass or shader gives no message of its own here. A path without a slash, or with
        // nothing before it, cannot be split and is reported as well.
        const Case cases[] = {
            { "Lib/Base/shared", nullptr },
            { "Missing/SHARED", nullptr },
            { "NoSlash", "UsePass: unable to separate shader/passname part in 'NoSlash'" },
            { "/SHARED", "UsePass: unable to separate shader/passname part in '/SHARED'" },
        };
        for (const Case& c : cases)
        {
            // The use pass is the sub-shader's only content, so when it does not resolve nothing
            // is left, and the whole conversion fails.
            EXPECT_EQ(Convert(std::string("Shader \"User\" { SubShader { UsePass \"") + c.usePass + "\" } }", nullptr, true), nullptr) << c.usePass;
            if (c.error)
            {
                EXPECT_TRUE(m_Messages.Contains(c.error, -1)) << c.usePass;
            }
            EXPECT_TRUE(m_Messages.Contains("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)", -1)) << c.usePass;
        }
        delete m_Runtime;
        m_Runtime = nullptr;
        // The base shader's own reference remains. The two others went with the first result, and
        // the failed conversions left none behind.
        EXPECT_EQ(shared->GetRefCount(), 1);
    }

    TEST_F(ShaderConversionTest, PostLoadPicksSubShadersByLODAndPath)
    {
        // The limit is global and outlives the fixture, so it is saved here and put back once the
        // choices have been checked.
        const int32_t savedLOD = GetGlobalMaximumLOD();
        SetGlobalMaximumLOD(200);
        // With a limit of 200 the first sub-shader, at LOD 300, is too detailed. The second, at
        // 100, fits and has a forward pass. The third fits as well, but its deferred pass is not
        // kept.
        ASSERT_NE(Convert("Shader \"L\" { SubShader { LOD 300 " + RunnablePass("Tags { \"LightMode\"=\"ForwardBase\" }")
                          + " } SubShader { LOD 100 " + RunnablePass("Tags { \"LightMode\"=\"ForwardBase\" }")
                          + " } SubShader { LOD 100 Tags { \"Queue\"=\"Nowhere\" } " + RunnablePass("Tags { \"LightMode\"=\"Deferred\" }") + " } }"),
                  nullptr);
        EXPECT_EQ(Runtime().GetActiveSubShaderIndex(), 1);
        EXPECT_EQ(Runtime().GetPathSubShader(2), 1);
        // No sub-shader here serves path 0, which is reported as -1 and not as an index to fall
        // back on.
        EXPECT_EQ(Runtime().GetPathSubShader(0), -1);
        SetGlobalMaximumLOD(savedLOD);

        // The capture has to exist before the conversion, since the queue warning is logged during
        // it.
        LogCapture log;
        ASSERT_NE(Convert("Shader \"Q\" { SubShader { Tags { \"Queue\"=\"Nowhere\" \"IgnoreProjector\"=\"TRUE\" \"ForceNoShadowCasting\"=\"true\" } " + RunnablePass("") + " } }"), nullptr);
        EXPECT_TRUE(log.Contains("Undefined Queue: 'Nowhere'"));
        // An unknown queue name is reported but does not stop the conversion; the queue comes out
        // as 2000.
        EXPECT_EQ(Runtime().GetRenderQueue(), 2000);
        // The tag was written as "TRUE" and the shadow tag as "true", and both take effect, so the
        // case of the value does not matter.
        EXPECT_TRUE(Runtime().GetIgnoreProjector());
        EXPECT_FALSE(Runtime().GetSubShader(0).CastsShadows());
        // An always pass alone gives the vertex-lit and forward paths.
        EXPECT_EQ(Runtime().GetSubShader(0).GetPathMask(), 5);
    }
}

namespace
{
    TEST_F(ShaderConversionTest, DroppedFormsParseAgainOnLookupAndReload)
    {
        Shader* base = MakeShader();
        ASSERT_TRUE(base->SetScript("Shader \"Lib/Reload\" { SubShader { " + RunnablePass("") + " } }"));
        // Drops the runtime form but not the script, which is what lets the lookup further down
        // parse the shader again. Until then it counts as unsupported.
        base->UnloadRuntimeShader();
        EXPECT_TRUE(base->NeedsParse());
        EXPECT_FALSE(base->IsSupported());

        // A baked lookup parses the shader it finds and keeps the name of the shader converted.
        Shader::DependencyArray dependencies;
        dependencies.push_back(PPtr<Shader>(base));
        // Stands in for a conversion in progress. Parsing the dependency inside the lookup must
        // not leave its own name behind here.
        PassForge::SetCurrentShaderName("Outer");
        EXPECT_EQ(FindShaderByName("Lib/Reload", &dependencies, true), base);
        EXPECT_EQ(PassForge::GetCurrentShaderName(), "Outer");
        EXPECT_TRUE(base->IsSupported());
        EXPECT_EQ(FindShaderByName("Lib/Missing", &dependencies, true), nullptr);
        // Neither the hit nor the miss above may add to the list that was passed in.
        EXPECT_EQ(dependencies.size(), 1u);

        Shader* other = MakeShader();
        ASSERT_TRUE(other->SetScript("Shader \"Lib/Other\" { SubShader { " + RunnablePass("") + " } }"));
        // Acts on the loaded shaders as a whole, hence the second shader. Runtime forms are
        // fetched again afterwards and not carried across the reload.
        Shader::ReloadAllShaders();
        EXPECT_TRUE(base->IsSupported());
        EXPECT_TRUE(other->IsSupported());
        EXPECT_NE(other->GetRuntimeShader(), nullptr);
        EXPECT_FALSE(other->NeedsParse());
    }

    TEST_F(ShaderConversionTest, StateHashesFollowParameterValues)
    {
        // The two properties are read in different places: _Src by the blend state and _Tint by
        // the vertex program's parameter. The checks below depend on this split.
        ASSERT_NE(Convert("Shader \"H\" { Properties { _Tint (\"t\", Color) = (1,1,1,1) } SubShader { Pass { Blend [_Src] Zero "
                          "Program \"vp\" { SubProgram { Vector 0 [_Tint] \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }"),
                  nullptr);
        PropertySheet sheet;
        sheet.SetVector(MakePropertyName("_Tint"), Vector4f(1, 1, 1, 1));
        sheet.SetFloat(MakePropertyName("_Src"), 5.0f);
        ShaderPassContext& context = GetDefaultPassContext();
        const Pass& pass = PassAt(0, 0);
        ShaderKeywordSet keywords;
        const uint32_t first = pass.ComputeStateHash(keywords, &sheet, context);
        // Equal inputs must give an equal hash; without this the inequalities below would prove
        // nothing.
        EXPECT_EQ(pass.ComputeStateHash(keywords, &sheet, context), first);
        sheet.SetVector(MakePropertyName("_Tint"), Vector4f(0.5f, 1, 1, 1));
        EXPECT_NE(pass.ComputeStateHash(keywords, &sheet, context), first);
        keywords.Enable(70);
        // _Tint goes back to its first value, so the enabled keyword alone accounts for the
        // different hash.
        sheet.SetVector(MakePropertyName("_Tint"), Vector4f(1, 1, 1, 1));
        EXPECT_NE(pass.ComputeStateHash(keywords, &sheet, context), first);

        // The shader's state properties: _Src, which the blend reads.
        const std::vector<int32_t>& state = Runtime().GetStateProperties();
        // _Tint is not in the list although a program reads it, as the list holds what the render
        // state depends on.
        ASSERT_EQ(state, std::vector<int32_t> { MakePropertyName("_Src").index });
        // With no properties to read the hash is 0, whatever the sheet holds.
        EXPECT_EQ(ComputePropertyValuesHash({}, &sheet, context), 0u);
        const uint32_t values = ComputePropertyValuesHash(state, &sheet, context);
        // Changes the one listed property from 5 to 1, which must show in the hash of the values.
        sheet.SetFloat(MakePropertyName("_Src"), 1.0f);
        EXPECT_NE(ComputePropertyValuesHash(state, &sheet, context), values);
    }
}

// Tests of the PassForge scanner and grammar: tokens and lexical states on short texts, and whole
// shader texts parsed into their tree, with the messages and lines of faulty ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassForgeParser.h"
#include "Runtime/Shaders/PassForgeParserRecords.h"
#include "Runtime/Shaders/PassForgeScanner.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderMessageList.h"
#include "Runtime/Shaders/ShaderTags.h"

using namespace PassForge;

namespace
{
    // What one scan leaves behind: the tokens before the end token, the messages it reported, and
    // the line the scanner stood on when it stopped. That line need not be the line of the last
    // token, since trailing newlines and comments count too.
    struct Scanned
    {
        std::vector<Token> tokens;
        ShaderMessageList messages;
        int32_t line = 0;
    };

    // Scans the whole text, optionally starting in another state through a leading keyword.
    Scanned ScanAll(const std::string& text)
    {
        Scanned result;
        Scanner scanner(text.data(), text.size(), &result.messages);
        // The bound keeps a scanner that never reaches its end token from hanging the test run. It
        // also cuts the list at 1000 tokens without a word, so texts passed here have to stay
        // shorter than that.
        for (int guard = 0; guard < 1000; ++guard)
        {
            Token token;
            scanner.Next(token);
            // The end token is not stored, so expected lists leave it out. A scan that yields
            // nothing gives an empty vector.
            if (token.kind == kTokEnd)
                break;
            result.tokens.push_back(token);
        }
        result.line = scanner.GetLine();
        return result;
    }

    // Reduces a scan to its token kinds, so that a whole text can be compared with one vector
    // equality. Numbers, texts and values are dropped here and checked in TokenValues.
    std::vector<int32_t> Kinds(const Scanned& scanned)
    {
        std::vector<int32_t> kinds;
        for (const Token& token : scanned.tokens)
            kinds.push_back(token.kind);
        return kinds;
    }

    // One text with the kinds expected from it. A single character that forms no longer token has
    // its own character code as kind, which is why '{' or '-' can stand beside the kTok constants.
    struct ScanCase
    {
        const char* label;
        std::string text;
        std::vector<int32_t> kinds;
    };

    TEST(PassForgeScanner, LongestMatchKeywordsAndStates)
    {
        // Many rows turn on what the scanner remembers from earlier tokens. In the stencil row the
        // first Pass lies inside the block and becomes kTokStencilPass, while the Pass after the
        // closing brace is kTokPass again. In the compare row On leaves the state in place, so
        // LEqual is still a compare function; LEqual ends the state, and Less after it is a plain
        // identifier. "1e5" splits into the number 1 and the identifier e5.
        const ScanCase cases[] = {
            { "keyword in any case", "Shader SHADER shader Shaders", { kTokShader, kTokShader, kTokShader, kTokIdentifier } },
            { "2D is a dimension, 2 D is not", "2D 2 D", { kTokTextureDimension, kTokNumber, kTokIdentifier } },
            { "exponent is not part of a number", "1e5 1.5f", { kTokNumber, kTokIdentifier, kTokNumber, kTokIdentifier } },
            { "lone minus and point", "- .", { '-', '.' } },
            { "bracket followed by a digit", "[9a]", { '[', kTokNumber, kTokIdentifier, ']' } },
            { "unterminated string is a quote", "\"abc", { '"', kTokIdentifier } },
            { "stencil keywords only in the stencil block", "Stencil { Pass Replace } Pass",
              { kTokStencil, '{', kTokStencilPass, kTokStencilOp, '}', kTokPass } },
            { "texture state lasts until a brace", "2D Color Range } Color",
              { kTokTextureDimension, kTokIdentifier, kTokIdentifier, '}', kTokColor } },
            { "compare state survives On", "ZTest On LEqual Less", { kTokZTest, kTokOn, kTokCompareFunc, kTokIdentifier } },
            { "channel Color is a component", "Bind \"x\" , Color Color", { kTokBind, kTokString, ',', kTokVertexComponent, kTokColor } },
            { "colour material skips everything else", "ColorMaterial // c\n  AmbientAndDiffuse Lighting",
              { kTokColorMaterial, kTokColorMaterialMode, kTokLighting } },
            { "combine source with its one blank", "SetTexture Texture Alpha Texture  Alpha",
              { kTokSetTexture, kTokCombineSource, kTokCombineSource, kTokIdentifier } },
            { "non-ASCII byte ends the stream", "Pass \x80 Pass", { kTokPass } },
            { "non-ASCII byte inside a string", "\"a\x80\" Pass", { kTokString, kTokPass } },
            { "fog Off is a mode", "Fog { Off Mode } Off", { kTokFog, '{', kTokFogMode, kTokMode, '}', kTokOff } },
        };
        for (const ScanCase& c : cases)
            EXPECT_EQ(Kinds(ScanAll(c.text)), c.kinds) << c.label;
    }

    TEST(PassForgeScanner, TokenValues)
    {
        // A minus directly before digits or a point belongs to the number, so "-.5" is one token.
        // The other test shows that a minus followed by a blank is a token of its own.
        const Scanned numbers = ScanAll("-.5 12.25 -3");
        ASSERT_EQ(numbers.tokens.size(), 3u);
        EXPECT_FLOAT_EQ(numbers.tokens[0].number, -0.5f);
        EXPECT_FLOAT_EQ(numbers.tokens[1].number, 12.25f);
        EXPECT_FLOAT_EQ(numbers.tokens[2].number, -3.0f);

        // A bracketed name is a single token whose text lacks the brackets; blanks, parentheses
        // and operators inside it are kept as written. The first character matters: "[9a]" in the
        // test above falls apart into four tokens.
        const Scanned brackets = ScanAll("[_MainTex] [My Tex (x*2+1, -.)]");
        ASSERT_EQ(brackets.tokens.size(), 2u);
        EXPECT_EQ(brackets.tokens[0].text, "_MainTex");
        EXPECT_EQ(brackets.tokens[1].text, "My Tex (x*2+1, -.)");

        // Expected masks add up by bits: A alone is 1, RGB is the other three bits, 14, and rgba
        // is 15 in either case of letter. RGBX is longer than a mask, so the whole word becomes an
        // identifier.
        struct MaskCase { const char* text; int32_t kind; int32_t value; };
        const MaskCase masks[] = { { "RGB", kTokColorMaskValue, 14 }, { "A", kTokColorMaskValue, 1 }, { "0", kTokColorMaskValue, 0 },
                                   { "rgba", kTokColorMaskValue, 15 }, { "RGBX", kTokIdentifier, 0 } };
        for (const MaskCase& m : masks)
        {
            // The keyword comes first because mask letters are read as a mask in the state it
            // opens. It is token 0, so the mask under test is token 1.
            const Scanned s = ScanAll(std::string("ColorMask ") + m.text);
            ASSERT_EQ(s.tokens.size(), 2u) << m.text;
            EXPECT_EQ(s.tokens[1].kind, m.kind) << m.text;
            // Just a mask token has a value worth comparing; the zero in the identifier row is not
            // checked.
            if (m.kind == kTokColorMaskValue)
            {
                EXPECT_EQ(s.tokens[1].value, m.value) << m.text;
            }
        }

        // A program text is one string token, often far past the scanner's 32 KB scratch space.
        const std::string program(100000, 'x');
        // The Pass behind the closing quote shows that the scanner finds its place again after a
        // string this long.
        const Scanned big = ScanAll("\"" + program + "\" Pass");
        ASSERT_EQ(big.tokens.size(), 2u);
        EXPECT_EQ(big.tokens[0].text, program);

        // Blend factors and operations need no leading keyword; they are recognised from the
        // starting state. Their values are what the parser stores: the 5 and 10 here come back as
        // SrcAlpha and OneMinusSrcAlpha in the blend pair case of the state tests. The two
        // constant factors yield 1 and 0.
        const Scanned blend = ScanAll("SrcAlpha OneMinusSrcAlpha ConstantColor OneMinusConstantAlpha HSLLuminosity");
        // The loop below indexes five tokens, so a wrong count has to stop the test here instead
        // of reading past the vector.
        ASSERT_EQ(blend.tokens.size(), 5u);
        const int32_t values[] = { 5, 10, 1, 0, 35 };
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(blend.tokens[i].value, values[i]) << i;
    }

    TEST(PassForgeScanner, LinesCommentsAndDirectives)
    {
        // CR LF, LF CR, lone CR and lone LF are one line each; a string's line feeds count.
        EXPECT_EQ(ScanAll("a\r\nb\n\rc\rd\ne \"x\ny\" f").line, 6);
        // Nested comments end at the second closing mark.
        const Scanned nested = ScanAll("a /* x /* y */ z */ b");
        // If comments did not nest, the first closing mark would end the comment, and z and the
        // characters after it would show up as tokens between the two identifiers.
        EXPECT_EQ(Kinds(nested), (std::vector<int32_t> { kTokIdentifier, kTokIdentifier }));
        // Two marks open and one closes, so the scanner reaches the end of the text still one
        // level deep. The rest is swallowed, leaving just the token a and the message.
        const Scanned open = ScanAll("a /* x /* y */ z");
        EXPECT_EQ(open.tokens.size(), 1u);
        EXPECT_TRUE(open.messages.Contains("Parse error: Block comment not closed (EOF in comment)"));

        const Scanned line = ScanAll("#LINE 40\nfoo");
        EXPECT_EQ(line.line, 40);
        // A huge number saturates instead of wrapping into a negative line.
        EXPECT_EQ(ScanAll("#LINE 99999999999999999999\nfoo").line, INT32_MAX);
        // Newlines after it, in strings and comments too, keep the line there.
        EXPECT_EQ(ScanAll("#LINE 2147483647\n\"a\nb\"\n/* c\nd */\n// e\nfoo\n").line, INT32_MAX);
        // The directive needs its line end; text that stops right after the number is an error.
        EXPECT_TRUE(ScanAll("#LINE 12").messages.Contains("Parse error: EOF in #LINE directive"));

        // The directive yields no token, so x and y are the two found. Its message loses the
        // blanks in front and is filed under the directive's own line, 2.
        const Scanned warning = ScanAll("x\n#warning  careful here\ny");
        EXPECT_EQ(warning.tokens.size(), 2u);
        ASSERT_EQ(warning.messages.Size(), 1u);
        EXPECT_TRUE(warning.messages.GetMessages().begin()->warning);
        EXPECT_TRUE(warning.messages.Contains("careful here", 2));
        // The same form as #warning, but the entry is marked as an error, which decides its place
        // in the list and the answer of HasErrors.
        const Scanned error = ScanAll("#error broken\n");
        ASSERT_EQ(error.messages.Size(), 1u);
        EXPECT_FALSE(error.messages.GetMessages().begin()->warning);
        // Without any text after it the directive is itself an error, and the scan gives no more
        // tokens: the Pass on the next line never arrives.
        const Scanned bare = ScanAll("#warning\nPass");
        EXPECT_TRUE(bare.tokens.empty());
        EXPECT_TRUE(bare.messages.Contains("Parse error: #warning not terminated"));
    }

    // The parse fixture: the GLES targets the platform filter reads, restored afterwards.
    class PassForgeParse : public ::testing::Test
    {
    protected:
        // The caps are global state shared with other tests, so the two values about to be changed
        // are saved first.
        void SetUp() override
        {
            GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
            m_SavedCount = gles.shaderTargetCount;
            m_SavedTarget = gles.shaderTargets[0];
            // The blank at the end is part of the target name. It has to match the name written in
            // SubProgram "gles3 " of the test shader. With a count of one, this entry is the whole
            // list.
            gles.shaderTargets[0] = "gles3 ";
            gles.shaderTargetCount = 1;
        }
        // GoogleTest runs this after a failed ASSERT as well, so the caps are restored and the
        // last tree is freed on every way out of a test. Deleting a null tree does nothing.
        void TearDown() override
        {
            GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
            gles.shaderTargets[0] = m_SavedTarget;
            gles.shaderTargetCount = m_SavedCount;
            delete m_Shader;
        }
        // Parses a text and keeps the tree until the next call or TearDown. Each call frees the
        // previous tree, so references taken from it, including those from PassAt, must not be
        // used after another Parse. Returns null when the text is refused.
        ParserShader* Parse(const std::string& text, int32_t renderer = 11)
        {
            delete m_Shader;
            // Starts with an empty list, so that message checks see nothing left over from an
            // earlier text.
            m_Messages = ShaderMessageList();
            m_Shader = ParseShaderText(text.data(), text.size(), renderer, m_Messages, &m_Result);
            return m_Shader;
        }
        // Finds a pass in the current tree. The tree must not be null, hence the ASSERT_NE round
        // Parse in the tests. A wrong index throws through at(), but the cast is unchecked:
        // callers must not ask for a grab pass or a use pass here.
        const ParserPass& PassAt(size_t subShader, size_t pass) const
        {
            return static_cast<const ParserPass&>(*m_Shader->subShaders.at(subShader)->passes.at(pass));
        }

        // Owned by the fixture; Parse and TearDown delete it.
        ParserShader* m_Shader = nullptr;
        ShaderMessageList m_Messages;
        // The code from the last parse: kParseAccepted, 1 for a text that is refused, 2 when the
        // parser's stack runs out. It is -1 until the first parse, which is none of these.
        int32_t m_Result = -1;
        int m_SavedCount = 0;
        const char* m_SavedTarget = nullptr;
    };

    // One text for three parses with different renderers and targets. It sets up clashes on
    // purpose to be checked below: a Queue tag in both the category and the sub-shader, two "vp"
    // variants for different targets, and a ZWrite between passes that disagrees with the one
    // inside the first pass.
    const char kRealisticShader[] =
        "Shader \"Orvix/Transparent Tinted\" {\n"
        "Properties {\n"
        "  _Color (\"Tint\", Color) = (1, 0.5, 0.25, 0.75)\n"
        "  [HDR] [hideininspector] [Foo] _Glow (\"Glow\", Vector) = (1, 2, 3)\n"
        "  _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n"
        "  _Cutoff (\"Cutoff\", Range(0.1, 0.9)) = 0.5\n"
        "  _SrcBlend (\"Src\", Float) = 5\n"
        "  _DstBlend (\"Dst\", Int) = 10\n"
        "}\n"
        "Category {\n"
        "  Tags { \"Queue\"=\"Transparent\" \"RenderType\"=\"Transparent\" }\n"
        "  SubShader {\n"
        "    Tags { \"Queue\"=\"Geometry\" \"IgnoreProjector\"=\"True\" }\n"
        "    LOD 200\n"
        "    Pass {\n"
        "      Name \"Base\"\n"
        "      Tags { LightMode = ForwardBase }\n"
        "      Blend [_SrcBlend] [_DstBlend]\n"
        "      ZWrite Off\n"
        "      Cull Back\n"
        "      Stencil {\n"
        "        Ref [_StencilRef]\n"
        "        Comp Equal\n"
        "        Pass IncrSat\n"
        "        ZFailBack DecrWrap\n"
        "      }\n"
        "      Program \"vp\" {\n"
        "        SubProgram \"gles \" {\n"
        "          Keywords { \"DIRECTIONAL\" }\n"
        "          Bind \"vertex\" Vertex\n"
        "          Bind \"texcoord\" TexCoord0\n"
        "          Matrix 0 [orvix_MatrixVP]\n"
        "          Vector 4 [_MainTex_ST]\n"
        "          \"!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "#endif\"\n"
        "        }\n"
        "        SubProgram \"gles3 \" {\n"
        "          Keywords { \"DIRECTIONAL\" \"SHADOWS_OFF\" }\n"
        "          Bind \"vertex\" Vertex\n"
        "          Float 2 [_Cutoff]\n"
        "          VectorInt 3 [_Counts] 2\n"
        "          SetTexture 0 [_MainTex] 2D 1\n"
        "          \"!!GLES3\n"
        "#ifdef VERTEX\n"
        "in vec4 _glesVertex;\n"
        "#endif\"\n"
        "        }\n"
        "      }\n"
        "      Program \"fp\" {\n"
        "        SubProgram \"gles3 \" {\n"
        "          ConstBuffer \"Globals\" 20\n"
        "          Vector 0 [_Color]\n"
        "          BindCB \"Globals\" 1\n"
        "          \"!!GLES3\"\n"
        "        }\n"
        "      }\n"
        "    }\n"
        "    ZWrite On\n"
        "    GrabPass { Name \"grabbed\" \"_GrabTex\" Tags { \"Queue\"=\"Overlay\" } }\n"
        "    UsePass \"Other/Shader/BASE\"\n"
        "  }\n"
        "}\n"
        "Fallback \"Diffuse\", 1\n"
        "Dependency \"AddPassShader\" = \"Hidden/Add\"\n"
        "CustomEditor \"TintEditor\"\n"
        "}\n";

    TEST_F(PassForgeParse, RealisticShaderBuildsItsTree)
    {
        // On failure the first message is printed. The empty list is tested first because its
        // begin() must not be dereferenced.
        ASSERT_NE(Parse(kRealisticShader), nullptr) << (m_Messages.Empty() ? "" : m_Messages.GetMessages().begin()->message);
        EXPECT_EQ(m_Result, kParseAccepted);
        EXPECT_TRUE(m_Messages.Empty());
        EXPECT_EQ(m_Shader->name, "Orvix/Transparent Tinted");
        EXPECT_EQ(GetCurrentShaderName(), "Orvix/Transparent Tinted");
        EXPECT_EQ(m_Shader->fallbackName, "Diffuse");
        EXPECT_EQ(m_Shader->customEditor, "TintEditor");
        ASSERT_EQ(m_Shader->dependencies.size(), 1u);
        EXPECT_EQ(m_Shader->dependencies[0].second, "Hidden/Add");

        // Properties: types, defaults in order, attributes sorted into flags.
        ASSERT_EQ(m_Shader->properties.size(), 6u);
        const ParserProperty& color = m_Shader->properties[0];
        EXPECT_EQ(color.type, kParserPropColor);
        EXPECT_FLOAT_EQ(color.defaultValue[3], 0.75f);
        const ParserProperty& glow = m_Shader->properties[1];
        EXPECT_EQ(glow.type, kParserPropVector);
        // The text gives three numbers for this vector; the fourth component is filled with 1.
        EXPECT_FLOAT_EQ(glow.defaultValue[3], 1.0f);
        // Attributes known to the parser turn into flags whatever their case, as [hideininspector]
        // shows. An unknown one such as [Foo] is kept as text.
        EXPECT_EQ(glow.flags, kPropHDR | kPropHideInInspector);
        EXPECT_EQ(glow.attributes, std::vector<std::string> { "Foo" });
        EXPECT_EQ(m_Shader->properties[2].type, kParserPropTexture);
        EXPECT_EQ(m_Shader->properties[2].defaultTexture, "white");
        EXPECT_EQ(m_Shader->properties[2].textureDimension, 2);
        const ParserProperty& cutoff = m_Shader->properties[3];
        EXPECT_EQ(cutoff.type, kParserPropRange);
        // A range keeps its default first and its limits after it: 0.5, then 0.1 and 0.9.
        EXPECT_FLOAT_EQ(cutoff.defaultValue[0], 0.5f);
        EXPECT_FLOAT_EQ(cutoff.defaultValue[1], 0.1f);
        EXPECT_FLOAT_EQ(cutoff.defaultValue[2], 0.9f);
        // Int has no type of its own in the tree; it is stored as a float property.
        EXPECT_EQ(m_Shader->properties[5].type, kParserPropFloat);
        EXPECT_EQ(m_Shader->properties[5].textureDimension, 5);

        ASSERT_EQ(m_Shader->subShaders.size(), 1u);
        const ParserSubShader& sub = *m_Shader->subShaders[0];
        EXPECT_EQ(sub.lod, 200);
        // The category's queue stands against the sub-shader's own; new names join.
        EXPECT_EQ(sub.tags.at(kTagQueue), GetShaderTagID("Transparent"));
        EXPECT_EQ(sub.tags.at(kTagIgnoreProjector), kTagTrue);
        // Passes stand in the order of the text: the ordinary pass, the grab pass, then the use
        // pass. The indices and casts below depend on this.
        ASSERT_EQ(sub.passes.size(), 3u);

        const ParserPass& pass = PassAt(0, 0);
        // Pass names are stored in upper case, "Base" as "BASE" and further down "grabbed" as
        // "GRABBED".
        EXPECT_EQ(pass.state.name, "BASE");
        EXPECT_EQ(pass.state.tags.at(kTagLightMode), GetShaderTagID("ForwardBase"));
        EXPECT_EQ(pass.state.blendSrc.propertyID, MakePropertyName("_SrcBlend").index);
        // With two factors given, the pair serves alpha as well. A factor in brackets is stored as
        // a property ID and not as a value.
        EXPECT_EQ(pass.state.blendDstAlpha.propertyID, MakePropertyName("_DstBlend").index);
        // Off is 0. The ZWrite On in the shader text comes after this pass and does not reach it.
        EXPECT_FLOAT_EQ(pass.state.zWrite.value, 0.0f);
        EXPECT_FLOAT_EQ(pass.state.cull.value, 2.0f);
        EXPECT_EQ(pass.state.stencilRef.propertyID, MakePropertyName("_StencilRef").index);
        // Comp and Pass without a side go to stencilOps, while ZFailBack goes to the back set
        // alone. The front set was not named in the text and keeps its starting comparison, 8.
        EXPECT_FLOAT_EQ(pass.state.stencilOps.comp.value, 3.0f);
        EXPECT_FLOAT_EQ(pass.state.stencilOps.pass.value, 3.0f);
        EXPECT_FLOAT_EQ(pass.state.stencilOpsBack.zFail.value, 7.0f);
        EXPECT_FLOAT_EQ(pass.state.stencilOpsFront.comp.value, 8.0f);

        // Renderer 11 with the "gles3 " target keeps only the ES 3 variant.
        ASSERT_NE(pass.programs[1], nullptr);
        ASSERT_EQ(pass.programs[1]->size(), 1u);
        const ParserSubProgram& vp = *(*pass.programs[1])[0];
        // rfind with position 0 can match only at the start of the text, so a result of 0 means
        // the text begins with this header.
        EXPECT_EQ(vp.programText.rfind("!!GLES3\n", 0), 0u);
        EXPECT_TRUE(vp.keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_OFF")));
        EXPECT_EQ(vp.channelBindings.source[0], 0);
        // Float and VectorInt entries share one list in the order of the text, _Cutoff before
        // _Counts. Type and component count tell them apart; the count is the number after the
        // name.
        ASSERT_EQ(vp.vectorParams.size(), 2u);
        EXPECT_EQ(vp.vectorParams[1].name, "_Counts");
        EXPECT_EQ(vp.vectorParams[1].type, 1);
        EXPECT_EQ(vp.vectorParams[1].components, 2);
        ASSERT_EQ(vp.textureParams.size(), 1u);
        // In "SetTexture 0 [_MainTex] 2D 1" the sampler is the last number, 1, not the leading 0.
        EXPECT_EQ(vp.textureParams[0].sampler, 1);
        EXPECT_EQ(vp.textureParams[0].dimension, 2);
        ASSERT_NE(pass.programs[2], nullptr);
        const ParserSubProgram& fp = *(*pass.programs[2])[0];
        ASSERT_EQ(fp.constantBuffers.size(), 1u);
        // Once ConstBuffer "Globals" is open, the following Vector belongs to the buffer, so the
        // sub-program's own list stays empty.
        EXPECT_EQ(fp.constantBuffers[0].vectorParams.size(), 1u);
        EXPECT_TRUE(fp.vectorParams.empty());
        EXPECT_EQ(fp.constantBufferBindings.at(0).second, 1);
        // A slot for which the text has no program stays null, so readers must test it before use.
        EXPECT_EQ(pass.programs[3], nullptr);

        const ParserGrabPass& grab = static_cast<const ParserGrabPass&>(*sub.passes[1]);
        // Confirms the unchecked cast above before the fields are relied on.
        EXPECT_EQ(grab.passType, kParserPassGrab);
        EXPECT_EQ(grab.name, "GRABBED");
        EXPECT_EQ(grab.textureName, "_GrabTex");
        // The grab pass keeps its own Queue, Overlay, although the blocks round it say
        // Transparent. An ordinary pass yields to the outer tag instead, as
        // ScopesOfStateBlocksAndTags shows.
        EXPECT_EQ(grab.tags.at(kTagQueue), GetShaderTagID("Overlay"));
        const ParserUsePass& use = static_cast<const ParserUsePass&>(*sub.passes[2]);
        EXPECT_EQ(use.usePassName, "Other/Shader/BASE");

        // ES 2 keeps the other variant; Metal keeps both.
        ASSERT_NE(Parse(kRealisticShader, 16), nullptr);
        // The first tree is gone by now, and with it sub, pass, vp and fp, so the pass is looked
        // up afresh.
        EXPECT_EQ(PassAt(0, 0).programs[1]->size(), 2u);
        // The filter works while parsing, so the target must change before Parse is called.
        // TearDown puts the saved one back.
        GetGraphicsCaps().gles.shaderTargets[0] = "gles ";
        ASSERT_NE(Parse(kRealisticShader, 8), nullptr);
        ASSERT_EQ(PassAt(0, 0).programs[1]->size(), 1u);
        // The newline belongs to the comparison: without it a text beginning "!!GLES3" would pass
        // as well.
        EXPECT_EQ((*PassAt(0, 0).programs[1])[0]->programText.rfind("!!GLES\n", 0), 0u);
    }

    // One or more commands and the state they should leave. The reader is a plain function
    // pointer, so its lambda cannot capture anything. It often folds several fields into one
    // number.
    struct StateCase
    {
        const char* label;
        const char* commands;
        float (*read)(const ParserPassState&);
        float expected;
    };

    TEST_F(PassForgeParse, StateCommandsSetTheirFields)
    {
        // How the folded numbers come about: the blend pair gives 10 * 100 + 5 = 1005, read from
        // the alpha factors, which follow the colour pair. Offset gives -1 * 10 + 2 = -8. The fog
        // block gives 3 + 0.5 + 9 = 12.5. The material block gives 1 + 0.5 + 0.3 = 1.8, its alpha
        // being 1 because the text lists three components. LOD touches neither field read in the
        // last row, so 2.1 is the sum of their starting values.
        const StateCase cases[] = {
            { "blend pair", "Blend SrcAlpha OneMinusSrcAlpha", [](const ParserPassState& s) { return s.blendDstAlpha.value * 100 + s.blendSrcAlpha.value; }, 1005 },
            { "blend off", "Blend DstColor Zero\nBlend Off", [](const ParserPassState& s) { return s.blendSrc.value * 10 + s.blendDst.value; }, 10 },
            { "separate alpha", "Blend One One, Zero SrcAlpha", [](const ParserPassState& s) { return s.blendSrcAlpha.value * 10 + s.blendDstAlpha.value; }, 5 },
            { "constant colour factor", "Blend ConstantColor Zero", [](const ParserPassState& s) { return s.blendSrc.value; }, 1 },
            { "blend op single", "BlendOp RevSub", [](const ParserPassState& s) { return s.blendOpAlpha.value; }, 2 },
            { "blend op pair", "BlendOp Add, Max", [](const ParserPassState& s) { return s.blendOpAlpha.value; }, 4 },
            { "ztest on", "ZTest Off ZTest On", [](const ParserPassState& s) { return s.zTest.value; }, 4 },
            { "ztest greater", "ZTest Greater", [](const ParserPassState& s) { return s.zTest.value; }, 5 },
            { "alpha test on", "AlphaTest On 0.5", [](const ParserPassState& s) { return s.alphaTestFunc + s.alphaTestRef.value; }, 4.5f },
            { "alpha test compare", "AlphaTest Greater [_Cut]", [](const ParserPassState& s) { return static_cast<float>(s.alphaTestFunc); }, 5 },
            { "colour mask off", "ColorMask Off", [](const ParserPassState& s) { return s.colorMask.value; }, 0 },
            { "colour mask rgb", "ColorMask RGB", [](const ParserPassState& s) { return s.colorMask.value; }, 14 },
            { "cull front", "Cull Front", [](const ParserPassState& s) { return s.cull.value; }, 1 },
            { "cull off", "Cull Off", [](const ParserPassState& s) { return s.cull.value; }, 0 },
            { "offset", "Offset -1, 2", [](const ParserPassState& s) { return s.offsetFactor.value * 10 + s.offsetUnits.value; }, -8 },
            { "fog block", "Fog { Mode Exp2 Density 0.5 Range 1, 9 }", [](const ParserPassState& s) { return s.fogMode + s.fogDensity.value + s.fogEnd.value; }, 12.5f },
            { "material block", "Material { Diffuse (1, 0.5, 0.25) Shininess 0.3 }", [](const ParserPassState& s) { return s.matDiffuse.a.value + s.matDiffuse.g.value + s.shininess.value; }, 1.8f },
            { "lighting and colour material", "Lighting On ColorMaterial AmbientAndDiffuse", [](const ParserPassState& s) { return s.lighting * 10.0f + s.colorMaterial; }, 12 },
            { "gpu program id", "GpuProgramID 37", [](const ParserPassState& s) { return static_cast<float>(s.gpuProgramID); }, 37 },
            { "untouched defaults", "LOD 1", [](const ParserPassState& s) { return s.color.a.value + s.matAmbient.a.value; }, 2.1f },
        };
        for (const StateCase& c : cases)
        {
            const std::string text = std::string("Shader \"S\" { SubShader { Pass { ") + c.commands + " } } }";
            // Stops at the first text that does not parse, since PassAt would then go through a
            // null tree.
            ASSERT_NE(Parse(text), nullptr) << c.label;
            EXPECT_NEAR(c.read(PassAt(0, 0).state), c.expected, 1e-5f) << c.label;
        }
    }

    TEST_F(PassForgeParse, ScopesOfStateBlocksAndTags)
    {
        // State written between passes applies from that point on. ZWrite Off follows the first
        // pass and reaches the second; LOD 7 follows the second and reaches the third.
        ASSERT_NE(Parse("Shader \"S\" { SubShader { Tags { \"A\"=\"1\" \"A\"=\"2\" } Pass { Tags { \"A\"=\"3\" } } ZWrite Off "
                        "Tags { \"A\"=\"4\" \"B\"=\"5\" } Pass { } LOD 7 Pass { } } }"),
                  nullptr);
        const ParserSubShader& sub = *m_Shader->subShaders[0];
        // Within one block the later value wins; merged, the first block's name stays.
        EXPECT_EQ(sub.tags.at(GetShaderTagID("A")), GetShaderTagID("2"));
        EXPECT_EQ(sub.tags.at(GetShaderTagID("B")), GetShaderTagID("5"));
        // For the sub-shader itself the place of the command does not matter: a LOD after two
        // passes still becomes its LOD.
        EXPECT_EQ(sub.lod, 7);
        EXPECT_FLOAT_EQ(PassAt(0, 0).state.zWrite.value, 1.0f);
        // The pass says 3, but the outer block's 2 stands: merging adds new names and does not
        // replace those already there.
        EXPECT_EQ(PassAt(0, 0).state.tags.at(GetShaderTagID("A")), GetShaderTagID("2"));
        EXPECT_FLOAT_EQ(PassAt(0, 1).state.zWrite.value, 0.0f);
        EXPECT_EQ(PassAt(0, 1).state.lod, 0);
        EXPECT_EQ(PassAt(0, 2).state.lod, 7);

        ASSERT_NE(Parse("Shader \"Empty\" { }"), nullptr);
        EXPECT_TRUE(m_Shader->subShaders.empty());
        EXPECT_TRUE(m_Shader->properties.empty());
        // Off is not taken as the name of a fallback shader; it sets a flag of its own.
        ASSERT_NE(Parse("Shader \"F\" { Fallback Off }"), nullptr);
        EXPECT_TRUE(m_Shader->fallbackOff);
    }

    TEST_F(PassForgeParse, TextureStagesAndCombiners)
    {
        ASSERT_NE(Parse("Shader \"S\" { SubShader { Pass {\n"
                        "SetTexture [_MainTex] { Combine Texture * Primary Double }\n"
                        "SetTexture [_Second] { ConstantColor (1,1,1,1) Combine Texture, Primary }\n"
                        "SetTexture [_Third] { Combine Previous Lerp (Texture Alpha) One - Constant Quad Matrix [orvix_LightmapMatrix] }\n"
                        "SetTexture [_Fourth] { Combine Texture Dot3 Primary Matrix [_Other] }\n"
                        "SetTexture [_Fifth]\n"
                        "} } }"),
                  nullptr);
        const std::vector<ParserTextureStage>& stages = PassAt(0, 0).stages;
        ASSERT_EQ(stages.size(), 5u);
        // The top byte is the scale: 2 for Double here, 4 for Quad in the third stage, 1 where
        // none is written. Without a comma the alpha combiner equals the colour one; "Texture,
        // Primary" in the second stage gives two different words.
        EXPECT_EQ(stages[0].colorCombiner, 0x02010103u);
        EXPECT_EQ(stages[0].alphaCombiner, 0x02010103u);
        EXPECT_EQ(stages[1].colorCombiner, 0x01010000u);
        EXPECT_EQ(stages[1].alphaCombiner, 0x01070004u);
        EXPECT_TRUE(stages[1].hasConstantColor);
        EXPECT_EQ(stages[2].colorCombiner, 0x0400850Au);
        EXPECT_TRUE(stages[2].usesLightmapMatrix);
        EXPECT_EQ(stages[3].colorCombiner, 0x01010203u);
        // A stage without a brace block is accepted and gets default combiners.
        EXPECT_EQ(stages[4].texturePropertyID, MakePropertyName("_Fifth").index);
        EXPECT_EQ(stages[4].alphaCombiner, 0x01050004u);
        EXPECT_TRUE(m_Messages.Contains("Support for SetTexture combiner dot3 has been removed"));
        EXPECT_TRUE(m_Messages.Contains("Fixed function texture matrix '_Other' used; they don't do anything now"));
        // The removed dot3 combiner and the unknown matrix are reported as warnings; the stages
        // are still built.
        EXPECT_FALSE(m_Messages.HasErrors());
    }

    TEST_F(PassForgeParse, ChannelBindingsAndProgramSlots)
    {
        // Of the four bindings two are refused: normal to Normal, and "texcoord0", which is not a
        // known source name and so appears as -1 in the message. Neither a refused binding nor a
        // repeated or unknown program type stops the tree from being built.
        ASSERT_NE(Parse("Shader \"S\" { SubShader { Pass {\n"
                        "BindChannels { Bind \"normal\", Normal Bind \"normal\", Color Bind \"texcoord0\", TexCoord0 Bind \"color\", Attr3 }\n"
                        "Program \"vp\" { SubProgram { \"first\" } }\n"
                        "Program \"vp\" { SubProgram { \"second\" } }\n"
                        "Program \"xp\" { SubProgram { \"lost\" } }\n"
                        "} } }"),
                  nullptr);
        const ParserPass& pass = PassAt(0, 0);
        // The index is the target component and the value the source channel: normal (1) bound to
        // Color (2), and below it color (2) bound to Attr3 (15). The refused Normal target keeps
        // -1, meaning unbound.
        EXPECT_EQ(pass.state.channelBindings.source[2], 1);
        EXPECT_EQ(pass.state.channelBindings.source[15], 2);
        EXPECT_EQ(pass.state.channelBindings.source[1], -1);
        EXPECT_TRUE(m_Messages.Contains("Invalid channel binding (1 to 1)", 0));
        EXPECT_TRUE(m_Messages.Contains("Invalid channel binding (-1 to 4)", 0));
        EXPECT_TRUE(m_Messages.Contains("Shader program of type 'vp' already exists"));
        EXPECT_TRUE(m_Messages.Contains("Shader program had errors"));
        ASSERT_NE(pass.programs[1], nullptr);
        // The repeated "vp" is reported, yet the later program takes the slot.
        EXPECT_EQ((*pass.programs[1])[0]->programText, "second");
        EXPECT_EQ(pass.programs[2], nullptr);
        // Programs written outside a pass never reach one.
        ASSERT_NE(Parse("Shader \"S\" { SubShader { Program \"vp\" { SubProgram { \"x\" } } Pass { } } }"), nullptr);
        EXPECT_EQ(PassAt(0, 0).programs[1], nullptr);
    }

    // A text that must be refused, with the parse code, the message and the line the message must
    // carry.
    struct ErrorCase
    {
        const char* label;
        std::string text;
        int32_t result;
        const char* message;
        int32_t line;
    };

    TEST_F(PassForgeParse, FaultyTextsReportWithTheirLine)
    {
        // Opens 3000 categories and closes none. The parser's stack gives out before the end of
        // the text is reached, so the result is 2 and not the 1 of a syntax error.
        std::string deep = "Shader \"D\" {";
        for (int i = 0; i < 3000; ++i)
            deep += " Category {";
        const ErrorCase cases[] = {
            { "error after a line directive", "Shader \"S\" {\n#LINE 40\nSubShader {\n}\n}", 1, "Parse error: syntax error", 41 },
            { "sub-shader without a pass", "Shader \"S\" { SubShader { ZWrite Off } }", 1, "Parse error: syntax error", 1 },
            { "command after the last pass", "Shader \"S\" { SubShader { Pass { } ZWrite Off } }", 1, "Parse error: syntax error", 1 },
            { "texture property without braces", "Shader \"S\" { Properties { _T (\"t\", 2D) = \"white\"\n_C (\"c\", Color) = (1,1,1,1) } }", 1, "Parse error: syntax error", 2 },
            { "text after the shader", "Shader \"S\" { } x", 1, "Parse error: syntax error", 1 },
            { "nesting past the stack limit", deep, 2, "Parse error: memory exhausted", 1 },
            { "open comment", "Shader \"S\" { /* x", 1, "Parse error: Block comment not closed (EOF in comment)", 1 },
        };
        for (const ErrorCase& c : cases)
        {
            EXPECT_EQ(Parse(c.text), nullptr) << c.label;
            EXPECT_EQ(m_Result, c.result) << c.label;
            EXPECT_TRUE(m_Messages.Contains(c.message, c.line)) << c.label;
        }
        // The last faulty text was refused, yet its name remains: the name is recorded as soon as
        // it is read, not when the parse succeeds.
        EXPECT_TRUE(GetCurrentShaderName() == "S");
        // This text fails before any name is read, and the name from the previous parse must not
        // linger.
        EXPECT_EQ(Parse("Pass"), nullptr);
        EXPECT_EQ(GetCurrentShaderName(), "");
    }

    TEST_F(PassForgeParse, ByteOrderMarkAndWarningsOnlyTexts)
    {
        const std::string text = "Shader \"B\" { Properties { _T (\"t\", 2D) = \"\" { TexGen SphereMap } } }";
        // The three-byte UTF-8 mark is skipped before scanning; otherwise its first byte, being
        // non-ASCII, would end the token stream at once.
        ASSERT_NE(Parse("\xEF\xBB\xBF" + text), nullptr);
        EXPECT_EQ(m_Shader->name, "B");
        EXPECT_TRUE(m_Messages.Contains("Fixed function TexGen used; it doesn't do anything now", 1));
        EXPECT_FALSE(m_Messages.HasErrors());
        // A mark that is cut short is no mark: the text does not parse.
        EXPECT_EQ(Parse("\xEF\xBB" + text), nullptr);
    }

    TEST(ShaderMessageList, OrdersErrorsFirstAndHoldsDuplicatesOnce)
    {
        ShaderMessageList list;
        list.Add("w", 1, true);
        list.Add("b", 5, false);
        list.Add("a", 5, false);
        // Repeats an entry with the transient argument set. It is still the same message and line,
        // so no second "a" appears in the order below.
        list.Add("a", 5, false, true);
        list.Add("c", 2, false);
        std::vector<std::string> order;
        for (const ShaderMessage& m : list.GetMessages())
            order.push_back(m.message);
        EXPECT_EQ(order, (std::vector<std::string> { "c", "a", "b", "w" }));
        list.Add("p", 0, true, true);
        // More goes than the entry added as transient: of c, a, b, w and p a single one remains,
        // and it is not an error.
        list.ClearTransient();
        ASSERT_EQ(list.Size(), 1u);
        EXPECT_FALSE(list.HasErrors());
    }
}
